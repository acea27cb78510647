// Placement of layout records on the page: once the page's systems, stand-
// alone pieces and vertical spread are final, every record of every column
// of every system of the page gets page coordinates (internal units), by
// rules that depend on its kind and its item's type. Slur curves, lyric
// hyphens, tuplet brackets, long beams, the octave-line shift of note keys
// and the conversion of mark offsets of old documents are done here too.
//
// Placing works in place on the records, so a column is placed once per
// build: a placed column is marked and a second placement of it (a
// stand-alone piece on several pages, a page laid out again) leaves it as it
// is, so repeated placement neither moves records again nor shifts keys
// again. Writes into the model that must happen once per item happen on the
// item's own record only (the oldest of its chain), never on continuations.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "layout/NvCalcRecords.h"
#include "layout/NvColumnBuild.h"
#include "layout/NvPaginate.h"
#include "layout/NvStaffItems.h"
#include "model/NvRoutins.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

constexpr uint16_t kLastOldDocumentVersion = 1026;
constexpr int kMinCurveLength = 32;
constexpr int kBeamThickness = 24;
constexpr int kTupletRoom = 32;
constexpr int kWholeRest = 512;
constexpr int kHalfRest = 256;
// A hyphen over a long gap between syllables repeats once per stretch of
// this many staff spaces.
constexpr int kHyphenStretch = 16;
constexpr int kMostHyphens = 64;

int StaffSizeOf(const TNvStaff *Staff)
{
  return Staff && Staff->SizePercent() ? Staff->SizePercent() : 100;
}

bool IsTab(const TNvStaff *Staff)
{
  return Staff && Staff->Tablature() != 0;
}

int LinesOf(const TNvStaff *Staff)
{
  return Staff ? Staff->LineCount() : 5;
}

template <typename T> bool StartAs(const TNvItem *Item, int &Start)
{
  const auto *Typed = ItemCast<const T>(Item);
  if (Typed)
    Start = Typed->Start();
  return Typed != nullptr;
}

int ItemStart(const TNvItem *Item)
{
  int Start = 0;
  if (StartAs<TNvMark>(Item, Start) || StartAs<TNvNote>(Item, Start) ||
      StartAs<TNvPause>(Item, Start) || StartAs<TNvVorschlag>(Item, Start) ||
      StartAs<TNvLyric>(Item, Start) || StartAs<TNvChord>(Item, Start) ||
      StartAs<TNvFrame>(Item, Start) || StartAs<TNvBend>(Item, Start))
    return Start;
  return 0;
}

const TNvItem *OwnerItem(const TNvItem *Item)
{
  return Item && Item->Owner() ? Item->Owner()->OwnerAsItem() : nullptr;
}

// The item's own record: the oldest of its chain, the one the column
// builder made; continuations are chained before it.
bool IsOwnRecord(const TNvCalcItem &Record)
{
  return NextCalcItem(Record) == nullptr;
}

void OffsetY(TRect &R, int V)
{
  R.Top += V;
  R.Bottom += V;
}

void MoveBy(TNvCalcItem &R, int Dx, int Dy)
{
  R.Bounds.Left += Dx;
  R.Bounds.Right += Dx;
  R.Bounds.Top += Dy;
  R.Bounds.Bottom += Dy;
  R.Anchors.Left += Dx;
  R.Anchors.Right += Dx;
  R.Anchors.Top += Dy;
  R.Anchors.Bottom += Dy;
}

bool IsTupletRecord(const TNvCalcItem &R)
{
  const TNvItem *Item = R.Kind == kCalcSymbol ? R.AsItem() : nullptr;
  return Item && Item->ItemType() == itTuplet;
}

void WidthToRight(TNvCalcItem &R)
{
  R.Bounds.Right += R.Bounds.Left;
}

// Marks with a vertical offset that old documents stored relative to the
// part's first staff.
bool IsStaffMark(uint8_t T)
{
  switch (T) {
  case itTempo:
  case itSwing:
  case itArpeggio:
  case itHalfBracket:
  case itTurn:
  case itMordent:
  case itFermata:
  case itAccent:
  case itPedal:
  case itFingering:
  case itTechniqueLetter:
  case itGlyphMark:
  case itNoteGlyphG:
  case itNoteGlyphH:
  case itNoteGlyphPair:
  case itTremolo:
  case itChordBracket:
    return true;
  default:
    return false;
  }
}

class TPlacer
{
public:
  explicit TPlacer(TNvPaginationRun &ARun)
      : Run(ARun), Score(ARun.Score), Page(*ARun.Page),
        OldDocument(ARun.Score.DocumentVersion <= kLastOldDocumentVersion && !ARun.Score.LaidOut)
  {
  }

  void PlaceSystem(TNvCalcSystem &ASystem);
  void StraightenBeams();

private:
  TNvCalcLine *LineAt(int StaffIndex) const;
  int SpaceOf(const TNvStaff *Staff) const;
  int HalfSpaceShift(const TNvStaff *Staff) const;
  // How far the top line a staff that changes its lines shows at Tick of
  // the column lies below its body's top line (0 for other staves).
  int ShownTopDrop(const TNvStaff *Staff, int Tick) const;
  // Where a staff's notes, stems and beams count from: the top of the
  // five-line body, moved to centre a staff of 1, 2 or 4 lines in it; a
  // tablature staff's inner top, which holds that centring already.
  int NoteOrigin(const TNvCalcLine &L) const
  {
    return IsTab(L.Staff) ? L.InnerTop : HalfSpaceShift(L.Staff) + L.TopY;
  }
  int X(int Tick) const { return Column->LeftX + Column->TickX(Tick); }
  int StartWidths() const
  {
    return Column->SignsWidth();
  }
  int EndWidths() const { return Column->EndWidths(); }
  bool OpensSystem() const
  {
    return Column->System && !Column->System->Columns.empty() &&
           Column->System->Columns.front() == Column;
  }
  const TNvCalcSystemPart *SystemPartOf(const TNvStaff *Staff, int Offset = 0) const;
  int MarkOffset(TNvCalcItem &R, const TNvCalcLine &L);

  void PlaceRecord(TNvCalcItem &R);
  void PlaceItemRecord(TNvCalcItem &R, TNvItem &Item, TNvCalcLine &L);
  void PlaceBarline(TNvCalcItem &R, TNvItem &Item, TNvCalcLine &L);
  void PlaceRest(TNvCalcItem &R, TNvPause &Rest, TNvCalcLine &L);
  void PlaceNote(TNvCalcItem &R, TNvNote &Note, TNvCalcLine &L);
  void PlaceCurve(TNvCalcItem &R, TNvLiga &Liga, TNvCalcLine &L);
  void PlaceLine(TNvCalcItem &R, TNvMark &Mark, TNvCalcLine &L, int MinLength);
  void EndPreviousLine(TNvCalcItem &R, TNvMark &Mark, int Gap);
  void EndTrillBeforeNextNote(TNvCalcItem &R);
  void PlaceLyric(TNvCalcItem &R, TNvItem &Item);
  void PlaceExtenders();
  void PlaceBeam(TNvCalcItem &R);
  void AddContinuedBeams();
  void FinishBeam(TNvCalcItem &Beam, const std::vector<TNvCalcItem *> &Stems);
  void Clamp(TNvCalcItem &R) const;

  TNvPaginationRun &Run;
  TNvScore &Score;
  TNvCalcPage &Page;
  const bool OldDocument;
  TNvCalcSystem *System = nullptr;
  TNvCalcColumn *Column = nullptr;
  int ColumnPosition = 0; // the column's index in the system
  // The beams to finish once the page is placed, each with the system of
  // the stems it draws there: its own, or the next one for the stems it
  // goes on with after a system end.
  struct TBeamPiece
  {
    TNvCalcItem *Beam;
    const TNvCalcSystem *System;
  };
  std::vector<TBeamPiece> Beams;
  std::vector<TNvCalcItem *> PieceStems; // kept from beam to beam
};

