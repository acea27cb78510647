// System fitting and column widths: the spacing mode of the next system, the
// columns that go into it, the staves it shows and the width of each column
// from the extents its layout records need at each tick.
//
// Two spacing modes (LayoutFlags bit 0): plain mode holds one pair of
// extents per tick of the column; aligned mode holds them per voice and
// places the ticks in one pass that keeps every voice's events apart.
#include <algorithm>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "layout/NvDurationSpacing.h"
#include "layout/NvPaginate.h"
#include "layout/NvRecalculate.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/items/NvNotes.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

uint32_t PackExtents(uint32_t Left, uint32_t Right)
{
  return (Left & 0xFFFF) | (Right << 16);
}
int LeftOf(uint32_t Word)
{
  return static_cast<int>(Word & 0xFFFF);
}
int RightOf(uint32_t Word)
{
  return static_cast<int>(Word >> 16);
}

// A value x Scale / 100 (toward zero), unchanged at 100.
int ScaledBy(const TNvScore &Score, int Value)
{
  const int Scale = Score.Scale();
  return Scale == 100 ? Value : static_cast<int>(int64_t{Value} * Scale / 100);
}

// The model column or measure that holds a column's breaks and stored tick
// spacing: the piece's column in composition view and for stand-alone
// pieces, the active part's measure in part view.
struct TModelColumn
{
  uint16_t PageBreaks = 0;
  bool SystemBreak = false;
  const std::vector<int16_t> *TickSpacing = nullptr;
  bool Exists = false;
};

TModelColumn ModelColumnAt(const TNvPaginationRun &Run, int Index)
{
  TModelColumn Result;
  if (Run.PartView && !Run.Piece->StandAlone()) {
    if (const TNvMeasure *Measure = Run.ActivePart ? Run.ActivePart->GetMeasure(Index) : nullptr) {
      Result = {Measure->PageBreaks(), Measure->SystemBreak(), &Measure->TickSpacing(), true};
    }
  } else if (const TNvColumn *Column = Run.Piece->GetColumn(Index)) {
    Result = {Column->PageBreaks(), Column->SystemBreak(), &Column->TickSpacing(), true};
  }
  return Result;
}

int StoredSpacingCount(const TNvPaginationRun &Run)
{
  return Run.StoredSpacing ? static_cast<int>(Run.StoredSpacing->size()) : 0;
}

int StoredSpacingAt(const TNvPaginationRun &Run, int Tick)
{
  return (*Run.StoredSpacing)[static_cast<size_t>(Tick)];
}

// The per-voice spacing entries of the piece's voices (aligned mode).
void PrepareVoiceSpacing(TNvPaginationRun &Run)
{
  if (Run.VoiceSpacingPiece == Run.Piece)
    return;
  Run.VoiceSpacingPiece = Run.Piece;
  Run.VoiceSpacing.clear();
  Run.PartVoiceBase.assign(static_cast<size_t>(Run.Piece->PartCount()), -1);
  for (int P = 0; P < Run.Piece->PartCount(); ++P) {
    const TNvPart &Part = *Run.Piece->GetPart(P);
    if (!PartLaidOut(Run, Part))
      continue;
    Run.PartVoiceBase[static_cast<size_t>(P)] = static_cast<int>(Run.VoiceSpacing.size());
    for (int V = 0; V < Part.VoiceCount(); ++V)
      Run.VoiceSpacing.push_back(TNvVoiceSpacing{Part.GetVoice(V), 0, {}, {}});
  }
}

