// Docking by moving the panel between parents, and the drag gesture as an
// event filter on the pressed control's window for the rest of the press.
#include "platform/gui/Docking.h"

#include "platform/gui/Application.h"
#include "platform/gui/GuiInternal.h"

#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

namespace nv {

TDockLink::TDockLink(TCustomForm &Form, TWinControl &Client, IDockPageHost &Host)
    : TComponent(&Form), FForm(&Form), FClient(&Client), FHost(&Host)
{
  Client.FreeNotification(this);
}

TDockLink::~TDockLink()
{
  Destroying();
  if (FClient)
    FClient->RemoveFreeNotification(this);
}

void TDockLink::Notification(TComponent *AComponent, TOperation Operation)
{
  if (Operation == opRemove && AComponent == FClient)
    FClient = nullptr;
  TComponent::Notification(AComponent, Operation);
}

bool TDockLink::Dock()
{
  TWinControl *Page = FHost->DockPageOf(*FForm);
  if (!Page || !FClient)
    return false;
  FForm->Hide();
  FClient->SetParent(Page);
  FClient->SetAlign(alClient);
  FForm->SetDragKind(dkDock);
  FDocked = true;
  FHost->ShowDockPage(*Page, true);
  if (OnDocked)
    OnDocked(this);
  return true;
}

void TDockLink::Float(bool ShowForm)
{
  if (!FClient)
    return;
  FClient->SetParent(FForm);
  FClient->SetAlign(alClient);
  if (TWinControl *Page = FHost->DockPageOf(*FForm))
    FHost->ShowDockPage(*Page, false);
  FForm->SetWindowState(TWindowState::wsNormal);
  FForm->SetDragKind(dkDrag);
  FDocked = false;
  if (ShowForm)
    FForm->Show();
  if (OnFloated)
    OnFloated(this);
}

namespace {

bool FormExists(const TCustomForm *Form)
{
  for (int I = 0; I < Screen().FormCount(); ++I)
    if (Screen().Forms(I) == Form)
      return true;
  return false;
}

// Watches the press on Source's window until its release; the window
// takes the mouse for the press, so every move and the release come here.
class TDockDrag : public QObject
{
public:
  TDockDrag(QWidget *Window, TCustomForm *Form, QPoint Start, int Threshold)
      : QObject(Window), FForm(Form), FThreshold(Threshold), FStart(Start)
  {
    Window->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *Watched, QEvent *E) override
  {
    if (E->type() == QEvent::MouseMove) {
      const QPoint At = static_cast<QMouseEvent *>(E)->globalPosition().toPoint();
      if (std::abs(At.x() - FStart.x()) >= FThreshold ||
          std::abs(At.y() - FStart.y()) >= FThreshold)
        FDragging = true;
    } else if (E->type() == QEvent::MouseButtonRelease) {
      const QPoint At = static_cast<QMouseEvent *>(E)->globalPosition().toPoint();
      TCustomForm *Form = FForm;
      const bool Dragged = FDragging;
      // One press, one gesture.
      Watched->removeEventFilter(this);
      deleteLater();
      if (Dragged && FormExists(Form))
        Guarded(Form, [&] {
          if (Form->OnEndDock)
            Form->OnEndDock(Form, nullptr, At.x(), At.y());
        });
    }
    return false;
  }

private:
  TCustomForm *FForm;
  int FThreshold;
  QPoint FStart;
  bool FDragging = false;
};

} // namespace

void BeginDockDrag(TCustomForm &Form, TControl &Source, TPoint Start, int Threshold)
{
  new TDockDrag(Source.Handle(), &Form, QPoint(Start.X, Start.Y), std::max(Threshold, 0));
}

} // namespace nv
