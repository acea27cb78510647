/*
 * Runs a push button that can show a glyph, a caption, a single character and a separate arrow
 * part. The mouse handlers turn presses into two values: FDown, the lasting position of a grouped
 * button, and FState, the look that painting uses. Buttons with the same nonzero group index under
 * one parent act on each other through UpdateExclusive and GroupButtonPressed. PaintTo first
 * brings FState into line with Enabled, then draws the face, the contents, the arrow and the small
 * extra text, in that order. An action link carries an action's checked mark and image over to the
 * button.
 */
#include "components/controls/KaCharButton.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/FrameControls.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/PropertyRegistry.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/CodePages.h"

#include <algorithm>

namespace nv {

namespace {

constexpr TColor HotPen = 0xC56743;   // mid blue
constexpr TColor HotFill = 0xD6BEB5;  // light blue-grey
constexpr TColor DownFill = 0xB59284; // grey-blue

void PublishCharButton()
{
  // Each constructor calls this, but a static is initialised once, so the properties are
  // registered a single time.
  static const bool Done = [] {
    Publish<TKaCharButton>()
        .Text("Caption", &TControl::Caption, &TControl::SetCaption)
        .Text("ExpandText", &TKaCharButton::ExpandText, &TKaCharButton::SetExpandText);
    return true;
  }();
  (void)Done;
}

// The checkered face of a button that stays down.
void FillCheckered(TCanvas &Canvas, const TRect &R)
{
  Canvas.Brush().SetColor(clBtnFace);
  Canvas.FillRect(R);
  const TColor Light = ColorToRGB(clBtnHighlight);
  // Odd rows, counted from R.Top, start one pixel further right, which makes the dots alternate.
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left + ((Y - R.Top) & 1); X < R.Right; X += 2)
      Canvas.SetPixel(X, Y, Light);
}

// The text of one character code in a font: the byte itself in a music or
// symbol face, else the character of the default code page.
std::string CharacterText(const TFont &Font, std::uint8_t Code)
{
  const std::string Byte(1, char(Code));
  if (IsMusicFace(Font.Name()) || Font.Charset() == SYMBOL_CHARSET)
    return Byte;
  return CodePageToUtf8(Byte);
}

} // namespace

// A button shows its action's Checked as Down and takes its image as glyph.
class TKaCharButtonActionLink : public TControlActionLink
{
public:
  explicit TKaCharButtonActionLink(TKaCharButton *AClient)
      : TControlActionLink(AClient), FButton(AClient)
  {
  }
  void SetChecked(bool Value) override
  {
    // A button outside a group has no lasting down position, so the checked mark means nothing to
    // it.
    if (FButton->GroupIndex() == 0)
      return;
    const bool All = FButton->AllowAllUp();
    // SetDown refuses to release a button while AllowAllUp is false, yet an action that loses its
    // mark must be able to do so. The field is written directly because SetAllowAllUp would start
    // an update of the group.
    FButton->FAllowAllUp = true;
    FButton->SetDown(Value);
    FButton->FAllowAllUp = All;
  }
  void SetImageIndex(int Index) override
  {
    auto *Action = dynamic_cast<TCustomAction *>(this->Action());
    TCustomImageList *Images =
        Action && Action->ActionList() ? Action->ActionList()->Images() : nullptr;
    // A glyph already present wins, including one taken from the list earlier, so the image index
    // fills an empty glyph only.
    if (!Images || Index < 0 || Index >= Images->Count() || !FButton->FGlyph.Empty())
      return;
    TBitmap Picture(Images->Width(), Images->Height());
    // SetGlyph takes the bottom-left pixel as the transparent colour. Painting the ground first
    // makes that pixel fuchsia wherever the list's image leaves the corner bare.
    Picture.Canvas().Brush().SetColor(clFuchsia);
    Picture.Canvas().FillRect(TRect{0, 0, Images->Width(), Images->Height()});
    Images->Draw(Picture.Canvas(), 0, 0, Index);
    FButton->SetGlyph(Picture);
  }

private:
  TKaCharButton *FButton;
};

TKaCharButton::TKaCharButton(TComponent *AOwner) : TCustomControl(AOwner)
{
  PublishCharButton();
  // Clicks are the button's own: a press of the arrow part is none.
  SetControlStyle(ControlStyle().Exclude(csClickEvents).Include(csOpaque));
  SetParentBackground(FTransparent);
  SetBounds(0, 0, 22, 23);
}