// The per-voice entry of the voice of Part addressed by a staff-and-voice
// byte; nullptr when there is none.
TNvVoiceSpacing *VoiceEntry(TNvPaginationRun &Run, const TNvPart &Part, uint8_t StaffVoice)
{
  const int Base =
      Part.GetIndex() >= 0 && static_cast<size_t>(Part.GetIndex()) < Run.PartVoiceBase.size()
          ? Run.PartVoiceBase[static_cast<size_t>(Part.GetIndex())]
          : -1;
  const TNvStaff *Staff = Part.GetStaff(StaffOfByte(StaffVoice));
  const TNvVoice *Voice = Staff ? Staff->GetVoice(VoiceOfByte(StaffVoice)) : nullptr;
  if (Base < 0 || !Voice || Voice->Part() != &Part)
    return nullptr;
  const size_t Slot = static_cast<size_t>(Base + Voice->FlatIndex());
  return Slot < Run.VoiceSpacing.size() ? &Run.VoiceSpacing[Slot] : nullptr;
}

void StoreTickExtent(TNvPaginationRun &Run, TNvVoiceSpacing *Voice, int Tick, int Left, int Right)
{
  TNvCalcColumn &Column = *Run.Column;
  Left = std::clamp(Left, 0, 0xFFFF);
  Right = std::clamp(Right, 0, 0xFFFF);
  if (!Run.Aligned) {
    if (Tick < 0 || Tick > Column.TickCapacity())
      return;
    Column.SetTickExtents(
        Tick, static_cast<uint16_t>(std::max<int>(Column.TickLeftExtent(Tick), Left)),
        static_cast<uint16_t>(std::max<int>(Column.TickRightExtent(Tick), Right)));
    return;
  }
  // The entry at the column's length is kept too (it has one).
  if (!Voice || Tick < 0 || static_cast<size_t>(Tick) >= Voice->Extents.size())
    return;
  uint32_t &Word = Voice->Extents[static_cast<size_t>(Tick)];
  Word = PackExtents(static_cast<uint32_t>(std::max(LeftOf(Word), Left)),
                     static_cast<uint32_t>(std::max(RightOf(Word), Right)));
  uint8_t &Occupied = Voice->Occupied[static_cast<size_t>(Tick)];
  if (!Occupied)
    Run.VoiceSpacingTicks.push_back(Tick);
  Occupied = 1;
}

// Empties the voices' entries for a column of Capacity ticks: only the
// ticks written since the last clearing when the entries already have that
// size (every voice is sized alike).
void ClearVoiceSpacing(TNvPaginationRun &Run, int Capacity)
{
  const size_t Size = static_cast<size_t>(Capacity) + 1;
  for (TNvVoiceSpacing &Voice : Run.VoiceSpacing) {
    if (Voice.Extents.size() != Size) {
      Voice.Extents.assign(Size, 0);
      Voice.Occupied.assign(Size, 0);
    } else {
      for (const int Tick : Run.VoiceSpacingTicks) {
        Voice.Extents[static_cast<size_t>(Tick)] = 0;
        Voice.Occupied[static_cast<size_t>(Tick)] = 0;
      }
    }
    Voice.LastTick = 0;
  }
  Run.VoiceSpacingTicks.clear();
}

void MarkOccupied(TNvPaginationRun &Run, TNvVoiceSpacing *Voice, int Tick)
{
  if (Run.Aligned)
    StoreTickExtent(Run, Voice, Tick, 1, 0);
}

int ItemTick(const TNvItem &Item, int Fallback)
{
  if (const auto *Note = ItemCast<const TNvNote>(&Item))
    return Note->Start();
  if (const auto *Rest = ItemCast<const TNvPause>(&Item))
    return Rest->Start();
  if (const auto *Mark = ItemCast<const TNvMark>(&Item))
    return Mark->Start();
  if (const auto *Grace = ItemCast<const TNvVorschlag>(&Item))
    return Grace->Start();
  return Fallback;
}

// The minimum right extent of a note or rest of Length ticks under a
// duration-proportional align.
int DurationExtent(int Align, int Length)
{
  const int V = Align - 49;
  if (Length > 256)
    return V * 32;
  if (Length > 128)
    return V * 16;
  if (Length > 64)
    return V * 8;
  if (Length > 32)
    return V * 4;
  if (Length > 16)
    return V * 2;
  return V;
}

