// The program's own slider look for TKaImageTrack: a thin groove and a
// raised thumb in four looks (normal, hot, unused, disabled), drawn along
// the track's orientation.
#pragma once

namespace nv {

class TKaImageTrack;

// Breadth: the pictures' size across the track; ThumbLength: along it.
void DrawTrackPictures(TKaImageTrack &Track, int Breadth, int ThumbLength);

} // namespace nv