TKaCharButton::~TKaCharButton()
{
  Destroying();
}

std::unique_ptr<TActionLink> TKaCharButton::CreateActionLink()
{
  return std::make_unique<TKaCharButtonActionLink>(this);
}

// --- Writers ----------------------------------------------------------------

void TKaCharButton::SetGroupIndex(int Value)
{
  if (Value == FGroupIndex)
    return;
  FGroupIndex = Value;
  // A button that is already down releases the down button of the group it joins.
  UpdateExclusive();
}

void TKaCharButton::SetAllowAllUp(bool Value)
{
  if (Value == FAllowAllUp)
    return;
  // AllowAllUp is a setting of the whole group: UpdateExclusive hands the new value to the
  // siblings, which store it without passing it on, so there is no recursion.
  FAllowAllUp = Value;
  UpdateExclusive();
}

void TKaCharButton::SetDown(bool Value)
{
  if (FGroupIndex == 0)
    Value = false;
  // While AllowAllUp is false a down button cannot be released from here; it goes up when another
  // one of its group is pressed.
  if (Value == FDown || (FDown && !Value && !FAllowAllUp))
    return;
  FDown = Value;
  FState = Value ? bsExclusive : bsUp;
  Invalidate();
  // Comes after FDown is set, because the siblings look at the sender's FDown to decide whether to
  // go up. A release needs no such round.
  if (Value)
    UpdateExclusive();
}

void TKaCharButton::UpdateExclusive()
{
  // Index 0 means no group; without this test all ungrouped buttons of a parent would count as one
  // group.
  if (FGroupIndex == 0 || !Parent())
    return;
  for (int I = 0; I < Parent()->ControlCount(); ++I)
    if (auto *Other = dynamic_cast<TKaCharButton *>(Parent()->Controls(I));
        Other && Other != this && Other->FGroupIndex == FGroupIndex)
      Other->GroupButtonPressed(*this);
}

void TKaCharButton::GroupButtonPressed(TKaCharButton &Sender)
{
  // The fields are set directly, since SetDown would refuse the release when AllowAllUp is false.
  // If the sender is not down, this call just passes AllowAllUp on.
  if (Sender.FDown && FDown) {
    FDown = false;
    FState = bsUp;
    Invalidate();
  }
  FAllowAllUp = Sender.FAllowAllUp;
}

void TKaCharButton::SetLayout(TButtonLayout Value)
{
  Change(FLayout, Value);
}

void TKaCharButton::SetSpacing(int Value)
{
  Change(FSpacing, Value);
}

void TKaCharButton::SetTransparent(bool Value)
{
  SetParentBackground(Value);
  Change(FTransparent, Value);
}

void TKaCharButton::SetMargin(int Value)
{
  // -1 is the value with which CalcButtonLayout centres the contents; anything lower is ignored
  // and the old margin stays.
  if (Value >= -1)
    Change(FMargin, Value);
}

void TKaCharButton::SetFlat(bool Value)
{
  Change(FFlat, Value);
}

void TKaCharButton::SetByte(std::uint8_t Value)
{
  Change(FByte, Value);
}

void TKaCharButton::SetPosX(int Value)
{
  Change(FPosX, Value);
}

void TKaCharButton::SetPosY(int Value)
{
  Change(FPosY, Value);
}

void TKaCharButton::SetExpandText(const std::string &Value)
{
  Change(FExpandText, Value);
}

void TKaCharButton::SetCustomDraw(bool Value)
{
  Change(FCustomDraw, Value);
}

void TKaCharButton::SetDropWidth(int Value)
{
  // Checked against the present width, so the button needs its size before its drop width: at the
  // initial width of 22, a value of 22 or more is ignored. 0 takes the arrow part away.
  if (Value >= 0 && Value < Width())
    Change(FDropWidth, Value);
}

void TKaCharButton::SetBlackBorder(bool Value)
{
  Change(FBlackBorder, Value);
}

void TKaCharButton::SetBorderColor(TColor Value)
{
  Change(FBorderColor, Value);
}

void TKaCharButton::SetArrowStyle(TKaArrowStyle Value)
{
  Change(FArrowStyle, Value);
}

bool TKaCharButton::DialogChar(char32_t Key)
{
  // Parent()->Showing() is asked as well, so that a button on a hidden page does not answer to its
  // key. Returning false leaves the key unclaimed.
  if (!IsAccelerator(Key, Caption()) || !Enabled() || !Visible() || !Parent() ||
      !Parent()->Showing())
    return false;
  Click();
  return true;
}

