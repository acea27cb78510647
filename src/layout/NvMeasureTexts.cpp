// Texts of a part's measure in the column-level pass: chord symbols with
// their runs set at levels, lyric syllables, text directions and part
// labels measured (or taken from their cached size), optionally turned by
// their angle, and the play instructions of text directions and user
// symbols: column events, tempo changes that split the column's play time,
// raw MIDI messages and jump targets. A text direction without an
// instruction asks the score's OnGetTerms what it means.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "layout/NvColumnBuild.h"
#include "layout/NvLayoutMeasure.h"
#include "layout/NvPartColumn.h"
#include "layout/NvRawMidi.h"
#include "layout/NvStaffItems.h"
#include "model/items/NvChordText.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPart.h"
#include "model/items/NvPlayInstruction.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

constexpr int kChordLevel = 32;
constexpr uint8_t kShortLabel = 0x01;
// What OnGetTerms answers for the terms of a text direction.
constexpr int kTermsEvent = 1;
constexpr int kTermsTempo = 2;
constexpr int kTermsMidi = 3;

int16_t ToI16(int Value)
{
  return static_cast<int16_t>(std::clamp(Value, -32768, 32767));
}

// A tempo change at Tick to Tempo quarter notes per minute: the play time
// up to the tick at the old rate, a segment of that rate, the new rate.
void ChangeColumnTempo(TNvColumnBuild &B, int Tick, int Tempo)
{
  TNvCalcColumn &C = *B.Column;
  const int At = std::clamp(Tick, B.SummedTick, static_cast<int>(C.Length));
  C.Duration += (At - B.SummedTick) * C.MsPerTick;
  TNvTempoSegment Segment;
  Segment.EndTick = static_cast<uint16_t>(At);
  Segment.MsPerTick = C.MsPerTick;
  C.TempoSegments.push_back(Segment);
  C.Tempo = static_cast<int16_t>(std::clamp(Tempo, 1, 32767));
  C.MsPerTick = 60000.0 / C.Tempo / 128.0;
  B.SummedTick = At;
}

// A tempo instruction: Mode below 1 changes the tempo by Value (signed),
// else sets it. The slot's flag tells playback the same: 1 absolute, 0
// relative (the mode word's low byte would call a mode of 256 relative).
void TempoInstruction(TNvColumnBuild &B, TNvItem &Item, int Start, int Mode, uint16_t Value)
{
  const bool Relative = Mode < 1;
  const int V = Relative ? int{static_cast<int16_t>(Value)} : int{Value};
  TNvTimeSlot &Slot = B.InsertTimeSlot(&Item, Start, true);
  Slot.Kind = kSlotTempoChange;
  Slot.Flag = Relative ? 0 : 1;
  Slot.Value = static_cast<uint16_t>(V + 100);
  ChangeColumnTempo(B, Start, Relative ? B.Column->Tempo + V : V);
}

// A raw MIDI message of hexadecimal text: a slot that plays it when the
// text decodes, nothing (and no bytes kept) when it does not.
void MidiInstruction(TNvPartWalk &Walk, TNvItem &Item, int Start, const std::string &Hex,
                     bool PutChannel, std::vector<uint8_t> &MIDIData)
{
  if (!DecodeRawMidi(Hex, PutChannel, Walk.Part.Channel(), MIDIData))
    return;
  Walk.B.InsertTimeSlot(&Item, Start, true).Kind = kSlotRawMidi;
}

void JoinColumnMarks(TNvCalcColumn &Column, TNvItem &Item)
{
  if (std::find(Column.ColumnMarks.begin(), Column.ColumnMarks.end(), &Item) ==
      Column.ColumnMarks.end())
    Column.ColumnMarks.push_back(&Item);
}

// A text direction without an instruction: what the host makes of its
// terms.
void AskTerms(TNvPartWalk &Walk, TNvLyric &Words)
{
  TNvScore &Score = Walk.Score;
  if (!Score.OnGetTerms || Words.Lines().Count() == 0)
    return;
  int Value1 = 0;
  int Value2 = 0;
  std::string Data;
  const int Result = Score.OnGetTerms(&Score, 0, &Words.Lines(), Value1, Value2, Data);
  const int Start = Words.Start();
  if (Result == kTermsTempo)
    TempoInstruction(Walk.B, Words, Start, 0, static_cast<uint16_t>(Value2));
  else if (Result == kTermsEvent)
    Walk.B.AddColumnEvent(&Words, Start, 0, 0);
  else if (Result == kTermsMidi)
    MidiInstruction(Walk, Words, Start, Data, Value1 != 0, Words.MIDIData);
}

