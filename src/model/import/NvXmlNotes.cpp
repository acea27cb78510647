// Notes and rests in the MusicXML import: pitch, duration and the cursor
// (backup, forward), note type, dots, voice and staff numbers, stems, beams,
// chords and grace notes, tuplets from time-modification and tuplet
// notations, ties and slurs, articulations, fermatas, arpeggios, turns,
// accidental marks, tablature string and fret, and lyrics.
//
// Voice and staff numbers are kept as MusicXML gives them (number - 1 in the
// nibbles of the staff and voice byte); the finishing resolves them into the
// staves' voices. Ties are attached to their note at once; a slur is paired
// with its other end by number when its level closes.
#include <algorithm>
#include <functional>
#include <utility>

#include "model/NvRoutins.h"
#include "model/import/NvXmlWalk.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPage.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

constexpr int kMaxTick = 0xFFFF;
// MusicXML voice and staff numbers beyond the nibbles of the records are
// clamped.
constexpr int kMaxNibbleNumber = 16;
// A lyric's verse number sets its distance below the staff.
constexpr int kMaxVerse = 32;
// The highest fret a staff of notes writes at a note.
constexpr int kMaxFret = 99;

// The size of an accidental mark's sign (symbol-size units): smaller than
// a note's accidental.
constexpr int kAccidentalMarkSize = 12;

// Accent kinds of the signs that break the line after a note.
constexpr uint8_t kBreathMark = 28;
constexpr uint8_t kCaesura = 29;

uint8_t Nibble(std::string_view Text)
{
  return static_cast<uint8_t>(std::clamp(XmlInt(Text, 1), 1, kMaxNibbleNumber) - 1);
}

bool StemDown(const TNvNote &Note)
{
  return (Note.Flags() & TNvNote::nfStemDown) != 0;
}

void SetNoteFlag(TNvNote &Note, uint8_t Flag, bool On)
{
  Note.SetFlags(static_cast<uint8_t>(On ? Note.Flags() | Flag : Note.Flags() & ~Flag));
}

// The items of one type attached to a note or rest.
std::vector<TNvItem *> AttachedOfType(TNvAttachingItem &Owner, uint8_t Type)
{
  std::vector<TNvItem *> Found;
  for (TNvItem *Item : Owner.Items())
    if (Item->ItemType() == Type)
      Found.push_back(Item);
  return Found;
}

// A mark at the last start with the note's staff and voice byte.
TNvMark *AddNoteMark(TXmlWalk &W, uint8_t Type, uint8_t Flags)
{
  auto *Mark = new TNvMark(W.Measure);
  Mark->SetItemType(Type);
  Mark->SetStart(static_cast<uint16_t>(W.LastStart));
  Mark->SetStaffVoice(W.Note->StaffVoice());
  Mark->SetFlags(Flags);
  return Mark;
}

// The side a mark's element names for the finishing, which sides the marks
// once the stems are known.
void KeepPlacement(TXmlWalk &W, const TNvMark &Mark)
{
  const std::string_view Placement = W.AttributeOf(W.Index, "placement");
  if (XmlIs(Placement, "above") || XmlIs(Placement, "below"))
    W.MarkAbove[&Mark] = XmlIs(Placement, "above");
}

// Inside a note (the walk's current note) at the given parent.
bool InNote(const TXmlWalk &W, int Parent)
{
  return W.Parent() == Parent && W.Note && W.Measure;
}

// --- notes and rests ---

bool OnNote(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeMeasure || !W.Measure)
    return false;
  W.PreviousNote = W.Note;
  W.Note = new TNvNote(W.Measure);
  W.NoteInfo(W.Note);
  // A note that the file does not print still sounds.
  W.Note->Hidden = XmlIs(W.AttributeOf(W.Index, "print-object"), "no");
  if (W.BeamCarry)
    W.Note->SetBeamFlags(W.Note->BeamFlags() | kBeamJoinNext);
  W.Rest = nullptr;
  W.Tie = nullptr;
  W.HasDuration = false;
  W.HasType = false;
  W.MeasureRest = false;
  W.ChordTremolo = std::exchange(W.Tremolo, false);
  W.NormalNotes = 0;
  W.NormalTypeValue = 0;
  W.NormalDot = false;
  W.ActualNotes = 0;
  W.TupletNotations.clear();
  return true;
}

bool OnRest(TXmlWalk &W, const TNvTag &)
{
  if (!InNote(W, xeNote))
    return false;
  const bool Hidden = W.Note->Hidden;
  W.FreeNote(W.Note);
  W.Rest = new TNvPause(W.Measure);
  if (Hidden)
    W.Rest->SetFlags(W.Rest->Flags() | TNvPause::pfHidden);
  W.MeasureRest = XmlIs(W.AttributeOf(W.Index, "measure"), "yes");
  W.SetContext(W.Depth - 1, xeRest);
  // The rest element itself is no context: its own level closing must not
  // end the rest, which its note's level does.
  return false;
}

bool OnChord(TXmlWalk &W, const TNvTag &)
{
  if (!InNote(W, xeNote))
    return false;
  SetNoteFlag(*W.Note, TNvNote::nfChord, true);
  W.NoteInfo(W.Note).WithPrevious = true;
  // The chord's tremolo stands in its first note.
  W.Tremolo = W.ChordTremolo;
  if (W.PreviousNote)
    SetNoteFlag(*W.PreviousNote, TNvNote::nfChord, true);
  return true;
}

bool OnGrace(TXmlWalk &W, const TNvTag &)
{
  if (!InNote(W, xeNote))
    return false;
  W.NoteInfo(W.Note).Grace = true;
  W.NoteInfo(W.Note).GraceSlashed = XmlIs(W.AttributeOf(W.Index, "slash"), "yes");
  W.Note->SetValue(64);
  W.Note->SetLength(64);
  W.Note->SetStart(static_cast<uint16_t>(W.Cursor));
  return true;
}

bool OnPitchPart(TXmlWalk &W, const TNvTag &Tag)
{
  const bool Unpitched = W.Parent() == xeUnpitched;
  if ((W.Parent() != xePitch && !Unpitched) || !W.Note)
    return false;
  TNvNote &Note = *W.Note;
  if (Unpitched)
    W.NoteInfo(&Note).Unpitched = true;
  switch (W.Code) {
  case xeStep:
  case xeDisplayStep:
    Note.SetPitch(static_cast<uint8_t>((Note.Pitch() & 0xF0) | XmlStep(Tag.Text)));
    break;
  case xeOctave:
  case xeDisplayOctave: {
    // Octave 4 (middle C) is octave 5 of the pitch byte; the notation
    // tables end at octave 8.
    const int Octave = std::clamp(XmlInt(Tag.Text, 4) + 1, 0, int(kMaxPitchOctave));
    Note.SetPitch(ClampPitch(static_cast<uint8_t>(Octave * 16 + (Note.Pitch() & 0x0F))));
    break;
  }
  default: { // alter
    const int Alter = XmlInt(Tag.Text, 0);
    const int Size = std::min(std::abs(Alter), 63);
    W.NoteInfo(&Note).Accidental = static_cast<uint8_t>(Size | (Alter < 0 ? 0x40 : 0));
    break;
  }
  }
  return true;
}

bool OnDuration(TXmlWalk &W, const TNvTag &Tag)
{
  const int64_t Duration = std::max(XmlInt(Tag.Text, W.Divisions), 0);
  switch (W.Parent()) {
  case xeNote: {
    if (!W.Note)
      return false;
    TNvNote &Note = *W.Note;
    W.HasDuration = true;
    if (W.NoteInfo(&Note).Grace)
      return true;
    // The cursor stays in divisions: a note's length is the ticks between
    // its start and its end, so tuplets add up to their measure.
    int Length;
    if (Note.Flags() & TNvNote::nfChord) {
      Length = W.TickAt(W.LastStartDivisions + Duration) - W.LastStart;
    } else {
      W.LastStart = W.Cursor;
      W.LastStartDivisions = W.CursorDivisions;
      W.MoveCursorTo(W.CursorDivisions + Duration);
      Length = W.Cursor - W.LastStart;
    }
    Note.SetStart(static_cast<uint16_t>(W.LastStart));
    Note.SetValue(static_cast<uint16_t>(std::max(Length, 0)));
    Note.SetLength(static_cast<uint16_t>(std::max(Length, 0)));
    return true;
  }
  case xeRest:
    if (!W.Rest)
      return false;
    W.HasDuration = true;
    W.LastStart = W.Cursor;
    W.LastStartDivisions = W.CursorDivisions;
    W.MoveCursorTo(W.CursorDivisions + Duration);
    W.Rest->SetStart(static_cast<uint16_t>(W.LastStart));
    W.Rest->SetValue(static_cast<uint16_t>(W.Cursor - W.LastStart));
    W.Rest->SetLength(static_cast<uint16_t>(W.Cursor - W.LastStart));
    return true;
  case xeBackup:
    W.MoveCursorTo(W.CursorDivisions - Duration);
    return true;
  case xeForward: {
    if (!W.Measure)
      return false;
    const int From = W.Cursor;
    W.LastStart = From;
    W.LastStartDivisions = W.CursorDivisions;
    W.MoveCursorTo(W.CursorDivisions + Duration);
    W.ForwardRest = new TNvPause(W.Measure);
    W.ForwardRest->SetFlags(TNvPause::pfHidden);
    W.ForwardRest->SetValue(static_cast<uint16_t>(W.Cursor - From));
    W.ForwardRest->SetLength(static_cast<uint16_t>(W.Cursor - From));
    W.ForwardRest->SetStart(static_cast<uint16_t>(From));
    return true;
  }
  default:
    return false;
  }
}

