// Braces, clefs, key signatures and time signatures: the marks that open a
// staff or change its frame. Glyphs are codes of the mark's music font;
// octave numbers, tablature letters and time-signature digits are text in
// the score's text fonts (slot 2 time signatures, slot 3 clef texts).
//
// Every table read is bounded: key codes beyond seven accidentals draw
// seven, a custom key's step beyond B is skipped, and the naturals that
// cancel a custom key come from its own word list.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "layout/NvCalcRecords.h"
#include "layout/NvPartColumn.h"
#include "model/NvRoutins.h"
#include "model/NvTypes.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/graphics/Canvas.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolFonts.h"
#include "render/NvSymbolPainters.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

constexpr uint8_t kSharpGlyph = 'B';
constexpr uint8_t kFlatGlyph = 64;
constexpr uint8_t kNaturalGlyph = 'D';
constexpr int kKeyPositions = 7;
constexpr int kTimeSignatureFontSlot = 2;
constexpr int kClefFontSlot = 3;

// The staff line a symbol is drawn on, when it exists and is visible; the
// context takes it and its device spacing.
const TNvCalcLine *VisibleLine(PagePaintContext &Context, const TNvCalcItem &Record)
{
  if (!LoadRecordLine(Context, Record) || !(Record.Line->Flags & kLineVisible))
    return nullptr;
  return Record.Line;
}

// Grey under the active-voice data style unless the mark stands on the
// cursor's staff (StaffIndex < 0: any staff) of the cursor's part and piece.
TColor MarkColor(const PagePaintContext &Context, const TNvMark &Mark, const TNvStaff *Staff,
                 int StaffIndex)
{
  const TColor Own = static_cast<TColor>(Mark.Color());
  const TNvWindow *Window = Context.Window;
  if (!Window || Window->DataStyle() != dsActiveVoice)
    return Own;
  const TNvPart *Part = Staff ? Staff->Part() : nullptr;
  const TNvPiece *Piece = Part ? Part->Piece() : nullptr;
  const TNvViewCursor &Cursor = Window->Cursor();
  const bool Current = Part && Piece && Part->GetIndex() == Cursor.Part &&
                       Piece->GetIndex() == Cursor.Piece &&
                       (StaffIndex < 0 || StaffIndex == Cursor.Staff);
  return Current ? Own : kOtherVoiceGrey;
}

// The canvas font of a mark's texts: its own face or the score's text font
// of Slot, its style (or none), at a nominal size and the record's size.
void SelectTextFont(PagePaintContext &Context, const TNvMark &Mark, int Slot, int Nominal, int Size,
                    TColor Color, bool MarkStyle = true)
{
  SelectItemTextFont(Context, Mark.FontName(), Slot, MarkStyle ? Mark.FontStyle() : 0);
  SetSymbolFontSize(Context, Nominal, Size);
  Context.Canvas->Font().SetColor(Color);
}

int ScaledOffset(int Value, int ScalePercent)
{
  return static_cast<int>(int64_t(Value) * ScalePercent / 100 / 8);
}

// --- Braces ---

void PaintBrace(PagePaintContext &Context, const TNvCalcItem &Record, const TNvMark &Mark)
{
  if (Record.Flags & kCalcHidden)
    return;
  const int StaffSize =
      Record.Staff && Record.Staff->SizePercent() ? Record.Staff->SizePercent() : 100;
  DrawStaffBracket(Context, Mark, ScaleRect(Context, Record.Bounds), StaffSize);
}

// --- Clefs ---

// The highest clef code drawn.
constexpr int kLastClefCode = 21;

