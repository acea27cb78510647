// The MIDI import: turns a Standard MIDI File into a new piece of a score.
//
// The import reads the file (model/import/NvMidiFile.h) into intermediate
// records - parts found by MIDI channel with their notes, texts and key
// signatures, tempo marks, raw MIDI data and the time signature of every
// measure - and then builds notation from them (NvMidiNotation*.cpp):
// measures and columns, notes aligned to the score's quantize grid with
// optional triplets, written values with dots and ties, voices, staves split
// at the split key, spelling against the key, rests and clefs. The import
// options are the score's MidiImport fields.
//
// The import reports nothing of its own on damaged content and imports what
// it finds; every length, count and value of the file is bounded (see
// NvMidiFile.h and NvMidiImportState.h). A file that is not MIDI at all
// raises EMidiError with kNotMidiMessage.
//
// The score needs an attached active view: the page-number mark and the
// empty part of a file without notes are made through it.
#pragma once

#include <cstdint>

#include "model/NvPartlyRead.h"
#include "platform/rtl/Exceptions.h"

namespace nv {

// Raised after an import that had to leave music out, beyond the bounds
// that keep a file from exhausting memory (model/import/NvMidiImportState.h),
// or of a file cut short or damaged: the score keeps what was imported, the
// message says what is missing.
class EMidiIncomplete : public ENvPartlyRead
{
public:
  using ENvPartlyRead::ENvPartlyRead;
};

inline constexpr const char *kMidiLeftOutMessage = "The MIDI file holds more than can be imported:";
inline constexpr const char *kMidiCutShortMessage =
    "The MIDI file is cut short: its last track ends before its stated length; the music up to "
    "there is imported.";

class TNvScore;
class TStream;

// Reads the MIDI file standing at Stream's position into a new piece at the
// end of Score, under the score's update lock. Whatever happens, the layout
// options of an imported score are set and one recalculation runs when the
// lock is released; an error then passes on, and an import that left music
// out raises EMidiIncomplete.
void ImportMIDI(TNvScore &Score, TStream &Stream);

// The split key of the import options from the options dialog's split
// point: a note 0-11 (C to B) and an octave from 0, the first octave's C
// being key 12; held within the MIDI keys.
uint8_t MidiSplitKey(int Note, int Octave);

} // namespace nv
