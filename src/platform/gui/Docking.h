// Docking of a tool form's client panel: the panel stands either on the
// form (floating, the form a window of its own) or on the form's page in a
// notebook (docked, the form hidden). There is no platform docking
// framework: the panel moves between the two parents, and a notebook takes
// part through the small IDockPageHost interface.
//
// Dragging a docked panel out: a mouse press on the notebook starts
// BeginDockDrag; once the mouse, still held, has moved Threshold pixels
// from the press, its release ends the drag and the form hears OnEndDock
// with no target and the screen point of the release (a release before is
// no drag). What then happens (floating the panel there) is the form's
// decision. Main thread only.
#pragma once

#include "platform/gui/Forms.h"

namespace nv {

// What a notebook offers the docking: the page of a form, and showing it.
class IDockPageHost
{
public:
  virtual ~IDockPageHost() = default;
  // The page that takes Form's panel; nullptr when the form has none.
  virtual TWinControl *DockPageOf(const TCustomForm &Form) = 0;
  // Shows the page and makes it the active one, or hides it.
  virtual void ShowDockPage(TWinControl &Page, bool Show) = 0;
};

// The link of a form's panel with its page; it belongs to the form. The
// host must outlive it.
class TDockLink : public TComponent
{
public:
  TDockLink(TCustomForm &Form, TWinControl &Client, IDockPageHost &Host);
  ~TDockLink() override;

  bool Docked() const { return FDocked; }
  // The panel goes onto the page, filling it; the form hides and its drag
  // kind becomes dkDock; the page shows. False, changing nothing, when the
  // host has no page for the form.
  bool Dock();
  // The panel goes back onto the form, filling it; the page hides; the form
  // becomes normal (not minimised or maximised), its drag kind dkDrag, and
  // shows when ShowForm.
  void Float(bool ShowForm = true);

  TNotifyEvent OnDocked;
  TNotifyEvent OnFloated;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  TCustomForm *FForm;
  TWinControl *FClient;
  IDockPageHost *FHost;
  bool FDocked = false;
};

// Starts the drag of Form from the press that Source has just received at
// the screen point Start.
void BeginDockDrag(TCustomForm &Form, TControl &Source, TPoint Start, int Threshold);

} // namespace nv
