// The frame of the MusicXML import: the new piece, the tag list, the walk
// with its context stack and the shared helpers of the walk's units; the
// handlers live in the units named in NvXmlWalk.h.
#include "model/import/NvXmlImport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "model/import/NvXmlWalk.h"
#include "model/items/NvNotes.h"
#include "model/native/NvDocumentReader.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

// Integers of the walk stay well inside the 32-bit range, so that unit
// conversions and sums cannot overflow.
constexpr int kIntLimit = 1 << 24;

// Digits with an optional sign and fraction; false unless the whole text
// is such a number.
bool ParseNumber(std::string_view Text, double &Value)
{
  Text = TrimXmlText(Text);
  if (!Text.empty() && Text.front() == '+')
    Text.remove_prefix(1);
  if (Text.empty() || Text.front() == '+')
    return false;
  const char *End = Text.data() + Text.size();
  const auto [Ptr, Error] = std::from_chars(Text.data(), End, Value, std::chars_format::fixed);
  return Error == std::errc() && Ptr == End && std::isfinite(Value);
}

} // namespace

int XmlInt(std::string_view Text, int Default)
{
  double Value = 0;
  if (!ParseNumber(Text, Value))
    return Default;
  Value = std::clamp(Value, -double(kIntLimit), double(kIntLimit));
  return static_cast<int>(Round(Value));
}

double XmlDecimal(std::string_view Text)
{
  double Value = 0;
  if (!ParseNumber(Text, Value))
    throw EConvertError("'" + std::string(TrimXmlText(Text)) +
                        "' is not a valid floating point value");
  return Value;
}

bool XmlIs(std::string_view Text, std::string_view Word)
{
  return SameText(TrimXmlText(Text), Word);
}

// ------------------------------------------------------------------ walk

TXmlWalk::TXmlWalk(TNvScore &AScore, TNvPiece &APiece, const TNvTagList &ATags)
    : Score(AScore), Piece(APiece), Tags(ATags)
{
  AddLayoutHandlers(FHandlers);
  AddAttributeHandlers(FHandlers);
  AddNoteHandlers(FHandlers);
  AddDirectionHandlers(FHandlers);
  AddBarlineHandlers(FHandlers);
  AddLineHandlers(FHandlers);
  AddBendHandlers(FHandlers);
}

TXmlWalk::~TXmlWalk()
{
  for (TXmlSlur &Slur : Slurs)
    if (Slur.Loose)
      delete Slur.Slur;
}

int TXmlWalk::ContextAt(int Level) const
{
  return Level >= 0 && Level < static_cast<int>(FContext.size()) ? FContext[Level] : 0;
}

void TXmlWalk::SetContext(int Level, int Code)
{
  if (Level >= 0 && Level < static_cast<int>(FContext.size()))
    FContext[Level] = static_cast<uint16_t>(Code);
}

void TXmlWalk::Run(int First)
{
  FContext.assign(static_cast<size_t>(Tags.MaxDepth) + 1, 0);
  // The level that the next record may close: the previous element's own
  // level, or, after an attribute, its element's.
  int Open = -1;
  for (Index = First; Index < Tags.Count() && !Stopped; ++Index) {
    const TNvTag &Tag = Tags.Tags[Index];
    Depth = std::clamp(Tag.Depth, 0, Tags.MaxDepth);
    if (Depth <= Open)
      CloseLevels(Open, Depth);
    Dispatch(Tag);
    Open = Tag.Attribute ? Depth - 1 : Depth;
  }
  // What the document leaves open ends with it.
  if (Open >= 0)
    CloseLevels(Open, 0);
}

void TXmlWalk::CloseLevels(int Down, int To)
{
  for (int Level = Down; Level >= To; --Level) {
    switch (ContextAt(Level)) {
    case xeNote:
      EndNote(*this);
      break;
    case xeRest:
      EndRest(*this);
      break;
    case xeSlur:
      EndSlur(*this);
      break;
    case xeLyric:
      EndLyric(*this);
      break;
    default:
      break;
    }
    SetContext(Level, 0);
  }
}

void AddHandler(TXmlHandlerTable &Table, int Code, TXmlHandler Handler)
{
  Table[static_cast<size_t>(Code)].push_back(Handler);
}

void TXmlWalk::Dispatch(const TNvTag &Tag)
{
  Code = XmlElementCode(Tag.Name);
  const std::vector<TXmlHandler> &Handlers = FHandlers[static_cast<size_t>(Code)];
  if (!Tag.Attribute)
    SetContext(Depth, xeNone);
  bool Taken = Handlers.empty();
  for (const TXmlHandler Handler : Handlers)
    if (Handler(*this, Tag)) {
      Taken = true;
      break;
    }
  // An element that no handler takes in this context leaves 0, so that its
  // children cannot act on a stale context.
  if (!Tag.Attribute && Taken && Code != xeNone)
    SetContext(Depth, Code);
}

