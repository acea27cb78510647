/*
 * Loads help topics and their pictures from one of two sources: an .xcf container with indexes of
 * topics and pictures, or an .xml topic file with its neighbours in the folder. LoadHelpFile picks
 * the source by extension and gives it to a THelpBuild, which carries the state of one load. Both
 * sources offer Embed for nested topics and LoadPicture for images. Build.OpenTopics lists the
 * topics being built, outermost first; Embed checks it to stop cycles and deep nesting.
 */
#include "components/help/HelpFiles.h"

#include "platform/graphics/Picture.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace nv {
namespace {

// Reads one index after its marker; stops at the first entry the file
// does not hold in full.
std::vector<THelpIndexEntry> ReadIndex(TStream &Stream, std::uint8_t Marker, unsigned CodePage)
{
  std::vector<THelpIndexEntry> Entries;
  std::uint8_t M = 0;
  std::uint16_t Count = 0;
  if (!Stream.TryReadU8(M) || M != Marker || !Stream.TryReadU16(Count))
    return Entries;
  for (int I = 0; I < Count; ++I) {
    THelpIndexEntry E;
    if (!ReadHelpString(Stream, E.Name, CodePage) || !Stream.TryReadU32(E.Offset))
      break;
    Entries.push_back(std::move(E));
  }
  return Entries;
}

// Whether the stream has a byte at Offset; leaves it there.
bool SeekInside(TStream &Stream, std::uint32_t Offset)
{
  // The offset is widened to 64 bits before comparing, so offsets from 2^31 up do not turn
  // negative.
  if (std::int64_t(Offset) >= Stream.Size())
    return false;
  Stream.SetPosition(Offset);
  return true;
}

std::unique_ptr<TPicture> PictureFromBytes(TGraphicKind Kind, std::span<const std::uint8_t> Bytes)
{
  auto Picture = std::make_unique<TPicture>();
  try {
    Picture->LoadGraphic(Kind, Bytes);
  } catch (const Exception &) {
    // A record that does not decode shows as an empty picture.
  }
  return Picture;
}

// The stored length is capped, so a record cannot claim more than kMaxTopicBytes from the current
// position on.
std::int64_t TopicEnd(TStream &Stream, std::int64_t Length)
{
  return Stream.Position() + std::min(Length, kMaxTopicBytes);
}

} // namespace

// The string is a 16-bit byte count followed by that many bytes in CodePage. The count is checked
// against what remains before reading; on false Value is untouched, but the stream may already
// have moved past the count.
bool ReadHelpString(TStream &Stream, std::string &Value, unsigned CodePage)
{
  std::uint16_t Length = 0;
  if (!Stream.TryReadU16(Length) || Stream.Size() - Stream.Position() < Length)
    return false;
  const std::vector<std::uint8_t> Bytes = Stream.ReadBytes(Length);
  Value = DecodeTagText(
      std::string_view(reinterpret_cast<const char *>(Bytes.data()), Bytes.size()), CodePage);
  return true;
}

// Kind is set only when the answer is true.
bool HelpPictureKind(std::uint16_t Type, TGraphicKind &Kind)
{
  switch (Type) {
  case 256:
    Kind = TGraphicKind::Bitmap;
    return true;
  case 257:
    Kind = TGraphicKind::Gif;
    return true;
  case 258:
    Kind = TGraphicKind::Jpeg;
    return true;
  case 259:
    Kind = TGraphicKind::Icon;
    return true;
  case 260:
    Kind = TGraphicKind::Metafile;
    return true;
  default:
    return false;
  }
}

// Reads both indexes at once, but no records; those are sought out in FStream on demand, so the
// stream has to stay open while the container is in use.
THelpContainer::THelpContainer(TStream &Stream, unsigned CodePage) : FStream(Stream)
{
  FStream.SetPosition(0);
  FTopics = ReadIndex(FStream, kTopicIndexMarker, CodePage);
  // The first of names equal without case stays: a stable sort keeps file order among them.
  std::stable_sort(FTopics.begin(), FTopics.end(), [](const auto &A, const auto &B) {
    return AnsiCompareText(A.Name, B.Name) < 0;
  });
  // std::unique drops only neighbours, so it depends on the sort above, which puts names equal
  // without case side by side.
  FTopics.erase(
      std::unique(FTopics.begin(), FTopics.end(),
                  [](const auto &A, const auto &B) { return AnsiSameText(A.Name, B.Name); }),
      FTopics.end());
  // Reading continues where the topic index ended, so the two indexes must be read in this order.
  FPictures = ReadIndex(FStream, kPictureIndexMarker, CodePage);
}