// The written value of a note type: the long is two breves, the maxima
// four. The shortest value in ticks is the 128th: shorter types keep it and
// tell themselves by their flags (FlagLevels). An unknown type keeps the
// value its duration gave.
int TypeValue(const TNvTag &Tag, int Duration)
{
  static constexpr std::pair<std::string_view, int> kBeyond[] = {
      {"breve", 1024}, {"long", 2048}, {"maxima", 4096}, {"128th", 4},
      {"256th", 4},    {"512th", 4},   {"1024th", 4},
  };
  const int Value = XmlNoteTypeValue(Tag.Text, 0);
  if (Value != 0)
    return Value;
  for (const auto &[Name, Beyond] : kBeyond)
    if (XmlIs(Tag.Text, Name))
      return Beyond;
  return Duration != 0 ? Duration : XmlNoteTypeValue(Tag.Text);
}

// The types shorter than the 128th, whose value in ticks is the 128th's:
// 1 for a 256th ... 3 for a 1024th, else 0.
int LevelsBeyond128th(std::string_view Type)
{
  static constexpr std::string_view kShortest[] = {"256th", "512th", "1024th"};
  for (size_t I = 0; I < std::size(kShortest); ++I)
    if (XmlIs(Type, kShortest[I]))
      return static_cast<int>(I + 1);
  return 0;
}

// Flags or beams beyond the first of a written value: 1 for a 16th ... 4
// for a 128th, and of the types beyond it 5 for a 256th ... 7 for a 1024th.
// From the third flag on, the stem grows by a flag's step per flag, so that
// the flags stay clear of the head.
void SetFlagLevels(TNvNote &Note, int Value, std::string_view Type = {})
{
  int Levels = 0;
  for (int V = 32; V >= 4 && Value <= V; V /= 2)
    ++Levels;
  if (const int Beyond = LevelsBeyond128th(Type); Beyond > 0)
    Levels = 4 + Beyond;
  Note.SetBeamFlags(static_cast<uint8_t>((Note.BeamFlags() & 0x8F) | (Levels << 4)));
  constexpr int kPlainFlags = 1, kFlagStep = 8;
  if (Levels > kPlainFlags)
    Note.SetStemLength(static_cast<uint8_t>(
        std::min(Note.StemLength() + kFlagStep * (Levels - kPlainFlags), 255)));
}

// The type sets the written value; the sounding length stays what the
// duration gave (a note without one, such as a grace note, sounds its
// written value).
bool OnNoteType(TXmlWalk &W, const TNvTag &Tag)
{
  if (Tag.Attribute)
    return false;
  if (W.Parent() == xeRest && W.Rest) {
    const auto Value = static_cast<uint16_t>(TypeValue(Tag, W.Rest->Value()));
    W.HasType = true;
    W.Rest->SetValue(Value);
    W.Rest->SetHooksBeyond128th(
        static_cast<uint8_t>(LevelsBeyond128th(TrimXmlText(Tag.Text))));
    if (!W.HasDuration)
      W.Rest->SetLength(Value);
    return true;
  }
  if (W.Parent() != xeNote || !W.Note)
    return false;
  TNvNote &Note = *W.Note;
  const int Value = TypeValue(Tag, W.NoteInfo(&Note).Grace ? 0 : Note.Value());
  W.HasType = true;
  Note.SetValue(static_cast<uint16_t>(Value));
  if (!W.HasDuration || W.NoteInfo(&Note).Grace)
    Note.SetLength(static_cast<uint16_t>(Value));
  SetFlagLevels(Note, Value, TrimXmlText(Tag.Text));
  return true;
}

// The dots mark of a note or rest (Owner), made by the first dot; each dot
// adds half of the last part to the written value's length.
int AddDot(TNvAttachingItem &Owner, int Value)
{
  TNvMark *Dots = nullptr;
  for (TNvItem *Item : Owner.Items())
    if (Item->ItemType() == itDots) {
      Dots = static_cast<TNvMark *>(Item);
      break;
    }
  if (!Dots) {
    Dots = new TNvMark(&Owner);
    Dots->SetItemType(itDots);
    Dots->SetKind(1);
  } else {
    Dots->SetValue(static_cast<uint16_t>(std::min(Dots->Value() + 1, 7)));
  }
  int Length = Value;
  for (int Dot = 0; Dot <= Dots->Value(); ++Dot)
    Length += Value >> (Dot + 1);
  return std::min(Length, kMaxTick);
}

// A dot lengthens only a note or rest whose duration the file does not
// give; with a duration, that is its length.
bool OnDot(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() == xeRest && W.Rest) {
    const int Length = AddDot(*W.Rest, W.Rest->Value());
    if (!W.HasDuration)
      W.Rest->SetLength(static_cast<uint16_t>(Length));
    return true;
  }
  if (W.Parent() != xeNote || !W.Note)
    return false;
  const int Length = AddDot(*W.Note, W.Note->Value());
  if (!W.HasDuration || W.NoteInfo(W.Note).Grace)
    W.Note->SetLength(static_cast<uint16_t>(Length));
  return true;
}

// The staff and voice byte of the note or rest being read.
template <class TSetter> bool SetStaffVoice(TXmlWalk &W, TSetter Change)
{
  if (W.Parent() == xeNote && W.Note) {
    W.Note->SetStaffVoice(Change(W.Note->StaffVoice()));
    return true;
  }
  if (W.Parent() == xeRest && W.Rest) {
    W.Rest->SetStaffVoice(Change(W.Rest->StaffVoice()));
    return true;
  }
  return false;
}

bool OnVoice(TXmlWalk &W, const TNvTag &Tag)
{
  const uint8_t Voice = Nibble(Tag.Text);
  if (W.Parent() == xeForward && W.ForwardRest) {
    W.ForwardRest->SetStaffVoice(Voice);
    return true;
  }
  return SetStaffVoice(W, [Voice](uint8_t B) { return MakeStaffVoice(StaffOfByte(B), Voice); });
}

bool OnStaff(TXmlWalk &W, const TNvTag &Tag)
{
  const uint8_t Staff = Nibble(Tag.Text);
  if (W.Parent() == xeForward && W.ForwardRest) {
    W.ForwardRest->SetStaffVoice(static_cast<uint8_t>(W.ForwardRest->StaffVoice() | Staff << 4));
    return true;
  }
  return SetStaffVoice(W, [Staff](uint8_t B) { return MakeStaffVoice(Staff, VoiceOfByte(B)); });
}

bool OnStem(TXmlWalk &W, const TNvTag &Tag)
{
  if (!InNote(W, xeNote))
    return false;
  W.NoteInfo(W.Note).StemGiven = true;
  SetNoteFlag(*W.Note, TNvNote::nfStemDown, XmlIs(Tag.Text, "down"));
  SetNoteFlag(*W.Note, TNvNote::nfNoStem, XmlIs(Tag.Text, "none"));
  return true;
}

// Only the first beam level joins notes. A beam without a number is the
// first level, as MusicXML defines.
bool OnBeam(TXmlWalk &W, const TNvTag &Tag)
{
  if (!InNote(W, xeNote))
    return false;
  if (!XmlIs(W.AttributeOf(W.Index, "number", "1"), "1"))
    return true;
  TNvNote &Note = *W.Note;
  if (XmlIs(Tag.Text, "begin") || XmlIs(Tag.Text, "continue")) {
    Note.SetBeamFlags(Note.BeamFlags() | kBeamJoinNext);
    W.BeamCarry = 1;
  } else if (XmlIs(Tag.Text, "end")) {
    Note.SetBeamFlags(Note.BeamFlags() & ~0x07);
    W.BeamCarry = 0;
  }
  return true;
}

