// The tick group of the part walk: the symbols that stand left of the note
// heads at one tick of one staff. Accidentals are stacked beside the heads
// without collisions (higher notes of a voice first); mid-measure clefs, key
// changes, grace groups, arpeggios and tremolos then stand one after another
// further left. Also the small services of the walk: the clef in force, the
// chord record of a note, rotation, the key tables and tuplet overlaps.
#include <algorithm>
#include <utility>

#include "layout/NvColumnBuild.h"
#include "layout/NvLayoutMeasure.h"
#include "layout/NvSwapRounds.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

// The note an accidental record belongs to, nullptr for other records.
TNvNote *AccidentalNote(const TNvCalcItem &Record)
{
  // Two ownership steps lead from the sign to its note: the sign's owner, then the item that holds
  // that owner. A missing item, another type or a sign without an owner ends in nullptr, which
  // callers use as the test for "not an accidental".
  TNvItem *Item = Record.AsItem();
  if (!Item || Item->ItemType() != itAccidental || !Item->Owner())
    return nullptr;
  return ItemCast<TNvNote>(Item->Owner()->OwnerAsItem());
}

// These types wait for the second pass because they need the final reach of all accidentals at the
// tick. Accidentals answer false, so a group of accidentals alone skips that pass.
bool NeedsSecondPass(const TNvCalcItem &Record)
{
  const TNvItem *Item = Record.AsItem();
  if (!Item)
    return false;
  switch (Item->ItemType()) {
  case itClef:
  case itKeySignature:
  case itVorschlag:
  case itArpeggio:
  case itHalfBracket:
  case itChordBracket:
  case itTremolo:
    return true;
  default:
    return false;
  }
}

} // namespace

// --- Shared helpers ---

const TNvMark *ClefInForce(const TNvCalcColumn &Column, const TNvCalcColumnStaff &Staff, int Tick)
{
  // The search runs backwards, so the latest entry that qualifies wins. With this column's clefs
  // at ticks 0 and 256, tick 200 passes over the second and returns the first. An empty list gives
  // nullptr.
  const std::vector<PNvCalcItem> &Clefs = Staff.Clefs;
  for (size_t I = Clefs.size(); I-- > 0;) {
    const TNvCalcItem *Record = Clefs[I];
    const auto *Clef = Record ? ItemCast<const TNvMark>(Record->AsItem()) : nullptr;
    if (!Clef || Clef->ItemType() != itClef)
      continue;
    // Start is compared with Tick only for clefs of this column. A record owned by another column
    // is already in force whatever its tick, and entry 0 is the fallback when nothing earlier
    // exists.
    if (I == 0 || Record->OwnerColumn() != &Column || Clef->Start() <= Tick)
      return Clef;
  }
  return nullptr;
}

// Returns the distance from the tick to the sign's left edge, in the table's units, and records
// the sign at each height of the window. With heads reaching 10, a first sign of width 9 gets 19;
// a second one sharing a height starts at 19, meets that sign and moves to 28. A window wholly
// outside the table returns Width and changes nothing.
int StackAccidental(TNvHeadExtentTable &Table, int High, int Low, int Width)
{
  High = std::min(High, kHeadExtentCount - 1);
  Low = std::max(Low, 0);
  // Next to the widest head of the window; then, at every height where
  // that lies neither inside the gap between the heads and the accidental
  // placed there nor beyond that accidental, beyond it - until the place
  // holds at every height (a place in a gap at one height must not end on
  // an accidental at another).
  int Left = Width;
  for (int I = High; I >= Low; --I)
    Left = std::max(Left, Table[static_cast<size_t>(I)].Head + Width);
  // A move made for one height can cause an overlap at a height already checked, so the scan
  // repeats until a full round moves nothing. Left only grows and each entry pushes it to a fixed
  // bound, so the loop ends.
  for (bool Moved = true; Moved;) {
    Moved = false;
    for (int I = High; I >= Low; --I) {
      const TNvHeadExtent &Entry = Table[static_cast<size_t>(I)];
      if (Left > Entry.Inner && Left < Entry.Outer + Width) {
        Left = Entry.Outer + Width;
        Moved = true;
      }
    }
  }
  // Only the stored bytes are held to 255; the returned distance is not clamped.
  for (int I = High; I >= Low; --I) {
    TNvHeadExtent &Entry = Table[static_cast<size_t>(I)];
    Entry.Outer = static_cast<uint8_t>(std::clamp(std::max<int>(Entry.Outer, Left), 0, 255));
    Entry.Inner = static_cast<uint8_t>(std::clamp(Left - Width, 0, 255));
  }
  return Left;
}