void PaintOctaveNumber(PagePaintContext &Context, const TNvMark &Mark, const TRect &R, int Y0,
                       int Size, TColor Color)
{
  const int Kind = Mark.Kind();
  const char *Text = nullptr;
  switch (Kind) {
  case 4:
  case 5:
  case 6:
  case 20:
    Text = "8";
    break;
  case 16:
  case 17:
  case 18:
  case 21:
    Text = "15";
    break;
  default:
    return;
  }
  const int A6 = SizedUnit(Context, 12, Size);
  const int A8 = SizedUnit(Context, 16, Size);
  // The number's own offsets: the mark's right extension (x) and text
  // offset (y), which clefs have no other use for.
  const int Dx = ScaledOffset(Mark.RightExtension(), Context.ScaleX);
  const int Dy = ScaledOffset(Mark.TextOffset(), Context.ScaleY);
  int Y;
  if (Kind == 4 || Kind == 16 || Kind == 20 || Kind == 21)
    Y = R.Top;
  else if (Kind == 5 || Kind == 17)
    Y = R.Top + 3 * A6 + 2 * A8;
  else
    Y = Y0 + 2 * A6 + A8;
  SelectTextFont(Context, Mark, kClefFontSlot, 8, Size, Color);
  Context.Canvas->TextOut(R.Left + A6 + A8 + Dx, Y + Dy, Text);
  Context.Canvas->Font().SetStyle({});
}

void PaintTablatureClef(PagePaintContext &Context, const TNvMark &Mark, const TRect &R, int Size,
                        TColor Color)
{
  SelectTextFont(Context, Mark, kClefFontSlot, 9, Size, Color);
  const int Mid = (R.Top + R.Bottom) / 2;
  const int A1 = SizedUnit(Context, 2, Size);
  const int A3 = SizedUnit(Context, 6, Size);
  const int A7 = SizedUnit(Context, 14, Size);
  const int A8 = SizedUnit(Context, 16, Size);
  TCanvas &Canvas = *Context.Canvas;
  Canvas.TextOut(R.Left + A3, Mid - 2 * A8 - A1, "T");
  Canvas.TextOut(R.Left + A3, Mid - A7, "A");
  Canvas.TextOut(R.Left + A3, Mid + A3, "B");
  Canvas.Font().SetStyle({});
}

void PaintPercussionClef(PagePaintContext &Context, int Kind, const TRect &R, int Size,
                         TColor Color)
{
  TCanvas &Canvas = *Context.Canvas;
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Color);
  const int Sp = Context.LineSpacing;
  const int L = R.Left, T = R.Top, B = R.Bottom;
  const int A2 = SizedUnit(Context, 4, Size);
  if (Kind == 14) {
    const int A3 = SizedUnit(Context, 6, Size);
    const int A4 = SizedUnit(Context, 8, Size);
    const int W = std::max(1, Context.Unit1);
    Canvas.FillRect(TRect{L, T + A2, L + Sp, T + A4});
    Canvas.FillRect(TRect{L, T + A2, L + W, B - W});
    Canvas.FillRect(TRect{L, B - A3, L + Sp, B - W});
    Canvas.FillRect(TRect{L + Sp - W, T + A2, L + Sp, B - W});
  } else {
    Canvas.FillRect(TRect{L, T + Sp, L + A2, B - Sp});
    Canvas.FillRect(TRect{L + Sp - A2, T + Sp, L + Sp, B - Sp});
  }
}

void PaintClef(PagePaintContext &Context, const TNvCalcItem &Record, const TNvMark &Mark,
               const TNvCalcLine &Line, const TNvStaff *Staff)
{
  const int Kind = Mark.Kind();
  if (Kind < 1 || Kind > kLastClefCode)
    return;
  const int Size = RecordSize(Record);
  const TColor Color = MarkColor(Context, Mark, Staff, StaffOfByte(Mark.StaffVoice()));
  const TRect R = ScaleRect(Context, Record.Bounds);
  const int Y0 = static_cast<int>((int64_t(Line.TopY) + Mark.YOffset()) * Context.ScaleY / 100 / 8);
  Context.Canvas->Brush().SetStyle(Kind == 14 || Kind == 15 ? bsSolid : bsClear);

  if (const uint8_t Glyph = ClefGlyph(Kind)) {
    const int Y = Y0 + ClefBaselineSpaces(Kind) * Context.LineSpacing;
    DrawSizedGlyph(Context, Mark.FontIndex(), 18, Size, Color, R.Left, Y, Glyph);
    if (Kind == 12)
      DrawSizedGlyph(Context, Mark.FontIndex(), 18, Size, Color, R.Left + Context.Unit6, Y, Glyph);
  }
  PaintOctaveNumber(Context, Mark, R, Y0, Size, Color);
  if (Kind == 13)
    PaintTablatureClef(Context, Mark, R, Size, Color);
  else if (Kind == 14 || Kind == 15)
    PaintPercussionClef(Context, Kind, R, Size, Color);
}

