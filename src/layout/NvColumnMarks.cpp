// The marks of the model column, which belong to all parts of a measure
// index at once, laid out in two passes (time signatures, tempo marks,
// barlines and repeats, measure numbers, rehearsal letters, jumps, voltas,
// multi-measure rests, swing indications, MIDI data and sounds), and the
// width measurements of clefs, key signatures and time signatures that the
// part walk uses.
#include <algorithm>
#include <string>

#include "layout/NvColumnBuild.h"
#include "layout/NvLayoutMeasure.h"
#include "model/NvRoutins.h"
#include "model/items/NvMark.h"
#include "model/items/NvSoundItems.h"
#include "model/score/NvColumn.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

// Text-font slots of the column marks.
constexpr int kMeasureNumberSlot = 1;
constexpr int kTimeDigitsSlot = 2;
// Internal units either side of the "+" between separate fractions.
constexpr int kTimeSeparatorGap = 16;
constexpr int kTempoTextSlot = 5;
constexpr int kMultiRestSlot = 9;
constexpr int kRehearsalSlot = 13;
constexpr int kJumpSlot = 14;
constexpr int kSwingTextSlot = 15;

// The step of a custom key's word (bits 8-11), -1 outside C to B.
int CustomKeyStep(uint16_t Word)
{
  // Four bits can hold 0 to 15, so a word such as 0x0940 gives 9 and is turned into -1, which
  // GetKeyChangeWidth tests for before it looks the step up.
  const int Step = (Word >> 8) & 0x0F;
  return Step < kKeySteps ? Step : -1;
}

// The largest staff size of the column, 100 for a size of 0.
int LargestStaffSize(const std::vector<TNvStaff *> &Staves)
{
  int Largest = 0;
  for (const TNvStaff *Staff : Staves)
    Largest = std::max(Largest, Staff->SizePercent() ? int{Staff->SizePercent()} : 100);
  // Largest stays 0 only when the column has no staves, because a size of 0 already counted as 100
  // in the loop.
  return Largest ? Largest : 100;
}

// A missing staff and a size of 0 both count as 100, so callers can multiply by the result without
// a check of their own.
int StaffSize(const TNvStaff *Staff)
{
  return Staff && Staff->SizePercent() ? Staff->SizePercent() : 100;
}

// A width in internal units at 100 % scaled by Scale and a size, left alone
// when both are 100.
int ScaledWidth(int Width, int Scale, int Size)
{
  if (Scale == 100 && Size == 100)
    return Width;
  // The product is formed in 64 bits and divided once at the end, so only one truncation occurs:
  // 48 at scale 50 and size 80 gives 192000 / 10000 = 19.
  return static_cast<int>(int64_t{Width} * Scale * Size / 10000);
}

// Two heavy bars and the gap of a double bar.
constexpr int kHeavyDoubleBarUnit = 6;

// The kind has this meaning only together with the double bar type, so both are tested.
bool IsHeavyDoubleBar(const TNvMark &Mark)
{
  return Mark.ItemType() == itDoubleBar && Mark.Kind() == TNvMark::kHeavyDoubleBar;
}

// What a barline adds to the column's start or end extras (first pass).
int BarlineExtraWidth(uint8_t Type, bool AtStart, bool AtEnd)
{
  // Type and position must both match. A repeat start away from tick 0, a repeat end before the
  // column's end and a plain barline anywhere all add 0.
  if (AtStart && Type == itRepeatStart)
    return 48;
  if (AtStart && Type == itHeavyLightBar)
    return 32;
  if (AtEnd && Type == itRepeatEnd)
    return 48;
  if (AtEnd && Type == itDoubleBar)
    return 24;
  if (AtEnd && Type == itFinalBar)
    return 32;
  return 0;
}

// The width unit of a barline's records (second pass).
int BarlineUnit(uint8_t Type)
{
  switch (Type) {
  case itBarline:
    return 3;
  case itRepeatStart:
  case itRepeatEnd:
    return 8;
  case itDoubleBar:
    return 4;
  default:
    return 5;
  }
}

} // namespace

bool IsBarlineType(uint8_t Type)
{
  // The range test relies on the enumerators from itRepeatStart to itHeavyLightBar being
  // contiguous and holding nothing but barlines. A new item type placed between them would be
  // taken for a barline here.
  return Type == itBarline || (Type >= itRepeatStart && Type <= itHeavyLightBar);
}

