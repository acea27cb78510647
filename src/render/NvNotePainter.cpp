// Note heads, fret numbers and letter heads (type 20), secondary heads (43),
// rests (21), accidentals (50), augmentation dots (45) and the signs that
// hang on a head (70-72): the pass-2 handlers of the measure-column
// painter. Stems, flags, beams and ledger lines are pass 1's
// (NvMeasurePainter.cpp).
//
// Heads are drawn in music-font glyphs on the baseline through the middle of
// their record; records are moved by the staff-step correction onto the
// staff as painted.
#include <algorithm>
#include <string>

#include "layout/NvCalcRecords.h"
#include "model/NvPlayHighlight.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPage.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Numeric.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolFonts.h"
#include "render/NvSymbolPainters.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

constexpr TColor PlaybackFallback = 0x000080; // when the playback colour is the note's
constexpr TColor LetterOnOval = clWhite;
constexpr uint8_t kHeadParallelogram = 2;
constexpr uint8_t kHeadAlternative = 3;
constexpr uint8_t kHeadSlash = 4;
constexpr uint8_t kHeadFirstKit = 5;
constexpr uint8_t kHeadLastKit = 254;
constexpr uint8_t kMissingKitGlyph = 211;
constexpr int kLetterSlot = 0;
constexpr int kFretSlot = 11;
// The layout gives a dots mark at most this many dots.
constexpr int kMaxDots = 255;
// The names of the steps when the score's note names are shorter.
constexpr char DefaultNoteNames[] = "CDEFGAB";

int EnclosureOf(uint8_t Flags)
{
  return (Flags >> 2) & 3;
}

int Half(int A, int B)
{
  return static_cast<int>(Round((A + B) / 2.0));
}

// The staff the record is drawn on, else the note's own.
const TNvStaff *DrawnStaff(const TNvCalcItem &Record, const TNvNote &Note)
{
  return Record.Line && Record.Line->Staff ? Record.Line->Staff : StaffOf(Note, Note.VoiceAddress);
}

// The record's device rectangle moved onto the painted staff at the note's
// step.
TRect HeadRect(const PagePaintContext &C, const TNvCalcItem &Record, const TNvNote &Note)
{
  TRect R = ScaleRect(C, Record.Bounds);
  const int D = StaffStepCorrection(C, DrawnStaff(Record, Note), NoteStaffStep(Note));
  R.Top += D;
  R.Bottom += D;
  return R;
}

bool StemUp(const TNvNote &Note)
{
  return !(Note.Flags() & TNvNote::nfStemDown);
}

// The head colour: the playback colour while the note sounds, the grey of
// other voices, else its own.
TColor HeadColor(const PagePaintContext &C, const TNvNote &Note, bool Playback)
{
  const TNvWindow &Window = *C.Window;
  if (Playback && Window.Playing() && PlayHighlighted(Note.PlayFlags) && Window.ShowPlayback())
    return Window.PlaybackColor() == static_cast<TColor>(Note.Color()) ? PlaybackFallback
                                                                       : Window.PlaybackColor();
  return VoiceColor(GreyedNote(C, Note), Note.Color());
}

// The glyph of a head and the percent its font size takes.
struct THeadGlyph
{
  uint8_t Code = '5';
  int SizePercent = 100;
  const std::string *Face = nullptr; // a kit's own face, else the note's music font
};

THeadGlyph HeadGlyphOf(const TNvScore &Score, const TNvNote &Note)
{
  const uint8_t Kind = Note.HeadKind();
  const int Value = Note.Value();
  if (Kind >= kHeadFirstKit && Kind <= kHeadLastKit) {
    const auto &Kits = Score.PercussionKits();
    const size_t Index = Kind - kHeadFirstKit;
    if (Index >= Kits.size())
      return {kMissingKitGlyph, 100, nullptr};
    const TNvPercussionKit &Kit = Kits[Index];
    // A kit is measured in its own face by the layout; drawn in it too.
    return {Kit.HeadGlyph(), Kit.HeadSize() ? Kit.HeadSize() : 100,
            Kit.FontFace.empty() ? nullptr : &Kit.FontFace};
  }
  if (Kind == kHeadAlternative)
    return {static_cast<uint8_t>(Value > 128 ? 'e' : 'f'), 100, nullptr};
  const uint8_t Code = HeadGlyphOfValue(Value);
  return {Code, 100, nullptr};
}

