// Automatic rests: every voice's gaps between its notes, rests and slash
// repeats are filled with rests of the sizes a reader expects at that place
// in the measure (a beat gets a rest of its own, a gap between beats is
// filled up to the next beat first), and inside a tuplet with rests of the
// tuplet's slots.
//
// A gap is what no note, rest or slash repeat of the voice covers: a span
// removes every tick it covers, also where it runs across a gap's end (a
// note tied over the barline, the longer note of a chord), so no rest ever
// stands under a note that is still sounding in its voice.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "model/items/NvMark.h"
#include "model/notation/NvNotationShared.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

using namespace notation;

// The longest measure a tick field can hold.
constexpr int kMaxTicks = 0xFFFF;
// Shorter gaps are left empty.
constexpr int kShortestGap = 4;
// The largest rest at a beat: a half; between beats: a whole.
constexpr int kLargestBeatShift = 8;
constexpr int kLargestOffBeatShift = 9;

// The gaps of a voice: disjoint half-open tick ranges, by start (a short
// sorted list: a voice's gaps are few).
class TGaps
{
public:
  explicit TGaps(int Length)
  {
    if (Length > 0)
      FGaps.push_back({0, Length});
  }

  int Count() const { return static_cast<int>(FGaps.size()); }
  void Clear() { FGaps.clear(); }
  const std::vector<std::pair<int, int>> &Ranges() const { return FGaps; }

  // Removes every tick of [Start, End): the gaps it meets give way to what
  // is left of the first before Start and of the last after End.
  void Remove(int Start, int End)
  {
    if (Start >= End)
      return;
    const auto First = std::upper_bound(FGaps.begin(), FGaps.end(), Start,
                                        [](int Tick, const auto &Gap) { return Tick < Gap.second; });
    auto Last = First;
    while (Last != FGaps.end() && Last->first < End)
      ++Last;
    if (First == Last)
      return;
    const std::pair<int, int> Before{First->first, Start};
    const std::pair<int, int> After{End, std::prev(Last)->second};
    auto At = FGaps.erase(First, Last);
    if (After.first < After.second)
      At = FGaps.insert(At, After);
    if (Before.first < Before.second)
      FGaps.insert(At, Before);
  }

private:
  std::vector<std::pair<int, int>> FGaps; // start, end
};

// What a note, rest or slash repeat of a voice takes out of its gaps. A
// rest at 0 of a whole note's length that meets a single gap stands for
// the whole measure, whatever its length.
void RemoveSpan(TGaps &Gaps, const TNvItem &Item)
{
  const int Start = ItemTime(Item);
  if (auto *Rest = ItemCast<const TNvPause>(&Item)) {
    if (Start == 0 && Rest->Length() == kTicksPerWhole && Gaps.Count() == 1)
      Gaps.Clear();
    else
      Gaps.Remove(Start, Start + Rest->Length());
  } else if (auto *Note = ItemCast<const TNvNote>(&Item)) {
    Gaps.Remove(Start, Start + Note->Length());
  } else if (auto *Mark = ItemCast<const TNvMark>(&Item)) {
    Gaps.Remove(Start, Start + Mark->Value());
  }
}

bool FillsVoice(const TNvItem &Item)
{
  const uint8_t Type = Item.ItemType();
  return Type == itNote || Type == itRest || Type == itSlashRepeat;
}

struct TRestSize
{
  int Length = 0;
  int Value = 0;
};

// The smallest K in 1..8 with D shr K not above Room.
std::optional<int> SmallestShift(int D, int Room)
{
  for (int K = 1; K <= kLargestBeatShift; ++K)
    if ((D >> K) <= Room)
      return K;
  return std::nullopt;
}

// The rest that fills from A inside a tuplet: its slot's duration, halved
// until it fits into the gap and into the slot's part after A. No answer
// when the stored durations end before A (the rule outside tuplets
// applies); a length of 0 when nothing fits (the filling stops).
std::optional<TRestSize> TupletRest(const TNvMark &Tuplet, int A, int B)
{
  int SlotEnd = Tuplet.Start();
  for (uint16_t D : Tuplet.Words()) {
    SlotEnd += D;
    if (SlotEnd <= A)
      continue;
    const int SlotStart = SlotEnd - D;
    int K = 0;
    if (A + D > B || A > SlotStart) {
      const std::optional<int> Shift = SmallestShift(D, A + D > B ? B - A : SlotEnd - A);
      if (!Shift)
        return TRestSize{};
      K = *Shift;
    }
    return TRestSize{D >> K, Tuplet.Value() >> K};
  }
  return std::nullopt;
}

