// Small drawing tools that every symbol handler of the measure-column
// painter shares: sizes at a record's size percent, staff-relative
// rectangles, the grey of other voices and of screen-only lines, the voice
// and staff of an item, the staff-step correction of heads on the drawn
// staff, rotated points, and the arrowhead and half label of bends.
//
// All values are device pixels (or points for fonts) on the context's
// canvas; rounding is to the nearest integer with halves to even.
#pragma once

#include <cstdint>
#include <string>

#include "model/NvTypes.h"
#include "platform/graphics/GraphicsTypes.h"

namespace nv {

class TCanvas;
class TNvItem;
class TNvNote;
class TNvPart;
class TNvStaff;
class TNvVoice;
struct PagePaintContext;
struct TNvCalcItem;
struct TNvCalcLine;

// The grey of symbols of other voices under dsActiveVoice and of lines that
// are grey on screen.
inline constexpr TColor kOtherVoiceGrey = 0x808080;

// n x Numerator / Denominator rounded to the nearest, halves to even; 0 for
// a denominator of 0.
int64_t RoundRatio(int64_t Numerator, int64_t Denominator);

// A record's size percent: 0 reads as 100.
int RecordSize(const TNvCalcItem &Record);

// The symbol font size in points for a nominal size of Nominal units (4 to
// 11, 14 or 18) at SizePercent: the page's precomputed size at 100 %; in the
// print style round(n x Scale x size / 10000), elsewhere round(n x Scale x
// ScaleX x size / 1000000).
int SymbolFontSize(const PagePaintContext &Context, int Nominal, int SizePercent);
// Sets the canvas font to that size.
void SetSymbolFontSize(PagePaintContext &Context, int Nominal, int SizePercent);

// The unit width u(HalfUnits / 2) at SizePercent: the page's unit at 100 %,
// else round(Scale x ScaleX x HalfUnits x size / 2000000). Pen widths of w
// units take SizedUnit(2w, size).
int SizedUnit(const PagePaintContext &Context, int HalfUnits, int SizePercent);

// A record rectangle on the device. With the record's flag bit 4 and a
// staff line of non-zero nominal spacing, x scales like ScaleRect and y is
// counted in the line's painted spacings from its top; otherwise ScaleRect.
TRect ScaleStaffRect(const PagePaintContext &Context, const TNvCalcItem &Record, const TRect &Rect);

// Loads the record's staff line (when it has one) into the context: the
// current line and its painted spacing. A record whose line belongs to
// another page's system (a piece laid out once for every page) takes the
// line at its staff index in the context's system. False without a line.
bool LoadRecordLine(PagePaintContext &Context, const TNvCalcItem &Record);

// Whether the print styles draw: lines grey on screen are black there.
bool PrintColors(const PagePaintContext &Context);
// Black in the print styles, else kOtherVoiceGrey.
TColor ScreenGrey(const PagePaintContext &Context);

// Whether a symbol of the voice at Address in PartIndex's piece is greyed:
// under dsActiveVoice, unless flat voice, part index and piece are the
// cursor's.
bool GreyedVoice(const PagePaintContext &Context, const TNvVoiceAddress &Address, int PieceIndex);
// The same for a note (its voice address, its part's piece).
bool GreyedNote(const PagePaintContext &Context, const TNvNote &Note);
// Grey when greyed, else the item's own colour word.
TColor VoiceColor(bool Greyed, uint32_t Own);

// The part that holds an item (through its measure), nullptr when loose.
TNvPart *PartOf(const TNvItem &Item);
// The voice of an item's voice address in its part, nullptr when none.
TNvVoice *VoiceOf(const TNvItem &Item, const TNvVoiceAddress &Address);
// True when the voice exists and is hidden.
bool VoiceHidden(const TNvItem &Item, const TNvVoiceAddress &Address);
// The staff of the part with the address's staff index, nullptr when none.
TNvStaff *StaffOf(const TNvItem &Item, const TNvVoiceAddress &Address);
// The note an attached item hangs on, nullptr when it hangs on none.
TNvNote *OwnerNote(const TNvItem &Item);
// Whether a note is drawn at the small size: marked small or a grace note.
bool SmallOrGrace(const TNvNote &Note);
// A note's staff step: signed half spacings below the top line.
int NoteStaffStep(const TNvNote &Note);

// The staff's line spacing in pixels at 100 % zoom: round(LineSpace x 96 x
// Scale x staff size / 2540000), LineSpace in tenths of a millimetre.
int NominalLineSpacing(const PagePaintContext &Context, const TNvStaff *Staff);
// How far a head at Step stands lower on the drawn staff than the layout
// placed it: (step x painted spacing - step x nominal x ScaleY div 100) div
// 2, with the context's current line spacing.
int StaffStepCorrection(const PagePaintContext &Context, const TNvStaff *Staff, int Step);

// (X, Y) rotated by the angle of cosine Cos and sine Sin: clockwise gives
// (x c + y s, -x s + y c), counter-clockwise (x c - y s, x s + y c).
TPoint RotatePointCw(double X, double Y, double Cos, double Sin);
TPoint RotatePointCcw(double X, double Y, double Cos, double Sin);

// A filled arrowhead with its tip at (Xt, Yt) pointing along (Xa, Ya) to
// (Xt + Xc, Yt), in the canvas's pen and brush.
void DrawArrowHead(PagePaintContext &Context, int Xa, int Ya, int Xt, int Xc, int Yt);
// The "1/2" label of a half-tone bend around (X, Y) in the canvas font.
void DrawHalfLabel(PagePaintContext &Context, int X, int Y);

// One music glyph at a nominal size and a record's size percent: the face
// of FontIndex, the colour, a transparent brush, baseline on Y; nothing
// where the size rounds to 0 points.
void DrawSizedGlyph(PagePaintContext &Context, int FontIndex, int Nominal, int SizePercent,
                    TColor Color, int X, int Y, uint8_t Code);
// The width of one glyph in the canvas font.
int GlyphWidth(const TCanvas &Canvas, uint8_t Code);

// Where a handler needs the font of an item's text: the item's font name
// when non-empty, else the score's text font Slot; the style bits as
// stored (bit 0 bold, 1 italic, 2 underline, 3 strike-out).
void SelectItemTextFont(PagePaintContext &Context, const std::string &FontName, int Slot,
                        uint8_t FontStyle);

// Parentheses (Kind 1), brackets (2) or braces (3) at Open and Close in the
// item's text font (its font name, else the score's text font 0) at the
// record's size; Kind 0 draws nothing.
void DrawItemEnclosure(PagePaintContext &Context, int Kind, const std::string &FontName,
                       uint8_t FontStyle, TPoint Open, TPoint Close, int SizePercent);

} // namespace nv
