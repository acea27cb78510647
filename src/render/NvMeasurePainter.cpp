// The measure-column painter: every layout record of one column of a system,
// in two passes. Pass 1 draws what the layout itself made (stems with their
// flags, beams with the stems they carry, barline connectors; staff markers
// draw nothing) and the ledger lines of notes; pass 2 hands every record of
// a score item to the symbol handler of the item's type (NvSymbolPainters.h).
// So stems and beams lie under the symbols of their own column and over
// those of the columns painted before.
//
// Each record is painted under its own guard: a record that raises loses
// only its own symbol, and its fault is reported once (PaintGuarded).
#include <algorithm>
#include <array>
#include <vector>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/items/NvNotes.h"
#include "model/score/NvColumn.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"
#include "platform/rtl/Numeric.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolFonts.h"
#include "render/NvSymbolPainters.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

constexpr TColor ConnectorGrey = 0x808080;
constexpr TColor LightConnectorGrey = 0xD9D9D9;
constexpr uint8_t kHeadAlternative = 3; // keeps its stem end at the head
constexpr int kBeamLevels = 4;

// --- Notes of stem and beam records ---

const TNvNote *NoteOf(const TNvCalcItem *Record)
{
  const TNvItem *Item = Record ? Record->AsItem() : nullptr;
  return Item && Item->ItemType() == itNote ? ItemCast<const TNvNote>(Item) : nullptr;
}

bool IsStem(const TNvCalcItem *Record)
{
  return Record && Record->Kind == kCalcStem && Record->IsLive();
}

bool StemUp(const TNvNote &Note)
{
  return !(Note.Flags() & TNvNote::nfStemDown);
}

bool NoStem(const TNvNote &Note)
{
  return (Note.Flags() & TNvNote::nfNoStem) != 0;
}

// The flag or beam levels beyond the first, as the note stores them.
int BeamCount(const TNvNote &Note)
{
  return (Note.BeamFlags() >> 4) & 7;
}

// The secondary beam levels that a value takes part in.
int ExtraLevels(int Value)
{
  switch (Value) {
  case 32:
    return 1;
  case 16:
    return 2;
  case 8:
    return 3;
  case 4:
    return 4;
  default:
    return 0;
  }
}

// Whether the stem keeps its end at the head: the bottom of an up-stem and
// the top of a down-stem are moved by one unit onto the head otherwise.
bool StemEndAtHead(const PagePaintContext &Context, const TNvNote &Note)
{
  return Note.HeadKind() == kHeadAlternative || Context.Window->NoteShow();
}

int DeviceX(const PagePaintContext &Context, int32_t X)
{
  return static_cast<int>(int64_t{X} * Context.ScaleX / 100 / 8);
}

// The stem width: the score's StemWidth (eighths of a pixel at 100 %) at
// the record's size, else the half unit given.
int StemWidthAt(const PagePaintContext &Context, int Size, int HalfUnit)
{
  const int64_t W = Context.Score->StemWidth();
  if (W == 0)
    return HalfUnit;
  return static_cast<int>(RoundRatio(W * Context.ScaleProduct * Size, 8000000));
}

void FillQuad(TCanvas &Canvas, TColor Color, TPoint A, TPoint B, TPoint C, TPoint D)
{
  const TPoint Points[] = {A, B, C, D};
  Canvas.Brush().SetColor(Color);
  Canvas.Polygon(Points);
}

void FillBox(TCanvas &Canvas, TColor Color, const TRect &R)
{
  FillQuad(Canvas, Color, {R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom},
           {R.Left, R.Bottom});
}

// Filled shapes without an outline.
void SetFillOnly(TCanvas &Canvas)
{
  Canvas.Pen().SetStyle(psClear);
  Canvas.Brush().SetStyle(bsSolid);
}

// --- Stems drawn by beams ---

// The column before the painted one in its piece, nullptr for none.
const TNvCalcColumn *PreviousColumn(const PagePaintContext &Context)
{
  TNvPiece *Piece = Context.System ? Context.System->Piece : nullptr;
  const size_t Before = Context.Column->MeasureIndex - size_t{1};
  if (!Piece || Context.Column->MeasureIndex == 0 || Before >= Piece->ColumnRecords().size())
    return nullptr;
  return Piece->ColumnRecords()[Before];
}

