// Generated hostile files, each a small version of a file that once hung the
// program, blew up its memory or loaded as an empty score without a word:
// every one loads, or fails with its message, and stays within its bounds
// (items kept, layout records made). Their full-size versions are timed in
// the "hostile" benchmark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "layout/NvCalcPools.h"
#include "model/ScoreFixture.h"
#include "model/import/NvXmlTags.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvNotes.h"
#include "model/native/NvDocumentReader.h"
#include "model/native/NvOldDocumentReader.h"
#include "model/notation/NvNotation.h"
#include "support/HostileFiles.h"
#include "support/MeasureBuilder.h"
#include "support/TempDir.h"

namespace nv::test {
namespace {

struct THostileCase
{
  const char *Name;
  std::function<THostileFile()> Make;
  std::string Message; // "" when the file loads whole
  std::function<void(TNvScore &)> Check = [](TNvScore &) {};
  // The fuzz target whose seeds hold this file.
  const char *FuzzTarget = "fuzz_musicxml_import";
  // A smaller seed, where the file would take the fuzz build seconds a run.
  std::function<THostileFile()> Seed = nullptr;
};

class HostileFilesTest : public ScoreFixture, public testing::WithParamInterface<THostileCase>
{
protected:
  std::string Load(const THostileFile &File)
  {
    const std::string Path = Dir / ("hostile" + File.Extension);
    std::ofstream(Path, std::ios::binary)
        .write(File.Bytes.data(), static_cast<std::streamsize>(File.Bytes.size()));
    try {
      LoadDocumentFile(Score, Path);
    } catch (const Exception &E) {
      return E.Message();
    }
    return "";
  }