// The binary search needs FTopics sorted by AnsiCompareText, as the constructor leaves it. The
// result is a position in that sorted list, or -1.
int THelpContainer::FindTopic(const std::string &Name) const
{
  const auto It = std::lower_bound(
      FTopics.begin(), FTopics.end(), Name,
      [](const auto &E, const std::string &N) { return AnsiCompareText(E.Name, N) < 0; });
  if (It == FTopics.end() || !AnsiSameText(It->Name, Name))
    return -1;
  return int(It - FTopics.begin());
}

// Tells a record that could not be read (Unreadable) from one whose marker is not a topic's
// (NotATopic); callers treat only the latter as failure.
THelpContainer::TRecord THelpContainer::BuildRecord(int Index, int Level, THelpBuild &Build)
{
  std::uint8_t Marker = 0;
  std::uint32_t Length = 0;
  if (!SeekInside(FStream, FTopics[size_t(Index)].Offset) || !FStream.TryReadU8(Marker))
    return TRecord::Unreadable;
  if (Marker != kTopicRecordMarker)
    return TRecord::NotATopic;
  if (!FStream.TryReadU32(Length))
    return TRecord::Unreadable;
  // The name stays on the list while the nodes are built, so that a nested Embed can see it: if A
  // embeds B and B embeds A, the second A is skipped.
  Build.OpenTopics.push_back(FTopics[size_t(Index)].Name);
  BuildTopicNodes(FStream, TopicEnd(FStream, Length), Level, Build);
  Build.OpenTopics.pop_back();
  return TRecord::Built;
}

// An unreadable record still answers true; false means a bad index or a record that is no topic.
bool THelpContainer::LoadIndexedTopic(int Index, THelpBuild &Build)
{
  if (Index < 0 || Index >= int(FTopics.size()))
    return false;
  return BuildRecord(Index, 0, Build) != TRecord::NotATopic;
}

// Null means the index has no such name. A name whose record is damaged, of another version or of
// an unknown type gives an empty picture instead.
std::unique_ptr<TPicture> THelpContainer::LoadPicture(const std::string &Name)
{
  const auto It = std::find_if(FPictures.begin(), FPictures.end(), [&](const THelpIndexEntry &E) {
    return AnsiSameText(E.Name, Name);
  });
  if (It == FPictures.end())
    return nullptr;
  std::uint16_t Version = 0, Type = 0;
  std::uint32_t Size = 0;
  TGraphicKind Kind;
  // The tests run in file order, as each read moves the stream: version, type, size, and then
  // whether Size bytes are really left.
  if (!SeekInside(FStream, It->Offset) || !FStream.TryReadU16(Version) ||
      !FStream.TryReadU16(Type) || !FStream.TryReadU32(Size) || Version != 1 ||
      !HelpPictureKind(Type, Kind) || FStream.Size() - FStream.Position() < Size)
    return std::make_unique<TPicture>();
  const std::vector<std::uint8_t> Bytes = FStream.ReadBytes(Size);
  return PictureFromBytes(Kind, Bytes);
}

bool THelpContainer::Embed(const std::string &Name, int Level, THelpBuild &Build)
{
  const int Index = FindTopic(Name);
  // An unknown name or too deep a nesting adds nothing and still counts as success, as does a
  // topic that is already open.
  if (Index < 0 || int(Build.OpenTopics.size()) > kMaxEmbedDepth)
    return true;
  const auto &Open = Build.OpenTopics;
  if (std::any_of(Open.begin(), Open.end(), [&](const std::string &N) {
        return AnsiSameText(N, FTopics[size_t(Index)].Name);
      }))
    return true;
  return BuildRecord(Index, Level, Build) != TRecord::NotATopic;
}