// --- Key signatures ---

struct TKeyPosition
{
  uint8_t Step;   // 0 C .. 6 B
  int HalfSpaces; // baseline below the base, in half staff spaces
};

// The accidentals of sharp and flat keys in their order.
constexpr std::array<TKeyPosition, kKeyPositions> kSharpPositions = {
    {{3, 0}, {0, 3}, {4, -1}, {1, 2}, {5, 5}, {2, 1}, {6, 4}}};
constexpr std::array<TKeyPosition, kKeyPositions> kFlatPositions = {
    {{6, 4}, {2, 1}, {5, 5}, {1, 2}, {4, 6}, {0, 3}, {3, 7}}};

// A position's offset from the base: whole spacings, plus sp div 2 for an
// odd half (-(sp div 2) for the one position above the base).
int PositionOffset(int HalfSpaces, int Sp)
{
  const int H = Sp / 2;
  return HalfSpaces >= 0 ? (HalfSpaces / 2) * Sp + (HalfSpaces % 2) * H : -H;
}

bool IsCustomKey(int Code)
{
  return Code == 20;
}

// The accidentals a standard key code shows: sharps below 10, flats from 10
// (at least one where a replaced key is cancelled), at most the table's
// seven.
std::span<const TKeyPosition> StandardAccidentals(int Code, bool AtLeastOneFlat)
{
  const bool Sharps = Code < 10;
  const int Count =
      std::clamp(Sharps ? Code : Code - 10, !Sharps && AtLeastOneFlat ? 1 : 0, kKeyPositions);
  return std::span<const TKeyPosition>(Sharps ? kSharpPositions : kFlatPositions)
      .first(static_cast<size_t>(Count));
}

// One accidental of a custom key's word: the accidental code + 1 in the
// low byte, the step in bits 8-11 and the octave in bits 12-15.
struct TCustomAccidental
{
  int Code = 0; // the accidental table's code (the stored byte - 1)
  uint8_t Glyph = 0;
  int Step = 0;
  int Octave = 0;
};

// Whether the word holds an accidental that is drawn: one with a glyph on
// a step of the scale (a damaged word shows nothing and cancels nothing).
bool CustomAccidental(uint16_t Word, TCustomAccidental &Out)
{
  Out.Code = (Word & 0xFF) - 1;
  Out.Glyph = AccidentalGlyph(Out.Code);
  Out.Step = (Word >> 8) & 0x0F;
  Out.Octave = (Word >> 12) & 0x0F;
  return (Word & 0xFF) != 0 && Out.Glyph != 0 && Out.Step < 7;
}

// The baseline of a custom key's accidental: F in octave 6 on the base.
int CustomAccidentalY(int Base, int Sp, const TCustomAccidental &A)
{
  return Base + 5 * Sp - ((A.Octave - 5) * 7 + A.Step) * Sp / 2;
}

constexpr int kNaturalCode = 4;

std::span<const uint16_t> KeyWords(const TNvMark &Key)
{
  const std::vector<uint16_t> &Words = Key.Words();
  return std::span<const uint16_t>(Words).first(std::min(Words.size(), TNvMark::kKeyWords));
}

// Whether the new key keeps an accidental on Step; C major keeps none.
bool NewKeyAlters(const TNvMark &Key, int Step)
{
  return Key.Kind() != 0 && KeyAltersStep(Step, Key.Kind(), KeyWords(Key));
}

