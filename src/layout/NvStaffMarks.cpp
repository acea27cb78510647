// Marks above and below the staff: dynamics and hairpins, ornaments,
// fermatas, accents, lines, pedals, fingerings, technique letters, further
// glyph marks, staccatos and portamentos of the column-level pass, bends,
// and the octave lines of the staff walk. Each mark gets one record: a box
// measured from its glyph or text or given by its line shape, moved to the
// note it belongs to when it has one. Dynamics and accents add column
// events (the dynamics builder reads them), fermatas, pedals and portamentos
// time slots, fermatas a hold that lengthens the column once per tick.
#include <algorithm>
#include <string>

#include "layout/NvColumnBuild.h"
#include "layout/NvLayoutMeasure.h"
#include "layout/NvPartColumn.h"
#include "layout/NvStaffItems.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

// Mark flags: the mark stands on the stem side; it belongs to a note at its
// tick.
constexpr uint8_t kOnStemSide = 0x01;
constexpr uint8_t kAtNote = 0x10;
// Record flag of staccatos, portamentos and type-149 marks.
constexpr uint8_t kRecordAtNote = 0x10;
constexpr uint8_t kStemEndBit = 4;
constexpr int kCrescendo = 50;
constexpr int kDiminuendo = 51;
constexpr int kFingeringSlot = 8;
constexpr int kTechniqueSlot = 19;

} // namespace

bool IsHairpin(const TNvMark &Mark)
{
  return Mark.ItemType() == itDynamics && (Mark.Kind() == kCrescendo || Mark.Kind() == kDiminuendo);
}

int MarkThickness(const TNvMark &Mark, int Default)
{
  return Mark.Flags() ? Mark.Flags() * 8 : Default;
}

bool IsSpanningMark(const TNvMark &Mark)
{
  switch (Mark.ItemType()) {
  case itTrill:
  case itBracketLine:
  case itWavyLine:
  case itGlyphLine:
  case itPalmMute:
  case itOctaveLine:
  case itBarre:
  case itFlageolet:
    return true;
  default:
    return IsHairpin(Mark);
  }
}

namespace {

// The glyph marks that stand at a note and grow by the extra width word.
bool IsOrnamentType(uint8_t Type)
{
  switch (Type) {
  case itTurn:
  case itMordent:
  case itFermata:
  case itAccent:
  case itPedal:
  case itGlyphMark:
  case itNoteGlyphPair:
    return true;
  default:
    return false;
  }
}

constexpr uint8_t kSchleiferAccent = 40;

// Fermata kinds 1, 6 and 8 are the inverted ones.
bool IsInvertedFermata(uint8_t Kind)
{
  return Kind == 1 || Kind == 6 || Kind == 8;
}

// Boxes of the line-like marks by their vertical shift V and thickness T.
TRect HairpinBox(int V, int T)
{
  if (V < 0 && T < -V)
    return TRect{-32, V - T, 32, 0};
  if (V < 0)
    return TRect{-32, V - T, 32, T + V};
  if (T < V)
    return TRect{-32, 0, 32, T + V};
  return TRect{-32, V - T, 32, T + V};
}

TRect OctaveLineBox(int V, int T)
{
  if (V < 0 && T < -V)
    return TRect{-32, V - 64, 16, 64};
  if (V < 0)
    return TRect{-32, V - 32, 16, V + 64};
  if (T < V)
    return TRect{-32, -64, 16, V + 64};
  return TRect{-32, V - 64, 16, V + 64};
}

TRect BarreBox(int V)
{
  if (V < -64)
    return TRect{-32, V - 64, 16, 64};
  if (V < 0)
    return TRect{-32, V - 32, 16, V + 64};
  if (V < 65)
    return TRect{-32, V - 64, 16, V + 64};
  return TRect{-32, -64, 16, V + 64};
}

TRect BracketLineBox(int V)
{
  if (V < -64)
    return TRect{-32, V - 32, 16, 16};
  if (V < 65)
    return TRect{-32, V - 32, 16, V + 16};
  return TRect{-32, -32, 16, V + 16};
}

TRect TrillBox(int V, int U)
{
  if (V < -64)
    return TRect{-U / 2, V - 64, U, 0};
  if (V < 65)
    return TRect{-U / 2, V - 64, U, V + 64};
  return TRect{-U / 2, 0, U, V + 64};
}

// The unit of the marks of one item: the walk's state and the mark's record.
class TNvMarkLayout
{
public:
  TNvMarkLayout(TNvPartWalk &AWalk, TNvMark &AMark)
      : Walk(AWalk), B(AWalk.B), Mark(AMark), Type(AMark.ItemType()), Y(AWalk.B.StaffSpace)
  {
  }

