// The piece-level steps of building a MIDI import's notation: the columns'
// measure number, time signatures, tempo marks and raw MIDI data, the parts
// in turn, the part labels and the page number.
#include "model/import/NvMidiNotation.h"

#include <algorithm>
#include <memory>

#include "model/NvLayoutAccess.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/items/NvSoundItems.h"
#include "model/score/NvColumn.h"
#include "model/score/NvPage.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

constexpr int kStepSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
// The beat note of a tempo mark: the quarter.
constexpr uint8_t kQuarterTempo = 2;
constexpr int16_t kTempoYOffset = -128;
// The piece's initial tempo (block offset) and a MIDI file's own default.
constexpr size_t kPieceTempo = 4;
constexpr uint16_t kMidiDefaultTempo = 120;
// The page number: drawn behind the music, "Arial" 8.
constexpr uint8_t kBehindMusic = 1;
constexpr uint8_t kPageNumberSize = 8;

TNvColumn &ColumnAt(TNvPiece &Piece, int Index)
{
  while (Piece.ColumnCount() <= Index)
    Piece.AddColumn();
  return *Piece.GetColumn(Index);
}

TNvMark &NewColumnMark(TNvColumn &Column, uint8_t Type)
{
  return dynamic_cast<TNvMark &>(*CreateItemOfKind(Type, &Column));
}

// Column 0's measure number, and a time signature with a system divider
// wherever the signature changes.
void MarkColumns(TNvMidiBuildContext &Context)
{
  TNvPiece &Piece = *Context.Import.Piece();
  NewColumnMark(ColumnAt(Piece, 0), itMeasureNumber).SetValue(1);
  const std::vector<uint16_t> &Signatures = Context.Import.TimeSignatures();
  const size_t Count = std::min<size_t>(Signatures.size(), Context.MeasureLimit);
  for (size_t I = 0; I < Count; ++I) {
    if (I > 0 && Signatures[I] == Signatures[I - 1])
      continue;
    TNvColumn &Column = ColumnAt(Piece, static_cast<int>(I));
    NewColumnMark(Column, itTimeSignature).SetValue(Signatures[I]);
    CreateItemOfKind(itSystemDivider, &Column);
  }
}

// A tempo mark at its tick on the quantize grid; a second one at the same
// place only changes the first one's value.
void PlaceTempos(TNvMidiBuildContext &Context)
{
  TNvPiece &Piece = *Context.Import.Piece();
  const int Quantize = Context.Import.Quantize();
  for (const auto &Record : Context.Import.Tempos()) {
    const uint64_t Tick = static_cast<uint64_t>(Round(double(Record->Start) / Quantize)) * Quantize;
    int Measure = 0;
    int At = 0;
    Context.Map.Locate(Tick, Measure, At);
    if (Measure >= Context.MeasureLimit)
      continue;
    TNvColumn &Column = ColumnAt(Piece, Measure);
    TNvMark *Same = nullptr;
    for (TNvItem *Item : Column.Items())
      if (auto *Mark = ItemCast<TNvMark>(Item);
          Mark && Mark->ItemType() == itTempo && Mark->Start() == At)
        Same = Mark;
    if (Same) {
      Same->SetValue(Record->Value);
      continue;
    }
    TNvMark &Tempo = NewColumnMark(Column, itTempo);
    Tempo.SetKind(kQuarterTempo);
    Tempo.SetStart(static_cast<uint16_t>(At));
    Tempo.SetValue(Record->Value);
    Tempo.SetYOffset(kTempoYOffset);
  }
  Context.Import.Tempos().clear();
}

// Raw MIDI data at its exact tick; data after the music (controllers reset
// on the end tick) goes to the end of the last measure and opens no bar.
void PlaceRawEvents(TNvMidiBuildContext &Context)
{
  TNvPiece &Piece = *Context.Import.Piece();
  int Bars = Piece.ColumnCount();
  for (int P = 0; P < Piece.PartCount(); ++P)
    Bars = std::max(Bars, Piece.GetPart(P)->MeasureCount());
  for (const auto &Record : Context.Import.RawEvents()) {
    int Measure = 0;
    int At = 0;
    Context.Map.Locate(Record->Start, Measure, At);
    if (Context.LastNoteMeasure >= 0 && Record->Start >= Context.MusicEnd && Measure >= Bars &&
        Bars > 0) {
      Measure = Bars - 1;
      At = Context.Map.Length(Measure);
    }
    if (Measure >= Context.MeasureLimit)
      continue;
    auto &Event =
        dynamic_cast<TNvMIDIEvent &>(*CreateItemOfKind(itMIDIEvent, &ColumnAt(Piece, Measure)));
    Event.SetTick(static_cast<uint16_t>(At));
    Event.SetData(Record->Bytes, Record->ByteCount);
  }
  Context.Import.RawEvents().clear();
}

// Texts stand under music: a part that holds texts but no note (a track of
// lyrics, credits of a conductor track) gives them to the first part of its
// channel that holds notes, else to the first part that does; its key
// signatures go to the first part that holds notes, whose keys every part
// takes. So a track without notes makes no staff.
void GiveTextsToMusic(TNvMidiImport &Import)
{
  auto HoldsNotes = [](const TNvMidiPartLists &Lists) {
    return std::any_of(Lists.Finished.begin(), Lists.Finished.end(),
                       [](const auto &Record) { return Record->IsNote(); });
  };
  std::vector<TNvMidiPartLists *> WithNotes;
  for (const auto &Lists : Import.Parts())
    if (Lists->Part && HoldsNotes(*Lists))
      WithNotes.push_back(Lists.get());
  if (WithNotes.empty())
    return;
  for (const auto &Lists : Import.Parts()) {
    if (!Lists->Part || HoldsNotes(*Lists))
      continue;
    TNvMidiPartLists *Target = WithNotes.front();
    for (TNvMidiPartLists *Candidate : WithNotes)
      if (Candidate->Part->Channel() == Lists->Part->Channel()) {
        Target = Candidate;
        break;
      }
    TNvMidiRecords Kept;
    for (auto &Record : Lists->Finished)
      (Record->Kind == TNvMidiRecordKind::Text  ? Target->Finished
       : Record->Kind == TNvMidiRecordKind::Key ? WithNotes.front()->Finished
                                                : Kept)
          .push_back(std::move(Record));
    Lists->Finished = std::move(Kept);
  }
}