// A glyph head on the middle of R: right-aligned to R for an up-stem, from
// R's left for a down-stem.
void DrawGlyphHead(PagePaintContext &C, const TNvCalcItem &Record, const TNvNote &Note,
                   const TRect &R, TColor Color)
{
  TCanvas &Canvas = *C.Canvas;
  const THeadGlyph Glyph = HeadGlyphOf(*C.Score, Note);
  C.GlyphSlot = Glyph.Code;
  if (Glyph.Face)
    Canvas.Font().SetName(*Glyph.Face);
  else
    SelectSymbolFont(C, Note.FontIndex());
  const int Points = SymbolFontSize(C, SmallOrGrace(Note) ? 14 : 18, RecordSize(Record));
  const int Sized = Points * Glyph.SizePercent / 100;
  if (Sized <= 0)
    return;
  Canvas.Font().SetSize(Sized);
  Canvas.Font().SetStyle(TFontStyles::FromBits(Note.FontStyle()));
  Canvas.Font().SetColor(Color);
  Canvas.Brush().SetStyle(bsClear);
  if (Record.Flags & kCalcHidden)
    return;
  const std::string Text(1, static_cast<char>(C.GlyphSlot));
  const int X = StemUp(Note) ? R.Right - Canvas.TextWidth(Text) : R.Left;
  TextOutBaseline(Canvas, X, Half(R.Top, R.Bottom), Text);
}

// --- Note (type 20) ---

struct TAnchors
{
  int Left, Top, Right;
};

void DrawFretNumber(PagePaintContext &C, const TNvCalcItem &Record, const TNvNote &Note,
                    const TRect &R, TColor Color, TAnchors &A)
{
  TCanvas &Canvas = *C.Canvas;
  const int Size = RecordSize(Record);
  A.Top = R.Top - C.Unit1;
  SelectItemTextFont(C, Note.FontName(), kFretSlot, Note.FontStyle());
  Canvas.Font().SetColor(Color);
  // The number stands clear of the staff line behind it.
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(C.Score->Page().Brush().Color());
  Canvas.FillRect(R);
  Canvas.Brush().SetStyle(bsClear);
  const bool Grace = Note.InGraceGroup();
  const int Points = SymbolFontSize(C, Grace ? 5 : 7, Size);
  if (Points > 0) {
    Canvas.Font().SetSize(Points);
    const uint8_t Fret = Note.TabFret();
    const std::string Text = Fret == 0 ? std::string("N") : std::to_string(Fret - 1);
    Canvas.TextOut(R.Left + (Grace ? 0 : 1), R.Top - C.Unit1, Text);
  }
  const TNvStaff *Staff = DrawnStaff(Record, Note);
  if (Note.Value() > 128 && Staff && Staff->ShowStems()) {
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetColor(Color);
    Canvas.Pen().SetWidth(C.UnitHalf);
    const int H = R.Bottom - R.Top;
    const int D = (H - (R.Right - R.Left)) / 2;
    Canvas.Ellipse(R.Left - D - C.Unit1, R.Top - C.Unit1, R.Left - D + H + C.Unit2,
                   R.Bottom + C.Unit2);
  }
}

void DrawParallelogram(PagePaintContext &C, const TRect &R, TColor Color)
{
  TCanvas &Canvas = *C.Canvas;
  const int S = C.LineSpacing / 2;
  const TPoint Points[] = {
      {R.Left, R.Bottom}, {R.Left, R.Top + S}, {R.Right, R.Top}, {R.Right, R.Bottom - S}};
  Canvas.Pen().SetStyle(psClear);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Color);
  Canvas.Polygon(Points);
  Canvas.Pen().SetStyle(psSolid);
}

