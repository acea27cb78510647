// TNvWindow: the note cursor - the path it names, its cursor stops and
// snapping, the clef offset that bounds its pitch step, its setters and the
// validation that keeps it on the current layout after every pagination.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "layout/NvCalcRecords.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

// The pitch step plus the clef offset stays within this range.
constexpr int LowestStep = 37;
constexpr int HighestStep = 89;

// The flat voice number of voice Voice of staff Staff of Part, -1 without one.
int VoiceNumber(const TNvPart *Part, int Staff, int Voice)
{
  // A missing part, staff or voice gives -1 instead of a crash; StoreCursorVoice turns that into
  // 0, while SnapPositionIn matches items against it as it is.
  const TNvStaff *StaffObject = Part ? Part->GetStaff(Staff) : nullptr;
  const TNvVoice *VoiceObject = StaffObject ? StaffObject->GetVoice(Voice) : nullptr;
  return VoiceObject ? VoiceObject->FlatIndex() : -1;
}

// Index kept within 0 .. Count - 1 (left as it is for an empty list).
void ClampIndex(int &Index, int Count)
{
  // std::clamp is undefined when its upper bound is below its lower one, and Count 0 would ask for
  // 0 .. -1.
  if (Count > 0)
    Index = std::clamp(Index, 0, Count - 1);
}

} // namespace

// ------------------------------------------------------------- the path

TNvPiece *TNvWindow::GetCursorPiece() const
{
  return FScore ? FScore->GetPiece(FCursor.Piece) : nullptr;
}

// Each step of the path is resolved through the one above it, so a null score or piece comes out
// as null here and in the staff, voice and measure getters built on this one.
TNvPart *TNvWindow::GetCursorPart() const
{
  const TNvPiece *Piece = GetCursorPiece();
  return Piece ? Piece->GetPart(FCursor.Part) : nullptr;
}

TNvStaff *TNvWindow::GetCursorStaff() const
{
  const TNvPart *Part = GetCursorPart();
  return Part ? Part->GetStaff(FCursor.Staff) : nullptr;
}

TNvVoice *TNvWindow::GetCursorVoice() const
{
  const TNvStaff *Staff = GetCursorStaff();
  return Staff ? Staff->GetVoice(FCursor.Voice) : nullptr;
}

// Measures hang on the part, not on the staff, so the cursor's staff and voice play no role here.
TNvMeasure *TNvWindow::GetCursorMeasure() const
{
  const TNvPart *Part = GetCursorPart();
  return Part ? Part->GetMeasure(FCursor.Measure) : nullptr;
}

TNvCalcSystem *TNvWindow::GetCursorSystem() const
{
  const TNvCalcColumn *Column = CursorColumn();
  return Column ? Column->System : nullptr;
}

TNvCalcPage *TNvWindow::PageRecord(int Index) const
{
  if (!FScore)
    return nullptr;
  // The window's page count and the score's list of records are separate counts; the index must
  // lie within both before the list is read.
  const int Count = std::min(FPageCount, static_cast<int>(FScore->PageRecords().size()));
  return Index >= 0 && Index < Count ? FScore->PageRecords()[static_cast<size_t>(Index)] : nullptr;
}

int TNvWindow::PageShowingMeasure(const TNvPiece &Piece, int PieceIndex, int Measure) const
{
  // A stand-alone piece names its page from 1; 0 puts it on every page,
  // where no page is its own.
  if (Piece.StandAlone()) {
    // Page 3 gives index 2. The 0 case gives -1, which PageRecord answers with null, so the caller
    // gets -1 and leaves the page as it is.
    const int Own = Piece.StandAlonePage() - 1;
    return PageRecord(Own) ? Own : -1;
  }
  // Pages are searched from the last one back, and the first whose starting piece and column do
  // not lie after the wanted ones is the answer. With pages starting at measures 0, 8 and 15 of
  // one piece, measure 10 fails on 15 and stops at 8, the second page. Pages without music are
  // passed over.
  for (int I = FPageCount - 1; I >= 0; --I) {
    const TNvCalcPage *Page = PageRecord(I);
    if (!Page || Page->NoMusic)
      continue;
    if (Page->FirstPiece < PieceIndex ||
        (Page->FirstPiece == PieceIndex && Page->FirstColumn <= Measure))
      return I;
  }
  return -1;
}