void TKaCharButton::SetAntialiased(bool Value)
{
  Change(FAntialiased, Value);
}

void TKaCharButton::SetParentFont(bool Value)
{
  FParentFont = Value;
  if (Value && Parent())
    Font().Assign(Parent()->Font());
}

void TKaCharButton::SetGlyph(TBitmap &Value)
{
  FGlyph.SetGlyph(Value);
  Invalidate();
}

void TKaCharButton::SetNumGlyphs(int Value)
{
  FGlyph.SetNumGlyphs(Value);
  Invalidate();
}

void TKaCharButton::SetParent(TWinControl *AParent)
{
  TCustomControl::SetParent(AParent);
  if (FParentFont && AParent) {
    // Taking the parent's font keeps ParentFont; a font set later clears it.
    Font().Assign(AParent->Font());
    FParentFont = true;
  }
}

void TKaCharButton::FontChanged()
{
  FParentFont = false;
  TCustomControl::FontChanged();
}

void TKaCharButton::Loaded()
{
  TCustomControl::Loaded();
  // Called for its side effect: the first picture is cut and cached now and not during the first
  // paint. With an empty glyph it does nothing.
  FGlyph.Image(Enabled() ? bsUp : bsDisabled);
}

// --- Mouse ------------------------------------------------------------------

bool TKaCharButton::Inside(int X, int Y) const
{
  return X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
}

void TKaCharButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled())
    return;
  // With a width of 40 and a drop width of 12, X from 29 on is the arrow. FDragging stays false
  // there, so the release raises OnButtonClick and not Click.
  if (FDropWidth > 0 && X > Width() - FDropWidth) {
    FArrowPressed = true;
    Invalidate();
  } else {
    // A button that is already down keeps its bsExclusive look during the press; just the drag is
    // noted.
    if (!FDown) {
      FState = bsDown;
      Invalidate();
    }
    FDragging = true;
  }
  // The second press of a double click.
  if (Shift.Contains(ssDouble) && FDown && OnDblClick)
    OnDblClick(this);
}

void TKaCharButton::MouseMove(TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FDragging)
    return;
  // Dragging off a raised button shows it up again and coming back shows it down, which tells the
  // user whether a release will click.
  const TButtonState New = FDown ? bsExclusive : Inside(X, Y) ? bsDown : bsUp;
  if (New != FState) {
    FState = New;
    Invalidate();
  }
}

void TKaCharButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft)
    return;
  if (FArrowPressed) {
    // Cleared before the handler runs, so a repaint during it shows the arrow released. The
    // pointer's place is not tested: a release elsewhere still raises OnButtonClick.
    FArrowPressed = false;
    Invalidate();
    if (OnButtonClick)
      OnButtonClick(this);
    return;
  }
  if (!FDragging)
    return;
  FDragging = false;
  const bool In = Inside(X, Y);
  // An ungrouped button springs back wherever the release happens; a grouped one toggles when
  // released inside and otherwise returns to the look that fits FDown.
  if (FGroupIndex == 0) {
    FState = bsUp;
    if (In)
      Invalidate();
  } else if (In)
    SetDown(!FDown);
  else
    FState = FDown ? bsExclusive : bsUp;
  Invalidate();
  // Last on purpose: the handler finds FDown and FState settled, and no member is used after it
  // returns.
  if (In)
    Click();
}

void TKaCharButton::MouseEnter()
{
  TCustomControl::MouseEnter();
  // The hot look belongs to flat buttons, so FMouseInControl stays false on the others and the
  // lifted drawing is not used for them.
  if (FFlat && Enabled() && !FMouseInControl) {
    FMouseInControl = true;
    Invalidate();
  }
}

void TKaCharButton::MouseLeave()
{
  TCustomControl::MouseLeave();
  // A drag that leaves the button does not end the hot look.
  if (FFlat && Enabled() && !FDragging && FMouseInControl) {
    FMouseInControl = false;
    Invalidate();
  }
}

// --- Painting ---------------------------------------------------------------

void TKaCharButton::Paint()
{
  PaintTo(Canvas());
}

