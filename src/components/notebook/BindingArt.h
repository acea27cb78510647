// The pictures of the notebook's spiral binding, drawn in code: grey wire
// pieces outlined in black on a transparent ground (the colour of the
// bottom-left pixel), the "...HOLE" pieces with the white hole punched into
// the page where the wire passes through. A vertical binding pairs a piece
// left of the binding line ("LEFT", "LEFTHOLE") with one right of it
// ("RIGHT", "RIGHTHOLE"), a horizontal one a piece above ("TOP", "TOPHOLE")
// with one below ("BOTTOM", "BOTTOMHOLE").
#pragma once

#include <string>
#include <vector>

namespace nv {

class TBitmap;

// The names of the eight pictures.
const std::vector<std::string> &BindingPictureNames();
// Draws the picture of that name into Bitmap at its own size (17 x 7 for
// "LEFTHOLE"...); false, leaving Bitmap as it was, for another name.
bool DrawBindingPicture(const std::string &Name, TBitmap &Bitmap);

} // namespace nv
