// The items of the music itself: notes (TNvNote, types 20 and 43), rests
// (TNvPause, 21), grace-note groups (TNvVorschlag, 32), ties and slurs
// (TNvLiga, 30) and effect sounds (TNvEffect, 22).
//
// Notes and rests own the items attached to them (accidentals, dots, ties,
// effects, marks); a grace group owns its grace notes. Each of the three is
// a TNvItemHost: an item and an item owner at once. Fields live in the
// item's fixed record at the offsets below, stored byte for byte.
//
// Times are ticks (512 to a whole note); offsets on the page are internal
// units (eighths of a pixel at 96 dpi and 100 %).
#pragma once

#include <cstdint>
#include <string>

#include "model/items/NvItem.h"
#include "model/native/NvRecordReader.h"

namespace nv {

class TNvVoice;

// The highest step (B) and octave whose pitches the notation tables hold.
inline constexpr uint8_t kMaxPitchStep = 6;
inline constexpr uint8_t kMaxPitchOctave = 8;
// A pitch byte (octave x 16 + step) with step and octave clamped into the
// tables' range.
uint8_t ClampPitch(uint8_t Pitch);

// An item that owns a list of items: a note's or rest's attached items, a
// grace group's notes.
class TNvItemHost : public TNvItem, public TNvItemOwner
{
public:
  explicit TNvItemHost(TNvItemOwner *AOwner) : TNvItem(AOwner) {}
  ~TNvItemHost() override;

  // The owned list; suspend it to insert a new item at a chosen position.
  TNvItemList &Items() { return FItems; }
  const TNvItemList &Items() const { return FItems; }

  uint8_t OwnerType() const override { return ItemType(); }
  void ItemCreated(TNvItem &Item) override { FItems.Attach(&Item); }
  void ItemDestroyed(TNvItem &Item) noexcept override { FItems.Remove(&Item); }
  TNvItem *OwnerAsItem() override { return this; }

protected:
  // Frees the own items and makes a copy of each of Source's through the
  // factory (types it does not know are left out).
  void AssignItems(const TNvItemHost &Source);
  // u16 count, then the item entries; entries of no class, or not
  // accepted, are skipped by their length.
  void ReadItems(TStream &Stream, const TNvAcceptItem &Accept = {});

private:
  TNvItemList FItems;
};

// A note or rest: an item host with a font name; its record stores the
// attached items after gate 1 and the font name after gate 2.
class TNvAttachingItem : public TNvItemHost
{
public:
  using TNvItemHost::TNvItemHost;

  // Font of fret numbers and enclosures; empty = the score's text font.
  const std::string &FontName() const { return FFontName; }
  void SetFontName(const std::string &V) { FFontName = V; }

  int ItemCount() const { return Items().Count(); }
  // The attached item at Index, nullptr when out of range.
  TNvItem *GetItem(int Index) const { return Items().Items(Index); }

  // Copies the record and the font name, and makes a copy of every
  // attached item (of an item of the same class only).
  void Assign(const TPersistent &Source) override;

protected:
  void ReadAttachingRecord(TStream &Stream);

private:
  std::string FFontName;
};

// Runtime state of a sounding note or effect, set by the column builder and
// playback; never stored.
struct TNvPlayState
{
  uint8_t Channel = 0;
  // Bits 0-7 program; 8-14 bank low (when bit 15), 16-22 bank high (bit 23).
  uint32_t Program = 0;
  uint8_t Key = 0;
  int16_t Countdown = 0;
  TNvVoice *Voice = nullptr; // the owning voice, may be nullptr
};

class TNvNote : public TNvAttachingItem
{
public:
  static constexpr uint16_t kBlockSize = 36;
  // flags (offset 16)
  static constexpr uint8_t nfChord = 0x01;
  static constexpr uint8_t nfSecond = 0x02;
  static constexpr uint8_t nfStemDown = 0x04;
  static constexpr uint8_t nfShifted = 0x08;
  static constexpr uint8_t nfBeamFromPrevious = 0x10;
  static constexpr uint8_t nfNoStem = 0x40;
  static constexpr uint8_t nfSmall = 0x80;

  explicit TNvNote(TNvItemOwner *AOwner);

  NV_ITEM_FIELD(uint8_t, Pitch, 0)
  NV_ITEM_FIELD(uint16_t, Start, 2)
  NV_ITEM_FIELD(uint16_t, Value, 4)
  NV_ITEM_FIELD(uint16_t, Length, 6)
  NV_ITEM_FIELD(int16_t, PlayOffset, 8)
  NV_ITEM_FIELD(uint16_t, PlayLength, 10)
  NV_ITEM_FIELD(uint8_t, Velocity, 12)
  NV_ITEM_FIELD(uint8_t, StaffVoice, 13)
  NV_ITEM_FIELD(uint8_t, HeadKind, 14)
  NV_ITEM_FIELD(uint8_t, StemLength, 15)
  NV_ITEM_FIELD(uint8_t, Flags, 16)
  // Bits 0-1 beam join, 2-3 enclosure, 4-6 extra flag or beam levels.
  NV_ITEM_FIELD(uint8_t, BeamFlags, 17)
  NV_ITEM_FIELD(uint32_t, Color, 20)
  NV_ITEM_FIELD(uint8_t, TabString, 24)
  // Fret + 1; 0 = not yet chosen.
  NV_ITEM_FIELD(uint8_t, TabFret, 25)
  NV_ITEM_FIELD(uint8_t, FontIndex, 26)
  // Percent; 0 means 100.
  NV_ITEM_FIELD(uint8_t, Size, 27)
  NV_ITEM_FIELD(uint32_t, StemColor, 28)
  NV_ITEM_FIELD(uint8_t, FontStyle, 32)