// Extent decides whether the head counts as wider, but Stored is what the table keeps. Two
// neighbouring entries are touched, those outside the table being skipped. Outer is reset along
// with Head, so heads must be entered before accidentals are stacked, or the stacked reach is
// lost.
void WidenHeadExtent(TNvHeadExtentTable &Table, int Index, int Extent, int Stored)
{
  for (int I = std::max(Index, 0); I <= Index + 1 && I < kHeadExtentCount; ++I) {
    TNvHeadExtent &Entry = Table[static_cast<size_t>(I)];
    if (Extent > Entry.Head)
      Entry.Head = Entry.Outer = static_cast<uint8_t>(std::clamp(Stored, 0, 255));
  }
}

TNvAccidentalForm AccidentalForm(int Code)
{
  // An unlisted code leaves Placed as the form's default, and LayoutChordMarks then passes over
  // the sign. Above and Below count table entries around the note's own; Top and Bottom are
  // unscaled box edges, negative upwards.
  TNvAccidentalForm Form;
  Form.Glyph = AccidentalGlyph(Code);
  switch (Code) {
  case 0:
  case 1:
  case 101:
  case 103:
  case 133:
  case 135:
  case 137:
    Form.Placed = true;
    // Codes 0 and 101 take 5, codes 133, 135 and 137 take 7, which leaves 9 for codes 1 and 103.
    // This group reserves entries above the note and sets no Below.
    Form.Width = Code == 0 || Code == 101 ? 5 : Code >= 133 ? 7 : 9;
    Form.Above = 3;
    Form.Top = -96;
    Form.Bottom = 24;
    Form.StoresCode = Code > 1;
    break;
  case 3:
    Form.Placed = true;
    Form.Width = 6;
    Form.Above = Form.Below = 1;
    Form.Top = -24;
    Form.Bottom = 24;
    break;
  case 2:
  case 4:
  case 5:
  case 6:
  case 102:
  case 104:
  case 134:
  case 136:
  case 138:
    Form.Placed = true;
    Form.Width = Code == 2 || Code == 4 ? 5
                 : Code >= 134          ? 6
                 : Code == 102          ? 4
                 : Code == 104          ? 7
                                        : 9;
    Form.Above = Form.Below = 3;
    Form.Top = -72;
    Form.Bottom = 72;
    Form.StoresCode = Code > 6;
    break;
  default:
    break;
  }
  return Form;
}

// --- The tick group ---

void TNvColumnBuild::AddToTickGroup(TNvCalcItem &Record)
{
  // The group keeps only the address, so the record must stay in place until LayoutChordMarks has
  // laid out and emptied the group.
  TickGroup.push_back(&Record);
}