int TNvWindow::GetCursorStaffIndex() const
{
  const TNvCalcColumn *Column = CursorColumn();
  const TNvCalcLine *Line = Column ? CursorStaffLine(*Column) : nullptr;
  return Line ? Line->PageIndex : -1;
}

int TNvWindow::GetCursorStaffLine() const
{
  const TNvCalcColumn *Column = CursorColumn();
  const TNvCalcLine *Line = Column ? CursorStaffLine(*Column) : nullptr;
  return Line ? Line->Number : 0;
}

int TNvWindow::GetCursorSystemIndex() const
{
  const TNvPiece *Piece = GetCursorPiece();
  const TNvCalcColumn *Column = CursorColumn();
  if (!Piece || Piece->StandAlone() || !Column || !Column->System)
    return 0;
  const TNvCalcColumn *First = Piece->ColumnRecord(0);
  // System numbers are made relative to the piece's first system: with the first numbered 4, a
  // cursor in system 6 gives 2. The result never goes below 0.
  const int FirstSystem = First && First->System ? First->System->Number : 0;
  return std::max(Column->System->Number - FirstSystem, 0);
}

int TNvWindow::CursorVoiceNumber() const
{
  return VoiceNumber(GetCursorPart(), FCursor.Staff, FCursor.Voice);
}

void TNvWindow::StoreCursorVoice()
{
  // FlatVoice is a stored copy of what part, staff and voice lead to, so it has to be renewed
  // after a change to any of them. PagesLook compares it, and a stale value would keep a picture
  // with the wrong voices greyed.
  FCursor.FlatVoice = std::max(CursorVoiceNumber(), 0);
}

// ---------------------------------------------------------- cursor stops

int TNvWindow::RestLimit(const TNvCalcColumn &Column, int Part, int Voice) const
{
  const TNvCalcColumnPart *PartRecord = Column.Parts.Items(Part);
  const TNvCalcColumnVoice *VoiceRecord = PartRecord ? PartRecord->Voices.Items(Voice) : nullptr;
  // 0 stands for no limit, which is how IsCursorStop reads it.
  return VoiceRecord ? VoiceRecord->EndTick : 0;
}

// Voice is the flat voice number from VoiceNumber, not the voice's index within its staff.
bool TNvWindow::IsCursorStop(const TNvItem &Item, const TNvCalcColumn &Column, int Voice) const
{
  const uint8_t Type = Item.ItemType();
  if (Type != itNote && Type != itSlashRepeat && Type != itRest)
    return false;
  if (ItemVoiceAddress(Item).Voice != Voice)
    return false;
  const int Start = ItemTime(Item);
  // A start equal to the column's length is refused too; the end of a measure can become a stop
  // solely through SnapPositionIn.
  if (Start < 0 || Start >= Column.Length)
    return false;
  if (Type == itRest) {
    const int Limit = RestLimit(Column, FCursor.Part, Voice);
    // A rest that starts exactly at the limit is still a stop: with a limit of 480, a rest at 480
    // passes and one at 481 does not.
    if (Limit != 0 && Limit < Start)
      return false;
  }
  return true;
}

// Piece and measure come from the caller, but part, staff and voice are the cursor's own, so these
// must be set before snapping.
int TNvWindow::SnapPositionIn(int Piece, int Measure, int Tick) const
{
  const TNvPiece *ThePiece = FScore ? FScore->GetPiece(Piece) : nullptr;
  const TNvPart *Part = ThePiece ? ThePiece->GetPart(FCursor.Part) : nullptr;
  const TNvMeasure *TheMeasure = Part ? Part->GetMeasure(Measure) : nullptr;
  const TNvCalcColumn *Column = MeasureColumn(ThePiece, Measure);
  if (!TheMeasure || !Column)
    return 0;
  const int Voice = VoiceNumber(Part, FCursor.Staff, FCursor.Voice);
  int Best = 100000;
  int Result = 0;
  for (int I = 0; I < TheMeasure->ItemCount(); ++I) {
    const TNvItem *Item = TheMeasure->GetItem(I);
    if (!Item || !IsCursorStop(*Item, *Column, Voice))
      continue;
    const int Stop = ItemTime(*Item);
    // The comparison is strict, so of two stops equally far away the one met first in the
    // measure's item order wins. With stops 0 and 480 in that order, tick 240 snaps to 0.
    if (std::abs(Tick - Stop) < Best) {
      Best = std::abs(Tick - Stop);
      Result = Stop;
    }
  }
  // Without a time signature the end of the measure is a stop as well.
  if (Column->Signature == 0 && std::abs(Tick - Column->Length) < Best)
    Result = Column->Length;
  // Still 0, the start of the measure, when no stop was found.
  return Result;
}

