/*
 * Builds the about box in code, shows it modally and frees it afterwards. ShowAboutBox makes the
 * form and lets clicks close it; DoCreate makes and wires the child controls, and DoShow fills in
 * the version text and the picture. Clicks on the plain controls go through CloseByUser, which
 * obeys the form's click-closes flag, while the arrows scroll the credits and the mail labels
 * close the box before they open a link.
 */
#include "app/about/AboutModule.h"

#include "app/about/AboutWindow.h"
#include "components/controls/KaCharButton.h"
#include "components/controls/KaScrollText.h"
#include "components/skins/KaFormDesigner.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/HtmlView.h"
#include "platform/gui/StdCtrls.h"

namespace nv {
namespace {

constexpr int DesignWidth = 577;
constexpr int DesignHeight = 484;
// Pixels per arrow click; both handlers also use it to test whether a whole step still fits.
constexpr int CreditStep = 16;
constexpr int CreditIndent = 24;

// Role headings, each followed by the people in that role.
struct TCreditRole
{
  const char *Heading;
  std::vector<const char *> Names;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<TCreditRole> &Credits()
{
  static const std::vector<TCreditRole> Roles = {
      {"Software developers", {"The Notavio Pressa team"}},
      {"Concept design:", {"The Notavio Pressa team"}},
      {"User Guide & Help", {"The Notavio Pressa writers"}},
      {"Music advisers", {"Teachers and players of the Notavio Pressa community"}},
  };
  return Roles;
}

TLabel *NewLabel(TFAboutModule &Form, const char *Name, int Left, int Top, const std::string &Text)
{
  auto *Label = new TLabel(&Form);
  Label->SetName(Name);
  Label->SetParent(&Form);
  Label->SetBounds(Left, Top, 10, 10);
  Label->SetCaption(Text);
  return Label;
}

} // namespace

TFAboutModule::TFAboutModule(TComponent *AOwner, std::string ProgramFolder, std::string Language)
    : TClickClosedForm(AOwner), FProgramFolder(std::move(ProgramFolder)),
      FLanguage(std::move(Language))
{
}

void TFAboutModule::DoCreate()
{
  SetName("FAboutModule");
  SetBorderStyle(bsNone);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetBounds(0, 0, DesignWidth, DesignHeight);
  FDAboutModule = GiveAboutOutline(*this);

  Image = new TImage(this);
  Image->SetName("Image");
  Image->SetParent(this);
  Image->SetAlign(alClient);
  Image->SetCenter(true);

  Shape1 = new TShape(this);
  Shape1->SetName("Shape1");
  Shape1->SetParent(this);
  // The top equals AboutBodyTop, so the frame follows the body of the window's outline: 484 - 79 =
  // 405 pixels high, down to the form's lower edge.
  Shape1->SetBounds(0, 79, DesignWidth, DesignHeight - 79);
  Shape1->SetShape(stRoundRect);
  Shape1->Pen().SetWidth(3);
  Shape1->Pen().SetColor(clNavy);
  // A clear brush leaves the inside unpainted, so the picture shows through the frame.
  Shape1->Brush().SetStyle(bsClear);

  // The caption stays empty until DoShow, which knows the language's version text.
  LVersion = NewLabel(*this, "LVersion", 32, 96, "");
  LVersion->Font().SetHeight(18);
  LVersion->Font().SetStyle(TFontStyles{fsBold});
  LVersion->Font().SetColor(clNavy);

  STDevelopers = new TKaScrollText(this);
  STDevelopers->SetName("STDevelopers");
  STDevelopers->SetParent(this);
  STDevelopers->SetBounds(32, 184, 400, 224);
  // Needs STDevelopers, so it comes after the control is made.
  FillCredits();

  // Go is captured by value because the click handler outlives this call; one lambda thus serves
  // both buttons.
  auto Arrow = [this](const char *Name, int Top, TKaArrowStyle Style, void (TFAboutModule::*Go)()) {
    auto *B = new TKaCharButton(this);
    B->SetName(Name);
    B->SetParent(this);
    B->SetBounds(440, Top, 16, 16);
    B->SetFlat(true);
    B->SetDropWidth(15);
    B->SetArrowStyle(Style);
    B->OnButtonClick = [this, Go](TObject *) { (this->*Go)(); };
    return B;
  };
  // The arrows stand 8 pixels right of the text (32 + 400 + 8 = 440) and line up with its top,
  // 184, and its bottom, 392 + 16 = 408.
  CBDevelopersUp = Arrow("CBDevelopersUp", 184, asUp, &TFAboutModule::CBDevelopersUpButtonClick);
  CBDevelopersDown =
      Arrow("CBDevelopersDown", 392, asDown, &TFAboutModule::CBDevelopersDownButtonClick);

  LMail1 = NewLabel(*this, "LMail1", 32, 438, "support@notavio.example");
  LMail2 = NewLabel(*this, "LMail2", 300, 438, "sales@notavio.example");
  for (TLabel *Mail : {LMail1, LMail2}) {
    Mail->Font().SetStyle(TFontStyles{fsUnderline});
    Mail->Font().SetColor(clNavy);
    Mail->SetCursor(crHandPoint);
  }
  LMail1->OnClick = [this](TObject *) { LMail1Click(); };
  LMail2->OnClick = [this](TObject *) { LMail2Click(); };
  LSite = NewLabel(*this, "LSite", 32, 456, "www.notavio.example");
  LPhone = NewLabel(*this, "LPhone", 300, 456, "Notavio Pressa");

  // A click anywhere on the box closes it, also on its pieces.
  auto Closes = [this](TObject *) { CloseByUser(); };
  // The mail labels and the arrows are left out, since this assignment would replace the handlers
  // they were given above.
  for (TControl *C :
       std::initializer_list<TControl *>{Image, Shape1, LVersion, STDevelopers, LSite, LPhone})
    C->OnClick = Closes;

  FLAboutModule = new TKaFormLanguage(this);
  FLAboutModule->SetName("FLAboutModule");
  // Made here, after the form's Loaded: the credits take the language now.
  FLAboutModule->ApplyLanguage();
  TClickClosedForm::DoCreate();
}

void TFAboutModule::FillCredits()
{
  TKaTextItems Lines;
  for (const TCreditRole &Role : Credits()) {
    TKaTextItem *Heading = Lines.Add();
    Heading->SetText(Role.Heading);
    Heading->Font().SetHeight(13);
    Heading->Font().SetStyle(TFontStyles{fsBold});
    Heading->Font().SetColor(clNavy);
    for (const char *Name : Role.Names) {
      TKaTextItem *Line = Lines.Add();
      Line->SetText(Name);
      Line->SetX(CreditIndent);
      Line->Font().SetHeight(13);
      Line->Font().SetStyle(TFontStyles{fsBold});
      Line->Font().SetColor(clWindowText);
    }
  }
  STDevelopers->SetText(Lines);
}

void TFAboutModule::DoShow()
{
  LVersion->SetCaption(AboutVersionText(FLanguage));
  // A failed load leaves the picture empty, so the next show tries again; a loaded one is kept.
  if (Image->Picture().Empty())
    LoadAboutPicture(Image->Picture(), FProgramFolder);
  TClickClosedForm::DoShow();
}

void TFAboutModule::CBDevelopersUpButtonClick()
{
  // Moves by whole steps only, so the offset can't become negative.
  if (STDevelopers->OffsetY() >= CreditStep)
    STDevelopers->SetOffsetY(STDevelopers->OffsetY() - CreditStep);
}

void TFAboutModule::CBDevelopersDownButtonClick()
{
  // The offset after the step may not pass TotalHeight - Height. With a text of 300 pixels in the
  // 224 high box, 300 - 224 - 16 = 60, so offset 48 still moves to 64 and 64 stays. A text shorter
  // than the box doesn't move from 0.
  if (STDevelopers->TotalHeight() - STDevelopers->Height() - CreditStep >= STDevelopers->OffsetY())
    STDevelopers->SetOffsetY(STDevelopers->OffsetY() + CreditStep);
}

void TFAboutModule::MailTo(const TLabel &Label)
{
  // The address is copied out of the label first, so nothing reads the label once the form is
  // closing.
  const std::string Address = "mailto:" + Label.Caption();
  Close();
  OpenExternalLink(Address);
}

void TFAboutModule::LMail1Click()
{
  MailTo(*LMail1);
}

void TFAboutModule::LMail2Click()
{
  MailTo(*LMail2);
}

void ShowAboutBox(const std::string &ProgramFolder, const std::string &Language)
{
  // The box has no owner, so the unique_ptr alone frees it after ShowModal returns.
  std::unique_ptr<TFAboutModule> Box(CreateForm<TFAboutModule>(nullptr, ProgramFolder, Language));
  // Must precede ShowModal, which returns only when the box is closed; the flag starts as false,
  // and CloseByUser would then do nothing.
  Box->SetClickCloses(true);
  Box->ShowModal();
}

} // namespace nv