bool IsEndBarline(const TNvItem &Item, int ColumnLength)
{
  const uint8_t Type = Item.ItemType();
  const auto *Mark = ItemCast<const TNvMark>(&Item);
  // The cast comes first in the condition because Mark is null for an item that is not a mark.
  // Heavy double bars pass as well, since they share the type itDoubleBar.
  return Mark && (Type == itRepeatEnd || Type == itDoubleBar || Type == itFinalBar) &&
         Mark->Start() >= ColumnLength;
}

// --- Fonts of the measuring canvas ---

void TNvColumnBuild::SetMeasureFont(const std::string &Face, int Size, uint8_t StyleBits)
{
  // The nv:: prefix is needed here and in the wrappers below: inside the class the member of the
  // same name hides the free function.
  nv::SetMeasureFont(Canvas, Face, Size, StyleBits);
}

void TNvColumnBuild::SelectLayoutSymbolFont(int FontIndex)
{
  nv::SelectLayoutSymbolFont(Canvas, Score, FontIndex);
}

int TNvColumnBuild::MusicGlyphWidth(int FontIndex, int Glyph, int Size)
{
  return nv::MusicGlyphWidth(Canvas, Score, FontIndex, Glyph, Size);
}

int TNvColumnBuild::MeasureText(const std::string &Face, int Size, uint8_t StyleBits,
                                const std::string &Text)
{
  return nv::MeasureText(Canvas, Face, Size, StyleBits, Text);
}

std::string TNvColumnBuild::MarkFace(const TNvMark &Mark, int Slot) const
{
  // A font named on the mark itself wins over the score's font for the slot.
  return Mark.FontName().empty() ? Score.TextFont(Slot) : Mark.FontName();
}

// --- First pass ---

