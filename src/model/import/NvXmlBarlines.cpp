// Barlines of the MusicXML import, read in the first part only: double,
// final and heavy-light bars and repeat signs as marks of the measure's
// column, at its start or (location "right") at its end.
//
// The mark is made by the bar style or the repeat that asks for it: a
// barline that says neither (a plain bar, an ending, a fermata) makes none,
// so that a volta never becomes a double bar; a repeat after a plain style
// still makes its repeat sign. Endings make voltas, column marks too.
#include <algorithm>

#include "model/score/NvColumn.h"
#include "model/items/NvMark.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/import/NvXmlWalk.h"

namespace nv {

namespace {

// Whether the barline element Element stands at its measure's end (its
// location's default).
bool AtMeasureEnd(const TXmlWalk &W, int Element)
{
  const std::string_view Location = W.AttributeOf(Element, "location");
  return !XmlIs(Location, "left") && !XmlIs(Location, "middle");
}

// A bar style or a repeat at the measure's end is that measure's own end
// barline, which the piece's last measure keeps instead of the final bar.
void NoteOwnEndBarline(TXmlWalk &W, int Element)
{
  if (W.Measure && AtMeasureEnd(W, Element))
    W.OwnEndBarlineMeasure = W.Measure->GetIndex();
}

void SetBarline(TXmlWalk &W, uint8_t Type, uint8_t Kind = 0)
{
  if (!W.Barline) {
    W.Barline = new TNvMark(W.ColumnAt(W.Measure->GetIndex()));
    W.Barline->SetStart(static_cast<uint16_t>(W.BarlineStart));
  }
  W.Barline->SetItemType(Type);
  W.Barline->SetKind(Kind);
  W.Mark = W.Barline;
}

bool OnBarline(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeMeasure || !W.Measure || !W.InFirstPart())
    return false;
  W.Barline = nullptr;
  W.BarlineStart = 0;
  return true;
}

bool OnLocation(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeBarline)
    return false;
  W.BarlineStart = XmlIs(Tag.Text, "right") ? std::min(W.MeasureLength(*W.Measure), 0xFFFF) : 0;
  if (W.Barline)
    W.Barline->SetStart(static_cast<uint16_t>(W.BarlineStart));
  return true;
}

// The styles a plain barline of the column's pen draws: dotted, dashed,
// heavy (three widths) and none. Tick and short are barline marks of their
// own kind over a column pen that draws nothing.
struct TBarlinePen
{
  std::string_view Style;
  uint8_t Width;
  uint8_t Pen;  // 0 solid, 1 dash, 2 dot, 5 none
  uint8_t Kind; // of the barline mark: 0 the pen's line, 1 tick, 2 short
};
constexpr TBarlinePen kBarlinePens[] = {
    {"dotted", 1, 2, 0}, {"dashed", 1, 1, 0}, {"heavy", 3, 0, 0},
    {"none", 1, 5, 0},   {"tick", 1, 5, TNvMark::kTickBarline}, {"short", 1, 5, TNvMark::kShortBarline}};

bool OnBarStyle(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeBarline)
    return false;
  NoteOwnEndBarline(W, W.ElementOf(W.Index));
  const auto Pen = std::find_if(std::begin(kBarlinePens), std::end(kBarlinePens),
                                [&](const TBarlinePen &P) { return XmlIs(Tag.Text, P.Style); });
  if (Pen != std::end(kBarlinePens)) {
    // The column's pen draws the barline at its end; a left barline is
    // the end of the column before.
    const bool Left = XmlIs(W.AttributeOf(W.ElementOf(W.Index), "location"), "left");
    const int Index = W.Measure->GetIndex() - (Left ? 1 : 0);
    if (Index >= 0) {
      TNvColumn &Column = *W.ColumnAt(Index);
      Column.Block().SetU8(16, Pen->Width);
      Column.Block().SetU8(17, Pen->Pen);
      // The column's end barline draws the pen's line itself: a mark of
      // its own would draw it a second time beside it.
      if (Pen->Kind == 0)
        return true;
      auto *Bar = new TNvMark(&Column);
      Bar->SetItemType(itBarline);
      Bar->SetKind(Pen->Kind);
      const TNvMeasure *Measure = W.Part ? W.Part->GetMeasure(Index) : nullptr;
      Bar->SetStart(
          static_cast<uint16_t>(Measure ? std::min(W.MeasureLength(*Measure), 0xFFFF) : 0));
    }
    return true;
  }
  if (XmlIs(Tag.Text, "light-heavy")) {
    SetBarline(W, itFinalBar);
  } else if (XmlIs(Tag.Text, "light-light")) {
    SetBarline(W, itDoubleBar);
  } else if (XmlIs(Tag.Text, "heavy-heavy")) {
    SetBarline(W, itDoubleBar, TNvMark::kHeavyDoubleBar);
  } else if (XmlIs(Tag.Text, "heavy-light")) {
    SetBarline(W, itHeavyLightBar);
  } else if (W.Barline) {
    if (W.Mark == W.Barline)
      W.Mark = nullptr;
    delete W.Barline;
    W.Barline = nullptr;
  }
  return true;
}

