/*
 * Draws a stack of text lines, which have their own fonts and x positions, shifted up by a
 * vertical offset. Items report edits through their OnChange, while the control keeps the sum of
 * the line heights in FTotalHeight, refreshed by SetText and Loaded. PaintTo steps down by the
 * same LineHeight that Measure adds up, so the drawn stack and a fresh total agree.
 */
#include "components/controls/KaScrollText.h"

#include "platform/gui/PropertyRegistry.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextMeasure.h"

namespace nv {

namespace {

// Measures a fixed letter rather than the line's text, so an empty line still takes a full row.
int LineHeight(const TFont &Font)
{
  return TextExtent(Font, "A").cy;
}

} // namespace

TKaTextItem::TKaTextItem(TCollection *ACollection) : TCollectionItem(ACollection)
{
  // Edits made directly on the font object are reported like a new text or x.
  FFont.OnChange = [this](TObject *) { Changed(); };
}

void TKaTextItem::Changed()
{
  if (OnChange)
    OnChange(this);
}

void TKaTextItem::SetText(const std::string &Value)
{
  if (Value == FText)
    return;
  FText = Value;
  Changed();
}

void TKaTextItem::SetX(int Value)
{
  if (Value == FX)
    return;
  FX = Value;
  Changed();
}

void TKaTextItem::Assign(const TPersistent &Source)
{
  const auto *From = dynamic_cast<const TKaTextItem *>(&Source);
  if (!From) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The setters notify one by one, so a source that differs in both text and x causes more than
  // one OnChange.
  FFont.Assign(From->FFont);
  SetText(From->FText);
  SetX(From->FX);
}

TKaTextItems::TKaTextItems() : TCollection([](TCollection *C) { return new TKaTextItem(C); })
{
}

void TKaTextItems::Assign(const TPersistent &Source)
{
  const auto *From = dynamic_cast<const TKaTextItems *>(&Source);
  if (!From) {
    TCollection::Assign(Source);
    return;
  }
  AssignItems(*From);
}

TKaScrollText::TKaScrollText(TComponent *AOwner) : TCustomControl(AOwner)
{
  // The lines are texts of the form: a language file reaches them as
  // "Name.Text[i].Text".
  static const bool Published =
      (Publish<TKaTextItem>().Text("Text", &TKaTextItem::Text, &TKaTextItem::SetText),
       Publish<TKaScrollText>().Collection(
           "Text", [](TKaScrollText &S) -> TCollection & { return S.Text(); }),
       true);
  (void)Published;
  SetControlStyle(ControlStyle().Include(csOpaque));
  SetParentBackground(true);
}

TKaScrollText::~TKaScrollText()
{
  Destroying();
}

void TKaScrollText::SetOffsetX(int Value)
{
  if (Value == FOffsetX)
    return;
  FOffsetX = Value;
  Invalidate();
}

void TKaScrollText::SetOffsetY(int Value)
{
  if (Value == FOffsetY)
    return;
  FOffsetY = Value;
  Invalidate();
}

void TKaScrollText::SetText(const TKaTextItems &Value)
{
  FText.Assign(Value);
  Measure();
  Invalidate();
}

void TKaScrollText::Measure()
{
  FTotalHeight = 0;
  for (int I = 0; I < FText.Count(); ++I)
    FTotalHeight += LineHeight(FText.Items(I)->Font());
}

void TKaScrollText::Loaded()
{
  TCustomControl::Loaded();
  Measure();
}

void TKaScrollText::PaintTo(TCanvas &Canvas)
{
  Canvas.Brush().SetStyle(bsClear);
  int Y = -FOffsetY;
  for (int I = 0; I < FText.Count(); ++I) {
    const TKaTextItem &Item = *FText.Items(I);
    Canvas.Font().Assign(Item.Font());
    Canvas.TextOut(Item.X(), Y, Item.Text());
    Y += LineHeight(Item.Font());
  }
  Canvas.Brush().SetStyle(bsSolid);
}

} // namespace nv