TNvCalcLine *TPlacer::LineAt(int StaffIndex) const
{
  const int Index = System->FirstLine + StaffIndex;
  if (StaffIndex < 0 || Index > System->LastLine || Index >= Page.Lines.Count())
    return nullptr;
  return Page.Lines.Items(Index);
}

int TPlacer::SpaceOf(const TNvStaff *Staff) const
{
  const int Space = StaffSpaceAt(Run.LineSpace, Score.Scale(), StaffSizeOf(Staff));
  return IsTab(Staff) ? Space * 13 / 10 : Space;
}

int TPlacer::HalfSpaceShift(const TNvStaff *Staff) const
{
  const int Lines = LinesOf(Staff);
  return Lines == 1 || Lines == 2 || Lines == 4 ? SpaceOf(Staff) / 2 : 0;
}

int TPlacer::ShownTopDrop(const TNvStaff *Staff, int Tick) const
{
  const TNvStaffLines *Shown = Staff ? Staff->LinesAt(Column->MeasureIndex, Tick) : nullptr;
  return Shown ? Shown->UndrawnOverTop() * SpaceOf(Staff) : 0;
}

const TNvCalcSystemPart *TPlacer::SystemPartOf(const TNvStaff *Staff, int Offset) const
{
  const TNvPart *Part = Staff ? Staff->Part() : nullptr;
  const int Index = (Part ? Part->GetIndex() : 0) + Offset;
  if (Index < 0 || Index >= System->Parts.Count())
    return nullptr;
  return System->Parts.Items(Index);
}

// The vertical offset of a mark: its line's top, or for old documents laid
// out for the first time the top of the first line of its part in this
// system, the mark's stored offset converted once to its own staff.
int TPlacer::MarkOffset(TNvCalcItem &R, const TNvCalcLine &L)
{
  if (!OldDocument)
    return L.TopY;
  const TNvCalcSystemPart *Part = SystemPartOf(R.Staff);
  if (!Part || Part->FirstLine >= Page.Lines.Count())
    return L.TopY;
  const int PartTop = Page.Lines.Items(Part->FirstLine)->TopY;
  auto *Mark = ItemCast<TNvMark>(R.AsItem());
  if (Mark && IsOwnRecord(R) && Score.Scale() != 0)
    Mark->SetYOffset(static_cast<int16_t>(
        WrapI16(Mark->YOffset() - int64_t{L.TopY - PartTop} * 100 / Score.Scale())));
  return PartTop;
}

void TPlacer::Clamp(TNvCalcItem &R) const
{
  const int W = Run.PageWidthUnits;
  const int H = Run.PageHeightUnits;
  const bool Nominal = R.Flags & kCalcNominalSpacing;
  if (R.Bounds.Left < 0)
    MoveBy(R, -R.Bounds.Left, 0);
  if (!Nominal && R.Bounds.Top < 0)
    MoveBy(R, 0, -R.Bounds.Top);
  if (R.Bounds.Right > W + (R.Bounds.Right - R.Bounds.Left) / 10)
    MoveBy(R, W - R.Bounds.Right, 0);
  if (!Nominal && R.Bounds.Bottom > H + (R.Bounds.Bottom - R.Bounds.Top) / 10)
    MoveBy(R, 0, H - R.Bounds.Bottom);
}

void TPlacer::PlaceSystem(TNvCalcSystem &ASystem)
{
  System = &ASystem;
  if (System->FirstLine < Page.Lines.Count() && System->LastLine < Page.Lines.Count() &&
      System->FirstLine <= System->LastLine) {
    System->TopY = Page.Lines.Items(System->FirstLine)->TopY;
    System->BottomY = Page.Lines.Items(System->LastLine)->BottomY;
  }
  for (TNvCalcSystemPart *Part : System->Parts.InUse())
    if (Part->FirstLine < Page.Lines.Count() && Part->LastLine < Page.Lines.Count()) {
      Part->TopY = Page.Lines.Items(Part->FirstLine)->TopY;
      Part->BottomY = Page.Lines.Items(Part->LastLine)->BottomY;
    }
  for (int I = 0; I < System->ColumnCount(); ++I) {
    Column = System->Columns[static_cast<size_t>(I)];
    ColumnPosition = I;
    if (!Column)
      continue;
    Column->TopY = System->TopY;
    Column->BottomY = System->BottomY;
    if (Column->Flags & kColumnPlaced)
      continue;
    Column->Flags |= kColumnPlaced;
    for (TNvCalcItem *R : Column->Records.InUse())
      PlaceRecord(*R);
    if (I == 0)
      AddContinuedBeams();
    // Shorter tuplets first: a tuplet that holds another keeps outside it.
    std::vector<TNvCalcItem *> Tuplets;
    for (TNvCalcItem *R : Column->Records.InUse())
      if (IsTupletRecord(*R) && R->Line)
        Tuplets.push_back(R);
    std::stable_sort(Tuplets.begin(), Tuplets.end(), [](TNvCalcItem *A, TNvCalcItem *B) {
      return TupletSpanOf(static_cast<const TNvMark &>(*A->AsItem())) <
             TupletSpanOf(static_cast<const TNvMark &>(*B->AsItem()));
    });
    for (size_t T = 0; T < Tuplets.size(); ++T) {
      TNvCalcItem &R = *Tuplets[T];
      LayoutTupletBracket(Run, R, *Column, HalfSpaceShift(R.Line->Staff) + R.Line->TopY,
                          std::span<TNvCalcItem *const>(Tuplets.data(), T));
      Clamp(R);
    }
  }
  PlaceExtenders();
  if (System->Piece && System->Piece->LevelVerses)
    LevelSystemVerses(Run.Score, *System);
}

void TPlacer::PlaceRecord(TNvCalcItem &R)
{
  TNvCalcLine *L = LineAt(R.StaffIndex);
  if (!L)
    return;
  R.Line = L;
  if (IsTupletRecord(R)) {
    // Its bracket follows once the column's notes stand.
    R.Marker = kMarkerInColumn;
    return;
  }
  const TNvStaff *Staff = L->Staff;
  const int S = SpaceOf(Staff);
  switch (R.Kind) {
  case kCalcConnector: {
    TNvCalcLine *Last = LineAt(R.LastStaffIndex);
    if (!Last)
      Last = L;
    R.Bounds = TRect{Column->RightX + R.Bounds.Left, L->InnerTop, Column->RightX + R.Bounds.Right,
                     Last->InnerBottom};
    R.Bounds.Top += ShownTopDrop(Staff, Column->Length);
    if (LinesOf(Staff) == 1)
      R.Bounds.Top -= S;
    if (LinesOf(Last->Staff) == 1)
      R.Bounds.Bottom += SpaceOf(Last->Staff);
    R.Flags = kCalcHidden;
    for (int I = R.StaffIndex; I <= R.LastStaffIndex; ++I)
      if (const TNvCalcLine *Line = LineAt(I); Line && (Line->Flags & kLineVisible))
        R.Flags = 0;
    break;
  }
  case kCalcStem:
    OffsetY(R.Bounds, NoteOrigin(*L));
    R.Bounds.Left += X(GroupedTick(R.AsItem()));
    R.Bounds.Right += R.Bounds.Left;
    R.Anchors = R.Bounds;
    break;
  case kCalcBeam:
    PlaceBeam(R);
    return; // finished once its stems are placed
  case kCalcStaffMarker:
    R.Bounds = TRect{Column->LeftX, L->InnerTop, Column->RightX, L->InnerBottom};
    break;
  default:
    if (TNvItem *Item = R.AsItem())
      PlaceItemRecord(R, *Item, *L);
    break;
  }
  // Naturals at a column's end stay known as such: the key's column, built
  // again, takes them up.
  R.Marker &= kMarkerPreviousEnd;
  Clamp(R);
}

