// The splash: the about picture in a shaped window while the program starts.
#pragma once

#include "app/about/AboutWindow.h"
#include "platform/graphics/Picture.h"

#include <string>

namespace nv {

class TKaFormDesigner;

class TFLogoModule : public TClickClosedForm
{
public:
  TFLogoModule(TComponent *AOwner, std::string ProgramFolder);
  ~TFLogoModule() override;

  TKaFormDesigner *FDAboutModule = nullptr;

  TPicture &Picture() { return FPicture; }
  const std::string &PictureName() const { return FPictureName; }

protected:
  void DoCreate() override;
  void DoShow() override;
  void DoClose(TCloseAction &Action) override;
  void Paint() override;

private:
  std::string FProgramFolder;
  std::string FPictureName;
  TPicture FPicture;
};

// The splash while it is up (nullptr otherwise).
TFLogoModule *Splash();
// At the start: shows the splash when the program folder holds its picture
// and lets it paint at once.
void ShowSplash(const std::string &ProgramFolder);
// Once the main window is up: the splash may close, and comes to the front.
void ReleaseSplash();
// The main timer's: closes the splash whatever its flag.
void CloseSplash();

} // namespace nv
