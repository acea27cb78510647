// The chord-diagram handler of the text-symbol painter (type 36).
#pragma once

namespace nv {

class TNvFrame;
struct PagePaintContext;
struct TNvCalcItem;

// The diagram in the score's frame orientation within the record's bounds.
void PaintChordDiagram(PagePaintContext &Context, const TNvCalcItem &Record, const TNvFrame &Frame);

} // namespace nv
