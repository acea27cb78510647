/*
 * Places nodes one after another with a moving pen and emits a box for each piece of text, picture
 * or rule. Place decides per node whether a closed fold hides it and whether it starts a line,
 * then LayoutText or LayoutPicture adds boxes to the open line. EndLine closes that line, centres
 * its boxes and moves the pen down. The font, indent and fold state carry over from node to node,
 * so nodes must be placed in list order. Rule widths and the scroll to an opened fold are settled
 * after the last node, when the sizes are known.
 */
#include "components/help/NodeLayout.h"

#include "platform/graphics/TextMeasure.h"
#include "platform/rtl/CodePages.h"

#include <algorithm>

namespace nv {

bool IsTextBox(const THelpNode &Node)
{
  switch (Node.Kind) {
  case THelpNodeKind::Text:
  case THelpNodeKind::Item:
  case THelpNodeKind::More:
  case THelpNodeKind::TopicLink:
  case THelpNodeKind::LocalLink:
  case THelpNodeKind::NewsLink:
    return true;
  default:
    return false;
  }
}

namespace {

constexpr int kEmptyLineHeight = 13;
constexpr int kWordGap = 4;
constexpr int kPictureGap = 4;
constexpr int kRuleHeight = 4;
constexpr int kNewsParagraphWrap = 16;

bool IsHelpBreak(char32_t C)
{
  switch (C) {
  case ' ':
  case '(':
  case ')':
  case ',':
  case '.':
  case ';':
  case '[':
  case ']':
    return true;
  default:
    return false;
  }
}

bool IsNewsBreak(char32_t C)
{
  return IsHelpBreak(C) || C == '!' || C == '=' || C == '?';
}

struct TChar
{
  // Byte position in the text, so that a range of characters can be cut out as bytes.
  size_t Offset;
  char32_t Code;
};

std::vector<TChar> Characters(const std::string &Text)
{
  std::vector<TChar> Chars;
  bool Valid = true;
  for (size_t I = 0; I < Text.size();) {
    const size_t At = I;
    Chars.push_back({At, NextUtf8Char(Text, I, Valid)});
  }
  return Chars;
}

class TLayout
{
public:
  // The indent starts one step below zero, so the first paragraph deeper than level 0 lands at 0.
  TLayout(const TNodeLayoutRules &Rules, std::vector<THelpBox> &Boxes)
      : R(Rules), FBoxes(Boxes), FFont(Rules.Font), FIndent(-Rules.Paragraph)
  {
    FBoxes.clear();
  }

  TNodeLayoutResult Run(const THelpNodes &Nodes)
  {
    int Deepest = 0;
    for (const auto &N : Nodes)
      Deepest = std::max(Deepest, int(N->Level));
    // One slot per level in use, so a node's level is always a valid index.
    FFolds.assign(size_t(Deepest) + 1, nullptr);
    for (size_t I = 0; I < Nodes.size(); ++I)
      Place(*Nodes[I], I == 0);
    // The last line is centred like every other.
    EndLineForContent();
    FWidth = std::max(FWidth, FX);
    // A rule gets the same margin on both sides: in a document 300 wide, one that starts at 8 ends
    // at 292.
    for (THelpBox &B : FBoxes)
      if (B.Node->Kind == THelpNodeKind::Rule)
        B.Rect.Right = std::max(B.Rect.Left, FWidth - B.Rect.Left);
    TNodeLayoutResult Result{FWidth, FY, R.ScrollY};
    // Scrolls only when the fold ends below the view. With a client height of 200 and no scroll, a
    // fold from 150 to 260 fits and gives 60, its end at the bottom edge; one from 150 to 400 is
    // too tall and gives 150, its label at the top.
    if (FFoldTop >= 0 && FFoldBottom > R.ClientHeight + R.ScrollY)
      Result.ScrollY =
          FFoldBottom - FFoldTop <= R.ClientHeight ? FFoldBottom - R.ClientHeight : FFoldTop;
    return Result;
  }

private:
  void SetFont(const THelpFont &F)
  {
    if (!F.Name.empty())
      FFont.Name = F.Name;
    if (F.Size != 0) {
      // Turns points into a font height at the resolution of the current font.
      TFont Sized;
      Sized.SetPixelsPerInch(FFont.PixelsPerInch);
      Sized.SetSize(F.Size);
      FFont.Height = Sized.Height();
    }
    FFont.Color = F.Color;
    FFont.Style = F.Style;
  }

  // Slot K holds the last visible fold of level K. A node ends the folds at its own level and
  // deeper, and any closed fold left above it hides it. A closed fold of level 1 thus hides level
  // 2 nodes until the next level 1 node.
  bool Hidden(const THelpNode &N)
  {
    const size_t Level = N.Level;
    std::fill(FFolds.begin() + long(Level), FFolds.end(), nullptr);
    for (size_t K = 0; K < Level; ++K)
      if (FFolds[K] && !FFolds[K]->Expanded)
        return true;
    return false;
  }

