// The tool forms of the main window, the navigator and the playback panel:
// each docks onto its sheet of the tool panel PCTools or floats as a window
// of its own. A form takes part through its client panel "PClient", which
// moves between the sheet and the form (TDockLink); the main window links
// the form with its sheet (TProgramToolPanels::LinkToolForm) and keeps whether
// it is attached in its settings. The tool panel holds fourteen sheets.
#pragma once

#include <array>

#include "platform/graphics/GraphicsTypes.h"

namespace nv {

class TCustomForm;
class TDockLink;
class TKaTabSheet;

// The fourteen tool sheets, in their fixed order.
inline constexpr std::array<const char *, 14> ToolSheetNames = {
    "TSNotes", "TSSymbols", "TSExpanded", "TSTerms",  "TSChords",    "TSIntervals", "TSDesign",
    "TSPiano", "TSGuitar",  "TSKeyboard", "TSModify", "TSNavigator", "TSPlaying",   "TSRecording"};
enum TToolSheetIndex
{
  tsiNavigator = 11,
  tsiPlaying = 12,
  tsiRecording = 13
};

enum TToolPanelKind
{
  tpNavigator,
  tpPlaying
};
inline constexpr int ToolPanelKindCount = 2;

// A tool form and its link with its sheet (both owned by the main window).
struct TToolPanelLink
{
  TCustomForm *Form = nullptr;
  TDockLink *Link = nullptr;
};

// How far a docked panel's tab must be dragged before the drag begins, and
// how far from its start a drop must land before the panel floats.
inline constexpr int ToolDragThreshold = 40;

// Shows or hides a docked tool's sheet, its page and its tab together.
void ShowToolSheet(TKaTabSheet &Sheet, bool Show);

// What a tool form does after it has been docked or floated and after the
// tool panel turned: the navigator follows the panel's orientation, the
// playback panel rearranges its controls. A form without it keeps its
// layout.
class IToolPanelForm
{
public:
  virtual ~IToolPanelForm() = default;
  virtual void ApplyToolPanelLayout() = 0;
};

// Where a dock drag that began at Start and ended at Drop leaves a form of
// FormHeight: it floats when the drop lies more than the threshold away on
// either axis, with its lower-left corner at the drop point.
struct TToolDrop
{
  bool Floats = false;
  TPoint TopLeft;
};
TToolDrop ToolPanelDrop(TPoint Start, TPoint Drop, int FormHeight);

} // namespace nv
