// The main window's frame: the named components it is built from (by the
// names the language files and lessons find them), their lookups by name,
// what the window was made with and where it tells the user something.
// The lowest layer of TFProgramModule, which builds the components
// (ProgramModule.cpp); the layers between add the window's behaviour.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/main/ProgramSettings.h"
#include "app/main/ProgramStart.h"
#include "platform/gui/Forms.h"

namespace nv {

class TAction;
class TActionList;
class TEdit;
class TImageList;
class TKaContextMenu;
class TKaFormLanguage;
class TKaImageTrack;
class TKaLanguage;
class TKaMenu;
class TKaMenuItem;
class TKaPageControl;
class TKaTabSheet;
class TMidiInput;
class TMidiOutput;
class TPanel;
class TSpeedButton;
class TSplitter;
class TTimer;

class TProgramWindow : public TForm, public TProgramSettings
{
public:
  TProgramWindow(TComponent *AOwner, TProgramStart Start);

  // Components, by the names the language files and lessons use.
  TKaLanguage *LMain;
  TKaFormLanguage *FLProgramModule;
  TActionList *ALProgram;
  TTimer *TMain;
  TMidiOutput *MOScore;
  TMidiInput *MIScore;
  TKaPageControl *PCTools;
  TKaPageControl *PCFiles;
  std::array<TKaTabSheet *, 14> ToolSheets{};
  TImageList *ILProgram = nullptr; // the toolbars' pictures
  TKaMenu *MMProgramModule = nullptr;
  TPanel *CBProgram = nullptr; // the tool bar panel
  TKaMenu *MTFile = nullptr;
  TKaMenu *MTEdit = nullptr;
  TKaMenu *MTTools = nullptr;
  TKaMenu *MTProgram = nullptr;
  TKaMenu *MTEditors = nullptr;
  TKaContextMenu *CMFiles = nullptr;
  TEdit *EZoom = nullptr;            // the zoom field, in MIZoom
  TKaContextMenu *CMZoom = nullptr;  // the zoom menu under it
  TKaImageTrack *TBVolume = nullptr; // the master volume, in MIVolume
  // The splitter above (beside) the tool panel; the tool panel's title
  // buttons; its turn button; the window's hide/show-tools and screen-mode
  // buttons at the top right.
  TSplitter *SBottom = nullptr;
  TPanel *PTools = nullptr;
  TSpeedButton *SBUnttachTool = nullptr;
  TSpeedButton *SBCloseTool = nullptr;
  TSpeedButton *CBSettings = nullptr;
  TPanel *PRotate = nullptr;
  TSpeedButton *CBRotate = nullptr;
  TPanel *PTopHide = nullptr;
  TSpeedButton *SBHideTools = nullptr;
  TSpeedButton *SBShowTools = nullptr;
  TSpeedButton *CBFullScreen = nullptr;
  TSpeedButton *CBNormalScreen = nullptr;
  TImageList *ILTools = nullptr; // the tool sheets' tab pictures: ITop, ILeft
  // The font toolbar (band 5) and its fields.
  TKaMenu *MTSettings = nullptr;
  TKaContextMenu *CMNoteStyle = nullptr;
  TEdit *ENoteStyle = nullptr;
  TEdit *EFontName = nullptr;
  TEdit *EFontSize = nullptr;
  TEdit *EFontScale = nullptr;

  TAction *Action(const std::string &Name) const;
  TKaTabSheet *ToolSheet(const std::string &Name) const;
  TKaMenuItem *MenuItem(const std::string &Name) const;
  const std::vector<std::string> &Arguments() const { return FStart.Arguments; }
  // Start-up has ended; the docking phase of start-up runs.
  bool Ready() const { return FReady; }
  bool DockingPhase() const { return FDockingPhase; }

protected:
  // Through the start's Notice when it has one, else a message box.
  void Notice(const std::string &Caption, const std::string &Text);

  TProgramStart FStart;
  bool FDestroying = false; // the window's end has begun
  bool FDockingPhase = false;
  bool FReady = false;
};

} // namespace nv