const TNvMark *KeyMarkOf(const TNvCalcItem *Record)
{
  const TNvItem *Item = Record && Record->IsLive() ? Record->AsItem() : nullptr;
  return Item && Item->ItemType() == itKeySignature ? static_cast<const TNvMark *>(Item) : nullptr;
}

// The key that a change to C major cancels, found in the part's key list of
// the column before the record of Key; nullptr when it is not there.
const TNvMark *CancelledKeyInColumn(const TNvCalcColumn *Column, const TNvStaff *Staff,
                                    const TNvMark &Key)
{
  const TNvPart *Part = Staff ? Staff->Part() : nullptr;
  const TNvCalcColumnPart *PartRecord =
      Column && Part ? Column->Parts.Items(Part->GetIndex()) : nullptr;
  if (!PartRecord)
    return nullptr;
  const TNvMark *Before = nullptr;
  for (const PNvCalcItem Entry : PartRecord->Keys) {
    const TNvMark *Mark = KeyMarkOf(Entry);
    if (Mark == &Key)
      return Before;
    if (Mark)
      Before = Mark;
  }
  return nullptr;
}

// Whether the first clef of the key's staff in the column is a percussion
// clef.
bool OnPercussionStaff(const TNvCalcColumn *Column, const TNvStaff *Staff)
{
  const TNvPart *Part = Staff ? Staff->Part() : nullptr;
  const TNvCalcColumnPart *PartRecord =
      Column && Part ? Column->Parts.Items(Part->GetIndex()) : nullptr;
  const TNvCalcColumnStaff *StaffRecord =
      PartRecord ? PartRecord->Staves.Items(Staff->GetIndex()) : nullptr;
  if (!StaffRecord || StaffRecord->Clefs.empty() || !StaffRecord->Clefs.front())
    return false;
  const TNvItem *Clef = StaffRecord->Clefs.front()->AsItem();
  if (!Clef || Clef->ItemType() != itClef)
    return false;
  const int Kind = static_cast<const TNvMark *>(Clef)->Kind();
  return Kind == 14 || Kind == 15;
}

struct TKeyMetrics
{
  int Left = 0;
  int Base = 0;  // baseline of the first sharp, F on the top line
  int Pitch = 0; // distance between accidentals
  int Sp = 0;
};

class TKeyPainter
{
public:
  TKeyPainter(PagePaintContext &Context, const TNvMark &Key, int Size, TColor Color,
              const TKeyMetrics &M)
      : FContext(Context), FKey(Key), FSize(Size), FColor(Color), FM(M)
  {
  }

  void Glyph(int X, int Y, uint8_t Code)
  {
    DrawSizedGlyph(FContext, FKey.FontIndex(), 18, FSize, FColor, X, Y, Code);
  }

  // Naturals for the accidentals of Old that the new key does not keep,
  // packed from the left edge.
  void Cancellation(const TNvMark &Old)
  {
    int X = FM.Left;
    auto Natural = [&](int Step, int Y) {
      if (NewKeyAlters(FKey, Step))
        return;
      Glyph(X, Y, kNaturalGlyph);
      X += FM.Pitch;
    };
    if (IsCustomKey(Old.Kind())) {
      for (const uint16_t Word : KeyWords(Old)) {
        TCustomAccidental A;
        if (CustomAccidental(Word, A) && A.Code != kNaturalCode)
          Natural(A.Step, CustomAccidentalY(FM.Base, FM.Sp, A));
      }
      return;
    }
    for (const TKeyPosition &P : StandardAccidentals(Old.Kind(), true))
      Natural(P.Step, FM.Base + PositionOffset(P.HalfSpaces, FM.Sp));
  }

  // The accidentals of a standard key in one glyph, or naturals, at their
  // places u(5) apart.
  void Standard(std::span<const TKeyPosition> Positions, uint8_t Code)
  {
    for (size_t I = 0; I < Positions.size(); ++I)
      Glyph(FM.Left + static_cast<int>(I) * FM.Pitch,
            FM.Base + PositionOffset(Positions[I].HalfSpaces, FM.Sp), Code);
  }

