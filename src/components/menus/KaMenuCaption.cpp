#include "components/menus/KaMenuCaption.h"

#include <cstddef>

namespace nv {

namespace {

// The length of the UTF-8 character that starts at Pos.
std::size_t CharLength(const std::string &Text, std::size_t Pos)
{
  std::size_t End = Pos + 1;
  while (End < Text.size() && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80)
    ++End;
  return End - Pos;
}

} // namespace

TCaptionPieces SplitCaption(const std::string &Caption)
{
  TCaptionPieces Pieces;
  const std::size_t Amp = Caption.find('&');
  if (Amp == std::string::npos) {
    Pieces.Before = Caption;
    return Pieces;
  }
  Pieces.Before = Caption.substr(0, Amp);
  std::size_t Pos = Amp + 1;
  if (Pos >= Caption.size())
    return Pieces;
  const std::size_t Marked = CharLength(Caption, Pos);
  Pieces.Marked = Caption.substr(Pos, Marked);
  Pos += Marked;
  for (int Count = 0; Pos < Caption.size() && Count < 100; ++Count) {
    const std::size_t Length = CharLength(Caption, Pos);
    Pieces.After += Caption.substr(Pos, Length);
    Pos += Length;
  }
  return Pieces;
}

} // namespace nv
