// Note heads of a part's measure: the head record of every note with its box
// and extents, its staff position, the accidentals that change the staff
// pitch state (placed beside the heads by the tick group), its dots and
// the three jazz marks that hang on the head; on a tablature staff the
// string and fret and the fret number's size; and the secondary note head.
// The stem, the ties and the playback data of the same note are taken from
// here in their order (NvStems.cpp, NvPartColumnItems.cpp,
// NvNotePlayback.cpp).
#include <algorithm>
#include <string>

#include "layout/NvDurationSpacing.h"
#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/score/NvMeasure.h"
#include "model/notation/NvNotation.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

// Head kinds as the layout treats them.
constexpr uint8_t kHeadSmall = 1;
constexpr uint8_t kHeadParallelogram = 2;
constexpr uint8_t kHeadAlternative = 3;
constexpr uint8_t kHeadSlash = 4;
constexpr uint8_t kHeadFirstKit = 5;
constexpr uint8_t kHeadNormal = 255;

// Glyphs measured for flags, and the text-font slot of fret numbers.
constexpr int kSingleFlagGlyph = 54;
constexpr int kMultipleFlagGlyph = 56;
constexpr int kFretTextSlot = 11;
constexpr int kFretTextSize = 56;

// Dots and accidentals are placed in nominal staff spacings.
constexpr uint8_t kRecordOnLine = 0x10;

// A record's extent, kept in the 16-bit field.
uint16_t Extent(int Pixels)
{
  return static_cast<uint16_t>(std::clamp(Pixels, 0, 0xFFFF));
}
int16_t RightExtent(int Pixels)
{
  return static_cast<int16_t>(std::clamp(Pixels, -0x8000, 0x7FFF));
}

bool Enclosed(const TNvNote &Note)
{
  return (Note.BeamFlags() & 0x0C) != 0;
}

char HeadGlyph(int Value)
{
  return static_cast<char>(HeadGlyphOfValue(Value));
}

// Bytes 0 and 2 of the head extent table at Index and the index above take
// Pixels when that is wider than byte 0.
// How far a ledger line reaches past the left of its head, in extent units.
constexpr int kLedgerOverhang = 2;

void RecordHeadExtent(TNvHeadExtentTable &Table, int Index, int Pixels, int Stored)
{
  for (int I = Index; I <= Index + 1; ++I) {
    if (I < 0 || I >= kHeadExtentCount)
      continue;
    TNvHeadExtent &Entry = Table[static_cast<size_t>(I)];
    if (Pixels > Entry.Head) {
      Entry.Head = static_cast<uint8_t>(std::min(Stored, 255));
      Entry.Outer = Entry.Head;
    }
  }
}

// Stores the head's extents, 3 pixels wider on each side for an enclosed
// head, whose dots then stand clear of the enclosure; answers the left one.
int StoreHeadExtents(TNvNoteLayout &N, int Left, int Right)
{
  if (Enclosed(*N.Note)) {
    Left += 3;
    Right += 3;
    N.DotShift = 24;
  }
  N.Head->LeftExtent = Extent(Left);
  N.Head->RightExtent = RightExtent(Right);
  return Left;
}

} // namespace

// --- Preparation of every note ---

