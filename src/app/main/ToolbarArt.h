// The toolbar pictures of the main window, drawn in code at 16 x 16 on a
// fuchsia ground that is left out (the image list's mask colour).
#pragma once

#include <functional>

namespace nv {

class TBitmap;
class TCanvas;
class TImageList;

// Adds Count pictures of 16 x 16 to Images, each drawn by Draw (canvas,
// index) on a fuchsia ground that the list leaves out.
void DrawMaskedImages(TImageList &Images, int Count,
                      const std::function<void(TCanvas &, int)> &Draw);

enum TToolbarImage
{
  tiNew,
  tiOpen,
  tiSave,
  tiPrint,
  tiPreview,
  tiGotoBegin,
  tiPlay,
  tiStop,
  tiGotoEnd,
  tiRecord,
  tiRepeat,
  tiZoomIn,
  tiZoomOut,
  tiTempo,
  tiReferences,
  tiNews,
  tiExit,
  tiFirstPage,
  tiPrevPage,
  tiNextPage,
  tiLastPage,
  tiOnePage,
  tiTwoPages,
  tiCount
};

// Fills Images (16 x 16) with the pictures in the order of TToolbarImage.
void DrawToolbarImages(TImageList &Images);
// One of the pictures alone, 16 x 16 on its ground (a button's glyph).
void DrawToolbarPicture(TBitmap &Picture, TToolbarImage Image);

// The small buttons of the tool panel and of the window's top right corner.
enum TToolPanelGlyph
{
  tgUnattach,
  tgClose,
  tgSettings,
  tgRotate,
  tgHideTools,
  tgShowTools,
  tgFullScreen,
  tgNormalScreen
};
// A 12 x 12 glyph on a fuchsia ground (its lower-left pixel, left out).
void DrawToolPanelGlyph(TBitmap &Glyph, TToolPanelGlyph Which);
// The tool sheets' tab pictures (16 x 16): 0 for the panel below the
// documents, 1 for the panel beside them.
void DrawToolSheetImages(TImageList &Images);

} // namespace nv
