/*
 * Draws and runs two kinds of picture button that share one way of cutting a glyph strip. A speed
 * button keeps its whole state in fields: mouse handlers and setters change them and ask for a
 * repaint, and Paint works out face, picture and text from them afresh. Its clicks start in
 * MouseUp and pass through Click, which settles the down state of the group before the inherited
 * click runs. A bit button leaves painting to the toolkit's push button, and ShowGlyph hands it a
 * new icon whenever the kind or the glyph changes.
 */
#include "platform/gui/Buttons.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FrameControls.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/GuiInternal.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace nv {

namespace {

// Cuts a glyph strip into its states, masked by its bottom-left pixel.
void CutGlyph(TBitmap &Glyph, int NumGlyphs, TImageList &Into)
{
  // A strip 64 wide with 4 pictures gives states 16 wide. The lower bounds keep the size at 1 or
  // more for an empty glyph, which then leaves the list without pictures; Paint tests for that
  // through Count.
  Into.SetSize(std::max(1, Glyph.Width() / std::max(NumGlyphs, 1)), std::max(1, Glyph.Height()));
  Into.Clear();
  if (Glyph.Width() > 0 && Glyph.Height() > 0)
    Into.AddMasked(Glyph, clDefault);
}

// A speed button shows its action's Checked as Down.
class TSpeedButtonActionLink : public TControlActionLink
{
public:
  explicit TSpeedButtonActionLink(TSpeedButton *AClient)
      : TControlActionLink(AClient), FButton(AClient)
  {
  }
  // A button outside a group cannot stay down, so the action's state is ignored there. For the
  // others AllowAllUp is switched on for a moment, since SetDown would otherwise refuse to raise a
  // button that is down, and the button would no longer match its action.
  void SetChecked(bool Value) override
  {
    if (FButton->GroupIndex() == 0)
      return;
    const bool All = FButton->AllowAllUp();
    FButton->SetAllowAllUp(true);
    FButton->SetDown(Value);
    FButton->SetAllowAllUp(All);
  }

private:
  TSpeedButton *FButton;
};

} // namespace