  void Run();
  void RunOctaveLine();

private:
  TNvCalcItem &Begin();
  int Glyph() { return MarkGlyphWidth(B.Canvas, B.Score, Mark.FontIndex(), Type, Mark.Kind()); }
  void PlaceLine(TNvCalcItem &Record, const TRect &Box);
  void PlaceAtNote(TNvCalcItem &Record, TRect Box);
  int NoteOffset(const TNvCalcItem &Chord, const TNvNote &Note) const;
  void Effects(const TNvCalcItem &Record);
  bool FermataStandsAt(int Tick, const TNvCalcItem &Own) const;

  TNvPartWalk &Walk;
  TNvColumnBuild &B;
  TNvMark &Mark;
  const uint8_t Type;
  const int Y;
  const TNvNote *FoundNote = nullptr;
};

// Common steps: voice address, a record at the mark's tick, and for marks
// with a length the end tick, carried on when it reaches the column's end.
TNvCalcItem &TNvMarkLayout::Begin()
{
  AddressMarkVoice(Mark, *B.CurrentStaff, Walk.Part);
  TNvCalcItem &Record = NewItemRecord(Walk, Mark, Mark.Start(), Mark.Size());
  if (IsSpanningMark(Mark)) {
    Record.Tick = Mark.Start() + Mark.Value();
    if (Record.Tick >= B.Column->Length)
      B.Column->Carried.push_back(&Record);
  }
  return Record;
}

void TNvMarkLayout::PlaceLine(TNvCalcItem &Record, const TRect &Box)
{
  TRect R = B.ScaleColumnRect(Box, Record.Size);
  const int Dy = B.Scaled(Mark.YOffset());
  Record.Anchors.Top = Dy;
  R.Top += Dy;
  R.Bottom += Dy;
  R.Left += B.Scaled(Mark.XOffset());
  if (Type != itOctaveLine)
    R.Right += B.Scaled(Mark.RightExtension());
  Record.Bounds = R;
}

void TNvMarkLayout::RunOctaveLine()
{
  TNvCalcItem &Record = Begin();
  PlaceLine(Record, OctaveLineBox(Mark.Rise(), MarkThickness(Mark, 32)));
  B.Column->OctaveLines.push_back(&Record);
}

void TNvMarkLayout::Run()
{
  TNvCalcItem &Record = Begin();
  const int V = Mark.Rise();
  switch (Type) {
  case itDynamics:
    if (IsHairpin(Mark)) {
      PlaceLine(Record, HairpinBox(V, MarkThickness(Mark, 32)));
      B.AddColumnEvent(&Mark, Mark.Start(), Mark.Value(), 0);
    } else {
      const int U = Glyph();
      Record.Bounds = B.ScaleColumnRect(TRect{-U / 2, -48, U, 48}, Record.Size);
      B.OffsetBox(Record.Bounds, Mark.XOffset(), Mark.YOffset());
      B.AddColumnEvent(&Mark, Mark.Start(), 0, 0);
    }
    return;
  case itWavyLine:
    PlaceLine(Record, HairpinBox(V, Mark.Kind() ? 64 : 32));
    return;
  case itPalmMute:
    PlaceLine(Record, HairpinBox(V, Mark.Kind() ? 64 : 16));
    return;
  case itBarre:
  case itFlageolet:
    PlaceLine(Record, BarreBox(V));
    return;
  case itBracketLine:
    PlaceLine(Record, BracketLineBox(V));
    return;
  case itTrill:
    PlaceLine(Record, TrillBox(V, Glyph()));
    return;
  case itGlyphLine:
    PlaceLine(Record, TrillBox(V, Mark.Value() ? 32 : Glyph()));
    return;
  case itTechniqueLetter: {
    const int U = B.MeasureText(B.MarkFace(Mark, kTechniqueSlot), Mark.Kind() > 9 ? 80 : 64, 0,
                                MarkLetters(Type, Mark.Kind()));
    Record.Bounds = TRect{Mark.XOffset() - U / 2, Mark.YOffset() - 48, U, Mark.YOffset() + 48};
    return;
  }
  case itStaccato:
  case itPortamento: {
    const int W = Type == itStaccato ? 40 : 80;
    Record.Flags |= kRecordAtNote;
    PlaceAtNote(Record, TRect{-W / 2, -16, W, 16});
    break;
  }
  case itArrowMark:
    Record.Flags |= kRecordAtNote;
    PlaceAtNote(Record, TRect{-32, -48, 56, 48});
    break;
  case itNoteGlyphG:
  case itNoteGlyphH: {
    const int U = Glyph();
    PlaceAtNote(Record, TRect{-U / 2, -32, U, 32});
    break;
  }
  case itFingering: {
    const int Size = IsHandLetterFingering(Mark.Kind()) ? 72 : 56;
    int U = B.MeasureText(B.MarkFace(Mark, kFingeringSlot), Size, Mark.FontStyle(),
                          FingeringText(Mark.Kind(), Mark.Value()));
    // A string's circle reaches beyond its digits.
    if (Mark.Kind() == kStringFingering)
      U = std::max(U, Size * 3 / 4) + 16;
    PlaceAtNote(Record, TRect{-U / 2, -48, U, 48});
    break;
  }
  default: {
    if (!IsOrnamentType(Type))
      return;
    const int U = Glyph();
    PlaceAtNote(Record, TRect{-U / 2, -48, U, 48});
    break;
  }
  }
  Effects(Record);
}

// A glyph mark's box, at its note when it belongs to one.
void TNvMarkLayout::PlaceAtNote(TNvCalcItem &Record, TRect Box)
{
  Box = B.ScaleColumnRect(Box, Record.Size);
  const TNvCalcItem *Chord = nullptr;
  if (Mark.Flags() & kAtNote) {
    const bool StemEnd = IsOrnamentType(Type) && (Mark.Flags() & kOnStemSide);
    Chord = B.FindChordRecord(Walk.Part.GetIndex(), Mark.StaffVoice(), Mark.Start(), false,
                              StemEnd ? kStemEndBit : 0);
    FoundNote = Chord ? ItemCast<const TNvNote>(Chord->AsItem()) : nullptr;
  }
  int Down = B.Scaled(Mark.YOffset());
  if (FoundNote) {
    const bool StemDown = FoundNote->Flags() & TNvNote::nfStemDown;
    if (FoundNote->Flags() & TNvNote::nfSecond)
      Box.Left += StemDown ? -Chord->Bounds.Right : Chord->Bounds.Right;
    int AtNote = NoteOffset(*Chord, *FoundNote);
    // Fingerings (a fret's number and a string's circle too) stand beyond
    // the staff, their digits half a space clear of its lines; the stack of
    // a note's fingerings (their own offsets) moves with its first.
    if (Type == itFingering) {
      const int Circle = Mark.Kind() == kStringFingering ? Y / 3 : 0;
      AtNote = AtNote <= Chord->Bounds.Top ? std::min(AtNote, -Y - Circle)
                                           : std::max(AtNote, 5 * Y + Y / 2 + Circle);
    }
    Down += AtNote;
  }
  Box.Top += Down;
  Box.Bottom += Down;
  Box.Left += B.Scaled(Mark.XOffset());
  if (IsOrnamentType(Type))
    Box.Right += B.Scaled(Mark.RightExtension());
  if (Type == itArrowMark && Mark.Value() != 0) {
    const TNvStaff *Staff = B.CurrentStaff;
    const int Size = Staff && Staff->SizePercent() ? Staff->SizePercent() : 100;
    const int Amount = static_cast<int>(int64_t{Size} * B.Score.Scale() * Mark.Value() * 8 / 10000);
    if (Mark.Kind() != 0)
      Box.Top -= Amount;
    else
      Box.Bottom += Amount;
  }
  Record.Bounds = Box;
}

// The vertical move of a mark from its note's chord record: the variants of
// aligned and plain spacing, stem or head side, one voice or several.
int TNvMarkLayout::NoteOffset(const TNvCalcItem &Chord, const TNvNote &Note) const
{
  const int Ct = Chord.Bounds.Top;
  const int Cb = Chord.Bounds.Bottom;
  const int L8 = Note.StemLength() * 8;
  const int E = B.Score.StemExtra();
  const bool Down = Note.Flags() & TNvNote::nfStemDown;
  const bool StemSide = Mark.Flags() & kOnStemSide;
  const bool UpperVoice = VoiceOfByte(Mark.StaffVoice()) == 0;
  const auto Snap = [this](int A) { return (A * 2 / Y) * Y / 2; };
  // Fermatas, turns and mordents of a one-voice staff stand over the stem
  // end or the head, whichever is higher, and at least over the staff; an
  // inverted fermata likewise under the chord and the staff. They never sit
  // on the heads or the lines. With several voices each voice keeps its own
  // side (below).
  // The schleifer's glyph hangs its zigzag a space below its baseline: it
  // stands a space higher to clear the head and the lines like a mordent.
  const bool Schleifer = Type == itAccent && Mark.Kind() == kSchleiferAccent;
  if ((Type == itFermata || Type == itTurn || Type == itMordent || Schleifer) &&
      B.CurrentStaff->VoiceCount() < 2) {
    if (Type == itFermata && IsInvertedFermata(Mark.Kind()))
      return std::max(Down ? Cb + L8 + E + Y / 2 : Cb + Y, 5 * Y);
    return std::min(Down ? Ct - Y : Ct - L8 - E - Y / 2, -Y) - (Schleifer ? Y : 0);
  }
  // A playing sign of one voice stands beyond the staff and the stem's end
  // on its side: its glyph reaches as far under its middle as over it and
  // would sit on a line or the head where an accent does not. A bowing
  // (the glyph pair) stands over the note whichever way its stem goes.
  const bool Bowing = Type == itNoteGlyphPair;
  if (((Type == itAccent && Mark.Kind() >= kFirstPlayingSign) || Bowing) &&
      B.CurrentStaff->VoiceCount() < 2) {
    if (Bowing || StemSide != Down)
      return std::min(Down ? Ct - Y : Ct - L8 - E - Y, -Y);
    return std::max(Down ? Cb + L8 + E + Y : Cb + Y, 5 * Y);
  }
  const bool Aligned = (B.Score.LayoutFlags() & 1) || Type == itFingering;
  if (Aligned) {
    const int Gap = Type == itArrowMark ? Y : Y / 2;
    if (StemSide)
      return Down ? Cb + L8 + E + Gap : Ct - L8 - E - Gap;
    if (Type == itArrowMark)
      return Down ? Ct - Y / 2 - Y : Cb + Y / 2 + Y;
    return Down ? Snap(Ct - Y / 2) - Y / 2 : Snap(Cb + Y / 2) + Y / 2;
  }
  const size_t Staff = static_cast<size_t>(B.CurrentStaff->GetIndex());
  const std::vector<uint8_t> &Flags = B.Measure->StaffFlags();
  const bool Polyphonic = Staff < Flags.size() && (Flags[Staff] & kStaffSeveralVoices);
  switch (Type) {
  case itNoteGlyphG:
  case itNoteGlyphH:
  case itArrowMark:
    if (Polyphonic)
      return UpperVoice ? Ct - L8 - E : Cb + L8 + E;
    return Down ? Cb + 4 * Y : Ct - 4 * Y;
  case itStaccato:
  case itPortamento:
    if (Polyphonic) {
      if (UpperVoice)
        return 2 * Y * (((Ct - L8 - E - Y / 2) / Y) / 2) - Y / 2;
      return 2 * Y * (((Cb + L8 + E + Y / 2) / Y) / 2) + Y / 2;
    }
    // Placed on the stem's side, it stands beyond the stem's end.
    if (StemSide && !(FoundNote && (FoundNote->Flags() & TNvNote::nfNoStem)))
      return Down ? Cb + L8 + E + Y / 2 : Ct - L8 - E - Y / 2;
    return Down ? Snap(Ct - Y / 2) - Y / 2 : Snap(Cb + Y / 2) + Y / 2;
  default:
    if (B.CurrentStaff->VoiceCount() < 2)
      return Down ? Ct - Y : Cb + Y;
    return UpperVoice ? Ct - L8 : Cb + L8;
  }
}

bool TNvMarkLayout::FermataStandsAt(int Tick, const TNvCalcItem &Own) const
{
  for (const TNvCalcItem *Record : B.Column->Records.InUse()) {
    const TNvItem *Item =
        Record != &Own && Record->Kind == kCalcSymbol ? Record->AsItem() : nullptr;
    if (Item && Item->ItemType() == itFermata && Record->Tick == Tick)
      return true;
  }
  return false;
}

// What playback reads of the mark: slots, events, holds and the open
// hi-hat.
void TNvMarkLayout::Effects(const TNvCalcItem &Record)
{
  TNvCalcColumn &Column = *B.Column;
  const int Start = Mark.Start();
  switch (Type) {
  case itFermata: {
    const int Hold = std::clamp(B.GetLongestTupletAt(Start), 0, int{kMaxColumnLength});
    Mark.Hold = static_cast<int16_t>(std::min(Hold, 0x7FFF));
    B.InsertTimeSlot(&Mark, Start, true).Value = static_cast<uint16_t>(Hold);
    if (FermataStandsAt(Start, Record))
      return;
    Column.Duration += Hold * Column.MsPerTick;
    TNvTempoSegment Segment;
    Segment.EndTick = static_cast<uint16_t>(Start);
    Segment.HoldTicks = static_cast<uint16_t>(Hold);
    Segment.MsPerTick = Column.MsPerTick;
    Column.TempoSegments.push_back(Segment);
    return;
  }
  case itAccent:
    B.AddColumnEvent(&Mark, Start, 0, 1);
    return;
  case itPedal:
  case itPortamento: {
    uint32_t Program = 0;
    VoiceChannelProgram(Mark.Voice, Walk.Part, Mark.Channel, Program);
    TNvTimeSlot &Slot = B.InsertTimeSlot(&Mark, Start, Type == itPedal);
    if (Type == itPortamento)
      Slot.Value = FoundNote ? FoundNote->Value() : 0;
    return;
  }
  case itNoteGlyphG:
  case itNoteGlyphH: {
    bool Percussion = false;
    B.GetClefOffsetAt(Mark.StaffVoice(), Start, &Percussion);
    if (!Percussion)
      return;
    for (TNvItem *Item : B.Measure->Items()) {
      auto *Note = ItemCast<TNvNote>(Item);
      if (Note && Note->ItemType() == itNote && Note->Start() == Start &&
          StaffOfByte(Note->StaffVoice()) == StaffOfByte(Mark.StaffVoice()) && Note->Play.Key == 42)
        Note->Play.Key = 46;
    }
    return;
  }
  default:
    return;
  }
}

} // namespace

