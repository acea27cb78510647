// The finishing of the MusicXML import, after the walk: page texts placed
// for the final page size, the first measure number, the staves' voices from
// the MusicXML voice and staff numbers (with cross-staff voices), accidentals
// spelled against the key, grace notes gathered into grace groups, the
// percussion mapping, the staff-line spacing of print elements, the pickup
// measure, the layout of the piece and the measure notation steps, the
// geometry of ties and slurs, and end barlines moved to the measure's end.
//
// An error in these steps passes on (with what was built kept in the score),
// so that a partial import is never shown as a whole one.
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "model/NvLayoutAccess.h"
#include "model/import/NvXmlWalk.h"
#include "model/items/NvChordText.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/notation/NvNotationShared.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPage.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/StringList.h"

namespace nv {

namespace {

uint8_t WithFlag(uint8_t Flags, uint8_t Flag, bool On)
{
  return static_cast<uint8_t>(On ? Flags | Flag : Flags & ~Flag);
}

// Sharps and flats of the key signatures, in the order they are added.
constexpr int kSharpSteps[7] = {3, 0, 4, 1, 5, 2, 6};
constexpr int kFlatSteps[7] = {6, 2, 5, 1, 4, 0, 3};
constexpr int kOctaves = 10;

using TAlterations = std::array<std::array<int16_t, kOctaves>, 7>;

std::vector<TNvItem *> Snapshot(TNvMeasure &Measure)
{
  return {Measure.Items().begin(), Measure.Items().end()};
}

// The staff and voice byte of the item types that carry one; nullptr for
// the others.
uint8_t *StaffVoiceField(TNvItem &Item, size_t &Offset)
{
  switch (Item.ItemType()) {
  case itNote:
    Offset = 13;
    break;
  case itRest:
    Offset = 6;
    break;
  case itLyric:
  case itWords:
  case itPartLabel:
    Offset = 2;
    break;
  case itChord:
    Offset = 8;
    break;
  case itVorschlag:
    Offset = 2;
    break;
  case itBend:
    Offset = 18;
    break;
  default:
    if (!dynamic_cast<TNvMark *>(&Item))
      return nullptr;
    Offset = 14;
    break;
  }
  return &Item.Record()[Offset];
}

// The voice address of a resolved staff and voice byte in Part.
TNvVoiceAddress AddressOf(const TNvPart &Part, uint8_t Byte)
{
  TNvVoiceAddress Address = VoiceAddressOfByte(Byte);
  Address.Part = static_cast<uint8_t>(Part.GetIndex());
  if (const TNvStaff *Staff = Part.GetStaff(Address.Staff))
    if (const TNvVoice *Voice = Staff->GetVoice(Address.StaffVoice))
      Address.Voice = static_cast<uint16_t>(Voice->FlatIndex());
  return Address;
}

void SetVoiceAddress(TNvItem &Item, const TNvVoiceAddress &Address)
{
  if (auto *Note = dynamic_cast<TNvNote *>(&Item))
    Note->VoiceAddress = Address;
  else if (auto *Rest = dynamic_cast<TNvPause *>(&Item))
    Rest->VoiceAddress = Address;
  else if (auto *Mark = dynamic_cast<TNvMark *>(&Item))
    Mark->VoiceAddress = Address;
  else if (auto *Lyric = dynamic_cast<TNvLyric *>(&Item))
    Lyric->VoiceAddress = Address;
  else if (auto *Chord = dynamic_cast<TNvChord *>(&Item))
    Chord->VoiceAddress = Address;
}

// --- voices ---

// Turns MusicXML voice and staff numbers (voice - 1 and staff - 1 in the
// nibbles of a staff and voice byte) into the part's staves and voices.
class TVoiceResolver
{
public:
  explicit TVoiceResolver(TNvPart &Part) : FPart(Part) {}

  // The byte of staff s and the voice's position in that staff's list: the
  // voice of the number that stands in staff s; else the first voice of the
  // number elsewhere, which becomes a cross-staff voice with s as its
  // second staff; else a new voice of staff s.
  uint8_t Resolve(uint8_t Byte)
  {
    const int S = StaffOfByte(Byte);
    const int V = VoiceOfByte(Byte);
    while (FPart.StaffCount() <= S)
      FPart.AddStaff();
    TNvStaff &Staff = *FPart.GetStaff(S);
    for (int I = 0; I < Staff.VoiceCount(); ++I)
      if (Number(Staff.GetVoice(I)) == V)
        return Make(S, I);
    for (int T = 0; T < FPart.StaffCount(); ++T) {
      TNvStaff &Other = *FPart.GetStaff(T);
      for (int I = 0; I < Other.VoiceCount(); ++I) {
        TNvVoice *Voice = Other.GetVoice(I);
        if (Voice->Staff() != &Other || Number(Voice) != V || Voice->SecondStaff())
          continue;
        Voice->SetSecondStaff(&Staff);
        return Make(S, Staff.IndexOfVoice(Voice));
      }
    }
    TNvVoice *Voice = Staff.AddVoice();
    FNumbers[Voice] = V;
    return Make(S, Staff.IndexOfVoice(Voice));
  }

private:
  int Number(const TNvVoice *Voice) const
  {
    const auto It = FNumbers.find(Voice);
    return It == FNumbers.end() ? -1 : It->second;
  }
  static uint8_t Make(int Staff, int Voice)
  {
    return MakeStaffVoice(static_cast<uint8_t>(Staff),
                          static_cast<uint8_t>(std::clamp(Voice, 0, 15)));
  }

