/*
 * Shows a lesson's explanation page in a single form kept in TheShowModule. ShowPage loads the
 * page, sets the mode in FButtons and FStopOnly, and calls Arrange, which sizes the form through
 * ShowModuleLayout before it comes up. A modal page ends with the result of a button or key, while
 * a note is closed by Tick once FClosingTime is reached. During ShowPage, FNotStopMark points at
 * the caller's flag, so the check box can change it directly.
 */
#include "app/tutor/ShowModule.h"

#include "app/main/ProgramFiles.h"
#include "components/help/KaXMLHelp.h"
#include "components/help/TagText.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/Application.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/HtmlView.h"
#include "platform/gui/Keys.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>

namespace nv {

namespace {

constexpr int DefaultClosingMs = 1000;
constexpr int ViewerMargin = 8;
constexpr int ButtonsMinWidth = 240;
constexpr int ButtonWidth = 110;
constexpr int ButtonHeight = 23;

TFShowModule *TheShowModule = nullptr;

} // namespace

std::string ExplanationPageFile(const std::string &ProgramFolder, const std::string &Page,
                                const std::string &Language)
{
  const std::string Base = "Teacher/" + Page;
  const std::string First = Base + "." + Language + ".xcf";
  if (std::string Found = ExistingProgramFile(ProgramFolder, First); !Found.empty())
    return Found;
  const std::string Fallback = Base + "." + LowerCase(FallbackLanguage(Language)) + ".xcf";
  if (std::string Found = ExistingProgramFile(ProgramFolder, Fallback); !Found.empty())
    return Found;
  return ProgramFolder + First;
}

bool ExplanationLinkOpens(const std::string &Link)
{
  const std::string L = TrimBlanks(Link);
  return StartsText("http://", L) || StartsText("https://", L);
}

TFShowModule::TFShowModule(TComponent *AOwner) : TForm(AOwner)
{
  TheShowModule = this;
}

TFShowModule::~TFShowModule()
{
  // The check keeps the pointer of another form that may have been made since.
  if (TheShowModule == this)
    TheShowModule = nullptr;
}

void TFShowModule::DoCreate()
{
  SetName("FShowModule");
  SetBorderStyle(bsNone);
  SetBorderIcons({});
  SetFormStyle(fsStayOnTop);
  // The form gets keys before the focused control does, so Space and Esc reach FormKeyDown even
  // when a button or the box has the focus.
  SetKeyPreview(true);
  SetColor(clCream);
  SetBounds(20, 100, 228, 147);

  HShow = new TKaXMLHelp(this);
  HShow->SetName("HShow");
  HShow->SetParent(this);
  HShow->SetBounds(ViewerMargin, ViewerMargin, 212, 131);
  HShow->SetParagraph(8);
  HShow->SetAutosize(true);
  HShow->SetColor(clCream);
  HShow->OnClickRef = [this](TObject *, const std::string &Link) { HShowClickRef(Link); };

  // Only the size counts here, as Arrange sets the place. The modal result is what ShowModal
  // answers after a click.
  auto Button = [this](const char *Name, const char *Caption, TModalResult Result) {
    auto *B = new TBitBtn(this);
    B->SetName(Name);
    B->SetParent(this);
    B->SetCaption(Caption);
    B->SetModalResult(Result);
    B->SetBounds(0, 0, ButtonWidth, ButtonHeight);
    return B;
  };
  BBNext = Button("BBNext", "Next (Space)", mrOk);
  BBStop = Button("BBStop", "Stop (Esc)", mrCancel);

  FLShowModule = new TKaFormLanguage(this);
  FLShowModule->SetName("FLShowModule");

  CBNotStop = new TCheckBox(this);
  CBNotStop->SetName("CBNotStop");
  CBNotStop->SetParent(this);
  CBNotStop->SetCaption("Continue without stop");
  CBNotStop->SetBounds(10, 0, 220, 17);
  CBNotStop->OnClick = [this](TObject *) { CBNotStopClick(); };

  SShow = new TShape(this);
  SShow->SetName("SShow");
  SShow->SetParent(this);
  SShow->SetShape(stRectangle);
  SShow->SetBounds(10, 0, 208, 1);

  OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState Shift) { FormKeyDown(Key, Shift); };
  TForm::DoCreate();
}

TShowLayout ShowModuleLayout(int W, int H, bool Buttons, bool StopOnly)
{
  TShowLayout L;
  // Below is the height not given to the viewer. With Buttons, a page of 300 x 100 gives a client
  // area of 316 x 165: the viewer ends at 108, the line is at 114, the box at 117 and the buttons
  // at 135.
  int Below = 2 * ViewerMargin;
  if (!Buttons && !StopOnly) {
    L.ClientWidth = W + 2 * ViewerMargin;
    L.ClientHeight = H + 2 * ViewerMargin;
  } else {
    // At the smallest width, 240, Next starts at 240 - 8 - 220 - 4 = 8, so both buttons still fit.
    L.ClientWidth = W <= ButtonsMinWidth ? ButtonsMinWidth : W + 2 * ViewerMargin;
    Below = StopOnly ? 45 : 65;
    L.ClientHeight = H <= 20 ? Below + 20 : H + Below;
    L.StopShown = true;
    L.NextShown = L.CheckShown = !StopOnly;
  }
  L.Viewer = TRect{ViewerMargin, ViewerMargin, L.ClientWidth - ViewerMargin,
                   ViewerMargin + L.ClientHeight - Below};
  // Worked out for a note as well, where the values mean nothing because the Shown flags stay
  // false.
  L.SeparatorTop = L.ClientHeight - 51;
  L.SeparatorWidth = L.ClientWidth - 20;
  L.CheckTop = L.ClientHeight - 48;
  L.ButtonsTop = L.ClientHeight - 30;
  return L;
}

