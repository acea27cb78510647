/*
 * Fits a line of UTF-8 text into a given pixel width and draws it aligned; EllipsisText does the
 * shortening, DrawTextEllipsis the placing.
 */
#include "components/grids/TextEllipsis.h"

namespace nv {

namespace {

void DropLastCharacter(std::string &S)
{
  // Removes continuation bytes (10xxxxxx) up to and including the lead byte, so no character is
  // left half cut.
  while (!S.empty()) {
    const unsigned char C = (unsigned char)S.back();
    S.pop_back();
    if ((C & 0xC0) != 0x80)
      break;
  }
}

} // namespace

std::string EllipsisText(const TCanvas &Canvas, int Room, std::string Text)
{
  if (Canvas.TextWidth(Text) <= Room)
    return Text;
  if (Room < 0)
    return "";
  const int Dots = Canvas.TextWidth("...");
  // With Room 50 and dots 9 wide, characters go until the text is narrower than 41. When Room is
  // no wider than the dots, the text is not trimmed.
  if (Room > Dots)
    while (!Text.empty() && Canvas.TextWidth(Text) >= Room - Dots)
      DropLastCharacter(Text);
  return Text + "...";
}

void DrawTextEllipsis(TCanvas &Canvas, const TRect &Rect, int Offset, TAlignment Alignment,
                      std::string Text, int VOffset)
{
  const int W = Rect.Width();
  if (Canvas.TextWidth(Text) > W - Offset && W - Offset < 0)
    return;
  Text = EllipsisText(Canvas, W - Offset, std::move(Text));
  const int TW = Canvas.TextWidth(Text);
  int X = Rect.Left + Offset;
  if (Alignment == taRightJustify)
    X = Rect.Right - TW - Offset;
  else if (Alignment == taCenter)
    X = Rect.Left + W / 2 - TW / 2;
  Canvas.TextOut(X, Rect.Top + VOffset, Text);
}

} // namespace nv
