// The about box: the picture with the version, the scrolling credits and
// the contact lines, closed by any click or key.
#pragma once

#include "app/about/AboutWindow.h"

#include <string>

namespace nv {

class TImage;
class TShape;
class TLabel;
class TKaScrollText;
class TKaCharButton;
class TKaFormDesigner;
class TKaFormLanguage;

class TFAboutModule : public TClickClosedForm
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

  // The credits move by 16 pixels, within their text.
  void CBDevelopersUpButtonClick();
  void CBDevelopersDownButtonClick();
  // Closes the box and writes to the label's address.
  void LMail1Click();
  void LMail2Click();

protected:
  void DoCreate() override;
  void DoShow() override;

private:
  void MailTo(const TLabel &Label);
  void FillCredits();

  std::string FProgramFolder;
  std::string FLanguage;
};

// The command "About...": the box, modal, then freed.
void ShowAboutBox(const std::string &ProgramFolder, const std::string &Language);

} // namespace nv
