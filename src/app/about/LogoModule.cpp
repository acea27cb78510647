/*
 * Keeps track of one start-up picture window through a file-level pointer, which the free
 * functions test before they act. ShowSplash creates the window, DoShow fits it to the loaded
 * picture, and closing or destroying it clears the pointer, after which ReleaseSplash and
 * CloseSplash do nothing.
 */
#include "app/about/LogoModule.h"

#include "app/about/AboutWindow.h"
#include "platform/graphics/Canvas.h"
#include "platform/gui/Application.h"
#include "platform/rtl/FilePaths.h"

namespace nv {
namespace {

TFLogoModule *TheSplash = nullptr;

} // namespace

TFLogoModule::TFLogoModule(TComponent *AOwner, std::string ProgramFolder)
    : TClickClosedForm(AOwner), FProgramFolder(std::move(ProgramFolder)),
      FPictureName(AboutPictureName)
{
}

TFLogoModule::~TFLogoModule()
{
  if (TheSplash == this)
    TheSplash = nullptr;
}

void TFLogoModule::DoCreate()
{
  SetName("FLogoModule");
  SetBorderStyle(bsNone);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetBounds(0, 0, 540, 410);
  FDAboutModule = GiveAboutOutline(*this);
  TClickClosedForm::DoCreate();
}

void TFLogoModule::DoShow()
{
  if (LoadAboutPicture(FPicture, FProgramFolder))
    SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
  // Centring follows the resize because it needs the final width and height.
  const TPoint At = CentredOnScreen({Screen().Width(), Screen().Height()}, {Width(), Height()});
  SetBounds(At.X, At.Y, Width(), Height());
  TClickClosedForm::DoShow();
}

void TFLogoModule::Paint()
{
  if (const TGraphic *G = FPicture.Graphic())
    Canvas().Draw(0, 0, *G);
  TClickClosedForm::Paint();
}

void TFLogoModule::DoClose(TCloseAction &Action)
{
  TClickClosedForm::DoClose(Action);
  Action = caFree;
  // The pointer goes at the close itself, without waiting for the destructor, so Splash() stops
  // handing out a form that is about to be freed.
  if (TheSplash == this)
    TheSplash = nullptr;
}

TFLogoModule *Splash()
{
  return TheSplash;
}

void ShowSplash(const std::string &ProgramFolder)
{
  // Folder and picture name are joined as they are, with no separator added.
  if (TheSplash || FindFileCaseInsensitive(ProgramFolder + AboutPictureName).empty())
    return;
  TheSplash = CreateForm<TFLogoModule>(nullptr, ProgramFolder);
  TheSplash->Show();
  Application().ProcessMessages();
}

void ReleaseSplash()
{
  if (!TheSplash)
    return;
  TheSplash->SetClickCloses(true);
  TheSplash->Show();
}

void CloseSplash()
{
  if (TheSplash)
    TheSplash->Close();
}

} // namespace nv