void LayoutStaffMark(TNvPartWalk &Walk, TNvMark &Mark)
{
  TNvMarkLayout(Walk, Mark).Run();
}

void TNvPartWalk::LayoutOctaveLine(TNvMark &Mark)
{
  TNvMarkLayout(*this, Mark).RunOctaveLine();
}

void LayoutBend(TNvPartWalk &Walk, TNvBend &Bend)
{
  TNvColumnBuild &B = Walk.B;
  Bend.VoiceAddress = StaffVoiceAddress(*B.CurrentStaff, Walk.Part, Bend.StaffVoice());
  TNvCalcItem &Record = NewItemRecord(Walk, Bend, Bend.Start(), Bend.Size());
  int W = Bend.FirstWidth();
  if (Bend.BendKind() >= 2)
    W += Bend.SecondWidth();
  if (Bend.BendKind() >= 4)
    W += Bend.ThirdWidth();
  TRect Anchors = B.ScaleColumnRect(TRect{0, -int{Bend.Height()}, W, 0}, Record.Size);
  const int Dy = B.Scaled(Bend.YOffset());
  Anchors.Top += Dy;
  Anchors.Bottom += Dy;
  Anchors.Left += B.Scaled(Bend.XOffset());
  Record.Anchors = Anchors;
  TRect Box = Anchors;
  // The half-tone label of a release stands under its end; an amount of
  // the bend's own over the top.
  if (Bend.BendKind() > 2 && Bend.Text().empty())
    Box.Bottom += 64;
  else
    Box.Top -= 64;
  Box.Left -= 32;
  Box.Right += 64;
  Record.Bounds = Box;
}

} // namespace nv