void TPlacer::PlaceItemRecord(TNvCalcItem &R, TNvItem &Item, TNvCalcLine &L)
{
  const TNvStaff *Staff = L.Staff;
  const int S = SpaceOf(Staff);
  const uint8_t Type = Item.ItemType();
  const bool Continued = R.Marker == kMarkerSpanning;
  auto *Mark = ItemCast<TNvMark>(&Item);
  if (IsBarlineType(Type)) {
    PlaceBarline(R, Item, L);
    return;
  }
  switch (Type) {
  case itBrace: {
    R.Bounds.Left += Column->LeftX;
    WidthToRight(R);
    const TNvCalcSystemPart *Own = SystemPartOf(R.Staff);
    const TNvCalcSystemPart *End = Own;
    if (Score.ViewStyle() != vsPart && Mark)
      if (const TNvCalcSystemPart *P = SystemPartOf(R.Staff, Mark->Value()))
        End = P;
    if (Own)
      R.Bounds.Top += Own->TopY;
    if (End)
      R.Bounds.Bottom += End->BottomY;
    R.Flags = kCalcHidden;
    const int Last = End ? End->LastLine : System->FirstLine + R.StaffIndex;
    for (int I = System->FirstLine + R.StaffIndex; I <= Last && I < Page.Lines.Count(); ++I)
      if (Page.Lines.Items(I)->Flags & kLineVisible)
        R.Flags = 0;
    break;
  }
  case itClef: {
    R.Bounds.Top += L.TopY;
    R.Bounds.Bottom += L.BottomY;
    R.Anchors.Top = L.TopY;
    R.Anchors.Bottom = L.BottomY;
    const int Tick = ItemStart(&Item);
    if (R.Marker & kMarkerPreviousEnd)
      R.Bounds.Left += Column->RightX - EndWidths();
    else if (Tick == 0)
      R.Bounds.Left += Column->LeftX + Column->StartExtra1;
    else if (Tick >= Column->Length)
      R.Bounds.Left += Column->RightX - EndWidths() - (EndWidths() == 0 ? 8 : 0);
    else
      R.Bounds.Left += X(Tick);
    WidthToRight(R);
    break;
  }
  case itKeySignature: {
    const bool AtEnd =
        (R.Marker & kMarkerPreviousEnd) || (Column->Length > 1 && R.Tick >= Column->Length);
    if (R.Marker & kMarkerCourtesy)
      R.Bounds.Left += Column->RightX;
    else if (AtEnd)
      R.Bounds.Left += Column->RightX - EndWidths() + Column->EndClefWidth;
    else if (R.Tick > 0)
      R.Bounds.Left += X(R.Tick);
    else
      R.Bounds.Left += Column->LeftX + Column->StartExtra1 + Column->KeyLeft();
    OffsetY(R.Bounds, L.TopY);
    WidthToRight(R);
    // The clef in force at the key's tick moves it.
    int Clef = 0;
    if (const TNvCalcColumnStaff *Own = ColumnStaffOf(*Column, Staff))
      if (const TNvMark *ClefMark = ClefInForce(*Column, *Own, R.Tick))
        Clef = ClefMark->Kind();
    switch (Clef) {
    case 2:
    case 6:
      OffsetY(R.Bounds, S);
      break;
    case 3:
      OffsetY(R.Bounds, S / 2);
      break;
    case 8:
    case 10:
      OffsetY(R.Bounds, -S / 2);
      break;
    case 9:
      OffsetY(R.Bounds, -S);
      break;
    default:
      break;
    }
    break;
  }
  case itTimeSignature: {
    const int M = Mark ? Mark->Flags() & 0x0C : 0;
    if (M == 0) {
      R.Bounds.Top += L.TopY;
      R.Bounds.Bottom += L.BottomY;
    } else if (M == 4 || M == 8) {
      const TNvCalcLine *Last = LineAt(R.LastStaffIndex);
      if (!Last)
        Last = &L;
      R.Bounds.Top += (L.TopY + Last->TopY) / 2;
      R.Bounds.Bottom += (L.BottomY + Last->BottomY) / 2;
    }
    if (R.Marker & kMarkerCourtesy)
      R.Bounds.Left += Column->RightX;
    else if (ItemStart(&Item) == 0)
      R.Bounds.Left += Column->LeftX + Column->StartExtra1 + Column->TimeLeft();
    else
      R.Bounds.Left += Column->RightX - Column->EndExtra - Column->StartKeyWidth;
    WidthToRight(R);
    break;
  }
  case itNote:
  case itNoteHead:
    if (auto *Note = ItemCast<TNvNote>(&Item))
      PlaceNote(R, *Note, L);
    break;
  case itRest:
    if (auto *Rest = ItemCast<TNvPause>(&Item))
      PlaceRest(R, *Rest, L);
    break;
  case itMeasureNumber:
  case itRehearsal:
    OffsetY(R.Bounds, L.TopY);
    // A system's number stands at its start, over the clef, as engravers
    // print it; after the signs it would take the place of an ending or a
    // rehearsal mark that starts there.
    R.Bounds.Left +=
        Column->LeftX + (Type == itMeasureNumber && OpensSystem() ? 0 : StartWidths());
    WidthToRight(R);
    break;
  case itLiga:
    if (auto *Liga = ItemCast<TNvLiga>(&Item))
      PlaceCurve(R, *Liga, L);
    break;
  case itChord:
  case itFrame:
  case itUserSymbol:
    OffsetY(R.Bounds, L.TopY);
    R.Bounds.Left += X(ItemStart(&Item));
    WidthToRight(R);
    break;
  case itVorschlag:
    break;
  case itLyric:
  case itWords:
    OffsetY(R.Bounds, L.TopY);
    R.Bounds.Left += X(ItemStart(&Item));
    R.Bounds.Right += R.Bounds.Left;
    R.Anchors = R.Bounds;
    PlaceLyric(R, Item);
    break;
  case itPartLabel: {
    // A label the column does not draw (the short label that later systems
    // copy) keeps its bounds relative to its tick: the copies on later
    // pages take them, and the system start takes their width.
    if (R.Flags & kCalcHidden)
      break;
    const TNvCalcSystemPart *Part = SystemPartOf(R.Staff);
    if (Part)
      OffsetY(R.Bounds, (Part->TopY + Part->BottomY + R.Bounds.Top - R.Bounds.Bottom) / 2);
    const int Size = StaffSizeOf(R.Staff);
    // The label (a text item, no mark) stands right-aligned before the
    // system by its own x offset, left of the braces there.
    auto *Label = ItemCast<TNvLyric>(&Item);
    if (Label && Score.Scale() != 0) {
      if (IsOwnRecord(R) && Score.DocumentVersion < kLastOldDocumentVersion && !Score.LaidOut &&
          System->Piece && !System->Piece->Spacing().SystemIndent.empty())
        Label->SetXOffset(static_cast<int16_t>(
            WrapI16(int64_t{Label->XOffset()} - System->Piece->Spacing().SystemIndent[0])));
      if (Label->XOffset() >= 0)
        Label->SetXOffset(static_cast<int16_t>(
            WrapI16(-(int64_t{R.Bounds.Right} * 10000 / Score.Scale() / Size) - 64)));
      R.Bounds.Left += static_cast<int>(int64_t{Label->XOffset()} * Score.Scale() * Size / 10000) +
                       Column->LeftX - System->BraceWidth;
    }
    R.Bounds.Right += R.Bounds.Left;
    R.Anchors = R.Bounds;
    break;
  }
  case itSystemDivider: {
    TNvCalcLine *Last = LineAt(System->LastLine - System->FirstLine);
    if (!Last)
      break;
    R.Line = Last;
    if (Last->PageIndex + 1 < Page.Lines.Count()) {
      const TNvCalcLine *Next = Page.Lines.Items(Last->PageIndex + 1);
      OffsetY(R.Bounds, (Next->TopY + Last->BottomY) / 2);
    }
    break;
  }
  case itSlashRepeat:
    OffsetY(R.Bounds, HalfSpaceShift(Staff) + L.TopY);
    R.Bounds.Left += X(ItemStart(&Item));
    WidthToRight(R);
    break;
  case itMeasureRepeat:
    OffsetY(R.Bounds, HalfSpaceShift(Staff) + L.TopY);
    if (Mark && (Mark->Flags() & 1))
      R.Bounds.Left += Column->LeftX + Column->Width;
    else
      R.Bounds.Left += Column->LeftX + (StartWidths() + Column->Width) / 2;
    WidthToRight(R);
    break;
  case itMultiRest: {
    OffsetY(R.Anchors, L.TopY);
    // The H-bar kind takes the bar's length whatever its count.
    const int Count = !Mark || Mark->Kind() == TNvMark::kMultiRestBar ? 0 : Mark->Value();
    // The room after the signs the measure starts with, where they stand
    // (after the start space and a start barline), else after the barline.
    const int Signs = StartWidths() > 0
                          ? Column->StartExtra1 + StartWidths() + Column->StartExtra2
                          : 0;
    int T;
    switch (Count) {
    case 2:
    case 4:
      T = S / 2;
      break;
    case 3:
    case 5:
      T = 2 * S;
      break;
    case 6:
    case 8:
      T = 3 * S / 2;
      break;
    case 7:
    case 9:
      T = 3 * S;
      break;
    default:
      T = Column->Width - 2 * S - Signs - Column->EndClefWidth;
      break;
    }
    // Centred in the bar, a space clear of the signs at its start and of
    // the next measure's clef at its end.
    R.Anchors.Left += Column->LeftX + (Column->Width - Column->EndClefWidth + Signs - T) / 2;
    R.Anchors.Right = R.Anchors.Left + T;
    T = std::max(T, R.Bounds.Left);
    R.Bounds.Right = (R.Anchors.Right + R.Anchors.Left + T) / 2;
    R.Bounds.Left = (R.Anchors.Right + R.Anchors.Left - T) / 2;
    R.Bounds.Bottom = R.Anchors.Bottom;
    R.Bounds.Top = R.Anchors.Top - R.Bounds.Top;
    break;
  }
  case itDots: {
    const TNvItem *Owner = OwnerItem(&Item);
    if (Owner && (Owner->ItemType() == itNote || Owner->ItemType() == itNoteHead))
      R.Bounds.Left += X(GroupedTick(Owner));
    else if (Owner && Owner->ItemType() == itRest)
      R.Bounds.Left += X(ItemStart(Owner));
    WidthToRight(R);
    break;
  }
  case itAccidental:
    R.Bounds.Left += X(GroupedTick(OwnerItem(&Item)));
    WidthToRight(R);
    break;
  case itJazzMark1:
  case itJazzMark2:
  case itJazzMark3: {
    OffsetY(R.Bounds, HalfSpaceShift(Staff) + L.TopY);
    const TNvItem *Owner = OwnerItem(&Item);
    if (Type != itJazzMark3 && Owner && Owner->RecordSize() > 67 && (Owner->GetU8(67) & 3))
      OffsetY(R.Bounds, Mark && Mark->Kind() != 0 ? S / 2 : -S / 2);
    R.Bounds.Left += X(ItemStart(Owner));
    WidthToRight(R);
    break;
  }
  case itDynamics: {
    const int Y = MarkOffset(R, L);
    OffsetY(R.Bounds, Y);
    const bool Hairpin = Mark && IsHairpin(*Mark);
    if (Hairpin) {
      R.Anchors.Top += Y;
      if (!Continued) {
        const int Tick = ItemStart(&Item);
        R.Bounds.Left += X(Tick);
        R.Bounds.Right += X(Tick + Mark->Value());
      }
      R.Bounds.Right = std::max(R.Bounds.Right, R.Bounds.Left + kMinCurveLength);
    } else {
      R.Bounds.Left += X(ItemStart(&Item));
      WidthToRight(R);
    }
    break;
  }
  case itTrill:
  case itBracketLine:
  case itWavyLine:
  case itPalmMute:
  case itOctaveLine:
  case itGlyphLine:
  case itBarre:
    // A line between two notes is as long as the gap between their heads.
    if (Mark)
      PlaceLine(R, *Mark, L, R.Size * ((Mark->Flags() & kLineBetweenNotes) ? 32 : 128) / 100);
    if (Mark && (Type == itGlyphLine || Type == itBarre))
      EndPreviousLine(R, *Mark, 8);
    if (Mark && Type == itTrill && Mark->Value() > 0)
      EndTrillBeforeNextNote(R);
    break;
  case itFlageolet:
    if (Mark) {
      PlaceLine(R, *Mark, L, R.Size * 256 / 100);
      EndPreviousLine(R, *Mark, 0);
    }
    break;
  case itBend: {
    const int Y = MarkOffset(R, L);
    OffsetY(R.Bounds, Y);
    OffsetY(R.Anchors, Y);
    const int Tick = ItemStart(&Item);
    R.Bounds.Left += X(Tick);
    WidthToRight(R);
    R.Anchors.Left += X(Tick);
    R.Anchors.Right += R.Anchors.Left;
    break;
  }
  case itStaccato:
  case itPortamento:
  case itArrowMark:
    R.Bounds.Left += X(ItemStart(&Item));
    WidthToRight(R);
    break;
  case itSegno:
  case itCoda:
  case itDaCapo:
  case itDalSegno: {
    OffsetY(R.Bounds, L.TopY);
    const int Tick = ItemStart(&Item);
    if (Tick == 0)
      R.Bounds.Left += Column->LeftX + StartWidths();
    else if (Tick >= Column->Length)
      R.Bounds.Left += Column->RightX;
    else
      R.Bounds.Left += X(Tick - 1);
    WidthToRight(R);
    break;
  }
  case itOleObject:
  case itText:
  case itImage:
  case itLine:
  case itRectangle:
  case itEllipse:
  case itArc:
  case itPie:
  case itChordArc: {
    R.Anchors.Top = L.TopY;
    R.Anchors.Left = X(R.Tick);
    OffsetY(R.Bounds, L.TopY);
    R.Bounds.Left += R.Anchors.Left;
    R.Bounds.Right += R.Anchors.Left;
    break;
  }
  case itVolta:
    OffsetY(R.Bounds, L.InnerTop);
    if (!Continued && Mark) {
      R.Bounds.Left += OpensSystem() ? Column->AfterStartSigns() : Column->LeftX + StartWidths();
      R.Bounds.Right = Column->RightX + Mark->RightExtension();
    }
    R.Bounds.Left = std::min(R.Bounds.Left, R.Bounds.Right - 64);
    break;
  case itTremolo:
    if (Mark && IsTwoNoteTremolo(*Mark)) {
      const int Y = MarkOffset(R, L);
      OffsetY(R.Bounds, Y);
      OffsetY(R.Anchors, Y);
      R.Bounds.Left += X(ItemStart(&Item));
      R.Bounds.Right += X(R.Tick);
      R.Bounds.Right = std::max(R.Bounds.Right, R.Bounds.Left);
      break;
    }
    [[fallthrough]];
  default:
    if (IsStaffMark(Type)) {
      const int Y = MarkOffset(R, L);
      OffsetY(R.Bounds, Y);
      OffsetY(R.Anchors, Y);
      R.Bounds.Left += X(ItemStart(&Item));
    } else {
      // Any other symbol stands where its record says: at its tick on its
      // line, so that no record is left in column coordinates.
      OffsetY(R.Bounds, L.TopY);
      R.Bounds.Left += X(R.Tick);
    }
    WidthToRight(R);
    break;
  }
}

