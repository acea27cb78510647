// Types shared by the whole score engine: the item type codes, the view and
// layout enumerations, the page units and the runtime voice address.
//
// An item type is one byte, stored in the item and in documents. The named
// constants below cover every code that makes an item; every other byte
// makes none (CreateItemOfKind in model/items/NvItem.h answers nullptr for it).
#pragma once

#include <cstdint>

namespace nv {

// The one-byte item type code. Unscoped so that the constants convert to the
// stored byte without a cast.
enum TNvItemType : uint8_t
{
  itNone = 0, // no item; also what non-item owners answer as their type byte

  itBrace = 1,
  itClef = 2,
  itKeySignature = 3,
  itTimeSignature = 4,
  itTempo = 6,
  itBarline = 7,
  itSwing = 8,
  itNote = 20,
  itRest = 21,
  itEffect = 22,
  itMeasureNumber = 27,
  itRehearsal = 28,
  itLiga = 30,
  itChord = 31,
  itVorschlag = 32,
  itLyric = 33,
  itWords = 34,
  itPartLabel = 35,
  itFrame = 36,
  itSystemDivider = 37,
  itSlashRepeat = 40,
  itMeasureRepeat = 41,
  itMultiRest = 42,
  itNoteHead = 43, // secondary note head: a TNvNote that keeps this byte
  itDots = 45,
  itAccidental = 50,
  itJazzMark1 = 70, // note-attached signs, drawn by one handler
  itJazzMark2 = 71,
  itJazzMark3 = 72,
  itTuplet = 85,
  itDynamics = 110,
  itArpeggio = 111,
  itHalfBracket = 112,
  itTrill = 113,
  itTurn = 114,
  itMordent = 115,
  itFermata = 116,
  itAccent = 117,
  itBracketLine = 118,
  itBend = 119,
  itWavyLine = 120,
  itPedal = 121,
  itFingering = 122,
  itGlyphLine = 123,
  itTechniqueLetter = 124,
  itGlyphMark = 125,
  itPalmMute = 130,
  itNoteGlyphG = 131,
  itNoteGlyphH = 132,
  itNoteGlyphPair = 133,
  itStaccato = 141,
  itPortamento = 142,
  itTremolo = 143,
  itArrowMark = 149,
  itSegno = 150,
  itCoda = 151,
  itDaCapo = 153,
  itDalSegno = 154,
  itRepeatStart = 155,
  itRepeatEnd = 156,
  itDoubleBar = 157,
  itFinalBar = 158,
  itHeavyLightBar = 159,
  itUserSymbol = 160,
  itOleObject = 161,
  itOctaveLine = 169,
  itBarre = 170,
  itVolta = 171,
  itFlageolet = 172,
  itChordBracket = 173,
  itText = 200,
  itImage = 201,
  itLine = 202,
  itRectangle = 203,
  itEllipse = 204, // a TNvRectangle
  itArc = 205,
  itPie = 206,      // a TNvArc
  itChordArc = 207, // a TNvArc (the chord of a circle, not a music chord)
  itPageMark = 215,
  itMIDIEvent = 220,
  itSound = 221,
};

// The type byte a measure answers where an item carries its type, so that
// code inspecting an item's owner by that byte sees a measure as 8.
inline constexpr uint8_t kMeasureOwnerType = 8;

// What a view is used for.
enum TNvWindowStyle : uint8_t
{
  wsNormal,
  wsPreview,
  wsPrint,
  wsView,
  wsExport,
  wsRealTime,
  wsSimple
};

// The score lays out all parts, or only the active part.
enum TNvViewStyle : uint8_t
{
  vsComposition,
  vsPart
};

// Draw all voices alike, or grey every voice but the cursor's.
enum TNvDataStyle : uint8_t
{
  dsAll,
  dsActiveVoice
};

// The caret spans the cursor's staff, or the whole system.
enum TNvCursorType : uint8_t
{
  ctStaff,
  ctPiece
};

// The unit in which page lengths are shown and entered (stored lengths are
// always tenths of a millimetre).
enum TNvMetrix : uint8_t
{
  rmMM,
  rmInches,
  rmPixels
};

// Where an item stands in the score's voices; kept at run time by notes,
// rests, grace groups and marks, never stored. The notation rules compare
// items by it.
struct TNvVoiceAddress
{
  uint8_t Part = 0;       // part index in the piece
  uint16_t Voice = 0;     // flat voice index in the part
  uint8_t Staff = 0;      // staff index in the part
  uint8_t StaffVoice = 0; // voice index in the staff

  bool operator==(const TNvVoiceAddress &) const = default;
};

// The staff and voice byte of the records: staff index in the high nibble,
// voice index in the low nibble.
inline constexpr uint8_t StaffOfByte(uint8_t StaffVoice)
{
  return StaffVoice >> 4;
}
inline constexpr uint8_t VoiceOfByte(uint8_t StaffVoice)
{
  return StaffVoice & 0x0F;
}
inline constexpr uint8_t MakeStaffVoice(uint8_t Staff, uint8_t Voice)
{
  return static_cast<uint8_t>((Staff << 4) | (Voice & 0x0F));
}

// The voice address a staff and voice byte gives alone: part 0, flat voice 0.
inline constexpr TNvVoiceAddress VoiceAddressOfByte(uint8_t StaffVoice)
{
  TNvVoiceAddress Address;
  Address.Staff = StaffOfByte(StaffVoice);
  Address.StaffVoice = VoiceOfByte(StaffVoice);
  return Address;
}

// Ticks: 512 to a whole note.
inline constexpr int kTicksPerWhole = 512;

} // namespace nv