  bool StartsLine(const THelpNode &N) const
  {
    return R.News ? N.Continue == 0 : N.Anchor == nullptr;
  }

  void Place(THelpNode &N, bool First)
  {
    // Comes before the fold test: a hidden node still changes the face and size that later nodes
    // inherit.
    SetFont(N.Font);
    if (Hidden(N))
      return;
    // The first visible node no deeper than the opened fold ends its extent.
    if (FRecording && N.Level <= FFoldLevel)
      FRecording = false;
    switch (N.Kind) {
    case THelpNodeKind::Text:
    case THelpNodeKind::Item:
    case THelpNodeKind::TopicLink:
    case THelpNodeKind::LocalLink:
    case THelpNodeKind::NewsLink:
      if (First && !R.News && N.Text.empty()) {
        // Not shown, but its paragraph holds the text that continues it.
        StartParagraph(N.Level);
        return;
      }
      if (StartsLine(N)) {
        EndLineForContent();
        StartParagraph(N.Level);
      }
      LayoutText(N, N.Text);
      break;
    case THelpNodeKind::More:
      if (!R.News || N.Continue == 0) {
        EndLineForContent();
        StartParagraph(N.Level);
      }
      if (&N == R.FoldIntoView)
        FFoldTop = FY;
      LayoutText(N, N.Expanded ? N.OpenText : N.Text);
      // The deeper nodes begin on a line of their own below the label.
      EndLine(FLineHeight);
      FFolds[N.Level] = &N;
      if (&N == R.FoldIntoView) {
        FRecording = true;
        FFoldLevel = N.Level;
        FFoldBottom = FY;
      }
      break;
    case THelpNodeKind::Break:
      // A break on an empty line adds a blank line of fixed height.
      if (FHasContent)
        EndLine(FLineHeight);
      else
        EndLine(kEmptyLineHeight);
      break;
    case THelpNodeKind::Image:
      if (N.Picture)
        LayoutPicture(N);
      break;
    case THelpNodeKind::Rule:
      EndLineForContent();
      // The right edge is provisional, since the document may still widen; Run sets the final one.
      AddBox(N, "", TRect{FX, FY, FX + FWidth, FY + kRuleHeight});
      FLineHeight = kRuleHeight;
      EndLine(FLineHeight);
      break;
    case THelpNodeKind::List:
      break;
    }
    // Includes the height of the line still open, which FY does not yet cover.
    if (FRecording && N.Level > FFoldLevel)
      FFoldBottom = FY + FLineHeight;
  }

  void AddBox(THelpNode &N, std::string Piece, TRect Rect)
  {
    FBoxes.push_back(THelpBox{&N, std::move(Piece), Rect, FFont});
  }

  // Indents by one step per deeper paragraph, however many levels it skips. With a step of 8,
  // levels 1, 3 and 1 give indents of 0, 8 and 0. FLevels remembers the levels entered, so a
  // shallower paragraph takes back one step for each level it leaves.
  void StartParagraph(int Level)
  {
    if (Level > FLevels.back()) {
      FLevels.push_back(Level);
      FIndent += R.Paragraph;
    } else {
      while (Level < FLevels.back() && FLevels.size() > 1 && FIndent > 0) {
        FIndent -= R.Paragraph;
        FLevels.pop_back();
      }
    }
    FX = FIndent;
  }

  void EndLine(int Height)
  {
    for (size_t I = FLineStart; I < FBoxes.size(); ++I) {
      TRect &Rc = FBoxes[I].Rect;
      // A box 14 high on a line of 20 moves down 3.
      const int Shift = (Height - Rc.Height()) / 2;
      Rc.Top += Shift;
      Rc.Bottom += Shift;
    }
    FWidth = std::max(FWidth, FX);
    FX = FIndent;
    FY += Height;
    FLineHeight = 0;
    FHasContent = false;
    FLineStart = FBoxes.size();
  }

  void EndLineForContent()
  {
    if (FHasContent)
      EndLine(FLineHeight);
  }

  void LayoutPicture(THelpNode &N)
  {
    const int W = N.Picture->Width();
    const int H = N.Picture->Height();
    // A picture too wide for an empty line stays there, as another line would give it no more
    // room.
    if (!R.Autosize && R.ClientWidth < FX + W && FHasContent)
      EndLine(FLineHeight);
    FHasContent = true;
    FLineHeight = std::max(FLineHeight, H + 2);
    AddBox(N, "", TRect{FX, FY, FX + W, FY + H});
    FX += W + kPictureGap;
  }

  int Width(const std::string &Text, const std::vector<TChar> &Chars, size_t From, size_t To) const
  {
    return TextWidth(FFont, Piece(Text, Chars, From, To));
  }

