// The score's settings and published properties: every writer compares
// first and does nothing for an unchanged value; then it stores and, as the
// property asks, re-lays out from page 0, repaints and reports the change.
#include <algorithm>
#include <cmath>

#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

// Stores Value into Field; false when it was already there.
template <class T> bool Store(T &Field, const T &Value)
{
  if (Field == Value)
    return false;
  Field = Value;
  return true;
}

} // namespace

void TNvScore::SetScale(int32_t Value)
{
  // Assign also comes through here, by way of CopyFrom, with the update lock held and the old
  // pieces already freed.
  if (Value == Scale())
    return;
  FSettings.SetI32(0, Value);
  Relayout();
  Changed();
}

void TNvScore::SetOptimization(bool Value)
{
  FSettings.SetU8(4, Value ? 1 : 0);
}

void TNvScore::SetNoteInterval(int32_t Value)
{
  if (Value == NoteInterval())
    return;
  FSettings.SetI32(16, Value);
  Relayout();
}

void TNvScore::SetStemLength(int32_t Value)
{
  FSettings.SetI32(20, Value);
}

// Re-seats the active view's cursor for the new style; its caret comes back
// and the view hears of the current voice also when re-seating fails.
void TNvScore::SetViewStyle(TNvViewStyle Value)
{
  // Refusing values above vsPart keeps the stored byte within the range that ValidateSettings
  // enforces.
  if (Value == ViewStyle() || Value > vsPart)
    return;
  // Stored before the layout and the cursor calls, so that whatever reads ViewStyle during them,
  // as GetMinPages does, goes by the new style.
  FSettings.SetU8(24, Value);
  Relayout();
  if (INvScoreView *View = ActiveWindow()) {
    auto Finish = [this, View] {
      View->ShowCursor(1);
      View->UpdateRuleMarks();
      View->UpdatePageBar();
      View->DoActiveChanged(CurrentVoice());
    };
    try {
      View->ScrollCursorIntoView(-1, 0);
      View->ShowCursor(0);
      View->ValidateCursor(0);
    } catch (...) {
      // The new style stays stored on this path, but the rethrow skips the change report at the
      // end.
      Finish();
      throw;
    }
    Finish();
  }
  Changed();
}

void TNvScore::SetAlign(uint8_t Value)
{
  if (Value == Align())
    return;
  FSettings.SetU8(25, Value);
  // During a load the byte is only stored, with neither a layout nor a change report for each
  // value read.
  if (IsLoading())
    return;
  Relayout();
  Changed();
}

void TNvScore::SetAutoJoin(uint8_t Value)
{
  if (Value == AutoJoin())
    return;
  FSettings.SetU8(26, Value);
  Changed();
}

void TNvScore::SetNoteNames(const std::string &Value)
{
  // A new name asks only for a repaint; the layout is kept and no change is reported.
  if (Store(FNoteNames, Value))
    InvalidateWindows();
}

void TNvScore::SetFlazholetName(const std::string &Value)
{
  if (Store(FFlazholetName, Value))
    InvalidateWindows();
}

void TNvScore::SetFrameOrientation(TNvFrameOrientation Value)
{
  if (Store(FFrameOrientation, Value))
    Relayout();
}

void TNvScore::SetTabulatureStyle(TNvTabulatureStyle Value)
{
  if (Store(FTabulatureStyle, Value))
    Relayout();
}

void TNvScore::SetInsertName(const std::string &Value)
{
  if (Store(FInsertName, Value))
    InvalidateAddState();
}

void TNvScore::SetOverwriteName(const std::string &Value)
{
  if (Store(FOverwriteName, Value))
    InvalidateAddState();
}

void TNvScore::SetPages(bool Value)
{
  if (Store(FPages, Value))
    Relayout();
}

void TNvScore::SetAutoLyric(bool Value)
{
  if (!Store(FAutoLyric, Value))
    return;
  Relayout();
  Changed();
}

void TNvScore::SetAddState(TNvAddState Value)
{
  if (Store(FAddState, Value))
    InvalidateAddState();
}

void TNvScore::SetAutoMeasure(bool Value)
{
  if (Store(FAutoMeasure, Value))
    Relayout();
}

// The minimum belongs to the score in composition style and to the current part otherwise, so the
// answer can differ after a change of style or part.
int TNvScore::GetMinPages() const
{
  if (ViewStyle() == vsComposition)
    return MinPages();
  const TNvPart *Part = CurrentPart();
  return Part ? Part->MinPages() : 0;
}

void TNvScore::SetMinPages(int Value)
{
  // Without a current part the getter gives 0, so 0 ends here and any other value ends at the bare
  // return below; neither starts a layout.
  if (Value == GetMinPages())
    return;
  if (ViewStyle() == vsComposition) {
    FSettings.SetI32(32, Value);
  } else if (TNvPart *Part = CurrentPart()) {
    Part->Block().SetI32(8, Value);
  } else {
    return;
  }
  Relayout();
  Changed();
}

void TNvScore::SetFontScale(int Percent)
{
  // 30 becomes 50 and 200 becomes 150. The upper bound also fits the byte that StyleNewMark casts
  // the scale to.
  FFontScale = std::clamp(Percent, 50, 150);
}

// Repairs the settings block in place, writing past the setters, so nothing here lays out,
// repaints or reports a change.
void TNvScore::ValidateSettings()
{
  if (MinPages() > 1000)
    FSettings.SetI32(32, 0);
  if (FSettings.U8(24) > vsPart)
    FSettings.SetU8(24, vsComposition);
  // NaN compares false with everything, so the sign test alone would let it through; isfinite
  // catches it and both infinities.
  const double Distance = SystemDistance();
  if (!std::isfinite(Distance) || Distance < 0)
    FSettings.SetExtended(72, 0.0);
}

std::string TNvScore::TextFont(int Index) const
{
  // Index -1 or Count falls back to entry 0, which relies on the list holding at least one font.
  if (Index < 0 || Index >= FTextFonts.Count())
    Index = 0;
  return FTextFonts.Strings(Index);
}

} // namespace nv