// The stems of a beam that stand in the painted system: a beam across a
// system end draws in each system the stems it holds there.
void BeamStemsIn(const PagePaintContext &Context, const TNvCalcItem &Beam,
                 std::vector<const TNvCalcItem *> &Stems)
{
  Stems.clear();
  for (const TNvCalcItem *Stem : Beam.Points)
    if (Stem && StandsIn(*Stem, Context.System))
      Stems.push_back(Stem);
}

// The stem records that beams draw for this column: those listed by the
// beams of this column and of the previous one (a group continued across
// the barline keeps its beam there), where at least two stems of the beam
// stand in the system. A stem listed by no such beam draws itself, so no
// stem is lost to a beam that draws nothing.
class TBeamedStems
{
public:
  void Collect(const PagePaintContext &Context)
  {
    FStems.clear();
    Add(Context, *Context.Column);
    if (const TNvCalcColumn *Previous = PreviousColumn(Context))
      Add(Context, *Previous);
    std::sort(FStems.begin(), FStems.end());
  }
  bool Contains(const TNvCalcItem *Stem) const
  {
    return std::binary_search(FStems.begin(), FStems.end(), Stem);
  }

private:
  void Add(const PagePaintContext &Context, const TNvCalcColumn &Column)
  {
    for (const TNvCalcItem *Record : Column.Records.InUse()) {
      if (Record->Kind != kCalcBeam)
        continue;
      BeamStemsIn(Context, *Record, FPiece);
      if (FPiece.size() >= 2)
        FStems.insert(FStems.end(), FPiece.begin(), FPiece.end());
    }
  }
  std::vector<const TNvCalcItem *> FStems;
  std::vector<const TNvCalcItem *> FPiece;
};

// Painting runs on the main thread only; the buffers keep their capacity
// from column to column.
TBeamedStems &BeamedStems()
{
  static TBeamedStems Stems;
  return Stems;
}

// --- Stem with flags (kind 25) ---

class TStemPainter
{
public:
  TStemPainter(PagePaintContext &Context, const TNvCalcItem &Record, const TNvNote &Note)
      : C(Context), Canvas(*Context.Canvas), Record(Record), Note(Note), Size(RecordSize(Record)),
        Up(StemUp(Note))
  {
  }

  void Paint()
  {
    const TNvStaff *Staff = StaffOf(Note, Note.VoiceAddress);
    if (VoiceHidden(Note, Note.VoiceAddress) || (Staff && !Staff->ShowStems()))
      return;
    Color = VoiceColor(GreyedNote(C, Note), Note.StemColor());
    Canvas.Pen().SetColor(Color);
    Canvas.Pen().SetWidth(0);
    Canvas.Brush().SetColor(Color);
    Canvas.Font().SetColor(Color);
    if (NoStem(Note) || BeamedStems().Contains(&Record))
      return;
    const bool Special = Staff && Staff->Tablature() && C.Score->TabulatureStyle() == tsSpecial;
    const TRect R = StemRect(Staff, Special);
    SetFillOnly(Canvas);
    FillBox(Canvas, Color, R);
    Canvas.Pen().SetStyle(psSolid);
    const int Value = Note.Value();
    if (Value >= 128)
      return;
    if (Special)
      DrawFlagBars(R, Value);
    else
      DrawFlagGlyphs(R, Value);
    DrawGraceSlash(R);
  }

private:
  TRect StemRect(const TNvStaff *Staff, bool Special) const
  {
    TRect R = ScaleRect(C, Record.Bounds);
    const int D = StaffStepCorrection(C, Staff, NoteStaffStep(Note));
    (Up ? R.Bottom : R.Top) += D;
    if (Special) {
      if (R.Right == R.Left)
        ++R.Right;
      return R;
    }
    const int Width = StemWidthAt(C, Size, C.UnitHalf);
    const int EndShift = StemEndAtHead(C, Note) ? 0 : C.Unit1;
    if (Up) {
      R.Left = R.Right - Width;
      if (R.Left == R.Right)
        --R.Left;
      R.Bottom -= EndShift;
    } else {
      R.Right = R.Left + Width;
      if (R.Left == R.Right)
        ++R.Right;
      R.Top += EndShift;
    }
    return R;
  }