bool OnTimeModification(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeTimeModification)
    return false;
  switch (W.Code) {
  case xeActualNotes:
    // The count is a byte of the tuplet mark and its divisor: 0 (or less)
    // makes no tuplet, more than 255 is taken as 255.
    W.ActualNotes = std::clamp(XmlInt(Tag.Text, 3), 0, 255);
    break;
  case xeNormalNotes:
    W.NormalNotes = std::clamp(XmlInt(Tag.Text, 2), 0, 255);
    break;
  case xeNormalType:
    W.NormalTypeValue = TypeValue(Tag, 0);
    break;
  default: // normal-dot
    W.NormalDot = true;
    break;
  }
  return true;
}

// --- tuplets ---

namespace {

// The span that the time modification gives a tuplet: normal-notes of the
// normal type (the note's own type when none is given).
int ModifiedSpan(const TXmlWalk &W, int Value)
{
  const int Normal = W.NormalNotes > 0 ? W.NormalNotes : TupletNormalCount(W.ActualNotes);
  int Unit = W.NormalTypeValue > 0 ? W.NormalTypeValue : Value;
  if (W.NormalDot)
    Unit += Unit / 2;
  return std::min(Normal * Unit, kMaxTick);
}

// The mark spans its value times the notation's normal count of its Kind,
// which need not be the file's normal-notes: the value is rounded down, so
// that the mark never reaches the note after its last.
bool SetTupletSpan(TNvMark &Tuplet, int Span)
{
  const int Kind = Tuplet.Kind();
  const int MarkValue = Span / std::max(TupletNormalCount(Kind), 1);
  if (Kind <= 0 || MarkValue <= 0)
    return false;
  Tuplet.SetValue(static_cast<uint16_t>(MarkValue));
  const int MarkSpan = TupletSpan(Kind, MarkValue);
  std::vector<uint16_t> &Slots = Tuplet.Words();
  Slots.resize(static_cast<size_t>(Kind));
  for (int I = 0; I < Kind; ++I)
    Slots[static_cast<size_t>(I)] =
        static_cast<uint16_t>(MarkSpan * (I + 1) / Kind - MarkSpan * I / Kind);
  return true;
}

TNvMark *MakeTuplet(TXmlWalk &W, uint8_t StaffVoice, int Kind, int Span, int Start)
{
  auto *Tuplet = new TNvMark(W.Measure);
  Tuplet->SetItemType(itTuplet);
  Tuplet->SetKind(static_cast<uint8_t>(std::clamp(Kind, 0, 255)));
  Tuplet->SetStart(static_cast<uint16_t>(Start));
  Tuplet->SetStaffVoice(StaffVoice);
  if (!SetTupletSpan(*Tuplet, Span)) {
    delete Tuplet;
    return nullptr;
  }
  return Tuplet;
}

uint8_t TupletFlags(const TXmlTupletNotation &Notation, bool Down)
{
  uint8_t Flags = 0;
  if (!Notation.NumberShown)
    Flags |= 0x80;
  if (!Notation.Bracket)
    Flags |= 0x01;
  if (Notation.Placement == 2 || (Notation.Placement == 0 && Down))
    Flags |= kTupletBelow;
  return Flags;
}

// A tuplet that the file starts at this note, inside the voice's open ones.
// Its number is the file's, or what the time modification leaves when the
// enclosing numbers are divided out. The outermost spans what the time
// modification says; a nested one, its number of notes like this one,
// until its stop gives its true end.
void StartTuplet(TXmlWalk &W, const TXmlTupletNotation &Notation, uint8_t StaffVoice, int Value,
                 int Start, int Length, bool Down)
{
  int Enclosing = 1;
  bool Nested = false;
  for (const TXmlOpenTuplet &Open : W.OpenTuplets)
    if (Open.StaffVoice == StaffVoice) {
      Enclosing *= std::max<int>(Open.Mark->Kind(), 1);
      Nested = true;
    }
  int Kind = Notation.ShownActual;
  if (Kind <= 0)
    Kind = Nested && W.ActualNotes % Enclosing == 0 ? W.ActualNotes / Enclosing : W.ActualNotes;
  int Span;
  if (Nested)
    Span = Kind * Length;
  else if (Notation.ShownNormal > 0)
    Span = Notation.ShownNormal *
           (Notation.ShownNormalValue > 0 ? Notation.ShownNormalValue : Value);
  else
    Span = ModifiedSpan(W, Value);
  TNvMark *Tuplet = MakeTuplet(W, StaffVoice, Kind, std::min(Span, kMaxTick), Start);
  if (!Tuplet)
    return;
  Tuplet->SetFlags(TupletFlags(Notation, Down));
  if (Notation.Placement != 0)
    W.MarkAbove[Tuplet] = Notation.Placement == 1;
  W.OpenTuplets.push_back({Tuplet, Notation.Number, StaffVoice});
}

// The stop of an open tuplet of the voice: it ends with this note.
void StopTuplet(TXmlWalk &W, int Number, uint8_t StaffVoice, int End)
{
  for (auto It = W.OpenTuplets.rbegin(); It != W.OpenTuplets.rend(); ++It)
    if (It->StaffVoice == StaffVoice && It->Number == Number) {
      SetTupletSpan(*It->Mark, End - It->Mark->Start());
      W.OpenTuplets.erase(std::next(It).base());
      return;
    }
}

} // namespace

// The tuplet marks of a note or rest of written Value and sounding Length at
// Start under a time modification: one per tuplet the file starts there,
// each on its own notes, or, where the file names no tuplet and none is
// open, the voice's mark that covers Start or a new one. The lengths
// themselves come from the durations. A two-note tremolo's modification
// makes no mark of its own: only a tuplet the file names.
void MarkTuplet(TXmlWalk &W, uint8_t StaffVoice, int Value, int Start, int Length, bool Down)
{
  if (W.ActualNotes <= 0 || !W.Measure)
    return;
  bool Started = false;
  for (const TXmlTupletNotation &Notation : W.TupletNotations)
    if (Notation.Type == 1) {
      StartTuplet(W, Notation, StaffVoice, Value, Start, Length, Down);
      Started = true;
    }
  const bool Open = std::any_of(W.OpenTuplets.begin(), W.OpenTuplets.end(),
                                [StaffVoice](const TXmlOpenTuplet &T) {
                                  return T.StaffVoice == StaffVoice;
                                });
  if (!Started && !Open && !W.Tremolo) {
    const bool Covered = std::any_of(
        W.Measure->Items().begin(), W.Measure->Items().end(), [&](const TNvItem *Item) {
          if (Item->ItemType() != itTuplet)
            return false;
          const auto *Mark = static_cast<const TNvMark *>(Item);
          return Mark->StaffVoice() == StaffVoice && Start >= Mark->Start() &&
                 Start < Mark->Start() + TupletSpanOf(*Mark);
        });
    if (!Covered)
      MakeTuplet(W, StaffVoice, W.ActualNotes, ModifiedSpan(W, Value), Start);
  }
  for (const TXmlTupletNotation &Notation : W.TupletNotations)
    if (Notation.Type == 2)
      StopTuplet(W, Notation.Number, StaffVoice, Start + Length);
}

// The written value and dots of a note or rest whose type the file does
// not give, from its sounding length (under a time modification, the
// length it would have without it): the longest value it holds, and a dot
// or two for what is left.
void SplitIntoValueAndDots(TXmlWalk &W, TNvAttachingItem &Item, int Length,
                           const std::function<void(int)> &SetValue)
{
  int Written = Length;
  if (W.ActualNotes > 0) {
    const int Normal = W.NormalNotes > 0 ? W.NormalNotes : TupletNormalCount(W.ActualNotes);
    Written = Length * W.ActualNotes / std::max(Normal, 1);
  }
  if (Written <= 0)
    return;
  int Value = 4;
  while (Value < 1024 && Value * 2 <= Written)
    Value *= 2;
  SetValue(Value);
  int Rest = Written - Value;
  for (int Dot = Value / 2; Dot >= 2 && Rest >= Dot && Dot * 4 >= Value; Dot /= 2) {
    AddDot(Item, Value);
    Rest -= Dot;
  }
}

// --- ties and slurs ---

// The tie's side is decided by the finishing, once the stems are known.
bool OnTieType(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeTie || !W.Note)
    return false;
  if (XmlIs(Tag.Text, "start") && !W.Tie) {
    W.Tie = new TNvLiga(W.Note);
    W.Tie->SetFlags(TNvLiga::lfTie);
  }
  return true;
}

bool OnOrientation(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || (W.Parent() != xeTied && W.Parent() != xeSlur))
    return false;
  const bool Over = XmlIs(Tag.Text, "over");
  W.PlacementAbove = Over;
  if (W.Parent() == xeSlur)
    W.SlurPlacement = Over ? 1 : 2;
  else if (W.Note)
    W.NoteInfo(W.Note).TieSide = Over ? 1 : 2;
  return true;
}

