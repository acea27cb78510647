// Lays a node list out into boxes: lines of text pieces with word wrap at
// the client width (none with Autosize), paragraphs indented by level,
// folds that hide their deeper nodes while closed, pictures, breaks and
// rules. Each line's boxes are centred on one another vertically. The help
// viewer and the news viewer share it; the news rules differ where
// TNodeLayoutRules::News says.
#pragma once

#include "components/help/HelpNodes.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsTypes.h"

#include <string>
#include <vector>

namespace nv {

// One laid-out piece, in document pixels, with the font it is drawn in.
struct THelpBox
{
  THelpNode *Node = nullptr;
  std::string Piece;
  TRect Rect;
  TFontData Font;
};

struct TNodeLayoutRules
{
  int ClientWidth = 0;
  int ClientHeight = 0;
  bool Autosize = false;
  int Paragraph = 8;
  // The control's font: what nodes without a face or size keep.
  TFontData Font;
  // News: nodes go by their continue, paragraph and gap flags; line feeds
  // end lines; more characters break.
  bool News = false;
  // A fold just opened, to scroll into view (nullptr: none).
  const THelpNode *FoldIntoView = nullptr;
  int ScrollY = 0;
};

struct TNodeLayoutResult
{
  int DocumentWidth = 0;
  int DocumentHeight = 0;
  // The scroll position that shows the opened fold.
  int ScrollY = 0;
};

// Fills Boxes (emptied first, its room kept) from Nodes.
TNodeLayoutResult LayoutNodes(const THelpNodes &Nodes, const TNodeLayoutRules &Rules,
                              std::vector<THelpBox> &Boxes);

// Whether a box of this node draws its piece as text.
bool IsTextBox(const THelpNode &Node);

} // namespace nv
