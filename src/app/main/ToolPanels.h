// The tool forms of the main window, the navigator and the playback panel:
// each docks onto its sheet of the tool panel PCTools or floats as a window
// of its own. A form takes part through its client panel "PClient", which
// moves between the sheet and the form (TDockLink); the main window links
// the form with its sheet (TFProgramModule::LinkToolForm) and keeps whether
// it is attached in its settings.
#pragma once

#include "platform/graphics/GraphicsTypes.h"

namespace nv {

enum TToolPanelKind
{
  tpNavigator,
  tpPlaying
};
inline constexpr int ToolPanelKindCount = 2;

// How far a docked panel's tab must be dragged before the drag begins, and
// how far from its start a drop must land before the panel floats.
inline constexpr int ToolDragThreshold = 40;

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