  // A custom key's accidentals, each as wide as its glyph plus a unit.
  void Custom(int Unit1)
  {
    int X = FM.Left;
    for (const uint16_t Word : KeyWords(FKey)) {
      TCustomAccidental A;
      if (!CustomAccidental(Word, A))
        continue;
      Glyph(X, CustomAccidentalY(FM.Base, FM.Sp, A), A.Glyph);
      X += GlyphWidth(*FContext.Canvas, A.Glyph) + Unit1;
    }
  }

  // C major: naturals for every accidental of the key it cancels.
  void CancelledByC(const TNvMark *Cancelled)
  {
    const int Code = CancelledKeyOf(FKey);
    if (Code == 0)
      return;
    if (IsCustomKey(Code)) {
      // Only the cancelled key's own list says where its accidentals stood.
      if (!Cancelled || !IsCustomKey(Cancelled->Kind()))
        return;
      int I = 0;
      for (const uint16_t Word : KeyWords(*Cancelled)) {
        TCustomAccidental A;
        if (CustomAccidental(Word, A) && A.Code != kNaturalCode)
          Glyph(FM.Left + I++ * FM.Pitch, CustomAccidentalY(FM.Base, FM.Sp, A), kNaturalGlyph);
      }
      return;
    }
    Standard(StandardAccidentals(Code, false), kNaturalGlyph);
  }

private:
  PagePaintContext &FContext;
  const TNvMark &FKey;
  int FSize;
  TColor FColor;
  TKeyMetrics FM;
};

void PaintKey(PagePaintContext &Context, const TNvCalcItem &Record, const TNvMark &Key,
              const TNvStaff *Staff)
{
  const TNvCalcColumn *Column = Record.OwnerColumn() ? Record.OwnerColumn() : Context.Column;
  // Hidden: naturals a courtesy at the previous system's end has shown.
  if ((Record.Flags & kCalcHidden) || OnPercussionStaff(Column, Staff))
    return;
  const int Size = RecordSize(Record);
  const TColor Color = MarkColor(Context, Key, Staff, Staff ? Staff->GetIndex() : 0);
  const TRect R = ScaleRect(Context, Record.Bounds);
  TKeyMetrics M;
  M.Left = R.Left;
  M.Base = R.Top + SizedUnit(Context, 14, Size) + SizedUnit(Context, 16, Size);
  M.Pitch = SizedUnit(Context, 10, Size);
  M.Sp = Context.LineSpacing;
  Context.Canvas->Brush().SetStyle(bsClear);
  TKeyPainter Painter(Context, Key, Size, Color, M);

  if (!Record.Points.empty()) {
    if (const TNvMark *Old = KeyMarkOf(Record.Points.front()))
      Painter.Cancellation(*Old);
    return;
  }
  const int Code = Key.Kind();
  if (IsCustomKey(Code))
    Painter.Custom(SizedUnit(Context, 2, Size));
  else if (Code == 0)
    Painter.CancelledByC(CancelledKeyInColumn(Column, Staff, Key));
  else
    Painter.Standard(StandardAccidentals(Code, false), Code < 10 ? kSharpGlyph : kFlatGlyph);
}

// --- Time signatures ---

constexpr uint16_t kCommonTime = 4 * 256 + 4;
constexpr uint16_t kHalfTime = 2 * 256 + 4;
constexpr uint16_t kAllaBreve = 2 * 256 + 2;
constexpr uint8_t kCommonGlyph = 39;
constexpr uint8_t kCutGlyph = '(';
constexpr size_t kMaxComponents = 3;

struct TSignatureTexts
{
  std::string Numerator, Denominator;
  int NumeratorWidth = 0, DenominatorWidth = 0;
  int Width = 0;
};