// The rest that fills from A outside a tuplet: at a beat the largest power
// of two up to a half that fits, between beats the largest that reaches the
// next beat in whole steps.
TRestSize PlainRest(int A, int B, int Beat)
{
  const int Room = B - A;
  const int NextBeat = (A / Beat + 1) * Beat;
  int Size = 1;
  if (NextBeat >= A + Beat) {
    for (int K = kLargestBeatShift; K >= 0; --K)
      if ((1 << K) <= Room) {
        Size = 1 << K;
        break;
      }
  } else {
    for (int K = kLargestOffBeatShift; K >= 0; --K)
      if ((NextBeat - A) % (1 << K) == 0 && (1 << K) <= Room) {
        Size = 1 << K;
        break;
      }
  }
  return {Size, Size};
}

bool NoteStartsFrom(const TNvMeasure &Measure, const TNvVoiceAddress &Address, int Tick)
{
  for (const TNvItem *Item : const_cast<TNvMeasure &>(Measure).Items())
    if (const TNvNote *Note = AsNote(Item))
      if (SameVoice(Note->VoiceAddress, Address) && Note->Start() >= Tick)
        return true;
  return false;
}

// Whether a rest filled in at Tick stays out of sight: where no note of its
// voice follows, unless the score shows every filled rest, or this is the
// staff's one voice that shows them.
bool HideFilledRest(const TNvMeasure &Measure, const TNvVoiceAddress &Address, int Tick)
{
  if (NoteStartsFrom(Measure, Address, Tick))
    return false;
  const TNvScore *Score = ScoreOf(Measure);
  const TNvAutoFillMeasure Mode = Score ? Score->AutoFillMeasure : fmFirst;
  if (Mode == fmNone)
    return true;
  const TNvStaff *Staff = StaffOf(Measure, Address.Staff);
  return Mode == fmFirst && (!Staff || Address.StaffVoice != Staff->RestVoice());
}

// A new rest of the voice at Tick, inserted in time order from First on;
// answers its index.
int AddRest(TNvMeasure &Measure, const TNvVoiceAddress &Address, int Tick, TRestSize Size,
            int16_t Offset, bool Hidden, int First)
{
  std::unique_ptr<TNvPause> Rest;
  {
    TNvListSuspension Hold(Measure.Items());
    Rest.reset(new TNvPause(&Measure));
  }
  Rest->SetStart(static_cast<uint16_t>(Tick));
  Rest->SetValue(static_cast<uint16_t>(Size.Value));
  Rest->SetLength(static_cast<uint16_t>(Size.Length));
  Rest->SetVerticalOffset(Offset);
  Rest->SetStaffVoice(MakeStaffVoice(Address.Staff, Address.StaffVoice));
  Rest->SetFlags(WithBits(Rest->Flags(), TNvPause::pfHidden, Hidden));
  Rest->VoiceAddress = Address;
  if (const TNvScore *Score = ScoreOf(Measure)) {
    Rest->SetColor(static_cast<uint32_t>(Score->NewMarkColor));
    Rest->SetFontIndex(Score->NewMarkFont);
    Rest->SetSize(ClampByte(Score->FontScale()));
  }
  const int Index =
      std::min(ItemInsertIndex(Measure, Address, Tick, First, false), Measure.ItemCount());
  Measure.InsertItem(Index, Rest.release());
  return Index;
}

// Fills [A, B) of a voice with rests. Beat 0 takes the beat from the
// measure's time signature.
void FillGap(TNvMeasure &Measure, const TNvVoiceAddress &Address, int A, int B, int Beat,
             const TNvMeasureTime &Time)
{
  if (Beat == 0) {
    if (Time.HasRecord)
      B = std::min(B, Time.Length);
    const int Numerator = Time.Signature >> 8;
    if (!Time.HasRecord)
      Beat = B;
    else if (Time.Signature == 0 || Numerator == 0)
      Beat = 128;
    else
      Beat = Time.Length / Numerator;
  }
  if (Beat <= 0)
    return;

  int16_t Offset = 0;
  if (StaffHasVoices(Measure, Address.Staff)) {
    if (Address.StaffVoice != 0 && A == 0 && B == Beat)
      return; // a lower voice that is silent all measure shows no rest
    Offset = Address.StaffVoice == 0 ? int16_t(-kVoiceRestOffset) : kVoiceRestOffset;
  }

  int Last = -1;
  while (B - A >= kShortestGap) {
    const TNvMark *Tuplet = FindTuplet(Measure, Address, A);
    std::optional<TRestSize> Size;
    if (Tuplet && !Tuplet->Words().empty())
      Size = TupletRest(*Tuplet, A, B);
    if (!Size)
      Size = PlainRest(A, B, Beat);
    if (Size->Length <= 1)
      break;
    Last = AddRest(Measure, Address, A, *Size, Offset, HideFilledRest(Measure, Address, A), Last);
    A += Size->Length;
  }
}