std::string THelpFolder::SideFile(const std::string &Name) const
{
  // Only a plain file name is accepted, without separators or dot names. The explicit length 3 is
  // needed because the searched characters include NUL, which would otherwise end the literal.
  if (Name.empty() || Name == "." || Name == ".." ||
      Name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
    return "";
  const std::string Path = FindFileCaseInsensitive(FFolder + Name);
  return FileExists(Path) ? Path : "";
}

// The whole file is one topic, read from its start up to kMaxTopicBytes. An exception while
// opening or building becomes false.
bool THelpFolder::BuildFile(const std::string &Path, int Level, THelpBuild &Build)
{
  try {
    TFileStream Stream(Path, fmOpenRead);
    Build.OpenTopics.push_back(ExtractFileName(Path));
    BuildTopicNodes(Stream, kMaxTopicBytes, Level, Build);
    Build.OpenTopics.pop_back();
    return true;
  } catch (const Exception &) {
    return false;
  }
}

std::unique_ptr<TPicture> THelpFolder::LoadPicture(const std::string &Name)
{
  const std::string Path = SideFile(Name);
  if (Path.empty())
    return nullptr;
  // The extension alone chooses the decoder. An unknown one gives null, and so does a file that
  // cannot be read or decoded.
  const std::string Ext = ExtractFileExt(Path);
  TGraphicKind Kind;
  if (SameText(Ext, ".bmp"))
    Kind = TGraphicKind::Bitmap;
  else if (SameText(Ext, ".gif"))
    Kind = TGraphicKind::Gif;
  else if (SameText(Ext, ".jpg") || SameText(Ext, ".jpeg"))
    Kind = TGraphicKind::Jpeg;
  else if (SameText(Ext, ".ico"))
    Kind = TGraphicKind::Icon;
  else if (SameText(Ext, ".emf") || SameText(Ext, ".wmf"))
    Kind = TGraphicKind::Metafile;
  else
    return nullptr;
  try {
    TFileStream Stream(Path, fmOpenRead);
    auto Picture = std::make_unique<TPicture>();
    Picture->LoadGraphic(Kind, Stream.ReadAtMost(kMaxPictureBytes));
    return Picture;
  } catch (const Exception &) {
    return nullptr;
  }
}

bool THelpFolder::Embed(const std::string &Name, int Level, THelpBuild &Build)
{
  const std::string Path = SideFile(Name);
  const auto &Open = Build.OpenTopics;
  // Cycles are detected by the name of the file found, not by Name as it was written in the topic.
  if (Path.empty() || int(Open.size()) > kMaxEmbedDepth ||
      std::find(Open.begin(), Open.end(), ExtractFileName(Path)) != Open.end())
    return true;
  // The result is dropped: a neighbour that cannot be built does not fail the topic embedding it.
  BuildFile(Path, Level, Build);
  return true;
}

void LoadHelpFile(const std::string &FileName, const std::vector<std::string> &TopicNames,
                  unsigned CodePage, const TFont &Font, THelpNodes &Nodes, int &HighestLevel,
                  bool &ContainerMode)
{
  ContainerMode = false;
  if (!FileExists(FileName))
    return;
  const std::string Ext = ExtractFileExt(FileName);
  if (SameText(Ext, ".xcf")) {
    // Set before the file is opened, so it stays true even when opening fails.
    ContainerMode = true;
    try {
      TFileStream Stream(FileName, fmOpenRead);
      THelpContainer Container(Stream, CodePage);
      THelpBuild Build(Nodes, Font, HighestLevel, &Container, CodePage);
      if (TopicNames.empty()) {
        // Without names the first topic in sorted order is loaded, which need not be the first in
        // the file.
        if (!Container.Topics().empty())
          Container.LoadIndexedTopic(0, Build);
        return;
      }
      // Topics are added in the order of TopicNames, not of the index; a name listed twice is
      // loaded twice, and one that is not found is skipped.
      for (const std::string &Name : TopicNames)
        for (int I = 0; I < int(Container.Topics().size()); ++I)
          if (AnsiSameText(Container.Topics()[size_t(I)].Name, Name))
            Container.LoadIndexedTopic(I, Build);
    } catch (const Exception &) {
      // A file that cannot be opened shows nothing.
    }
  } else if (SameText(Ext, ".xml")) {
    THelpFolder Folder(ExtractFilePath(FileName));
    THelpBuild Build(Nodes, Font, HighestLevel, &Folder, CodePage);
    Folder.BuildFile(FileName, 0, Build);
  }
}

} // namespace nv
