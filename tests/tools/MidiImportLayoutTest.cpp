// The recalculation that ends a MIDI import paginates the columns the import
// built for its staff distances: the pages, systems, columns and records it
// gives are those of a full relayout of the same score.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/import/NvMidiImport.h"
#include "model/native/NvDocumentReader.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "nvtool/LayoutDump.h"
#include "platform/graphics/Fonts.h"
#include "platform/rtl/Streams.h"
#include "support/FakeScoreView.h"
#include "support/MidiGeneratedFiles.h"
#include "support/TestPaths.h"

namespace nv::tool {
namespace {

namespace fs = std::filesystem;

class MidiImportLayoutTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { RegisterMusicFonts(test::ProgramDir()); }

  // Pages, systems and column positions as the layout dump has them, and
  // the placed box of every record of every built column.
  static std::string Layout(const TNvScore &Score)
  {
    std::ostringstream O;
    O << LayoutJson(Score);
    for (int P = 0; P < Score.PieceCount(); ++P) {
      TNvPiece &Piece = *const_cast<TNvScore &>(Score).GetPiece(P);
      O << "piece " << P << " built " << Piece.BuiltColumns << '\n';
      for (const TNvCalcColumn *C : Piece.ColumnRecords()) {
        if (!C || C->MeasureIndex >= Piece.BuiltColumns)
          continue;
        O << " column " << C->MeasureIndex << ' ' << C->Width << ' ' << C->Duration << '\n';
        for (const TNvCalcItem *R : C->Records.InUse())
          O << "  " << int{R->Kind} << ' ' << R->Tick << ' ' << R->StaffIndex << ' '
            << R->Bounds.Left << ' ' << R->Bounds.Top << ' ' << R->Bounds.Right << ' '
            << R->Bounds.Bottom << '\n';
      }
    }
    return O.str();
  }

  // The first line where two layouts differ, not the whole of both.
  static void ExpectSameText(const std::string &Full, const std::string &Reused)
  {
    std::istringstream A(Full), B(Reused);
    std::string LineA, LineB;
    for (int Line = 1;; ++Line) {
      const bool MoreA = static_cast<bool>(std::getline(A, LineA));
      const bool MoreB = static_cast<bool>(std::getline(B, LineB));
      if (!MoreA && !MoreB)
        return;
      if (MoreA != MoreB || LineA != LineB) {
        ADD_FAILURE() << "line " << Line << ": full relayout \"" << LineA
                      << "\", after the import \"" << LineB << '"';
        return;
      }
    }
  }

  // Imports, then lays the score out again from scratch: both layouts must
  // be the same.
  static void ExpectSameAsAFullRelayout(const std::function<void(TNvScore &)> &Import)
  {
    TNvScore Score;
    test::TFakeScoreView View;
    Score.AttachWindow(&View);
    try {
      Import(Score);
    } catch (const EMidiIncomplete &) {
      // What was imported is laid out all the same.
    }
    ASSERT_GT(Score.PageCount, 0);
    const std::string AfterImport = Layout(Score);
    Score.Recalculate(0);
    ExpectSameText(Layout(Score), AfterImport);
    Score.DetachWindow(&View);
  }
};

TEST_F(MidiImportLayoutTest, GeneratedPerformancesLayOutAsAFullRelayoutDoes)
{
  const std::vector<std::pair<const char *, test::MidiBytes>> Files = {
      {"piano", test::PianoPerformance(600)},
      {"four tracks", test::ManyTrackPerformance(1'200, 4)},
      {"long notes in short measures", test::LongNotesInShortMeasures(6)},
  };
  for (const auto &[Name, Bytes] : Files) {
    SCOPED_TRACE(Name);
    ExpectSameAsAFullRelayout([&](TNvScore &Score) {
      TMemoryStream Stream(Bytes);
      ImportMIDI(Score, Stream);
    });
  }
}

TEST_F(MidiImportLayoutTest, CorpusFilesLayOutAsAFullRelayoutDoes)
{
  const std::string Corpus = test::CorpusDir();
  if (Corpus.empty() || !fs::is_directory(Corpus + "/midi"))
    GTEST_SKIP() << "no MIDI corpus (NV_CORPUS_DIR/midi)";
  for (const char *Name : {"test-2-tracks-type-1.mid", "test-karaoke-kar.mid",
                           "test-multichannel-chords-0.mid", "test-all-gm-percussion.mid",
                           "test-all-gm-sounds.mid", "test-corrupt-file-missing-byte.mid"}) {
    SCOPED_TRACE(Name);
    const std::string File = Corpus + "/midi/" + Name;
    ExpectSameAsAFullRelayout([&](TNvScore &Score) { LoadDocumentFile(Score, File); });
  }
}

} // namespace
} // namespace nv::tool