bool OnSlur(TXmlWalk &W, const TNvTag &)
{
  if (!InNote(W, xeNotations))
    return false;
  W.DefaultX = W.DefaultY = W.BezierX = W.BezierY = 0;
  W.PlacementAbove = false;
  W.SlurPlacement = 0;
  W.SlurType = 0;
  W.SlurNumber = 1;
  return true;
}

bool OnSlurAttribute(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeSlur)
    return false;
  switch (W.Code) {
  case xeNumber:
    W.SlurNumber = XmlInt(Tag.Text, 1);
    break;
  case xeType:
    W.SlurType = XmlIs(Tag.Text, "start") ? 0 : XmlIs(Tag.Text, "stop") ? 1 : 2;
    break;
  case xePlacement:
    W.PlacementAbove = XmlIs(Tag.Text, "above");
    W.SlurPlacement = W.PlacementAbove ? 1 : 2;
    break;
  case xeDefaultX:
    W.DefaultX = TXmlWalk::TenthsToUnits(XmlInt(Tag.Text, 0));
    break;
  case xeDefaultY:
    W.DefaultY = TXmlWalk::TenthsToUnits(XmlInt(Tag.Text, 0));
    break;
  case xeBezierX:
    W.BezierX = TXmlWalk::TenthsToUnits(XmlInt(Tag.Text, 0));
    break;
  case xeBezierY:
    W.BezierY = TXmlWalk::TenthsToUnits(XmlInt(Tag.Text, 0));
    break;
  default:
    return false;
  }
  return true;
}

void LinkSlur(TXmlWalk &W, int Index, TNvNote *Note)
{
  if (Note)
    W.NoteInfo(Note).Slurs.push_back(Index);
}

// --- tuplet notations ---

bool OnTuplet(TXmlWalk &W, const TNvTag &)
{
  if (!InNote(W, xeNotations))
    return false;
  W.TupletNotations.emplace_back();
  return true;
}

bool OnTupletAttribute(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeTuplet || W.TupletNotations.empty())
    return false;
  TXmlTupletNotation &Notation = W.TupletNotations.back();
  switch (W.Code) {
  case xeNumber:
    Notation.Number = XmlInt(Tag.Text, 1);
    break;
  case xeType:
    Notation.Type = XmlIs(Tag.Text, "stop") ? 2 : 1;
    break;
  case xeBracket:
    if (XmlIs(Tag.Text, "no"))
      Notation.Bracket = false;
    break;
  case xeShowNumber:
    if (XmlIs(Tag.Text, "none"))
      Notation.NumberShown = false;
    break;
  case xePlacement:
    Notation.Placement = XmlIs(Tag.Text, "above") ? 1 : 2;
    break;
  default:
    return false;
  }
  return true;
}

// The number and type that a tuplet shows for its actual or normal notes.
bool OnTupletShown(TXmlWalk &W, const TNvTag &Tag)
{
  const int Side = W.Parent();
  if ((Side != xeTupletActual && Side != xeTupletNormal) || W.Grand() != xeTuplet ||
      W.TupletNotations.empty())
    return false;
  TXmlTupletNotation &Notation = W.TupletNotations.back();
  if (W.Code == xeTupletNumber) {
    const int Number = std::clamp(XmlInt(Tag.Text, 0), 0, 255);
    (Side == xeTupletActual ? Notation.ShownActual : Notation.ShownNormal) = Number;
  } else if (Side == xeTupletNormal) {
    Notation.ShownNormalValue = TypeValue(Tag, 0);
  }
  return true;
}

// --- articulations and ornaments ---

// The jazz signs of a note: a curve above or below it (kind 0, 1), right of
// the head or left of it (flag bit 0): doit, falloff, plop and scoop.
void AddJazzSign(TXmlWalk &W)
{
  struct TSign
  {
    int Code;
    uint8_t Below, Left;
  };
  static constexpr TSign kSigns[] = {
      {xeDoit, 0, 0}, {xeFalloff, 1, 0}, {xePlop, 0, 1}, {xeScoop, 1, 1}};
  for (const TSign &Sign : kSigns)
    if (Sign.Code == W.Code) {
      auto &Mark = dynamic_cast<TNvMark &>(*CreateItemOfKind(itJazzMark1, W.Note));
      Mark.SetKind(Sign.Below);
      Mark.SetFlags(Sign.Left);
    }
}

// An accent-kind sign at the note, on the side its placement names (the
// finishing sides it otherwise).
TNvMark &AddAccent(TXmlWalk &W, uint8_t Kind)
{
  TNvMark *Accent = AddNoteMark(W, itAccent, 16);
  Accent->SetKind(Kind);
  KeepPlacement(W, *Accent);
  return *Accent;
}

// A breath mark or caesura follows its note over the staff: a comma a
// space above the top line, a caesura across it, both after the head.
void AddBreak(TXmlWalk &W, uint8_t Kind)
{
  TNvMark *Mark = AddNoteMark(W, itAccent, 0);
  Mark->SetKind(Kind);
  Mark->SetXOffset(ClampTo<int16_t>(W.LineSpaces(2)));
  Mark->SetYOffset(ClampTo<int16_t>(Kind == kBreathMark ? -W.LineSpaces(1) : -W.LineSpaces(1) / 2));
}

// Articulations stand at the note's head; the accents that have a form for
// each side get the one of their side once the stems are known.
bool OnArticulation(TXmlWalk &W, const TNvTag &)
{
  if (!InNote(W, xeArticulations))
    return false;
  static constexpr std::pair<int, uint8_t> kAccents[] = {
      {xeAccent, 3},      {xeStrongAccent, 0}, {xeTenuto, 9},      {xeStaccatissimo, 10},
      {xeSpiccato, 12},   {xeDetachedLegato, 18}, {xeStress, 22},  {xeSoftAccent, 24},
      {xeUnstress, 26},
  };
  switch (W.Code) {
  case xeBreathMark:
  case xeCaesura:
    AddBreak(W, W.Code == xeBreathMark ? kBreathMark : kCaesura);
    return true;
  case xeDoit:
  case xeFalloff:
  case xePlop:
  case xeScoop:
    AddJazzSign(W);
    return true;
  case xeStaccato:
  case xePortamento:
    KeepPlacement(W, *AddNoteMark(W, W.Code == xeStaccato ? itStaccato : itPortamento, 16));
    return true;
  default:
    for (const auto &[Code, Kind] : kAccents)
      if (Code == W.Code)
        AddAccent(W, Kind);
    return true;
  }
}

// Ornaments over the note: trills (with the wavy line that follows them),
// mordents, turns, a tremolo's strokes; the schleifer and haydn in their
// signs. A shake looks like an inverted mordent: the long one's zigzag.
bool OnOrnament(TXmlWalk &W, const TNvTag &)
{
  if (!InNote(W, xeOrnaments))
    return false;
  switch (W.Code) {
  case xeSchleifer:
  case xeHaydn:
    AddAccent(W, W.Code == xeSchleifer ? 40 : 41);
    break;
  case xeShake:
    W.Mark = AddNoteMark(W, itMordent, 16);
    W.Mark->SetKind(2);
    break;
  case xeVerticalTurn:
  case xeInvertedVerticalTurn:
    W.Mark = AddNoteMark(W, itTurn, 16);
    W.Mark->SetKind(W.Code == xeVerticalTurn ? 3 : 4);
    break;
  case xeDelayedTurn:
  case xeDelayedInvertedTurn:
    // Between the note and the next one.
    W.Mark = AddNoteMark(W, itTurn, 16);
    W.Mark->SetKind(W.Code == xeDelayedTurn ? 0 : 1);
    W.Mark->SetXOffset(ClampTo<int16_t>(W.LineSpaces(2)));
    break;
  case xeTrillMark:
    W.Mark = AddNoteMark(W, itTrill, 16);
    W.Mark->SetKind(1);
    break;
  case xeMordent:
  case xeInvertedMordent: {
    const bool Long = XmlIs(W.AttributeOf(W.Index, "long"), "yes");
    W.Mark = AddNoteMark(W, itMordent, 16);
    W.Mark->SetKind(static_cast<uint8_t>((W.Code == xeMordent ? 1 : 0) + (Long ? 2 : 0)));
    break;
  }
  case xeInvertedTurn:
    W.Mark = AddNoteMark(W, itTurn, 16);
    W.Mark->SetKind(1);
    break;
  default:
    return false;
  }
  return true;
}