TSignatureTexts SignatureTexts(const TCanvas &Canvas, uint16_t Word)
{
  TSignatureTexts T;
  T.Numerator = std::to_string(Word >> 8);
  T.Denominator = std::to_string(Word & 0xFF);
  T.NumeratorWidth = Canvas.TextWidth(T.Numerator);
  T.DenominatorWidth = Canvas.TextWidth(T.Denominator);
  T.Width = std::max(T.NumeratorWidth, T.DenominatorWidth);
  return T;
}

class TTimePainter
{
public:
  TTimePainter(PagePaintContext &Context, const TNvMark &Mark, const TRect &R, int Size,
               TColor Color)
      : FContext(Context), FCanvas(*Context.Canvas), FMark(Mark), FR(R), FSize(Size), FColor(Color),
        FMid((R.Top + R.Bottom) / 2), FA1(SizedUnit(Context, 2, Size)),
        FA2(SizedUnit(Context, 4, Size))
  {
  }

  // The signature itself; answers its width.
  int Own()
  {
    const uint16_t Word = FMark.Value();
    const int Symbol = FMark.Flags() & 3;
    uint8_t Glyph = 0;
    if (Word == kCommonTime && Symbol == 1)
      Glyph = kCommonGlyph;
    else if ((Word == kCommonTime || Word == kHalfTime || Word == kAllaBreve) && Symbol == 2)
      Glyph = kCutGlyph;
    if (Glyph) {
      DrawSizedGlyph(FContext, FMark.FontIndex(), 18, FSize, FColor, FR.Left, FMid, Glyph);
      return GlyphWidth(FCanvas, Glyph);
    }
    DigitFont(true);
    const TSignatureTexts T = SignatureTexts(FCanvas, Word);
    Fraction(0, T, true);
    FCanvas.Font().SetStyle({});
    return T.Width;
  }

  // The further signatures in parentheses after the signature's width W.
  void Further(int W)
  {
    if (!HasComponents())
      return;
    int X = W;
    X += Parenthesis(X, "(");
    X = Components(X, false);
    Parenthesis(X, ")");
  }

  // The component list drawn from X: each as a fraction, or numerators
  // joined by "+" over their first denominator. Standing alone for the
  // signature, fractions are parted by a "+" between them; in parentheses
  // by a gap. Answers the x after them.
  int Components(int X, bool Alone)
  {
    const std::vector<uint16_t> &Words = FMark.Words();
    DigitFont(true);
    const size_t Count = std::min(Words.size(), kMaxComponents);
    int GroupX = X;
    size_t Group = 0; // the first component under the current denominator
    for (size_t I = 0; I < Count && (Words[I] >> 8) != 0; ++I) {
      const TSignatureTexts T = SignatureTexts(FCanvas, Words[I]);
      const bool Joined = TimeComponentJoined(FMark.Flags(), Words, I);
      if (I > 0 && !Joined) {
        GroupDenominator(Words, Group, I, GroupX, X);
        if (Alone) {
          FCanvas.TextOut(FR.Left + X + FA2, FMid - FCanvas.TextHeight("+") / 2, "+");
          X += FCanvas.TextWidth("+") + 2 * FA2;
        } else {
          X += 2 * FA2;
        }
        GroupX = X;
        Group = I;
      } else if (Joined) {
        const int Top = NumeratorAlone() ? FMid - FCanvas.TextHeight("+") / 2
                                         : FMid - FCanvas.TextHeight("+") + FA2;
        FCanvas.TextOut(FR.Left + X, Top, "+");
        X += FCanvas.TextWidth("+");
      }
      const bool Shared = TimeComponentJoined(FMark.Flags(), Words, I) ||
                          TimeComponentJoined(FMark.Flags(), Words, I + 1);
      Fraction(X, T, !Shared);
      X += T.Width;
    }
    GroupDenominator(Words, Group, Count, GroupX, X);
    FCanvas.Font().SetStyle({});
    return X;
  }

