// The shared corpus of Standard MIDI Files, corrupt and unusual ones among
// them: every file imports (or, when it is not MIDI at all, is refused with
// the import's message) and gives a sound score; the well-known ones give
// the music they hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/import/MidiImportFixture.h"
#include "model/import/NvMidiFile.h"
#include "model/import/NvMidiImport.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/native/NvDocumentReader.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Streams.h"
#include "support/FakeScoreView.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;

// The corpus files that hold no MIDI data.
const std::set<std::string> kNotMidi = {"test-empty-file.mid", "test-not-a-midi-file.mid",
                                        "test-syx-7e-06-01-id-request.syx"};
// The corpus files whose last track runs past the end of the file.
// What the damaged files of the corpus say; every other file says nothing.
const std::map<std::string, std::string> kDamageMessages = {
    {"test-corrupt-file-missing-byte.mid", kMidiCutShortMessage},
    {"test-corrupt-file-extra-byte.mid",
     "The MIDI file is damaged (1 stray byte after the last chunk); the music that could "
     "be read is imported."},
};

std::string DamageMessageOf(const fs::path &File)
{
  const auto Found = kDamageMessages.find(File.filename().string());
  return Found == kDamageMessages.end() ? std::string() : Found->second;
}

std::string MidiCorpus()
{
  const std::string Corpus = CorpusDir();
  return Corpus.empty() || !fs::is_directory(Corpus + "/midi") ? std::string() : Corpus + "/midi";
}

std::vector<fs::path> CorpusFiles(const std::string &Folder)
{
  std::vector<fs::path> Files;
  for (const auto &Entry : fs::directory_iterator(Folder))
    if (Entry.is_regular_file() && Entry.path().extension() != ".md")
      Files.push_back(Entry.path());
  std::sort(Files.begin(), Files.end());
  return Files;
}

// A score with a view that loads one file by its extension (or, for a
// system-exclusive dump, imports it as MIDI).
class ImportedFile
{
public:
  explicit ImportedFile(const fs::path &File)
  {
    Score.AttachWindow(&View);
    try {
      if (File.extension() != ".syx") {
        LoadDocumentFile(Score, File.string());
        return;
      }
      // Not a MIDI file by its name either: the importer itself refuses it.
      TMemoryStream Stream;
      Stream.LoadFromFile(File.string());
      ImportMIDI(Score, Stream);
    } catch (const EMidiIncomplete &Error) {
      Incomplete = Error.Message();
    }
  }
  ~ImportedFile() { Score.DetachWindow(&View); }

  TNvPiece &Piece() { return *Score.GetPiece(0); }
  // The notes of a part in order, measure by measure: (measure, start,
  // value, pitch) of each.
  std::vector<std::array<int, 4>> Notes(int Part)
  {
    std::vector<std::array<int, 4>> Result;
    TNvPart &P = *Piece().GetPart(Part);
    for (int M = 0; M < P.MeasureCount(); ++M)
      for (TNvItem *Item : P.GetMeasure(M)->Items())
        if (auto *Note = dynamic_cast<TNvNote *>(Item))
          Result.push_back({M, Note->Start(), Note->Value(), Note->Pitch()});
    return Result;
  }

  TFakeScoreView View;
  TNvScore Score;
  // What an import that kept its music says is missing.
  std::string Incomplete;
};

// Every file imports (with every note it plays in its score, struck at the
// tick it was played and written on the grid point nearest to it, as a
// reader of the file that shares nothing with the importer counts them),
// or is refused.
TEST(MidiCorpus, EveryFileImportsOrIsRefused)
{
  const std::string Folder = MidiCorpus();
  if (Folder.empty())
    GTEST_SKIP() << "no MIDI corpus (NV_CORPUS_DIR/midi)";
  int Imported = 0;
  for (const fs::path &File : CorpusFiles(Folder)) {
    SCOPED_TRACE(File.filename().string());
    const bool Midi = !kNotMidi.count(File.filename().string());
    try {
      ImportedFile Result(File);
      EXPECT_TRUE(Midi) << "imported";
      EXPECT_EQ(Result.Incomplete, DamageMessageOf(File));
      ExpectSound(Result.Score);
      TMemoryStream Bytes;
      Bytes.LoadFromFile(File.string());
      int Farthest = 0;
      EXPECT_PLAYED_AS_STRUCK(PlayedNotes(Bytes.ReadAtMost(Bytes.Size())),
                              StruckNotes(Result.Score, &Farthest));
      EXPECT_LE(Farthest, Result.Score.MidiImport.Quantize / 2);
      ++Imported;
    } catch (const EMidiError &Error) {
      EXPECT_FALSE(Midi) << Error.Message();
      EXPECT_EQ(Error.Message(), kNotMidiMessage);
    }
  }
  EXPECT_GT(Imported, 60);
}