int TXmlWalk::ElementOf(int Attribute) const
{
  const int Level = Tags.Tags[Attribute].Depth - 1;
  for (int I = Attribute - 1; I >= 0; --I)
    if (!Tags.Tags[I].Attribute && Tags.Tags[I].Depth == Level)
      return I;
  return Attribute;
}

std::string_view TXmlWalk::AttributeOf(int Element, std::string_view Name,
                                       std::string_view Default) const
{
  const int Level = Tags.Tags[Element].Depth + 1;
  for (int I = Element + 1; I < Tags.Count(); ++I) {
    const TNvTag &Tag = Tags.Tags[I];
    if (!Tag.Attribute || Tag.Depth != Level)
      break;
    if (XmlIs(Tag.Name, Name))
      return Tag.Text;
  }
  return Default;
}

// ----------------------------------------------------------------- units

int TXmlWalk::Ticks(int Duration) const
{
  const int64_t Ticks = int64_t(Duration) * 128 / std::max(Divisions, 1);
  return static_cast<int>(std::clamp<int64_t>(Ticks, 0, 0xFFFF));
}

int TXmlWalk::TickAt(int64_t At) const
{
  const int64_t Whole = At * 128;
  const int64_t D = std::max(Divisions, 1);
  // Floor, also before BaseTick after a backup.
  const int64_t Ticks = Whole >= 0 ? Whole / D : -((-Whole + D - 1) / D);
  return static_cast<int>(std::clamp<int64_t>(BaseTick + Ticks, 0, 0xFFFF));
}

void TXmlWalk::MoveCursorTo(int64_t At)
{
  // Never before the measure's start, never beyond the last tick.
  const int64_t D = std::max(Divisions, 1);
  const int64_t First = -(int64_t(BaseTick) * D / 128);
  const int64_t Last = (0xFFFF - int64_t(BaseTick)) * D / 128 + 1;
  CursorDivisions = std::clamp(At, First, Last);
  Cursor = TickAt(CursorDivisions);
}

void TXmlWalk::AdvanceCursor(int Ticks)
{
  MoveCursorTo(CursorDivisions + int64_t(Ticks) * std::max(Divisions, 1) / 128);
}

void TXmlWalk::RebaseCursor()
{
  // Divisions change between notes, where the last start needs no more
  // than its tick.
  LastStartDivisions = 0;
  BaseTick = Cursor;
  CursorDivisions = 0;
}

int TXmlWalk::TenthsToUnits(int Tenths)
{
  return ClampTo<int16_t>(int64_t(Tenths) * 24 / 5);
}

double TXmlWalk::LayoutTenths(double Value) const
{
  return Value * Millimeters * 10 / TenthsUnit;
}

int TXmlWalk::LineSpaces(int N) const
{
  const double LineSpace = Score.Page().Tenths(TNvPageLength::LineSpace);
  return static_cast<int>(Round(N * LineSpace * 96 / 254)) * 8;
}

int TXmlWalk::SystemIntervalUnits() const
{
  return static_cast<int>(Round(Score.Page().Tenths(TNvPageLength::Interval) * 96 / 254)) * 8;
}

// ---------------------------------------------------- parts and measures

TXmlPart *TXmlWalk::PartInfo(const TNvPart *APart)
{
  for (const auto &Info : Parts)
    if (Info->Part == APart)
      return Info.get();
  return nullptr;
}

TXmlPart &TXmlWalk::AddPartInfo(TNvPart *APart)
{
  Parts.push_back(std::make_unique<TXmlPart>());
  Parts.back()->Part = APart;
  return *Parts.back();
}

TNvColumn *TXmlWalk::ColumnAt(int MeasureIndex)
{
  while (Piece.ColumnCount() <= MeasureIndex)
    Piece.AddColumn();
  return Piece.GetColumn(MeasureIndex);
}

int TXmlWalk::MeasureLength(const TNvMeasure &AMeasure)
{
  const TXmlPart *Info = PartInfo(AMeasure.Part());
  const int I = AMeasure.GetIndex();
  if (!Info || I < 0 || I >= static_cast<int>(Info->MeasureLengths.size()))
    return 512;
  return Info->MeasureLengths[static_cast<size_t>(I)];
}