  // Tablature flags: one bar per level from the stem's right edge.
  void DrawFlagBars(const TRect &R, int Value)
  {
    const int Count = Value == 64 ? 1 : Value == 32 ? 2 : Value == 16 ? 3 : 4;
    const int Height = SizedUnit(C, 4, Size);
    const int Length = SizedUnit(C, Note.InGraceGroup() ? 8 : 10, Size);
    const int Pitch = SizedUnit(C, 6, Size);
    SetFillOnly(Canvas);
    for (int K = 0; K < Count; ++K) {
      const int Top = Up ? R.Top + K * Pitch : R.Bottom - K * Pitch - Height;
      FillBox(Canvas, Color, TRect{R.Right, Top, R.Right + Length, Top + Height});
    }
    Canvas.Pen().SetStyle(psSolid);
  }

  void DrawFlagGlyphs(const TRect &R, int Value)
  {
    const int Nominal = SmallOrGrace(Note) ? 14 : 18;
    const int Font = Note.FontIndex();
    const int Y = Up ? R.Top : R.Bottom;
    Canvas.Font().SetStyle(TFontStyles{});
    if (Value >= 64) {
      DrawSizedGlyph(C, Font, Nominal, Size, Color, R.Left, Y, Up ? '6' : '7');
      return;
    }
    // A 16th note takes the font's composed flags: a repeated piece and the
    // closing flag u(3) lower run together into what reads as one flag.
    const int Count = BeamCount(Note);
    if (Count == 1) {
      DrawSizedGlyph(C, Font, Nominal, Size, Color, R.Left, Y, Up ? '<' : '=');
      return;
    }
    const int Step = (Up ? 1 : -1) * SizedUnit(C, 6, Size);
    for (int K = 0; K < Count; ++K)
      DrawSizedGlyph(C, Font, Nominal, Size, Color, R.Left, Y + K * Step, Up ? '8' : '9');
    DrawSizedGlyph(C, Font, Nominal, Size, Color, R.Left, Y + Count * Step, Up ? ':' : ';');
  }

  // The slash through the stem of a lone slashed grace note.
  void DrawGraceSlash(const TRect &R)
  {
    const TNvItemOwner *Owner = Note.Owner();
    const TNvItem *Host = Owner ? const_cast<TNvItemOwner *>(Owner)->OwnerAsItem() : nullptr;
    if (!Host || Host->ItemType() != itVorschlag)
      return;
    const auto &Group = static_cast<const TNvVorschlag &>(*Host);
    if (!(Group.Flags() & TNvVorschlag::gfSlashed) || Group.NoteCount() != 1)
      return;
    const int Middle = (R.Top + R.Bottom) / 2;
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetWidth(C.Unit1);
    Canvas.MoveTo(R.Left - C.Unit4, Middle + C.Unit2);
    Canvas.LineTo(R.Right + C.Unit4, Middle - C.Unit2);
  }

  PagePaintContext &C;
  TCanvas &Canvas;
  const TNvCalcItem &Record;
  const TNvNote &Note;
  const int Size;
  const bool Up;
  TColor Color = clBlack;
};

// --- Beam (kind 26) ---

class TBeamPainter
{
public:
  TBeamPainter(PagePaintContext &Context, const TNvCalcItem &Record)
      : C(Context), Canvas(*Context.Canvas), Record(Record), Size(RecordSize(Record))
  {
  }

  void Paint()
  {
    BeamStemsIn(C, Record, Stems);
    if (Stems.size() < 2 || !Stems.front() || !Stems.front()->Line)
      return;
    // Every entry must be a live stem of a note: a list that a later
    // build left behind draws nothing.
    Notes.clear();
    for (const TNvCalcItem *Stem : Stems) {
      const TNvNote *Note = IsStem(Stem) ? NoteOf(Stem) : nullptr;
      if (!Note)
        return;
      Notes.push_back(Note);
    }
    const TNvNote &First = *Notes.front();
    const TNvStaff *Staff = StaffOf(First, First.VoiceAddress);
    if ((Staff && !Staff->ShowStems()) || VoiceHidden(First, First.VoiceAddress))
      return;
    Greyed = GreyedNote(C, First);
    BeamColor = VoiceColor(Greyed, First.StemColor());
    Metrics(First);
    SetFillOnly(Canvas);
    Canvas.SetAntialias(false);
    DrawStems();
    if (!NoStem(First)) {
      MainBeam();
      for (int Level = 1; Level <= kBeamLevels; ++Level)
        SecondaryBeams(Level);
    }
    Canvas.SetAntialias(true);
    Canvas.Pen().SetStyle(psSolid);
  }

private:
  struct TWidening
  {
    int Left = 0; // the stem's left edge moved out by one pixel
    int Right = 0;
  };