void DrawSlashHead(PagePaintContext &C, const TNvNote &Note, const TRect &R, TColor Color)
{
  TCanvas &Canvas = *C.Canvas;
  const TPoint Points[] = {{R.Left, R.Bottom},
                           {R.Right - C.Unit2, R.Top},
                           {R.Right, R.Top},
                           {R.Left + C.Unit2, R.Bottom}};
  Canvas.Pen().SetColor(Color);
  if (Note.Value() > 128) {
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetWidth(C.Unit1);
    Canvas.Brush().SetStyle(bsClear);
  } else {
    Canvas.Pen().SetStyle(psClear);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(Color);
  }
  Canvas.Polygon(Points);
  Canvas.Pen().SetStyle(psSolid);
}

// The letter of a step: the score's note names (one UTF-8 character a
// step), the built-in names where they are too short or malformed, none
// past B.
std::string StepLetter(const TNvScore &Score, int Step)
{
  if (Step >= 7)
    return {};
  const std::string &Names = Score.NoteNames();
  size_t At = 0;
  bool Valid = true;
  for (int I = 0; I < Step && At < Names.size(); ++I)
    NextUtf8Char(Names, At, Valid);
  Valid = true;
  size_t End = At;
  if (At < Names.size())
    NextUtf8Char(Names, End, Valid);
  if (At >= Names.size() || !Valid)
    return std::string(1, DefaultNoteNames[Step]);
  return Names.substr(At, End - At);
}

// A head showing the note's name: an oval (outlined for whole and half
// notes, filled for shorter ones) with the letter on it.
void DrawLetterHead(PagePaintContext &C, const TNvNote &Note, const TRect &R, TColor Color,
                    int Size)
{
  TCanvas &Canvas = *C.Canvas;
  const bool Small = SmallOrGrace(Note);
  const int Value = Note.Value();
  TRect Oval{R.Left, R.Top, R.Right - C.UnitHalf, R.Bottom};
  if (Small) {
    Oval.Top += C.Unit1;
    Oval.Bottom -= C.Unit1;
  }
  const bool Filled = Value < 256;
  Canvas.Pen().SetColor(Color);
  if (Filled) {
    Canvas.Pen().SetStyle(psClear);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(Color);
    Canvas.Ellipse(Oval.Left, Oval.Top - 1, Oval.Right, Oval.Bottom + 1);
    Canvas.Pen().SetStyle(psSolid);
  } else {
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetWidth(C.UnitHalf);
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Ellipse(Oval.Left + (Value < 512 ? 1 : 0), Oval.Top, Oval.Right, Oval.Bottom);
  }
  const std::string Text = StepLetter(*C.Score, Note.Pitch() & 0x0F);
  const int Points = SymbolFontSize(C, Small ? 4 : 5, Size);
  if (!Text.empty() && Points > 0) {
    Canvas.Font().SetName(C.Score->TextFont(kLetterSlot));
    Canvas.Font().SetStyle(TFontStyles{fsBold});
    Canvas.Font().SetSize(Points);
    // White on a filled oval; on an outlined one the head's colour shows.
    Canvas.Font().SetColor(Filled ? LetterOnOval : Color);
    Canvas.Brush().SetStyle(bsClear);
    const int X = (R.Left + R.Right - Canvas.TextWidth(Text)) / 2;
    const int Y = Half(R.Top + R.Bottom - Canvas.TextHeight("A"), C.Unit1);
    Canvas.TextOut(X, Y, Text);
  }
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Font().SetStyle(TFontStyles{});
}

void PaintNote(PagePaintContext &C, const TNvCalcItem &Record, const TNvNote &Note)
{
  if (VoiceHidden(Note, Note.VoiceAddress) || !LoadRecordLine(C, Record))
    return;
  const TRect R = HeadRect(C, Record, Note);
  const TColor Color = HeadColor(C, Note, true);
  TAnchors A{R.Left - C.Unit4, R.Top - C.Unit4, R.Right + C.Unit1};
  const TNvStaff *Staff = DrawnStaff(Record, Note);
  const uint8_t Kind = Note.HeadKind();
  if (Staff && Staff->Tablature()) {
    DrawFretNumber(C, Record, Note, R, Color, A);
  } else if (Kind == kHeadParallelogram) {
    DrawParallelogram(C, R, Color);
    A.Top = R.Top + C.Unit2;
  } else if (Kind == kHeadSlash) {
    DrawSlashHead(C, Note, R, Color);
    A.Top = R.Top - C.Unit2;
  } else if (Kind <= 1 && C.Window->NoteShow()) {
    DrawLetterHead(C, Note, R, Color, RecordSize(Record));
  } else {
    if (Kind == kHeadAlternative) {
      A.Left = R.Left - C.Unit4 - (StemUp(Note) ? C.Unit1 : 0);
      A.Right = StemUp(Note) ? R.Right : R.Right + C.Unit1;
    }
    DrawGlyphHead(C, Record, Note, R, Color);
  }
  DrawItemEnclosure(C, EnclosureOf(Note.BeamFlags()), Note.FontName(), Note.FontStyle(),
                    {A.Left, A.Top}, {A.Right, A.Top}, RecordSize(Record));
}

