// `TFShowModule`: the explanation pop-up of a lesson. A borderless, rounded,
// always-on-top cream window with one help viewer showing a topic of a page
// file "Teacher/<page>.<language>.xcf", in one of three modes: a plain note
// that the lesson's tick closes at its time, a modal page with Next, Stop
// and "Continue without stop", and a modal page with Stop only. One instance
// is made on the first page and kept (ShowModule()).
#pragma once

#include "platform/gui/Forms.h"
#include "platform/rtl/CodePages.h"

#include <cstdint>
#include <string>

namespace nv {

class TBitBtn;
class TCheckBox;
class TKaFormLanguage;
class TKaXMLHelp;
class TShape;

// The page file of a lesson page: "<page>.<language>.xcf" in the program's
// "Teacher" folder, else the Russian page for Ukrainian and the English one
// for any other language; names are matched without regard to case. Answers
// the first choice's name when no file exists.
std::string ExplanationPageFile(const std::string &ProgramFolder, const std::string &Page,
                                const std::string &Language);

// Whether a link of a page goes to the desktop's browser: http and https only.
bool ExplanationLinkOpens(const std::string &Link);

// Where the pop-up's parts go for a page of W x H pixels: a plain note
// (neither mode), Next, Stop and the box (Buttons), or Stop only (StopOnly).
struct TShowLayout
{
  int ClientWidth = 0, ClientHeight = 0;
  TRect Viewer;
  int SeparatorTop = 0, SeparatorWidth = 0, CheckTop = 0, ButtonsTop = 0;
  bool NextShown = false, StopShown = false, CheckShown = false;
};
TShowLayout ShowModuleLayout(int W, int H, bool Buttons, bool StopOnly);

// A show step as the pop-up takes it.
struct TExplanationPage
{
  std::string File;
  std::string Topic;
  int Time = 0; // ms; 1000 when not above 0
  bool Modal = false;
  bool Stop = false;
  unsigned CodePage = kDefaultCodePage; // of the page's 8-bit text
};

class TFShowModule : public TForm
{
public:
  explicit TFShowModule(TComponent *AOwner);
  ~TFShowModule() override;

  TKaXMLHelp *HShow;
  TBitBtn *BBNext;
  TBitBtn *BBStop;
  TKaFormLanguage *FLShowModule;
  TCheckBox *CBNotStop;
  TShape *SShow;

  // Shows the page: modal for a stop page and for a modal one while
  // ContinueWithoutStop is not set (the box changes it), else a plain note
  // closed at ClosingTime (tick-count ms). Answers true when the lesson is to
  // stop (Stop or Esc on a modal page that is no stop page).
  bool ShowPage(const TExplanationPage &Page, bool &ContinueWithoutStop);
  // Sizes the pop-up to its page in the current mode.
  void Arrange();

  // The note's time has come (or was never set): a plain note is closed;
  // modal pages stay until their buttons or keys close them.
  void Tick(std::uint64_t Now);
  std::uint64_t ClosingTime() const { return FClosingTime; }
  bool ButtonsMode() const { return FButtons; }
  bool StopOnlyMode() const { return FStopOnly; }

  void FormKeyDown(std::uint16_t &Key, TShiftState Shift);
  void CBNotStopClick();
  void HShowClickRef(const std::string &Link);

protected:
  void DoCreate() override;
  void Paint() override;

private:
  bool FButtons = false;
  bool FStopOnly = false;
  std::uint64_t FClosingTime = 0;
  bool *FNotStopMark = nullptr; // the lesson's mark while a page is up
};

// The pop-up once a page was shown, else nullptr; MakeShowModule makes it,
// FreeShowModule frees it (the main window does when it goes).
TFShowModule *ShowModule();
TFShowModule &MakeShowModule();
void FreeShowModule();

} // namespace nv