// Notes, rests and repeat marks laid out per staff of the column (by column
// staff index): a staff whose only content is one rest holds a whole-measure
// rest.
std::vector<int> CountStaffContent(const TNvCalcColumn &Column, size_t Staves)
{
  std::vector<int> Counts(Staves, 0);
  for (const TNvCalcItem *Record : Column.Records.InUse()) {
    const TNvItem *Item = Record->Kind == kCalcSymbol ? Record->AsItem() : nullptr;
    if (!Item || Record->StaffIndex < 0 || static_cast<size_t>(Record->StaffIndex) >= Staves)
      continue;
    const uint8_t Type = Item->ItemType();
    if (((Type == itNote || Type == itRest) && !Item->InGraceGroup()) || Type == itSlashRepeat ||
        Type == itMeasureRepeat)
      ++Counts[static_cast<size_t>(Record->StaffIndex)];
  }
  return Counts;
}

// The staves of the laid-out parts of the piece.
size_t LaidOutStaffCount(const TNvPaginationRun &Run)
{
  size_t Count = 0;
  for (int P = 0; P < Run.Piece->PartCount(); ++P)
    if (const TNvPart &Part = *Run.Piece->GetPart(P); PartLaidOut(Run, Part))
      Count += static_cast<size_t>(Part.StaffCount());
  return Count;
}

// How far a black head's left extent reaches past its ink, in extent units
// rounded up, and one more for a grace group's extent, which is its width
// rounded down: a group that opens the measure counts it to stand as far
// from the barline as a head.
int GraceLeadAtBarStart(const TNvScore &Score)
{
  const int Half = Score.MusicGlyphWidth(static_cast<char>(HeadGlyphOfValue(64)), false) / 2;
  return std::max(0, (8 * kHeadLeftExtent - Half + 7) / 8) + 1;
}

class TColumnMeasure
{
public:
  explicit TColumnMeasure(TNvPaginationRun &ARun)
      : Run(ARun), Score(ARun.Score), Column(*ARun.Column)
  {
  }

  void Measure();

private:
  void StoreRecord(TNvCalcItem &Record);
  void StoreDuration(TNvCalcItem &Record, TNvVoiceSpacing *Voice, int Tick, int Length,
                     bool WholeRest, bool Hidden);
  void StoreIntoStaffVoices(const TNvCalcItem &Record, int Tick);
  int AlignedContent();
  int PlainContent();

  TNvPaginationRun &Run;
  TNvScore &Score;
  TNvCalcColumn &Column;
  std::vector<int> StaffContent;
  int LatestTick = -1;
};

void TColumnMeasure::StoreIntoStaffVoices(const TNvCalcItem &Record, int Tick)
{
  if (!Run.Aligned || !Record.Staff) {
    StoreTickExtent(Run, nullptr, Tick, Record.LeftExtent, Record.RightExtent);
    return;
  }
  const TNvPart &Part = *Record.Staff->Part();
  for (int V = 0; V < Record.Staff->VoiceCount(); ++V) {
    const TNvVoice *Voice = Record.Staff->GetVoice(V);
    const int Base = Run.PartVoiceBase[static_cast<size_t>(Part.GetIndex())];
    if (Base >= 0 && Voice->Part() == &Part)
      StoreTickExtent(Run, &Run.VoiceSpacing[static_cast<size_t>(Base + Voice->FlatIndex())], Tick,
                      Record.LeftExtent, Record.RightExtent);
  }
}

void TColumnMeasure::StoreDuration(TNvCalcItem &Record, TNvVoiceSpacing *Voice, int Tick,
                                   int Length, bool WholeRest, bool Hidden)
{
  int Right = std::max<int>(Record.RightExtent, 0);
  if (Tick > LatestTick) {
    LatestTick = Tick;
    Run.WidestEndExtent = Right;
  } else if (Tick == LatestTick) {
    Run.WidestEndExtent = std::max(Run.WidestEndExtent, Right);
  }
  if (Run.Align > 49 && !Hidden && Tick + Length < Column.Length - 2)
    Right = std::max(Right, WholeRest ? Run.Align - 49 : DurationExtent(Run.Align, Length));
  if (!Run.Aligned) {
    for (int K = Tick + 1; K < Tick + Length && K <= Column.TickCapacity() && Right > 4; ++K) {
      if (Column.TickRightExtent(K) == 0)
        Column.SetTickExtents(K, Column.TickLeftExtent(K), 1);
      --Right;
    }
  }
  StoreTickExtent(Run, Voice, Tick, Record.LeftExtent, Right);
}

