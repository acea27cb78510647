// The MusicXML import: a score-partwise file becomes a new piece of the score
// with its parts, staves, measures, notes, rests, marks, texts, chord symbols,
// page texts and page setup, laid out as the import leaves it.
//
// The file is read into tag records (NvXmlTags.h), walked once element by
// element (NvXmlWalk.h and the units it names), then finished: voices and
// staves resolved, accidentals spelled against the key, grace notes grouped,
// the pickup measure found, the piece laid out and the geometry of ties and
// slurs fixed (NvXmlFinish.cpp). Only the subset of MusicXML that these units
// name has an effect; every other element is read past.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace nv {

class TNvScore;
class TStream;

// The most measures the import reads into one part (measure indexes are
// 16-bit); the rest of a longer part is left out, and the import says so.
inline constexpr int kMaxPartMeasures = 0x10000;

// Reads the MusicXML document standing at Stream's position into a new piece
// of Score (TNvScore::LoadFromFile runs it for ".xml" and ".musicxml" under
// the update lock, then the playback setup). A file that opens neither with
// the XML declaration nor with its score-partwise element, or that has no
// score-partwise element, raises EMusicXMLError "This is not MusicXML file!"
// and adds nothing; a layout number that is not a number raises
// EConvertError. An error while finishing passes on with what was built so
// far kept in the score.
void ImportMusicXML(TNvScore &Score, TStream &Stream);

inline constexpr const char *kNotCompressedMusicXML =
    "This is not a compressed MusicXML file (.mxl).";

// Reads a compressed MusicXML file (".mxl") from Stream's position to its
// end: the ZIP container's root file (META-INF/container.xml), or its one
// document at the top when it has no container file, is imported as
// ImportMusicXML does. A file that is no such container, a damaged one, or
// one that names no score or a score it does not hold raises
// EMusicXMLError and adds nothing.
void ImportCompressedMusicXML(TNvScore &Score, TStream &Stream);
// The score of a compressed MusicXML file, with the errors above.
std::vector<uint8_t> UnpackCompressedMusicXML(std::span<const uint8_t> File);

} // namespace nv