// A wavy line extends the trill of its first note (or stands alone) to the
// end of its last note.
bool OnWavyLineType(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeWavyLine || !W.Note || !W.Measure)
    return false;
  if (XmlIs(Tag.Text, "start")) {
    TNvMark *Trill = W.Mark && W.Mark->ItemType() == itTrill && W.Mark->Start() == W.LastStart
                         ? W.Mark
                         : nullptr;
    if (!Trill) {
      Trill = AddNoteMark(W, itTrill, 16);
      Trill->SetKind(0); // the line alone
    }
    // Placed below by the line where its sign is not (the finishing moves
    // it clear of the notes under the staff as it does over it).
    if (Trill->YOffset() == 0 &&
        XmlIs(W.AttributeOf(W.ElementOf(W.Index), "placement"), "below"))
      Trill->SetYOffset(ClampTo<int16_t>(W.BelowStaffShift()));
    W.WavyLine = Trill;
  } else if (XmlIs(Tag.Text, "stop") && W.WavyLine && W.WavyLine->OwnerMeasure() &&
             W.WavyLine->OwnerMeasure()->Part() == W.Part) {
    const int Ticks = W.TicksBetween(*W.WavyLine->OwnerMeasure(), W.WavyLine->Start(), *W.Measure,
                                     W.LastStart + W.Note->Length());
    W.WavyLine->SetValue(static_cast<uint16_t>(std::clamp(Ticks, 0, kMaxTick)));
    W.WavyLine = nullptr;
  }
  return true;
}

// A single-note tremolo's strokes on the stem. A two-note tremolo's strokes
// run from its first note to its second, sloped as a beam between them (at
// most a space), and only where both notes print; its time modification
// draws no tuplet unless the file names one.
bool OnTremolo(TXmlWalk &W, const TNvTag &Tag)
{
  if (!InNote(W, xeOrnaments))
    return false;
  const std::string_view Type = W.AttributeOf(W.Index, "type", "single");
  // An unmeasured tremolo (a buzz roll) keeps a stroke.
  const int Fewest = XmlIs(Type, "unmeasured") ? 1 : 0;
  const auto Strokes = static_cast<uint16_t>(std::clamp(XmlInt(Tag.Text, 3), Fewest, 8));
  if (XmlIs(Type, "stop")) {
    W.Tremolo = true;
    TNvMark *First = std::exchange(W.OpenTremolo, nullptr);
    // Strokes to a note the file does not print would point at nothing.
    if (First && W.Note->Hidden) {
      delete First;
      return true;
    }
    if (First && First->OwnerMeasure() == W.Measure && W.LastStart > First->Start() &&
        StaffOfByte(First->StaffVoice()) == StaffOfByte(W.Note->StaffVoice())) {
      const int Space = W.LineSpaces(1);
      const int Steps = DiatonicIndex(W.OpenTremoloPitch) - DiatonicIndex(W.Note->Pitch());
      First->SetRightExtension(ClampTo<int16_t>(W.LastStart - First->Start()));
      First->SetRise(ClampTo<int16_t>(std::clamp(Steps * Space / 2, -Space, Space)));
    }
    return true;
  }
  // No strokes to draw, or strokes from a note the file does not print.
  if (Strokes == 0 || W.Note->Hidden) {
    W.Tremolo = W.Tremolo || XmlIs(Type, "start");
    return true;
  }
  TNvMark *Mark = AddNoteMark(W, itTremolo, 16);
  Mark->SetValue(Strokes);
  if (XmlIs(Type, "start")) {
    // Until its second note comes, the strokes stand on the first note's
    // stem.
    W.Tremolo = true;
    Mark->SetFlags(Mark->Flags() | kTremoloBetweenNotes);
    W.OpenTremolo = Mark;
    W.OpenTremoloPitch = W.Note->Pitch();
  }
  return true;
}

// Bowings, harmonics, fingerings, plucking letters and the other playing
// signs at the note; hammer-on, pull-off and tap as their letters over the
// first note.
bool OnTechnical(TXmlWalk &W, const TNvTag &Tag)
{
  if (!InNote(W, xeTechnical))
    return false;
  static constexpr std::pair<int, uint8_t> kSigns[] = {
      {xeThumbPosition, 30}, {xeDoubleTongue, 31}, {xeTripleTongue, 32}, {xeStopped, 33},
      {xeSnapPizzicato, 34}, {xeHeel, 35},         {xeToe, 36},          {xeOpenString, 37},
      {xeOpen, 37},          {xeHalfMuted, 38},    {xeFingernails, 39},
  };
  for (const auto &[Code, Kind] : kSigns)
    if (Code == W.Code) {
      AddAccent(W, Kind);
      return true;
    }
  switch (W.Code) {
  case xeHammerOn:
  case xePullOff:
  case xeTap: {
    if (W.Code != xeTap && !XmlIs(W.AttributeOf(W.Index, "type"), "start"))
      return true;
    TNvMark *Letter = AddNoteMark(W, itTechniqueLetter, 0);
    Letter->SetKind(W.Code == xeHammerOn ? 0 : W.Code == xePullOff ? 1 : 2);
    // Over the staff, after the head, between the two notes it joins.
    Letter->SetXOffset(ClampTo<int16_t>(W.Code == xeTap ? 0 : W.LineSpaces(2)));
    Letter->SetYOffset(ClampTo<int16_t>(-W.LineSpaces(2)));
    return true;
  }
  case xePluck: {
    static constexpr std::pair<std::string_view, uint8_t> kLetters[] = {
        {"p", 11}, {"i", 12}, {"m", 13}, {"a", 14}, {"e", 15}};
    for (const auto &[Letter, Kind] : kLetters)
      if (XmlIs(TrimXmlText(Tag.Text), Letter)) {
        TNvMark *Fingering = AddNoteMark(W, itFingering, 16);
        Fingering->SetKind(Kind);
        KeepPlacement(W, *Fingering);
      }
    return true;
  }
  case xeUpBow:
  case xeDownBow:
    AddNoteMark(W, itNoteGlyphPair, 16)->SetKind(W.Code == xeUpBow ? 1 : 0);
    return true;
  case xeHarmonic:
    AddNoteMark(W, itGlyphMark, 16);
    return true;
  default: { // fingering: the digits 0 to 5
    const int Finger = XmlInt(Tag.Text, -1);
    if (Finger >= 0 && Finger <= 5) {
      TNvMark *Fingering = AddNoteMark(W, itFingering, 16);
      Fingering->SetKind(static_cast<uint8_t>(Finger));
      KeepPlacement(W, *Fingering);
    }
    return true;
  }
  }
}

// The heads of the music font's shapes, black, open half and open whole,
// by their MusicXML names. "so" is the normal oval.
struct THeadShape
{
  std::string_view Name;
  uint8_t Black, Half, Whole;
};
constexpr THeadShape kHeadShapes[] = {
    {"normal", 53, 52, 42},
    {"triangle", 184, 185, 186},
    {"inverted triangle", 187, 188, 189},
    {"square", 190, 191, 191},
    {"rectangle", 190, 191, 191},
    {"x", 211, 192, 193},
    {"cross", 194, 195, 196},
    {"circle-x", 197, 198, 199},
    {"circled", 197, 198, 199},
    {"slashed", 200, 201, 202},
    {"back slashed", 203, 204, 205},
    {"arrow up", 206, 207, 208},
    {"arrow down", 209, 210, 212},
    {"cluster", 213, 214, 214},
    {"do", 215, 216, 216},
    {"re", 217, 218, 218},
    {"mi", 219, 220, 220},
    {"fa", 221, 222, 222},
    {"fa up", 221, 222, 222},
    {"so", 53, 52, 42},
    {"la", 224, 225, 225},
    {"ti", 226, 227, 227},
    {"none", ' ', ' ', ' '},
};
constexpr uint8_t kNormalHead = 0;
constexpr uint8_t kSlashHead = 4;
constexpr uint8_t kDiamondHead = 3; // the notation's alternative head
constexpr uint8_t kFirstKitHead = 5;
constexpr uint8_t kLastKitHead = 254;

// The head kind of a music-font glyph: a note-head kit of the score drawn
// in its first music font, made on first use; the normal head when the
// score has no room for another kit.
uint8_t GlyphHead(TXmlWalk &W, std::string_view Shape, uint8_t Glyph)
{
  std::vector<TNvPercussionKit> &Kits = W.Score.PercussionKits();
  const std::string Face =
      W.Score.MusicFonts().Count() > 0 ? W.Score.MusicFonts().Strings(0) : std::string();
  for (size_t I = 0; I < Kits.size(); ++I)
    if (Kits[I].HeadGlyph() == Glyph && Kits[I].HeadSize() == 100 && Kits[I].FontFace == Face &&
        Kits[I].Name == Shape)
      return static_cast<uint8_t>(kFirstKitHead + I);
  if (Kits.size() > kLastKitHead - kFirstKitHead)
    return kNormalHead;
  TNvPercussionKit Kit;
  Kit.Name = std::string(Shape);
  Kit.Data[6] = Glyph;
  Kit.Data[8] = 100;
  Kit.FontFace = Face;
  Kits.push_back(Kit);
  return static_cast<uint8_t>(kFirstKitHead + Kits.size() - 1);
}