void TColumnMeasure::StoreRecord(TNvCalcItem &Record)
{
  TNvItem *Item = Record.AsItem();
  if (!Item)
    return;
  const uint8_t Type = Item->ItemType();
  const int Tick = ItemTick(*Item, Record.Tick);
  const bool Wide = Run.Align > 100; // a fixed number of columns
  const TNvPart *Part = Record.Staff ? Record.Staff->Part() : nullptr;
  auto VoiceOf = [&](uint8_t StaffVoice) {
    return Part && Run.Aligned ? VoiceEntry(Run, *Part, StaffVoice) : nullptr;
  };
  switch (Type) {
  case itClef:
  case itKeySignature:
  case itArpeggio:
  case itHalfBracket:
  case itTremolo:
  case itChordBracket: {
    const auto *Mark = ItemCast<const TNvMark>(Item);
    if (!Wide)
      StoreIntoStaffVoices(Record, Tick);
    else if (Mark)
      MarkOccupied(Run, VoiceOf(Mark->StaffVoice()), Tick);
    break;
  }
  case itBarline: {
    int Found = Tick;
    for (int K = std::min(Tick, Column.TickCapacity() + 1) - 1; K >= 0; --K)
      if (Column.TickX(K) != 0) {
        Found = K;
        break;
      }
    Record.Tick = Found;
    break;
  }
  case itNote: {
    auto *Note = ItemCast<TNvNote>(Item);
    if (!Note || Item->InGraceGroup())
      break;
    if (Wide)
      MarkOccupied(Run, VoiceOf(Note->StaffVoice()), Tick);
    else
      StoreDuration(Record, VoiceOf(Note->StaffVoice()), Tick, Note->Length(), false, false);
    break;
  }
  case itRest: {
    auto *Rest = ItemCast<TNvPause>(Item);
    if (!Rest || Item->InGraceGroup())
      break;
    if (Wide) {
      MarkOccupied(Run, VoiceOf(Rest->StaffVoice()), Tick);
      break;
    }
    const TNvCalcColumnPart *PartRecord = Part ? Column.Parts.Items(Part->GetIndex()) : nullptr;
    const TNvStaff *Staff = Part ? Part->GetStaff(StaffOfByte(Rest->StaffVoice())) : nullptr;
    const TNvVoice *Voice = Staff ? Staff->GetVoice(VoiceOfByte(Rest->StaffVoice())) : nullptr;
    const TNvCalcColumnVoice *VoiceRecord =
        PartRecord && Voice ? PartRecord->Voices.Items(Voice->FlatIndex()) : nullptr;
    if (!VoiceRecord || VoiceRecord->EndTick <= Tick)
      break;
    const bool WholeRest = Rest->Length() > 256 && Rest->Value() == Column.Length &&
                           Record.StaffIndex >= 0 &&
                           static_cast<size_t>(Record.StaffIndex) < StaffContent.size() &&
                           StaffContent[static_cast<size_t>(Record.StaffIndex)] == 1;
    StoreDuration(Record, VoiceOf(Rest->StaffVoice()), Tick, Rest->Length(), WholeRest,
                  (Rest->Flags() & TNvPause::pfHidden) != 0);
    break;
  }
  case itVorschlag: {
    const auto *Grace = ItemCast<const TNvVorschlag>(Item);
    if (!Grace)
      break;
    if (Wide)
      MarkOccupied(Run, VoiceOf(Grace->StaffVoice()), Tick);
    else
      StoreTickExtent(Run, VoiceOf(Grace->StaffVoice()), Tick,
                      Record.LeftExtent + (Tick == 0 && Run.Align <= 49 &&
                                                   !(Grace->Flags() & TNvVorschlag::gfAfter)
                                               ? GraceLeadAtBarStart(Score)
                                               : 0),
                      Record.RightExtent);
    break;
  }
  case itSlashRepeat:
  case itNoteHead: {
    uint8_t StaffVoice = 0;
    if (const auto *Mark = ItemCast<const TNvMark>(Item))
      StaffVoice = Mark->StaffVoice();
    else if (const auto *Head = ItemCast<const TNvNote>(Item))
      StaffVoice = Head->StaffVoice();
    if (Wide)
      MarkOccupied(Run, VoiceOf(StaffVoice), Tick);
    else
      StoreTickExtent(Run, VoiceOf(StaffVoice), Tick, Record.LeftExtent, Record.RightExtent);
    break;
  }
  case itAccidental: {
    const TNvItem *Owner = Item->Owner() ? Item->Owner()->OwnerAsItem() : nullptr;
    const auto *Note = ItemCast<const TNvNote>(Owner);
    if (Wide || !Note || Note->InGraceGroup())
      break;
    StoreTickExtent(Run, VoiceOf(Note->StaffVoice()), Note->Start(), Record.LeftExtent, 0);
    break;
  }
  default:
    break;
  }
}