void TPlacer::PlaceBarline(TNvCalcItem &R, TNvItem &Item, TNvCalcLine &L)
{
  const TNvCalcLine *Last = LineAt(R.LastStaffIndex);
  if (!Last)
    Last = &L;
  R.Bounds.Top = L.InnerTop;
  R.Bounds.Bottom = Last->InnerBottom;
  const int First = LinesOf(L.Staff);
  if (First == 1)
    R.Bounds.Top -= SpaceOf(L.Staff);
  else if (First == 2)
    R.Bounds.Top -= SpaceOf(L.Staff) / 2;
  const int Lines = LinesOf(Last->Staff);
  if (Lines == 1)
    R.Bounds.Bottom += SpaceOf(Last->Staff);
  else if (Lines == 2)
    R.Bounds.Bottom += SpaceOf(Last->Staff) / 2;
  const uint8_t Type = Item.ItemType();
  const int Tick = ItemStart(&Item);
  R.Bounds.Top += ShownTopDrop(L.Staff, Tick);
  const int Width = R.Bounds.Right;
  if ((Type == itRepeatEnd || Type == itDoubleBar || Type == itFinalBar) && Tick >= Column->Length)
    R.Bounds.Left += Column->LeftX + Column->Width - Width + 4;
  else if (Tick == 0 && (Type == itHeavyLightBar || Type == itBarline))
    R.Bounds.Left += Column->LeftX;
  else if (Tick == 0)
    R.Bounds.Left += Column->LeftX + StartWidths();
  else if (Tick >= Column->Length)
    R.Bounds.Left += Column->LeftX + Column->Width - Width;
  else if (Type == itBarline)
    R.Bounds.Left += Column->LeftX + (Column->TickX(Tick) + Column->TickX(R.Tick)) / 2;
  else
    R.Bounds.Left += X(Tick);
  WidthToRight(R);
}