void TNvColumnBuild::LayoutColumnMarks()
{
  // Without a model column the pass leaves before Result is set, so this call neither sets nor
  // clears it.
  if (!ModelColumn)
    return;
  Result = true;
  ModelColumn->CalcColumn = Column;
  // Negative end spacing means none was given and leaves EndExtra as it was. This has to come
  // before the loop, where barlines at the column's end add to the value.
  if (ModelColumn->EndSpacing() >= 0)
    Column->EndExtra = static_cast<uint16_t>(ModelColumn->EndSpacing());
  // Records of this pass are made with no staff current, while LayoutColumnItem selects a staff
  // before each record it makes.
  SetCurrentStaff(nullptr);
  for (TNvItem *Item : ModelColumn->Items()) {
    const uint8_t Type = Item->ItemType();
    // MIDI events and sounds take only a time slot and get no layout record, so they are dealt
    // with before the cast to a mark.
    if (Type == itMIDIEvent) {
      if (const auto *Data = ItemCast<const TNvMIDIEvent>(Item))
        InsertTimeSlot(Item, Data->Tick(), true);
      continue;
    }
    if (Type == itSound) {
      if (const auto *Sound = ItemCast<const TNvSound>(Item))
        InsertTimeSlot(Item, Sound->Start(), true);
      continue;
    }
    auto *Mark = ItemCast<TNvMark>(Item);
    if (!Mark)
      continue;
    const int Start = Mark->Start();
    // A mark's record, sized by its own size and placed at its tick.
    const auto NewMarkRecord = [&]() -> TNvCalcItem & {
      // The measure number and volta cases keep the address of this record in the column, so it
      // has to stay valid while later records are added.
      TNvCalcItem &Record = NewCalcItem(Mark);
      ApplyItemSize(Record, Mark->Size());
      Record.Tick = Start;
      return Record;
    };
    const auto PlaceBox = [&](TNvCalcItem &Record, TRect Box) {
      // The box is scaled first and moved afterwards, so the mark's own offsets are not part of
      // what ScaleColumnRect scales.
      Record.Bounds = ScaleColumnRect(Box, Record.Size);
      OffsetBox(Record.Bounds, Mark->XOffset(), Mark->YOffset());
    };
    switch (Type) {
    case itTimeSignature: {
      Column->TimeSignatureMark = Mark;
      const uint16_t Word = Mark->Value();
      const uint16_t Length = SignatureLength(Word);
      // A word without a usable length leaves the carried values and the column's length alone,
      // though the mark itself is already noted.
      if (Length == 0)
        break;
      // The carried word and length follow the mark at any tick. The column's own signature and
      // length change only for a mark at tick 0, and only if neither the model column nor, in the
      // first measure, the piece has a valid signature.
      Column->CarriedSignature = Word;
      Column->CarriedLength = Length;
      const bool OwnWord = ModelColumn && SignatureLength(ModelColumn->TimeSignature()) != 0;
      const bool InitialFirst = MeasureIndex == 0 && SignatureLength(Piece.TimeSignature()) != 0;
      if (!OwnWord && !InitialFirst && Start == 0) {
        Column->Signature = Word;
        Column->Length = Length;
        // One entry more than the length is needed so that the end tick has an index too: a length
        // of 96 needs entries 0 to 96. The table only grows here. Barlines later in the item list
        // are then compared with the new length.
        if (Column->Ticks.size() < size_t{Length} + 1)
          Column->Ticks.resize(size_t{Length} + 1, 0);
      }
      break;
    }
    case itTempo: {
      TNvCalcItem &Record = NewMarkRecord();
      int Width = MusicGlyphWidth(Mark->FontIndex(), 42 + Mark->Kind(), 144) + 8;
      const bool Equation = Mark->Flags() & kTempoEquation;
      Width += MeasureText(MarkFace(*Mark, kTempoTextSlot), 64, Mark->FontStyle(),
                           Equation ? " = " : "=" + std::to_string(Mark->Value()));
      // Bits 4 and 5 of the flags hold a count from 0 to 3, each adding 40 units. RightExtension
      // packs the second note the same way: 0x13 selects glyph 42 + 3 = 45 and adds 8 + 40 units.
      Width += 40 * ((Mark->Flags() >> 4) & 3);
      // A metric equation's second beat note stands in place of the number.
      if (Equation)
        Width += MusicGlyphWidth(Mark->FontIndex(), 42 + std::min(Mark->RightExtension() & 0x0F, 7), 144) +
                 8 + 40 * ((Mark->RightExtension() >> 4) & 3);
      PlaceBox(Record, TRect{0, -128, Width, 80});
      InsertTimeSlot(Mark, Start, true);
      ChangeTempo(Start, Mark->Kind(), Mark->Value());
      break;
    }
    case itBarline:
    case itRepeatStart:
    case itRepeatEnd:
    case itDoubleBar:
    case itFinalBar:
    // In this pass a barline only reserves room; its records are made in LayoutColumnItem. The
    // first staff sets the size, so the column must have at least one staff.
    case itHeavyLightBar: {
      // Two heavy bars take the room of a final bar.
      const int Width =
          ScaledWidth(BarlineExtraWidth(IsHeavyDoubleBar(*Mark) ? uint8_t{itFinalBar} : Type,
                                        Start == 0, Start >= Column->Length),
                      Score.Scale(), StaffSize(Staves.front()));
      // The end test comes first, so a barline at or past the length counts towards the end
      // whatever its type. A heavy double bar there adds 32 rather than 24, before scaling.
      if (Start >= Column->Length)
        Column->EndExtra = WrapU16(int64_t{Column->EndExtra} + Width);
      else if (Type == itHeavyLightBar)
        Column->StartExtra1 = WrapI16(int64_t{Column->StartExtra1} + Width);
      else if (Type == itRepeatStart)
        Column->StartExtra2 = WrapI16(int64_t{Column->StartExtra2} + Width);
      break;
    }
    case itSwing: {
      // The last entry is the indication in force before this mark, and must be read before the
      // list is cleared below.
      const TNvMark *Last = Column->Swing.empty() ? nullptr : Column->Swing.back();
      const bool Continued = Last && Last->Kind() != 0;
      // A straight indication with nothing to end is dropped without a record or list entry. Past
      // this test, a kind of 0 guarantees that Last is not null, which the ExtraWord line relies
      // on.
      if (Mark->Kind() == 0 && !Continued)
        break;
      TNvCalcItem &Record = NewMarkRecord();
      const int Width = 6 * MusicGlyphWidth(Mark->FontIndex(), 42, 112) +
                        MeasureText(MarkFace(*Mark, kSwingTextSlot), 64, Mark->FontStyle(), "(=)");
      PlaceBox(Record, TRect{0, -128, Width, 80});
      // The value the indication shows: a straight one takes the rhythm of
      // the indication it ends.
      Record.ExtraWord = Mark->Kind() == 0 ? Last->Value() : Mark->Value();
      // A mark at tick 0 replaces what the list held, while later ones are appended, so back() is
      // the newest indication.
      if (Start == 0)
        Column->Swing.clear();
      Column->Swing.push_back(Mark);
      break;
    }
    case itMeasureNumber: {
      TNvCalcItem &Record = NewMarkRecord();
      Column->MeasureNumberRecord = &Record;
      Mark->SetCalcItem(&Record);
      // A positive value renumbers the column; otherwise the number it already has is kept and
      // measured.
      if (Mark->Value() > 0)
        Column->MeasureNumber = Mark->Value();
      int Width = MeasureText(MarkFace(*Mark, kMeasureNumberSlot), 48, Mark->FontStyle(),
                              std::to_string(Column->MeasureNumber));
      if (Mark->Flags() & 0x30)
        Width += 48;
      PlaceBox(Record, TRect{0, -160, Width, -48});
      // A hidden number still gets its record and still marks the column as numbered.
      if (Mark->Flags() & kNumberNotAtItsColumn)
        Record.Flags |= kCalcHidden;
      Column->Numbered = 1;
      break;
    }
    case itRehearsal: {
      TNvCalcItem &Record = NewMarkRecord();
      Column->RehearsalMark = Mark;
      // A positive value sets the number, and any other counts on from the previous one: with 4 in
      // the column, a value of 0 gives 5.
      Column->RehearsalNumber = Mark->Value() > 0 ? WrapI16(Mark->Value())
                                                  : WrapI16(int64_t{Column->RehearsalNumber} + 1);
      // The width of a "W" serves for every mark, whatever its actual letter or number.
      int Width = MeasureText(MarkFace(*Mark, kRehearsalSlot), 80, Mark->FontStyle(), "W");
      // Bits 2 and 3 choose the enclosure: 8 adds 64 units, 4 and 12 add 32, and 0 adds none.
      const int Enclosure = Mark->Flags() & 0x0C;
      Width += Enclosure == 8 ? 64 : Enclosure != 0 ? 32 : 0;
      PlaceBox(Record, TRect{-Width / 2, -144, Width, 0});
      break;
    }
    case itSystemDivider:
      Column->SystemDivider = Mark;
      break;
    case itMultiRest:
      // The records of the rest are made per staff in the second pass. Here a rest of 4 measures
      // adds 3 to the skipped count, as the column itself stands for the first, and the sum is
      // clamped to 16 bits.
      Column->ColumnMarks.push_back(Mark);
      // A count of 0 stands for one measure, like 1.
      Column->SkippedCount =
          ClampTo<int16_t>(int64_t{Column->SkippedCount} + std::max<int>(Mark->Value(), 1) - 1);
      Column->Flags |= kColumnMultiRest;
      break;
    case itSegno:
    case itCoda: {
      TNvCalcItem &Record = NewMarkRecord();
      const int Width = MarkGlyphWidth(Canvas, Score, Mark->FontIndex(), Type, Mark->Kind());
      PlaceBox(Record, TRect{-Width / 2, -48, Width, 48});
      Column->ColumnMarks.push_back(Mark);
      // With several codas in the column, the last one is kept in CodaMark, while ColumnMarks
      // holds them all.
      if (Type == itCoda)
        Column->CodaMark = Mark;
      break;
    }
    case itDaCapo:
    case itDalSegno: {
      TNvCalcItem &Record = NewMarkRecord();
      // Italic is added to whatever style the mark has, so the text is measured slanted even when
      // the mark does not ask for it.
      const uint8_t Style = TFontStyles::FromBits(Mark->FontStyle()).Include(fsItalic).Bits();
      const int Width =
          MeasureText(MarkFace(*Mark, kJumpSlot), 64, Style, Type == itDaCapo ? "D.C." : "D.S.");
      PlaceBox(Record, TRect{-Width / 2, -48, Width, 48});
      Column->ColumnMarks.push_back(Mark);
      break;
    }
    case itVolta: {
      TNvCalcItem &Record = NewMarkRecord();
      // Measures covered: a value of 0 covers this one.
      const int Covered = std::max<int>(Mark->Value(), 1);
      // Only a volta that reaches beyond this measure is carried on.
      if (Covered > 1)
        Column->Carried.push_back(&Record);
      Column->VoltaMark = Mark;
      // Tick holds the number of further measures here, not a position: a value of 3 stores 2, and
      // a value of 0 or 1 stores 0.
      Record.Tick = Covered - 1;
      Record.Bounds = TRect{Scaled(Mark->XOffset()), Scaled(Mark->YOffset()), 0, 0};
      Column->ColumnMarks.push_back(Mark);
      break;
    }
    default:
      break;
    }
  }
}

