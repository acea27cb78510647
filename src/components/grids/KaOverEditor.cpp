/*
 * Lets a grid cell's editor use a drop-down calendar, time panel or calculator through plain text,
 * variants, a button glyph and a set of accepted keys. The pop-up is made by the first GetPopup
 * call; until then SetText and SetValue do nothing and GetText and GetValue give an empty string,
 * so a value must be handed over after that call. Result handlers may be set before or after it:
 * the setters store them and pass them to an existing pop-up, and NewPopup wires the stored one
 * into a new pop-up.
 */
#include "components/grids/KaOverEditor.h"

#include "components/grids/DropDownArt.h"
#include "components/grids/KaCalculator.h"
#include "components/grids/KaCalendar.h"
#include "components/grids/KaTime.h"
#include "platform/gui/Application.h"
#include "platform/rtl/DateTimes.h"

namespace nv {

namespace {

void AddDigits(std::bitset<256> &Set)
{
  for (char C = '0'; C <= '9'; ++C)
    Set.set((unsigned char)C);
}

TWinControl *HostOf(TComponent *Owner)
{
  // Gives null when the owner is missing or is not a windowed control, so NewPopup can be handed a
  // null host.
  return dynamic_cast<TWinControl *>(Owner);
}

TBitmap *GlyphOnce(std::unique_ptr<TBitmap> &Glyph, TCellGlyph Kind)
{
  // Drawn on the first request and then kept in the adapter's FGlyph, so callers get a borrowed
  // pointer that lives as long as the adapter.
  if (!Glyph) {
    Glyph = std::make_unique<TBitmap>();
    DrawCellGlyph(*Glyph, Kind);
  }
  return Glyph.get();
}

} // namespace

TKaOverEditor::TKaOverEditor(TComponent *AOwner) : TComponent(AOwner)
{
}

TKaOverEditor::~TKaOverEditor() = default;

bool TKaOverEditor::IsValidChar(char32_t Key) const
{
  // The range check has to precede the lookup, because bitset::test throws for a position of 256
  // or more. With an empty set even such characters pass.
  return FValidChars.none() || (Key < 256 && FValidChars.test(std::size_t(Key)));
}

// --- The pop-up, made on first use --------------------------------------------------

TKaOverPopupEditor::~TKaOverPopupEditor()
{
  FPopup.reset();
}

TKaPopupWindow *TKaOverPopupEditor::GetPopup()
{
  if (!FPopup) {
    FPopup = NewPopup(HostOf(Owner()));
    // Scaling multiplies the current sizes, so it belongs here, where it runs once per pop-up. At
    // 120 pixels per inch a width of 200 becomes 250.
    const int Dpi = Screen().PixelsPerInch();
    if (Owner() && Dpi != 96) {
      ScaleForScreen(*FPopup, Dpi);
      if (dynamic_cast<TKaPopupCalculator *>(FPopup.get()))
        SetCalculatorFont(FPopup->Font());
    }
  }
  return FPopup.get();
}

TVariant TKaOverPopupEditor::GetValue()
{
  return FPopup ? FPopup->GetValue() : TVariant("");
}

void TKaOverPopupEditor::SetValue(const TVariant &Value)
{
  if (FPopup)
    FPopup->SetValue(Value);
}

bool TKaOverPopupEditor::OwnsWindow(const TControl *A, const TControl *B)
{
  // Matches the pop-up itself, not the controls inside it; before the pop-up exists the answer is
  // false.
  return FPopup && (A == FPopup.get() || B == FPopup.get());
}

// --- Dates ------------------------------------------------------------------------

TKaOverCalendar::TKaOverCalendar(TComponent *AOwner) : TKaOverPopupEditor(AOwner)
{
  AddDigits(FValidChars);
}

TBitmap *TKaOverCalendar::GetGlyph()
{
  return GlyphOnce(FGlyph, TCellGlyph::Calendar);
}

void TKaOverCalendar::SetResultHandler(TKaResultEvent Handler)
{
  FResultHandler = std::move(Handler);
  // The cast relies on this class's NewPopup, which makes a TKaPopupCalendar; the time and
  // calculator adapters cast on the same terms.
  if (auto *P = static_cast<TKaPopupCalendar *>(Popup()))
    P->Calendar().OnResultClick = FResultHandler;
}

std::string TKaOverCalendar::GetText()
{
  return Popup() ? DateToStr(Popup()->GetValue().AsDouble()) : "";
}

void TKaOverCalendar::SetText(const std::string &S)
{
  TDateTime D = 0;
  // Text that does not parse as a date leaves the pop-up's date as it was.
  if (Popup() && TryStrToDate(S, D))
    Popup()->SetValue(TVariant::Date(D));
}

std::unique_ptr<TKaPopupWindow> TKaOverCalendar::NewPopup(TWinControl *Host)
{
  auto P = std::make_unique<TKaPopupCalendar>(Host);
  P->Calendar().SetColor(clBtnFace);
  P->Calendar().SetFixedColor(clBtnFace);
  P->Calendar().OnResultClick = FResultHandler;
  return P;
}

// --- Times ------------------------------------------------------------------------

TKaOverTime::TKaOverTime(TComponent *AOwner) : TKaOverPopupEditor(AOwner)
{
  AddDigits(FValidChars);
  // The separator is read once, when the adapter is made; a later change of the format settings
  // does not reach this set.
  FValidChars.set((unsigned char)FormatSettings().TimeSeparator);
}

TBitmap *TKaOverTime::GetGlyph()
{
  return GlyphOnce(FGlyph, TCellGlyph::Clock);
}

void TKaOverTime::SetChangeHandler(TNotifyEvent Handler)
{
  FChangeHandler = std::move(Handler);
  if (auto *P = static_cast<TKaPopupTime *>(Popup()))
    P->Panel().OnChange = FChangeHandler;
}

void TKaOverTime::SetResultHandler(TKaResultEvent Handler)
{
  FResultHandler = std::move(Handler);
  if (auto *P = static_cast<TKaPopupTime *>(Popup()))
    P->Panel().OnResult = FResultHandler;
}

std::string TKaOverTime::GetText()
{
  return Popup() ? TimeToStr(Popup()->GetValue().AsDouble()) : "";
}

void TKaOverTime::SetText(const std::string &S)
{
  if (Popup())
    Popup()->SetValue(TVariant(S));
}

std::unique_ptr<TKaPopupWindow> TKaOverTime::NewPopup(TWinControl *Host)
{
  auto P = std::make_unique<TKaPopupTime>(Host);
  // With no handler stored, the panel keeps the one it starts with; assigning the empty one would
  // erase it.
  if (FChangeHandler)
    P->Panel().OnChange = FChangeHandler;
  P->Panel().OnResult = FResultHandler;
  return P;
}

// --- Numbers ----------------------------------------------------------------------

TKaOverCalculator::TKaOverCalculator(TComponent *AOwner) : TKaOverPopupEditor(AOwner)
{
  AddDigits(FValidChars);
  for (char C : {'+', '-', 'E', 'e', FormatSettings().DecimalSeparator})
    FValidChars.set((unsigned char)C);
}

TBitmap *TKaOverCalculator::GetGlyph()
{
  return GlyphOnce(FGlyph, TCellGlyph::Calculator);
}

void TKaOverCalculator::SetChangeHandler(TNotifyEvent Handler)
{
  FChangeHandler = std::move(Handler);
  if (auto *P = static_cast<TKaPopupCalculator *>(Popup()))
    P->Calculator().OnChange = FChangeHandler;
}

void TKaOverCalculator::SetResultHandler(TKaResultEvent Handler)
{
  FResultHandler = std::move(Handler);
  if (auto *P = static_cast<TKaPopupCalculator *>(Popup()))
    P->Calculator().OnResult = FResultHandler;
}

std::string TKaOverCalculator::GetText()
{
  return Popup() ? FloatToStr(Popup()->GetValue().AsDouble()) : "";
}

void TKaOverCalculator::SetText(const std::string &S)
{
  if (Popup())
    Popup()->SetValue(TVariant(S));
}

bool TKaOverCalculator::CanAcceptKey(char32_t Key)
{
  // Once the pop-up exists, characters that match a calculator button are accepted too, beyond
  // those that can be part of a number.
  if (auto *P = static_cast<TKaPopupCalculator *>(Popup()))
    return IsValidChar(Key) || P->Calculator().ButtonOfChar(Key) != nullptr;
  return IsValidChar(Key);
}

std::unique_ptr<TKaPopupWindow> TKaOverCalculator::NewPopup(TWinControl *Host)
{
  auto P = std::make_unique<TKaPopupCalculator>(Host);
  if (FChangeHandler)
    P->Calculator().OnChange = FChangeHandler;
  P->Calculator().OnResult = FResultHandler;
  return P;
}

} // namespace nv