// --- Secondary head (type 43) ---

void PaintSecondHead(PagePaintContext &C, const TNvCalcItem &Record, const TNvNote &Note)
{
  // A hidden voice hides its secondary heads with its notes.
  if (VoiceHidden(Note, Note.VoiceAddress) || !LoadRecordLine(C, Record))
    return;
  const TRect R = HeadRect(C, Record, Note);
  DrawGlyphHead(C, Record, Note, R, HeadColor(C, Note, false));
  DrawItemEnclosure(C, EnclosureOf(Note.BeamFlags()), Note.FontName(), Note.FontStyle(),
                    {R.Left - C.Unit4, R.Top - C.Unit4}, {R.Right + C.Unit1, R.Top - C.Unit4},
                    RecordSize(Record));
}

// --- Rest (type 21) ---

bool GreyedRest(const PagePaintContext &C, const TNvPause &Rest)
{
  const TNvPart *Part = PartOf(Rest);
  const int Piece = Part && Part->Piece() ? Part->Piece()->GetIndex() : -1;
  return GreyedVoice(C, Rest.VoiceAddress, Piece);
}

void PaintRest(PagePaintContext &C, const TNvCalcItem &Record, const TNvPause &Rest)
{
  if (VoiceHidden(Rest, Rest.VoiceAddress) || !LoadRecordLine(C, Record) ||
      !(Record.Line->Flags & kLineVisible))
    return;
  const TColor Color = VoiceColor(GreyedRest(C, Rest), Rest.Color());
  TRect R = ScaleRect(C, Record.Bounds);
  const int D = StaffStepCorrection(C, Record.Line->Staff, 3);
  R.Top += D;
  R.Bottom += D;
  if (Rest.Flags() & TNvPause::pfHidden)
    return;
  TCanvas &Canvas = *C.Canvas;
  const int S = C.LineSpacing;
  // A rest that fills its measure is the whole rest in every metre, as the
  // layout placed it.
  const bool WholeMeasure = C.Column && C.Column->Length > 0 && Rest.Value() == C.Column->Length;
  const int Value = WholeMeasure ? 512 : Rest.Value();
  const int Enclosure = EnclosureOf(Rest.Flags());
  const int Size = RecordSize(Record);
  if (Value == 512 || Value == 256 || Value == 1024) {
    // Whole and half rests are blocks from the line above; a breve rest
    // fills the whole space.
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(Color);
    Canvas.FillRect(TRect{R.Left, R.Top, R.Right, R.Top + (Value == 1024 ? S : S / 2)});
    DrawItemEnclosure(C, Enclosure, Rest.FontName(), Rest.FontStyle(),
                      {R.Left - C.Unit3, R.Top - C.Unit4}, {R.Right + C.Unit1, R.Top - C.Unit4},
                      Size);
    if (Record.Flags & kCalcLedgerStroke) {
      Canvas.Brush().SetStyle(bsSolid);
      Canvas.Brush().SetColor(Color);
      if (Value == 256)
        Canvas.FillRect(TRect{R.Left - C.Unit3, R.Bottom, R.Right + C.Unit3, R.Bottom + C.Unit1});
      else
        Canvas.FillRect(TRect{R.Left - C.Unit3, R.Top - C.Unit1, R.Right + C.Unit3, R.Top});
    }
    return;
  }
  const bool Grace = Rest.InGraceGroup();
  Canvas.Font().SetStyle(TFontStyles{});
  DrawSizedGlyph(C, Rest.FontIndex(), Grace ? 14 : 18, Size, Color, R.Left, R.Top + 2 * S + S / 2,
                 RestGlyph(Value, Rest.HooksBeyond128th()));
  DrawItemEnclosure(C, Enclosure, Rest.FontName(), Rest.FontStyle(), {R.Left - C.Unit3, R.Top},
                    {R.Right + C.Unit1, R.Top}, Size);
}