  void Metrics(const TNvNote &First)
  {
    A1 = SizedUnit(C, 2, Size);
    A2 = SizedUnit(C, 4, Size);
    A3 = SizedUnit(C, 6, Size);
    A6 = SizedUnit(C, 12, Size);
    Width = StemWidthAt(C, Size, SizedUnit(C, 1, Size));
    const bool Grace = First.InGraceGroup();
    const int64_t B = C.Score->BeamWidth();
    if (B != 0)
      Thickness = static_cast<int>(Grace ? RoundRatio(2 * B * C.ScaleProduct * Size, 24000000)
                                         : RoundRatio(B * C.ScaleProduct * Size, 8000000));
    else
      Thickness = Grace ? A2 : A3;
    Pitch = std::max(Thickness + Thickness / 3, Thickness + 1);
  }

  void DrawStems()
  {
    Widening.assign(Stems.size(), TWidening{});
    const bool FirstUp = StemUp(*Notes.front());
    int Level = 0;
    for (size_t I = 0; I < Stems.size(); ++I) {
      const TNvNote &Note = *Notes[I];
      const bool Up = StemUp(Note);
      if (I > 0) {
        const TNvNote &Before = *Notes[I - 1];
        if (StemUp(Before) != Up)
          Level = Up == FirstUp ? 0 : std::min(BeamCount(Before), BeamCount(Note));
        else if (BeamCount(Note) < Level)
          Level = BeamCount(Note);
      }
      TRect R = ScaleRect(C, Stems[I]->Bounds);
      LoadRecordLine(C, *Stems[I]);
      const int D = StaffStepCorrection(C, StaffOf(Note, Note.VoiceAddress), NoteStaffStep(Note));
      const int EndShift = StemEndAtHead(C, Note) ? 0 : A1;
      if (Up) {
        R.Left = R.Right - Width;
        if (R.Left == R.Right) {
          --R.Left;
          Widening[I].Left = 1;
        }
        R.Top += 1 - Level * Pitch;
        R.Bottom += D - EndShift;
      } else {
        R.Right = R.Left + Width;
        if (R.Left == R.Right) {
          ++R.Right;
          Widening[I].Right = 1;
        }
        R.Bottom += Level * Pitch - 1;
        R.Top += D + EndShift;
      }
      if (!NoStem(Note))
        FillBox(Canvas, VoiceColor(Greyed, Note.StemColor()), R);
    }
    LoadRecordLine(C, Record);
  }

  void MainBeam()
  {
    const TNvCalcItem &F = *Stems.front();
    const TNvCalcItem &L = *Stems.back();
    FirstUp = StemUp(*Notes.front());
    const bool LastUp = StemUp(*Notes.back());
    const TRect Ends = ScaleRect(C, TRect{FirstUp ? F.Bounds.Right : F.Bounds.Left,
                                          FirstUp ? F.Bounds.Top : F.Bounds.Bottom,
                                          LastUp ? L.Bounds.Right : L.Bounds.Left,
                                          LastUp ? L.Anchors.Top : L.Anchors.Bottom});
    int X1 = Ends.Left - (FirstUp ? Width : 0) - Widening.front().Left;
    int X2 = Ends.Right + (LastUp ? 0 : Width) + Widening.back().Right;
    Y1 = Ends.Top;
    const int Y2 = Ends.Bottom;
    Mixed = FirstUp != LastUp ? A1 : 0;
    Slope = X1 == X2 ? 1.0 : double(Y1 - Y2) / double(X2 - X1);
    X0 = DeviceX(C, F.Bounds.Left);
    // A sloped beam is smoothed and ends one pixel short; a level one stays
    // crisp.
    Sloped = Y1 != Y2;
    PullIn = Sloped ? -1 : 0;
    Canvas.SetAntialias(Sloped);
    DrawBand(FirstUp, X1, Y1, X2, Y2);
  }