void TPlacer::PlaceNote(TNvCalcItem &R, TNvNote &Note, TNvCalcLine &L)
{
  OffsetY(R.Bounds, NoteOrigin(L));
  const int Tick = GroupedTick(&Note);
  R.Bounds.Left += X(Tick);
  R.Bounds.Right += R.Bounds.Left;
  const int Length = Note.Length();
  const int Key = Note.Play.Key + OctaveLineShift(*Column, R.Staff, Note.Start(), Length);
  Note.Play.Key = static_cast<uint8_t>(std::clamp(Key, 0, 127));
}

void TPlacer::PlaceRest(TNvCalcItem &R, TNvPause &Rest, TNvCalcLine &L)
{
  const int S = SpaceOf(L.Staff);
  const int Value = Rest.Value();
  const int Height = L.BottomY - L.TopY;
  if (Value == kWholeRest || Value == kHalfRest) {
    const int Edge = Value == kWholeRest ? R.Bounds.Top : R.Bounds.Bottom;
    if (Edge <= -S || Edge >= Height + S)
      R.Flags = kCalcLedgerStroke;
  }
  OffsetY(R.Bounds, (L.TopY + L.BottomY) / 2 - 2 * S);
  // On a staff that shows fewer lines than its body, from its bottom line,
  // the rest keeps to the lines shown.
  const TNvStaffLines *Shown =
      L.Staff ? L.Staff->LinesAt(Column->MeasureIndex, Rest.Start()) : nullptr;
  if (Shown)
    OffsetY(R.Bounds, Shown->LinesAbove() * S / 2);
  if (Value == kWholeRest || Value == kHalfRest) {
    const int Lines = Shown ? Shown->Lines : LinesOf(L.Staff);
    if (Lines == 1)
      OffsetY(R.Bounds, S);
    else if (Lines == 2 || Lines == 4)
      OffsetY(R.Bounds, S / 2);
  }
  const TNvItem *Owner = OwnerItem(&Rest);
  if (Owner && Owner->ItemType() == itVorschlag)
    R.Bounds.Left += X(ItemStart(Owner));
  else if (Value >= Column->Length && Rest.Start() == 0)
    // A whole-measure rest stands in the middle of the column's content,
    // in the piece's first measure as in any other.
    R.Bounds.Left += (Column->LeftX + Column->RightX + StartWidths()) / 2;
  else
    R.Bounds.Left += X(Rest.Start());
  WidthToRight(R);
}

void TPlacer::PlaceCurve(TNvCalcItem &R, TNvLiga &Liga, TNvCalcLine &L)
{
  if (R.Marker != kMarkerSpanning) {
    OffsetY(R.Anchors, L.TopY);
    const int Start = GroupedTick(OwnerItem(&Liga));
    const int End = R.Tick;
    switch (R.Marker) {
    case kMarkerSplitFirst:
      R.Anchors.Left += Column->LeftX;
      R.Anchors.Right += X(Start);
      break;
    case kMarkerSplitSecond:
      R.Anchors.Left += X(End);
      R.Anchors.Right += Column->RightX;
      break;
    default:
      R.Anchors.Left += X(Start);
      R.Anchors.Right += X(End);
      break;
    }
  } else {
    OffsetY(R.Anchors, L.TopY);
  }
  R.Anchors.Right = std::max(R.Anchors.Right, R.Anchors.Left + kMinCurveLength);
  const int D = R.Anchors.Right - R.Anchors.Left;
  if (Liga.Control(0) == 0 && Liga.Control(1) == 0 && Liga.Control(2) == 0 &&
      Liga.Control(3) == 0) {
    const TNvSlurControls C = CurveControlPoints(D, R.Anchors.Bottom - R.Anchors.Top, Liga.Flags());
    Liga.SetControl(0, static_cast<int16_t>(C.C1X));
    Liga.SetControl(1, static_cast<int16_t>(C.C1Y));
    Liga.SetControl(2, static_cast<int16_t>(C.C2X));
    Liga.SetControl(3, static_cast<int16_t>(C.C2Y));
  }
  R.ExtraWord = static_cast<uint16_t>(std::clamp(D, 0, 0xFFFF));
  const TPoint P1{R.Anchors.Left + Liga.Control(0), R.Anchors.Top + Liga.Control(1)};
  const TPoint P2{R.Anchors.Right + Liga.Control(2), R.Anchors.Bottom + Liga.Control(3)};
  R.Bounds.Left = std::min({R.Anchors.Left, R.Anchors.Right, P1.X, P2.X});
  R.Bounds.Right = std::max({R.Anchors.Left, R.Anchors.Right, P1.X, P2.X});
  R.Bounds.Top = std::min({R.Anchors.Top, R.Anchors.Bottom, P1.Y, P2.Y});
  R.Bounds.Bottom = std::max({R.Anchors.Top, R.Anchors.Bottom, P1.Y, P2.Y});
  if (const TNvCalcItem *Next = NextCalcItem(R))
    R.ExtraWord = Next->ExtraWord;
}

void TPlacer::PlaceLine(TNvCalcItem &R, TNvMark &Mark, TNvCalcLine &L, int MinLength)
{
  const int Y = MarkOffset(R, L);
  OffsetY(R.Bounds, Y);
  R.Anchors.Top += Y;
  if (R.Marker != kMarkerSpanning) {
    R.Bounds.Left += X(ItemStart(&Mark));
    R.Bounds.Right += X(R.Tick);
    R.Bounds.Right = std::max(R.Bounds.Right, R.Bounds.Left + MinLength);
  }
}

// A trill's wave lasts to the end of its last note: it stops two spaces
// before the middle of the next one, clear of a mordent or turn centred
// over that note.
void TPlacer::EndTrillBeforeNextNote(TNvCalcItem &R)
{
  if (R.Marker == kMarkerSpanning)
    return;
  const int End = X(R.Tick) - 2 * SpaceOf(R.Staff);
  R.Bounds.Right = std::max(std::min(R.Bounds.Right, End), R.Bounds.Left + R.Size * 128 / 100);
}