// --- TSpeedButton -------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent *AOwner)
    : TCustomControl(AOwner), FGlyph(std::make_unique<TBitmap>())
{
  // MouseUp calls Click itself, so the control's general click handling is switched off.
  SetControlStyle(ControlStyle().Exclude(csClickEvents).Include(csOpaque));
  Handle()->setAttribute(Qt::WA_OpaquePaintEvent, false); // flat buttons show their parent
  SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton()
{
  Destroying();
}

TBitmap &TSpeedButton::Glyph()
{
  return *FGlyph;
}

void TSpeedButton::SetGlyph(TBitmap &Value)
{
  // The picture is drawn into the button's own bitmap. Value is not kept, and the caller may
  // change or free it afterwards.
  FGlyph->SetSize(Value.Width(), Value.Height());
  FGlyph->Canvas().Draw(0, 0, Value);
  GlyphChanged();
}

void TSpeedButton::GlyphChanged()
{
  CutGlyph(*FGlyph, FNumGlyphs, FGlyphs);
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int Value)
{
  // The count divides the strip's width in CutGlyph, so the strip has to be cut again after each
  // change.
  FNumGlyphs = std::clamp(Value, 1, 4);
  GlyphChanged();
}

void TSpeedButton::SetGroupIndex(int Value)
{
  // Negative values count as 0. Leaving a group also raises the button, which keeps the rule that
  // only a button with a group index can be down.
  FGroupIndex = std::max(Value, 0);
  if (FGroupIndex == 0)
    FDown = false;
  Invalidate();
}

// Two changes get through: putting down a button that is up, and raising one that is down while
// AllowAllUp is on. Putting a button down raises the others of its group, so at most one stays
// down; without a parent there are no others to look for.
void TSpeedButton::SetDown(bool Value)
{
  if (FGroupIndex == 0)
    Value = false;
  if (Value == FDown || (FDown && !FAllowAllUp))
    return;
  FDown = Value;
  if (Value && Parent())
    for (int I = 0; I < Parent()->ControlCount(); ++I)
      if (auto *Other = dynamic_cast<TSpeedButton *>(Parent()->Controls(I));
          Other && Other != this && Other->FGroupIndex == FGroupIndex && Other->FDown) {
        // Written directly, because SetDown(false) on the other button would be refused when its
        // AllowAllUp is off.
        Other->FDown = false;
        Other->Invalidate();
      }
  Invalidate();
}

void TSpeedButton::SetFlat(bool Value)
{
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value)
{
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value)
{
  FSpacing = Value;
  Invalidate();
}

// In a group the click asks for the opposite state. On a button that is already down, without
// AllowAllUp, SetDown refuses and the button stays down, but the inherited click still runs.
void TSpeedButton::Click()
{
  if (FGroupIndex != 0)
    SetDown(!FDown);
  TCustomControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (Button == mbLeft && Enabled()) {
    FPressed = true;
    Invalidate();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y)
{
  if (Shift.Contains(ssLeft) && FPressed != ClientRect().Contains(TPoint{X, Y})) {
    // While held, the face follows whether the mouse is over it.
    FPressed = !FPressed;
    Invalidate();
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  // Worked out before FPressed is cleared below. Letting go outside the button therefore gives no
  // click.
  const bool Clicked = Button == mbLeft && FPressed && ClientRect().Contains(TPoint{X, Y});
  if (Button == mbLeft) {
    FPressed = false;
    Invalidate();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Click comes last, when the face is already up and the inherited MouseUp is done. Nothing after
  // it touches the button.
  if (Clicked)
    Click();
}

void TSpeedButton::MouseEnter()
{
  // Tracked for all buttons, but only a flat one looks different under the mouse and needs the
  // repaint.
  FHot = true;
  if (FFlat)
    Invalidate();
  TCustomControl::MouseEnter();
}

void TSpeedButton::MouseLeave()
{
  FHot = false;
  if (FFlat)
    Invalidate();
  TCustomControl::MouseLeave();
}

std::unique_ptr<TActionLink> TSpeedButton::CreateActionLink()
{
  return std::make_unique<TSpeedButtonActionLink>(this);
}

// Glyph and text are measured as one block, the block is centred, and the layout then places both
// parts in it. In a 23 by 22 button a 16 by 16 glyph without text starts at (23 - 16) / 2 = 3
// across and 3 down; a sunk face moves it to 4, 4.
void TSpeedButton::Paint()
{
  TCanvas &C = Canvas();
  const TRect R = ClientRect();
  const bool Sunk = FPressed || FDown;
  if (!FFlat || FHot || Sunk) {
    DrawFrameControl(C, R, TFrameControlKind::PushButton, {false, Sunk, false});
    if (FDown && !FPressed) {
      // A button that stays down shows a lighter face.
      C.Brush().SetColor(cl3DLight);
      C.FillRect(TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2});
    }
  }
  // The strip's order is up, disabled, down, so the disabled picture needs at least two pictures
  // and the down one at least three. Shorter strips fall back to the first.
  int Index = 0;
  if (!Enabled() && FNumGlyphs > 1)
    Index = 1;
  else if (Sunk && FNumGlyphs > 2)
    Index = 2;
  const std::string Text = StripAccelerator(Caption());
  C.Font().Assign(Font());
  const int GW = FGlyphs.Count() > 0 ? FGlyphs.Width() : 0;
  const int GH = FGlyphs.Count() > 0 ? FGlyphs.Height() : 0;
  const int TW = Text.empty() ? 0 : C.TextWidth(Text);
  const int TH = Text.empty() ? 0 : C.TextHeight(Text);
  // Spacing counts only between two parts. A glyph 16 wide and text 30 wide with spacing 4 make a
  // block of 50; without the text it is 16.
  const int Gap = GW > 0 && TW > 0 ? FSpacing : 0;
  const bool Across = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  const int BlockW = Across ? GW + Gap + TW : std::max(GW, TW);
  const int BlockH = Across ? std::max(GH, TH) : GH + Gap + TH;
  const int Shift = Sunk ? 1 : 0;
  const int X0 = (R.Width() - BlockW) / 2 + Shift, Y0 = (R.Height() - BlockH) / 2 + Shift;
  // These values already fit blGlyphLeft, which is why the switch leaves it to its default branch.
  int GX = X0, GY = Y0 + (BlockH - GH) / 2, TX = X0 + GW + Gap, TY = Y0 + (BlockH - TH) / 2;
  switch (FLayout) {
  case blGlyphRight:
    TX = X0;
    GX = X0 + TW + Gap;
    break;
  case blGlyphTop:
    GX = X0 + (BlockW - GW) / 2;
    GY = Y0;
    TX = X0 + (BlockW - TW) / 2;
    TY = Y0 + GH + Gap;
    break;
  case blGlyphBottom:
    TX = X0 + (BlockW - TW) / 2;
    TY = Y0;
    GX = X0 + (BlockW - GW) / 2;
    GY = Y0 + TH + Gap;
    break;
  default:
    break;
  }
  // A single picture is drawn with the disabled flag when the button is disabled. A strip with
  // more brings its own disabled picture, so the flag stays off for it.
  if (GW > 0)
    FGlyphs.Draw(C, GX, GY, std::min(Index, FGlyphs.Count() - 1), Enabled() || FNumGlyphs > 1);
  if (TW > 0) {
    if (!Enabled())
      C.Font().SetColor(clGrayText);
    // Without this the text would be drawn on a filled box over the face.
    C.Brush().SetStyle(bsClear);
    C.TextOut(TX, TY, Text);
  }
}

// --- TBitBtn ------------------------------------------------------------------

namespace {

struct TKindInfo
{
  const char *Caption;
  TModalResult Result;
};

TKindInfo InfoOf(TBitBtnKind Kind)
{
  switch (Kind) {
  case bkOK:
    return {"OK", mrOk};
  case bkCancel:
    return {"Cancel", mrCancel};
  case bkHelp:
    return {"&Help", mrNone};
  case bkYes:
    return {"&Yes", mrYes};
  case bkNo:
    return {"&No", mrNo};
  case bkClose:
    return {"&Close", mrNone};
  case bkAbort:
    return {"Abort", mrAbort};
  case bkRetry:
    return {"&Retry", mrRetry};
  case bkIgnore:
    return {"&Ignore", mrIgnore};
  case bkAll:
    return {"&All", mrAll};
  default:
    return {"", mrNone};
  }
}

// The kinds' own glyphs, drawn: a tick, a cross, a question mark.
QPixmap KindGlyph(TBitBtnKind Kind)
{
  QPixmap P(16, 16);
  P.fill(Qt::transparent);
  QPainter G(&P);
  G.setRenderHint(QPainter::Antialiasing);
  switch (Kind) {
  case bkOK:
  case bkYes:
  case bkAll: {
    G.setPen(QPen(QColor(0, 128, 0), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath Tick;
    Tick.moveTo(3, 8.5);
    Tick.lineTo(6.5, 12);
    Tick.lineTo(13, 4);
    G.drawPath(Tick);
    break;
  }
  case bkCancel:
  case bkNo:
  case bkAbort:
    G.setPen(QPen(QColor(192, 0, 0), 2.4, Qt::SolidLine, Qt::RoundCap));
    G.drawLine(QPointF(4, 4), QPointF(12, 12));
    G.drawLine(QPointF(12, 4), QPointF(4, 12));
    break;
  case bkHelp: {
    QFont F = G.font();
    F.setPixelSize(14);
    F.setBold(true);
    G.setFont(F);
    G.setPen(QColor(0, 0, 160));
    G.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "?");
    break;
  }
  default:
    // Kinds without a drawing of their own, such as bkClose and bkRetry, give a null picture,
    // which ShowGlyph turns into no icon.
    return QPixmap();
  }
  return P;
}

} // namespace

TBitBtn::TBitBtn(TComponent *AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>())
{
}

TBitBtn::~TBitBtn()
{
  Destroying();
}

// Any kind but bkCustom overwrites caption, modal result and both roles, so a caption of one's own
// has to be set after the kind. bkCustom leaves them as they are and only refreshes the picture.
void TBitBtn::SetKind(TBitBtnKind Value)
{
  FKind = Value;
  if (Value != bkCustom) {
    const TKindInfo Info = InfoOf(Value);
    SetCaption(Info.Caption);
    SetModalResult(Info.Result);
    SetDefault(Value == bkOK || Value == bkYes);
    SetCancel(Value == bkCancel || Value == bkNo);
  }
  ShowGlyph();
}

TBitmap &TBitBtn::Glyph()
{
  return *FGlyph;
}

void TBitBtn::SetGlyph(TBitmap &Value)
{
  FGlyph->SetSize(Value.Width(), Value.Height());
  FGlyph->Canvas().Draw(0, 0, Value);
  ShowGlyph();
}

void TBitBtn::SetNumGlyphs(int Value)
{
  FNumGlyphs = std::clamp(Value, 1, 4);
  ShowGlyph();
}

void TBitBtn::SetLayout(TButtonLayout Value)
{
  // The toolkit's push button puts its picture before or after the text.
  FLayout = Value;
  // Only blGlyphRight changes the direction; top and bottom are shown like left.
  Handle()->setLayoutDirection(Value == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

// A glyph that was set goes before the kind's drawing. Only the first picture of the strip is
// used; the icon's disabled look is left to the toolkit.
void TBitBtn::ShowGlyph()
{
  auto *Q = static_cast<QPushButton *>(Handle());
  QPixmap Picture;
  if (FGlyph->Width() > 0 && FGlyph->Height() > 0) {
    TImageList States(nullptr);
    CutGlyph(*FGlyph, FNumGlyphs, States);
    QImage Image(States.Width(), States.Height(), QImage::Format_ARGB32);
    // A new image holds undefined pixels, and those the mask leaves out would show them.
    Image.fill(Qt::transparent);
    {
      // The inner block ends the canvas before the image is turned into a pixmap.
      TQtCanvas Canvas(&Image);
      States.Draw(Canvas, 0, 0, 0);
    }
    Picture = QPixmap::fromImage(Image);
  } else
    Picture = KindGlyph(FKind);
  Q->setIcon(Picture.isNull() ? QIcon() : QIcon(Picture));
  if (!Picture.isNull())
    Q->setIconSize(Picture.size());
}

} // namespace nv