// The smallest upright box that holds a W x H box at (Left, Top) turned by
// Angle degrees about its left-top corner: left, top, width, bottom.
TRect TurnedBox(TNvColumnBuild &B, int Left, int Top, int W, int H, int Angle)
{
  const double Radians = Angle * std::numbers::pi / 180.0;
  B.RotateCos = std::cos(Radians);
  B.RotateSin = std::sin(Radians);
  int MinX = Left;
  int MinY = Top;
  int MaxX = Left;
  int MaxY = Top;
  for (const TPoint Corner : {TPoint{0, H}, TPoint{W, 0}, TPoint{W, H}}) {
    const TPoint P = B.RotatePoint(Corner);
    MinX = std::min(MinX, P.X + Left);
    MaxX = std::max(MaxX, P.X + Left);
    MinY = std::min(MinY, P.Y + Top);
    MaxY = std::max(MaxY, P.Y + Top);
  }
  return TRect{MinX, MinY, MaxX - MinX, MaxY};
}

// The left of the leftmost head at Tick on the walk's staff, from the
// tick's x; that of a black head when there is none.
int HeadsLeftAt(TNvPartWalk &Walk, int Tick, int Size)
{
  TNvColumnBuild &B = Walk.B;
  int Left = INT32_MAX;
  for (const TNvCalcItem *Record : Walk.Column.Records.InUse()) {
    const TNvNote *Note = Record->Staff == B.CurrentStaff ? Record->MainHead() : nullptr;
    if (Note && Note->Start() == Tick)
      Left = std::min(Left, Record->Bounds.Left);
  }
  if (Left != INT32_MAX)
    return Left;
  const int Half = B.Score.MusicGlyphWidth(static_cast<char>(HeadGlyphOfValue(64)), false) / 2;
  return B.ScaleColumnRect(TRect{-Half, 0, 0, 0}, Size).Left;
}

} // namespace

void ApplyPlayInstruction(TNvPartWalk &Walk, TNvItem &Item, int Start,
                          const TNvPlayInstruction &Instruction, std::vector<uint8_t> &MIDIData)
{
  switch (Instruction.Kind) {
  case piColumnEvent:
    Walk.B.AddColumnEvent(&Item, Start, 0, 0);
    break;
  case piTempoChange:
    TempoInstruction(Walk.B, Item, Start, Instruction.Target, Instruction.Value);
    break;
  case piMIDIMessage:
    MidiInstruction(Walk, Item, Start, Instruction.Label, Instruction.Target != 0, MIDIData);
    break;
  case piJump:
    JoinColumnMarks(Walk.Column, Item);
    break;
  default:
    break;
  }
}

void LayoutChordSymbol(TNvPartWalk &Walk, TNvChord &Chord)
{
  TNvColumnBuild &B = Walk.B;
  Chord.VoiceAddress = StaffVoiceAddress(*B.CurrentStaff, Walk.Part, Chord.StaffVoice());
  TNvCalcItem &Record = NewItemRecord(Walk, Chord, Chord.Start());
  const std::string Face = ChordSymbolFace(B.Score, Chord);
  std::vector<TNvChordRun> &Runs = Chord.Runs();
  int X = 0;
  int Widest = 0;
  int Highest = 0;
  int Lowest = 0;
  for (size_t I = 0; I < Runs.size(); ++I) {
    TNvChordRun &Run = Runs[I];
    if (Run.Follows() < I)
      X = Runs[Run.Follows()].XEnd;
    Run.XStart = ToI16(X);
    // Sharp and flat signs in the music font (kChordSignPercent).
    for (const TChordTextPiece &Piece : ChordTextPieces(Run.Text)) {
      if (Piece.Sign) {
        B.SetMeasureFont(B.Score.CurrentMusicFont(),
                         MeasuringSize(Chord.FontSize()) * kChordSignPercent / 100, 0);
        X += B.Canvas.TextWidth(std::string(1, static_cast<char>(Piece.Sign)));
      } else {
        B.SetMeasureFont(Face, MeasuringSize(Chord.FontSize()), Run.Style() | Chord.FontStyle());
        X += B.Canvas.TextWidth(Piece.Text);
      }
    }
    B.SetMeasureFont(Face, MeasuringSize(Chord.FontSize()), Run.Style() | Chord.FontStyle());
    Run.XEnd = ToI16(X);
    Widest = std::max(Widest, X);
    const int Level = Run.Level() * kChordLevel;
    Highest = std::min(Highest, Level);
    Lowest = std::max(Lowest, Level + B.Canvas.TextHeight("A"));
  }
  for (TNvChordRun &Run : Runs)
    Run.Y = ToI16(Run.Level() * kChordLevel - Highest);
  Record.Bounds =
      B.ScaleColumnRect(TRect{-Widest / 2, Highest - 48, Widest, Lowest - 48}, Record.Size);
  if (Chord.Alignment() == TNvChord::kAlignHeadsLeft)
    Record.Bounds.Left = HeadsLeftAt(Walk, Chord.Start(), Record.Size);
  B.OffsetBox(Record.Bounds, Chord.XOffset(), Chord.YOffset());
  // A second symbol at the tick stands above the first, as a stack.
  const int Height = Record.Bounds.Bottom - Record.Bounds.Top;
  for (const TNvCalcItem *Other : Walk.Column.ChordSymbols)
    if (Other->Staff == Record.Staff && Other->Tick == Record.Tick &&
        Other->Bounds.Top < Record.Bounds.Bottom && Record.Bounds.Top < Other->Bounds.Bottom) {
      const int Up = Record.Bounds.Bottom - Other->Bounds.Top + Height / 8;
      Record.Bounds.Top -= Up;
      Record.Bounds.Bottom -= Up;
    }
  // Pagination keeps neighbouring chord symbols apart.
  Walk.Column.ChordSymbols.push_back(&Record);
}