void TKaCharButton::PaintTo(TCanvas &Canvas)
{
  // Enabled can change without FState following, so the two are matched here at each paint.
  // Clearing FDragging drops a press in progress: the release that follows finds no drag and does
  // not click.
  if (Enabled() && FState == bsDisabled)
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  else if (!Enabled()) {
    FState = bsDisabled;
    FDragging = false;
  }
  // A transparent button leaves its parent showing around its contents.
  if (!FTransparent) {
    Canvas.Brush().SetColor(Color());
    Canvas.FillRect(ClientRect());
  }
  // DrawGlyphAndCaption measures and writes with the canvas's font, so it has to be in place
  // before the contents are drawn.
  Canvas.Font().Assign(Font());

  // The frame and the contents leave out the arrow part, which DrawArrow paints later.
  TRect B{0, 0, Width() - FDropWidth, Height()};
  const bool Pushed = FState == bsDown || FState == bsExclusive;
  if (FState == bsExclusive && !(FFlat && FMouseInControl))
    FillCheckered(Canvas, B);
  if (FFlat) {
    if (!FTransparent) {
      Canvas.Brush().SetColor(Color());
      Canvas.FillRect(B);
    }
    if (FBlackBorder) {
      Canvas.Pen().SetWidth(1);
      Canvas.Pen().SetStyle(psSolid);
      if (FMouseInControl && !Pushed) {
        Canvas.Pen().SetColor(HotPen);
        Canvas.Brush().SetColor(HotFill);
      } else if (FState == bsUp || FState == bsDisabled) {
        Canvas.Pen().SetColor(FBorderColor);
        // A clear brush makes the rectangle an outline, so what lies behind the button stays
        // visible.
        Canvas.Brush().SetStyle(bsClear);
      } else {
        // What remains here is bsDown and bsExclusive, hot or not.
        Canvas.Pen().SetColor(HotPen);
        Canvas.Brush().SetColor(DownFill);
      }
      Canvas.Rectangle(B);
      Canvas.Brush().SetStyle(bsSolid);
    } else if (Pushed || (FMouseInControl && FState != bsDisabled)) {
      TRect Edge = B;
      DrawEdge(Canvas, Edge, Pushed ? TEdge::SunkenOuter : TEdge::RaisedInner);
    }
    // Keeps the contents off the frame: a 22 by 23 button without an arrow leaves (1, 1, 21, 22).
    // The raised frame below takes two pixels on each side.
    B = TRect{B.Left + 1, B.Top + 1, B.Right - 1, B.Bottom - 1};
  } else {
    DrawFrameControl(Canvas, B, TFrameControlKind::PushButton, {false, Pushed, false});
    B = TRect{B.Left + 2, B.Top + 2, B.Right - 2, B.Bottom - 2};
    // Compared as plain RGB because Color may name a system colour. The fill spans the arrow part
    // too, which is one reason DrawArrow has to come later.
    if (ColorToRGB(Color()) != ColorToRGB(clBtnFace)) {
      Canvas.Brush().SetColor(Color());
      Canvas.FillRect(TRect{1, 1, Width() - 2, Height() - 2});
    }
  }

  // A handler replaces the glyph, caption and character just within B; the arrow and the small
  // text are still drawn after it.
  if (FCustomDraw && OnDrawCharButton)
    OnDrawCharButton(this, Canvas, B);
  else
    DrawContents(Canvas, B);
  DrawArrow(Canvas);
  DrawExpandText(Canvas);
}

void TKaCharButton::DrawContents(TCanvas &Canvas, const TRect &B)
{
  const bool Pushed = FState == bsDown || FState == bsExclusive;
  // Tested before the hot look, so a button that is pressed or stays down is drawn flat in place,
  // not lifted.
  if (Pushed)
    DrawGlyphAndCaption(Canvas, B, 0, false);
  else if (FMouseInControl) {
    // Lifted: a grey shadow one pixel down and right, the picture one up
    // and left.
    DrawGlyphAndCaption(Canvas, B, 1, true);
    DrawGlyphAndCaption(Canvas, B, -1, false);
  } else if (!Caption().empty() || !FGlyph.Empty())
    DrawGlyphAndCaption(Canvas, B, 0, false);
  // A code of 0 stands for no character. Others are drawn over the glyph and caption.
  if (FByte != 0)
    DrawCharacter(Canvas);
}