// --- Second pass ---

void TNvColumnBuild::LayoutColumnItem(TNvItem &Item)
{
  auto *Mark = ItemCast<TNvMark>(&Item);
  if (!Mark)
    return;
  const uint8_t Type = Item.ItemType();
  const int Start = Mark->Start();
  if (Type == itTimeSignature) {
    int Width = GetTimeSignatureWidth(Mark->Value(), Mark->Flags(), *Mark);
    const int Largest = LargestStaffSize(Staves);
    // The width already includes the score's scale through its font sizes, so only the mark's size
    // and the largest staff are applied: 40 at mark size 50 and staff size 120 gives 24.
    if (Largest != 100 || Mark->Size() != 0)
      Width =
          static_cast<int>(int64_t{Width} * (Mark->Size() ? Mark->Size() : 100) * Largest / 10000);
    // Cleared first, because each call of Place chains another record to the mark.
    Mark->SetCalcItem(nullptr);
    // One record sits on the staff First and reaches down to Last, so a single signature can cover
    // several staves.
    const auto Place = [&](int First, int Last) {
      SetCurrentStaff(Staves[static_cast<size_t>(First)]);
      TNvCalcItem &Record = NewCalcItem(Mark);
      ApplyItemSize(Record, Mark->Size());
      Record.LastStaffIndex = Last;
      Record.Tick = Start;
      Record.Bounds = TRect{Mark->XOffset(), Mark->YOffset(), Width, Mark->YOffset()};
      // A signature after tick 0 is moved left so that it stands ahead of its tick.
      if (Start > 0)
        Record.Bounds.Left -=
            static_cast<int>(int64_t{Width} * Score.Scale() * Record.Size / 10000);
      ChainCalcItem(*Mark, Record);
    };
    const int Count = static_cast<int>(Staves.size());
    // Bits 2 and 3 choose the spread: 0 gives a signature per staff, 4 one per part and 8 one over
    // all staves. The value 12 makes no record, but the width below is still reserved.
    switch (Mark->Flags() & 0x0C) {
    case 0:
      for (int S = 0; S < Count; ++S)
        Place(S, S);
      break;
    case 4:
      // Neighbouring staves of one part form a run. With staves of parts A, A and B, Place is
      // called for 0 to 1 and then for 2 to 2.
      for (int S = 0; S < Count;) {
        int Last = S;
        while (Last + 1 < Count && Staves[static_cast<size_t>(Last) + 1]->Part() ==
                                       Staves[static_cast<size_t>(S)]->Part())
          ++Last;
        Place(S, Last);
        S = Last + 1;
      }
      break;
    case 8:
      Place(0, Count - 1);
      break;
    default:
      break;
    }
    // The widest signature at each end decides the room. The sum is clamped before it is narrowed,
    // so an oversized width ends at 0xFFFF instead of wrapping round.
    uint16_t &Reserved = Start == 0 ? Column->StartTimeWidth : Column->EndTimeWidth;
    Reserved = static_cast<uint16_t>(std::clamp<int64_t>(
        std::max<int64_t>(Reserved, int64_t{Width} + Score.TimeSpace()), 0, 0xFFFF));
    return;
  }
  if (IsBarlineType(Type)) {
    const int XOffset = std::clamp<int>(Mark->XOffset(), -1000, 1000);
    const int Unit = ScaledWidth(IsHeavyDoubleBar(*Mark) ? kHeavyDoubleBarUnit : BarlineUnit(Type),
                                 Score.Scale(), StaffSize(Staves.front()));
    const std::vector<std::pair<int, int>> Groups = BarlineGroups();
    // Each group of connected staves gets its own record, running from the group's first staff to
    // its last.
    for (size_t G = 0; G < Groups.size(); ++G) {
      SetCurrentStaff(Staves[static_cast<size_t>(Groups[G].first)]);
      TNvCalcItem &Record = NewCalcItem(Mark);
      Record.LastStaffIndex = Groups[G].second;
      Record.Bounds = TRect{Scaled(XOffset), 0, 8 * Unit, 0};
      // Tick carries a part index here, not a time, and only the record of the last group receives
      // it.
      if (G + 1 == Groups.size())
        Record.Tick = Staves[static_cast<size_t>(Groups[G].second)]->Part()->GetIndex();
      ChainCalcItem(*Mark, Record);
    }
    Column->ColumnMarks.push_back(Mark);
    return;
  }
  if (Type == itMultiRest) {
    Mark->SetCalcItem(nullptr);
    const int Value = Mark->Value();
    SetMeasureFont(MarkFace(*Mark, kMultiRestSlot), 72, Mark->FontStyle());
    // The number is the same on every staff, so it is measured once before the loop.
    const int NumberWidth = Canvas.TextWidth(std::to_string(Value));
    const int NumberHeight = Canvas.TextHeight("A");
    const int X = Mark->XOffset();
    const int Y = Mark->YOffset();
    for (TNvStaff *Staff : Staves) {
      SetCurrentStaff(Staff);
      TNvCalcItem &Record = NewCalcItem(Mark);
      ChainCalcItem(*Mark, Record);
      const int Size = StaffSize(Staff);
      const int S = StaffSpaceOf(Score, Size);
      const int Xs = ScaledWidth(X, Score.Scale(), Size);
      const int Ys = ScaledWidth(Y, Score.Scale(), Size);
      Record.Anchors.Left = Xs;
      Record.Anchors.Right = 0;
      // The anchors give the vertical extent in staff spaces below the offset. A bar takes 1.5 to
      // 2.5, so with a space of 16 it runs from 24 to 40. Symbols for 2 and 3 take one space,
      // those for 4 to 9 take two, and other counts use the extent of the bar.
      if (Mark->Kind() == TNvMark::kMultiRestBar) {
        Record.Anchors.Top = Ys + S + S / 2;
        Record.Anchors.Bottom = Ys + 2 * S + S / 2;
      } else if (Value == 2 || Value == 3) {
        Record.Anchors.Top = Ys + S;
        Record.Anchors.Bottom = Ys + 2 * S;
      } else if (Value >= 4 && Value <= 9) {
        Record.Anchors.Top = Ys + S;
        Record.Anchors.Bottom = Ys + 3 * S;
      } else {
        Record.Anchors.Top = Ys + S + S / 2;
        Record.Anchors.Bottom = Ys + 2 * S + S / 2;
      }
      Record.Bounds = ScaleColumnRect(TRect{X, Y, 0, Y}, Record.Size);
      // Left and Top are overwritten with the width of the number plus the offset and with its
      // height, so Bounds must not be read as an ordinary rectangle for these records.
      Record.Bounds.Left = NumberWidth + Scaled(X);
      Record.Bounds.Top = NumberHeight;
    }
  }
}