// The previous line of the same type, staff and part in this system ends
// Gap before this one.
void TPlacer::EndPreviousLine(TNvCalcItem &R, TNvMark &Mark, int Gap)
{
  const uint8_t Type = Mark.ItemType();
  auto Matches = [&](const TNvCalcItem *Q) {
    const auto *Other = ItemCast<const TNvMark>(Q->AsItem());
    return Q != &R && Q->Kind == kCalcSymbol && Other && Other->ItemType() == Type &&
           Other->StaffVoice() >> 4 == Mark.StaffVoice() >> 4 && Q->Staff == R.Staff &&
           Q->Bounds.Left < R.Bounds.Left;
  };
  for (int I = ColumnPosition; I >= 0; --I) {
    TNvCalcColumn *C = System->Columns[static_cast<size_t>(I)];
    if (!C)
      continue;
    const auto Records = C->Records.InUse();
    for (auto It = Records.rbegin(); It != Records.rend(); ++It) {
      TNvCalcItem *Q = *It;
      if (C == Column && Q == &R)
        continue;
      if (Matches(Q) && (C != Column || ItemStart(Q->AsItem()) < Mark.Start())) {
        Q->Bounds.Right = std::min(Q->Bounds.Right, R.Bounds.Left - Gap);
        return;
      }
    }
  }
}

void TPlacer::PlaceLyric(TNvCalcItem &R, TNvItem &Item)
{
  auto *Lyric = ItemCast<TNvLyric>(&Item);
  if (!Lyric || !(Lyric->Flags() & TNvLyric::kContinuesWord))
    return;
  const TNvMeasure *Measure = Lyric->OwnerMeasure();
  const TNvPart *Part = R.Staff ? R.Staff->Part() : nullptr;
  const TNvCalcItem *Found = nullptr;
  for (int I = ColumnPosition; I >= 0 && !Found; --I) {
    const TNvCalcColumn *C = System->Columns[static_cast<size_t>(I)];
    if (!C)
      continue;
    for (auto It = C->Lyrics.rbegin(); It != C->Lyrics.rend() && !Found; ++It) {
      const TNvCalcItem *Q = *It;
      const auto *Other = Q && Q->IsLive() ? ItemCast<const TNvLyric>(Q->AsItem()) : nullptr;
      if (!Other || Other == Lyric || (Q->Staff ? Q->Staff->Part() : nullptr) != Part ||
          Other->LyricLine() != Lyric->LyricLine() || Other->StaffVoice() != Lyric->StaffVoice())
        continue;
      const TNvMeasure *M = Other->OwnerMeasure();
      const bool Earlier = C != Column || (M == Measure && Other->Start() < Lyric->Start()) ||
                           (M && Measure && M->GetIndex() < Measure->GetIndex());
      if (Earlier)
        Found = Q;
    }
  }
  TCanvas &Canvas = Run.Canvas;
  Canvas.Font().SetPixelsPerInch(96);
  Canvas.Font().SetName(Lyric->FontName().empty() ? std::string("Arial") : Lyric->FontName());
  Canvas.Font().SetStyle(TFontStyles::FromBits(Lyric->FontStyle()));
  Canvas.Font().SetSize(Lyric->FontSize() ? 8 * Lyric->FontSize() : 64);
  const int W = Canvas.TextWidth("-");
  // The hyphen's place: midway between the syllables, or just left of this
  // one without an earlier syllable in the system. Over a long gap the
  // hyphen repeats, one in the middle of each stretch of at most
  // kHyphenStretch spaces, ExtraWord apart.
  R.ExtraWord = 0;
  if (!Found) {
    R.Bounds.Left -= W;
    return;
  }
  const int Gap = R.Bounds.Left - Found->Anchors.Right;
  const int Stretch = kHyphenStretch * SpaceOf(R.Line ? R.Line->Staff : nullptr);
  const int Count = Stretch > 0 ? std::clamp(Gap / Stretch, 1, kMostHyphens) : 1;
  if (Count == 1) {
    R.Bounds.Left = (Found->Anchors.Right + R.Bounds.Left - W) / 2;
    return;
  }
  const int Step = Gap / Count;
  R.Bounds.Left = Found->Anchors.Right + (Step - W) / 2;
  R.ExtraWord = static_cast<uint16_t>(std::clamp(Step, 0, 0xFFFF));
}

// A melisma line runs from its syllable to the right of the last head of
// its voice before the verse's next syllable or a rest of the voice, in
// this system; its end is the record's right (the anchors keep the
// syllable's box).
void TPlacer::PlaceExtenders()
{
  const int Count = System->ColumnCount();
  for (int I = 0; I < Count; ++I) {
    TNvCalcColumn *From = System->Columns[static_cast<size_t>(I)];
    if (!From)
      continue;
    for (TNvCalcItem *R : From->Lyrics) {
      const auto *Lyric = R && R->IsLive() ? ItemCast<const TNvLyric>(R->AsItem()) : nullptr;
      if (!Lyric || !Lyric->Extender || !R->Line)
        continue;
      const TNvPart *Part = R->Staff ? R->Staff->Part() : nullptr;
      const auto SameVoice = [&](const TNvCalcItem *Q, uint8_t StaffVoice) {
        return (Q->Staff ? Q->Staff->Part() : nullptr) == Part && StaffVoice == Lyric->StaffVoice();
      };
      int End = R->Anchors.Right;
      bool Stopped = false;
      for (int J = I; J < Count && !Stopped; ++J) {
        const TNvCalcColumn *C = System->Columns[static_cast<size_t>(J)];
        if (!C)
          continue;
        // In the syllable's own column only what follows it counts.
        const int After = J == I ? Lyric->Start() : -1;
        int Stop = 0x10000;
        for (const TNvCalcItem *Q : C->Lyrics) {
          const auto *Other = Q && Q->IsLive() ? ItemCast<const TNvLyric>(Q->AsItem()) : nullptr;
          if (Other && Other->ItemType() == itLyric && Other->LyricLine() == Lyric->LyricLine() &&
              SameVoice(Q, Other->StaffVoice()) && Other->Start() > After)
            Stop = std::min<int>(Stop, Other->Start());
        }
        for (const TNvCalcItem *Q : C->Records.InUse())
          if (const auto *Rest = ItemCast<const TNvPause>(Q->AsItem());
              Rest && Q->Kind == kCalcSymbol && SameVoice(Q, Rest->StaffVoice()) &&
              Rest->Start() > After)
            Stop = std::min<int>(Stop, Rest->Start());
        for (const TNvCalcItem *Q : C->Records.InUse()) {
          const auto *Note = ItemCast<const TNvNote>(Q->AsItem());
          if (!Note || Q->Kind != kCalcSymbol || Note->Hidden || !SameVoice(Q, Note->StaffVoice()) ||
              Note->Start() <= After || Note->Start() >= Stop)
            continue;
          const TNvItem *Owner = OwnerItem(Note);
          if (!Owner || Owner->ItemType() != itVorschlag)
            End = std::max(End, Q->Bounds.Right);
        }
        Stopped = Stop <= 0xFFFF;
      }
      R->Bounds.Right = End;
    }
  }
}

void TPlacer::PlaceBeam(TNvCalcItem &R)
{
  if (R.Points.empty())
    return;
  const TNvCalcItem *FirstStem = R.Points.front();
  const TNvCalcItem *LastStem = R.Points.back();
  const TNvCalcLine *First = LineAt(FirstStem->StaffIndex);
  const TNvCalcLine *Last =
      LastStem->OwnerColumn() == Column ? LineAt(LastStem->StaffIndex) : First;
  if (!First)
    return;
  if (!Last)
    Last = First;
  R.Bounds.Top += NoteOrigin(*First);
  R.Bounds.Bottom += NoteOrigin(*Last);
  R.Marker = kMarkerInColumn;
  Beams.push_back({&R, System});
}

// The beams of the column before the system's first one, when that column
// stands in an earlier system, go on over their stems in this column.
void TPlacer::AddContinuedBeams()
{
  TNvPiece *Piece = System->Piece;
  const size_t Before = Column->MeasureIndex - size_t{1};
  if (!Piece || Column->MeasureIndex == 0 || Before >= Piece->ColumnRecords().size())
    return;
  const TNvCalcColumn *Previous = Piece->ColumnRecords()[Before];
  if (!Previous || !Previous->System || Previous->System == System)
    return;
  for (TNvCalcItem *R : Previous->Records.InUse())
    if (R->Kind == kCalcBeam &&
        std::any_of(R->Points.begin(), R->Points.end(),
                    [&](const TNvCalcItem *Stem) { return Stem->OwnerColumn() == Column; }))
      Beams.push_back({R, System});
}