// Where the piece's last note starts, and where its music ends.
void FindLastNote(TNvMidiBuildContext &Context)
{
  uint64_t LastStart = 0;
  for (const auto &Lists : Context.Import.Parts())
    for (const auto &Record : Lists->Finished)
      if (Record->IsNote()) {
        LastStart = std::max<uint64_t>(LastStart, Record->Start);
        Context.MusicEnd =
            std::max<uint64_t>(Context.MusicEnd, uint64_t{Record->Start} + Record->Duration);
        Context.LastNoteMeasure = 0;
      }
  if (Context.LastNoteMeasure >= 0)
    Context.Map.Locate(LastStart, Context.LastNoteMeasure, Context.LastNoteTick);
}

// Every part, then what each part gets once all are built.
void BuildParts(TNvMidiBuildContext &Context)
{
  TNvPiece &Piece = *Context.Import.Piece();
  std::vector<TNvPart *> Built;
  for (auto &Lists : Context.Import.Parts()) {
    if (!Lists->Part)
      continue;
    TNvPart *First = Piece.GetPart(0);
    TNvMidiPartBuilder Builder(Context, *Lists, First == Lists->Part ? nullptr : First);
    if (Builder.Build()) {
      Built.push_back(Lists->Part);
    } else {
      TNvPart *Part = Lists->Part;
      Lists->Part = nullptr;
      delete Part;
    }
    Lists->Finished.clear();
  }
  for (TNvPart *Part : Built)
    CompleteMidiPart(Context.Import, *Part);
}

// Every label stands its widest one's width left of the staff start, as the
// text measures in its font at eight times its size (eighths of a pixel).
void SizeLabels(const std::vector<TNvLyric *> &Labels)
{
  int Widest = 0;
  for (const TNvLyric *Label : Labels) {
    TFontData Font;
    Font.Name = Label->FontName();
    Font.Height = -MulDiv(Label->FontSize() * 8, 96, 72);
    if (Label->Lines().Count() > 0)
      Widest = std::max(Widest, TextWidth(Font, Label->Lines().Strings(0)));
  }
  for (TNvLyric *Label : Labels)
    Label->SetXOffset(ClampTo<int16_t>(-Widest));
}

void AddPageNumber(TNvScore &Score)
{
  const TNvPage &Page = Score.Page();
  const int X = Page.PixelWidth() * 8 / 2 - 36;
  const int Y = (Page.PixelHeight() - Page.PixelBottomMargin()) * 8 - 96;
  Score.AddPageMark(false, kBehindMusic, 0, ClampTo<uint16_t>(X), ClampTo<uint16_t>(Y), "Arial",
                    kPageNumberSize, 0, 0, 0);
}

} // namespace

TNvNote *NoteOf(TNvItem *Item)
{
  return Item && Item->ItemType() == itNote ? ItemCast<TNvNote>(Item) : nullptr;
}

int NaturalKey(uint8_t Pitch)
{
  return kStepSemitones[std::min(Pitch & 15, 6)] + (Pitch >> 4) * 12;
}

int DiatonicPosition(uint8_t Pitch)
{
  return (Pitch >> 4) * 7 + (Pitch & 15);
}

void BuildMidiNotation(TNvMidiImport &Import)
{
  JoinPianoHands(Import);
  const std::vector<TNvText *> Credits = TakeMidiCredits(Import);
  GiveTextsToMusic(Import);
  TNvMidiBuildContext Context{Import, TNvMidiMeasureMap(Import.TimeSignatures())};
  // Every part with content gets as many measures as the piece: the budget
  // of measures is shared among them.
  const auto WithContent =
      std::count_if(Import.Parts().begin(), Import.Parts().end(),
                    [](const auto &Lists) { return !Lists->Finished.empty(); });
  Context.MeasureLimit = std::min<int>(
      kMaxMidiMeasures, kMaxMidiMeasureCells / std::max<int>(1, static_cast<int>(WithContent)));
  FindLastNote(Context);

  TNvScore &Score = Import.Score();
  // A MIDI file without a tempo plays at 120 quarters a minute.
  Import.Piece()->Block().SetU16(kPieceTempo, kMidiDefaultTempo);
  MarkColumns(Context);
  PlaceTempos(Context);
  BuildParts(Context);
  SizeLabels(Import.Labels());
  AddPageNumber(Score);
  if (Import.Piece()->PartCount() == 0)
    Score.AddPart();
  PlaceRawEvents(Context);
  // Room between the staves for what they hold, as one layout of every
  // finished part measures it. The recalculation that ends the import
  // paginates these columns rather than building them again.
  TNvPiece &Piece = *Import.Piece();
  int Built = 0;
  while (BuildColumn(Score, Piece.GetIndex(), Built))
    ++Built;
  Piece.BuiltColumns = Built;
  Piece.BuiltColumnsCurrent = true;
  FitFirstSystemUnderCredits(Score, Piece, Credits, FitStaffDistancesToContent(Score, Piece));
}

} // namespace nv
