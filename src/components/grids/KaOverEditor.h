// Grid-cell adapters: `TKaOverEditor` gives a cell's editor the button
// glyph and the drop-down value editor of a cell type, made on first use,
// and carries values between the two. `TKaOverCalendar` (dates),
// `TKaOverTime` (times) and `TKaOverCalculator` (numbers) are the three.
#pragma once

#include "components/grids/KaPopupWindow.h"
#include "platform/graphics/Bitmap.h"

#include <bitset>
#include <memory>
#include <string>

namespace nv {

class TKaOverEditor : public TComponent
{
public:
  // AOwner is the cell's editor: the pop-up drops down over its window.
  explicit TKaOverEditor(TComponent *AOwner);
  // Frees the glyph and the pop-up.
  ~TKaOverEditor() override;

  // The cell button's picture; nullptr for the base.
  virtual TBitmap *GetGlyph() { return FGlyph.get(); }
  // The change handler takes the editor's value into the cell; the result
  // handler closes the drop-down.
  virtual void SetChangeHandler(TNotifyEvent Handler) { FChangeHandler = std::move(Handler); }
  virtual void SetResultHandler(TKaResultEvent Handler) { FResultHandler = std::move(Handler); }
  virtual std::string GetText() { return ""; }
  virtual void SetText(const std::string &) {}
  // Before the pop-up exists: Null for the base, "" for the adapters.
  virtual TVariant GetValue() { return TVariant::Null(); }
  virtual void SetValue(const TVariant &) {}
  // With an empty set of valid characters every character is valid.
  bool IsValidChar(char32_t Key) const;
  virtual bool CanAcceptKey(char32_t Key) { return IsValidChar(Key); }
  virtual bool OwnsWindow(const TControl *, const TControl *) { return false; }
  // The drop-down value editor, made on the first call; nullptr for the base.
  virtual TKaPopupWindow *GetPopup() { return nullptr; }

protected:
  std::bitset<256> FValidChars;
  std::unique_ptr<TBitmap> FGlyph;
  TNotifyEvent FChangeHandler;
  TKaResultEvent FResultHandler;
};

// What the three adapters share: a pop-up of their kind made on first use.
class TKaOverPopupEditor : public TKaOverEditor
{
public:
  using TKaOverEditor::TKaOverEditor;
  ~TKaOverPopupEditor() override;

  TVariant GetValue() override;
  void SetValue(const TVariant &Value) override;
  bool OwnsWindow(const TControl *A, const TControl *B) override;
  TKaPopupWindow *GetPopup() override;

protected:
  // Makes the pop-up (owned by the adapter) and wires the handlers in.
  virtual std::unique_ptr<TKaPopupWindow> NewPopup(TWinControl *Host) = 0;
  TKaPopupWindow *Popup() const { return FPopup.get(); }

private:
  std::unique_ptr<TKaPopupWindow> FPopup;
};

class TKaOverCalendar : public TKaOverPopupEditor
{
public:
  explicit TKaOverCalendar(TComponent *AOwner);
  TBitmap *GetGlyph() override;
  void SetResultHandler(TKaResultEvent Handler) override;
  std::string GetText() override;
  void SetText(const std::string &S) override;

protected:
  std::unique_ptr<TKaPopupWindow> NewPopup(TWinControl *Host) override;
};

class TKaOverTime : public TKaOverPopupEditor
{
public:
  explicit TKaOverTime(TComponent *AOwner);
  TBitmap *GetGlyph() override;
  void SetChangeHandler(TNotifyEvent Handler) override;
  void SetResultHandler(TKaResultEvent Handler) override;
  std::string GetText() override;
  void SetText(const std::string &S) override;

protected:
  std::unique_ptr<TKaPopupWindow> NewPopup(TWinControl *Host) override;
};

class TKaOverCalculator : public TKaOverPopupEditor
{
public:
  explicit TKaOverCalculator(TComponent *AOwner);
  TBitmap *GetGlyph() override;
  void SetChangeHandler(TNotifyEvent Handler) override;
  void SetResultHandler(TKaResultEvent Handler) override;
  std::string GetText() override;
  void SetText(const std::string &S) override;
  bool CanAcceptKey(char32_t Key) override;

protected:
  std::unique_ptr<TKaPopupWindow> NewPopup(TWinControl *Host) override;
};

} // namespace nv