int TNvWindow::SnapPosition(int Tick) const
{
  return SnapPositionIn(FCursor.Piece, FCursor.Measure, Tick);
}

int TNvWindow::GetClefOffset() const
{
  const TNvPiece *Piece = GetCursorPiece();
  // A measure not yet built or a part the piece lacks counts as no offset, so SetPitchLine then
  // bounds the bare step.
  if (!Piece || FCursor.Measure < 0 || FCursor.Measure >= Piece->BuiltColumns || FCursor.Part < 0 ||
      FCursor.Part >= Piece->PartCount())
    return 0;
  const TNvCalcColumn *Column = MeasureColumn(Piece, FCursor.Measure);
  return Column
             ? ClefOffsetAt(*Column, FCursor.Part, FCursor.Staff, FCursor.Measure, FCursor.Position)
             : 0;
}

// ---------------------------------------------------------------- setters

void TNvWindow::FinishMove(TCaretHold &Caret, int OldPage, TReport Report)
{
  // The common end of a cursor move. The voice number is renewed first, and the view is scrolled
  // before the caret is shown, because CaretStrips works out its place from the scroll bars. A
  // negative OldPage leaves out the page bar and the ruler's page turn.
  StoreCursorVoice();
  ScrollCursorIntoView(-1, 0);
  UpdateRuleMarks();
  if (OldPage >= 0) {
    UpdatePageBar();
    InvalidateRuleOnTurn(OldPage);
  }
  Caret.Show();
  // Handlers run last, when cursor, scroll position and caret are settled. DoActiveChanged may
  // also invalidate the view, Direct calls the handler alone, and any other value reports nothing.
  if (Report == TReport::DoActiveChanged)
    DoActiveChanged(GetCursorVoice());
  else if (Report == TReport::Direct && OnActiveChanged)
    OnActiveChanged(GetCursorVoice());
}

void TNvWindow::SetActivePage(int Index)
{
  if (Index < 0)
    Index = 0;
  if (FPageCount > 0 && Index >= FPageCount)
    Index = FPageCount - 1;
  if (!FScore || Index == FCursor.Page)
    return;
  const int OldPage = FCursor.Page;
  TCaretHold Caret(*this);
  // The cursor goes along to the staff line of the same index on the new
  // page (or its last one), keeping its distance from its system's start.
  const TNvCalcPage *From = ActivePageRecord();
  // If either page has no record, no music or no lines, the cursor keeps its piece and measure and
  // just the page number changes.
  const TNvCalcPage *To = PageRecord(Index);
  if (From && To && !From->NoMusic && !To->NoMusic && To->Lines.Count() > 0) {
    const int LineIndex = std::clamp(GetCursorStaffIndex(), 0, To->Lines.Count() - 1);
    const TNvCalcSystem *System = To->Lines.Items(LineIndex)->System;
    const TNvCalcSystem *OldSystem = GetCursorSystem();
    if (System && System->Piece && !System->Columns.empty()) {
      // With the old system starting at measure 12 and the cursor at 14, the distance is 2. A new
      // system starting at 20 gives measure 22 if it has four columns, but 21 if it has two.
      const int Distance = OldSystem && !OldSystem->Columns.empty()
                               ? FCursor.Measure - OldSystem->Columns.front()->MeasureIndex
                               : 0;
      FCursor.Piece = System->Piece->GetIndex();
      FCursor.Measure = System->Columns.front()->MeasureIndex +
                        std::clamp(Distance, 0, System->ColumnCount() - 1);
      const TNvPiece *Piece = System->Piece;
      // Part, staff and voice are clamped in this order because each count depends on the choice
      // before it; GetCursorStaff below already reads the clamped part and staff.
      ClampIndex(FCursor.Part, Piece->PartCount());
      if (const TNvPart *Part = Piece->GetPart(FCursor.Part))
        ClampIndex(FCursor.Staff, Part->StaffCount());
      if (const TNvStaff *Staff = GetCursorStaff())
        ClampIndex(FCursor.Voice, Staff->VoiceCount());
    }
  }
  // The page is changed after the block above, since ActivePageRecord and GetCursorStaffIndex must
  // still look at the old page there.
  FCursor.Page = Index;
  StoreCursorVoice();
  Caret.Show();
  ScrollCursorIntoViewFrom(PageRect(Index).Top, false);
  UpdateRuleMarks();
  LayoutPageBar();
  UpdatePageBar();
  InvalidateRuleOnTurn(OldPage);
  if (FStyle == wsPreview)
    InvalidateView();
}

