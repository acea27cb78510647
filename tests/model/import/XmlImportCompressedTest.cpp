// Compressed MusicXML: the container's root file is imported as the
// uncompressed score would be; a container that names no score, names one
// it does not hold or one outside itself, or is no archive, gives its error
// and leaves the score as it was.
#include <gtest/gtest.h>

#include <fstream>

#include "model/native/NvDocumentReader.h"
#include "model/import/XmlImportTestSupport.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

namespace nv::test {
namespace {

// The tests build a ZIP archive in memory from named entries, hand it through ImportZip to
// ImportCompressedMusicXML, and then look at the notes of the first measure or at the error
// raised. The score text holds a single whole note, so a note count of 1 shows that this document
// was read. Container and RootFile compose the text of META-INF/container.xml that points to it.
// The last test takes such an archive through a file on disk and LoadDocumentFile instead.
const std::string kScore = OnePart(Measure(Note("C", 4, 4, "whole")));

std::string Container(const std::string &RootFiles)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container><rootfiles>" + RootFiles +
         "</rootfiles></container>";
}

// An empty Type leaves the media-type attribute out altogether. Path and Type go into the XML
// unescaped, so they must hold no quotes, ampersands or angle brackets.
std::string RootFile(const std::string &Path, const std::string &Type = "")
{
  return "<rootfile full-path=\"" + Path + "\"" +
         (Type.empty() ? "" : " media-type=\"" + Type + "\"") + "/>";
}

void ImportZip(TNvScore &Score, const std::vector<TZipEntry> &Entries)
{
  TMemoryStream Stream(WriteZip(Entries));
  ImportCompressedMusicXML(Score, Stream);
}

int NoteCount(TNvScore &Score)
{
  return static_cast<int>(NotesOf(MeasureOf(Score, 0, 0)).size());
}

// In the second case the picture is listed first, so an import that took the first root file would
// read "not a score". In the third, parts/p1.xml lies in a folder and does not compete with
// song.xml.
TEST(XmlImportCompressed, TheContainersRootFileIsTheScore)
{
  struct TCase
  {
    const char *What;
    std::vector<TZipEntry> Entries;
  } Cases[] = {
      {"the root file",
       {TZipEntry::Stored("META-INF/container.xml", Container(RootFile("score/song.xml"))),
        TZipEntry::Stored("score/song.xml", kScore)}},
      {"the score's type before a picture",
       {TZipEntry::Stored(
            "META-INF/container.xml",
            Container(RootFile("cover.png", "image/png") +
                      RootFile("song.musicxml", "application/vnd.recordare.musicxml+xml"))),
        TZipEntry::Stored("cover.png", "not a score"), TZipEntry::Stored("song.musicxml", kScore)}},
      {"without a container, the one document at the top",
       {TZipEntry::Stored("song.xml", kScore), TZipEntry::Stored("parts/p1.xml", "<?xml?>")}},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.What);
    // A new score for each case, so the one note counted cannot come from an earlier case.
    TNvScore Score;
    ImportZip(Score, Case.Entries);
    EXPECT_EQ(NoteCount(Score), 1);
  }
}

// The archive really has an entry called "../song.xml", so a plain lookup by name would find it:
// the case holds only if the path itself is refused, with the message of an absent file.
TEST(XmlImportCompressed, ContainersWithoutTheirScoreAreRefused)
{
  struct TCase
  {
    const char *What;
    std::vector<TZipEntry> Entries;
    std::string Message;
  } Cases[] = {
      {"no root file",
       {TZipEntry::Stored("META-INF/container.xml", Container(""))},
       "This compressed MusicXML file names no score"},
      {"a root file it does not hold",
       {TZipEntry::Stored("META-INF/container.xml", Container(RootFile("gone.xml")))},
       "This compressed MusicXML file names a score it does not hold: \"gone.xml\""},
      {"a root file outside the archive",
       {TZipEntry::Stored("META-INF/container.xml", Container(RootFile("../song.xml"))),
        TZipEntry::Stored("../song.xml", kScore)},
       "This compressed MusicXML file names a score it does not hold: \"../song.xml\""},
      {"two documents at the top and no container",
       {TZipEntry::Stored("a.xml", kScore), TZipEntry::Stored("b.xml", kScore)},
       "This compressed MusicXML file names no score"},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.What);
    TNvScore Score;
    ExpectError<EMusicXMLError>([&] { ImportZip(Score, Case.Entries); }, Case.Message);
  }
  TNvScore Score;
  TMemoryStream Plain(Bytes(kScore));
  EXPECT_THROW(ImportCompressedMusicXML(Score, Plain), EMusicXMLError) << "no archive";
}

// The Open command's ".mxl" files load; a damaged one leaves the document.
TEST(XmlImportCompressed, AnMxlFileLoads)
{
  TempDir Dir;
  const std::string Path = Dir / "song.mxl";
  const std::vector<uint8_t> Zip =
      WriteZip({TZipEntry::Stored("META-INF/container.xml", Container(RootFile("song.xml"))),
                TZipEntry::Stored("song.xml", kScore)});
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // file is loaded.
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char *>(Zip.data()), static_cast<std::streamsize>(Zip.size()));
  TNvScore Score;
  LoadDocumentFile(Score, Path);
  EXPECT_EQ(NoteCount(Score), 1);
  const std::string Damaged = Dir / "damaged.mxl";
  // A ZIP archive keeps its directory at the end, so the first half of the bytes has lost it.
  std::ofstream(Damaged, std::ios::binary)
      .write(reinterpret_cast<const char *>(Zip.data()),
             static_cast<std::streamsize>(Zip.size() / 2));
  EXPECT_THROW(LoadDocumentFile(Score, Damaged), Exception);
}

} // namespace
} // namespace nv::test