void LayoutTextItem(TNvPartWalk &Walk, TNvLyric &Text)
{
  TNvColumnBuild &B = Walk.B;
  TNvCalcColumn &Column = Walk.Column;
  const uint8_t Type = Text.ItemType();
  Text.MIDIData.clear();
  if (Type == itPartLabel)
    Walk.SelectStaff(0);
  TNvStaff &Staff = *B.CurrentStaff;
  if (Type == itLyric) {
    // The syllable stands in a voice the staff has.
    const int Voice =
        std::min<int>(VoiceOfByte(Text.StaffVoice()), std::max(Staff.VoiceCount() - 1, 0));
    Text.SetStaffVoice(MakeStaffVoice(StaffOfByte(Text.StaffVoice()), static_cast<uint8_t>(Voice)));
    if (TNvCalcColumnStaff *StaffRecord = Walk.PartRecord->Staves.Items(Staff.GetIndex()))
      StaffRecord->Content |= 1;
  }
  Text.VoiceAddress = StaffVoiceAddress(Staff, Walk.Part, Text.StaffVoice());

  // Every label takes a record of the pool; a short label (the one later
  // systems show) stands in the label list only and is not drawn here.
  TNvCalcItem &Record = NewItemRecord(Walk, Text, Text.Start());
  if (Type == itPartLabel) {
    if (Text.Flags() & kShortLabel)
      Record.Flags |= kCalcHidden;
    Column.PartLabels.push_back(&Record);
  }

  const int Start = Text.Start();
  if (Type == itWords) {
    if (const TNvPlayInstruction *Instruction = Text.PlayInstruction())
      ApplyPlayInstruction(Walk, Text, Start, *Instruction, Text.MIDIData);
    else
      AskTerms(Walk, Text);
    JoinColumnMarks(Column, Text);
  }
  if (Type == itLyric)
    B.InsertTimeSlot(&Text, Start, true);

  const int Dx = B.Scaled(Text.XOffset());
  const int Dy = B.Scaled(Text.YOffset());
  const auto LeftOf = [&](int W, int WordsLeft) {
    return Type == itPartLabel ? 0 : Type == itLyric ? Dx - W / 2 : WordsLeft;
  };
  int W = Text.CachedWidth();
  int H = Text.CachedHeight();
  if (W != 0 && H != 0) {
    Record.Bounds = TRect{LeftOf(W, Dx), Dy, W, Dy + H};
  } else {
    B.SetMeasureFont(Text.FontName().empty() ? std::string("Arial") : Text.FontName(),
                     MeasuringSize(Text.FontSize()), Text.FontStyle());
    const TStringList &Lines = Text.Lines();
    W = Lines.Count() == 0 ? B.Canvas.TextWidth("Empty") : 64;
    for (int I = 0; I < Lines.Count(); ++I)
      W = std::max(W, B.Canvas.TextWidth(Lines.Strings(I)));
    H = B.Canvas.TextHeight("A") * std::max(Lines.Count(), 1) + 24;
    if (H == 0)
      H = 128;
    const int StaffSize = Staff.SizePercent() ? Staff.SizePercent() : 100;
    const int WordsLeft =
        static_cast<int>(int64_t{Text.XOffset()} * B.Score.Scale() * StaffSize / 10000);
    const int Left = LeftOf(W, WordsLeft);
    if (Text.Angle() != 0) {
      Record.Bounds = TurnedBox(B, Left, Dy, W, H, Text.Angle());
    } else {
      Record.Bounds = TRect{Left, Dy, W, Dy + H};
      Text.SetCachedWidth(static_cast<uint16_t>(std::clamp(W, 0, 0xFFFF)));
      Text.SetCachedHeight(static_cast<uint16_t>(std::clamp(H, 0, 0xFFFF)));
    }
  }

  if (Type == itLyric) {
    Record.Marker = kMarkerSpanning;
    Column.Lyrics.push_back(&Record);
  }
}

} // namespace nv