void TNvPartWalk::LayoutNote(TNvNote &Note)
{
  TNvStaff &Staff = *B.CurrentStaff;
  TNvNoteLayout N;
  N.Note = &Note;
  N.Voice = Staff.GetVoice(VoiceOfByte(Note.StaffVoice()));
  N.Index = PitchIndex(Note.Pitch());
  N.Tablature = Staff.Tablature() != 0;
  N.Small = (Note.Flags() & TNvNote::nfSmall) != 0;
  N.StemDown = (Note.Flags() & TNvNote::nfStemDown) != 0;

  Note.VoiceAddress = TNvVoiceAddress{
      static_cast<uint8_t>(Part.GetIndex()), static_cast<uint16_t>(N.Voice->FlatIndex()),
      static_cast<uint8_t>(Staff.GetIndex()), VoiceOfByte(Note.StaffVoice())};
  Note.SetCalcItem(nullptr);
  B.SetContentKind(kContentNotes);
  if (TNvCalcColumnStaff *StaffRecord = PartRecord->Staves.Items(Staff.GetIndex()))
    StaffRecord->Content |= 1;
  if (TNvCalcColumnVoice *VoiceRecord = this->VoiceRecord(N.Voice))
    VoiceRecord->EndTick = std::max<int32_t>(VoiceRecord->EndTick, Note.Start() + Note.Length());
  CountOnStaff(Staff.GetIndex());

  N.Head = &NewRecord(&Note, Note.Size());
  N.Head->Tick = Note.Start();
  ChainCalcItem(Note, *N.Head);
  B.GetClefOffsetAt(Note.StaffVoice(), Note.Start(), &N.Percussion);

  if (N.Tablature) {
    LayoutTablatureHead(N);
    return;
  }
  N.Alteration.A = PitchAlteration(B.PitchState, N.Index);
  OpenTickGroup(Note.Start());
  const uint8_t Kind = Note.HeadKind();
  N.Head->LeftExtent = Kind == kHeadSmall ? 3 : Note.Value() == 512 ? 5 : kHeadLeftExtent;
  if (Note.Value() > 255 && Staff.VoiceCount() > 1)
    LongNotes.push_back(N.Head);
  Note.PlayFlags &= 0x01;
  if (Kind == kHeadParallelogram || Kind == kHeadSlash)
    LayoutSpanningHead(N);
  else
    LayoutNormalHead(N);
}

// --- Parallelogram and slash heads: across the middle of the staff ---

void TNvPartWalk::LayoutSpanningHead(TNvNoteLayout &N)
{
  TNvNote &Note = *N.Note;
  TNvCalcItem &Head = *N.Head;
  const int Y = B.StaffSpace;
  const bool Slash = Note.HeadKind() == kHeadSlash;
  int Left = Slash ? -40 : -20;
  int Width = 40;
  const int64_t Factor = int64_t{Score.Scale()} * Head.Size;
  if (Factor != 10000) {
    Left = static_cast<int>(Left * Factor / 10000);
    Width = static_cast<int>(Width * Factor / 10000);
  }
  Head.Bounds = Slash ? TRect{Left, Y, Width, 3 * Y} : TRect{Left, Y - Y / 2, Width, 3 * Y + Y / 2};
  N.Width = Slash ? 40 : 0;
  StoreHeadExtents(N, Head.LeftExtent, 4);
  if (Note.Value() < 512)
    LayoutStem(N);
  // No accidentals, dots or jazz marks; only ties hang on these heads.
  for (int I = 0; I < Note.ItemCount(); ++I)
    if (auto *Tie = ItemCast<TNvLiga>(Note.GetItem(I)); Tie && Tie->ItemType() == itLiga)
      LayoutNoteTie(*Tie, N);
  N.Alteration.A = PitchAlteration(B.PitchState, N.Index);
  SetSoundingKey(N);
  SetNotePlayback(N);
}

// --- Normal heads ---