// Runs once the heads of the tick are in HeadExtents. The first pass places accidentals and
// deepens that table; the second lines up the other signs from its deepest point.
void TNvColumnBuild::LayoutChordMarks()
{
  // Within a voice the accidentals of higher notes come first: each in turn
  // trades places with every later one of its voice that is higher.
  OrderBySwapRounds(
      TickGroup,
      [](const TNvCalcItem *Record) {
        // Records that are not accidentals get -1. The pitch function below reads the note without
        // a null check, so it may be asked only about records that have one.
        const TNvNote *Note = AccidentalNote(*Record);
        return Note ? int{Note->StaffVoice()} : -1;
      },
      [](const TNvCalcItem *Record) { return int{AccidentalNote(*Record)->Play.Key}; });

  for (TNvCalcItem *Record : TickGroup) {
    TNvNote *Note = AccidentalNote(*Record);
    const auto *Accidental = Note ? ItemCast<const TNvMark>(Record->AsItem()) : nullptr;
    if (!Accidental)
      continue;
    const int Code = Accidental->Kind();
    const TNvAccidentalForm Form = AccidentalForm(Code);
    if (!Form.Placed)
      continue;
    const int Index = DiatonicIndex(ClampPitch(Note->Pitch()));
    // Either flag bit reserves 3 units on both sides. With a head of 10 and a sign of width 9 the
    // stack gets width 15 and returns 25; the sign's box starts at 24 - 200 = -176, so the sign
    // ends at 13 and the closing bracket fills the room down to 10.
    const int Enclosed = (Accidental->Flags() & 0x0C) ? 3 : 0;
    // An enclosed sign stacks with the room of its two brackets, so that
    // the closing one stays clear of the head.
    const int Left = StackAccidental(HeadExtents, Index + Form.Above, Index - Form.Below,
                                     Form.Width + 2 * Enclosed);
    // The accidentals of the first seven codes have their widths among the
    // score's glyph metrics.
    const int GlyphWidth = Code <= 6 ? Score.MusicGlyphWidth(static_cast<char>(Form.Glyph), false)
                                     : MusicGlyphWidth(Accidental->FontIndex(), Form.Glyph, 144);
    // Box units are eighths of an extent unit, hence the factor 8. The third member holds the
    // width, not the right edge.
    TRect Box{8 * Enclosed - 8 * Left, Form.Top, GlyphWidth, Form.Bottom};
    // This box starts at the tick itself, while LeftExtent below still keeps the stacked distance.
    if (Form.Above == 3 && Form.Below == 3 && Accidental->Value() == 5)
      Box = TRect{0, -84, GlyphWidth, 60};
    if (Form.StoresCode)
      Note->DisplayedAccidental = static_cast<uint8_t>(Code);
    // Table bytes stop at 255 and the widest enclosed sign takes 15, so Left is at most 270 and
    // fits the field.
    Record->LeftExtent = static_cast<uint16_t>(Left);
    Record->Bounds = ScaleColumnRect(Box, Record->Size);
    // The staff position counts half spaces. It is added after the box is scaled so that it is not
    // scaled a second time.
    const int Down = NoteStaffPosition(*Note) * StaffSpace / 2;
    Record->Bounds.Top += Down;
    Record->Bounds.Bottom += Down;
    OffsetBox(Record->Bounds, Accidental->XOffset(), Accidental->YOffset());
  }

  if (std::any_of(TickGroup.begin(), TickGroup.end(),
                  [](const TNvCalcItem *R) { return NeedsSecondPass(*R); })) {
    // One reach serves the whole staff: the deepest Outer at any height, since these signs are not
    // fitted height by height.
    int D = 0;
    for (const TNvHeadExtent &Entry : HeadExtents)
      D = std::max<int>(D, Entry.Outer);
    // What stands left of the heads so far; each sign stands left of those
    // before it, so a stack of them grows past what a record's extent
    // holds, and stops there.
    int R = 0;
    const auto Grow = [&R](int By) { R = std::min(R + By, 0xFFFF); };
    // Stays 0 for the first key signature and is 5 afterwards, which sets later key signatures
    // further apart.
    int K = 0;
    for (TNvCalcItem *Record : TickGroup) {
      TNvItem *Item = Record->AsItem();
      auto *Mark = ItemCast<TNvMark>(Item);
      const uint8_t Type = Item ? Item->ItemType() : uint8_t{itNone};
      if (Type == itClef && Mark) {
        const int Code = Mark->Kind();
        // The clef's font size is 18 at 100 percent; a record of 75 gives 13, as the division
        // drops the rest.
        const int Size = Record->Size != 100 ? 18 * Record->Size / 100 : 18;
        if (const int Glyph = ClefGlyph(Code)) {
          GlyphSlot = static_cast<uint8_t>(Glyph);
          SelectLayoutSymbolFont(Mark->FontIndex());
        }
        Canvas.Font().SetStyle({});
        // A very small record would round to 0, as 18 * 5 / 100 does, so the size is held at 1 or
        // more.
        Canvas.Font().SetSize(std::max(Size, 1));
        const int Width = GetClefWidth(Code);
        const int Left = std::min(D + R + Width + Score.ClefSpace() / 8, 0xFFFF);
        Record->LeftExtent = static_cast<uint16_t>(std::clamp(Left, 0, 0xFFFF));
        Record->RightExtent = 0;
        Record->Tick = Mark->Start();
        Mark->SetCalcItem(Record);
        SetClefExtent(Code, *Record);
        // Only the vertical edges are scaled here; the horizontal ones are set below from the
        // measured width.
        const TRect Extent =
            ScaleColumnRect(TRect{0, Record->Bounds.Top, 0, Record->Bounds.Bottom}, Record->Size);
        Record->Bounds.Left = Scaled(Mark->XOffset()) - 8 * Left;
        Record->Bounds.Right = 8 * Score.Scale() * Width / 100;
        Record->Bounds.Top = Extent.Top + Scaled(Mark->YOffset());
        Record->Bounds.Bottom = Extent.Bottom + Scaled(Mark->YOffset());
        Grow(Left);
      } else if (Type == itKeySignature) {
        const int Gap = D + R + K;
        Record->Bounds.Left = std::min(Record->Bounds.Left, Record->Anchors.Left - 8 * Gap);
        // The signature's own extent is added before the next assignment widens it by Gap; in the
        // other order the gap would be counted again. With D 10 and an own extent of 20, R becomes
        // 20, and the next signature gets a gap of 10 + 20 + 5 = 35.
        Grow(Record->LeftExtent);
        K = 5;
        Record->LeftExtent = static_cast<uint16_t>(
            std::clamp(std::max<int>(Record->LeftExtent, Gap + Record->ExtraWord), 0, 0xFFFF));
      } else if (Type == itVorschlag) {
        const auto *Group = ItemCast<const TNvVorschlag>(Item);
        // An empty group, or one that starts at or after the column's end, takes no room and is
        // not laid out here.
        if (Group && Group->Items().Count() > 0 && Group->Start() < Column->Length)
          Grow(LayoutGraceGroup(*Record, D, R));
      } else if ((Type == itArpeggio || Type == itHalfBracket || Type == itChordBracket) && Mark) {
        const int Left = Type == itArpeggio ? 4 : 6;
        // An arpeggio's value is turned into a height, 3 giving 240, while a bracket's value is
        // the height itself.
        const int Height = Type == itArpeggio ? Mark->Value() * 64 + 48 : Mark->Value();
        Record->Bounds =
            ScaleColumnRect(TRect{(-D - R - Left) * 8, -24, 8 * Left, Height - 24}, Record->Size);
        const int Down = Scaled(Mark->YOffset());
        Record->Bounds.Top += Down;
        Record->Bounds.Bottom += Down;
        Record->LeftExtent = static_cast<uint16_t>(std::clamp(Left + D + R, 0, 0xFFFF));
        Record->RightExtent = 0;
        Grow(Record->LeftExtent);
      } else if (Type == itTremolo && Mark) {
        // The mark's extra width word and its vertical shift.
        const int WidthWord = Mark->RightExtension();
        const int Vertical = Mark->Rise();
        // A tremolo reaches to the right of the head, so it leaves R alone. The 12 here matches
        // the 96 in the box width, eight box units to one.
        Record->RightExtent = ClampTo<int16_t>(HeadOffset + WidthWord / 8 + 12);
        const int Height = Mark->Value() * 24 + 16;
        // The box is stretched on the side towards which the strokes rise or fall. Value 3 gives a
        // height of 88, so a shift of -20 yields a top of -64 and a bottom of 44.
        const TRect Box =
            Vertical < 0
                ? TRect{8 * HeadOffset, Vertical - Height / 2, WidthWord + 96, Height / 2}
                : TRect{8 * HeadOffset, -Height / 2, WidthWord + 96, Height / 2 + Vertical};
        Record->Bounds = ScaleColumnRect(Box, Record->Size);
        Record->Anchors.Top = Scaled(Mark->YOffset() - Height / 2 + 24);
        const int Down = Scaled(Mark->YOffset());
        Record->Bounds.Top += Down;
        Record->Bounds.Bottom += Down;
      }
    }
  }

  // All three hold the state of one tick; kept over, they would push the next tick's signs away
  // from heads that are not there.
  TickGroup.clear();
  HeadOffset = 0;
  HeadExtents = {};
}