  // One beam band from (Xs, Ys) to (Xe, Ye), below the line of up-stems,
  // above that of down-stems.
  void DrawBand(bool Up, int Xs, int Ys, int Xe, int Ye)
  {
    const int T = Up ? Thickness : -Thickness;
    const int E = Up ? Mixed : -Mixed;
    FillQuad(Canvas, BeamColor, {Xs, Ys}, {Xs, Ys + T}, {Xe + PullIn, Ye + T + E},
             {Xe + PullIn, Ye + E});
  }

  int BeamY(bool Up, int Offset, int X) const
  {
    const int Rise = static_cast<int>(Round((X - X0) * Slope));
    return Up ? Y1 + Offset - Rise : Y1 - Offset - Rise;
  }

  int StemStartX(size_t I) const
  {
    const TRect &B = Stems[I]->Bounds;
    return (StemUp(*Notes[I]) ? DeviceX(C, B.Right) - Width : DeviceX(C, B.Left)) -
           Widening[I].Left;
  }
  int StemEndX(size_t I) const
  {
    const TRect &B = Stems[I]->Bounds;
    return (StemUp(*Notes[I]) ? DeviceX(C, B.Right) : DeviceX(C, B.Left) + Width) +
           Widening[I].Right;
  }
  int RightEdgeX(size_t I) const { return DeviceX(C, Stems[I]->Bounds.Right); }

  void SecondaryBeams(int Level)
  {
    bool Open = false;
    size_t RunFirst = 0;
    int RunCount = 0;
    int Xs = 0, Xe = 0;
    const size_t Last = Stems.size() - 1;
    for (size_t I = 0; I <= Last; ++I) {
      const TNvNote &Note = *Notes[I];
      if (ExtraLevels(Note.Value()) < Level) {
        if (!Open)
          continue;
        if (RunCount == 1) {
          // A lone note of the level gets a stub, toward this note, or back
          // toward the one before it when that has fewer levels.
          Xe = std::min((Xe + RightEdgeX(I)) / 2, Xs + A6);
          if (RunFirst > 0 && BeamCount(*Notes[RunFirst - 1]) < BeamCount(*Notes[RunFirst])) {
            Xe = Xs + PullIn + 1;
            Xs = Xe - A6;
          }
        }
        DrawRun(Level, RunFirst, Xs, Xe);
        Open = false;
        continue;
      }
      if (!Open) {
        Open = true;
        RunFirst = I;
        RunCount = 0;
        Xs = StemStartX(I);
      }
      ++RunCount;
      Xe = StemEndX(I);
      if (BeamCount(Note) < Level || I == Last) {
        if (I == Last && RunFirst == Last && Last > 0)
          Xs = std::max((RightEdgeX(I - 1) + Xe) / 2, Xe - A6);
        DrawRun(Level, RunFirst, Xs, Xe);
        Open = false;
      }
    }
  }

  void DrawRun(int Level, size_t RunFirst, int Xs, int Xe)
  {
    const TNvNote &First = *Notes[RunFirst];
    const bool Up = StemUp(First);
    int Offset = Pitch * Level;
    if (RunFirst > 0) {
      const TNvNote &Before = *Notes[RunFirst - 1];
      if (BeamCount(Before) != BeamCount(First) && StemUp(Before) != Up) {
        Offset -= BeamCount(Before) * Pitch;
        if (Up != FirstUp)
          Offset -= Thickness;
      }
    }
    DrawBand(Up, Xs, BeamY(Up, Offset, Xs), Xe, BeamY(Up, Offset, Xe));
  }

  PagePaintContext &C;
  TCanvas &Canvas;
  const TNvCalcItem &Record;
  const int Size;
  // Buffers kept from beam to beam.
  static inline std::vector<const TNvCalcItem *> Stems;
  static inline std::vector<const TNvNote *> Notes;
  static inline std::vector<TWidening> Widening;
  bool Greyed = false;
  TColor BeamColor = clBlack;
  int A1 = 0, A2 = 0, A3 = 0, A6 = 0;
  int Width = 0, Thickness = 0, Pitch = 0;
  bool FirstUp = true, Sloped = false;
  int Y1 = 0, X0 = 0, Mixed = 0, PullIn = 0;
  double Slope = 1.0;
};

// --- Barline connector (kind 7) ---