// --- Accidental (type 50) ---

// The baseline of an accidental's glyph below its top by kind: 0 2a, 1 a div
// 2 + a, 2 a div 2, 3 a div 2 + a + a div 4.
struct TAccidentalDrop
{
  uint8_t Kind;
  uint8_t Drop;
};

constexpr TAccidentalDrop AccidentalDrops[] = {
    {0, 0},   {1, 0},   {2, 1},   {3, 2},   {4, 1},   {5, 3},   {6, 1},   {101, 0}, {102, 1},
    {103, 0}, {104, 1}, {133, 0}, {134, 1}, {135, 0}, {136, 1}, {137, 0}, {138, 1}};

// The drop of an accidental of Kind with a = A.
int AccidentalDrop(uint8_t Kind, int A)
{
  int Drop = 0;
  for (const TAccidentalDrop &D : AccidentalDrops)
    if (D.Kind == Kind)
      Drop = D.Drop;
  switch (Drop) {
  case 0:
    return 2 * A;
  case 1:
    return A / 2 + A;
  case 2:
    return A / 2;
  default:
    return A / 2 + A + A / 4;
  }
}

void PaintAccidental(PagePaintContext &C, const TNvCalcItem &Record, const TNvMark &Mark)
{
  const TNvNote *Note = OwnerNote(Mark);
  if (Note && VoiceHidden(*Note, Note->VoiceAddress))
    return;
  LoadRecordLine(C, Record);
  const TRect R = ScaleStaffRect(C, Record, Record.Bounds);
  const int Size = RecordSize(Record);
  const int A = SizedUnit(C, 12, Size);
  // An accidental of no known kind draws nothing rather than a stray
  // character.
  const uint8_t Glyph = AccidentalGlyph(Mark.Kind());
  const int Dy = Glyph ? AccidentalDrop(Mark.Kind(), A) : 0;
  if (Glyph) {
    const bool Greyed = Note && GreyedNote(C, *Note);
    C.Canvas->Font().SetStyle(TFontStyles::FromBits(Mark.FontStyle()));
    DrawSizedGlyph(C, Mark.FontIndex(), Note && Note->InGraceGroup() ? 14 : 18, Size,
                   VoiceColor(Greyed, Mark.Color()), R.Left, R.Top + Dy, Glyph);
  }
  const int Y = R.Top + Dy - C.Unit6 - C.Unit1;
  DrawItemEnclosure(C, EnclosureOf(Mark.Flags()), Mark.FontName(), Mark.FontStyle(),
                    {R.Left - C.Unit3, Y}, {R.Right, Y}, Size);
}

// --- Augmentation dots (type 45) ---

