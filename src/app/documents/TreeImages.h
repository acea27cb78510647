// The pictures of a document tab's project tree and its context menu, drawn
// in code at 16 x 16, at the places the tree's rows, column headers and menu
// entries name them by (the places before them stay empty).
#pragma once

namespace nv {

class TImageList;

enum TTreeImage
{
  tiSection = 23,
  tiPart = 24,
  tiStaff = 25,
  tiInstrument = 26,
  tiChannel = 27,
  tiMute = 28,
  tiVolume = 29,
  tiPan = 30,
  tiMoveUp = 31,
  tiMoveDown = 32,
  tiVoice = 34,
  tiTreeImageCount
};

// Fills Images (16 x 16) with tiTreeImageCount pictures.
void DrawTreeImages(TImageList &Images);

} // namespace nv