namespace {

bool StemDown(const TNvCalcItem &Stem)
{
  const auto *Note = ItemCast<const TNvNote>(Stem.AsItem());
  return Note && (Note->Flags() & TNvNote::nfStemDown);
}

int StemTip(const TNvCalcItem &Stem)
{
  return StemDown(Stem) ? Stem.Bounds.Bottom : Stem.Bounds.Top;
}

// Stems in the order of their notes: by column, by tick (of the grace
// group for grace notes) and then from left to right. The stems of a
// column not yet placed keep their order among themselves.
void SortBeamStems(std::vector<TNvCalcItem *> &Stems)
{
  auto Key = [](const TNvCalcItem *Stem) {
    const TNvCalcColumn *Column = Stem->OwnerColumn();
    return std::make_tuple(Column ? Column->StartTick : 0, GroupedTick(Stem->AsItem()),
                           Stem->Bounds.Left);
  };
  std::stable_sort(Stems.begin(), Stems.end(),
                   [&](const TNvCalcItem *A, const TNvCalcItem *B) { return Key(A) < Key(B); });
}

} // namespace

// A beam's extent from the stems of its own system, once every column of
// the page is placed: a beam across a barline reaches its stems in the next
// column as they stand; one across a system end ends at its last stem of
// the system.
void TPlacer::FinishBeam(TNvCalcItem &Beam, const std::vector<TNvCalcItem *> &Stems)
{
  if (Stems.back()->OwnerColumn() != Beam.OwnerColumn())
    Beam.Bounds.Bottom = StemTip(*Stems.back());
  int Down = 1;
  int Up = 1;
  for (const TNvCalcItem *Stem : Stems) {
    const auto *Note = ItemCast<const TNvNote>(Stem->AsItem());
    if (!Note)
      continue;
    const int Count = (Note->BeamFlags() >> 4) & 7;
    if (Note->Flags() & TNvNote::nfStemDown)
      Down = std::max(Down, Count);
    else
      Up = std::max(Up, Count);
  }
  Beam.Bounds.Left = Stems.front()->Bounds.Left;
  Beam.Bounds.Right = Stems.back()->Bounds.Right;
  Beam.Bounds = NormalizeRect(Beam.Bounds);
  Beam.Bounds.Top -= kBeamThickness * Down;
  Beam.Bounds.Bottom += kBeamThickness * Up;
  Clamp(Beam);
}

// Every beam of the page gets its extent, and the stems of each system's
// part of a beam of more than two stems stand on one straight line.
void TPlacer::StraightenBeams()
{
  for (const TBeamPiece &Piece : Beams) {
    TNvCalcItem &Beam = *Piece.Beam;
    SortBeamStems(Beam.Points);
    PieceStems.clear();
    for (TNvCalcItem *Stem : Beam.Points)
      if (StandsIn(*Stem, Piece.System))
        PieceStems.push_back(Stem);
    if (PieceStems.empty())
      continue;
    if (StandsIn(Beam, Piece.System))
      FinishBeam(Beam, PieceStems);
    if (PieceStems.size() <= 2)
      continue;
    TNvCalcItem &F = *PieceStems.front();
    TNvCalcItem &E = *PieceStems.back();
    const int X1 = F.Bounds.Left;
    const double K =
        E.Bounds.Right == X1 ? 1.0 : double(StemTip(F) - StemTip(E)) / (E.Bounds.Right - X1);
    const bool FDown = StemDown(F);
    for (size_t I = 1; I + 1 < PieceStems.size(); ++I) {
      TNvCalcItem &M = *PieceStems[I];
      const int Shift = static_cast<int>(Round(K * (M.Bounds.Left - X1)));
      const bool MDown = StemDown(M);
      if (FDown) {
        if (MDown)
          M.Bounds.Bottom = F.Bounds.Bottom - Shift;
        else
          M.Bounds.Top = F.Bounds.Bottom - Shift - kBeamThickness;
      } else {
        if (MDown)
          M.Bounds.Bottom = F.Bounds.Top - Shift + kBeamThickness;
        else
          M.Bounds.Top = F.Bounds.Top - Shift;
      }
    }
    if (StemDown(E) != FDown) {
      if (StemDown(E))
        E.Bounds.Bottom += kBeamThickness;
      else
        E.Bounds.Top -= kBeamThickness;
    }
  }
}

} // namespace

int GroupedTick(const TNvItem *Item)
{
  if (!Item)
    return 0;
  if (TNvItemOwner *Owner = Item->Owner())
    if (const auto *Group = ItemCast<const TNvVorschlag>(Owner->OwnerAsItem()))
      return Group->Start();
  return ItemStart(Item);
}

TNvSlurControls SlurControlPoints(int Width, int Rise, bool Below)
{
  int A = 2;
  int B = 1;
  if (Width >= 9) {
    B = static_cast<int>(Round(std::log(Width / 8.0)));
    A = 2 * B;
  }
  const double G = Width == 0 ? 0.0 : std::atan(double(Rise) / Width);
  auto R8 = [](double V) { return 8 * static_cast<int>(Round(V)); };
  TNvSlurControls C;
  if (Below) {
    double F = G + M_PI / 4;
    C.C1X = R8(A * std::cos(F) - B * std::sin(F));
    C.C1Y = R8(A * std::sin(F) + B * std::cos(F));
    F = G - M_PI / 4;
    C.C2X = R8(-A * std::cos(F) - B * std::sin(F));
    C.C2Y = R8(-A * std::sin(F) + B * std::cos(F));
  } else {
    double F = M_PI / 4 - G;
    C.C1X = R8(A * std::cos(F) - B * std::sin(F));
    C.C1Y = -R8(A * std::sin(F) + B * std::cos(F));
    F = -G - M_PI / 4;
    C.C2X = R8(-A * std::cos(F) - B * std::sin(F));
    C.C2Y = -R8(-A * std::sin(F) + B * std::cos(F));
  }
  return C;
}

TNvSlurControls CurveControlPoints(int Width, int Rise, uint8_t Flags)
{
  const bool Tie = (Flags & TNvLiga::lfTie) != 0;
  return SlurControlPoints(Tie ? std::min(Width, kTieBowWidth) : Width, Rise,
                           (Flags & TNvLiga::lfBelow) != 0);
}

int OctaveLineShift(const TNvCalcColumn &Column, const TNvStaff *Staff, int Tick, int Length)
{
  int Shift = 0;
  for (const TNvCalcItem *R : Column.OctaveLines) {
    const auto *Line = R ? ItemCast<const TNvMark>(R->AsItem()) : nullptr;
    const TNvCalcColumn *Start = R ? R->OwnerColumn() : nullptr;
    if (!Line || !Start || R->Staff != Staff || Line->ItemType() != itOctaveLine)
      continue;
    // The line's span in this column's ticks, cut at the column's ends.
    const int64_t Begin = int64_t{Start->StartTick} + Line->Start() - Column.StartTick;
    const int64_t End = std::min<int64_t>(Begin + Line->Value(), Column.Length);
    if (std::max<int64_t>(Begin, 0) >= int64_t{Tick} + std::max(Length, 1) || End <= Tick)
      continue;
    static constexpr int Shifts[4] = {12, -12, 24, -24};
    if (Line->Kind() < 4)
      Shift += Shifts[Line->Kind()];
  }
  return Shift;
}