  TempDir Dir;
};

TNvMeasure &FirstMeasure(TNvScore &S)
{
  return *S.GetPiece(0)->GetPart(0)->GetMeasure(0);
}

int CountOf(TNvMeasure &Measure, uint8_t Type)
{
  int Count = 0;
  for (const TNvItem *Item : Measure.Items())
    Count += Item->ItemType() == Type;
  return Count;
}

// With NV_WRITE_FUZZ_SEEDS set to the seeds' folder (tests/fuzz/seeds),
// each file is also written there as a seed of its fuzz target.
TEST_P(HostileFilesTest, LoadsOrFailsWithItsMessage)
{
  const THostileCase &Case = GetParam();
  const THostileFile File = Case.Make();
  EXPECT_EQ(Load(File), Case.Message);
  EXPECT_EQ(Score.UpdateLock(), 0);
  Case.Check(Score);
  if (const char *Folder = std::getenv("NV_WRITE_FUZZ_SEEDS"); Folder && *Folder) {
    const THostileFile Seed = Case.Seed ? Case.Seed() : File;
    std::ofstream(std::string(Folder) + "/" + Case.FuzzTarget + "/hostile_" + Case.Name,
                  std::ios::binary)
        .write(Seed.Bytes.data(), static_cast<std::streamsize>(Seed.Bytes.size()));
  }
}

std::vector<TNvNote *> NotesOf(TNvMeasure &Measure)
{
  std::vector<TNvNote *> Notes;
  for (TNvItem *Item : Measure.Items())
    if (Item->ItemType() == itNote)
      Notes.push_back(static_cast<TNvNote *>(Item));
  return Notes;
}

size_t LongestText(TNvScore &S)
{
  size_t Longest = 0;
  for (TNvItem *Item : FirstMeasure(S).Items())
    if (const auto *Text = dynamic_cast<const TNvLyric *>(Item))
      for (int L = 0; L < Text->Lines().Count(); ++L)
        Longest = std::max(Longest, Text->Lines().Strings(L).size());
  return Longest;
}

const THostileCase kCases[] = {
    // Cost: each is n log n in what the file holds.
    {"XmlChord", [] { return XmlChord(200); }, "",
     [](TNvScore &S) {
       const std::vector<TNvNote *> Notes = NotesOf(FirstMeasure(S));
       ASSERT_EQ(Notes.size(), 200u);
       EXPECT_TRUE(std::is_sorted(Notes.begin(), Notes.end(), [](TNvNote *A, TNvNote *B) {
         return DiatonicIndex(A->Pitch()) < DiatonicIndex(B->Pitch());
       })) << "the chord is sorted once, upwards";
     }},
    {"XmlNotesPastTheBar", [] { return XmlNotesInOneMeasure(600); },
     "88 notes and rests start past the last tick a measure can hold (65535): they are left out",
     [](TNvScore &S) { EXPECT_EQ(NotesOf(FirstMeasure(S)).size(), 512u); }},
    {"XmlTickNotes", [] { return XmlTickNotesInOneMeasure(600); }, "",
     [](TNvScore &S) { EXPECT_EQ(NotesOf(FirstMeasure(S)).size(), 600u); }},
    {"XmlScoreParts", [] { return XmlScoreParts(300); },
     "The score has 300 parts: only the first 256 are read",
     [](TNvScore &S) { EXPECT_EQ(S.GetPiece(0)->PartCount(), 256); }},
    {"XmlSlurStarts", [] { return XmlSlurStarts(300); }, ""},
    {"XmlChordSymbols", [] { return XmlChordSymbols(300); }, "",
     [](TNvScore &S) { EXPECT_EQ(CountOf(FirstMeasure(S), itChord), 300); }},
    {"OldMeasureOfNotes", [] { return OldMeasureOfNotes(4200); }, kDamagedDocumentMessage,
     [](TNvScore &S) {
       EXPECT_LE(FirstMeasure(S).ItemCount(), kOldMaxMeasureItems + 16)
           << "the record stops at the cap, rests filled after it";
     },
     "fuzz_old_reader", [] { return OldMeasureOfNotes(400); }},
    {"SignsAtOneTick", [] { return NativeSignsAtOneTick(40); }, "",
     [](TNvScore &S) {
       EXPECT_EQ(CountOf(FirstMeasure(S), itClef), 40);
       EXPECT_EQ(CountOf(FirstMeasure(S), itArpeggio), 40);
     },
     "fuzz_native_reader"},
    {"XmlLongWords", [] { return XmlWords(70 * 1024); },
     "A text of the file is longer than 64 KB: only its first 64 KB are kept",
     [](TNvScore &S) { EXPECT_EQ(LongestText(S), kMaxTagText); }},
    // Honest results: no music, or only part of it, says so.
    {"XmlTimewise", [] { return XmlTimewise(); }, std::string(kTimewiseMusicXML),
     [](TNvScore &S) { EXPECT_EQ(S.PieceCount(), 0); }},
    {"XmlPartListNamingNoPart", [] { return XmlPartListNamingNoPart(); }, kDamagedDocumentMessage},
    {"XmlEndingBeforeItsFirstPart", [] { return XmlEndingBeforeItsFirstPart(); },
     kDamagedDocumentMessage},
    {"XmlCutInsideItsPart", [] { return XmlCutInsideItsPart(); }, kDamagedDocumentMessage,
     [](TNvScore &S) { EXPECT_EQ(NotesOf(FirstMeasure(S)).size(), 1u) << "what was read stays"; }},
    {"NativePartCount", [] { return NativePartCount(300); }, kDamagedDocumentMessage,
     [](TNvScore &S) { EXPECT_EQ(S.GetPiece(0)->PartCount(), kMaxPieceParts); },
     "fuzz_native_reader"},
    {"NativeCutInsideItsPiece", [] { return NativeCutInsideItsPiece(); }, kDamagedDocumentMessage,
     [](TNvScore &S) { EXPECT_EQ(S.PieceCount(), 1); }, "fuzz_native_reader"},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileFilesTest, testing::ValuesIn(kCases), CaseName());

} // namespace
} // namespace nv::test