void TNvPartWalk::LayoutNormalHead(TNvNoteLayout &N)
{
  TNvNote &Note = *N.Note;
  TNvCalcItem &Head = *N.Head;
  const int Y = B.StaffSpace;
  const int Value = Note.Value();
  const uint8_t Kind = Note.HeadKind();

  // Right extent, with room for a flag on an unbeamed note with its stem up.
  int Right;
  if (Value == 512) {
    Right = N.Small ? 3 : 5;
  } else if (Value > 127 || Note.BeamGroup != 0 || N.StemDown) {
    Right = N.Small ? 3 : 4;
  } else {
    const bool Single = Value >= 64;
    const int Flag =
        B.MusicGlyphWidth(Note.FontIndex(), Single ? kSingleFlagGlyph : kMultipleFlagGlyph, 144);
    Right = Flag / 8 + (Single ? 3 : 4) + (N.Small ? 0 : 1);
    N.FlagAllowance = -5;
  }
  int Left = Head.LeftExtent;

  N.Position = PositionOnStaff(*B.CurrentStaff,
                               B.GetClefOffsetAt(Note.StaffVoice(), Note.Start()) + 45 - N.Index);
  SetNoteStaffPosition(Note, N.Position);
  N.TopY = N.Position * Y / 2 - Y / 2;

  // Head width: by value, fixed for the alternative head, or the glyph of a
  // percussion kit in the kit's own font.
  if (Kind < kHeadFirstKit || Kind == kHeadNormal) {
    // The heads of a breve and longer are measured in the note's own font:
    // their dots stand after them.
    N.Width = Kind == kHeadAlternative ? (N.Small ? 32 : 48)
              : Value >= 1024 ? B.MusicGlyphWidth(Note.FontIndex(), HeadGlyphOfValue(Value),
                                                  N.Small ? 112 : 144)
                              : Score.MusicGlyphWidth(HeadGlyph(Value), N.Small);
  } else if (const size_t Kit = Kind - kHeadFirstKit; Kit < Score.PercussionKits().size()) {
    const TNvPercussionKit &Entry = Score.PercussionKits()[Kit];
    B.SetMeasureFont(Entry.FontFace, Entry.HeadSize() * (N.Small ? 112 : 144) / 100);
    N.Width = CharWidth(B.Canvas.Font(), Entry.HeadGlyph());
  } else {
    N.Width = 48;
  }
  const int W = N.Width;
  if (Value >= 1024) {
    // A breve and longer are wider than the head the extents assume.
    const int Half = (W / 2 + 7) / 8;
    Left = std::max(Left, Half);
    Right = std::max(Right, Half + 1);
  }

  // A head on the other side of the stem, and the shift against the first
  // voice.
  if (Note.Flags() & TNvNote::nfSecond) {
    if (N.StemDown) {
      N.XOffset = 3 - W;
      Left += W / 8;
      if (Right == 5)
        Right = std::max(0, Right - W / 8);
      if (Kind == 0)
        N.AttachDown = -16;
    } else {
      N.XOffset = W - 3;
      Left = std::max(0, Left - W / 8);
      Right = std::max(Right, W / 8 + 5);
      if (Kind == 0)
        N.AttachUp = 16;
    }
  }
  if (Note.Flags() & TNvNote::nfShifted)
    N.Collision = N.StemDown ? W - 8 : 8 - W;
  N.XOffset += N.Collision;

  const TRect Scaled = B.ScaleColumnRect(TRect{N.XOffset - W / 2, 0, W, 0}, Head.Size);
  Head.Bounds = TRect{Scaled.Left, N.TopY, Scaled.Right, N.TopY + Y};
  Left = StoreHeadExtents(N, Left, Right);
  // A ledger line stands out past the head: accidentals keep clear of it.
  const int Ledger = !N.Tablature && (N.Position < -1 || N.Position > 9) ? kLedgerOverhang : 0;
  RecordHeadExtent(B.HeadExtents, N.Index, Left + Ledger, Left + Ledger);

  if (Value < 512)
    LayoutStem(N);
  LayoutAttachedItems(N);
  Head.RightExtent = RightExtent(Head.RightExtent + N.Extra);
  SetPitchAlteration(B.PitchState, N.Index, N.Alteration.A);
  SetSoundingKey(N);
  SetNotePlayback(N);
}

void TNvPartWalk::LayoutAttachedItems(TNvNoteLayout &N)
{
  TNvNote &Note = *N.Note;
  N.Extra = 0;
  N.Alteration.Own = 0;
  N.Alteration.Written = false;
  for (int I = 0; I < Note.ItemCount(); ++I) {
    TNvItem *Item = Note.GetItem(I);
    switch (Item->ItemType()) {
    case itLiga:
      if (auto *Tie = ItemCast<TNvLiga>(Item))
        LayoutNoteTie(*Tie, N);
      break;
    case itDots:
      if (auto *Dots = ItemCast<TNvMark>(Item); Dots && !N.Tablature)
        LayoutDots(*Dots, N);
      break;
    case itAccidental:
      if (auto *Accidental = ItemCast<TNvMark>(Item))
        LayoutAccidental(*Accidental, N);
      break;
    case itJazzMark1:
    case itJazzMark2:
    case itJazzMark3:
      if (auto *Mark = ItemCast<TNvMark>(Item); Mark && !N.Tablature)
        LayoutJazzMark(*Mark, N);
      break;
    default: // effects sound with the note's playback data
      break;
    }
  }
  N.Note->DisplayedAccidental = N.Alteration.Byte();
}