// --- Width services ---

int TNvColumnBuild::GetClefWidth(int ClefCode)
{
  return ClefWidth(Canvas, Score, ClefCode, GlyphSlot);
}

void TNvColumnBuild::SetClefExtent(int ClefCode, TNvCalcItem &Record) const
{
  nv::SetClefExtent(ClefCode, Record);
}

int TNvColumnBuild::GetKeyChangeWidth(int FontIndex, int KeyB, std::span<const uint16_t> ListB,
                                      std::span<const uint16_t> ListC, int KeyC)
{
  // Key codes 1 to 7 count sharps, 11 to 17 are 10 plus the number of flats, and 20 takes its
  // accidentals from ListB.
  const bool Custom = KeyB == 20;
  const bool Flats = KeyB >= 11 && KeyB <= 17;
  const bool Sharps = KeyB >= 1 && KeyB <= 7;
  if (KeyC != 0) {
    // With KeyC given, only those accidentals of KeyB count whose step KeyC does not alter.
    const auto Kept = [&](int Step) { return KeyAltersStep(Step, KeyC, ListC); };
    int Width = 0;
    if (Custom) {
      // At most kKeySteps words are read. A word with a zero low byte or an invalid step takes no
      // room.
      for (uint16_t Word : ListB.first(std::min<size_t>(ListB.size(), kKeySteps)))
        if ((Word & 0xFF) != 0 && CustomKeyStep(Word) >= 0 && !Kept(CustomKeyStep(Word)))
          Width += 48;
    } else if (Flats) {
      // Code 13 checks the first three entries of the flat order. If one of them is kept, the
      // width is 2 * 40 + 8 = 88; the closing 8 is added even if all are kept.
      for (int I = 0; I < KeyB - 10; ++I)
        if (!Kept(kFlatOrder[I]))
          Width += 40;
      Width += 8;
    } else if (Sharps) {
      for (int I = 0; I < KeyB; ++I)
        if (!Kept(kSharpOrder[I]))
          Width += 40;
    }
    return Width;
  }
  // A custom key is measured at the size of the font now on the canvas, so the caller has to
  // select that font beforehand.
  if (Custom)
    return CustomKeyWidth(Canvas, Score, FontIndex, ListB, Canvas.Font().Size());
  return 40 * KeyAccidentalCount(KeyB);
}