namespace {

// The height of a bracket's line (anchors left-top to right-bottom) at X.
double BracketYAt(const TRect &Line, int X)
{
  if (Line.Right == Line.Left)
    return Line.Top;
  return Line.Top + double(Line.Bottom - Line.Top) * (X - Line.Left) / (Line.Right - Line.Left);
}

// How far the bracket Line of tuplet Outer moves so that it clears, by Gap,
// the brackets of Inner that stand on its side within its notes.
int ClearInnerBrackets(const TRect &Line, const TNvMark &Outer, const TNvCalcItem &Own,
                       std::span<TNvCalcItem *const> Inner, int Gap)
{
  const bool Below = Outer.Flags() & kTupletBelow;
  const int From = Outer.Start();
  const int To = From + TupletSpanOf(Outer);
  int Shift = 0;
  for (const TNvCalcItem *P : Inner) {
    const auto &Mark = static_cast<const TNvMark &>(*P->AsItem());
    const int Start = Mark.Start();
    if (P->Line != Own.Line || Mark.StaffVoice() != Outer.StaffVoice() ||
        bool(Mark.Flags() & kTupletBelow) != Below || Start < From ||
        Start + TupletSpanOf(Mark) > To)
      continue;
    for (const auto &[X, Y] : {std::pair{P->Anchors.Left, P->Anchors.Top},
                               std::pair{P->Anchors.Right, P->Anchors.Bottom}}) {
      const int Need = static_cast<int>(Round((Below ? Y + Gap : Y - Gap) - BracketYAt(Line, X)));
      Shift = Below ? std::max(Shift, Need) : std::min(Shift, Need);
    }
  }
  return Shift;
}

} // namespace

void LayoutTupletBracket(TNvPaginationRun &Run, TNvCalcItem &R, const TNvCalcColumn &Column,
                         int Offset, std::span<TNvCalcItem *const> Inner)
{
  OffsetY(R.Anchors, Offset);
  const auto *Tuplet = ItemCast<const TNvMark>(R.AsItem());
  const TNvMeasure *Measure = Tuplet ? Tuplet->OwnerMeasure() : nullptr;
  if (!Tuplet || !Measure)
    return;
  const TNvScore &Score = Run.Score;
  const TNvStaff *Staff = R.Line ? R.Line->Staff : R.Staff;
  const int64_t Z = StaffSizeOf(Staff);
  const int64_t Scale = Score.Scale();
  const int S = StaffSpaceAt(Run.LineSpace, static_cast<int>(Scale), static_cast<int>(Z));
  const bool Below = Tuplet->Flags() & 0x10;
  const int Start = Tuplet->Start();
  const int Span = TupletSpan(Tuplet->Kind(), Tuplet->Value());
  const uint8_t Voice = Tuplet->StaffVoice();
  const int64_t PlainStem = Z * Scale * Score.StemLength() * 8 / 30000;
  const int64_t RestRoom =
      (int64_t{Score.StemLength()} * 8 + Score.StemExtra()) * Scale * Z / 10000;

  // Per event the bracket's height at it, relative to the line's top.
  std::vector<int> Values;
  int Latest = Start;
  int LastStart = -1;
  int Beam = 0;
  for (int I = 0; I < Measure->ItemCount(); ++I) {
    const TNvItem *Item = Measure->GetItem(I);
    const auto *Note = ItemCast<const TNvNote>(Item);
    const auto *Rest = ItemCast<const TNvPause>(Item);
    if (!(Note && Item->ItemType() == itNote) && !Rest)
      continue;
    const int At = Note ? Note->Start() : Rest->Start();
    const int Length = Note ? Note->Length() : Rest->Length();
    const uint8_t Own = Note ? Note->StaffVoice() : Rest->StaffVoice();
    if (Own != Voice || At + Length <= Start || At >= Start + Span || At < Latest)
      continue;
    Latest = At;
    if (Note) {
      const int Position = static_cast<int8_t>(Note->StaffStep);
      int64_t O = int64_t{Position} * S / 2 - S / 2;
      const bool Down = Note->Flags() & TNvNote::nfStemDown;
      const int64_t OwnStem =
          (int64_t{Note->StemLength()} * 8 + Score.StemExtra()) * Scale * Z / 10000;
      if (Below)
        O += 2 * S + (Note->Value() <= 256 && Down ? OwnStem : PlainStem);
      else
        O -= (Note->Value() > 256 || Down ? PlainStem : OwnStem) + S;
      const int V = static_cast<int>(O);
      if (At == LastStart && !Values.empty()) {
        // A chord member keeps the outermost height.
        Values.back() = Below ? std::max(Values.back(), V) : std::min(Values.back(), V);
      } else {
        Values.push_back(V);
      }
      LastStart = At;
      if (Note->BeamGroup != 0)
        Beam = Note->BeamGroup;
    } else {
      const int64_t O = int64_t{Rest->VerticalOffset()} * Scale * Z / 10000 + 2 * S;
      Values.push_back(static_cast<int>(Below ? O + RestRoom : O - RestRoom));
      LastStart = At;
    }
  }
  int M = Latest;
  if (M == Start)
    M = Start + std::max(Span - 1, 0);
  R.Anchors.Left += Column.LeftX + Column.TickX(Start);
  R.Anchors.Right += Column.LeftX + Column.TickX(M);
  R.Anchors.Top += Values.empty() ? 0 : Values.front();

  // Along the beam of its notes when they have one.
  const TNvCalcItem *BeamRecord = nullptr;
  if (Beam != 0)
    for (const TNvCalcItem *Q : Column.Records.InUse()) {
      const auto *First = Q->Kind == kCalcBeam && !Q->Points.empty()
                              ? ItemCast<const TNvNote>(Q->Points.front()->AsItem())
                              : nullptr;
      if (First && First->BeamGroup == Beam && First->OwnerMeasure() == Measure) {
        BeamRecord = Q;
        break;
      }
    }
  const TNvCalcItem *F = BeamRecord ? BeamRecord->Points.front() : nullptr;
  const TNvCalcItem *E = BeamRecord ? BeamRecord->Points.back() : nullptr;
  if (F && E && E->Bounds.Right != F->Bounds.Left) {
    const int Rise = Below ? E->Bounds.Bottom - F->Bounds.Bottom : E->Bounds.Top - F->Bounds.Top;
    R.Anchors.Bottom =
        R.Anchors.Top + static_cast<int>(Round(double(Rise) * (R.Anchors.Right - R.Anchors.Left) /
                                               (E->Bounds.Right - F->Bounds.Left)));
  } else {
    R.Anchors.Bottom += Values.empty() ? 0 : Values.back();
  }
  // The bracket keeps off the staff, a space over its top line or under its
  // bottom line, with its slope: stems that end inside the staff would put
  // it across the lines.
  if (const TNvCalcLine *L = R.Line) {
    const int Lo = std::min(R.Anchors.Top, R.Anchors.Bottom);
    const int Hi = std::max(R.Anchors.Top, R.Anchors.Bottom);
    const int Shift =
        Below ? std::max(0, L->InnerBottom + S - Lo) : std::min(0, L->InnerTop - S - Hi);
    OffsetY(R.Anchors, Shift);
  }
  // Around the tuplets nested in it, with room for their numbers.
  OffsetY(R.Anchors, ClearInnerBrackets(R.Anchors, *Tuplet, R, Inner, 2 * S));
  R.Bounds = R.Anchors;
  R.Anchors.Bottom += Tuplet->Rise();
  const int Lo = std::min(R.Anchors.Top, R.Anchors.Bottom);
  const int Hi = std::max(R.Anchors.Top, R.Anchors.Bottom);
  R.Bounds.Top = Below ? Lo - kTupletRoom : Lo;
  R.Bounds.Bottom = Below ? Hi : Hi + kTupletRoom;
}

void PlaceSystemItems(TNvPaginationRun &Run)
{
  if (!Run.Page)
    return;
  TPlacer Placer(Run);
  for (TNvCalcSystem *System : Run.Page->Systems.InUse())
    Placer.PlaceSystem(*System);
  Placer.StraightenBeams();
}

} // namespace nv
