// "Second window": a floating window that hosts a second view of a
// document. Its dock button (the look's caption button 1) hands the view
// back to the document tab to be docked; closing it tells the tab, which
// drops the view. Its place is kept in FWindow\Bounds.
#pragma once

#include <cstdint>

#include "platform/gui/Forms.h"

namespace nv {

class TKaCharButton;
class TKaFormDesigner;
class TKaFormLanguage;
class TNvWindow;
class TPanel;
class TSettingsStore;

// What the window asks of the tab that owns its view.
class INvSecondViewHost
{
public:
  virtual ~INvSecondViewHost() = default;
  virtual void MoveSecondViewLast(TNvWindow *View) = 0;
  virtual void SetAttachedEditors(bool Value) = 0;
  virtual void SecondViewClosed(TNvWindow *View) = 0;
  virtual void ZoomIn() {}
  virtual void ZoomOut() {}
};

class TFWindow : public TForm
{
public:
  explicit TFWindow(TComponent *AOwner, TSettingsStore *Store = nullptr);
  ~TFWindow() override;

  void SetHost(INvSecondViewHost *Host, TNvWindow *View);
  INvSecondViewHost *Host() const { return FHost; }
  TNvWindow *View() const { return FView; }
  // Docks this window's view: it becomes the one the tab keeps docked.
  void Dock();
  // The tools look (nullptr before creation).
  TKaFormDesigner *Look() const { return FLook; }

  TPanel *PWindow = nullptr;
  TKaCharButton *CBZoomIn = nullptr;
  TKaCharButton *CBZoomOut = nullptr;
  TKaFormLanguage *FLWindow = nullptr;

protected:
  void DoCreate() override;
  void DoShow() override;
  void DoClose(TCloseAction &Action) override;
  void Resize() override;
  // Minimising docks the view instead.
  void WindowStateChanged() override;

private:
  void WriteBounds();

  TSettingsStore &FStore;
  TKaFormDesigner *FLook = nullptr;
  INvSecondViewHost *FHost = nullptr;
  TNvWindow *FView = nullptr;
};

} // namespace nv