void TNvWindow::SetPart(int Index)
{
  if (Index == FCursor.Part)
    return;
  TCaretHold Caret(*this);
  FCursor.Part = Index;
  StoreCursorVoice();
  // In this view style a change of part calls for a new layout, made before the caret is shown so
  // that its strips come from the new records.
  if (FScore && FScore->ViewStyle() == vsPart) {
    FScore->Recalculate(0);
    FScore->InvalidateWindows();
  }
  Caret.Show();
  ScrollCursorIntoView(-1, 0);
  UpdateRuleMarks();
}

void TNvWindow::SetMeasure(int Index)
{
  if (Index == FCursor.Measure)
    return;
  TCaretHold Caret(*this);
  // The voice number does not depend on the measure, so it needs no renewal here.
  FCursor.Measure = Index;
  Caret.Show();
  ScrollCursorIntoView(-1, 0);
  UpdateRuleMarks();
}

void TNvWindow::SetPosition(int Tick)
{
  if (Tick == FCursor.Position)
    return;
  TCaretHold Caret(*this);
  // The tick is taken as given, without snapping; SetPieceMeasurePosition is the setter that
  // snaps.
  FCursor.Position = Tick;
  ScrollCursorIntoView(-1, 0);
}

void TNvWindow::SetPitchLine(int Step)
{
  // The limits apply to the sum, so the range of steps shifts with the clef. With an offset of 12,
  // step 80 becomes 77 and step 20 becomes 25. Clamping precedes the comparison, so pushing
  // against a limit leaves the caret alone.
  const int Offset = GetClefOffset();
  if (Step + Offset < LowestStep)
    Step = LowestStep - Offset;
  if (Step + Offset > HighestStep)
    Step = HighestStep - Offset;
  if (Step == FPitchLine)
    return;
  TCaretHold Caret(*this);
  FPitchLine = Step;
}

void TNvWindow::SetCursorFret(uint8_t Fret)
{
  if (!FScore)
    return;
  // Stepping below 0 or above the largest fret count wraps.
  const int Most = FScore->MaxFretCount();
  // In eight bits, one below 0 is 255. It must be tested before the upper bound, which would send
  // it to 0: with a count of 24, 255 gives 23 and 24 gives 0.
  if (Fret == 255)
    Fret = static_cast<uint8_t>(std::max(Most - 1, 0));
  else if (Fret >= Most)
    Fret = 0;
  if (Fret == FCursorFret)
    return;
  FCursorFret = Fret;
  SetHint(std::to_string(Fret));
}

void TNvWindow::SetCursorPosition(int Page, int Piece, int Part, int Measure, int Staff, int Voice,
                                  int Position, int PitchLine)
{
  const TNvViewCursor &C = FCursor;
  if (Page == C.Page && Piece == C.Piece && Part == C.Part && Measure == C.Measure &&
      Staff == C.Staff && Voice == C.Voice && Position == C.Position && PitchLine == FPitchLine)
    return;
  const int OldPage = FCursor.Page;
  TCaretHold Caret(*this);
  // Worked out before the cursor is overwritten, as the comparison needs the old piece and part.
  const bool NewPart = Piece != FCursor.Piece || Part != FCursor.Part;
  FCursor.Page = Page;
  FCursor.Piece = Piece;
  FCursor.Part = Part;
  if (FScore && FScore->ViewStyle() == vsPart && NewPart) {
    // Piece and part are brought into range before the layout is recalculated for them. Measure,
    // staff, voice and position follow afterwards, so that the final validation checks them
    // against the new layout.
    ValidateCursor(0);
    FScore->Recalculate(0);
    FScore->InvalidateWindows();
  }
  FCursor.Measure = Measure;
  FCursor.Staff = Staff;
  FCursor.Voice = Voice;
  FCursor.Position = Position;
  FPitchLine = PitchLine;
  // This can overrule the Page given: if the measure is found on another page, the cursor goes
  // there.
  ValidateCursor(0);
  FinishMove(Caret, OldPage);
}