// The head of a note: the notation's own slash and diamond, else the
// shape's glyph for the written value, open or black as the file's filled
// asks (a normal head keeps the notation's own head unless filled turns
// it).
bool OnNotehead(TXmlWalk &W, const TNvTag &Tag)
{
  if (!InNote(W, xeNote))
    return false;
  const std::string_view Name = TrimXmlText(Tag.Text);
  if (XmlIs(Name, "slash")) {
    W.Note->SetHeadKind(kSlashHead);
    return true;
  }
  if (XmlIs(Name, "diamond")) {
    W.Note->SetHeadKind(kDiamondHead);
    return true;
  }
  const auto Shape = std::find_if(std::begin(kHeadShapes), std::end(kHeadShapes),
                                  [&](const THeadShape &S) { return XmlIs(Name, S.Name); });
  if (Shape == std::end(kHeadShapes))
    return true;
  const int Value = W.Note->Value();
  const std::string_view Filled = W.AttributeOf(W.Index, "filled");
  const bool Open = Filled.empty() ? Value >= 256 : XmlIs(Filled, "no");
  const uint8_t Glyph = !Open ? Shape->Black : Value >= 512 ? Shape->Whole : Shape->Half;
  if (Shape->Black == 53 && Glyph == (Value >= 512 ? 42 : Value >= 256 ? 52 : 53))
    return true; // the notation's own head
  W.Note->SetHeadKind(GlyphHead(W, Shape->Name, Glyph));
  return true;
}

// A fermata's shape: the short (angled) and long (square) ones have their
// signs, every other shape the normal arc.
bool OnFermata(TXmlWalk &W, const TNvTag &Tag)
{
  if (!InNote(W, xeNotations))
    return false;
  const std::string_view Shape = TrimXmlText(Tag.Text);
  W.Mark = AddNoteMark(W, itFermata, 16);
  W.Mark->SetKind(XmlIs(Shape, "angled") || XmlIs(Shape, "double-angled")  ? 5
                  : XmlIs(Shape, "square") || XmlIs(Shape, "double-square") ? 7
                                                                             : 0);
  return true;
}

// The inverted form of each shape follows its upright one (the arc's is 1).
bool OnFermataType(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeFermata || !W.Mark || W.Mark->ItemType() != itFermata)
    return false;
  if (XmlIs(Tag.Text, "inverted"))
    W.Mark->SetKind(static_cast<uint8_t>(W.Mark->Kind() + 1));
  return true;
}

// One arpeggio per chord: a voice's arpeggio at this start is kept, and
// reaches every note of the chord that names it.
bool OnArpeggiate(TXmlWalk &W, const TNvTag &)
{
  if (!InNote(W, xeNotations))
    return false;
  const uint8_t StaffVoice = W.Note->StaffVoice();
  for (TNvItem *Item : W.Measure->Items())
    if (Item->ItemType() == itArpeggio) {
      auto *Mark = static_cast<TNvMark *>(Item);
      if (Mark->StaffVoice() == StaffVoice && Mark->Start() == W.LastStart) {
        W.Mark = Mark;
        SpanChord(W, *Mark);
        return true;
      }
    }
  // Its arrow: the flags' low bits, 1 up, 2 down.
  const std::string_view Direction = W.AttributeOf(W.Index, "direction");
  W.Mark = AddNoteMark(W, itArpeggio,
                       XmlIs(Direction, "up") ? 1 : XmlIs(Direction, "down") ? 2 : 0);
  W.Mark->SetValue(4);
  SpanChord(W, *W.Mark);
  return true;
}

bool OnTurn(TXmlWalk &W, const TNvTag &)
{
  if (!InNote(W, xeOrnaments))
    return false;
  W.Mark = AddNoteMark(W, itTurn, 16);
  return true;
}

// Drawn as a text of music-font glyphs beside the note.
// The accidental the file writes: shown even where the key and the measure
// would show none (a courtesy or an editor's sign), in parentheses when it
// is a courtesy or asks for them, in brackets when an editor's.
bool OnAccidental(TXmlWalk &W, const TNvTag &Tag)
{
  if (!InNote(W, xeNote) || Tag.Attribute)
    return false;
  static constexpr std::pair<std::string_view, int> kSigns[] = {
      {"flat", 0},         {"flat-flat", 1},   {"double-flat", 1}, {"sharp", 2},
      {"double-sharp", 3}, {"sharp-sharp", 3}, {"natural", 4},
  };
  TXmlNoteInfo &Info = W.NoteInfo(W.Note);
  for (const auto &[Name, Kind] : kSigns)
    if (XmlIs(Tag.Text, Name))
      Info.WrittenAccidental = Kind;
  const auto Yes = [&](std::string_view Name) {
    return XmlIs(W.AttributeOf(W.Index, Name), "yes");
  };
  const bool NoParentheses = XmlIs(W.AttributeOf(W.Index, "parentheses"), "no");
  if (Yes("bracket") || (Yes("editorial") && !Yes("parentheses")))
    Info.AccidentalEnclosure = 2;
  else if (Yes("parentheses") || (Yes("cautionary") && !NoParentheses))
    Info.AccidentalEnclosure = 1;
  return true;
}

bool OnAccidentalMark(TXmlWalk &W, const TNvTag &Tag)
{
  if (!InNote(W, xeOrnaments) && !InNote(W, xeNotations))
    return false;
  // The accidental of a trill is the trill's own: tr with flat, sharp or
  // natural.
  if (W.Mark && W.Mark->ItemType() == itTrill && W.Mark->Kind() == 1 &&
      W.Mark->Start() == W.LastStart) {
    const uint8_t Kind = XmlIs(Tag.Text, "flat")      ? 2
                         : XmlIs(Tag.Text, "sharp")   ? 3
                         : XmlIs(Tag.Text, "natural") ? 4
                                                      : 1;
    W.Mark->SetKind(Kind);
    return true;
  }
  // Any other accidental mark is a small sign over the note's ornament and
  // the staff, or under them as placed, centred on the head.
  static constexpr std::pair<std::string_view, char> kSigns[] = {
      {"flat", '\x40'},          {"flat-flat", '\x41'},          {"double-flat", '\x41'},
      {"sharp", '\x42'},         {"double-sharp", '\x43'},       {"sharp-sharp", '\x43'},
      {"natural", '\x44'},       {"quarter-flat", '\xE6'},       {"quarter-sharp", '\xE7'},
      {"three-quarters-flat", '\xE8'}, {"three-quarters-sharp", '\xE9'},
  };
  const auto Sign = std::find_if(std::begin(kSigns), std::end(kSigns),
                                 [&](const auto &S) { return XmlIs(Tag.Text, S.first); });
  if (Sign == std::end(kSigns))
    return true;
  auto *Text = static_cast<TNvLyric *>(CreateItemOfKind(itWords, W.Measure));
  Text->SetStart(static_cast<uint16_t>(W.LastStart));
  Text->SetStaffVoice(W.Note->StaffVoice());
  const bool Below = XmlIs(W.AttributeOf(W.Index, "placement"), "below");
  TXmlNoteInfo &Info = W.NoteInfo(W.Note);
  const int Rank = Below ? Info.MarksBelow++ : Info.MarksAbove++;
  const int Step = W.LineSpaces(3) / 2;
  const int Baseline = Below ? W.LineSpaces(6) + Rank * Step
                             : -W.LineSpaces(3) + W.LineSpaces(1) / 2 - Rank * Step;
  SetMusicGlyphs(W, *Text, std::string(1, Sign->second), kAccidentalMarkSize,
                 W.LineSpaces(1) * 3 / 5, Baseline);
  return true;
}

// On a staff of notes a string or fret number stands at the note as its
// fingering does.
void AddNumberFingering(TXmlWalk &W, uint8_t Kind, int Number)
{
  TNvMark *Fingering = AddNoteMark(W, itFingering, 16);
  Fingering->SetKind(Kind);
  Fingering->SetValue(static_cast<uint16_t>(Number));
  KeepPlacement(W, *Fingering);
}

bool OnTablatureStaff(const TXmlWalk &W)
{
  const TNvStaff *Staff = W.Part ? W.Part->GetStaff(0) : nullptr;
  return Staff && Staff->Tablature() != 0;
}