void TNvPartWalk::LayoutDots(TNvMark &Dots, TNvNoteLayout &N)
{
  const TNvCalcItem &Head = *N.Head;
  Dots.SetCalcItem(nullptr);
  TNvCalcItem &Record = NewRecord(&Dots, Dots.Size());
  Record.Flags |= kRecordOnLine;
  Record.Tick = N.Note->Start();
  ChainCalcItem(Dots, Record);
  const int Count = std::min<int>(Dots.Value(), 254) + 1;
  TRect Box = B.ScaleColumnRect(TRect{N.DotShift + 8, 8, Count * 40, -8}, Record.Size);
  const int Dy = B.Scaled(Dots.YOffset());
  Box.Left += B.Scaled(Dots.XOffset()) + Head.Bounds.Left + Head.Bounds.Right;
  Box.Top += Dy + Head.Bounds.Top;
  Box.Bottom += Dy + Head.Bounds.Bottom;
  // A head on a line has its dots in a space: the one below for the lower
  // voices of a staff of several voices, else the one above.
  if (N.Position % 2 == 0) {
    const uint8_t StaffFlags =
        static_cast<size_t>(B.CurrentStaff->GetIndex()) < Measure->StaffFlags().size()
            ? Measure->StaffFlags()[static_cast<size_t>(B.CurrentStaff->GetIndex())]
            : 0;
    const bool Lower = (StaffFlags & kStaffSeveralVoices) && VoiceOfByte(N.Note->StaffVoice()) != 0;
    const int Move = Lower ? B.StaffSpace / 2 : -B.StaffSpace / 2;
    Box.Top += Move;
    Box.Bottom += Move;
  }
  Record.Bounds = Box;
  N.Extra = std::max(N.Extra, Count * 6 - N.FlagAllowance);
}

void TNvPartWalk::LayoutAccidental(TNvMark &Accidental, TNvNoteLayout &N)
{
  N.Alteration.Apply(Accidental.Kind(), B.PitchState, N.Index);
  if (N.Tablature) // the fret says it; no sign is drawn
    return;
  Accidental.SetCalcItem(nullptr);
  TNvCalcItem &Record = NewRecord(&Accidental, Accidental.Size());
  Record.Flags |= kRecordOnLine;
  Record.Tick = N.Note->Start();
  ChainCalcItem(Accidental, Record);
  B.AddToTickGroup(Record);
}

void TNvPartWalk::LayoutJazzMark(TNvMark &Mark, TNvNoteLayout &N)
{
  TNvCalcItem &Head = *N.Head;
  Mark.SetCalcItem(nullptr);
  TNvCalcItem &Record = NewRecord(&Mark, Mark.Size());
  Record.Tick = N.Note->Start();
  ChainCalcItem(Mark, Record);

  const uint8_t Type = Mark.ItemType();
  const bool LeftSide = Type == itJazzMark3 || (Type == itJazzMark1 && (Mark.Flags() & 1));
  const bool Below = Mark.Kind() != 0;
  int Glyph;
  if (Type == itJazzMark1)
    Glyph = LeftSide == Below ? 'Z' : '[';
  else if (Type == itJazzMark2)
    Glyph = Below ? ']' : '\\';
  else
    Glyph = '^';
  const int W = B.MusicGlyphWidth(Mark.FontIndex(), Glyph, 144);
  const int Top = Type == itJazzMark3 ? -16 : Below ? 16 : -48;
  const int Bottom = Type == itJazzMark3 ? 48 : Below ? 48 : -16;
  const int Left = Type == itJazzMark3 ? -W - 8 : LeftSide ? -W - N.DotShift - 8 : N.DotShift + 8;
  TRect Box = B.ScaleColumnRect(TRect{Left, Top, W, Bottom}, Record.Size);
  const int Dy = B.Scaled(Mark.YOffset());
  Box.Left += B.Scaled(Mark.XOffset()) + Head.Bounds.Left + (LeftSide ? 0 : Head.Bounds.Right);
  Box.Top += Dy + (Type == itJazzMark3 ? Head.Bounds.Bottom : Head.Bounds.Top);
  Box.Bottom += Dy + Head.Bounds.Bottom;
  Record.Bounds = Box;
  if (LeftSide)
    Head.LeftExtent = Extent(Head.LeftExtent + 6);
  else
    N.Extra = std::max(N.Extra, (Type == itJazzMark1 ? 7 : 6) - N.FlagAllowance);
}

// --- Tablature: string, fret and fret number ---