// --- Services of the walk ---

int TNvColumnBuild::GetClefOffsetAt(uint8_t StaffVoice, int Tick, bool *Percussion) const
{
  (void)StaffVoice; // the staff is the current one
  // Without a staff, column, part or clef the answer is offset 0, and Percussion, when given, is
  // set to false.
  const TNvMark *Clef = nullptr;
  if (CurrentStaff && Column) {
    const TNvCalcColumnPart *Part = Column->Parts.Items(CurrentStaff->Part()->GetIndex());
    const TNvCalcColumnStaff *Staff = Part ? Part->Staves.Items(CurrentStaff->GetIndex()) : nullptr;
    Clef = Staff ? ClefInForce(*Column, *Staff, Tick) : nullptr;
  }
  if (Percussion)
    *Percussion = Clef && IsPercussionClef(Clef->Kind());
  return Clef ? ClefOffset(Clef->Kind()) : 0;
}

// Finds the first note of the voice at Tick, then walks on through the chord. When StemBit is the
// stem-down flag, a stem-down chord answers with its first record and a stem-up chord with its
// last. Column must be set.
PNvCalcItem TNvColumnBuild::FindChordRecord(int PartIndex, uint8_t StaffVoice, int Tick,
                                            bool WithRests, uint8_t StemBit) const
{
  const std::span<TNvCalcItem *const> Records = Column->Records.InUse();
  const auto NoteOf = [](const TNvCalcItem *Record) {
    TNvItem *Item = Record->Kind == kCalcSymbol ? Record->AsItem() : nullptr;
    return Item && Item->ItemType() == itNote ? ItemCast<TNvNote>(Item) : nullptr;
  };
  for (size_t I = 0; I < Records.size(); ++I) {
    const TNvCalcItem *Record = Records[I];
    if (Record->Kind != kCalcSymbol)
      continue;
    if (WithRests) {
      const auto *Rest = ItemCast<const TNvPause>(Record->AsItem());
      // Rests are matched by staff alone, so one of another voice on the same staff also counts
      // and is returned at once if it comes before the note.
      if (Rest && Rest->VoiceAddress.Part == PartIndex &&
          StaffOfByte(Rest->StaffVoice()) == StaffOfByte(StaffVoice) && Rest->Start() == Tick)
        return Records[I];
    }
    const TNvNote *Note = NoteOf(Record);
    if (!Note || Note->VoiceAddress.Part != PartIndex || Note->StaffVoice() != StaffVoice ||
        Note->Start() != Tick)
      continue;
    PNvCalcItem Answer = Records[I];
    for (size_t J = I + 1; J < Records.size(); ++J) {
      const TNvNote *Next = NoteOf(Records[J]);
      if (!Next || Next->StaffVoice() != StaffVoice)
        continue;
      if (Next->Start() != Tick || (Next->Flags() & TNvNote::nfStemDown) == StemBit)
        break;
      Answer = Records[J];
    }
    return Answer;
  }
  return nullptr;
}

