// The MusicXML test suite of the shared corpus: every file imports without a
// crash, a hang or a sanitizer report, and the files of the features that
// the import reads show them in the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <set>

#include "model/import/XmlImportTestSupport.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;

// The corpus directory leads to the suite's files, which two tests import, both skipping when
// there are none. One goes through whatever the directory holds and asks for a single piece with
// parts. The other goes through a fixed table of file names: FeaturesOf boils each imported score
// down to the counts of a TFeatures, and the table's minimums are compared with them through
// member pointers. Both keep the import between BeginUpdate and EndUpdate and use a new score for
// each file.
std::string SuiteDir()
{
  const std::string Corpus = CorpusDir();
  return Corpus.empty() ? std::string() : Corpus + "/musicxml-suite";
}

// Binary mode keeps the bytes as they are where text mode would translate line ends, which would
// spoil a compressed file. Opening is not checked: a file that cannot be opened gives an empty
// vector.
std::vector<uint8_t> ReadBytes(const fs::path &Path)
{
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// An absent directory gives an empty list, which the tests take as the sign to skip.
// Subdirectories are not searched.
std::vector<fs::path> SuiteFiles()
{
  std::vector<fs::path> Files;
  const std::string Dir = SuiteDir();
  if (Dir.empty() || !fs::is_directory(Dir))
    return Files;
  for (const auto &Entry : fs::directory_iterator(Dir))
    if (Entry.path().extension() == ".xml" || Entry.path().extension() == ".mxl")
      Files.push_back(Entry.path());
  // The order of a directory iterator is unspecified; sorting makes the files run in the same
  // order each time.
  std::sort(Files.begin(), Files.end());
  return Files;
}

// Imports a suite file; false for a file that is refused as not MusicXML.
bool ImportFile(TNvScore &Score, const fs::path &File)
{
  TMemoryStream Stream(ReadBytes(File));
  try {
    ImportMusicXML(Score, Stream);
  } catch (const EMusicXMLError &E) {
    // A refusal with another message still returns false, but fails the test here. Exceptions of
    // other types pass through to the caller.
    EXPECT_EQ(E.Message(), std::string(kNotMusicXML));
    return false;
  }
  return true;
}

TEST(XmlImportCorpus, EveryFileImports)
{
  const std::vector<fs::path> Files = SuiteFiles();
  if (Files.empty())
    GTEST_SKIP() << "the MusicXML suite of the corpus is absent";
  for (const fs::path &File : Files) {
    SCOPED_TRACE(File.filename().string());
    TNvScore Score;
    Score.BeginUpdate();
    const bool Imported = ImportFile(Score, File);
    // Reached for a refused file too, since ImportFile catches that error itself; the updates stay
    // paired.
    Score.EndUpdate();
    // Only the compressed form is not MusicXML text.
    EXPECT_EQ(Imported, File.extension() == ".xml");
    if (!Imported)
      continue;
    // An assertion that ends the test, because the next line needs piece 0 to exist.
    ASSERT_EQ(Score.PieceCount(), 1);
    EXPECT_GT(Score.GetPiece(0)->PartCount(), 0);
  }
}

// What a score shows of the features of the suite.
struct TFeatures
{
  int Parts = 0;
  int Staves = 0; // the most of one part
  int Voices = 0; // the most of one part
  // Voices that have a second staff, summed over all parts.
  int CrossVoices = 0;
  int Notes = 0;
  int Pitches = 0; // distinct pitch bytes
  int Lengths = 0; // distinct sounding lengths of notes and rests
  int Rests = 0;
  int ChordNotes = 0;
  int Dots = 0;
  int Accidentals = 0;
  int Tuplets = 0;
  // Single grace notes, not the items that group them.
  int Graces = 0;
  int Ties = 0;
  int Slurs = 0;
  int Lyrics = 0;
  int Keys = 0;
  int KeyKinds = 0;
  int Clefs = 0;
  int ClefKinds = 0;
  int Times = 0;
  // Start and end marks both count, so a section with both gives 2.
  int Repeats = 0;
  int Harmonies = 0;
  int Tablature = 0;
  // Used as a flag: 1 when the piece's own time signature value is not 0, otherwise 0.
  int Pickup = 0;
};

// Takes the base type so that notes and rests share it: the dots of a rest count in Dots like
// those of a note.
void CountAttached(TNvAttachingItem &Item, TFeatures &F)
{
  F.Dots += static_cast<int>(AttachedOf(Item, itDots).size());
  F.Accidentals += static_cast<int>(AttachedOf(Item, itAccidental).size());
  // The conditional picks the counter itself, not a copy, so the increment lands in F. A liga
  // without the tie flag counts as a slur.
  for (const TNvLiga *Liga : AttachedOf<TNvLiga>(Item, itLiga))
    ++(Liga->Flags() & TNvLiga::lfTie ? F.Ties : F.Slurs);
}

// Needs a score with at least one piece and reads only the first. Time signatures and repeats are
// taken from the columns of the piece, the other marks from the measures of each part. Distinct
// values gather in sets, whose sizes become counts at the end.
TFeatures FeaturesOf(TNvScore &Score)
{
  TFeatures F;
  std::set<int> Pitches, Lengths, KeyKinds, ClefKinds;
  TNvPiece &Piece = *Score.GetPiece(0);
  F.Pickup = Piece.TimeSignature() != 0;
  for (int C = 0; C < Piece.ColumnCount(); ++C) {
    F.Times += static_cast<int>(ItemsOf(*Piece.GetColumn(C), itTimeSignature).size());
    F.Repeats += static_cast<int>(ItemsOf(*Piece.GetColumn(C), itRepeatStart).size() +
                                  ItemsOf(*Piece.GetColumn(C), itRepeatEnd).size());
  }
  F.Parts = Piece.PartCount();
  for (int P = 0; P < Piece.PartCount(); ++P) {
    TNvPart &Part = *Piece.GetPart(P);
    // The maximum, not the sum: two parts of one staff each give 1, so a value of 2 proves a
    // single part with two staves.
    F.Staves = std::max(F.Staves, Part.StaffCount());
    F.Voices = std::max(F.Voices, Part.VoiceCount());
    for (int V = 0; V < Part.VoiceCount(); ++V)
      F.CrossVoices += Part.GetVoice(V)->SecondStaff() != nullptr;
    for (int S = 0; S < Part.StaffCount(); ++S)
      F.Tablature += Part.GetStaff(S)->Tablature() != 0;
    for (int M = 0; M < Part.MeasureCount(); ++M)
      for (TNvItem *Item : Part.GetMeasure(M)->Items()) {
        switch (Item->ItemType()) {
        case itNote: {
          auto &Note = static_cast<TNvNote &>(*Item);
          ++F.Notes;
          Pitches.insert(Note.Pitch());
          Lengths.insert(Note.Length());
          F.ChordNotes += (Note.Flags() & TNvNote::nfChord) != 0;
          CountAttached(Note, F);
          break;
        }
        case itRest:
          ++F.Rests;
          // Rests go into the same set as notes, so a note and a rest of equal length count as one
          // length.
          Lengths.insert(static_cast<TNvPause *>(Item)->Length());
          CountAttached(*static_cast<TNvPause *>(Item), F);
          break;
        case itVorschlag:
          // One item can hold several grace notes: an item of three adds 3.
          F.Graces += static_cast<TNvVorschlag *>(Item)->NoteCount();
          break;
        case itTuplet:
          ++F.Tuplets;
          break;
        case itLyric:
          ++F.Lyrics;
          break;
        case itKeySignature:
          ++F.Keys;
          KeyKinds.insert(static_cast<TNvMark *>(Item)->Kind());
          break;
        case itClef:
          ++F.Clefs;
          ClefKinds.insert(static_cast<TNvMark *>(Item)->Kind());
          break;
        case itChord:
          ++F.Harmonies;
          break;
        default:
          break;
        }
      }
  }
  F.Pitches = static_cast<int>(Pitches.size());
  F.Lengths = static_cast<int>(Lengths.size());
  F.KeyKinds = static_cast<int>(KeyKinds.size());
  F.ClefKinds = static_cast<int>(ClefKinds.size());
  return F;
}

// One row of the table. A pointer to a member names the count to check, so a row lists just the
// counts its file is about and the others go unchecked.
struct TExpected
{
  // Without its extension; the test appends ".xml".
  const char *File;
  std::vector<std::pair<int TFeatures::*, int>> AtLeast;
};

// The files of the features that the import reads, and what each shows at
// least.
TEST(XmlImportCorpus, FilesShowTheirFeatures)
{
  // One file in the directory is enough to pass this check, so a suite that is present must hold
  // the files named below.
  if (SuiteFiles().empty())
    GTEST_SKIP() << "the MusicXML suite of the corpus is absent";
  using F = TFeatures;
  // The row for 43d, for example, asks for a part with at least two staves and for at least one
  // voice with a second staff.
  const TExpected Cases[] = {
      {"01a-Pitches-Pitches", {{&F::Notes, 108}, {&F::Pitches, 32}, {&F::Accidentals, 60}}},
      {"01b-Pitches-Intervals", {{&F::Pitches, 27}, {&F::Accidentals, 50}}},
      // Its first measure is a multi-measure rest of two: one rest for both.
      {"02a-Rests-Durations", {{&F::Rests, 25}, {&F::Lengths, 12}, {&F::Dots, 11}}},
      {"03a-Rhythm-Durations", {{&F::Notes, 45}, {&F::Lengths, 21}, {&F::Dots, 30}}},
      {"03b-Rhythm-Backup", {{&F::Voices, 2}}},
      {"03c-Rhythm-DivisionChange", {{&F::Lengths, 2}}},
      {"03f-Rhythm-Forward", {{&F::Rests, 1}}},
      {"11a-TimeSignatures", {{&F::Times, 11}}},
      {"12a-Clefs", {{&F::Clefs, 17}, {&F::ClefKinds, 5}}},
      // A key that repeats the one in force (a major and its relative minor,
      // signatures beyond seven accidentals) makes no mark.
      {"13a-KeySignatures", {{&F::Keys, 15}, {&F::KeyKinds, 15}}},
      {"21a-Chord-Basic", {{&F::ChordNotes, 2}}},
      {"21b-Chords-TwoNotes", {{&F::ChordNotes, 24}}},
      {"21c-Chords-ThreeNotesDuration", {{&F::ChordNotes, 21}, {&F::Dots, 3}}},
      {"23a-Tuplets", {{&F::Tuplets, 7}, {&F::Lengths, 5}}},
      {"23b-Tuplets-Styles", {{&F::Tuplets, 17}}},
      {"24a-GraceNotes", {{&F::Graces, 11}}},
      {"24b-ChordAsGraceNote", {{&F::Graces, 5}}},
      {"33b-Spanners-Tie", {{&F::Ties, 1}}},
      {"33c-Spanners-Slurs", {{&F::Slurs, 6}}},
      {"41a-MultiParts-Partorder", {{&F::Parts, 4}}},
      {"41b-MultiParts-MoreThan10", {{&F::Parts, 20}}},
      {"42a-MultiVoice-TwoVoicesOnStaff-Lyrics", {{&F::Voices, 2}, {&F::Lyrics, 12}}},
      {"43a-PianoStaff", {{&F::Staves, 2}, {&F::Voices, 2}}},
      {"43d-MultiStaff-StaffChange", {{&F::Staves, 2}, {&F::CrossVoices, 1}}},
      {"45a-SimpleRepeat", {{&F::Repeats, 1}}},
      {"45b-RepeatWithAlternatives", {{&F::Repeats, 1}}},
      {"46d-PickupMeasure-ImplicitMeasures", {{&F::Pickup, 1}}},
      {"61a-Lyrics", {{&F::Lyrics, 7}}},
      {"61b-MultipleLyrics", {{&F::Lyrics, 18}}},
      {"71a-Chordnames", {{&F::Harmonies, 8}}},
      {"71e-TabStaves", {{&F::Tablature, 1}}},
  };
  const std::string Dir = SuiteDir();
  for (const TExpected &Case : Cases) {
    SCOPED_TRACE(Case.File);
    TNvScore Score;
    Score.BeginUpdate();
    // A refused file ends the whole test, and the rows after it do not run.
    ASSERT_TRUE(ImportFile(Score, Dir + "/" + Case.File + ".xml"));
    Score.EndUpdate();
    const TFeatures Found = FeaturesOf(Score);
    // For 43a this checks that Found.Staves and Found.Voices are each at least 2. A higher count
    // passes too, so the table catches lost features but not surplus ones.
    for (const auto &[Feature, Least] : Case.AtLeast)
      EXPECT_GE(Found.*Feature, Least);
  }
}

} // namespace
} // namespace nv::test
