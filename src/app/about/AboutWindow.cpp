#include "app/about/AboutWindow.h"

#include "app/about/AboutOutline.h"
#include "components/skins/KaFormDesigner.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Streams.h"

#include <memory>

namespace nv {

TWindowRegion AboutWindowRegion(int Width, int Height)
{
  TWindowRegion Region;
  Region.RoundRects.push_back(
      {TRect{0, AboutBodyTop, Width, Height}, AboutCornerEllipse, AboutCornerEllipse});
  std::vector<TPoint> Figure;
  for (const TOutlinePoint &P : AboutFigure)
    Figure.push_back(TPoint{P.X, P.Y});
  Region.Polygons.push_back(std::move(Figure));
  return Region;
}

TKaFormDesigner *GiveAboutOutline(TCustomForm &Form)
{
  auto *Designer = new TKaFormDesigner(&Form);
  Designer->SetName("FDAboutModule");
  Designer->CaptionSetting().SetHeight(0);
  Designer->OnCreateRgn = [&Form](TObject *, TWindowRegion &Region) {
    Region = AboutWindowRegion(Form.Width(), Form.Height());
  };
  Designer->SetActive(true);
  return Designer;
}

bool LoadAboutPicture(TPicture &Picture, const std::string &ProgramFolder)
{
  const std::string File = FindFileCaseInsensitive(ProgramFolder + AboutPictureName);
  if (File.empty())
    return false;
  try {
    TMemoryStream Bytes;
    Bytes.LoadFromFile(File);
    // The picture takes the decoded graphic itself (no copy of its pixels);
    // a damaged file leaves the picture as it was.
    std::unique_ptr<TGraphic> Loaded = CreateGraphic(TGraphicKind::Bitmap);
    Loaded->LoadFromBytes(Bytes.Bytes());
    if (Loaded->Empty())
      return false;
    Picture.SetGraphic(std::move(Loaded));
  } catch (const std::exception &) {
    return false; // a damaged or unreadable picture leaves the window plain
  }
  return true;
}

TPoint CentredOnScreen(TSize Screen, TSize Size)
{
  return TPoint{(Screen.cx - Size.cx) / 2, (Screen.cy - Size.cy) / 2};
}

void TClickClosedForm::CloseByUser()
{
  if (FClickCloses)
    Close();
}

void TClickClosedForm::Deactivate()
{
  TForm::Deactivate();
  // Without a pointer grab, a click on another window reaches us this way.
  CloseByUser();
}

void TClickClosedForm::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  TForm::KeyDown(Key, Shift);
  CloseByUser();
}

void TClickClosedForm::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TForm::MouseDown(Button, Shift, X, Y);
  CloseByUser();
}

std::string AboutVersionText(const std::string &Language)
{
  if (Language == "RUS")
    return "Версия 6.115";
  if (Language == "UKR")
    return "Версiя 6.115"; // with a Latin i, as the Ukrainian texts are kept
  return "Version 6.115";
}

} // namespace nv