  void LoadFromStream(TStream &Stream) override;

  // Runtime fields, never stored.
  TNvVoiceAddress VoiceAddress;
  uint8_t BeamGroup = 0; // 0 = none
  uint8_t StaffStep = 0;
  uint8_t DisplayedAccidental = 0; // 0 none
  // 0x80 tie continuation, 0x40 sounding, 0x08 carries a tremolo effect.
  uint8_t PlayFlags = 0;
  uint8_t Tuning = 0;
  // Drawn as nothing (stem, head, accidentals, dots, ties) but sounding; an
  // imported note that its file does not print.
  bool Hidden = false;
  TNvPlayState Play;
};

class TNvPause : public TNvAttachingItem
{
public:
  static constexpr uint16_t kBlockSize = 20;
  static constexpr uint8_t pfHidden = 0x80;

  explicit TNvPause(TNvItemOwner *AOwner);

  NV_ITEM_FIELD(uint16_t, Start, 0)
  NV_ITEM_FIELD(uint16_t, Value, 2)
  NV_ITEM_FIELD(uint16_t, Length, 4)
  NV_ITEM_FIELD(uint8_t, StaffVoice, 6)
  // Hooks beyond a 128th rest's five (its value): 1 to 3 for a 256th to a
  // 1024th rest, whose values the ticks cannot hold.
  NV_ITEM_FIELD(uint8_t, HooksBeyond128th, 7)
  NV_ITEM_FIELD(int16_t, VerticalOffset, 8)
  // Bits 2-3 enclosure, bit 7 hidden.
  NV_ITEM_FIELD(uint8_t, Flags, 10)
  NV_ITEM_FIELD(uint32_t, Color, 12)
  NV_ITEM_FIELD(uint8_t, FontIndex, 16)
  NV_ITEM_FIELD(uint8_t, Size, 17)
  NV_ITEM_FIELD(uint8_t, FontStyle, 18)

  void LoadFromStream(TStream &Stream) override;

  TNvVoiceAddress VoiceAddress; // runtime
};

// The music-font glyph of a rest shorter than a half, by its value: the
// quarter 'M' to the 128th 'R', and with hooks beyond the 128th's the 256th
// to the 1024th rest ('S' to 'U'; more hooks than three draw the 1024th).
uint8_t RestGlyph(int Value, int HooksBeyond128th);

class TNvVorschlag : public TNvItemHost
{
public:
  static constexpr uint16_t kBlockSize = 12;
  static constexpr uint8_t gfAfter = 0x01;   // stands right of its main note
  static constexpr uint8_t gfSlashed = 0x10; // acciaccatura

  explicit TNvVorschlag(TNvItemOwner *AOwner);

  NV_ITEM_FIELD(uint16_t, Start, 0)
  NV_ITEM_FIELD(uint8_t, StaffVoice, 2)
  NV_ITEM_FIELD(uint8_t, Flags, 3)
  // Played length of each grace note in ticks; 0 = each note's own length.
  NV_ITEM_FIELD(uint16_t, GraceLength, 4)
  // Extra pixels (at 100 %) between the grace notes.
  NV_ITEM_FIELD(uint8_t, Spacing, 7)
  NV_ITEM_FIELD(int16_t, XShift, 8)

  int NoteCount() const { return Items().Count(); }
  // The grace note at Index, nullptr when out of range.
  TNvNote *GetNote(int Index) const;

  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

  TNvVoiceAddress VoiceAddress; // runtime
};

class TNvLiga : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 26;
  static constexpr uint8_t lfBelow = 0x01;
  static constexpr uint8_t lfTwoPieces = 0x02;
  static constexpr uint8_t lfTie = 0x10;
  static constexpr uint8_t lfFromStemEnd = 0x20;

  explicit TNvLiga(TNvItemOwner *AOwner);

  // Ticks from the start of the owning note to the start of the end note;
  // 0 = the owning note's length.
  NV_ITEM_FIELD(int16_t, Span, 0)
  NV_ITEM_FIELD(uint8_t, EndStaffVoice, 2)
  // Bit 0 below, 1 two pieces, 2-3 shape (2 straight), 4 tie, 5 from stem end.
  NV_ITEM_FIELD(uint8_t, Flags, 3)
  NV_ITEM_FIELD(int16_t, StartX, 4)
  NV_ITEM_FIELD(int16_t, StartY, 6)
  NV_ITEM_FIELD(int16_t, EndX, 8)
  NV_ITEM_FIELD(int16_t, EndY, 10)
  // Control words c1x, c1y, c2x, c2y (Index 0..3); all 0 = not computed.
  int16_t Control(int Index) const { return GetI16(12 + 2 * size_t(Index)); }
  void SetControl(int Index, int16_t V) { SetI16(12 + 2 * size_t(Index), V); }
  NV_ITEM_FIELD(uint32_t, Color, 20)

  // Puts start and end x offsets near 0 where the curve attaches (unless
  // the offsets count from the stem end).
  void NormalizeShape();
};

class TNvEffect : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 9;

  explicit TNvEffect(TNvItemOwner *AOwner);

  NV_ITEM_FIELD(uint8_t, Pitch, 0)
  NV_ITEM_FIELD(uint16_t, Start, 2)
  NV_ITEM_FIELD(uint16_t, Length, 4)
  NV_ITEM_FIELD(uint8_t, Velocity, 6)
  // 50 a semitone lower, 52 a semitone higher, others as written.
  NV_ITEM_FIELD(uint8_t, Accidental, 7)
  // 143 marks the owning note for playback.
  NV_ITEM_FIELD(uint8_t, Origin, 8)

  void LoadFromStream(TStream &Stream) override;

  TNvPlayState Play; // runtime
};

} // namespace nv
