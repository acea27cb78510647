// The toolbar pictures of the main window, drawn in code at 16 x 16 on a
// fuchsia ground that is left out (the image list's mask colour).
#pragma once

namespace nv {

class TImageList;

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
  tiCount
};

// Fills Images (16 x 16) with the pictures in the order of TToolbarImage.
void DrawToolbarImages(TImageList &Images);

} // namespace nv
