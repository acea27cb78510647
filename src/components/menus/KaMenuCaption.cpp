/*
 * Splits a caption at its first ampersand into the pieces to draw, so that "E&xit" gives "E", "x"
 * and "it".
 */
#include "components/menus/KaMenuCaption.h"

#include <cstddef>

#include "platform/rtl/CodePages.h"

namespace nv {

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
  // An ampersand at the very end marks nothing and is dropped.
  if (Pos >= Caption.size())
    return Pieces;
  const std::size_t Marked = Utf8CharLength(Caption, Pos);
  Pieces.Marked = Caption.substr(Pos, Marked);
  Pos += Marked;
  // The limit counts UTF-8 characters, not bytes, and further ampersands are copied as they are.
  for (int Count = 0; Pos < Caption.size() && Count < 100; ++Count) {
    const std::size_t Length = Utf8CharLength(Caption, Pos);
    Pieces.After += Caption.substr(Pos, Length);
    Pos += Length;
  }
  return Pieces;
}

} // namespace nv