TPoint TNvColumnBuild::RotatePoint(TPoint Point) const
{
  // Both results use the original X and Y. With cosine 0 and sine 1, (10, 0) becomes (0, -10), a
  // turn anticlockwise as Y grows downwards.
  return TPoint{static_cast<int>(Round(Point.X * RotateCos + Point.Y * RotateSin)),
                static_cast<int>(Round(-Point.X * RotateSin + Point.Y * RotateCos))};
}

void TNvColumnBuild::ApplyKeyToSteps(int KeyCode, std::span<const uint16_t> Words)
{
  // The first kKeySteps entries hold the key by step; the rest hold one value for each pitch
  // index. A code handled by no branch leaves every step unaltered.
  std::fill(PitchState.begin(), PitchState.begin() + kKeySteps, int16_t{0});
  // Code 3 raises the first three steps of the sharp order; code 13 lowers the first three of the
  // flat order.
  if (KeyCode >= 1 && KeyCode <= 7) {
    for (int I = 0; I < KeyCode; ++I)
      PitchState[static_cast<size_t>(kSharpOrder[I])] = 1;
  } else if (KeyCode >= 11 && KeyCode <= 17) {
    for (int I = 0; I < KeyCode - 10; ++I)
      PitchState[static_cast<size_t>(kFlatOrder[I])] = -1;
  } else if (KeyCode == 20) {
    for (uint16_t Word : Words.first(std::min<size_t>(Words.size(), kKeySteps))) {
      // The step sits in the low half of the high byte: 0x0302 sets step 3 to -2. When a step
      // occurs twice, the later word wins.
      const int Step = (Word >> 8) & 0x0F;
      if (Step >= kKeySteps)
        continue;
      // The low byte is the accidental code + 1.
      int Alteration = 0;
      switch (Word & 0xFF) {
      case 1:
      case 102:
      case 104:
      case 134:
      case 136:
      case 138:
        Alteration = -1;
        break;
      case 2:
        Alteration = -2;
        break;
      case 3:
      case 103:
      case 105:
      case 135:
      case 137:
      case 139:
        Alteration = 1;
        break;
      case 4:
        Alteration = 2;
        break;
      // This writes 0 and so cancels an earlier word for the same step, whereas an unknown code
      // skips the write.
      case 5:
        break;
      default:
        continue;
      }
      PitchState[static_cast<size_t>(Step)] = static_cast<int16_t>(Alteration);
    }
  }
  // Each index takes the value of its step, so index 9 reads step 2. This must follow the branches
  // above, which change only the steps.
  for (int Index = 0; Index < kPitchIndexes; ++Index)
    PitchState[static_cast<size_t>(kKeySteps + Index)] = PitchState[static_cast<size_t>(Index % 7)];
}

