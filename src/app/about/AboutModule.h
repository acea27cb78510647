// The about box: the picture with the version, the scrolling credits and
// the contact lines, closed by any click or key.
#pragma once

#include "platform/gui/Forms.h"

#include <string>

namespace nv {

class TImage;
class TShape;
class TLabel;
class TKaScrollText;
class TKaCharButton;
class TKaFormDesigner;
class TKaFormLanguage;

class TFAboutModule : public TForm
{
public:
  TFAboutModule(TComponent *AOwner, std::string ProgramFolder, std::string Language);

  TKaFormDesigner *FDAboutModule = nullptr;
  TImage *Image = nullptr;
  TShape *Shape1 = nullptr;
  TLabel *LVersion = nullptr;
  TKaScrollText *STDevelopers = nullptr;
  TKaCharButton *CBDevelopersUp = nullptr;
  TKaCharButton *CBDevelopersDown = nullptr;
  TLabel *LMail1 = nullptr;
  TLabel *LMail2 = nullptr;
  TLabel *LSite = nullptr;
  TLabel *LPhone = nullptr;
  TKaFormLanguage *FLAboutModule = nullptr;

  // Whether a click or key closes the box.
  bool ClickCloses() const { return FClickCloses; }
  void SetClickCloses(bool Value) { FClickCloses = Value; }

  // The credits move by 16 pixels, within their text.
  void CBDevelopersUpButtonClick();
  void CBDevelopersDownButtonClick();
  // Closes the box and writes to the label's address.
  void LMail1Click();
  void LMail2Click();

protected:
  void DoCreate() override;
  void DoShow() override;
  void Deactivate() override;
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void CloseByUser();
  void MailTo(const TLabel &Label);
  void FillCredits();

  std::string FProgramFolder;
  std::string FLanguage;
  bool FClickCloses = false;
};

// The command "About...": the box, modal, then freed.
void ShowAboutBox(const std::string &ProgramFolder, const std::string &Language);

} // namespace nv
