// The splash: the about picture in a shaped window while the program starts.
#pragma once

#include "platform/graphics/Picture.h"
#include "platform/gui/Forms.h"

#include <string>

namespace nv {

class TKaFormDesigner;

class TFLogoModule : public TForm
{
public:
  TFLogoModule(TComponent *AOwner, std::string ProgramFolder);
  ~TFLogoModule() override;

  TKaFormDesigner *FDAboutModule = nullptr;

  TPicture &Picture() { return FPicture; }
  const std::string &PictureName() const { return FPictureName; }
  // Whether a key, a click, the loss of the focus or the deactivation close it.
  bool CanClose() const { return FCanClose; }
  void SetCanClose(bool Value) { FCanClose = Value; }

protected:
  void DoCreate() override;
  void DoShow() override;
  void DoClose(TCloseAction &Action) override;
  void Deactivate() override;
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;

private:
  void CloseByUser();

  std::string FProgramFolder;
  std::string FPictureName;
  TPicture FPicture;
  bool FCanClose = false;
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