  TNvPart &FPart;
  std::unordered_map<const TNvVoice *, int> FNumbers;
};

bool HasValue(TNvItem &Item)
{
  if (Item.ItemType() == itNote)
    return static_cast<TNvNote &>(Item).Value() != 0;
  return static_cast<TNvPause &>(Item).Value() != 0;
}

// The tuplets of a measure (Tuplets: its tuplets in list order) whose
// MusicXML staff and voice byte (as the walk left it) is Byte and whose span
// covers Tick: nested ones cover it together.
std::vector<TNvMark *> FindRawTuplets(const std::vector<TNvMark *> &Tuplets,
                                      const std::unordered_map<const TNvMark *, uint8_t> &Raw,
                                      uint8_t Byte, int Tick)
{
  std::vector<TNvMark *> Found;
  for (TNvMark *Tuplet : Tuplets) {
    const auto It = Raw.find(Tuplet);
    const int From = Tuplet->Start();
    if (It != Raw.end() && It->second == Byte && Tick >= From &&
        Tick < From + TupletSpanOf(*Tuplet))
      Found.push_back(Tuplet);
  }
  return Found;
}

// A chord symbol without a kind text asks the host for its text; when the
// host gives none, the symbol shows the text of its structure rather than
// nothing.
void RaiseChordText(TXmlWalk &W, TNvChord &Chord)
{
  if (!Chord.Runs().empty())
    return;
  TStringList Text;
  if (W.Score.GetChordText)
    W.Score.GetChordText(&W.Score, &Chord.Structure(), &Text);
  if (Text.Count() == 0)
    if (std::string Default = ChordSymbolText(Chord.Structure()); !Default.empty())
      Text.Add(Default);
  for (int I = 0; I < Text.Count(); ++I) {
    TNvChordRun Run;
    Run.Text = Text.Strings(I);
    Chord.Runs().push_back(Run);
  }
}

// A rest gives way to the other voice of its staff, up for the staff's first
// voice and down for the others, only where that staff holds notes or rests
// of another voice in the measure: a rest alone on its staff hangs from its
// line, whatever the other staves of the part hold.
void OffsetRestsBesideVoices(const std::vector<TNvPause *> &Rests,
                             const std::set<uint8_t> &StaffVoices)
{
  for (TNvPause *Rest : Rests) {
    const uint8_t Byte = Rest->StaffVoice();
    const auto Shared = [Byte](uint8_t Other) {
      return StaffOfByte(Other) == StaffOfByte(Byte) && Other != Byte;
    };
    if (std::any_of(StaffVoices.begin(), StaffVoices.end(), Shared))
      Rest->SetVerticalOffset(VoiceOfByte(Byte) == 0 ? -kVoiceRestOffset : kVoiceRestOffset);
  }
}

// Staves and voices of a part's notes, rests, lyrics and marks; notes and
// rests without a written value go.
void ResolveVoices(TXmlWalk &W, TNvPart &Part)
{
  TVoiceResolver Resolver(Part);
  std::unordered_map<const TNvMark *, uint8_t> Raw;
  for (int M = 0; M < Part.MeasureCount(); ++M)
    for (TNvItem *Item : Part.GetMeasure(M)->Items())
      if (Item->ItemType() == itTuplet)
        Raw[static_cast<TNvMark *>(Item)] = static_cast<TNvMark *>(Item)->StaffVoice();
  const auto Voices = [&Part](uint8_t Byte) {
    return Part.GetStaff(StaffOfByte(Byte))->VoiceCount();
  };
  for (int M = 0; M < Part.MeasureCount(); ++M) {
    TNvMeasure &Measure = *Part.GetMeasure(M);
    const std::vector<TNvItem *> Items = Snapshot(Measure);
    // Looked up for every note: a measure of many notes has few tuplets.
    std::vector<TNvMark *> Tuplets;
    for (TNvItem *Item : Items)
      if (Item->ItemType() == itTuplet)
        Tuplets.push_back(static_cast<TNvMark *>(Item));
    // Freed after the walk over the measure, from its end: each leaves the
    // list where the search for it starts.
    std::vector<TNvItem *> Gone;
    std::vector<TNvPause *> Rests;
    std::set<uint8_t> StaffVoices; // of the notes and rests kept
    for (TNvItem *Item : Items) {
      size_t Offset = 0;
      // What a direction made stands on its staff's first voice.
      if (const auto It = W.DirectionStaves.find(Item); It != W.DirectionStaves.end()) {
        if (uint8_t *Byte = StaffVoiceField(*Item, Offset)) {
          const int Staff = std::clamp(It->second, 0, std::max(Part.StaffCount() - 1, 0));
          *Byte = MakeStaffVoice(static_cast<uint8_t>(Staff), 0);
        }
        continue;
      }
      switch (Item->ItemType()) {
      case itNote:
      case itRest: {
        // A start at the last tick lies past what a measure can hold: the
        // cursor stopped there, and every note after it would stack up.
        const bool PastTheBar = ItemTime(*Item) >= kMaxMeasureTick;
        if (!HasValue(*Item) || PastTheBar) {
          W.ItemsPastTheBar += PastTheBar;
          Gone.push_back(Item);
          break;
        }
        uint8_t *Byte = StaffVoiceField(*Item, Offset);
        const int Start = ItemTime(*Item);
        const std::vector<TNvMark *> Covering = FindRawTuplets(Tuplets, Raw, *Byte, Start);
        *Byte = Resolver.Resolve(*Byte);
        for (TNvMark *Tuplet : Covering)
          Tuplet->SetStaffVoice(*Byte);
        if (Item->ItemType() == itRest)
          Rests.push_back(static_cast<TNvPause *>(Item));
        StaffVoices.insert(*Byte);
        break;
      }
      case itTuplet: {
        auto *Tuplet = static_cast<TNvMark *>(Item);
        Tuplet->SetStaffVoice(Resolver.Resolve(Raw[Tuplet]));
        if (Voices(Tuplet->StaffVoice()) > 1)
          Tuplet->SetFlags(Tuplet->Flags() | 1);
        break;
      }
      case itArpeggio:
      case itChordBracket:
      case itTrill:
      case itTurn:
      case itMordent:
      case itFermata:
      case itAccent:
      case itPedal:
      case itStaccato:
      case itPortamento:
      case itTremolo:
      case itFingering:
      case itGlyphMark:
      case itNoteGlyphPair:
      case itTechniqueLetter:
      case itGlyphLine:
      case itWavyLine:
      case itOctaveLine: {
        auto *Mark = static_cast<TNvMark *>(Item);
        Mark->SetStaffVoice(Resolver.Resolve(Mark->StaffVoice()));
        if (Voices(Mark->StaffVoice()) > 1)
          Mark->SetFlags(Mark->Flags() | 1);
        break;
      }
      case itLyric:
      case itDynamics:
      case itBend: {
        uint8_t *Byte = StaffVoiceField(*Item, Offset);
        *Byte = Resolver.Resolve(*Byte);
        break;
      }
      case itChord:
        RaiseChordText(W, *static_cast<TNvChord *>(Item));
        break;
      default:
        break;
      }
    }
    OffsetRestsBesideVoices(Rests, StaffVoices);
    for (auto It = Gone.rbegin(); It != Gone.rend(); ++It) {
      if ((*It)->ItemType() == itNote)
        W.FreeNote(static_cast<TNvNote *>(*It));
      else
        delete *It;
    }
  }
  // A staff without a voice gets one now, before the voices are numbered,
  // so that the flat indexes that the items take stay valid.
  for (int S = 0; S < Part.StaffCount(); ++S)
    if (Part.GetStaff(S)->VoiceCount() == 0)
      Part.GetStaff(S)->AddVoice();
}

// --- spelling ---

void TakeKey(std::array<int16_t, 7> &Key, const TNvMark &Mark)
{
  Key.fill(0);
  const int Kind = Mark.Kind();
  if (Kind >= 1 && Kind <= 7)
    for (int I = 0; I < Kind; ++I)
      Key[kSharpSteps[I]] = 1;
  else if (Kind >= 11 && Kind <= 17)
    for (int I = 0; I < Kind - 10; ++I)
      Key[kFlatSteps[I]] = -1;
}

void FillTable(TAlterations &Table, const std::array<int16_t, 7> &Key)
{
  for (int Step = 0; Step < 7; ++Step)
    Table[Step].fill(Key[Step]);
}

// The accidental that a note shows against the key and the measure so far,
// or the one its file writes where that shows none; enclosed as the file
// says.
void SpellNote(TXmlWalk &W, TNvNote &Note, TAlterations &Table)
{
  TXmlNoteInfo &Info = W.NoteInfo(&Note);
  const int Written = Info.WrittenAccidental;
  const uint8_t Enclosure = Info.AccidentalEnclosure;
  const int Size = Info.Accidental & 0x3F;
  const int Alter = Info.Accidental & 0x40 ? -Size : Size;
  const int Step = std::min(Note.Pitch() & 0x0F, 6);
  const int Octave = std::min(Note.Pitch() >> 4, kOctaves - 1);
  int16_t &Entry = Table[Step][Octave];
  const int Shown = Alter == Entry ? 0 : Alter;
  const bool Natural = Entry != 0 && Alter == 0;
  struct TSign
  {
    int Alter;
    uint8_t Kind;
    uint8_t Byte;
  };
  static constexpr TSign kSigns[] = {{-2, 1, 0x42}, {-1, 0, 0x41}, {1, 2, 0x01}, {2, 3, 0x02}};
  Info.Accidental = 0;
  uint8_t Kind = 0;
  if (Natural) {
    Kind = 4;
    Info.Accidental = 0x80;
    Entry = 0;
  } else {
    const auto *Sign = std::find_if(std::begin(kSigns), std::end(kSigns),
                                    [Shown](const TSign &S) { return S.Alter == Shown; });
    if (Sign != std::end(kSigns)) {
      Kind = Sign->Kind;
      Info.Accidental = Sign->Byte;
      Entry = static_cast<int16_t>(Shown);
    } else if (Written >= 0 && Shown == 0) {
      // The sign of the note's own alteration (which the key or the
      // measure already gives), not one that the written name would change.
      const auto *Own = std::find_if(std::begin(kSigns), std::end(kSigns),
                                     [Alter](const TSign &S) { return S.Alter == Alter; });
      Kind = Alter == 0 ? 4 : Own != std::end(kSigns) ? Own->Kind : uint8_t{255};
      if (Kind == 255)
        return;
      Info.Accidental = Alter == 0 ? 0x80 : Own->Byte;
    } else {
      return;
    }
  }
  auto *Accidental = new TNvMark(&Note);
  Accidental->SetItemType(itAccidental);
  Accidental->SetKind(Kind);
  // Enclosure bits 2-3.
  Accidental->SetFlags(static_cast<uint8_t>((Accidental->Flags() & ~0x0C) | Enclosure << 2));
}

// --- grace groups ---

void GroupGraceNote(TXmlWalk &W, TNvMeasure &Measure, TNvNote *Note)
{
  const int Start = Note->Start();
  const int Length = W.MeasureLength(Measure);
  const bool After = Start >= Length;
  const int GroupStart = After ? std::max(Length - 1, 0) : Start;
  TNvVorschlag *Group = nullptr;
  for (TNvItem *Item : Measure.Items())
    if (Item->ItemType() == itVorschlag) {
      auto *Candidate = static_cast<TNvVorschlag *>(Item);
      if (Candidate->VoiceAddress.Voice == Note->VoiceAddress.Voice &&
          Candidate->Start() == GroupStart) {
        Group = Candidate;
        break;
      }
    }
  if (!Group) {
    const int Index = ItemInsertIndex(Measure, Note->VoiceAddress, GroupStart, 0, true);
    {
      TNvListSuspension Hold(Measure.Items());
      Group = new TNvVorschlag(&Measure);
    }
    Measure.InsertItem(Index, Group);
    Group->SetStaffVoice(Note->StaffVoice());
    Group->VoiceAddress = Note->VoiceAddress;
    Group->SetStart(static_cast<uint16_t>(GroupStart));
    Group->SetSpacing(1);
    if (After)
      Group->SetFlags(Group->Flags() | TNvVorschlag::gfAfter);
    if (W.NoteInfo(Note).GraceSlashed)
      Group->SetFlags(Group->Flags() | TNvVorschlag::gfSlashed);
  }
  // A grace note follows the group's last one; a note of a grace chord
  // sounds with it.
  int NoteStart = 0;
  if (const TNvNote *Last = Group->GetNote(Group->NoteCount() - 1))
    NoteStart = W.NoteInfo(Note).WithPrevious ? Last->Start() : Last->Start() + Last->Length();
  TNvNote *Moved = W.MoveNote(Note, *Group);
  Moved->SetStart(static_cast<uint16_t>(std::min(NoteStart, 0xFFFF)));
  Moved->SetBeamFlags(Moved->BeamFlags() | kBeamJoinNext);
}

// A drum part's notes stand where the percussion map notates their key.
void MapPercussion(TXmlWalk &W, TNvNote &Note)
{
  const int Key = kXmlSemitones[std::min(Note.Pitch() & 0x0F, 6)] + (Note.Pitch() >> 4) * 12;
  if (Key > 127)
    return;
  const TNvPercussionEntry *Entry = W.Score.PercussionEntryForSound(Key);
  if (!Entry || !Entry->InUse() || Entry->NotatedStep() < 23)
    return;
  const int Position = Entry->NotatedStep() - 23;
  Note.SetPitch(ClampPitch(static_cast<uint8_t>((Position / 7) * 16 + Position % 7)));
  Note.SetHeadKind(Entry->Kit() == 255 ? 255 : static_cast<uint8_t>(Entry->Kit() + 5));
}

// Voice addresses, spelling, grace groups and percussion, measure by
// measure; the alterations start from the last key of the part.
void FinishPartItems(TXmlWalk &W, TNvPart &Part)
{
  std::array<int16_t, 7> Key{};
  TAlterations Table{};
  const bool Drums = Part.Channel() == 9;
  for (int M = 0; M < Part.MeasureCount(); ++M) {
    TNvMeasure &Measure = *Part.GetMeasure(M);
    FillTable(Table, Key);
    for (TNvItem *Item : Snapshot(Measure)) {
      size_t Offset = 0;
      if (const uint8_t *Byte = StaffVoiceField(*Item, Offset))
        SetVoiceAddress(*Item, AddressOf(Part, *Byte));
      if (Item->ItemType() == itKeySignature) {
        TakeKey(Key, *static_cast<TNvMark *>(Item));
        FillTable(Table, Key);
      } else if (Item->ItemType() == itNote) {
        auto *Note = static_cast<TNvNote *>(Item);
        SpellNote(W, *Note, Table);
        // An unpitched note already stands where the file displays it.
        if (Drums && !W.NoteInfo(Note).Unpitched)
          MapPercussion(W, *Note);
        if (W.NoteInfo(Note).Grace)
          GroupGraceNote(W, Measure, Note);
      }
    }
  }
}

// A staff whose first measure names no clef reads in treble, and shows it.
void AddMissingClefs(TNvPart &Part)
{
  TNvMeasure *First = Part.GetMeasure(0);
  if (!First)
    return;
  for (int S = Part.StaffCount() - 1; S >= 0; --S) {
    const bool HasClef = std::any_of(First->Items().begin(), First->Items().end(), [S](TNvItem *I) {
      return I->ItemType() == itClef && StaffOfByte(static_cast<TNvMark *>(I)->StaffVoice()) == S;
    });
    if (HasClef)
      continue;
    TNvMark *Clef;
    {
      TNvListSuspension Hold(First->Items());
      Clef = new TNvMark(First);
    }
    First->InsertItem(0, Clef);
    Clef->SetItemType(itClef);
    Clef->SetKind(1);
    Clef->SetStaffVoice(MakeStaffVoice(static_cast<uint8_t>(S), 0));
  }
}

void FinishPart(TXmlWalk &W, TNvPart &Part)
{
  AddMissingClefs(Part);
  Part.SetVoiceListSuspended(true);
  try {
    ResolveVoices(W, Part);
  } catch (...) {
    Part.SetVoiceListSuspended(false);
    throw;
  }
  Part.SetVoiceListSuspended(false);
  Part.RebuildVoiceList(true);
  FinishPartItems(W, Part);
  W.Score.DoItemChanged(&Part, nullptr);
}

// --- multi-measure rests ---

bool HoldsNotes(TNvMeasure &Measure)
{
  return std::any_of(Measure.Items().begin(), Measure.Items().end(), [](const TNvItem *Item) {
    return Item->ItemType() == itNote || Item->ItemType() == itVorschlag;
  });
}

// The measures of the piece's longest part.
int MostMeasures(const TNvPiece &Piece)
{
  int Measures = 0;
  for (int P = 0; P < Piece.PartCount(); ++P)
    Measures = std::max(Measures, Piece.GetPart(P)->MeasureCount());
  return Measures;
}

// A piece ends with the final bar, as engravers end it, unless the file
// gives its last measure an end barline of its own.
void EndWithFinalBar(TXmlWalk &W)
{
  const int Last = MostMeasures(W.Piece) - 1;
  if (Last < 0 || W.OwnEndBarlineMeasure == Last)
    return;
  auto *Bar = new TNvMark(W.ColumnAt(Last));
  Bar->SetItemType(itFinalBar);
  const TNvPart *First = W.Piece.GetPart(0);
  if (const TNvMeasure *Measure = First ? First->GetMeasure(Last) : nullptr)
    Bar->SetStart(static_cast<uint16_t>(std::min(W.MeasureLength(*Measure), 0xFFFF)));
}

// A multi-measure rest of N stands for N measures in one: the N - 1
// measures after it go from every part, and their columns with them (their
// end barlines stay at the rest's end). Where a part has notes in them, the
// measures stay and the rest mark goes instead, so that nothing is lost.
void CompressMultiRests(TXmlWalk &W)
{
  TNvPiece &Piece = W.Piece;
  for (int C = 0; C < Piece.ColumnCount(); ++C) {
    const auto Marks = [&Piece, C] {
      std::vector<TNvMark *> Found;
      for (TNvItem *Item : Piece.GetColumn(C)->Items())
        if (Item->ItemType() == itMultiRest)
          Found.push_back(static_cast<TNvMark *>(Item));
      return Found;
    }();
    if (Marks.empty())
      continue;
    const int Last = std::min(C + Marks[0]->Value() - 1, MostMeasures(Piece) - 1);
    bool Empty = Last > C;
    for (int P = 0; P < Piece.PartCount() && Empty; ++P)
      for (int M = C; M <= Last && Empty; ++M)
        if (TNvMeasure *Measure = Piece.GetPart(P)->GetMeasure(M))
          Empty = !HoldsNotes(*Measure);
    if (!Empty) {
      for (TNvMark *Mark : Marks)
        delete Mark;
      continue;
    }
    Marks[0]->SetValue(static_cast<uint16_t>(Last - C + 1));
    // The mark draws the rest of its measures: the first one's own rests
    // would stand on top of it.
    for (int P = 0; P < Piece.PartCount(); ++P)
      if (TNvMeasure *First = Piece.GetPart(P)->GetMeasure(C))
        for (TNvItem *Item : First->Items())
          if (Item->ItemType() == itRest) {
            auto *Rest = static_cast<TNvPause *>(Item);
            Rest->SetFlags(Rest->Flags() | TNvPause::pfHidden);
          }
    if (TNvColumn *End = Last < Piece.ColumnCount() ? Piece.GetColumn(Last) : nullptr) {
      const std::vector<TNvItem *> EndItems(End->Items().begin(), End->Items().end());
      for (TNvItem *Item : EndItems)
        if (Item->ItemType() == itRepeatEnd || Item->ItemType() == itDoubleBar ||
            Item->ItemType() == itFinalBar) {
          auto *Bar = new TNvMark(Piece.GetColumn(C));
          Bar->SetItemType(Item->ItemType());
          Bar->Assign(*Item);
        }
    }
    for (int M = Last; M > C; --M) {
      for (int P = 0; P < Piece.PartCount(); ++P) {
        TNvPart &Part = *Piece.GetPart(P);
        if (TXmlPart *Info = W.PartInfo(&Part);
            Info && M < static_cast<int>(Info->MeasureLengths.size()))
          Info->MeasureLengths.erase(Info->MeasureLengths.begin() + M);
        if (TNvMeasure *Measure = Part.GetMeasure(M)) {
          for (const TNvItem *Item : Measure->Items())
            W.DirectionStaves.erase(Item);
          delete Measure;
        }
      }
      if (M < Piece.ColumnCount())
        delete Piece.GetColumn(M);
    }
  }
}

// A metronome mark that gives no beats per minute (a relation of two note
// values) and no sound tempo has nothing to show or play: it goes rather
// than showing a tempo of 0.
void DropEmptyTempoMarks(TNvPiece &Piece)
{
  for (int C = 0; C < Piece.ColumnCount(); ++C) {
    TNvColumn &Column = *Piece.GetColumn(C);
    const std::vector<TNvItem *> Items(Column.Items().begin(), Column.Items().end());
    for (TNvItem *Item : Items)
      if (Item->ItemType() == itTempo && static_cast<TNvMark *>(Item)->Value() == 0 &&
          !(static_cast<TNvMark *>(Item)->Flags() & kTempoEquation))
        delete Item;
  }
}

// --- pickup ---

// The time signature word of a pickup of T ticks: the smallest power of two
// as the denominator that gives T exactly, else the smallest denominator up
// to 255 whose length (numerator x 512 div denominator) is T; 0 when none
// fits a byte.
uint16_t PickupWord(int T)
{
  for (int D = 1; D <= 128; D *= 2)
    if (T * D % 512 == 0 && T * D / 512 <= 255)
      return static_cast<uint16_t>(T * D / 512 * 256 + D);
  for (int D = 1; D <= 255; ++D) {
    const int N = (T * D + 511) / 512;
    if (N >= 1 && N <= 255 && N * 512 / D == T)
      return static_cast<uint16_t>(N * 256 + D);
  }
  return 0;
}

void FindPickup(TXmlWalk &W)
{
  int End = 0;
  for (int P = 0; P < W.Piece.PartCount(); ++P) {
    const TNvPart &Part = *W.Piece.GetPart(P);
    if (Part.MeasureCount() == 0)
      continue;
    for (TNvItem *Item : Part.GetMeasure(0)->Items()) {
      if (Item->ItemType() == itNote) {
        const auto &Note = static_cast<const TNvNote &>(*Item);
        End = std::max(End, Note.Start() + Note.Length());
      } else if (Item->ItemType() == itRest) {
        const auto &Rest = static_cast<const TNvPause &>(*Item);
        End = std::max(End, Rest.Start() + Rest.Length());
      }
    }
  }
  const int Denominator = std::max(W.FirstTimeWord & 0xFF, 1);
  const int Full = (W.FirstTimeWord >> 8) * 512 / Denominator;
  if (End == 0 || End >= Full)
    return;
  const uint16_t Word = PickupWord(End);
  if (Word == 0)
    return;
  W.Piece.Block().SetU16(6, Word);
  for (int P = 0; P < W.Piece.PartCount(); ++P)
    if (TNvMeasure *First = W.Piece.GetPart(P)->GetMeasure(0))
      W.SetMeasureLength(*First, End);
}

// --- layout ---

// The columns are laid out now, so that the notation steps below read
// their records (time signatures, clefs in force, beat groups).
void LayOutPiece(TXmlWalk &W)
{
  const int PieceIndex = W.Piece.GetIndex();
  int Count = 0;
  while (BuildColumn(W.Score, PieceIndex, Count))
    ++Count;
  // The engine finds a measure's record (clefs in force, time) among the
  // built and placed columns; the recalculation that ends the load places
  // them anew.
  W.Piece.BuiltColumns = Count;
  W.Piece.PlacedColumns = Count;
}

// --- ties and slurs ---

// The running index of a note's staff over all parts of the piece.
int StaffRank(const TNvPiece &Piece, const TNvNote &Note)
{
  const TNvMeasure *Measure = Note.OwnerMeasure();
  if (!Measure)
    return 0;
  int Rank = 0;
  for (int P = 0; P < Measure->Part()->GetIndex(); ++P)
    Rank += Piece.GetPart(P)->StaffCount();
  return Rank + StaffOfByte(Note.StaffVoice());
}

const TNvVorschlag *GraceGroupOf(const TNvNote &Note)
{
  if (const TNvItem *Group = Note.Owner() ? Note.Owner()->OwnerAsItem() : nullptr)
    if (Group->ItemType() == itVorschlag)
      return static_cast<const TNvVorschlag *>(Group);
  return nullptr;
}

bool IsGraceNote(const TNvNote &Note)
{
  return GraceGroupOf(Note) != nullptr;
}

// Where a note stands in its measure: a grace note at its group's tick.
int MeasureTick(const TNvNote &Note)
{
  const TNvVorschlag *Group = GraceGroupOf(Note);
  return Group ? Group->Start() : Note.Start();
}

// Whether a slur's end note has its stem the other way from its start
// note's: such a slur goes over the notes, where it bends away from
// neither stem into the other. A grace note's slur stays at the heads.
bool StemsDiffer(const TNvNote &Start, const TNvNote *End)
{
  const auto Stemmed = [](const TNvNote &Note) {
    return !(Note.Flags() & TNvNote::nfNoStem) && !IsGraceNote(Note);
  };
  return End && End != &Start && Stemmed(Start) && Stemmed(*End) &&
         ((Start.Flags() ^ End->Flags()) & TNvNote::nfStemDown);
}

// Whether another voice of the end note's staff rests at the note on the
// slur's side (its rest moved below the middle line, or above it): a
// curve ending beyond the head would end on the rest.
bool RestAtTheEnd(const TNvNote &End, bool Below)
{
  TNvMeasure *Measure = End.OwnerMeasure();
  if (!Measure || IsGraceNote(End))
    return false;
  const int Tick = End.Start();
  for (const TNvItem *Item : Measure->Items()) {
    const auto *Rest = ItemCast<const TNvPause>(Item);
    if (!Rest || (Rest->Flags() & TNvPause::pfHidden) ||
        StaffOfByte(Rest->StaffVoice()) != StaffOfByte(End.StaffVoice()) ||
        VoiceOfByte(Rest->StaffVoice()) == VoiceOfByte(End.StaffVoice()))
      continue;
    const bool Sounding = Rest->Start() <= Tick && Tick < Rest->Start() + Rest->Length();
    if (Sounding && (Below ? Rest->VerticalOffset() > 0 : Rest->VerticalOffset() < 0))
      return true;
  }
  return false;
}

// Without a placement of the file a slur bends away from its start note's
// stem, or over the notes where its end's stem goes the other way. On a
// staff of two voices each voice's slur keeps to its voice's side (the
// upper voice's over its stems), clear of the other voice.
void FinishSlur(TXmlWalk &W, const TNvMeasure &Measure, const TNvNote &Note, int Start,
                TNvLiga &Slur)
{
  const int Space = W.LineSpaces(1);
  const auto It = W.SlurOfItem.find(&Slur);
  const TXmlSlur *Pair =
      It == W.SlurOfItem.end() ? nullptr : &W.Slurs[static_cast<size_t>(It->second)];
  const bool Down = Note.Flags() & TNvNote::nfStemDown;
  if (Pair && !Pair->Placed) {
    const bool Below = notation::StaffHasVoices(Measure, StaffOfByte(Note.StaffVoice()))
                           ? VoiceOfByte(Note.StaffVoice()) != 0
                           : !Down && !StemsDiffer(Note, Pair->EndNote);
    Slur.SetFlags(WithFlag(Slur.Flags(), TNvLiga::lfBelow, Below));
  }
  const bool Below = Slur.Flags() & TNvLiga::lfBelow;
  const int Stem = Note.StemLength() * 8;
  if (!Down && !Below)
    Slur.SetStartY(ClampTo<int16_t>(48 - Stem));
  else if (Down && Below)
    Slur.SetStartY(ClampTo<int16_t>(Stem - 48));
  const TNvNote *End = Pair ? Pair->EndNote : nullptr;
  if (!End || End == &Note || !End->OwnerMeasure() || !Note.OwnerMeasure()) {
    Slur.SetSpan(0);
    return;
  }
  int Y = Slur.EndY();
  const bool EndDown = End->Flags() & TNvNote::nfStemDown;
  const int EndStem = End->StemLength() * 8;
  const bool AtStemEnd = EndDown == Below;
  // A small note's slur, and a grace note's to its main note, ends at the
  // head: the main note's stem stands beside the grace, not under the curve.
  const bool AtHead = (Note.Flags() & TNvNote::nfSmall) || IsGraceNote(Note);
  if (AtHead)
    Y = 0;
  else if (AtStemEnd)
    Y = EndDown ? EndStem - 48 : 48 - EndStem;
  Slur.SetEndStaffVoice(End->StaffVoice());
  Y += (45 - DiatonicIndex(End->Pitch())) * Space / 2;
  // Another voice's rest beyond the head: the curve ends beside the head's
  // lower (upper) half, short of the rest.
  const bool BesideTheHead = !AtHead && !AtStemEnd && RestAtTheEnd(*End, Below);
  Y += (Below ? Space : -Space) / (BesideTheHead ? 2 : 1);
  if (BesideTheHead)
    Slur.SetEndX(ClampTo<int16_t>(Slur.EndX() - Space * 2 / 3));
  const int Rank = StaffRank(W.Piece, Note);
  const int EndRank = StaffRank(W.Piece, *End);
  const int Cross =
      static_cast<int>(Round(W.Score.Page().Tenths(TNvPageLength::Interval) * 96 / 254)) +
      4 * Space;
  if (EndRank < Rank)
    Y -= Cross;
  else if (EndRank > Rank)
    Y += Cross;
  Slur.SetEndY(ClampTo<int16_t>(Y));
  Slur.SetSpan(ClampTo<int16_t>(
      W.TicksBetween(*Note.OwnerMeasure(), Start, *End->OwnerMeasure(), MeasureTick(*End))));
}

// Whether a tie of Note goes below its head: as the file orients it, else
// away from the stem; in a chord the highest note's tie goes above, the
// lowest's below and the others' away from the stem.
bool TieBelow(TXmlWalk &W, TNvMeasure &Measure, const TNvNote &Note)
{
  const uint8_t Side = W.NoteInfo(&Note).TieSide;
  if (Side != 0)
    return Side == 2;
  if ((Note.Flags() & TNvNote::nfChord) && Note.Owner() == &Measure) {
    int Higher = 0, Lower = 0;
    for (TNvItem *Item : Measure.Items()) {
      if (Item->ItemType() != itNote || Item == &Note)
        continue;
      const auto &Other = static_cast<const TNvNote &>(*Item);
      if (Other.Start() != Note.Start() || Other.StaffVoice() != Note.StaffVoice())
        continue;
      const int Step = DiatonicIndex(Other.Pitch()) - DiatonicIndex(Note.Pitch());
      Higher += Step > 0;
      Lower += Step < 0;
    }
    if (Higher == 0 && Lower > 0)
      return false;
    if (Lower == 0 && Higher > 0)
      return true;
  }
  return !(Note.Flags() & TNvNote::nfStemDown);
}

void FinishTiesAndSlurs(TXmlWalk &W, TNvMeasure &Measure, const TNvNote &Note, int Start)
{
  for (int I = Note.ItemCount() - 1; I >= 0; --I) {
    TNvItem *Item = Note.GetItem(I);
    if (Item->ItemType() != itLiga)
      continue;
    auto &Liga = static_cast<TNvLiga &>(*Item);
    if (Liga.Flags() & TNvLiga::lfTie) {
      Liga.SetFlags(WithFlag(Liga.Flags(), TNvLiga::lfBelow, TieBelow(W, Measure, Note)));
      Liga.NormalizeShape();
      Liga.SetSpan(ClampTo<int16_t>(Note.Length()));
    } else {
      FinishSlur(W, Measure, Note, Start, Liga);
    }
  }
}

// Notes whose stem the file does not give take the notation's stem rule,
// once per beam group of a voice or per chord of unbeamed notes.
void DirectUnstemmedNotes(TXmlWalk &W, TNvMeasure &Measure)
{
  std::set<std::tuple<int, int, int, int>> Directed;
  SetStemDirections(Measure, [&](const TNvNote &Note) {
    if (W.NoteInfo(&Note).StemGiven)
      return false;
    const TNvVoiceAddress &Address = Note.VoiceAddress;
    const int Tick = Note.BeamGroup ? -1 : Note.Start();
    return Directed.insert({Note.BeamGroup, Address.Voice, Address.Staff, Tick}).second;
  });
}

// Flags of a mark at its note: it stands beyond the stem's end rather than
// at the head.
constexpr uint8_t kMarkOnStemSide = 0x01;
constexpr uint8_t kMarkAtNote = 0x10;

bool IsInvertedFermataKind(uint8_t Kind)
{
  return Kind == 1 || Kind == 6 || Kind == 8;
}

// The first note of a mark's voice at its start.
const TNvNote *NoteOfMark(TNvMeasure &Measure, const TNvMark &Mark)
{
  for (TNvItem *Other : Measure.Items()) {
    if (Other->ItemType() != itNote)
      continue;
    const auto &Note = static_cast<const TNvNote &>(*Other);
    if (Note.Start() == Mark.Start() && Note.StaffVoice() == Mark.StaffVoice())
      return &Note;
  }
  return nullptr;
}

// Marks of one side (true: over it) of one note, by start, staff-and-voice
// byte and side, each stack in the order given.
using TSidedMarks = std::vector<std::pair<TNvMark *, bool>>;
using TMarkStacks = std::map<std::tuple<int, int, bool>, std::vector<TNvMark *>>;

TMarkStacks StacksBySide(const TSidedMarks &Marks)
{
  TMarkStacks Stacks;
  for (const auto &[Mark, Above] : Marks)
    Stacks[{Mark->Start(), Mark->StaffVoice(), Above}].push_back(Mark);
  return Stacks;
}

// Moves a mark Rank steps away from its note on its side.
void MoveOutward(TNvMark &Mark, bool Above, int Rank, int Step)
{
  Mark.SetYOffset(ClampTo<int16_t>(Mark.YOffset() + (Above ? -Rank : Rank) * Step));
}

// The fingerings of one chord on one side stand in a column, one over the
// other in the order of the chord's notes (the lowest note's nearest the
// chord above it, farthest under it), instead of all on one spot.
void StackFingerings(TXmlWalk &W, const TSidedMarks &Fingerings)
{
  const int Step = W.LineSpaces(5) / 4;
  for (const auto &[Key, Stack] : StacksBySide(Fingerings)) {
    const bool Above = std::get<2>(Key);
    const int Count = static_cast<int>(Stack.size());
    for (int I = 0; I < Count; ++I)
      MoveOutward(*Stack[static_cast<size_t>(I)], Above, Above ? I : Count - 1 - I, Step);
  }
}

constexpr uint8_t kTenutoKind = 9;

// Dots and lines stand nearest the note, the accents beyond them.
bool StandsNearest(const TNvMark *Mark)
{
  return Mark->ItemType() != itAccent || Mark->Kind() == kTenutoKind;
}

// The articulations of one note on one side stand one beyond the other
// instead of on one spot. Gives, per note and side, how many there are.
TMarkStacks StackArticulations(TXmlWalk &W, const TSidedMarks &Marks)
{
  TMarkStacks Stacks = StacksBySide(Marks);
  const int Step = W.LineSpaces(1);
  for (auto &[Key, Stack] : Stacks) {
    std::stable_partition(Stack.begin(), Stack.end(), StandsNearest);
    for (size_t I = 1; I < Stack.size(); ++I)
      MoveOutward(*Stack[I], std::get<2>(Key), static_cast<int>(I), Step);
  }
  return Stacks;
}

// The marks at a note take their side once the stems are known. An accent
// (those drawn in a form for each side, kinds 0 and 1, marcato, and 10 to
// 27, come in pairs, the even one above), a staccato dot or a portamento
// line stands where its placement says, else at the head: below a note whose stem is up, above one whose stem is down;
// on a staff of two voices the upper voice's above, the other's below. A
// fermata stands over the note (under it, inverted), a fingering over it
// unless placed under. Whichever side is the stem's, the mark stands beyond
// the stem's end, clear of the head.
void SideNoteMarks(TXmlWalk &W, TNvMeasure &Measure)
{
  TSidedMarks StemEndMarks, HeadMarks, Fingerings;
  for (TNvItem *Item : Measure.Items()) {
    const uint8_t Type = Item->ItemType();
    if (Type != itAccent && Type != itFermata && Type != itFingering && Type != itStaccato &&
        Type != itPortamento)
      continue;
    auto &Mark = static_cast<TNvMark &>(*Item);
    const int Kind = Mark.Kind();
    if (!(Mark.Flags() & kMarkAtNote))
      continue;
    const bool Paired = Kind <= 1 || (Kind >= 10 && Kind <= 27);
    const TNvNote *Note = NoteOfMark(Measure, Mark);
    if (!Note)
      continue;
    const bool StemDown = Note->Flags() & TNvNote::nfStemDown;
    const bool Polyphonic = notation::StaffHasVoices(Measure, StaffOfByte(Mark.StaffVoice()));
    // Of two voices on a staff, each keeps to its own side.
    bool Above = Polyphonic ? VoiceOfByte(Mark.StaffVoice()) == 0 : StemDown;
    // Fingerings and the playing signs (accent kinds 30 on) of one voice
    // stand over the note.
    if ((Type == itFingering || (Type == itAccent && Kind >= kFirstPlayingSign)) && !Polyphonic)
      Above = true;
    if (Type == itFermata)
      Above = !IsInvertedFermataKind(Mark.Kind());
    else if (const auto It = W.MarkAbove.find(&Mark); It != W.MarkAbove.end())
      Above = It->second;
    if (Type == itAccent && Paired)
      Mark.SetKind(static_cast<uint8_t>((Kind & ~1) | (Above ? 0 : 1)));
    const bool StemSide = Above != StemDown && !(Note->Flags() & TNvNote::nfNoStem);
    Mark.SetFlags(static_cast<uint8_t>((Mark.Flags() & ~kMarkOnStemSide) |
                                       (StemSide ? kMarkOnStemSide : 0)));
    if (Type == itFingering)
      Fingerings.emplace_back(&Mark, Above);
    else if (Type != itFermata && Kind < kFirstPlayingSign)
      (StemSide ? StemEndMarks : HeadMarks).emplace_back(&Mark, Above);
  }
  StackFingerings(W, Fingerings);
  StackArticulations(W, HeadMarks);
  const TMarkStacks AtStemEnds = StackArticulations(W, StemEndMarks);
  // A fermata beyond the stem's end stands over the marks there.
  for (TNvItem *Item : Measure.Items()) {
    if (Item->ItemType() != itFermata)
      continue;
    auto &Fermata = static_cast<TNvMark &>(*Item);
    const bool Inverted = IsInvertedFermataKind(Fermata.Kind());
    const auto It = AtStemEnds.find({Fermata.Start(), Fermata.StaffVoice(), !Inverted});
    if (It == AtStemEnds.end() || !(Fermata.Flags() & kMarkOnStemSide))
      continue;
    const int Room = W.LineSpaces(3) / 2 + (static_cast<int>(It->second.size()) - 1) * W.LineSpaces(1);
    Fermata.SetYOffset(ClampTo<int16_t>(Fermata.YOffset() + (Inverted ? Room : -Room)));
  }
}

// The notation steps of a measure: order, beam groups, stems (the file's,
// else the engine's; by voice on a staff of several voices), stem lengths
// of the beams, seconds between voices and the sides of the marks at the
// notes.
void FinishMeasureStems(TXmlWalk &W, TNvMeasure &Measure)
{
  SortByTime(Measure);
  BuildBeamGroups(Measure, 0, false);
  DirectUnstemmedNotes(W, Measure);
  UpdateStaffVoices(Measure, -1, true);
  BuildBeamGroups(Measure, 0, true);
  // A tuplet placed by the file keeps its side whatever the stems say.
  for (TNvItem *Item : Measure.Items())
    if (Item->ItemType() == itTuplet) {
      auto &Tuplet = static_cast<TNvMark &>(*Item);
      if (const auto It = W.MarkAbove.find(&Tuplet); It != W.MarkAbove.end())
        Tuplet.SetFlags(WithFlag(Tuplet.Flags(), kTupletBelow, !It->second));
    }
  MarkVoiceSeconds(Measure);
  SideNoteMarks(W, Measure);
}

// Ties and slurs on the sides that the stems leave them, once every
// measure's stems are known (a slur's end may lie in a later measure).
void FinishMeasureCurves(TXmlWalk &W, TNvMeasure &Measure)
{
  // Each chord is sorted once, the way its last member in list order would
  // sort it: sorting it again for every member changes nothing but the
  // seconds, which the last sort sets (a chord of thousands of notes would
  // cost their square).
  struct TChordSort
  {
    TNvVoiceAddress Address;
    int Start;
    bool Upward;
  };
  std::vector<TChordSort> Chords;
  std::map<std::tuple<int, int, int, int>, size_t> ChordOf;
  for (TNvItem *Item : Snapshot(Measure)) {
    if (Item->ItemType() == itNote) {
      auto &Note = static_cast<TNvNote &>(*Item);
      FinishTiesAndSlurs(W, Measure, Note, Note.Start());
      if (Note.Flags() & TNvNote::nfChord) {
        const TNvVoiceAddress &A = Note.VoiceAddress;
        const auto [It, New] =
            ChordOf.try_emplace({A.Part, A.Voice, A.Staff, Note.Start()}, Chords.size());
        if (New)
          Chords.push_back({A, Note.Start(), true});
        Chords[It->second].Upward = (Note.Flags() & TNvNote::nfBeamFromPrevious) == 0;
      }
    } else if (Item->ItemType() == itVorschlag) {
      auto &Group = static_cast<TNvVorschlag &>(*Item);
      for (int I = 0; I < Group.NoteCount(); ++I)
        FinishTiesAndSlurs(W, Measure, *Group.GetNote(I), Group.Start());
    }
  }
  for (const TChordSort &Chord : Chords)
    SortChordNotes(Measure, Chord.Address, Chord.Start, Chord.Upward, true);
}

// Repeat ends, double and final bars stand at the end of their measure.
void MoveEndBarlines(TXmlWalk &W)
{
  const TNvPart *First = W.Piece.GetPart(0);
  if (!First)
    return;
  const int Count = std::min(First->MeasureCount(), W.Piece.ColumnCount());
  for (int C = 0; C < Count; ++C) {
    const int Length = std::min(W.MeasureLength(*First->GetMeasure(C)), 0xFFFF);
    for (TNvItem *Item : W.Piece.GetColumn(C)->Items()) {
      const uint8_t Type = Item->ItemType();
      if (Type == itRepeatEnd || Type == itDoubleBar || Type == itFinalBar)
        static_cast<TNvMark *>(Item)->SetStart(static_cast<uint16_t>(Length));
    }
  }
}

// Marks beside the staves move out of the notes; a file that gives no
// distances of its own gets room for what its staves hold.
void FitStaffDistances(TXmlWalk &W)
{
  KeepMarksClearOfNotes(W.Score, W.Piece);
  if (W.LayoutRecords.empty())
    FitFirstSystemUnderHeader(W, FitStaffDistancesToContent(W.Score, W.Piece));
}

// The music keeps the file's page: where its first system is taller than
// the page holds, the notation is made smaller rather than the page larger.
// Before the columns are built the staves and the file's distances decide,
// with room left for what the content adds; after it, only where the
// content still overflows, the columns and distances are measured again at
// a smaller size.
// A score that would have to shrink below a readable size keeps its size,
// and its first page grows to the first system instead.
void PreFitNotationToPage(TXmlWalk &W)
{
  constexpr double kContentRoom = 0.9;
  const int Scale = NotationScaleForPage(W, kContentRoom);
  if (Scale == kNoFittedScale)
    W.Score.Importing = true;
  else
    W.Score.SetScale(Scale);
}

void FitNotationToPage(TXmlWalk &W)
{
  const std::vector<int16_t> Given = W.Piece.Spacing().StaffLineSpace;
  FitStaffDistances(W);
  if (W.Score.Importing)
    return;
  for (int Round = 0; Round < 3; ++Round) {
    const int Scale = NotationScaleForPage(W);
    if (Scale == kNoFittedScale) {
      W.Score.Importing = true;
      return;
    }
    if (Scale >= W.Score.Scale())
      return;
    W.Score.SetScale(Scale);
    W.Piece.Spacing().StaffLineSpace = Given;
    LayOutPiece(W);
    FitStaffDistances(W);
  }
}

void FinishSteps(TXmlWalk &W)
{
  TNvPiece &Piece = W.Piece;
  auto *Number = new TNvMark(W.ColumnAt(W.FirstMeasureNumberZero ? 1 : 0));
  Number->SetItemType(itMeasureNumber);
  Number->SetValue(1);
  // At each system's start, from the second system on.
  Number->SetFlags(1 | kNumberNotAtItsColumn);

  FinishBendAmounts(W);
  EndWithFinalBar(W);
  CompressMultiRests(W);
  DropEmptyTempoMarks(Piece);
  for (int P = 0; P < Piece.PartCount(); ++P)
    FinishPart(W, *Piece.GetPart(P));
  JoinGroupBarlines(W);
  ApplyLayoutRecords(W);
  FindPickup(W);
  if (Piece.PartCount() > 0) {
    const TNvPart &Last = *Piece.GetPart(Piece.PartCount() - 1);
    if (Last.MeasureCount() > 0)
      W.ColumnAt(Last.MeasureCount() - 1)->Block().SetU8(12, 1);
  }
  PreFitNotationToPage(W);
  LayOutPiece(W);
  for (const auto Step : {FinishMeasureStems, FinishMeasureCurves})
    for (int P = 0; P < Piece.PartCount(); ++P) {
      TNvPart &Part = *Piece.GetPart(P);
      for (int M = 0; M < Part.MeasureCount(); ++M)
        Step(W, *Part.GetMeasure(M));
    }
  PlaceNoteLines(W);
  PlaceBends(W);
  FitNotationToPage(W);
  MatchVoltaEndHooks(W);
  for (int P = 0; P < Piece.PartCount(); ++P) {
    TNvPart *Part = Piece.GetPart(P);
    if (Part->StaffCount() > 1 && W.Score.OnGetInstrument)
      W.Score.OnGetInstrument(&W.Score, Part);
  }
  MoveEndBarlines(W);
  Piece.LevelVerses = true;
}

} // namespace

void FinishMusicXMLImport(TXmlWalk &W)
{
  PlacePageTexts(W);
  PlaceCredits(W);
  SpreadDefaultSystemMargins(W);
  try {
    FinishSteps(W);
  } catch (const EMusicXMLError &) {
    throw;
  } catch (const Exception &E) {
    throw EMusicXMLError("The MusicXML import could not be finished: " + E.Message());
  }
}

} // namespace nv