void TNvPartWalk::LayoutTablatureHead(TNvNoteLayout &N)
{
  TNvNote &Note = *N.Note;
  TNvCalcItem &Head = *N.Head;
  const TNvStaff &Staff = *B.CurrentStaff;
  // The fret number stands at its tick without a tick group of its own.
  B.TickGroupTick = Note.Start();
  N.Alteration.A = PitchAlteration(B.PitchState, N.Index);
  LayoutAttachedItems(N);
  SetPitchAlteration(B.PitchState, N.Index, N.Alteration.A);
  SetSoundingKey(N);

  if (Note.TabFret() == 0) {
    uint8_t String = Note.TabString();
    uint8_t Fret = 0;
    if (ChooseTabString(Staff, Note.Play.Key, String, Fret)) {
      Note.SetTabString(String);
      Note.SetTabFret(Fret);
    }
  }
  const std::string Text = Note.TabFret() == 0 ? "N" : std::to_string(Note.TabFret() - 1);
  B.SetMeasureFont(Score.TextFont(kFretTextSlot), kFretTextSize);
  N.Width = B.Canvas.TextWidth(Text);
  int Left = N.Width / 16;
  int Right = N.Width / 8 - Left;
  if (Note.Value() < 512)
    Right = std::max(Right, 5);
  Left = StoreHeadExtents(N, Left, Right);
  RecordHeadExtent(B.HeadExtents, Staff.LineCount() - Note.TabString() + 66, Left, Left + 2);

  const int T = B.TabLineDistance;
  N.TopY = (Staff.LineCount() - Note.TabString() - 1) * T;
  Head.Bounds = B.ScaleColumnRect(TRect{-N.Width / 2, -T / 2, N.Width, T / 2}, Head.Size);
  Head.Bounds.Top += N.TopY;
  Head.Bounds.Bottom += N.TopY;

  if (Note.Value() < 512)
    LayoutStem(N);
  SetNotePlayback(N);
}

bool ChooseTabString(const TNvStaff &Staff, int Key, uint8_t &String, uint8_t &FretPlusOne)
{
  const int Strings = std::min<int>(Staff.LineCount(), TNvStaff::MaxStrings);
  const int Frets = Staff.FretCount();
  int Best = 256; // fret + 1 of the string chosen so far
  int Chosen = -1;
  for (int I = 0; I < Strings; ++I) {
    const int Open = Staff.Tuning()[static_cast<size_t>(I)];
    if (Key >= Open && Key <= Open + Frets && Key - Open + 1 < Best) {
      Best = Key - Open + 1;
      Chosen = I;
    }
  }
  if (Chosen < 0)
    return false;
  String = static_cast<uint8_t>(Chosen);
  FretPlusOne = static_cast<uint8_t>(Best);
  return true;
}

// --- Secondary note head ---

void TNvPartWalk::LayoutSecondaryHead(TNvNote &Note)
{
  TNvStaff &Staff = *B.CurrentStaff;
  TNvVoice *Voice = Staff.GetVoice(VoiceOfByte(Note.StaffVoice()));
  Note.VoiceAddress = TNvVoiceAddress{
      static_cast<uint8_t>(Part.GetIndex()), static_cast<uint16_t>(Voice->FlatIndex()),
      static_cast<uint8_t>(Staff.GetIndex()), VoiceOfByte(Note.StaffVoice())};
  Note.SetCalcItem(nullptr);
  TNvCalcItem &Head = NewRecord(&Note, Note.Size());
  Head.Tick = Note.Start();
  ChainCalcItem(Note, Head);

  const int Y = B.StaffSpace;
  const int Position = PositionOnStaff(
      Staff, B.GetClefOffsetAt(Note.StaffVoice(), Note.Start()) + 45 - PitchIndex(Note.Pitch()));
  SetNoteStaffPosition(Note, Position);
  const int TopY = Position * Y / 2 - Y / 2;
  const int W =
      Score.MusicGlyphWidth(HeadGlyph(Note.Value()), (Note.Flags() & TNvNote::nfSmall) != 0);
  const bool IsEnclosed = Enclosed(Note);
  Head.RightExtent = RightExtent(W / 8 + 4 + (IsEnclosed ? 8 : 0));
  Head.Bounds = B.ScaleColumnRect(TRect{32, 0, W, Y}, Head.Size);
  // A note has no horizontal offset of its own.
  Head.Bounds.Left += IsEnclosed ? 32 : 0;
  Head.Bounds.Top += TopY;
  Head.Bounds.Bottom += TopY;
}

} // namespace nv
