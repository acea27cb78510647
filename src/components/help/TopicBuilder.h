// `BuildTopicNodes`: the tokens of one help topic become nodes of the
// viewer's node list. Per nesting level the builder keeps the element open
// there, its node, its font and its link; a text token is taken by the
// nearest enclosing element that wants it, or else becomes free text.
#pragma once

#include "components/help/HelpNodes.h"
#include "components/help/TagText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class TFont;
class TStream;
class THelpBuild;

// Where a topic's pictures and embedded topics come from: the open
// container, or the folder of a single-topic file.
class THelpSource
{
public:
  virtual ~THelpSource() = default;
  // The picture Name refers to, nullptr when there is none.
  virtual std::unique_ptr<TPicture> LoadPicture(const std::string &Name) = 0;
  // Builds the topic Name refers to at Level; false stops the embedding topic.
  virtual bool Embed(const std::string &Name, int Level, THelpBuild &Build) = 0;
};

// An embed inside an embed inside ... stops at this depth.
inline constexpr int kMaxEmbedDepth = 8;
// What one load builds at most, embedded topics included: topics that embed
// each other many times over end there instead of building for hours.
inline constexpr int kMaxLoadEmbeds = 4096;
inline constexpr std::int64_t kMaxLoadTextBytes = std::int64_t(64) << 20;

// The state of one load: the node list it appends to, the viewer's font and
// highest level, the code page of its 8-bit text, what it may still read,
// and the per-level state that embedded topics share.
class THelpBuild
{
public:
  THelpBuild(THelpNodes &Nodes, const TFont &Font, int &HighestLevel, THelpSource *Source,
             unsigned CodePage = kDefaultCodePage);

  THelpNodes &Nodes;
  int &HighestLevel;
  THelpSource *const Source;
  const unsigned CodePage;
  // The topics being built, innermost last, as the source names them: an
  // embed of one of these is skipped.
  std::vector<std::string> OpenTopics;
  // Embeds and bytes of tagged text this load may still take; an embed
  // beyond them is skipped.
  int EmbedsLeft = kMaxLoadEmbeds;
  std::int64_t TextBytesLeft = kMaxLoadTextBytes;

private:
  friend class TTopicBuilder;
  struct TLevel
  {
    int Element = htNone;
    THelpNode *Node = nullptr;
    THelpFont Font;
    THelpLinkKind LinkKind = lkNone;
    std::string LinkTarget;
  };
  THelpFont FBaseFont;
  std::vector<TLevel> FLevels;
  THelpNode *FRunHead = nullptr;
};

// Tokenizes Stream from its position up to End (and no further than the
// load may still read) at StartLevel and appends the topic's nodes; false
// when an embed named a record that is no topic.
bool BuildTopicNodes(TStream &Stream, std::int64_t End, int StartLevel, THelpBuild &Build);
// The same for tokens already read.
bool BuildTopicTokens(const TTagTokens &Tokens, THelpBuild &Build);

// The font as a node keeps it.
THelpFont HelpFontOf(const TFont &Font);

} // namespace nv
