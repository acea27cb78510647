// Generated hostile files of every kind that once hung the program, blew up
// its memory or loaded without a word, each scaled by a count: the hostile
// files test loads small ones, the "hostile" benchmark the giants, and the
// fuzz targets' seeds are small ones written out.
#pragma once

#include <cstddef>
#include <string>

namespace nv::test {

struct THostileFile
{
  std::string Extension; // ".sfd", ".xml", ...
  std::string Bytes;
};

// Older native format: one measure record that holds Count notes.
THostileFile OldMeasureOfNotes(int Count);
// Native document: Count clefs and Count arpeggios at one tick in the middle
// of a measure.
THostileFile NativeSignsAtOneTick(int Count);
// Native document: a piece that states Count parts.
THostileFile NativePartCount(int Count);
// Native document cut inside its piece.
THostileFile NativeCutInsideItsPiece();

// MusicXML: one chord of Count notes.
THostileFile XmlChord(int Count);
// MusicXML: Count quarter notes in one 4/4 measure.
THostileFile XmlNotesInOneMeasure(int Count);
// MusicXML: Count notes of one tick each in one measure.
THostileFile XmlTickNotesInOneMeasure(int Count);
// MusicXML: Count score-parts of one measure each.
THostileFile XmlScoreParts(int Count);
// MusicXML: Count slur starts on the last note of a measure.
THostileFile XmlSlurStarts(int Count);
// MusicXML: Count chord symbols before the one note of a measure.
THostileFile XmlChordSymbols(int Count);
// MusicXML: one <words> direction of Length characters.
THostileFile XmlWords(size_t Length);
// MusicXML: a valid time-wise score.
THostileFile XmlTimewise();
// MusicXML: a part list that names none of the parts the file holds.
THostileFile XmlPartListNamingNoPart();
// MusicXML: a file that ends after its part list.
THostileFile XmlEndingBeforeItsFirstPart();
// MusicXML: a file cut inside its second note.
THostileFile XmlCutInsideItsPart();

} // namespace nv::test
