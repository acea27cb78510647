// Loading MIDI files by their extension: ".mid", ".midi", ".kar" and the
// RIFF-wrapped ".rmi" are imported, in any case of the letters; a file that
// is not MIDI raises the import's message.
#include "model/import/MidiImportFixture.h"

#include <fstream>

#include "model/native/NvDocumentReader.h"
#include "support/TempDir.h"

namespace nv::test {
namespace {

using MidiImportLoad = MidiImportFixture;

void WriteFile(const std::string &Path, const MidiBytes &Bytes)
{
  std::ofstream Out(Path, std::ios::binary);
  Out.write(reinterpret_cast<const char *>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
}

TEST_F(MidiImportLoad, ByExtension)
{
  TempDir Folder;
  const MidiBytes Smf =
      MidiFile(1, 96, {MidiTrack().Name("Tune").Note(0, 96, 72).Note(96, 96, 74)});
  for (const char *Name : {"a.mid", "b.midi", "c.kar", "d.rmi", "E.MID"}) {
    SCOPED_TRACE(Name);
    const std::string Path = Folder / Name;
    WriteFile(Path, std::string(Name) == "d.rmi" ? RiffMidiFile(Smf) : Smf);
    LoadDocumentFile(Score, Path);
    ASSERT_EQ(Score.PieceCount(), 1) << "a load replaces the document";
    EXPECT_EQ(Part().Name(), "Tune");
    EXPECT_EQ(FactsOf(Notes(0)),
              (std::vector<NoteFacts>{{0, 128, 128, 0x60}, {128, 128, 128, 0x61}}));
    EXPECT_FALSE(Score.Importing);
    EXPECT_EQ(Score.UpdateLock(), 0);
  }
}

TEST_F(MidiImportLoad, NotMidiRaisesItsMessage)
{
  TempDir Folder;
  const std::string Path = Folder / "song.mid";
  WriteFile(Path, MidiBytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  try {
    LoadDocumentFile(Score, Path);
    ADD_FAILURE() << "loaded";
  } catch (const EMidiError &Error) {
    EXPECT_EQ(Error.Message(), kNotMidiMessage);
  }
  EXPECT_EQ(Score.PieceCount(), 0);
  EXPECT_EQ(Score.UpdateLock(), 0);
  EXPECT_FALSE(Score.Importing);
}

} // namespace
} // namespace nv::test