int TColumnMeasure::AlignedContent()
{
  const int Length = Column.Length;
  // Under a fixed note interval each onset also keeps the room its time
  // from the onset before asks for (the proportional aligns have their
  // own duration extents, the fixed column counts none), and the first
  // onset stands as close after the barline or the start signs as its
  // heads and accidentals allow.
  const bool ByDuration = Run.Align <= 49;
  const bool StartSigns = Column.StartClefWidth + Column.StartKeyWidth + Column.StartTimeWidth > 0;
  // After a clef, key or time the first head keeps about a space and a
  // quarter, as engravers set it; after a bare barline half a space.
  const int StartClearance = Run.StaffSpace / 2 + (StartSigns ? Run.StaffSpace * 3 / 4 : 0);
  std::vector<TNvAlignedEntry> &Table = Run.AlignedTable;
  Table.clear();
  Table.push_back({0, 0, ByDuration ? 0 : Score.FirstTickSpace()});
  // Only the ticks some voice was written at hold anything.
  std::vector<int> &Ticks = Run.VoiceSpacingTicks;
  std::sort(Ticks.begin(), Ticks.end());
  Ticks.erase(std::unique(Ticks.begin(), Ticks.end()), Ticks.end());
  for (const int T : Ticks) {
    if (T > Length)
      break;
    for (TNvVoiceSpacing &Voice : Run.VoiceSpacing) {
      const size_t Slot = static_cast<size_t>(T);
      if (Slot >= Voice.Extents.size())
        continue;
      if (Voice.Occupied[Slot]) {
        int Distance = LeftOf(Voice.Extents[Slot]) * 8;
        if (T != 0)
          Distance += RightOf(Voice.Extents[static_cast<size_t>(Voice.LastTick)]) * 8;
        if (Table.size() == Table.capacity())
          Table.reserve(Table.size() + 64);
        Table.push_back({T, Voice.LastTick, Distance});
      }
      if (Voice.Extents[Slot] != 0)
        Voice.LastTick = T;
    }
  }
  const int NoteInterval = ScaledBy(Score, Run.NoteInterval);
  const int Stored = StoredSpacingCount(Run);
  int Last = 0;
  int LastTick = 0;
  int OnsetTick = 0; // the latest tick before the entry's, and its x
  int OnsetX = 0;
  for (const TNvAlignedEntry &Entry : Table) {
    if (Entry.Tick > LastTick) {
      OnsetTick = LastTick;
      OnsetX = Last;
    }
    int64_t O = int64_t{Entry.Width} * Score.Scale() / 100;
    if (Entry.Tick != 0)
      O += Column.TickX(Entry.X);
    if (O != 0 && Run.NoteInterval > 0)
      O += NoteInterval;
    if (Entry.Tick < Stored)
      O += StoredSpacingAt(Run, Entry.Tick);
    if (ByDuration && Entry.Tick == 0 && O != 0)
      O += StartClearance;
    if (ByDuration && Entry.Tick > OnsetTick)
      O = std::max<int64_t>(O, int64_t{OnsetX} + DurationGap(Entry.Tick - OnsetTick, Run.StaffSpace));
    O = std::max<int64_t>(O, 0);
    if (O <= Last)
      O = Entry.Tick > LastTick && Run.Align <= 100 ? Last + Run.StaffSpace : Last;
    const int X = static_cast<int>(std::min<int64_t>(O, INT32_MAX / 2));
    Column.SetTickX(Entry.Tick, X);
    LastTick = Entry.Tick;
    Last = X;
  }
  int Extent = 8 * Run.WidestEndExtent;
  for (const TNvVoiceSpacing &Voice : Run.VoiceSpacing) {
    const TNvStaff *Second = Voice.Voice->SecondStaff();
    if (!Second || Second == Voice.Voice->Staff())
      Extent = std::max(Extent, 8 * RightOf(Voice.Extents.empty()
                                                ? 0
                                                : Voice.Extents[static_cast<size_t>(Voice.LastTick)]));
  }
  int End = std::max<int>(Score.LastTickSpace(), Extent);
  if (ByDuration) {
    // Heads and dots keep a clear space before the barline, and the last
    // onset's time reaches over it to the next bar's first onset, which
    // stands about two spaces past the barline.
    End = std::max({End, Extent + Run.StaffSpace,
                    DurationGap(Length - LastTick, Run.StaffSpace) - 2 * Run.StaffSpace});
  }
  return Last < 0 ? End : End + Last;
}

