// The extended controls, painted by themselves: `TPanel` (bevels and a
// caption; a panel moves between a form and a notebook page with its
// children), `TSplitter` (drags the size of the control aligned beside it),
// `TRadioGroup` (a group box of radio buttons made from its Items),
// `TImage` (a picture, centred or stretched) and `TShape`.
#pragma once

#include "platform/graphics/PenBrush.h"
#include "platform/graphics/Picture.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <vector>

namespace nv {

enum TBevelCut
{
  bvNone,
  bvLowered,
  bvRaised,
  bvSpace
};

class TCustomPanel : public TCustomControl
{
public:
  explicit TCustomPanel(TComponent *AOwner);
  ~TCustomPanel() override;

  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  // Space between the bevels, in the panel's colour.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  // bsSingle: a sunken frame around everything.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // Of the caption, which stands in the vertical middle.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

protected:
  void Paint() override;
  void TextChanged() override;
  void AdjustClientRect(TRect &Rect) const override;

private:
  int FrameWidth() const;
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  TAlignment FAlignment = taCenter;
};

class TPanel : public TCustomPanel
{
public:
  using TCustomPanel::TCustomPanel;
};

// A bar that the user drags to size the control aligned on its side (the
// sibling with the same alignment that touches it). OnCanResize may change
// or refuse a size; OnMoved follows a drag that changed it.
class TSplitter : public TCustomControl
{
public:
  explicit TSplitter(TComponent *AOwner);
  ~TSplitter() override;

  // The smallest size of the control sized and of the room left beside it.
  int MinSize() const { return FMinSize; }
  void SetMinSize(int Value) { FMinSize = std::max(Value, 1); }
  // The control that a drag sizes now, nullptr when none touches it.
  TControl *SizedControl() const;

  TEvent<int &, bool &> OnCanResize;
  TNotifyEvent OnMoved;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;

private:
  bool Horizontal() const { return Align() == alTop || Align() == alBottom; }
  TControl *FControl = nullptr;
  int FMinSize = 30;
  int FMaxSize = 0;
  int FStartSize = 0;
  TPoint FStart;
  bool FDragging = false;
  bool FMoved = false;
};

// A group box whose radio buttons are its Items, in Columns columns. OnClick
// follows every change of ItemIndex.
class TRadioGroup : public TCustomGroupBox
{
public:
  explicit TRadioGroup(TComponent *AOwner);
  ~TRadioGroup() override;

  TStringList &Items() { return FItems; }
  // -1: none.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  // The radio button of item Index (nullptr out of range).
  TRadioButton *Buttons(int Index) const;

protected:
  void Resize() override;
  void FontChanged() override;

private:
  void MakeButtons();
  void ArrangeButtons();
  TStringList FItems;
  std::vector<TRadioButton *> FButtons;
  int FItemIndex = -1;
  int FColumns = 1;
  bool FUpdating = false;
};

// A picture drawn at its size from the top-left corner, centred, or
// stretched over the control (keeping its proportions with Proportional).
class TImage : public TCustomControl
{
public:
  explicit TImage(TComponent *AOwner);
  ~TImage() override;

  TPicture &Picture() { return FPicture; }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  // The control takes the picture's size.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // Where the picture is drawn, in client pixels.
  TRect DestRect() const;

protected:
  void Paint() override;

private:
  void PictureChanged();
  TPicture FPicture;
  bool FCenter = false;
  bool FStretch = false;
  bool FProportional = false;
  bool FAutoSize = false;
};

enum TShapeType
{
  stRectangle,
  stSquare,
  stRoundRect,
  stRoundSquare,
  stEllipse,
  stCircle
};

class TShape : public TCustomControl
{
public:
  explicit TShape(TComponent *AOwner);
  ~TShape() override;

  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType Value);
  TPen &Pen() { return FPen; }
  TBrush &Brush() { return FBrush; }

protected:
  void Paint() override;

private:
  TShapeType FShape = stRectangle;
  TPen FPen;
  TBrush FBrush;
};

} // namespace nv
