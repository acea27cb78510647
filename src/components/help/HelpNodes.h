// The node list that the help viewer and the news viewer lay out and paint:
// one node per piece of text, fold, link, picture, break or rule, each with
// its nesting level, its font and its link.
#pragma once

#include "components/controls/TransparentImage.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/Picture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nv {

enum class THelpNodeKind : std::uint8_t
{
  Text,
  List,
  Item,
  More, // a fold: its label opens and closes the deeper nodes that follow
  Break,
  TopicLink,
  LocalLink,
  Image,
  Rule,
  NewsLink
};

enum THelpLinkKind : std::uint8_t
{
  lkNone = 0,
  lkHref = 1,
  lkGref = 2,
  lkLref = 3,
  lkNews = 6
};

// A node's font: an empty name or a size of 0 keeps the face or size that
// was in use before the node.
struct THelpFont
{
  bool Defined = false;
  std::string Name;
  TColor Color = clBlack;
  int Size = 0; // points
  TFontStyles Style;
  friend bool operator==(const THelpFont &, const THelpFont &) = default;
};

struct THelpNode
{
  THelpNodeKind Kind = THelpNodeKind::Text;
  // The text; for a fold the label shown while it is closed.
  std::string Text;
  // A fold's label while it is open.
  std::string OpenText;
  THelpLinkKind LinkKind = lkNone;
  std::string LinkTarget;
  std::unique_ptr<TPicture> Picture; // image nodes
  // The picture as painted (transparent), made at its first paint.
  std::unique_ptr<TTransparentImage> Drawn;
  // The node whose line this one continues; nullptr starts a new line.
  THelpNode *Anchor = nullptr;
  std::uint16_t Level = 0;
  bool Expanded = false;
  THelpFont Font;
  // News nodes: 1 keeps the node on the current line; the first line of the
  // text wraps 16 pixels earlier; 4 pixels of space follow the node.
  std::uint8_t Continue = 0;
  std::uint8_t Paragraph = 0;
  std::uint8_t Gap = 0;

  bool HasLink() const { return LinkKind != lkNone && !LinkTarget.empty(); }
};

using THelpNodes = std::vector<std::unique_ptr<THelpNode>>;

// A new node of Kind at Level, appended to Nodes.
THelpNode &AddHelpNode(THelpNodes &Nodes, THelpNodeKind Kind, int Level);

} // namespace nv