int TColumnMeasure::PlainContent()
{
  const int Length = Column.Length;
  const int LastTick = std::max(Length - 1, 0);
  Column.SetTickExtents(
      0, static_cast<uint16_t>(std::max<int>(Column.TickLeftExtent(0), Score.FirstTickSpace() / 8)),
      Column.TickRightExtent(0));
  Column.SetTickExtents(LastTick, Column.TickLeftExtent(LastTick),
                        static_cast<uint16_t>(std::max<int>(Column.TickRightExtent(LastTick),
                                                            Score.LastTickSpace() / 8)));
  int Content = ScaledBy(Score, Column.TickLeftExtent(0) * 8);
  const int Stored = StoredSpacingCount(Run);
  int64_t Sum = 0;
  // Entries 0 .. Length - 1 exist (the column builder sized them).
  const uint32_t *Words = reinterpret_cast<const uint32_t *>(Column.Ticks.data());
  for (int I = 0; I <= Length - 2 && I + 1 <= Column.TickCapacity(); ++I) {
    int A = (RightOf(Words[I]) + LeftOf(Words[I + 1])) * 8;
    if (A != 0 && Run.NoteInterval > 0)
      A += Run.NoteInterval;
    A = ScaledBy(Score, A);
    if (I < Stored && (A != 0 || Run.Align > 99))
      A += StoredSpacingAt(Run, I);
    if (A >= 0)
      Sum += A;
  }
  Content += static_cast<int>(std::min<int64_t>(Sum, INT32_MAX / 4));
  Content += ScaledBy(Score, Column.TickRightExtent(LastTick)) * 8;
  return Content;
}

