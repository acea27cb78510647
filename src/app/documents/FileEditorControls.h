// What the document tab's units share while they build its controls: a
// borderless panel, a menu entry that shows a command, and the tree's
// designed width.
#pragma once

#include <string>

namespace nv {

class TAction;
class TComponent;
class TKaMenuItem;
class TPanel;
class TWinControl;

// The project tree's width at first: its six columns (244 pixels) with
// their grid lines, its frame and a vertical scroll bar. A column cut at
// the edge would scroll the tree sideways when its cell is edited.
inline constexpr int TreeWidth = 276;

TPanel *NewPanel(TComponent *Owner, const char *Name, TWinControl *Parent);

// A menu entry under Parent: a separator for "-"; otherwise it shows
// Command's caption and state, or Caption when the command has none (the
// inert commands carry no caption of their own).
TKaMenuItem *AddMenuEntry(TComponent *Owner, TKaMenuItem &Parent, const std::string &Caption,
                          TAction *Command = nullptr);

} // namespace nv