bool OnRepeatDirection(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeRepeat || W.Grand() != xeBarline)
    return false;
  NoteOwnEndBarline(W, W.ElementOf(W.ElementOf(W.Index)));
  SetBarline(W, XmlIs(Tag.Text, "backward") ? itRepeatEnd : itRepeatStart);
  return true;
}

// The first pass an ending's numbers name ("1", "1, 2", "3-4").
int FirstPass(std::string_view Numbers)
{
  int Value = 0;
  for (const char C : Numbers) {
    if (C >= '0' && C <= '9')
      Value = std::min(Value * 10 + (C - '0'), 255);
    else if (Value > 0)
      break;
  }
  return std::max(Value, 1);
}

// An ending is a volta over its measures: it starts with its label (the
// file's text, else its numbers and a dot) and the passes that play it, and
// its stop or discontinue says how many measures it covers.
bool OnEnding(TXmlWalk &W, const TNvTag &Tag)
{
  if (Tag.Attribute || W.Parent() != xeBarline || !W.Measure)
    return false;
  const std::string_view Type = W.AttributeOf(W.Index, "type");
  const std::string Numbers(TrimXmlText(W.AttributeOf(W.Index, "number", "1")));
  const int Index = W.Measure->GetIndex();
  if (XmlIs(Type, "start")) {
    auto *Volta = new TNvMark(W.ColumnAt(Index));
    Volta->SetItemType(itVolta);
    Volta->SetKind(static_cast<uint8_t>(FirstPass(Numbers)));
    Volta->SetValue(1);
    // Its line stands three spaces over the staff.
    Volta->SetYOffset(static_cast<int16_t>(-W.LineSpaces(3)));
    const std::string_view Text = TrimXmlText(Tag.Text);
    Volta->SetLabel(Text.empty() ? Numbers + "." : std::string(Text));
    W.Volta = Volta;
    W.VoltaStart = Index;
  } else if (W.Volta) {
    W.Volta->SetValue(static_cast<uint16_t>(std::clamp(Index - W.VoltaStart + 1, 1, 0xFFFF)));
    // The ending that runs on into what follows has no end hook.
    if (XmlIs(Type, "discontinue"))
      W.Volta->SetFlags(W.Volta->Flags() | kLineWithoutEndHook);
    W.Volta = nullptr;
  }
  return true;
}

} // namespace

void MatchVoltaEndHooks(TXmlWalk &W)
{
  // The opening hook is eight units long; the closing one reaches as far
  // down from the line, at the notation's final size.
  constexpr int kOpeningHook = 64;
  const int Scale = W.Score.Scale();
  for (int C = 0; C < W.Piece.ColumnCount(); ++C)
    for (TNvItem *Item : W.Piece.GetColumn(C)->Items()) {
      if (Item->ItemType() != itVolta)
        continue;
      auto &Volta = static_cast<TNvMark &>(*Item);
      const int64_t Lift = int64_t{std::min(Volta.YOffset() + kOpeningHook, 0)} * Scale / 100;
      Volta.SetTextOffset(static_cast<int16_t>(std::max<int64_t>(Lift, -32768)));
    }
}

void AddBarlineHandlers(TXmlHandlerTable &Table)
{
  AddHandler(Table, xeBarline, OnBarline);
  AddHandler(Table, xeLocation, OnLocation);
  AddHandler(Table, xeBarStyle, OnBarStyle);
  AddHandler(Table, xeDirection, OnRepeatDirection);
  AddHandler(Table, xeEnding, OnEnding);
}

} // namespace nv