// The staff line at the bottom of a connector's span, whose painted bottom
// corrects the connector's end; the record's own line when the span's last
// line is not on the page.
const TNvCalcLine &SpanBottomLine(const PagePaintContext &C, const TNvCalcItem &Record)
{
  const int Index = (C.System ? C.System->FirstLine : 0) + Record.LastStaffIndex;
  const TNvCalcLine *Last = C.Page && Record.LastStaffIndex >= Record.StaffIndex && Index >= 0 &&
                                    Index < C.Page->Lines.Count()
                                ? C.Page->Lines.Items(Index)
                                : nullptr;
  return Last && Last->System == C.System ? *Last : *Record.Line;
}

void PaintConnector(PagePaintContext &C, const TNvCalcItem &Record)
{
  if ((Record.Flags & kCalcHidden) || !Record.Line)
    return;
  TRect R = ScaleRect(C, Record.Bounds);
  if (R.Top >= R.Bottom) {
    R.Top -= C.LineSpacing;
    R.Bottom += C.LineSpacing;
  }
  const int A = SizedUnit(C, 2, RecordSize(Record));
  int Factor = 1;
  TPenStyle Style = psSolid;
  const TNvPiece *Piece = C.System ? C.System->Piece : nullptr;
  if (const TNvColumn *Model = Piece ? Piece->GetColumn(C.Column->MeasureIndex) : nullptr) {
    // A factor of 0 counts as 1; painting leaves the document as it is.
    Factor = std::max<int>(Model->BarlineWidth(), 1);
    const uint8_t Stored = Model->BarlinePenStyle();
    Style = Stored <= TNvColumn::MaxPenStyle ? static_cast<TPenStyle>(Stored) : psSolid;
  }
  if (Style == psClear)
    return;
  TCanvas &Canvas = *C.Canvas;
  Canvas.Pen().SetColor(PrintColors(C)                             ? clBlack
                        : (C.Column->Flags & kColumnMeasured) != 0 ? ConnectorGrey
                                                                   : LightConnectorGrey);
  Canvas.Pen().SetWidth(Factor * A);
  Canvas.Pen().SetStyle(Style);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.SetAntialias(false);
  const int X = R.Left + C.Unit2;
  Canvas.MoveTo(X, R.Top);
  Canvas.LineTo(X, R.Bottom + SpanBottomLine(C, Record).PaintedBottom);
  Canvas.SetAntialias(true);
  Canvas.Pen().SetStyle(psSolid);
}

// --- Ledger lines of a note (kind 0, type 20) ---

void PaintLedgerLines(PagePaintContext &C, const TNvCalcItem &Record)
{
  const TNvNote *Head = NoteOf(&Record);
  const TNvCalcLine *Line = Record.Line;
  if (!Head || !Line || !Line->Staff || Line->Staff->Tablature())
    return;
  const TNvNote &Note = *Head;
  int Step = NoteStaffStep(Note);
  // On a staff that shows fewer lines than its body here, the lines over
  // the top one shown are ledger lines too.
  const TNvStaffLines *Shown =
      C.Column ? Line->Staff->LinesAt(C.Column->MeasureIndex, Note.Start()) : nullptr;
  const int TopShown = Shown ? 2 * Shown->LinesAbove() : 0;
  if (Step >= TopShown - 1 && Step <= 9)
    return;
  // A head that is not drawn takes no ledger lines.
  if ((Record.Flags & kCalcHidden) || VoiceHidden(Note, Note.VoiceAddress))
    return;
  TCanvas &Canvas = *C.Canvas;
  const int Width = SizedUnit(C, 2, RecordSize(Record));
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetColor(ScreenGrey(C));
  Canvas.Pen().SetWidth(Width);
  const TRect R = ScaleRect(C, Record.Bounds);
  const int D = Line->PaintedSpacing;
  auto Ledger = [&](int Y) {
    Canvas.MoveTo(R.Left - Width, Y);
    Canvas.LineTo(R.Right + Width, Y);
  };
  int Y = static_cast<int>(int64_t{Line->TopY} * C.ScaleY / 100 / 8);
  for (int Position = std::max(Step, 0); Position < TopShown; ++Position)
    if (Position % 2 == 0)
      Ledger(Y + Position / 2 * D);
  if (Step < -1) {
    for (; Step < -1; Step += 2)
      Ledger(Y -= D);
    return;
  }
  Y += D * (std::max<int>(Line->Staff->LineCount(), 1) - 1);
  for (; Step > 9; Step -= 2)
    Ledger(Y += D);
}