void TColumnMeasure::Measure()
{
  Run.WidestEndExtent = 0;
  const int Capacity = Column.TickCapacity();
  if (Run.Aligned) {
    PrepareVoiceSpacing(Run);
    ClearVoiceSpacing(Run, Capacity);
  }
  std::fill(Column.Ticks.begin(), Column.Ticks.end(), 0);
  StaffContent = CountStaffContent(Column, LaidOutStaffCount(Run));
  for (TNvCalcItem *Record : Column.Records.InUse())
    if (Record->Kind == kCalcSymbol)
      StoreRecord(*Record);
  const TModelColumn Model = ModelColumnAt(Run, Run.ColumnIndex);
  Run.StoredSpacing =
      Model.TickSpacing && !Model.TickSpacing->empty() ? Model.TickSpacing : nullptr;
  int Content = Run.Aligned ? AlignedContent() : PlainContent();
  if (Run.Align <= 100)
    Content = std::max(Content, Score.LastTickSpace() + Score.MinContentWidth());
  Column.ContentWidth = Content;
  int Width = Content + Column.StartExtra1 + Column.StartExtra2 + Column.SignsWidth() +
              Column.EndWidths();
  if (Run.Align <= 100)
    Width = std::max<int>(Width, Score.MinColumnWidth());
  Column.Width = Width;
  Column.Flags |= kColumnMeasured;
}

// The staves of the laid-out parts, numbered on from the system's first
// staff line: visible when not hidden as empty or when the column has
// content on them.
void MarkVisibleStaves(TNvPaginationRun &Run, const TNvCalcColumn &Column)
{
  TNvScore &Score = Run.Score;
  std::vector<uint8_t> &Hide = Run.Piece->HideEmpty();
  int Number = Run.Page->RunningLineNumber + (Run.FirstSystemPending ? 0 : 1);
  size_t Slot = 0;
  for (int P = 0; P < Run.Piece->PartCount(); ++P) {
    const TNvPart &Part = *Run.Piece->GetPart(P);
    if (!PartLaidOut(Run, Part))
      continue;
    const TNvCalcColumnPart *PartRecord = Column.Parts.Items(P);
    for (int S = 0; S < Part.StaffCount(); ++S, ++Number, ++Slot) {
      if (Score.HideEmptyOnce && !Run.PiecePlaced && static_cast<size_t>(Number) >= Hide.size())
        Hide.resize(static_cast<size_t>(Number) + 1, 1);
      const TNvCalcColumnStaff *Staff = PartRecord ? PartRecord->Staves.Items(S) : nullptr;
      const bool Visible = static_cast<size_t>(Number) >= Hide.size() ||
                           (Hide[static_cast<size_t>(Number)] & 1) == 0 ||
                           (Staff && (Staff->Content & 1) != 0);
      if (Visible && Slot < Run.StaffVisible.size())
        Run.StaffVisible[Slot] = 1;
    }
  }
}

} // namespace

void InitSystemSpacing(TNvPaginationRun &Run)
{
  const TNvScore &Score = Run.Score;
  int Align = Score.Align();
  Run.NoteInterval = Score.NoteInterval();
  // One align value per system; each entry is a whole word whose low byte
  // is the value.
  const std::vector<int16_t> &PerSystem = RunSpacing(Run).SystemAlign;
  const int Own = SpacingEntry(PerSystem, Run.UpcomingSystemNumber) & 0xFF;
  if (Own != 0)
    Align = Own;
  Run.Justify = (Align & 0x80) != 0;
  Align &= 127;
  if (Align < 2)
    Align = Score.Align();
  if (Align >= 10 && Align <= 49)
    Run.NoteInterval = (Align - 10) * 8;
  if (Run.Piece->StandAlone() && Align >= 100)
    Align = 50;
  Run.Align = Align;
}