bool StaffHasNote(const TNvMeasure &Measure, int Staff)
{
  for (const TNvItem *Item : const_cast<TNvMeasure &>(Measure).Items())
    if (const TNvNote *Note = AsNote(Item); Note && Note->VoiceAddress.Staff == Staff)
      return true;
  return false;
}

// Whether a later measure of the part has a note, rest or repeat sign on
// the staff.
bool LaterMeasureUsesStaff(const TNvMeasure &Measure, int Staff)
{
  const TNvPart *Part = Measure.Part();
  for (int M = Measure.GetIndex() + 1; M < Part->MeasureCount(); ++M)
    for (const TNvItem *Item : Part->GetMeasure(M)->Items()) {
      const uint8_t Type = Item->ItemType();
      if ((Type == itNote || Type == itRest || Type == itSlashRepeat || Type == itMeasureRepeat) &&
          ItemVoiceAddress(*Item).Staff == Staff)
        return true;
    }
  return false;
}

void DeleteRestsOf(TNvMeasure &Measure, const TNvVoiceAddress &Address)
{
  std::vector<TNvItem *> Rests;
  for (TNvItem *Item : Measure.Items())
    if (Item->ItemType() == itRest && SameVoice(ItemVoiceAddress(*Item), Address))
      Rests.push_back(Item);
  for (TNvItem *Rest : Rests)
    delete Rest;
}

struct TFillRequest
{
  bool Clean;
  bool Force;
  int Length;
  TNvMeasureTime Time;
};

void FillVoiceGaps(TNvMeasure &Measure, const TNvVoiceAddress &Address, const TGaps &Gaps,
                   bool HasContent, const TFillRequest &Request)
{
  if (Request.Clean && !HasContent) {
    DeleteRestsOf(Measure, Address);
    if (StaffHasNote(Measure, Address.Staff))
      return;
    const bool StaffUsed = Request.Force || LaterMeasureUsesStaff(Measure, Address.Staff);
    if (StaffUsed && Address.StaffVoice == 0)
      AddRest(Measure, Address, 0, {kTicksPerWhole, kTicksPerWhole}, 0, false, -1);
    return;
  }
  if (Request.Time.HasRecord && Request.Time.Signature == 0)
    return; // no time signature: no measure to fill
  for (const auto &[A, B] : Gaps.Ranges())
    FillGap(Measure, Address, A, B, Request.Length, Request.Time);
}

} // namespace

void FillRests(TNvMeasure &Measure, bool Clean, int Length, bool Force)
{
  TFillRequest Request{Clean, Force, Length, MeasureTimeInForce(Measure)};
  if (Request.Length == 0) {
    if (!Request.Time.HasRecord)
      return;
    Request.Length = Request.Time.Length;
  }
  Request.Length = std::clamp(Request.Length, 0, kMaxTicks);

  TNvPart *Part = Measure.Part();
  if (Part->VoiceCount() == 0)
    return;
  const bool OneVoice = (Measure.Flags() & kMeasureOneVoice) != 0;
  const uint8_t PartIndex = PartIndexOf(Measure);
  // With the measure taken as one voice, the gaps are what no voice covers.
  TGaps Common(Request.Length);
  bool CommonContent = false;

  for (int V = 0; V < Part->VoiceCount(); ++V) {
    const TNvVoice *Voice = Part->GetVoice(V);
    TNvVoiceAddress Address;
    Address.Part = PartIndex;
    Address.Voice = static_cast<uint16_t>(Voice->FlatIndex());
    Address.Staff = static_cast<uint8_t>(Voice->Staff()->GetIndex());
    Address.StaffVoice = static_cast<uint8_t>(Voice->GetIndex());

    TGaps Gaps(Request.Length);
    bool HasContent = false;
    for (const TNvItem *Item : Measure.Items()) {
      if (!FillsVoice(*Item) || !SameVoice(ItemVoiceAddress(*Item), Address) ||
          ItemTime(*Item) >= Request.Length)
        continue;
      RemoveSpan(Gaps, *Item);
      if (OneVoice)
        RemoveSpan(Common, *Item);
      if (Item->ItemType() != itRest)
        HasContent = true;
    }
    if (OneVoice)
      CommonContent = CommonContent || HasContent;
    else
      FillVoiceGaps(Measure, Address, Gaps, HasContent, Request);
  }
  if (OneVoice) {
    TNvVoiceAddress Address;
    Address.Part = PartIndex;
    FillVoiceGaps(Measure, Address, Common, CommonContent, Request);
  }
}

} // namespace nv