int TNvColumnBuild::GetTimeSignatureWidth(uint16_t Word, uint8_t Flags, const TNvMark &Item)
{
  const int Scale = Score.Scale();
  const int Symbol = Flags & 0x0F;
  const auto SymbolWidth = [&](int Glyph) {
    SetMeasureFont(Score.CurrentMusicFont(), 144 * Scale / 100);
    return Canvas.TextWidth(std::string(1, static_cast<char>(Glyph)));
  };
  if (Word == 0x0404 && Symbol == 1)
    return SymbolWidth(39);
  // Cut time stands for 2/2 too.
  if ((Word == 0x0404 || Word == 0x0204 || Word == 0x0202) && Symbol == 2)
    return SymbolWidth(40);
  const std::string Face = MarkFace(Item, kTimeDigitsSlot);
  const uint8_t Style = Item.FontStyle();
  // The high byte is the upper number and the low byte the lower one. They stand above each other,
  // so the wider decides: 0x0C08 takes the width of "12".
  const auto Digits = [&](uint16_t Signature, int Size) {
    return std::max(MeasureText(Face, Size, Style, std::to_string(Signature >> 8)),
                    MeasureText(Face, Size, Style, std::to_string(Signature & 0xFF)));
  };
  const std::vector<uint16_t> &More = Item.Words();
  // The components the painter draws: those before the first word below 256.
  size_t Drawn = 0;
  // Counting stops at the first word with an empty high byte and never goes beyond three.
  while (Drawn < More.size() && Drawn < 3 && More[Drawn] >= 256)
    ++Drawn;
  // The flag has no effect without a component to draw, so the main signature keeps its digits in
  // that case.
  const bool Alone = (Flags & kTimeComponentsAlone) && Drawn > 0;
  int Width = Alone ? 0 : Digits(Word, 80 * Scale / 100);
  if (Drawn > 0) {
    for (size_t I = 0; I < More.size() && I < 3; ++I)
      if (More[I] >= 256)
        Width += Digits(More[I], 88 * Scale / 100);
    if (!Alone)
      Width += MeasureText(Face, 144 * Scale / 100, Style, "()");
    // The painter joins components over one denominator by a "+", and
    // parts fractions by a gap of about its width in parentheses or,
    // standing alone, by a "+" with a gap on either side: the notes start
    // after them.
    const int Plus = MeasureText(Face, 88 * Scale / 100, Style, "+");
    // Starting at 1 counts the joints between components: three components have two, and a single
    // one has none.
    for (size_t I = 1; I < Drawn; ++I)
      Width += Plus +
               (Alone && !TimeComponentJoined(Flags, More, I) ? 2 * Scaled(kTimeSeparatorGap) : 0);
  }
  return Width;
}

} // namespace nv