void TNvColumnBuild::InitStaffKeyTable()
{
  // Clearing first means that a walk without a part or without a usable key leaves no alterations.
  PitchState.fill(0);
  const TNvCalcColumnPart *Part =
      CurrentPart ? Column->Parts.Items(CurrentPart->GetIndex()) : nullptr;
  if (!Part)
    return;
  for (size_t I = Part->Keys.size(); I-- > 0;) {
    const TNvCalcItem *Record = Part->Keys[I];
    const auto *Key = Record ? ItemCast<const TNvMark>(Record->AsItem()) : nullptr;
    // The latest key carried from another column or standing at tick 0 is taken. A key later in
    // this column is skipped, as it does not hold at the start.
    if (Key && (Record->OwnerColumn() != Column || Key->Start() == 0)) {
      ApplyKeyToSteps(Key->Kind(), Key->Words());
      return;
    }
  }
}

int TNvColumnBuild::GetLongestTupletAt(int Tick) const
{
  int Longest = 0;
  if (!Measure)
    return 0;
  for (const TNvItem *Item : Measure->Items()) {
    const auto *Note = ItemCast<const TNvNote>(Item);
    // Only notes that sound longer than their written value count, and the surplus is kept: 170
    // played for a value of 128 gives 42. Without such a note the result is 0.
    if (Note && Note->ItemType() == itNote && Note->Start() == Tick &&
        Note->PlayLength() > Note->Value())
      Longest = std::max(Longest, Note->PlayLength() - Note->Value());
  }
  return Longest;
}

} // namespace nv