void TXmlWalk::SetMeasureLength(TNvMeasure &AMeasure, int Length)
{
  TXmlPart *Info = PartInfo(AMeasure.Part());
  if (!Info)
    Info = &AddPartInfo(AMeasure.Part());
  const auto I = static_cast<size_t>(AMeasure.GetIndex());
  if (Info->MeasureLengths.size() <= I)
    Info->MeasureLengths.resize(I + 1, 512);
  Info->MeasureLengths[I] = Length;
}

int TXmlWalk::TicksBetween(TNvMeasure &First, int From, TNvMeasure &Last, int To)
{
  const int A = First.GetIndex();
  const int B = Last.GetIndex();
  if (First.Part() != Last.Part() || B < A)
    return 0;
  if (A == B)
    return To - From;
  int64_t Sum = MeasureLength(First) - From;
  for (int I = A + 1; I < B; ++I)
    Sum += MeasureLength(*First.Part()->GetMeasure(I));
  Sum += To;
  return static_cast<int>(std::clamp<int64_t>(Sum, -kIntLimit, kIntLimit));
}

void TXmlWalk::CloseSlur(int Index)
{
  TXmlSlur &Slur = Slurs[static_cast<size_t>(Index)];
  if (!Slur.Open)
    return;
  Slur.Open = false;
  std::vector<int> &Waiting = OpenSlurs[Slur.Part][Slur.Number];
  Waiting.erase(std::find(Waiting.begin(), Waiting.end(), Index));
}

void TXmlWalk::AddToDirection(TNvItem *Item)
{
  DirectionItems.push_back(Item);
  DirectionStaves[Item] = 0;
}

void TXmlWalk::MoveDirectionStaff(TNvItem *From, TNvItem *To)
{
  std::replace(DirectionItems.begin(), DirectionItems.end(), From, To);
  const auto It = DirectionStaves.find(From);
  if (It == DirectionStaves.end())
    return;
  DirectionStaves[To] = It->second;
  DirectionStaves.erase(From);
}

bool TXmlWalk::InFirstPart() const
{
  return Part && Part == Piece.GetPart(0);
}

void TXmlWalk::FreeNote(TNvNote *ANote)
{
  if (!ANote)
    return;
  const auto It = Notes.find(ANote);
  if (It != Notes.end()) {
    for (const int S : It->second.Slurs) {
      TXmlSlur &Slur = Slurs[static_cast<size_t>(S)];
      // An attached slur goes with its note.
      if (Slur.StartNote == ANote && !Slur.Loose && Slur.Slur) {
        SlurOfItem.erase(Slur.Slur);
        Slur.Slur = nullptr;
        CloseSlur(S);
      }
      if (Slur.StartNote == ANote)
        Slur.StartNote = nullptr;
      if (Slur.EndNote == ANote)
        Slur.EndNote = nullptr;
    }
    Notes.erase(It);
  }
  if (Tie && Tie->Owner() == ANote)
    Tie = nullptr;
  if (PreviousNote == ANote)
    PreviousNote = nullptr;
  if (Note == ANote)
    Note = nullptr;
  delete ANote;
}

TNvNote *TXmlWalk::MoveNote(TNvNote *ANote, TNvItemOwner &Into)
{
  auto *Moved = new TNvNote(&Into);
  Moved->Assign(*ANote);
  Moved->VoiceAddress = ANote->VoiceAddress;
  Moved->Hidden = ANote->Hidden;
  // The copy's attached items stand in the order of the note's.
  std::unordered_map<const TNvItem *, TNvItem *> Copies;
  for (int I = 0; I < ANote->ItemCount() && I < Moved->ItemCount(); ++I)
    Copies[ANote->GetItem(I)] = Moved->GetItem(I);
  const auto It = Notes.find(ANote);
  if (It != Notes.end()) {
    TXmlNoteInfo Info = std::move(It->second);
    Notes.erase(It);
    for (const int S : Info.Slurs) {
      TXmlSlur &Slur = Slurs[static_cast<size_t>(S)];
      if (Slur.StartNote == ANote) {
        Slur.StartNote = Moved;
        const auto Copy = Copies.find(Slur.Slur);
        if (!Slur.Loose && Copy != Copies.end()) {
          SlurOfItem.erase(Slur.Slur);
          Slur.Slur = static_cast<TNvLiga *>(Copy->second);
          SlurOfItem[Slur.Slur] = S;
        }
      }
      if (Slur.EndNote == ANote)
        Slur.EndNote = Moved;
    }
    Notes[Moved] = std::move(Info);
  }
  if (Note == ANote)
    Note = Moved;
  if (PreviousNote == ANote)
    PreviousNote = Moved;
  Tie = nullptr;
  delete ANote;
  return Moved;
}

// ----------------------------------------------------------------- entry