void MeasureColumnWidth(TNvPaginationRun &Run)
{
  TNvScore &Score = Run.Score;
  TNvPiece &Piece = *Run.Piece;
  const int Index = Run.ColumnIndex;
  std::vector<TNvCalcColumn *> &Records = Piece.ColumnRecords();
  Run.Column = nullptr;
  Run.StoredSpacing = nullptr;
  if (Index >= Piece.BuiltColumns) {
    // A filler column beyond the music.
    if (!Score.AutoMeasure() || Index > TNvLayoutPools::MaxIndex)
      return;
    BuildColumn(Score, Run.PieceIndex, Index);
    if (static_cast<size_t>(Index) >= Records.size())
      return;
    TNvCalcColumn &Column = *Records[static_cast<size_t>(Index)];
    Run.Column = &Column;
    if (Column.InMultiRest)
      return;
    if (Run.Aligned) {
      std::fill(Column.Ticks.begin(), Column.Ticks.end(), 0);
      Column.SetTickX(0, Score.FirstTickSpace());
    }
    MeasureSystemStart(Run);
    Column.Width = Column.KeyLeft() + Column.StartKeyWidth + Score.MinColumnWidth();
    return;
  }
  TNvCalcColumn &Column = *Records[static_cast<size_t>(Index)];
  Run.Column = &Column;
  if (Column.InMultiRest)
    return;
  MeasureSystemStart(Run);
  if (Column.TicksPlaced)
    return;
  TColumnMeasure(Run).Measure();
}

void FitSystemColumns(TNvPaginationRun &Run)
{
  TNvScore &Score = Run.Score;
  TNvPiece &Piece = *Run.Piece;
  TNvCalcPage &Page = *Run.Page;
  Run.StaffVisible.assign(LaidOutStaffCount(Run), 0);
  const TNvSpacingArrays &Spacing = RunSpacing(Run);
  const int N = Run.UpcomingSystemNumber;
  Run.X = TenthsToUnits(Run.LeftX) + SpacingEntry(Spacing.SystemIndent, N);
  Run.RightX = TenthsToUnits(Run.RightLimit) + SpacingEntry(Spacing.SystemRightAdjust, N);
  Run.FirstColumn = Run.ColumnIndex;
  if (static_cast<size_t>(Run.ColumnIndex) < Piece.ColumnRecords().size())
    Piece.ColumnRecords()[static_cast<size_t>(Run.ColumnIndex)]->TicksPlaced = 0;
  Run.SystemBreak = false;
  int Count = 0;
  int Fillers = 0;
  for (;;) {
    MeasureColumnWidth(Run);
    if (!Run.Column)
      break;
    TNvCalcColumn &Column = *Run.Column;
    FitLyricSpacing(Run);
    if (Count > 0 &&
        (Page.PageBreakCountdown != 0 || Run.SystemBreak ||
         int64_t{Run.X} + Column.Width + CourtesyWidthAfter(Run, Column) >= Run.RightX ||
         (Run.Align > 100 && Count >= Run.Align - 100)))
      break;
    MarkVisibleStaves(Run, Column);
    DistributeColumnTicks(Run);
    Run.X += SpacingEntry(Spacing.ColumnExtraWidth, Run.ColumnIndex);
    const TModelColumn Model = ModelColumnAt(Run, Run.ColumnIndex);
    if (Model.Exists) {
      Page.PageBreakCountdown = Model.PageBreaks;
      Run.SystemBreak = Model.SystemBreak;
    }
    const bool Filler = Run.ColumnIndex >= Piece.BuiltColumns;
    ++Run.ColumnIndex;
    ++Count;
    Run.X += Column.Width;
    if (Score.AutoMeasure()) {
      // A filler column without width would never fill the system; a page
      // grown to a very tall system would take thousands, each with the
      // records of every part: the rest of such a system is justified.
      if (Filler && (Column.Width <= 0 || ++Fillers >= kMaxFillerColumns))
        break;
      continue;
    }
    Run.PiecePlaced = IsPiecePlaced(Run);
    if (Run.PiecePlaced)
      break;
  }
  Run.EndColumn = Run.ColumnIndex;
  Run.ColumnIndex = Run.FirstColumn;
  if (!Run.StaffVisible.empty() &&
      std::find(Run.StaffVisible.begin(), Run.StaffVisible.end(), 1) == Run.StaffVisible.end())
    Run.StaffVisible[0] = 1;
}

} // namespace nv
