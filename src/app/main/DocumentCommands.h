// The rules of the main window's document commands that need no window:
// which commands a document's state enables, the zoom steps, the zoom menu
// and field, the command line, and which files go through the MIDI import
// options.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nv {

struct TDocumentState
{
  bool Document = false; // a document is active
  bool View = false;     // it has an active view
  bool Playing = false;  // a view plays, in this tab or another
  bool Modified = false;
};

struct TCommandEnabled
{
  std::string Name; // an action, or the zoom field and its drop-down
  bool Enabled;
};

// Every command and control that follows the active document, with whether
// it is enabled.
std::vector<TCommandEnabled> DocumentCommandStates(const TDocumentState &State);

// The zoom steps: +25 below 900, -25 above 25, else unchanged.
int ZoomedIn(int Zoom);
int ZoomedOut(int Zoom);
// The zoom menu's entries, in percent.
inline constexpr std::array<int, 14> ZoomMenuPercents = {25,  50,  75,  100, 125, 150, 175,
                                                         200, 225, 250, 300, 400, 600, 900};
std::string ZoomMenuCaption(int Percent);
// The number of a zoom menu caption ("150 %" gives 150).
int ZoomOfMenuCaption(const std::string &Caption);
// The zoom field's text: its number (100 when it is none) when that lies
// within 25..899; nothing otherwise.
std::optional<int> ZoomOfField(const std::string &Text);

// ".mid", ".midi", ".kar" (any case): opened after the import options.
bool AsksMidiImportOptions(const std::string &Path);
// The files the program opens from its command line: documents, MIDI and
// MusicXML files.
bool OpensFromCommandLine(const std::string &Path);

enum TCommandLineFinish
{
  cfNone,
  cfPlay,
  cfPrint
};
struct TCommandLine
{
  std::vector<std::string> Files;
  std::vector<std::string> Missing; // of a kind the program opens
  TCommandLineFinish Finish = cfNone;
};
// "/a" plays, "/p" prints (the later wins, any case); every other argument
// that names an existing file of a kind the program opens is opened, in
// order. Paths are taken from Folder (the working folder) and kept whole,
// so that the recent-file list finds them from anywhere.
TCommandLine ParseCommandLine(const std::vector<std::string> &Arguments,
                              const std::function<bool(const std::string &)> &FileExists,
                              const std::string &Folder);

} // namespace nv