void TKaCharButton::DrawGlyphAndCaption(TCanvas &Canvas, const TRect &B, int Offset, bool Shadow)
{
  const std::string Text = StripAccelerator(Caption());
  const TSize TextSize = Text.empty() ? TSize{} : Canvas.TextExtent(Text);
  // Worked out without Offset, so the shadow and the lifted picture share one base position and
  // end up two pixels apart.
  const TButtonLayoutResult Place =
      CalcButtonLayout(B, FGlyph.Size(), TextSize, FLayout, FMargin, FSpacing);
  const int X = Place.GlyphPos.X + Offset;
  const int Y = Place.GlyphPos.Y + Offset;
  if (!FGlyph.Empty()) {
    if (Shadow)
      FGlyph.DrawShadow(Canvas, X, Y, FState);
    else
      FGlyph.Draw(Canvas, X, Y, FState);
  }
  // When there is a glyph, it alone casts the shadow; the caption gets one just on a button
  // without a picture.
  if (Text.empty() || (Shadow && !FGlyph.Empty()))
    return;
  Canvas.Brush().SetStyle(bsClear);
  // Kept and put back at the end, because the lifted look calls this twice and the second pass
  // must not write in the shadow's grey.
  const TColor Ink = Canvas.Font().Color();
  const int TX = Place.TextBounds.Left + Offset;
  const int TY = Place.TextBounds.Top + Offset;
  if (Shadow) {
    Canvas.Font().SetColor(clGray);
    Canvas.TextOut(TX, TY, Text);
  } else if (FState == bsDisabled) {
    // The same embossing as a disabled glyph: a highlight copy one pixel down and right, with the
    // shadow copy over it.
    Canvas.Font().SetColor(clBtnHighlight);
    Canvas.TextOut(TX + 1, TY + 1, Text);
    Canvas.Font().SetColor(clBtnShadow);
    Canvas.TextOut(TX, TY, Text);
  } else
    Canvas.TextOut(TX, TY, Text);
  Canvas.Font().SetColor(Ink);
  Canvas.Brush().SetStyle(bsSolid);
}

void TKaCharButton::DrawCharacter(TCanvas &Canvas)
{
  const std::string Text = CharacterText(Font(), FByte);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Font().Assign(Font());
  if (FState == bsDisabled)
    Canvas.Font().SetColor(clGray);
  // FPosX and FPosY count from the button's corner and not from B, so frame, margin and layout do
  // not move the character.
  if (FState == bsDown || FState == bsExclusive)
    Canvas.TextOut(FPosX, FPosY, Text);
  else if (FMouseInControl) {
    Canvas.Font().SetColor(clGray);
    Canvas.TextOut(FPosX + 1, FPosY + 1, Text);
    // Back to the font's own colour after the grey copy, which has to be drawn first to lie
    // underneath.
    Canvas.Font().SetColor(Font().Color());
    Canvas.TextOut(FPosX - 1, FPosY - 1, Text);
  } else
    Canvas.TextOut(FPosX, FPosY, Text);
  Canvas.Brush().SetStyle(bsSolid);
}

void TKaCharButton::DrawArrow(TCanvas &Canvas)
{
  if (FDropWidth <= 0)
    return;
  static constexpr TFrameControlKind Kinds[] = {
      TFrameControlKind::ScrollDown, TFrameControlKind::ScrollUp, TFrameControlKind::ScrollLeft,
      TFrameControlKind::ScrollRight};
  // The style is used directly as the index, so the order of the table has to follow the values of
  // TKaArrowStyle.
  const TFrameControlKind Kind = Kinds[FArrowStyle];
  if (FArrowPressed)
    DrawFrameControl(Canvas, TRect{Width() - FDropWidth, 0, Width(), Height()}, Kind,
                     {false, true, true});
  else
    DrawFrameControl(Canvas, TRect{Width() - FDropWidth, -1, Width(), Height()}, Kind,
                     {!Enabled(), false, false});
}

void TKaCharButton::DrawExpandText(TCanvas &Canvas)
{
  if (FExpandText.empty())
    return;
  TFont Small;
  Small.SetName("Arial");
  Small.SetSize(6);
  Small.SetColor(Enabled() ? clBlue : clGray);
  Canvas.Font().Assign(Small);
  Canvas.Brush().SetStyle(bsClear);
  // Right-aligned two pixels before the arrow part: width 60, drop width 12 and a text 10 wide
  // give X = 36. The small font must already be on the canvas for TextWidth to fit. It stays there
  // afterwards, which is harmless to PaintTo as this is its last step.
  Canvas.TextOut(Width() - FDropWidth - Canvas.TextWidth(FExpandText) - 2, 1, FExpandText);
  Canvas.Brush().SetStyle(bsSolid);
}

} // namespace nv
