// Voices on a staff: whether a staff holds several voices in a measure (and
// what follows from it: stems by voice, rests moved up and down), the
// staff's remembered single voice, and heads of two voices a second apart.
#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "model/items/NvMark.h"
#include "model/notation/NvNotationShared.h"
#include "model/score/NvPart.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

using namespace notation;

// The staff byte of a staff that names no voice.
constexpr uint8_t kNoVoice = 255;

// The second rule between voices for the notes of one staff at one tick:
// when the staff has several voices and a voice-0 note lies a step from a
// note of another voice, every note of the other voices there is shifted.
void ApplyVoiceSecondRule(const TNvMeasure &Measure, int Staff,
                          const std::vector<TNvNote *> &NotesAtTick)
{
  bool Shift = false;
  if (StaffHasVoices(Measure, Staff)) {
    // Voice 0's steps, sorted (a tick may hold a great many notes).
    std::vector<int> FirstVoice;
    for (const TNvNote *Note : NotesAtTick)
      if (Note->VoiceAddress.StaffVoice == 0)
        FirstVoice.push_back(DiatonicIndex(Note->Pitch()));
    std::sort(FirstVoice.begin(), FirstVoice.end());
    const auto InFirstVoice = [&FirstVoice](int Index) {
      return std::binary_search(FirstVoice.begin(), FirstVoice.end(), Index);
    };
    for (const TNvNote *Note : NotesAtTick) {
      const int Index = DiatonicIndex(Note->Pitch());
      if (Note->VoiceAddress.StaffVoice != 0 &&
          (InFirstVoice(Index - 1) || InFirstVoice(Index + 1))) {
        Shift = true;
        break;
      }
    }
  }
  for (TNvNote *Note : NotesAtTick)
    if (Note->VoiceAddress.StaffVoice != 0)
      Note->SetFlags(WithBits(Note->Flags(), TNvNote::nfShifted, Shift));
}

// The rule at every tick of Staff (-1: every staff).
void ApplyVoiceSeconds(TNvMeasure &Measure, int Staff)
{
  // The notes by staff and tick, each tick's in list order.
  std::vector<std::pair<std::pair<int, int>, TNvNote *>> ByTick;
  for (TNvItem *Item : Measure.Items())
    if (TNvNote *Note = AsNote(Item))
      if (Staff < 0 || Note->VoiceAddress.Staff == Staff)
        ByTick.push_back({{Note->VoiceAddress.Staff, Note->Start()}, Note});
  std::stable_sort(ByTick.begin(), ByTick.end(),
                   [](const auto &A, const auto &B) { return A.first < B.first; });
  std::vector<TNvNote *> Notes;
  for (size_t From = 0; From < ByTick.size();) {
    Notes.clear();
    size_t To = From;
    for (; To < ByTick.size() && ByTick[To].first == ByTick[From].first; ++To)
      Notes.push_back(ByTick[To].second);
    ApplyVoiceSecondRule(Measure, ByTick[From].first.first, Notes);
    From = To;
  }
}

// Calls Visit with the voice address of every note, rest and slash repeat
// of the measure, and of every note inside its grace groups, in list order.
template <typename Fn> void ForEachVoiceItem(TNvMeasure &Measure, Fn Visit)
{
  for (TNvItem *Item : Measure.Items()) {
    const uint8_t Type = Item->ItemType();
    if (Type == itNote || Type == itRest || Type == itSlashRepeat)
      Visit(ItemVoiceAddress(*Item));
    else if (auto *Group = ItemCast<TNvVorschlag>(Item))
      for (TNvItem *Grace : Group->Items())
        if (Grace->ItemType() == itNote || Grace->ItemType() == itRest)
          Visit(ItemVoiceAddress(*Grace));
  }
}

// Stems, seconds between voices and rest offsets of one staff again, after
// its several-voices bit changed.
void RestyleStaff(TNvMeasure &Measure, int Staff)
{
  ApplyVoiceSeconds(Measure, Staff);
  const bool Several = StaffHasVoices(Measure, Staff);
  SetStemDirections(Measure, Staff);
  std::vector<std::pair<TNvVorschlag *, TNvNote *>> GraceNotes;
  for (int I = 0; I < Measure.ItemCount(); ++I) {
    TNvItem *Item = Measure.GetItem(I);
    if (AsNote(Item)) {
      continue;
    } else if (auto *Rest = ItemCast<TNvPause>(Item)) {
      if (Rest->VoiceAddress.Staff == Staff)
        Rest->SetVerticalOffset(!Several                             ? int16_t(0)
                                : Rest->VoiceAddress.StaffVoice == 0 ? int16_t(-kVoiceRestOffset)
                                                                     : kVoiceRestOffset);
    } else if (auto *Group = ItemCast<TNvVorschlag>(Item)) {
      for (TNvItem *Grace : Group->Items())
        if (TNvNote *Note = AsNote(Grace); Note && Note->VoiceAddress.Staff == Staff)
          GraceNotes.push_back({Group, Note});
    }
  }
  for (auto &[Group, Note] : GraceNotes)
    SetStemDirection(*Group, Note->BeamGroup, Note->VoiceAddress, Note->Start());
}

} // namespace

void MarkVoiceSeconds(TNvMeasure &Measure)
{
  ApplyVoiceSeconds(Measure, -1);
}

void UpdateStaffVoices(TNvMeasure &Measure, int Staff, bool Restyle)
{
  TNvPart *Part = Measure.Part();
  std::vector<uint8_t> &Flags = Measure.StaffFlags();
  Flags.resize(static_cast<size_t>(Part->StaffCount()), 0);

  for (int S = 0; S < Part->StaffCount(); ++S) {
    if (Staff >= 0 && S != Staff)
      continue;
    TNvStaff *StaffObject = Part->GetStaff(S);
    const int Remembered = StaffObject->RestVoice();
    int First = -1;
    bool Several = false;
    bool KeepRemembered = false;
    ForEachVoiceItem(Measure, [&](const TNvVoiceAddress &Address) {
      if (Address.Staff != S)
        return;
      const int Voice = Address.StaffVoice;
      if (First < 0)
        First = Voice;
      else if (Voice != First)
        Several = true;
      if (Voice == Remembered)
        KeepRemembered = true;
    });
    if (!KeepRemembered)
      StaffObject->Block().SetU8(8, First < 0 ? kNoVoice : static_cast<uint8_t>(First));

    uint8_t &Byte = Flags[static_cast<size_t>(S)];
    const bool Was = (Byte & kStaffSeveralVoices) != 0;
    if (Several == Was)
      continue;
    Byte = Several ? static_cast<uint8_t>(Byte | kStaffSeveralVoices)
                   : static_cast<uint8_t>(Byte & 0xF0);
    if (Restyle)
      RestyleStaff(Measure, S);
  }
}

} // namespace nv
