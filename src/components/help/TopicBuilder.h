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

// The state of one load: the node list it appends to, the viewer's font and
// highest level, and the per-level state that embedded topics share.
class THelpBuild
{
public:
  THelpBuild(THelpNodes &Nodes, const TFont &Font, int &HighestLevel, THelpSource *Source);

  THelpNodes &Nodes;
  int &HighestLevel;
  THelpSource *const Source;
  // The topics being built, innermost last, as the source names them: an
  // embed of one of these is skipped.
  std::vector<std::string> OpenTopics;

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

// Tokenizes Stream from its position up to End at StartLevel and appends the
// topic's nodes; false when an embed named a record that is no topic.
bool BuildTopicNodes(TStream &Stream, std::int64_t End, int StartLevel, THelpBuild &Build);
// The same for tokens already read.
bool BuildTopicTokens(const TTagTokens &Tokens, THelpBuild &Build);

// The font as a node keeps it.
THelpFont HelpFontOf(const TFont &Font);

} // namespace nv
