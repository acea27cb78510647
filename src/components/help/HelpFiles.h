// Help files. A ".xcf" container (little-endian) holds a topic index and a
// picture index, then the records they point at:
//   u8 0xF0, u16 N, N x (u16 n, n bytes name, u32 offset)    topics
//   u8 0xF2, u16 M, M x (u16 n, n bytes name, u32 offset)    pictures (optional)
//   topic record:   u8 0xF1, u32 L, L bytes of tagged text
//   picture record: u16 version (1), u16 type (256 bitmap, 257 GIF,
//                   258 JPEG, 259 icon, 260 metafile), u32 S, S bytes
// A single-topic ".xml" file is one topic's tagged text; its pictures and
// embedded topics are files beside it.
//
// Nothing in a file is trusted: a length, count or offset that reaches past
// the file ends the reading of that index, record or picture, and what was
// read before stays. Side files of an ".xml" topic are plain names in its
// folder; a name with a path in it is not looked up.
#pragma once

#include "components/help/TopicBuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class TFont;
class TStream;

inline constexpr std::uint8_t kTopicIndexMarker = 0xF0;
inline constexpr std::uint8_t kTopicRecordMarker = 0xF1;
inline constexpr std::uint8_t kPictureIndexMarker = 0xF2;
// The most bytes of tagged text one topic is read from.
inline constexpr std::int64_t kMaxTopicBytes = std::int64_t(32) << 20;

struct THelpIndexEntry
{
  std::string Name;
  std::uint32_t Offset = 0;
};

// A u16 length and that many bytes of 8-bit text in CodePage; false (nothing
// consumed that matters) when the stream ends first.
bool ReadHelpString(TStream &Stream, std::string &Value, unsigned CodePage = kDefaultCodePage);

// An open container: its indexes, its topics and its pictures.
class THelpContainer : public THelpSource
{
public:
  // Reads both indexes from the start of Stream, which must outlive this;
  // their names are 8-bit text in CodePage, as the topics are.
  explicit THelpContainer(TStream &Stream, unsigned CodePage = kDefaultCodePage);

  // Sorted without regard to case; a repeated name (any case) is dropped.
  const std::vector<THelpIndexEntry> &Topics() const { return FTopics; }
  // In file order.
  const std::vector<THelpIndexEntry> &Pictures() const { return FPictures; }
  // The topic entry of that name (any case); -1 when none.
  int FindTopic(const std::string &Name) const;

  // Builds topic entry Index from level 0; false when its record does not
  // start with the topic marker.
  bool LoadIndexedTopic(int Index, THelpBuild &Build);

  std::unique_ptr<TPicture> LoadPicture(const std::string &Name) override;
  bool Embed(const std::string &Name, int Level, THelpBuild &Build) override;

private:
  enum class TRecord
  {
    Built,
    NotATopic,
    Unreadable
  };
  TRecord BuildRecord(int Index, int Level, THelpBuild &Build);

  TStream &FStream;
  std::vector<THelpIndexEntry> FTopics;
  std::vector<THelpIndexEntry> FPictures;
};

// The folder of a single-topic file: its pictures and embedded topics.
class THelpFolder : public THelpSource
{
public:
  explicit THelpFolder(std::string Folder) : FFolder(std::move(Folder)) {}

  // Builds the whole file from Level; false when it cannot be read.
  bool BuildFile(const std::string &Path, int Level, THelpBuild &Build);

  std::unique_ptr<TPicture> LoadPicture(const std::string &Name) override;
  bool Embed(const std::string &Name, int Level, THelpBuild &Build) override;

private:
  // The file Name names in the folder; "" when there is none or Name is no
  // plain file name.
  std::string SideFile(const std::string &Name) const;

  std::string FFolder;
};

// The graphic kind of a picture record's type; false for an unknown type.
bool HelpPictureKind(std::uint16_t Type, TGraphicKind &Kind);

// Loads the topics of a help file into Nodes: for a container the topics
// named (each name matched without regard to case), or its first topic when
// none is named; for an ".xml" file its one topic. Its 8-bit text is read in
// CodePage (that of the file's language). Another extension or a missing
// file loads nothing. ContainerMode tells which kind it was.
void LoadHelpFile(const std::string &FileName, const std::vector<std::string> &TopicNames,
                  unsigned CodePage, const TFont &Font, THelpNodes &Nodes, int &HighestLevel,
                  bool &ContainerMode);

} // namespace nv