void TNvWindow::SetPieceMeasurePosition(int Piece, int Measure, int Position)
{
  if (Piece == FCursor.Piece && Measure == FCursor.Measure && Position == FCursor.Position)
    return;
  const int OldPage = FCursor.Page;
  TCaretHold Caret(*this);
  FCursor.Piece = Piece;
  FCursor.Measure = Measure;
  // SnapPosition reads piece and measure from the cursor, so both have to be stored before this
  // call.
  FCursor.Position = SnapPosition(Position);
  ValidateCursor(0);
  FinishMove(Caret, OldPage);
}

void TNvWindow::SetMeasurePosition(int Measure, int Position)
{
  SetPieceMeasurePosition(FCursor.Piece, Measure, Position);
}

// ------------------------------------------------------------- validation

void TNvWindow::ValidateCursor(uint8_t Flag)
{
  if (!FScore)
    return;
  // A move inside a hold repaints its caret when it shows it again; one
  // made by a new layout repaints the caret's old and new places here.
  const bool Shown = CaretShown();
  // Taken before anything is clamped, because CaretStrips reads the cursor as it stands.
  const std::vector<TRect> Before = Shown ? CaretStrips() : std::vector<TRect>{};
  const TNvViewCursor Old = FCursor;
  const int OldPage = FCursor.Page;
  // A page that the layout no longer has gives way to its last page.
  FCursor.Page = FPageCount > 0 ? std::clamp(FCursor.Page, 0, FPageCount - 1) : 0;
  const int PieceCount = FScore->PieceCount();
  const TNvPiece *Piece = nullptr;
  if (PieceCount > 0) {
    ClampIndex(FCursor.Piece, PieceCount);
    Piece = FScore->GetPiece(FCursor.Piece);
  }
  if (Piece && Piece->PartCount() > 0) {
    ClampIndex(FCursor.Part, Piece->PartCount());
    const TNvPart *Part = Piece->GetPart(FCursor.Part);
    ClampIndex(FCursor.Staff, Part->StaffCount());
    if (const TNvStaff *Staff = Part->GetStaff(FCursor.Staff))
      ClampIndex(FCursor.Voice, Staff->VoiceCount());
    // With no shown columns the upper bound is -1; the outer max still yields 0, where std::clamp
    // would be undefined.
    FCursor.Measure = std::max(std::min(FCursor.Measure, Piece->ShownColumns() - 1), 0);
    const TNvCalcColumn *Column = MeasureColumn(Piece, FCursor.Measure);
    // A tick inside the measure is kept even between two stops. One equal to the length is snapped
    // again: without a time signature it stays at the end, otherwise it falls back to the nearest
    // stop, or to 0 if there is none.
    if (!Column || FCursor.Position < 0 || FCursor.Position >= Column->Length)
      FCursor.Position = SnapPosition(FCursor.Position);

    const int Target = PageShowingMeasure(*Piece, FCursor.Piece, FCursor.Measure);
    const TNvCalcPage *Current = PageRecord(FCursor.Page);
    // A nonzero Flag lets the cursor rest on a page without music; with 0 it is taken to the page
    // that shows its measure.
    const bool KeepEmpty = Flag != 0 && Current && Current->NoMusic;
    if (Target >= 0 && Target < FPageCount && Target != FCursor.Page && !KeepEmpty)
      FCursor.Page = Target;
  }
  StoreCursorVoice();
  // The scrolling and page bar work is done for a real page change alone, so a validation that
  // keeps the page leaves the view where it was.
  if (FCursor.Page != OldPage) {
    ScrollCursorIntoView(-1, 0);
    UpdateRuleMarks();
    LayoutPageBar();
    UpdatePageBar();
    InvalidateRuleOnTurn(OldPage);
  }
  // Nothing is invalidated when the whole cursor is unchanged, or when the caret was hidden on
  // entry.
  if (Shown && !(FCursor == Old) && Parent()) {
    for (const TRect &Strip : Before)
      InvalidateArea(Strip, false);
    InvalidateCaret();
  }
}

void TNvWindow::DoActiveChanged(TNvVoice *Voice)
{
  // For every data style but dsAll the whole view is invalidated, and that happens whether or not
  // a handler is set.
  if (FDataStyle != dsAll)
    InvalidateView();
  if (OnActiveChanged)
    OnActiveChanged(Voice);
}

} // namespace nv
