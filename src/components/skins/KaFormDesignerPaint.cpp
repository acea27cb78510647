// Painting of the skin: the caption band with its caps, icon, text and
// buttons, the border from pictures or as a rounded outline, the wallpaper.
#include "components/skins/KaFormDesigner.h"
#include "components/skins/SkinArt.h"
#include "components/text/TextFit.h"

#include <algorithm>

namespace nv {

// Paints in a fixed order: the band's fill, the border, then the caption. The outline of a simple
// border runs through the band's top rows, so caps, text and buttons have to come after it to stay
// on top.
void TKaFormDesigner::PaintFrame(TCanvas &Canvas, int Look)
{
  if (FFullScreen || !FForm)
    return;
  const bool ActiveLook = Look == 1 || (Look == 0 && FForm->Active());
  const TWindowState State = PaintState();
  const int W = FForm->Width(), H = FForm->Height();
  const int Band = FCaption->Height();
  if (FCaption->Color() != clBtnFace && Band > 0) {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(FCaption->Color());
    Canvas.FillRect(TRect{0, 0, W, Band});
  }
  if (State != TWindowState::wsMinimized)
    PaintBorder(Canvas, W, H, ActiveLook);
  if (Band > 0)
    PaintCaption(Canvas, W, ActiveLook, State);
}

// The right edge's column and the bottom's row come from the active pictures' sizes, even when
// Look hands out inactive ones, so an inactive picture has to match its active partner in size to
// fit. A side whose active picture has no width is left out together with its top corner.
void TKaFormDesigner::PaintBorder(TCanvas &Canvas, int W, int H, bool ActiveLook)
{
  const TKaFormBorder &B = *FBorder;
  if (B.Simple()) {
    Canvas.Pen().Assign(B.Pen());
    Canvas.Brush().SetStyle(bsClear);
    Canvas.RoundRect(0, 0, W - 1, H - 1, FWidthEllipse, FHeightEllipse);
    return;
  }
  using P = TKaFormBorder;
  // An edge: the corner picture, then the edge picture tiled down to the bottom.
  const auto Edge = [&](int X, P::TPart Corner, P::TPart Tile) {
    int Y = FCaption->Height();
    const TSkinPicture &Top = B.Look(Corner, ActiveLook);
    Top.Draw(Canvas, X, Y);
    Y += Top.Height();
    const TSkinPicture &Piece = B.Look(Tile, ActiveLook);
    // A range one pixel wide asks for a single column of tiles. With a band of 24 and a corner 10
    // high they start at row 34.
    Piece.DrawTiled(Canvas, X, Y, X + 1, H);
  };
  if (B.LeftWidth() > 0)
    Edge(0, P::bpLeftTop, P::bpLeft);
  if (B.RightWidth() > 0)
    Edge(W - B.RightWidth(), P::bpRightTop, P::bpRight);
  // Drawn after the sides, whose tiles run down to H and would otherwise cover the bottom corners.
  if (B.BottomHeight() > 0) {
    const int Y = H - B.BottomHeight();
    const TSkinPicture &Left = B.Look(P::bpLeftBottom, ActiveLook);
    const TSkinPicture &Right = B.Look(P::bpRightBottom, ActiveLook);
    const TSkinPicture &Piece = B.Look(P::bpBottom, ActiveLook);
    Left.Draw(Canvas, 0, Y);
    const int End = W - Right.Width();
    Piece.DrawTiled(Canvas, Left.Width(), Y, End, Y + 1);
    Right.Draw(Canvas, End, Y);
  }
}

void TKaFormDesigner::PaintCaption(TCanvas &Canvas, int W, bool ActiveLook, TWindowState State)
{
  TKaFormCaption &C = *FCaption;
  const bool Minimized = State == TWindowState::wsMinimized;
  TRect Band{0, 0, W, C.Height()};
  // The active look also for a minimised window and where the inactive picture is missing.
  const auto Chosen = [&](TSkinPicture &Active, TSkinPicture &Inactive) -> TSkinPicture & {
    return ActiveLook || Minimized || Inactive.Empty() ? Active : Inactive;
  };
  TSkinPicture &Left = Chosen(C.ActiveLeftPicture(), C.DeactiveLeftPicture());
  Left.Draw(Canvas, 0, 0);
  Band.Left = Left.Width();
  TSkinPicture *Right = &C.ActiveRightPicture();
  if (Minimized) {
    if (!C.ActiveMinRightPicture().Empty())
      Right = &C.ActiveMinRightPicture();
  } else if (!ActiveLook && !C.DeactiveRightPicture().Empty())
    Right = &C.DeactiveRightPicture();
  // With W 300 and a right cap of 60 the centre ends at 240. The cap is drawn after the centre, so
  // a last tile that runs over is hidden.
  Band.Right -= Right->Width();
  TSkinPicture &Center = Chosen(C.ActiveCenterPicture(), C.DeactiveCenterPicture());
  Center.DrawTiled(Canvas, Band.Left, 0, Band.Right, 1);
  Right->Draw(Canvas, Band.Right, 0);

  int TextStart = Band.Left;
  if (C.IconVisible()) {
    // A band of 24 gives an icon of 16. A band of 8 or less leaves no room, and the form's own
    // icon is then skipped.
    const int Side = C.Height() - 8;
    if (C.Icon().Empty()) {
      ProgramIcon().DrawPart(Canvas, C.IconLeft(), C.IconTop(), 0, ProgramIcon().Width(),
                             ProgramIcon().Height(), true);
      // The text moves only when the icon reaches past the left cap, and the icon's left margin is
      // repeated after it: IconLeft 4, Side 16 and a cap of 6 put the text at 24.
      if (C.IconLeft() + Side > Band.Left)
        TextStart = C.IconLeft() + Side + C.IconLeft();
    } else if (Side > 0 && C.Icon().Bitmap()) {
      Canvas.StretchDraw(TRect{C.IconLeft(), C.IconTop(), C.IconLeft() + Side, C.IconTop() + Side},
                         const_cast<TBitmap &>(*C.Icon().Bitmap()));
      TextStart = std::max(TextStart, C.IconLeft() + C.Icon().Width());
    }
  }
  if (C.TextLeft() >= 0)
    TextStart = C.TextLeft();
  const int Limit = C.TextRight() >= 0 ? W - C.TextRight() : Band.Right;
  Canvas.Font().Assign(C.Font());
  Canvas.Brush().SetStyle(bsClear);
  const std::string Text =
      CutWithDots(FForm->Caption(), Limit - TextStart,
                      [&](const std::string &T) { return Canvas.TextWidth(T); });
  // Centres the text: a band of 24 and a text height of 14 give row 5. An empty text is measured
  // by a letter instead.
  Canvas.TextOut(TextStart, (C.Height() - Canvas.TextHeight(Text.empty() ? "A" : Text)) / 2, Text);

  // Buttons stand in the whole band, where hit testing finds them.
  const TRect Whole{0, 0, W, C.Height()};
  for (int I = 0; I < FButtons->Count(); ++I) {
    TKaFormButton *B = FButtons->Items(I);
    if (B->IsShown(State))
      B->Paint(Canvas, Whole, ActiveLook, State);
  }
}

// Returns true only after tiling the wallpaper; on false the canvas is untouched.
bool TKaFormDesigner::PaintClient(TCanvas &Canvas)
{
  // A wallpaper without a size is none: the tiling needs a step.
  if (!InForce() || FWallPaper.Width() <= 0 || FWallPaper.Height() <= 0)
    return false;
  const int W = FForm->ClientWidth(), H = FForm->ClientHeight();
  FWallPaper.DrawTiled(Canvas, 0, 0, W, H);
  return true;
}

} // namespace nv