namespace {

std::string TagDamageMessage(const TNvTagList &Tags, bool MusicRead)
{
  std::string Message = "The file is damaged at " + Tags.FirstTagDamage;
  if (Tags.TagDamageCount > 1)
    Message += " (and in " + std::to_string(Tags.TagDamageCount - 1) + " more places)";
  return Message + (MusicRead ? ": only what could be read is shown" : ": no music could be read");
}

void ImportTags(TNvScore &Score, const TNvTagList &Tags, int First)
{
  Score.Settings().SetU8(28, 0); // SpreadPages
  TNvPiece &Piece = *Score.AddPiece();
  Piece.Block().SetU16(4, 100); // tempo
  std::vector<int16_t> &Above = Piece.Spacing().StaffLineSpace;
  if (Above.empty())
    Above.resize(1);
  Above[0] = WrapI16(Above[0] + 160);

  TXmlWalk Walk(Score, Piece, Tags);
  Walk.Run(First);
  // A file that ends before its first part, or whose parts the part list
  // does not name, holds no music: that is no score.
  const bool MeasureRead = std::any_of(Walk.Parts.begin(), Walk.Parts.end(), [](const auto &Info) {
    return Info->Part->MeasureCount() > 0 && !Info->MeasureFromPartName;
  });
  FinishMusicXMLImport(Walk);
  // Tags that do not balance name the first place of the damage.
  if (!MeasureRead)
    throw EMusicXMLError(Tags.TagDamageCount > 0 ? TagDamageMessage(Tags, false)
                                                    : std::string(kDamagedDocumentMessage));
  // From here on the score keeps what was read, and the error says what is
  // missing.
  if (Tags.TagDamageCount > 0)
    throw EMusicXMLIncomplete(TagDamageMessage(Tags, true));
  // A file cut short keeps what was read, and says so.
  if (!SameText(Tags.LastEndTag, XmlElementName(xeScorePartwise)))
    throw EMusicXMLIncomplete(kDamagedDocumentMessage);
  if (Walk.DroppedParts > 0)
    throw EMusicXMLIncomplete(
        "The score has " + std::to_string(Piece.PartCount() + Walk.DroppedParts) +
        " parts: only the first " + std::to_string(kMaxPieceParts) + " are read");
  if (Walk.MeasuresCut > 0)
    throw EMusicXMLIncomplete("A part of the score has more than " +
                              std::to_string(kMaxPartMeasures) + " measures: the " +
                              std::to_string(Walk.MeasuresCut) + " after them are left out");
  if (Walk.ItemsPastTheBar > 0)
    throw EMusicXMLIncomplete(std::to_string(Walk.ItemsPastTheBar) +
                              " notes and rests start past the last tick a measure can hold (" +
                              std::to_string(kMaxMeasureTick) + "): they are left out");
  if (Tags.TextCut)
    throw EMusicXMLIncomplete("A text of the file is longer than " +
                              std::to_string(kMaxTagText >> 10) + " KB: only its first " +
                              std::to_string(kMaxTagText >> 10) + " KB are kept");
}

// The tags of the file; something that is no MusicXML is called so, even
// where its bytes broke a bound of the tag reader first.
TNvTagList ReadTagsOfMusicXML(TStream &Stream)
{
  const int64_t Start = Stream.Position();
  try {
    return ReadMusicXMLTags(Stream);
  } catch (const EMusicXMLError &) {
    Stream.SetPosition(Start);
    std::array<uint8_t, kTagChunkSize> Head;
    const int64_t Got = std::max<int64_t>(Stream.Read(Head.data(), Head.size()), 0);
    TNvTagReader First;
    try {
      First.Feed({Head.data(), static_cast<size_t>(Got)});
    } catch (const EMusicXMLError &) {
    }
    CheckFirstRecord(First.Tags());
    throw;
  }
}

} // namespace

void ImportMusicXML(TNvScore &Score, TStream &Stream)
{
  const TNvTagList Tags = ReadTagsOfMusicXML(Stream);
  const int First = FindScorePartwise(Tags);
  if (First < 0 && HoldsScoreTimewise(Tags))
    throw EMusicXMLError(std::string(kTimewiseMusicXML));
  CheckXMLDeclaration(Tags);
  if (First < 0)
    throw EMusicXMLError(std::string(kNotMusicXML));
  // The import changes the score step by step: one recalculation when the
  // outermost lock is released, none on the way (LoadFromFile holds the
  // lock already). After an error the lock is released too, and that error
  // is the one reported.
  Score.BeginUpdate();
  try {
    ImportTags(Score, Tags, First);
  } catch (...) {
    try {
      Score.EndUpdate();
    } catch (...) {
    }
    throw;
  }
  Score.EndUpdate();
}

} // namespace nv