TEST(MidiCorpus, CMajorScaleIsEightQuarters)
{
  const std::string Folder = MidiCorpus();
  if (Folder.empty())
    GTEST_SKIP() << "no MIDI corpus (NV_CORPUS_DIR/midi)";
  ImportedFile Scale(Folder + "/test-c-major-scale.mid");
  ASSERT_EQ(Scale.Piece().PartCount(), 1);
  EXPECT_EQ(Scale.Notes(0), (std::vector<std::array<int, 4>>{{0, 0, 128, 0x50},
                                                             {0, 128, 128, 0x51},
                                                             {0, 256, 128, 0x52},
                                                             {0, 384, 128, 0x53},
                                                             {1, 0, 128, 0x54},
                                                             {1, 128, 128, 0x55},
                                                             {1, 256, 128, 0x56},
                                                             {1, 384, 128, 0x60}}));
}

TEST(MidiCorpus, KaraokeKeepsItsLyrics)
{
  const std::string Folder = MidiCorpus();
  if (Folder.empty())
    GTEST_SKIP() << "no MIDI corpus (NV_CORPUS_DIR/midi)";
  ImportedFile Song(Folder + "/test-karaoke-kar.mid");
  std::string Words;
  int Syllables = 0;
  TNvPiece &Piece = Song.Piece();
  for (int P = 0; P < Piece.PartCount(); ++P)
    for (int M = 0; M < Piece.GetPart(P)->MeasureCount(); ++M)
      for (TNvItem *Item : Piece.GetPart(P)->GetMeasure(M)->Items())
        if (auto *Lyric = dynamic_cast<TNvLyric *>(Item); Lyric && Item->ItemType() == itLyric) {
          ++Syllables;
          Words += Lyric->Lines().Strings(0) + " ";
        }
  EXPECT_EQ(Syllables, 26) << "every text but the \"@\" header and the line about the file";
  EXPECT_NE(Words.find("Ma ry was a lit tle lame, Lit tle lame,"), std::string::npos) << Words;
  // The melody is there too.
  size_t Notes = 0;
  for (int P = 0; P < Piece.PartCount(); ++P)
    Notes += Song.Notes(P).size();
  EXPECT_GE(Notes, 26u);
}

TEST(MidiCorpus, TracksOfEachFormat)
{
  const std::string Folder = MidiCorpus();
  if (Folder.empty())
    GTEST_SKIP() << "no MIDI corpus (NV_CORPUS_DIR/midi)";
  std::vector<std::vector<std::array<int, 4>>> First;
  for (const char *Name :
       {"test-2-tracks-type-0.mid", "test-2-tracks-type-1.mid", "test-2-tracks-type-2.mid"}) {
    SCOPED_TRACE(Name);
    ImportedFile Tracks(Folder + "/" + Name);
    ASSERT_EQ(Tracks.Piece().PartCount(), 2);
    std::vector<std::vector<std::array<int, 4>>> Parts{Tracks.Notes(0), Tracks.Notes(1)};
    // A C major scale and a scale a semitone higher, from the second beat.
    ASSERT_EQ(Parts[0].size(), 8u);
    ASSERT_EQ(Parts[1].size(), 8u);
    EXPECT_EQ(Parts[0][0], (std::array<int, 4>{0, 128, 128, 0x50}));
    EXPECT_EQ(Parts[1][0], (std::array<int, 4>{0, 128, 128, 0x50}));
    EXPECT_EQ(Parts[0][7], (std::array<int, 4>{2, 0, 128, 0x60}));
    if (First.empty())
      First = Parts;
    else
      EXPECT_EQ(Parts, First);
  }
}

} // namespace
} // namespace nv::test