// --- Pass 1 ---

void PaintLayoutRecord(PagePaintContext &C, const TNvCalcItem &Record)
{
  switch (Record.Kind) {
  case kCalcSymbol:
    PaintLedgerLines(C, Record);
    break;
  case kCalcConnector:
    PaintConnector(C, Record);
    break;
  case kCalcStem:
    if (const TNvNote *Note = NoteOf(&Record))
      TStemPainter(C, Record, *Note).Paint();
    break;
  case kCalcBeam:
    TBeamPainter(C, Record).Paint();
    break;
  default: // staff markers draw nothing visible
    break;
  }
}

// --- Pass 2: the symbol handlers by item type ---

using TSymbolHandler = TRecordPainter;
constexpr int kHandlerCount = 208;

constexpr std::array<TSymbolHandler, kHandlerCount> MakeHandlers()
{
  std::array<TSymbolHandler, kHandlerCount> T{};
  auto Set = [&T](std::initializer_list<int> Types, TSymbolHandler Handler) {
    for (int Type : Types)
      T[static_cast<size_t>(Type)] = Handler;
  };
  auto Range = [&T](int From, int To, TSymbolHandler Handler) {
    for (int Type = From; Type <= To; ++Type)
      T[static_cast<size_t>(Type)] = Handler;
  };
  Range(1, 4, PaintStaffStartSymbol);
  Set({20, 21, 43, 45, 50, 70, 71, 72}, PaintNoteSymbol);
  Set({30, 85}, PaintSpanSymbol);
  Set({31, 33, 34, 35, 36}, PaintTextSymbol);
  Set({7, 27, 28, 37, 40, 41, 42, 150, 151, 153, 154, 155, 156, 157, 158, 159, 171},
      PaintMeasureMark);
  Set({6, 8, 160}, PaintTempoSymbol);
  Set({110, 118, 120, 169}, PaintLineMark);
  Set({111, 112, 113, 114, 115, 116, 117, 121, 122, 123, 125, 131, 132, 133, 141, 142, 143, 149,
       173},
      PaintArticulation);
  Set({119, 124, 130, 170, 172}, PaintGuitarMark);
  Set({161}, PaintColumnObject);
  Range(200, 207, PaintColumnObject);
  return T;
}

constexpr std::array<TSymbolHandler, kHandlerCount> Handlers = MakeHandlers();

void PaintSymbolRecord(PagePaintContext &C, const TNvCalcItem &Record)
{
  const TNvItem *Item = Record.AsItem();
  if (Record.Kind != kCalcSymbol || !Item || Item->ItemType() >= kHandlerCount)
    return;
  if (const TSymbolHandler Handler = Handlers[Item->ItemType()])
    Handler(C, Record);
}

// At a system's start, the beams of the column before, when it ends an
// earlier system, over their stems that go on here.
void PaintContinuedBeams(PagePaintContext &C)
{
  const TNvCalcColumn *Previous = PreviousColumn(C);
  if (!Previous || Previous->System == C.System || !C.System || C.System->Columns.empty() ||
      C.System->Columns.front() != C.Column)
    return;
  for (const TNvCalcItem *Record : Previous->Records.InUse())
    if (Record->Kind == kCalcBeam) {
      LoadRecordLine(C, *Record);
      PaintGuarded(C, PaintLayoutRecord, *Record);
    }
}

// The frame of both passes: per record the line's spacing, and a guard.
void PaintPass(PagePaintContext &C, TRecordPainter Paint)
{
  for (const TNvCalcItem *Record : C.Column->Records.InUse()) {
    C.GlyphSlot = 0;
    LoadRecordLine(C, *Record);
    PaintGuarded(C, Paint, *Record);
  }
}

} // namespace

void PaintMeasureColumn(PagePaintContext &Context)
{
  if (!Context.Column || !Context.Score || !Context.Window)
    return;
  BeamedStems().Collect(Context);
  PaintPass(Context, PaintLayoutRecord);
  PaintContinuedBeams(Context);
  PaintPass(Context, PaintSymbolRecord);
}

} // namespace nv
