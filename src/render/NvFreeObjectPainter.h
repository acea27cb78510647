// The free-object painter's entry for callers that draw an object without a
// page record of its own (user symbols) or at an origin of their own.
#pragma once

namespace nv {

class TNvItem;
struct PagePaintContext;
struct TNvCalcItem;

// Paints one free object (types 161, 200-207, 215) moved by (DX, DY) device
// pixels. Record is its layout record or nullptr; with ItemBox set (objects
// of a column or a user symbol) a text frame takes the item's own box
// instead of the record's bounds. The caller has chosen the layer.
void DrawFreeObject(PagePaintContext &Context, const TNvItem &Item, const TNvCalcItem *Record,
                    int DX, int DY, bool ItemBox);

// The direction of a point seen from an ellipse's centre, in whole degrees
// 0..359 clockwise from the positive x axis (y grows downwards); a point on
// the centre counts as 0.
int ArcPointAngle(int Dx, int Dy);

} // namespace nv
