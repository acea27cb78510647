// What the news and helper panels share: a stay-on-top window with a thin
// caption of its own, a tagged-text viewer over a separator and a check box,
// its place stored as "Bounds", and the viewer's links followed by scheme.
#pragma once

#include "app/help/LinkDispatch.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/gui/Forms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class TCheckBox;
class TKaFormDesigner;
class TKaNodeView;
class TProgramSettings;
class TSettingsStore;
class TShape;
enum class TButtonGlyph;

// What a panel needs of the main window.
struct TPanelHost
{
  TProgramSettings &Settings;
  // The language of the run now (the helper reloads its pages after a change).
  std::function<std::string()> Language;
  TLinkActions Links;
  // The main window's place and the height of its tool pages: the helper
  // panel first stands above them.
  TRect MainBounds{};
  int ToolPagesHeight = 0;
  // The helper panel closed; the news panel was freed (the main window
  // forgets it then).
  std::function<void()> Closed;
  std::function<void()> Gone;
};

// The panels' background.
inline constexpr TColor PanelColour = RGBColor(236, 238, 241);

// A caption button: its glyph and what a click does (nothing: close).
struct TPanelButton
{
  TButtonGlyph Glyph;
  std::function<void()> Click;
};

struct TPanelSpec
{
  std::string DesignerName;
  std::string SeparatorName;
  std::string BoxCaption;
  TColor Band;
  TColor CaptionInk;
  std::vector<TPanelButton> Buttons;
  TSize Client;
};

struct TPanelParts
{
  TKaFormDesigner *Designer;
  TShape *Separator;
  TCheckBox *Box;
};

class TTextPanel : public TForm
{
public:
  TTextPanel(TComponent *AOwner, TPanelHost Host, TLinkSource Source);

  TPanelHost &Host() { return FHost; }

protected:
  // Sets the window up: a caption band of Spec.Band 18 pixels high with a
  // bold caption and Spec.Buttons from the right, then Viewer over the
  // separator and the check box, for a client area of Spec.Client.
  TPanelParts BuildPanel(const TPanelSpec &Spec, TKaNodeView *Viewer);
  // The place stored in Section\Bounds; with WithinScreen an edge beyond the
  // screen's width or height also becomes 0.
  void ReadBounds(const std::string &Section, bool WithinScreen);
  void WriteBounds(const std::string &Section);
  // The viewer fills the client area above the separator and the check box.
  void LayOutPanel();
  void Resize() override;

private:
  TPanelHost FHost;
  // Kept apart: the bounds are written when the panel goes, also after the
  // main window's settings are gone.
  TSettingsStore &FStore;
  TLinkSource FSource;
  // A link followed later is dropped once the panel is gone.
  std::shared_ptr<int> FAlive = std::make_shared<int>(0);
  TKaNodeView *FViewer = nullptr;
  TShape *FSeparator = nullptr;
  TCheckBox *FBox = nullptr;
};

} // namespace nv