  bool HasComponents() const
  {
    const std::vector<uint16_t> &Words = FMark.Words();
    return !Words.empty() && (Words.front() >> 8) != 0;
  }

private:
  void DigitFont(bool MarkStyle)
  {
    SelectTextFont(FContext, FMark, kTimeSignatureFontSlot, 11, FSize, FColor, MarkStyle);
  }

  // The one denominator of joined components First.. before End, centred
  // between x Left and Right.
  void GroupDenominator(const std::vector<uint16_t> &Words, size_t First, size_t End, int Left,
                        int Right)
  {
    if (NumeratorAlone() || First + 1 >= End ||
        !TimeComponentJoined(FMark.Flags(), Words, First + 1))
      return;
    const TSignatureTexts T = SignatureTexts(FCanvas, Words[First]);
    FCanvas.TextOut(FR.Left + (Left + Right - T.DenominatorWidth) / 2, FMid - FA2, T.Denominator);
  }

  bool NumeratorAlone() const { return (FMark.Flags() & kTimeNumeratorAlone) != 0; }

  // Numerator above the middle, denominator below, centred in the width; a
  // numerator alone on the middle line.
  void Fraction(int X, const TSignatureTexts &T, bool WithDenominator)
  {
    const int Top = NumeratorAlone() ? FMid - FCanvas.TextHeight("A") / 2
                                     : FMid - FCanvas.TextHeight("A") + FA2;
    FCanvas.TextOut(FR.Left + X + (T.Width - T.NumeratorWidth) / 2, Top, T.Numerator);
    if (WithDenominator && !NumeratorAlone())
      FCanvas.TextOut(FR.Left + X + (T.Width - T.DenominatorWidth) / 2, FMid - FA2, T.Denominator);
  }

  // A parenthesis at the large size, centred on the signature; answers its
  // width.
  int Parenthesis(int X, const char *Text)
  {
    SelectTextFont(FContext, FMark, kTimeSignatureFontSlot, 18, FSize, FColor, false);
    FCanvas.TextOut(FR.Left + X, (FR.Top + FR.Bottom - FCanvas.TextHeight("(")) / 2 - FA1, Text);
    return FCanvas.TextWidth(Text);
  }

  PagePaintContext &FContext;
  TCanvas &FCanvas;
  const TNvMark &FMark;
  TRect FR;
  int FSize;
  TColor FColor;
  int FMid;
  int FA1;
  int FA2;
};

void PaintTime(PagePaintContext &Context, const TNvCalcItem &Record, const TNvMark &Mark,
               const TNvStaff *Staff)
{
  const TColor Color = MarkColor(Context, Mark, Staff, -1);
  Context.Canvas->Brush().SetStyle(bsClear);
  TTimePainter Painter(Context, Mark, ScaleRect(Context, Record.Bounds), RecordSize(Record), Color);
  if ((Mark.Flags() & kTimeComponentsAlone) && Painter.HasComponents())
    Painter.Components(0, true);
  else
    Painter.Further(Painter.Own());
  Context.Canvas->Brush().SetStyle(bsSolid);
}

} // namespace

void PaintStaffStartSymbol(PagePaintContext &Context, const TNvCalcItem &Record)
{
  const auto *Item = ItemCast<const TNvMark>(Record.AsItem());
  if (!Item)
    return;
  const TNvMark &Mark = *Item;
  const uint8_t Type = Mark.ItemType();
  if (Type == itBrace) {
    PaintBrace(Context, Record, Mark);
    return;
  }
  // Clefs, keys and time signatures stand on a visible staff line.
  const TNvCalcLine *Line = VisibleLine(Context, Record);
  if (!Line)
    return;
  const TNvStaff *Staff = Record.Staff ? Record.Staff : Line->Staff;
  if (Type == itClef)
    PaintClef(Context, Record, Mark, *Line, Staff);
  else if (Type == itKeySignature)
    PaintKey(Context, Record, Mark, Staff);
  else if (Type == itTimeSignature)
    PaintTime(Context, Record, Mark, Staff);
}

} // namespace nv