// MusicXML counts strings from the highest, which the tablature staff draws
// on its top line; the model counts them from the bottom line.
bool OnString(TXmlWalk &W, const TNvTag &Tag)
{
  if (!InNote(W, xeTechnical))
    return false;
  const TNvStaff *Staff = W.Part ? W.Part->GetStaff(0) : nullptr;
  const int Lines = Staff ? Staff->LineCount() : 0;
  const int String = XmlInt(Tag.Text, 0);
  if (!OnTablatureStaff(W)) {
    if (String >= 1 && String <= TNvStaff::MaxStrings)
      AddNumberFingering(W, kStringFingering, String);
  } else if (String >= 1 && String <= Lines) {
    W.Note->SetTabString(static_cast<uint8_t>(Lines - String));
  }
  return true;
}

bool OnFret(TXmlWalk &W, const TNvTag &Tag)
{
  if (!InNote(W, xeTechnical))
    return false;
  const int Fret = XmlInt(Tag.Text, -1);
  if (Fret < 0)
    return true;
  if (!OnTablatureStaff(W)) {
    if (Fret <= kMaxFret)
      AddNumberFingering(W, kFretFingering, Fret);
    return true;
  }
  W.Note->SetTabFret(static_cast<uint8_t>(std::min(Fret, 254) + 1));
  return true;
}

// --- lyrics ---

// The verse of a lyric's number: a number names its verse, any other name
// (such as "iij") the verse after the highest one seen so far.
int VerseOf(TXmlWalk &W, std::string_view Number)
{
  const int Numbered = XmlInt(Number, -1);
  if (Numbered >= 1) {
    W.LastVerse = std::max(W.LastVerse, std::min(Numbered, kMaxVerse));
    return std::min(Numbered, kMaxVerse);
  }
  const std::string Name(TrimXmlText(Number));
  auto It = W.VerseNames.find(Name);
  if (It == W.VerseNames.end())
    It = W.VerseNames.emplace(Name, std::min(W.LastVerse + 1, kMaxVerse)).first;
  W.LastVerse = std::max(W.LastVerse, It->second);
  return It->second;
}

int VerseOffset(TXmlWalk &W, int Verse)
{
  const double LineSpace = W.Score.Page().Tenths(TNvPageLength::LineSpace);
  // Verse 1 a line space and a half under the staff, each further verse
  // two lower; the layout moves them all below the notes and the dynamics
  // under the staff.
  return ClampTo<int16_t>(Round(LineSpace * (Verse * 4 + 7) * 48 / 254) * 8);
}

// The verse's line (verse 1 is line 0) keeps its syllables spaced and
// joined among themselves; its number sets its distance below the staff.
void SetVerse(TXmlWalk &W, TNvLyric &Lyric, std::string_view Number)
{
  Lyric.SetLyricLine(static_cast<uint8_t>(std::clamp(VerseOf(W, Number), 1, kMaxVerse) - 1));
  Lyric.SetYOffset(static_cast<int16_t>(VerseOffset(W, Lyric.LyricLine() + 1)));
}

bool OnLyric(TXmlWalk &W, const TNvTag &)
{
  if (!InNote(W, xeNote))
    return false;
  W.TextItem = new TNvLyric(W.Measure);
  W.TextItem->SetStart(static_cast<uint16_t>(W.LastStart));
  W.TextItem->SetFontName(W.LyricFace);
  W.TextItem->SetStaffVoice(W.Note->StaffVoice());
  // A lyric without a number is the first verse.
  SetVerse(W, *W.TextItem, W.AttributeOf(W.Index, "number", "1"));
  return true;
}

// An extend element starts or continues the syllable's melisma line; its
// stop (on a later note's lyric) needs nothing: the line ends at the last
// note before the verse's next syllable.
bool OnLyricExtend(TXmlWalk &W, const TNvTag &Tag)
{
  if (!W.TextItem || W.TextItem->ItemType() != itLyric)
    return false;
  if (!Tag.Attribute) {
    if (W.Parent() != xeLyric)
      return false;
    W.TextItem->Extender = true;
    return true;
  }
  if (W.Parent() != xeExtend)
    return false;
  if (XmlIs(Tag.Text, "stop"))
    W.TextItem->Extender = false;
  return true;
}

bool OnLyricPart(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeLyric || !W.TextItem || W.TextItem->ItemType() != itLyric)
    return false;
  TNvLyric &Lyric = *W.TextItem;
  switch (W.Code) {
  case xeSyllabic:
    if (XmlIs(Tag.Text, "middle") || XmlIs(Tag.Text, "end"))
      Lyric.SetFlags(Lyric.Flags() | TNvLyric::kContinuesWord);
    return true;
  case xeText:
    if (Tag.Attribute)
      return false;
    Lyric.Lines().Add(std::string(TrimXmlText(Tag.Text)));
    return true;
  case xeNumber:
    if (Tag.Attribute)
      SetVerse(W, Lyric, Tag.Text);
    return Tag.Attribute;
  case xeDefaultX:
  case xeDefaultY: {
    if (!Tag.Attribute)
      return false;
    const auto Offset = static_cast<int16_t>(-TXmlWalk::TenthsToUnits(XmlInt(Tag.Text, 0)));
    if (W.Code == xeDefaultX)
      Lyric.SetXOffset(Offset);
    else
      Lyric.SetYOffset(Offset);
    return true;
  }
  default:
    return false;
  }
}

// What a note or rest that gives no duration does to the cursor: it moves
// on by the length of its value and dots.
void AdvanceUntimed(TXmlWalk &W, int Length)
{
  if (W.HasDuration)
    return;
  W.LastStart = W.Cursor;
  W.LastStartDivisions = W.CursorDivisions;
  W.AdvanceCursor(Length);
}

} // namespace

// A note under an open octave line of its staff is written that many
// octaves from its pitch.
void WriteUnderOctaveLine(TXmlWalk &W, TNvNote &Note)
{
  const auto It = W.OctaveShifts.find(W.Part);
  if (It == W.OctaveShifts.end() || !It->second.Line)
    return;
  const auto Staff = W.DirectionStaves.find(It->second.Line);
  if (Staff != W.DirectionStaves.end() && Staff->second != StaffOfByte(Note.StaffVoice()))
    return;
  const int Octave = std::clamp((Note.Pitch() >> 4) + It->second.Octaves, 0, int(kMaxPitchOctave));
  Note.SetPitch(ClampPitch(static_cast<uint8_t>(Octave * 16 + (Note.Pitch() & 0x0F))));
}

void EndNote(TXmlWalk &W)
{
  TNvNote *Note = W.Note;
  if (!Note)
    return;
  if (!W.NoteInfo(Note).Unpitched)
    WriteUnderOctaveLine(W, *Note);
  if (W.NoteInfo(Note).Grace)
    return;
  if (!(Note->Flags() & TNvNote::nfChord))
    AdvanceUntimed(W, Note->Length());
  Note->SetStart(static_cast<uint16_t>(W.LastStart));
  if (!W.HasType && W.HasDuration) {
    SplitIntoValueAndDots(W, *Note, Note->Length(),
                          [Note](int Value) { Note->SetValue(static_cast<uint16_t>(Value)); });
    SetFlagLevels(*Note, Note->Value());
  }
  MarkTuplet(W, Note->StaffVoice(), Note->Value(), W.LastStart, Note->Length(), StemDown(*Note));
}

// A measure rest, or a rest without type that fills its measure, is the
// whole-measure rest, whatever the metre.
void EndRest(TXmlWalk &W)
{
  TNvPause *Rest = W.Rest;
  if (!Rest)
    return;
  AdvanceUntimed(W, Rest->Length());
  Rest->SetStart(static_cast<uint16_t>(W.LastStart));
  const int MeasureLength = W.Measure ? W.MeasureLength(*W.Measure) : 0;
  if (W.MeasureRest || (!W.HasType && W.HasDuration && Rest->Length() == MeasureLength)) {
    for (TNvItem *Dots : AttachedOfType(*Rest, itDots))
      delete Dots;
    Rest->SetValue(Rest->Length());
  } else if (!W.HasType && W.HasDuration) {
    SplitIntoValueAndDots(W, *Rest, Rest->Length(),
                          [Rest](int Value) { Rest->SetValue(static_cast<uint16_t>(Value)); });
  }
  MarkTuplet(W, Rest->StaffVoice(), Rest->Value(), W.LastStart, Rest->Length(), false);
}

// Whether the note's syllables read before Lyric (the lyric items added
// just before it) hold one of its verse already.
bool VerseTaken(const TXmlWalk &W, const TNvLyric &Lyric)
{
  if (!W.Measure)
    return false;
  for (int I = W.Measure->ItemCount(); I-- > 0;) {
    const auto *Other = dynamic_cast<const TNvLyric *>(W.Measure->GetItem(I));
    if (Other == &Lyric)
      continue;
    if (!Other || Other->ItemType() != itLyric || Other->Start() != Lyric.Start() ||
        Other->StaffVoice() != Lyric.StaffVoice())
      return false;
    if (Other->LyricLine() == Lyric.LyricLine())
      return true;
  }
  return false;
}

