// The five looks as tables of sizes and buttons; their pictures come from
// the skin art.
#include "components/skins/SkinTemplates.h"

#include "components/skins/SkinArt.h"

#include <memory>
#include <vector>

namespace nv {

namespace {

// The size of one piece in pixels. A W of 0, which {} in the table gives, makes BuildLook skip the
// piece.
struct TSize2
{
  int W = 0, H = 0;
};

// One square caption button of Size x Size pixels. BuildLook copies these values to a designer
// button and draws its strip from Glyph.
struct TButtonSpec
{
  TKaButtonStyle Style;
  int Left, Top, Size;
  TButtonGlyph Glyph;
  bool Transparent;
  bool Visible = true;
};

// One look; an inactive piece of size 0 is none (the active one serves).
struct TLookSpec
{
  int CaptionHeight, TextLeft, TextRight;
  bool Icon;
  // Read only when Icon is true.
  int IconLeft, IconTop;
  TColor CaptionColor;
  // The De sizes are for the inactive window. MinRight has no inactive partner and is drawn in the
  // active colours.
  TSize2 Left, Centre, Right, DeLeft, DeCentre, DeRight, MinRight;
  TSize2 LeftEdge, RightEdge, DeLeftEdge, DeRightEdge, Bottom, DeBottom;
  TSize2 LeftTop, RightTop, DeLeftTop, DeRightTop;
  TSize2 LeftBottom, RightBottom, DeLeftBottom, DeRightBottom;
  int Ellipse;
  // BuildLook does not use this one; the template's constructor gives it to the form.
  TColor FormColor;
  bool Tools;
  std::vector<TButtonSpec> Buttons;
};

constexpr TColor Lavender = TColor(0xEED8D2);
constexpr TColor PaleGrey = TColor(0xF1EEEC);

// Style indexes the table unchecked, so it must be 0 to 4; the template classes pass just these
// constants. The table is built on the first call and lives until the program ends, so the
// reference stays valid.
const TLookSpec &Spec(int Style)
{
  using S = TKaButtonStyle;
  using G = TButtonGlyph;
  // The entries are matched to TLookSpec by position alone: a field added or moved there must be
  // added or moved in each look here. The order of the looks is the style number.
  static const TLookSpec Looks[] = {
      // 0 Normal
      {24,       10,       -1,        false,
       0,        0,        clBtnFace, {76, 24},
       {8, 24},  {70, 24}, {76, 24},  {8, 24},
       {70, 24}, {58, 24}, {7, 4},    {7, 4},
       {},       {},       {4, 7},    {},
       {7, 4},   {7, 4},   {7, 4},    {7, 4},
       {7, 7},   {7, 7},   {7, 7},    {7, 7},
       4,        Lavender, false,     {{S::bsClose, 4, 3, 19, G::Close, true}}},
      // 1 Main
      {29,
       32,
       70,
       true,
       6,
       6,
       clBtnFace,
       {100, 29},
       {8, 29},
       {94, 29},
       {100, 29},
       {8, 29},
       {94, 29},
       {58, 24},
       {9, 8},
       {9, 8},
       {9, 4},
       {9, 4},
       {8, 9},
       {4, 9},
       {9, 6},
       {9, 6},
       {9, 6},
       {9, 4},
       {9, 9},
       {9, 9},
       {9, 9},
       {9, 9},
       9,
       Lavender,
       false,
       {{S::bsClose, 6, 5, 19, G::Close, true},
        {S::bsMinimized, 44, 5, 19, G::Minimize, true},
        {S::bsMaximized, 25, 5, 19, G::Maximize, true},
        {S::bsNormal, 25, 5, 19, G::Restore, true}}},
      // 2 Small
      {17,       4,        20,        false,
       0,        0,        clBtnFace, {10, 17},
       {8, 17},  {20, 17}, {},        {},
       {16, 17}, {},       {2, 8},    {2, 8},
       {},       {},       {8, 2},    {},
       {},       {},       {},        {},
       {},       {},       {},        {},
       2,        Lavender, false,     {{S::bsClose, 3, 1, 14, G::Close, false}}},
      // 3 Tools
      {17,
       4,
       18,
       false,
       0,
       0,
       clBlack,
       {10, 17},
       {8, 17},
       {10, 17},
       {},
       {},
       {16, 17},
       {},
       {3, 4},
       {4, 4},
       {3, 4},
       {4, 4},
       {4, 4},
       {4, 4},
       {},
       {},
       {},
       {},
       {3, 4},
       {4, 4},
       {4, 4},
       {4, 4},
       2,
       PaleGrey,
       true,
       {{S::bsClose, 2, 1, 14, G::Close, false},
        {S::bsCustom, 15, 1, 14, G::DockBack, false},
        {S::bsCustom, 28, 1, 14, G::Layout, false, false}}},
      // 4 Middle
      {24,       2,        16,        false,
       0,        0,        clBtnFace, {76, 24},
       {8, 24},  {70, 24}, {76, 24},  {8, 24},
       {70, 24}, {},       {2, 8},    {2, 8},
       {},       {},       {8, 2},    {},
       {},       {},       {},        {},
       {},       {},       {},        {},
       4,        PaleGrey, false,     {{S::bsClose, 2, 2, 19, G::Close, false}}},
  };
  return Looks[Style];
}

// Fills D from one row of the table. D should be newly made: a piece of size 0 is skipped, not
// cleared, and buttons are added to those already there.
void BuildLook(TKaFormDesigner &D, const TLookSpec &L)
{
  const TSkinPalette &P = L.Tools ? ToolsPalette() : WindowPalette();
  TKaFormCaption &C = D.CaptionSetting();
  C.SetHeight(L.CaptionHeight);
  C.SetTextLeft(L.TextLeft);
  C.SetTextRight(L.TextRight);
  C.SetIconVisible(L.Icon);
  if (L.Icon) {
    C.SetIconLeft(L.IconLeft);
    C.SetIconTop(L.IconTop);
  }
  C.SetColor(L.CaptionColor);
  TFont &F = C.Font();
  // Starts from a default font, so whatever is not set below does not depend on what the designer
  // had before.
  F.Assign(TFont{});
  F.SetHeight(-11);
  F.SetStyle(TFontStyles{fsBold});
  F.SetColor(clCaptionText);
  // Only the width decides whether a piece exists; a skipped one leaves its picture untouched.
  const auto Cap = [&](TSkinPicture &Pic, TSize2 Size, TCaptionEnd End, bool Active) {
    if (Size.W > 0)
      DrawCaptionPiece(Pic, Size.W, Size.H, End, P, Active);
  };
  Cap(C.ActiveLeftPicture(), L.Left, TCaptionEnd::Left, true);
  Cap(C.ActiveCenterPicture(), L.Centre, TCaptionEnd::Centre, true);
  Cap(C.ActiveRightPicture(), L.Right, TCaptionEnd::Right, true);
  Cap(C.DeactiveLeftPicture(), L.DeLeft, TCaptionEnd::Left, false);
  Cap(C.DeactiveCenterPicture(), L.DeCentre, TCaptionEnd::Centre, false);
  Cap(C.DeactiveRightPicture(), L.DeRight, TCaptionEnd::Right, false);
  Cap(C.ActiveMinRightPicture(), L.MinRight, TCaptionEnd::Right, true);

  TKaFormBorder &B = D.BorderSetting();
  using Part = TKaFormBorder::TPart;
  // Draws the active and the inactive picture of one part with the same kind and palette, so they
  // differ in size alone: the main look's left edge is 9 x 8 active and 9 x 4 inactive.
  const auto Piece = [&](Part Which, TBorderPiece Kind, TSize2 Active, TSize2 Inactive) {
    if (Active.W > 0)
      DrawBorderPiece(B.Picture(Which), Active.W, Active.H, Kind, P);
    if (Inactive.W > 0)
      DrawBorderPiece(B.DePicture(Which), Inactive.W, Inactive.H, Kind, P);
  };
  Piece(Part::bpLeft, TBorderPiece::Left, L.LeftEdge, L.DeLeftEdge);
  Piece(Part::bpRight, TBorderPiece::Right, L.RightEdge, L.DeRightEdge);
  Piece(Part::bpBottom, TBorderPiece::Bottom, L.Bottom, L.DeBottom);
  Piece(Part::bpLeftTop, TBorderPiece::LeftTop, L.LeftTop, L.DeLeftTop);
  Piece(Part::bpRightTop, TBorderPiece::RightTop, L.RightTop, L.DeRightTop);
  Piece(Part::bpLeftBottom, TBorderPiece::LeftBottom, L.LeftBottom, L.DeLeftBottom);
  Piece(Part::bpRightBottom, TBorderPiece::RightBottom, L.RightBottom, L.DeRightBottom);

  for (const TButtonSpec &S : L.Buttons) {
    TKaFormButton *Btn = D.Buttons().Add();
    Btn->SetStyle(S.Style);
    Btn->SetLeft(S.Left);
    Btn->SetTop(S.Top);
    Btn->SetWidth(S.Size);
    Btn->SetHeight(S.Size);
    // With right alignment the Left values step by the button size: in the main look close is at
    // 6, maximize at 6 + 19 = 25 and minimize at 25 + 19 = 44. Maximize and restore share 25.
    Btn->SetRightAlign(true);
    Btn->SetTransparent(S.Transparent);
    Btn->SetVisible(S.Visible);
    // Top and the caption height go along so that the strip's shade continues the caption's: in
    // the main look a 19 pixel button starts 5 pixels down a band of 29.
    DrawButtonStrip(Btn->Picture(), S.Size, S.Size, S.Glyph, P, S.Top, L.CaptionHeight);
  }
  D.SetWidthEllipse(L.Ellipse);
  D.SetHeightEllipse(L.Ellipse);
}

// Makes the template form without an owner, so the caller must free it. The default case stands
// for style 4, as ApplyFormSkin has turned away other numbers.
TFSkinTemplate *CreateTemplate(int Style)
{
  switch (Style) {
  case 0:
    return CreateForm<TFNormalDesigne>(nullptr);
  case 1:
    return CreateForm<TFMainDesigne>(nullptr);
  case 2:
    return CreateForm<TFSmallDesigne>(nullptr);
  case 3:
    return CreateForm<TFToolsDesigne>(nullptr);
  default:
    return CreateForm<TFMiddleDesigne>(nullptr);
  }
}

} // namespace

TFSkinTemplate::TFSkinTemplate(TComponent *AOwner, int Style) : TForm(AOwner)
{
  // The form is the designer's owner, and the look is complete before the designer is made active
  // below.
  FormDesigne = new TKaFormDesigner(this);
  FormDesigne->SetName("FormDesigne");
  const TLookSpec &L = Spec(Style);
  BuildLook(*FormDesigne, L);
  SetColor(L.FormColor);
  FormDesigne->SetActive(true);
}

TKaFormDesigner *ApplyFormSkin(TCustomForm *Form, int Style)
{
  // Checked before anything is created, so a refused call leaves the form as it was.
  if (!Form || Style < 0 || Style > 4)
    return nullptr;
  // The template is needed only as the source of the copy and is freed on return, also when
  // something throws. It is built before the form gets its designer, so a failure in building it
  // does not touch the form.
  const std::unique_ptr<TFSkinTemplate> Template(CreateTemplate(Style));
  auto *Designer = new TKaFormDesigner(Form);
  try {
    Designer->Assign(*Template->FormDesigne);
  } catch (...) {
    // A designer half copied would leave the form with a broken frame.
    delete Designer;
    throw;
  }
  Form->SetColor(Template->Color());
  // Activated last, once settings and colour are both in place.
  Designer->SetActive(true);
  return Designer;
}

} // namespace nv