void TFShowModule::Arrange()
{
  HShow->SetBounds(ViewerMargin, ViewerMargin, HShow->Width(), HShow->Height());
  const TShowLayout L =
      ShowModuleLayout(HShow->DocumentWidth(), HShow->DocumentHeight(), FButtons, FStopOnly);
  SetClientWidth(L.ClientWidth);
  SetClientHeight(L.ClientHeight);
  HShow->SetBounds(L.Viewer.Left, L.Viewer.Top, L.Viewer.Width(), L.Viewer.Height());
  SShow->SetBounds(10, L.SeparatorTop, L.SeparatorWidth, 1);
  CBNotStop->SetTop(L.CheckTop);
  BBStop->SetBounds(L.ClientWidth - ViewerMargin - ButtonWidth, L.ButtonsTop, ButtonWidth,
                    ButtonHeight);
  BBNext->SetBounds(L.ClientWidth - ViewerMargin - 2 * ButtonWidth - 4, L.ButtonsTop, ButtonWidth,
                    ButtonHeight);
  SShow->SetVisible(L.CheckShown);
  CBNotStop->SetVisible(L.CheckShown);
  BBNext->SetVisible(L.NextShown);
  BBStop->SetVisible(L.StopShown);

  TWindowRegion Region;
  // Uses the outer size, so it must come after the client size is set; otherwise the rounded shape
  // would fit the page before.
  Region.RoundRects.push_back({TRect{0, 0, Width() - 1, Height() - 1}, 9, 9});
  SetWindowRegion(Region);
  // Brings the box in line with the lesson's flag. Should this set off CBNotStopClick, the same
  // value is written back.
  if (FNotStopMark)
    CBNotStop->SetChecked(*FNotStopMark);
  Invalidate();
}

bool TFShowModule::ShowPage(const TExplanationPage &Page, bool &ContinueWithoutStop)
{
  TCustomForm *Before = Screen().ActiveForm();
  FNotStopMark = &ContinueWithoutStop;
  HShow->BeginUpdate();
  HShow->SetCodePage(Page.CodePage);
  HShow->SetFileName(Page.File);
  HShow->ClearTopics();
  HShow->OpenTopic(Page.Topic);
  HShow->EndUpdate();
  // Tick must be given the same clock: a page with Time 3000 loaded at tick 50000 closes at the
  // first Tick from 53000 on.
  FClosingTime = GetTickCountMs() + std::uint64_t(Page.Time > 0 ? Page.Time : DefaultClosingMs);

  bool StopLesson = false;
  // Stop wins when both flags are set. A modal page turns into a timed note once
  // ContinueWithoutStop is set.
  if (Page.Stop || (Page.Modal && !ContinueWithoutStop)) {
    // A note from an earlier step may still be up; it is hidden so that the form can come back as
    // a modal one.
    if (Visible())
      Hide();
    // A stop page always waits for its Stop: the mode never depends on the
    // page shown before it.
    FStopOnly = Page.Stop;
    FButtons = !Page.Stop;
    Arrange();
    const TModalResult Result = ShowModal();
    // On a stop page mrCancel only closes the page, and the lesson goes on.
    StopLesson = Result == mrCancel && !Page.Stop;
  } else {
    FButtons = false;
    FStopOnly = false;
    Arrange();
    Show();
  }
  // The flag belongs to the caller and may not outlive this call, so the pointer is dropped;
  // CBNotStopClick then writes nothing.
  FNotStopMark = nullptr;
  // The form may have gone while the page was up.
  for (int I = 0; Before && I < Screen().FormCount(); ++I)
    if (Screen().Forms(I) == Before) {
      // Before is used only now that the list has shown it still exists; until then just its
      // address was compared.
      if (Before != this && Before->Visible())
        Before->SetFocus();
      break;
    }
  // A note stays in front of the form that got the focus back.
  if (Visible())
    BringToFront();
  return StopLesson;
}

void TFShowModule::Tick(std::uint64_t Now)
{
  // Both flags are tested because a stop page has FButtons false, and without the second test it
  // would close by time.
  if (Visible() && !FButtons && !FStopOnly && Now >= FClosingTime)
    Close();
}

void TFShowModule::FormKeyDown(std::uint16_t &Key, TShiftState)
{
  // The keys give the same results as the buttons, so ShowPage need not tell them apart.
  if (Key == VK_ESCAPE)
    SetModalResult(mrCancel);
  else if (Key == VK_SPACE)
    SetModalResult(mrOk);
}

void TFShowModule::CBNotStopClick()
{
  if (FNotStopMark)
    *FNotStopMark = CBNotStop->Checked();
}

void TFShowModule::HShowClickRef(const std::string &Link)
{
  if (ExplanationLinkOpens(Link))
    OpenExternalLink(TrimBlanks(Link));
}

void TFShowModule::Paint()
{
  TCanvas &C = Canvas();
  C.Pen().SetWidth(2);
  C.Pen().SetColor(clBlack);
  C.Brush().SetColor(clCream);
  // The corner size 9 matches the region set in Arrange; the two must change together or the
  // border is cut at the corners.
  C.RoundRect(1, 1, Width() - 2, Height() - 2, 9, 9);
}

TFShowModule *ShowModule()
{
  return TheShowModule;
}

TFShowModule &MakeShowModule()
{
  // The constructor fills TheShowModule, so the result of CreateForm is not needed.
  if (!TheShowModule)
    CreateForm<TFShowModule>(nullptr);
  return *TheShowModule;
}

void FreeShowModule()
{
  // The destructor clears the pointer, and deleting a null pointer does nothing, so a second call
  // has no effect.
  delete TheShowModule;
}

} // namespace nv