// A lyric with no text (one that only ends a melisma line, or a humming
// sign) draws nothing and would only take room under its note; a second
// syllable of one verse at one note (two names under one number) would
// print over the first.
void EndLyric(TXmlWalk &W)
{
  if (W.TextItem && W.TextItem->ItemType() == itLyric &&
      (W.TextItem->Lines().Count() == 0 || VerseTaken(W, *W.TextItem))) {
    delete W.TextItem;
    W.TextItem = nullptr;
  }
}

// Pairs the slur being read with an open one of the same number and the
// other type in the part; a stop read before its start waits as a loose item
// until the start note takes a copy of it.
void EndSlur(TXmlWalk &W)
{
  TNvNote *Note = W.Note;
  if (W.SlurType == 2 || !Note)
    return;
  const bool Stop = W.SlurType == 1;
  int Found = -1;
  std::vector<int> &Waiting = W.OpenSlurs[W.Part][W.SlurNumber];
  for (const int I : Waiting)
    if (W.Slurs[static_cast<size_t>(I)].Type != W.SlurType) {
      Found = I;
      break;
    }
  TNvLiga *Liga;
  if (Found >= 0) {
    W.CloseSlur(Found);
    TXmlSlur &Slur = W.Slurs[static_cast<size_t>(Found)];
    if (!Slur.Slur)
      return;
    if (Stop) {
      Slur.EndNote = Note;
    } else {
      auto *Attached = new TNvLiga(Note);
      Attached->Assign(*Slur.Slur);
      W.SlurOfItem.erase(Slur.Slur);
      delete Slur.Slur;
      Slur.Slur = Attached;
      Slur.Loose = false;
      Slur.StartNote = Note;
      W.SlurOfItem[Attached] = Found;
    }
    LinkSlur(W, Found, Note);
    Liga = Slur.Slur;
  } else {
    TXmlSlur Slur;
    Slur.Number = W.SlurNumber;
    Slur.Type = W.SlurType;
    Slur.Part = W.Part;
    Slur.StartNote = Note;
    if (Stop) {
      Slur.Slur = new TNvLiga(nullptr);
      Slur.Loose = true;
      Slur.EndNote = Note;
    } else {
      Slur.Slur = new TNvLiga(Note);
      if (!StemDown(*Note))
        Slur.Slur->SetFlags(TNvLiga::lfBelow);
    }
    Slur.Slur->NormalizeShape();
    Found = static_cast<int>(W.Slurs.size());
    W.Slurs.push_back(Slur);
    Waiting.push_back(Found);
    W.SlurOfItem[Slur.Slur] = Found;
    LinkSlur(W, Found, Note);
    Liga = Slur.Slur;
  }
  if (Stop) {
    if (W.DefaultX != 0)
      Liga->SetEndX(ClampTo<int16_t>(W.DefaultX - 16));
    Liga->SetControl(2, ClampTo<int16_t>(W.BezierX));
    Liga->SetControl(3, ClampTo<int16_t>(-W.BezierY));
  } else {
    if (W.DefaultX != 0)
      Liga->SetStartX(ClampTo<int16_t>(W.DefaultX - 32));
    Liga->SetControl(0, ClampTo<int16_t>(W.BezierX));
    Liga->SetControl(1, ClampTo<int16_t>(-W.BezierY));
    // A placement or orientation of the slur decides its side; without one
    // it bends away from the start note's stem (the finishing looks again
    // once the stems are known).
    W.Slurs[static_cast<size_t>(Found)].Placed = W.SlurPlacement != 0;
    const bool Below = W.SlurPlacement ? W.SlurPlacement == 2 : !StemDown(*Note);
    Liga->SetFlags(static_cast<uint8_t>(Below ? Liga->Flags() | TNvLiga::lfBelow
                                              : Liga->Flags() & ~TNvLiga::lfBelow));
  }
}

void AddNoteHandlers(TXmlHandlerTable &Table)
{
  static constexpr std::pair<int, TXmlHandler> kHandlers[] = {
      {xeNote, OnNote},
      {xeRest, OnRest},
      {xeChord, OnChord},
      {xeGrace, OnGrace},
      {xeStep, OnPitchPart},
      {xeAlter, OnPitchPart},
      {xeOctave, OnPitchPart},
      {xeDuration, OnDuration},
      {xeType, OnNoteType},
      {xeType, OnTieType},
      {xeType, OnSlurAttribute},
      {xeType, OnTupletAttribute},
      {xeType, OnFermataType},
      {xeType, OnWavyLineType},
      {xeDot, OnDot},
      {xeVoice, OnVoice},
      {xeStaff, OnStaff},
      {xeStem, OnStem},
      {xeBeam, OnBeam},
      {xeActualNotes, OnTimeModification},
      {xeNormalNotes, OnTimeModification},
      {xeNormalType, OnTimeModification},
      {xeNormalDot, OnTimeModification},
      {xeDisplayStep, OnPitchPart},
      {xeDisplayOctave, OnPitchPart},
      {xeOrientation, OnOrientation},
      {xeSlur, OnSlur},
      {xeNumber, OnSlurAttribute},
      {xeNumber, OnLyricPart},
      {xePlacement, OnSlurAttribute},
      {xePlacement, OnTupletAttribute},
      {xeDefaultX, OnSlurAttribute},
      {xeDefaultY, OnSlurAttribute},
      {xeDefaultX, OnLyricPart},
      {xeDefaultY, OnLyricPart},
      {xeBezierX, OnSlurAttribute},
      {xeBezierY, OnSlurAttribute},
      {xeBracket, OnTupletAttribute},
      {xeShowNumber, OnTupletAttribute},
      {xeNumber, OnTupletAttribute},
      {xeTuplet, OnTuplet},
      {xeTupletNumber, OnTupletShown},
      {xeTupletType, OnTupletShown},
      {xeStaccato, OnArticulation},
      {xePortamento, OnArticulation},
      {xeAccent, OnArticulation},
      {xeStrongAccent, OnArticulation},
      {xeTenuto, OnArticulation},
      {xeStaccatissimo, OnArticulation},
      {xeSpiccato, OnArticulation},
      {xeStress, OnArticulation},
      {xeDoit, OnArticulation},
      {xeFalloff, OnArticulation},
      {xePlop, OnArticulation},
      {xeScoop, OnArticulation},
      {xeDetachedLegato, OnArticulation},
      {xeSoftAccent, OnArticulation},
      {xeUnstress, OnArticulation},
      {xeBreathMark, OnArticulation},
      {xeCaesura, OnArticulation},
      {xeSchleifer, OnOrnament},
      {xeHaydn, OnOrnament},
      {xeShake, OnOrnament},
      {xeVerticalTurn, OnOrnament},
      {xeInvertedVerticalTurn, OnOrnament},
      {xeDelayedTurn, OnOrnament},
      {xeDelayedInvertedTurn, OnOrnament},
      {xeThumbPosition, OnTechnical},
      {xeDoubleTongue, OnTechnical},
      {xeTripleTongue, OnTechnical},
      {xeStopped, OnTechnical},
      {xeSnapPizzicato, OnTechnical},
      {xeHeel, OnTechnical},
      {xeToe, OnTechnical},
      {xeOpenString, OnTechnical},
      {xeOpen, OnTechnical},
      {xeHalfMuted, OnTechnical},
      {xeFingernails, OnTechnical},
      {xeHammerOn, OnTechnical},
      {xePullOff, OnTechnical},
      {xeTap, OnTechnical},
      {xePluck, OnTechnical},
      {xeTrillMark, OnOrnament},
      {xeMordent, OnOrnament},
      {xeInvertedMordent, OnOrnament},
      {xeInvertedTurn, OnOrnament},
      {xeTremolo, OnTremolo},
      {xeUpBow, OnTechnical},
      {xeDownBow, OnTechnical},
      {xeHarmonic, OnTechnical},
      {xeFingering, OnTechnical},
      {xeNotehead, OnNotehead},
      {xeFermata, OnFermata},
      {xeArpeggiate, OnArpeggiate},
      {xeTurn, OnTurn},
      {xeAccidentalMark, OnAccidentalMark},
      {xeAccidental, OnAccidental},
      {xeString, OnString},
      {xeFret, OnFret},
      {xeLyric, OnLyric},
      {xeSyllabic, OnLyricPart},
      {xeText, OnLyricPart},
      {xeExtend, OnLyricExtend},
      {xeType, OnLyricExtend},
  };
  for (const auto &[Code, Handler] : kHandlers)
    AddHandler(Table, Code, Handler);
}

} // namespace nv