void PaintDots(PagePaintContext &C, const TNvCalcItem &Record, const TNvMark &Mark)
{
  const TNvItemOwner *Owner = Mark.Owner();
  TNvItem *Host = Owner ? const_cast<TNvItemOwner *>(Owner)->OwnerAsItem() : nullptr;
  bool Greyed = false;
  if (const TNvNote *Note = OwnerNote(Mark)) {
    if (VoiceHidden(*Note, Note->VoiceAddress))
      return;
    Greyed = GreyedNote(C, *Note);
  } else if (Host && Host->ItemType() == itRest) {
    const auto &Rest = static_cast<const TNvPause &>(*Host);
    if ((Rest.Flags() & TNvPause::pfHidden) || VoiceHidden(Rest, Rest.VoiceAddress))
      return;
    // A rest of another voice: by its staff and voice in the staff.
    if (C.Window->DataStyle() == dsActiveVoice) {
      const TNvViewCursor &Cursor = C.Window->Cursor();
      const TNvPart *Part = PartOf(Rest);
      const int Piece = Part && Part->Piece() ? Part->Piece()->GetIndex() : -1;
      Greyed = !(Rest.VoiceAddress.Staff == Cursor.Staff &&
                 Rest.VoiceAddress.StaffVoice == Cursor.Voice &&
                 Rest.VoiceAddress.Part == Cursor.Part && Piece == Cursor.Piece);
    }
  }
  LoadRecordLine(C, Record);
  const TRect R = ScaleStaffRect(C, Record, Record.Bounds);
  const int Size = RecordSize(Record);
  const int Middle = (R.Top + R.Bottom) / 2;
  const int Radius = SizedUnit(C, 2, Size);
  const int W2 = SizedUnit(C, 4, Size);
  const int Pitch = SizedUnit(C, 10, Size);
  const int Top = Middle - 2 * Radius + SizedUnit(C, 1, Size);
  const int Count = std::min<int>(Mark.Value(), kMaxDots - 1) + 1;
  TCanvas &Canvas = *C.Canvas;
  const TColor Color = VoiceColor(Greyed, Mark.Color());
  Canvas.Pen().SetStyle(psClear);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Color);
  int X = R.Left + SizedUnit(C, 4, Size);
  for (int I = 0; I < Count; ++I, X += Pitch)
    Canvas.Ellipse(X - Radius, Top, X + W2, Top + W2 + Radius);
  Canvas.Pen().SetStyle(psSolid);
}

// --- Signs on a head (types 70-72) ---

uint8_t SignGlyph(const TNvMark &Mark)
{
  const bool Zero = Mark.Kind() == 0;
  switch (Mark.ItemType()) {
  case itJazzMark1:
    return (Mark.Flags() & 1) ? (Zero ? '[' : 'Z') : (Zero ? 'Z' : '[');
  case itJazzMark2:
    return Zero ? '\\' : ']';
  default:
    return '^';
  }
}

void PaintSign(PagePaintContext &C, const TNvCalcItem &Record, const TNvMark &Mark)
{
  const TNvNote *Note = OwnerNote(Mark);
  if (Note && VoiceHidden(*Note, Note->VoiceAddress))
    return;
  LoadRecordLine(C, Record);
  TRect R = ScaleRect(C, Record.Bounds);
  if (Note) {
    const int D = StaffStepCorrection(C, DrawnStaff(Record, *Note), NoteStaffStep(*Note));
    R.Top += D;
  }
  const int Size = RecordSize(Record);
  const TColor Color = VoiceColor(Note && GreyedNote(C, *Note), Mark.Color());
  C.Canvas->Font().SetStyle(TFontStyles{});
  DrawSizedGlyph(C, Mark.FontIndex(), 18, Size, Color, R.Left, R.Top + SizedUnit(C, 12, Size),
                 SignGlyph(Mark));
}

} // namespace

void PaintNoteSymbol(PagePaintContext &Context, const TNvCalcItem &Record)
{
  TNvItem *Item = Record.AsItem();
  if (!Item || !Context.Score || !Context.Window)
    return;
  switch (Item->ItemType()) {
  case itNote:
    if (auto *Note = ItemCast<const TNvNote>(Item))
      PaintNote(Context, Record, *Note);
    break;
  case itNoteHead:
    if (auto *Note = ItemCast<const TNvNote>(Item))
      PaintSecondHead(Context, Record, *Note);
    break;
  case itRest:
    if (auto *Rest = ItemCast<const TNvPause>(Item))
      PaintRest(Context, Record, *Rest);
    break;
  case itAccidental:
    if (auto *Mark = ItemCast<const TNvMark>(Item))
      PaintAccidental(Context, Record, *Mark);
    break;
  case itDots:
    if (auto *Mark = ItemCast<const TNvMark>(Item))
      PaintDots(Context, Record, *Mark);
    break;
  case itJazzMark1:
  case itJazzMark2:
  case itJazzMark3:
    if (auto *Mark = ItemCast<const TNvMark>(Item))
      PaintSign(Context, Record, *Mark);
    break;
  default:
    break;
  }
}

} // namespace nv
