// What playback needs of every note that the part-column walk lays out: the
// sounding MIDI key, the percussion mapping, the channel and program, the
// flag that a tie runs into the note (no new attack), the note's time slot,
// and the keys, channels and time slots of the effect sounds attached to it.
// Nothing here changes the drawing.
#include <algorithm>

#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

constexpr uint8_t kPercussionChannel = 9;
constexpr uint8_t kHeadAlternative = 3;
constexpr uint8_t kHeadFirstKit = 5;
// Runtime play flags of a note: a tie runs into it; an effect marks it.
constexpr uint8_t kTiedInto = 0x80;
constexpr uint8_t kEffectMarked = 0x08;
// An effect of this origin marks its note (a tremolo).
constexpr uint8_t kMarkingEffect = 0x8F;
// An effect's accidental byte: a semitone lower or higher than written.
constexpr uint8_t kEffectFlat = 50;
constexpr uint8_t kEffectSharp = 52;

const TNvNote *TieOwner(const TNvCalcItem &Record)
{
  const TNvItem *Tie = Record.IsLive() ? Record.AsItem() : nullptr;
  TNvItemOwner *Owner = Tie ? Tie->Owner() : nullptr;
  TNvItem *Item = Owner ? Owner->OwnerAsItem() : nullptr;
  return Item && Item->ItemType() == itNote ? ItemCast<const TNvNote>(Item) : nullptr;
}

} // namespace

int PercussionKitOf(uint8_t HeadKind, int KitCount)
{
  const int Kit = HeadKind - kHeadFirstKit;
  return HeadKind >= kHeadFirstKit && Kit < KitCount ? Kit : KitCount;
}

void VoiceChannelProgram(const TNvVoice *Voice, const TNvPart &Part, uint8_t &Channel,
                         uint32_t &Program)
{
  if (Voice && Voice->Program() != 255) {
    Channel = Voice->Channel();
    Program = Voice->Program() + uint32_t{Voice->Bank()} * 256;
  } else {
    Channel = Part.Channel();
    Program = Part.Program() + uint32_t{Part.Bank()} * 256;
  }
  if (Channel > 15)
    Channel = 0;
}

void TNvPartWalk::SetSoundingKey(TNvNoteLayout &N)
{
  TNvNote &Note = *N.Note;
  Note.Play.Key = static_cast<uint8_t>(SoundingKey(
      Note.Pitch(), N.Alteration.A, Part.TotalTranspose(), Note.HeadKind() == kHeadAlternative));
}

void TNvPartWalk::SetNotePlayback(TNvNoteLayout &N)
{
  TNvNote &Note = *N.Note;
  TNvPlayState &Play = Note.Play;
  if (N.Percussion) {
    Play.Channel = kPercussionChannel;
    Play.Program = 0;
    const int Kit =
        PercussionKitOf(Note.HeadKind(), static_cast<int>(Score.PercussionKits().size()));
    if (const TNvPercussionEntry *Entry = Score.PercussionEntry(Play.Key, Kit))
      Play.Key = ClampKey(Entry->SoundingKey());
  } else {
    VoiceChannelProgram(N.Voice, Part, Play.Channel, Play.Program);
  }
  Play.Voice = N.Voice;

  // Tied into: a tie or slur of an earlier note of the same voice and key
  // that ends where this note starts (at the start of a later measure the
  // tie is in the previous column and is not found here).
  Note.PlayFlags &= static_cast<uint8_t>(~kTiedInto);
  if (Note.Start() != 0 || B.MeasureIndex == 0) {
    for (const TNvCalcItem *Record : Column.PendingTies) {
      const TNvNote *Before = Record ? TieOwner(*Record) : nullptr;
      if (Before && !(Before->PlayFlags & kEffectMarked) &&
          Before->StaffVoice() == Note.StaffVoice() && Before->Play.Key == Play.Key &&
          Before->Start() + Before->Length() == Note.Start() && Before->OwnerMeasure() &&
          Before->OwnerMeasure()->Part() == &Part) {
        Note.PlayFlags |= kTiedInto;
        break;
      }
    }
  }

  TNvTimeSlot &Slot = B.InsertTimeSlot(&Note, Note.Start() + Note.PlayOffset(), true);
  Slot.Value = Note.PlayLength() ? Note.PlayLength() : Note.Length();
  Note.PlayFlags &= static_cast<uint8_t>(~kEffectMarked);
  if (N.CarriedTie)
    Column.PendingTies.push_back(N.CarriedTie);

  // Effects sound with the note: its channel, program and voice, and one
  // time slot each at their own tick.
  for (int I = 0; I < Note.ItemCount(); ++I) {
    auto *Effect = ItemCast<TNvEffect>(Note.GetItem(I));
    if (!Effect || Effect->ItemType() != itEffect)
      continue;
    if (Effect->Origin() == kMarkingEffect)
      Note.PlayFlags |= kEffectMarked;
    Effect->Play.Channel = Play.Channel;
    Effect->Play.Program = Play.Program;
    if (N.Percussion) {
      Effect->Play.Key = Play.Key;
    } else {
      const int Index = PitchIndex(Effect->Pitch());
      const int Alteration = Effect->Accidental() == kEffectFlat ? -1
                             : Effect->Accidental() == kEffectSharp
                                 ? 1
                                 : PitchAlteration(B.PitchState, Index);
      Effect->Play.Key =
          static_cast<uint8_t>(SoundingKey(Effect->Pitch(), Alteration, Part.TotalTranspose()));
    }
    Effect->Play.Voice = Play.Voice;
    B.InsertTimeSlot(Effect, Effect->Start(), true);
  }

  const int Listed = B.VoiceListIndex(N.Voice);
  if (Listed >= 0 && static_cast<size_t>(Listed) < B.VoiceTotals.size())
    B.VoiceTotals[static_cast<size_t>(Listed)] += Note.Length();
}

} // namespace nv