  static std::string Piece(const std::string &Text, const std::vector<TChar> &Chars, size_t From,
                           size_t To)
  {
    const size_t Begin = From < Chars.size() ? Chars[From].Offset : Text.size();
    const size_t End = To < Chars.size() ? Chars[To].Offset : Text.size();
    return Text.substr(Begin, End - Begin);
  }

  void EmitPiece(THelpNode &N, const std::string &Text, const std::vector<TChar> &Chars,
                 size_t From, size_t To, int H)
  {
    std::string P = Piece(Text, Chars, From, To);
    const int W = TextWidth(FFont, P);
    AddBox(N, std::move(P), TRect{FX, FY, FX + W, FY + H});
    FX += W;
    FHasContent = true;
    FLineHeight = std::max(FLineHeight, H);
  }

  // Walks the characters with Running as the pen's would-be position and cuts the text into pieces
  // where a line must end. Start is the first character not yet emitted; Break equal to Count
  // means that no break was found since Start.
  void LayoutText(THelpNode &N, const std::string &Text)
  {
    const std::vector<TChar> Chars = Characters(Text);
    const int H = Text.empty() ? 0 : TextExtent(FFont, Text).cy;
    const size_t Count = Chars.size();
    size_t Start = 0;
    // The last break character of the piece (not its first character): where a line may end.
    size_t Break = Count;
    int Running = FX + (R.News && N.Paragraph ? kNewsParagraphWrap : 0);
    for (size_t I = 0; I < Count; ++I) {
      const char32_t C = Chars[I].Code;
      if (R.News && C == '\n') {
        if (I > Start)
          EmitPiece(N, Text, Chars, Start, I, H);
        FLineHeight = std::max(FLineHeight, H);
        EndLine(FLineHeight);
        Start = I + 1;
        Break = Count;
        Running = FX;
        continue;
      }
      const int W = CharWidth(FFont, C);
      // Never the first character, so a wrap always emits something and moves Start forward.
      if (I > Start && (R.News ? IsNewsBreak(C) : IsHelpBreak(C)))
        Break = I;
      // Four pixels stay free at the right: in a client width of 100, a character that would end
      // at 97 wraps. The last character is exempt and may overhang.
      if (I + 1 < Count && !R.Autosize && R.ClientWidth - 4 < Running + W) {
        if (Break == Count) {
          // A piece that starts its line stays on it and overflows to the right.
          if (FHasContent) {
            FLineHeight = std::max(FLineHeight, H);
            EndLine(FLineHeight);
            FLineHeight = H;
            // Leaves out the current character, whose width is added at the end of the loop.
            Running = FX + Width(Text, Chars, Start, I);
          }
        } else {
          // The break character opens the next line: "one two" splits into "one" and " two".
          EmitPiece(N, Text, Chars, Start, Break, H);
          EndLine(FLineHeight);
          Start = Break;
          Break = Count;
          // Its width is counted here, because the loop goes on with the character after it.
          Running = FX + CharWidth(FFont, Chars[Start].Code);
          I = Start;
          continue;
        }
      }
      Running += W;
      FLineHeight = std::max(FLineHeight, H);
    }
    // Added even when empty, so every text node placed here has a box.
    std::string Rest = Piece(Text, Chars, Start, Count);
    const int W = TextWidth(FFont, Rest);
    // Help text gets a gap before whatever follows, except after an opening bracket or empty text;
    // news nodes carry their own flag.
    const bool Gap = R.News ? N.Gap != 0 : (H != 0 && (Rest.empty() || Rest.back() != '('));
    AddBox(N, std::move(Rest), TRect{FX, FY, FX + W, FY + H});
    FX += W + (Gap ? kWordGap : 0);
    FLineHeight = std::max(FLineHeight, H);
    FHasContent = true;
  }

  const TNodeLayoutRules &R;
  std::vector<THelpBox> &FBoxes;
  TFontData FFont;
  int FX = 0;
  int FY = 0;
  int FLineHeight = 0;
  int FWidth = 0;
  int FIndent;
  std::vector<int> FLevels{0};
  bool FHasContent = false;
  // Index of the first box on the open line; EndLine shifts only the boxes from here on.
  size_t FLineStart = 0;
  std::vector<const THelpNode *> FFolds;
  bool FRecording = false;
  int FFoldLevel = 0;
  // Negative while no opened fold has been met.
  int FFoldTop = -1;
  int FFoldBottom = 0;
};

} // namespace

TNodeLayoutResult LayoutNodes(const THelpNodes &Nodes, const TNodeLayoutRules &Rules,
                              std::vector<THelpBox> &Boxes)
{
  return TLayout(Rules, Boxes).Run(Nodes);
}

} // namespace nv
