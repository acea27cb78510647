// Compressed MusicXML: a ZIP container whose META-INF/container.xml names
// the score (the first rootfile of the MusicXML media type, or the first
// of any type when none is typed). A container without that file holds the
// score as its one document at the top. The score is then imported as an
// uncompressed file would be.
#include <algorithm>
#include <string>
#include <vector>

#include "model/native/NvDocumentReader.h"
#include "model/import/NvXmlImport.h"
#include "model/import/NvXmlTables.h"
#include "model/import/NvXmlTags.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/ZipArchive.h"

namespace nv {

namespace {

constexpr const char *kContainer = "META-INF/container.xml";
constexpr std::string_view kScoreType = "application/vnd.recordare.musicxml+xml";
// container.xml is a few hundred bytes.
constexpr uint64_t kMaxContainerSize = 1 << 20;

// The score's path in container.xml: the first rootfile of the MusicXML
// type or of none, else the first rootfile.
std::string RootFile(const TZipArchive &Archive)
{
  const std::vector<uint8_t> Bytes = Archive.Extract(kContainer);
  if (Bytes.size() > kMaxContainerSize)
    throw EMusicXMLError("The container of this compressed MusicXML file is too large");
  TNvTagReader Reader;
  Reader.Feed(Bytes);
  const std::vector<TNvTag> &Tags = Reader.Tags();
  std::string First;
  for (size_t I = 0; I < Tags.size(); ++I) {
    if (Tags[I].Attribute || !SameText(TrimXmlText(Tags[I].Name), "rootfile"))
      continue;
    std::string Path;
    std::string_view Type;
    for (size_t A = I + 1; A < Tags.size() && Tags[A].Attribute; ++A) {
      if (SameText(TrimXmlText(Tags[A].Name), "full-path"))
        Path = TrimXmlText(Tags[A].Text);
      else if (SameText(TrimXmlText(Tags[A].Name), "media-type"))
        Type = TrimXmlText(Tags[A].Text);
    }
    if (Path.empty())
      continue;
    if (Type.empty() || SameText(Type, kScoreType))
      return Path;
    if (First.empty())
      First = Path;
  }
  return First;
}

// Without container.xml: the one .xml or .musicxml entry at the top.
std::string TopDocument(const TZipArchive &Archive)
{
  std::string Found;
  for (const std::string &Name : Archive.Names()) {
    if (Name.find('/') != std::string::npos)
      continue;
    const std::string Extension = ExtractFileExt(Name);
    if (!SameText(Extension, ".xml") && !SameText(Extension, ".musicxml"))
      continue;
    if (!Found.empty())
      return {};
    Found = Name;
  }
  return Found;
}

} // namespace

std::vector<uint8_t> UnpackCompressedMusicXML(std::span<const uint8_t> File)
{
  try {
    TZipLimits Limits;
    Limits.MaxEntrySize = static_cast<uint64_t>(kMaxDocumentFileSize);
    const TZipArchive Archive(File, Limits);
    const std::string Path =
        Archive.Contains(kContainer) ? RootFile(Archive) : TopDocument(Archive);
    if (Path.empty())
      throw EMusicXMLError("This compressed MusicXML file names no score");
    if (!IsSafeZipPath(Path) || !Archive.Contains(Path))
      throw EMusicXMLError("This compressed MusicXML file names a score it does not hold: \"" +
                           Path + "\"");
    return Archive.Extract(Path);
  } catch (const EZipError &Error) {
    throw EMusicXMLError(std::string(kNotCompressedMusicXML) + " " + Error.Message());
  }
}

void ImportCompressedMusicXML(TNvScore &Score, TStream &Stream)
{
  const int64_t Left = Stream.Size() - Stream.Position();
  if (Left > kMaxDocumentFileSize)
    throw EMusicXMLError(std::string(kNotCompressedMusicXML) + " It is too large.");
  std::vector<uint8_t> Bytes(static_cast<size_t>(std::max<int64_t>(Left, 0)));
  Stream.ReadBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  TMemoryStream Document(UnpackCompressedMusicXML(Bytes));
  ImportMusicXML(Score, Document);
}

} // namespace nv
