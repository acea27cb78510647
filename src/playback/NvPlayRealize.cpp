// TNvPlayThread: what a time slot does when its tick comes (notes, effects,
// tempo marks and texts, holds, pedals, portamento, raw MIDI data, lyric
// highlights, embedded sounds), the sounding list's countdowns, and the
// silence at the end of a run.
#include <algorithm>

#include "layout/NvCalcRecords.h"
#include "model/NvPlayHighlight.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/items/NvSoundItems.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/midi/MidiBytes.h"
#include "playback/NvEmbeddedSounds.h"
#include "playback/NvPlayOrder.h"
#include "playback/NvPlayThread.h"
#include "playback/NvPlayTime.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

// Head kinds that are drawn but not sounded.
constexpr uint8_t kHeadParallelogram = 2;
constexpr uint8_t kHeadSlash = 4;
constexpr uint8_t kPedalDown = 1;

TNvSoundPlayer GSoundPlayer;
INvEmbeddedSounds *GEmbeddedSounds = &GSoundPlayer;

const TNvPart *PartOf(const TNvItem &Item)
{
  const TNvMeasure *Measure = Item.OwnerMeasure();
  return Measure ? Measure->Part() : nullptr;
}

int MeasureIndexOf(const TNvItem &Item)
{
  const TNvMeasure *Measure = Item.OwnerMeasure();
  return Measure ? Measure->GetIndex() : 0;
}

// A muted voice, its staff or its part silences a note (the staff of the
// note's staff-and-voice byte when it has no voice).
bool NoteMuted(const TNvNote &Note)
{
  if (const TNvVoice *Voice = Note.Play.Voice)
    return Voice->Mute() || (Voice->Staff() && Voice->Staff()->Mute()) ||
           (Voice->Part() && Voice->Part()->Mute());
  const TNvPart *Part = PartOf(Note);
  if (!Part)
    return false;
  const TNvStaff *Staff = Part->GetStaff(StaffOfByte(Note.StaffVoice()));
  return Part->Mute() || (Staff && Staff->Mute());
}

// Effects, pedals and portamento look at the voice and the part.
bool VoiceOrPartMuted(const TNvVoice *Voice, const TNvItem &Item)
{
  if (Voice)
    return Voice->Mute() || (Voice->Part() && Voice->Part()->Mute());
  const TNvPart *Part = PartOf(Item);
  return Part && Part->Mute();
}

bool PartMuted(const TNvItem &Item)
{
  const TNvPart *Part = PartOf(Item);
  return Part && Part->Mute();
}

const std::vector<uint8_t> *RawBytesOf(const TNvItem &Item)
{
  if (const auto *Data = dynamic_cast<const TNvMIDIEvent *>(&Item))
    return &Data->Data();
  if (const auto *Words = dynamic_cast<const TNvLyric *>(&Item))
    return &Words->MIDIData;
  if (const auto *Symbol = dynamic_cast<const TNvMark *>(&Item))
    return &Symbol->MIDIData;
  return nullptr;
}

} // namespace

void SetEmbeddedSounds(INvEmbeddedSounds *Player)
{
  GEmbeddedSounds = Player ? Player : &GSoundPlayer;
}

INvEmbeddedSounds *EmbeddedSounds()
{
  return GEmbeddedSounds;
}

bool TNvPlayThread::RealizeInForce(const TNvTimeSlot &Slot)
{
  TNvItem &Item = *Slot.Item;
  // Text directions and user symbols carry raw bytes or a tempo change.
  if (Slot.Kind == kSlotRawMidi) {
    RealizeRawBytes(Item);
    return true;
  }
  if (Slot.Kind == kSlotTempoChange) {
    RealizeTempoText(Slot);
    return true;
  }
  switch (Item.ItemType()) {
  case itTempo:
    if (const auto *Mark = dynamic_cast<const TNvMark *>(&Item))
      RealizeTempoMark(*Mark);
    return true;
  case itPedal:
    if (const auto *Mark = dynamic_cast<const TNvMark *>(&Item))
      RealizePedal(*Mark);
    return true;
  case itMIDIEvent:
    RealizeRawBytes(Item);
    return true;
  default:
    return false;
  }
}

void TNvPlayThread::Realize(const TNvTimeSlot &Slot)
{
  TNvItem *Item = Slot.Item;
  if (!Item || RealizeInForce(Slot))
    return;
  switch (Item->ItemType()) {
  case itNote:
    if (auto *Note = dynamic_cast<TNvNote *>(Item))
      RealizeNote(*Note, Slot.Value);
    break;
  case itRest:
    if (const auto *Rest = dynamic_cast<const TNvPause *>(Item))
      RealizeRest(*Rest);
    break;
  case itEffect:
    if (auto *Effect = dynamic_cast<TNvEffect *>(Item))
      RealizeEffect(*Effect);
    break;
  case itLyric:
    if (auto *Lyric = dynamic_cast<TNvLyric *>(Item))
      RealizeLyric(*Lyric);
    break;
  case itFermata:
    // The first hold at this tick holds it; another fermata of the same
    // tick does not change it.
    if (!FHoldActive) {
      FHoldActive = true;
      FHoldCount = Slot.Value;
    }
    break;
  case itPortamento:
    if (auto *Mark = dynamic_cast<TNvMark *>(Item))
      RealizePortamento(*Mark, Slot);
    break;
  case itSound:
    if (auto *Sound = dynamic_cast<TNvSound *>(Item))
      RealizeSound(*Sound, 0);
    break;
  default:
    break;
  }
}

void TNvPlayThread::RealizeTempoMark(const TNvMark &Mark)
{
  // A tempo that rounds to 0 keeps the one in force, as the layout times it.
  const int Tempo = TempoOfMark(Mark);
  if (Tempo >= kMinPlayTempo)
    SetTempo(Tempo);
}

void TNvPlayThread::RealizeTempoText(const TNvTimeSlot &Slot)
{
  // The slot holds the amount + 100 in 16 bits; a relative amount is signed
  // (a slowing by more than 100 would read as a huge speed-up otherwise).
  if (Slot.Flag)
    SetTempo(int{Slot.Value} - 100);
  else
    SetTempo(FPlay.Tempo + int{static_cast<int16_t>(Slot.Value)} - 100);
}

void TNvPlayThread::RealizeRawBytes(const TNvItem &Item)
{
  const std::vector<uint8_t> *Bytes = RawBytesOf(Item);
  if (!Bytes || Bytes->empty())
    return;
  Long(Bytes->data(), Bytes->size(), 0);
  // The score chose this channel's program itself: notes no longer do.
  if (Bytes->size() > 1 && ((*Bytes)[0] & 0xF0) == 0xC0)
    FRawProgram[(*Bytes)[0] & 0x0F] = true;
}

void TNvPlayThread::SendProgram(uint8_t Channel, uint32_t Program, int Avst)
{
  if (FLastProgram[Channel] == Program)
    return;
  const uint8_t Status = static_cast<uint8_t>(0xB0 | Channel);
  if (Program & 0x800000)
    Short(Status, 0, (Program >> 16) & 0x7F, Avst);
  if (Program & 0x8000)
    Short(Status, 32, (Program >> 8) & 0x7F, Avst);
  Short(static_cast<uint8_t>(0xC0 | Channel), Program & 0xFF, 0, Avst);
  FLastProgram[Channel] = Program;
}

void TNvPlayThread::RealizeNote(TNvNote &Note, int Length)
{
  if (Note.HeadKind() == kHeadParallelogram || Note.HeadKind() == kHeadSlash)
    return;
  if (Length == 0 || NoteMuted(Note))
    return;
  const TNvPart *Part = PartOf(Note);
  const int Avst = Part ? Part->VstHandle : 0;
  const uint8_t Channel = Note.Play.Channel & 0x0F;
  // Keys beyond the MIDI range after the transposition sound at its end.
  const uint8_t Key = MidiDataByte(Note.Play.Key + FView.FTone);
  bool Continues = (Note.PlayFlags & kTieContinuation) != 0;
  const auto Sounding =
      std::find_if(FPlay.Sounding.begin(), FPlay.Sounding.end(), [&](const TNvSounding &S) {
        return S.Kind == TNvSounding::skNote && S.Channel == Channel && S.Key == Key;
      });
  if (Sounding != FPlay.Sounding.end()) {
    if (!Continues)
      Short(static_cast<uint8_t>(0x80 | Channel), Key, 0, Avst);
    if (Sounding->Item)
      SetHighlight(*Sounding->Item, false);
    FPlay.Sounding.erase(Sounding);
  } else {
    // Nothing sounds to continue (the start lies on the tied-to note, or a
    // repeat's first pass): the note is struck.
    Continues = false;
  }
  // Listed before it is struck: a strike that fails still gets its release.
  FPlay.Sounding.push_back({TNvSounding::skNote, &Note, Channel, Key, Length, Avst});
  SetHighlight(Note, true);
  if (!Continues) {
    if (Note.Tuning) {
      FTuning[5] = MidiDataByte(Note.Play.Program & 0xFF);
      FTuning[7] = Key;
      Long(FTuning.data(), FTuning.size(), Avst);
    }
    if (!FRawProgram[Channel])
      SendProgram(Channel, Note.Play.Program, Avst);
    Short(static_cast<uint8_t>(0x90 | Channel), Key, Note.Velocity(), Avst);
  }
}

void TNvPlayThread::RealizeEffect(TNvEffect &Effect)
{
  if (VoiceOrPartMuted(Effect.Play.Voice, Effect))
    return;
  const uint8_t Channel = Effect.Play.Channel & 0x0F;
  const uint8_t Key = MidiDataByte(Effect.Play.Key); // never transposed
  for (size_t I = 0; I < FPlay.Sounding.size(); ++I)
    if (FPlay.Sounding[I].Kind == TNvSounding::skEffect && FPlay.Sounding[I].Channel == Channel &&
        FPlay.Sounding[I].Key == Key) {
      Release(I);
      break;
    }
  FPlay.Sounding.push_back({TNvSounding::skEffect, &Effect, Channel, Key, Effect.Length(), 0});
  SendProgram(Channel, Effect.Play.Program, 0);
  Short(static_cast<uint8_t>(0x90 | Channel), Key, Effect.Velocity(), 0);
}

void TNvPlayThread::EndLyricsBefore(uint8_t StaffVoice, const TNvPart *Part, int Measure, int Tick,
                                    bool AtOrBefore, size_t From)
{
  for (size_t I = From; I < FPlay.Sounding.size();) {
    const TNvSounding &S = FPlay.Sounding[I];
    const auto *Lyric = S.Kind == TNvSounding::skLyric ? static_cast<TNvLyric *>(S.Item) : nullptr;
    bool Ends = false;
    if (Lyric && Lyric->StaffVoice() == StaffVoice && PartOf(*Lyric) == Part) {
      const int LyricMeasure = MeasureIndexOf(*Lyric);
      Ends =
          LyricMeasure < Measure || (LyricMeasure == Measure &&
                                     (AtOrBefore ? Lyric->Start() <= Tick : Lyric->Start() < Tick));
    }
    if (Ends) {
      SetHighlight(*S.Item, false);
      FPlay.Sounding.erase(FPlay.Sounding.begin() + static_cast<std::ptrdiff_t>(I));
    } else {
      ++I;
    }
  }
}

void TNvPlayThread::RealizeRest(const TNvPause &Rest)
{
  EndLyricsBefore(Rest.StaffVoice(), PartOf(Rest), MeasureIndexOf(Rest), Rest.Start(), false, 0);
}

void TNvPlayThread::RealizeLyric(TNvLyric &Lyric)
{
  const TNvPart *Part = PartOf(Lyric);
  const auto Before =
      std::find_if(FPlay.Sounding.begin(), FPlay.Sounding.end(), [&](const TNvSounding &S) {
        if (S.Kind != TNvSounding::skLyric)
          return false;
        const auto *Other = static_cast<const TNvLyric *>(S.Item);
        return Other->StaffVoice() == Lyric.StaffVoice() &&
               Other->LyricLine() == Lyric.LyricLine() && PartOf(*Other) == Part;
      });
  if (Before != FPlay.Sounding.end()) {
    SetHighlight(*Before->Item, false);
    FPlay.Sounding.erase(Before);
  }
  TNvSounding Entry;
  Entry.Kind = TNvSounding::skLyric;
  Entry.Item = &Lyric;
  FPlay.Sounding.push_back(Entry);
  SetHighlight(Lyric, true);
}

void TNvPlayThread::RealizePedal(const TNvMark &Mark)
{
  // The layout gives a pedal slot no switch value, so every pedal acts.
  if (PartMuted(Mark))
    return;
  Short(static_cast<uint8_t>(0xB0 | (Mark.Channel & 0x0F)), 64, Mark.Kind() == kPedalDown ? 127 : 0,
        0);
}

void TNvPlayThread::RealizePortamento(TNvMark &Mark, const TNvTimeSlot &Slot)
{
  if (Slot.Value == 0 || PartMuted(Mark))
    return;
  const uint8_t Channel = Mark.Channel & 0x0F;
  FPlay.Sounding.push_back({TNvSounding::skPortamento, &Mark, Channel, 0, Slot.Value, 0});
  Short(static_cast<uint8_t>(0xB0 | Channel), 65, 127, 0);
}

void TNvPlayThread::RealizeSound(TNvSound &Sound, double OffsetMs)
{
  // A sound reached again (a repeat) starts again from the offset; it is
  // listed once, to be stopped at the end.
  if (!GEmbeddedSounds->Start(Sound, std::max(OffsetMs, 0.0)))
    return;
  if (std::any_of(FPlay.Sounding.begin(), FPlay.Sounding.end(),
                  [&](const TNvSounding &S) { return S.Item == &Sound; }))
    return;
  TNvSounding Entry;
  Entry.Kind = TNvSounding::skSound;
  Entry.Item = &Sound;
  FPlay.Sounding.push_back(Entry);
}

// -------------------------------------------------------------- sounding

void TNvPlayThread::SetHighlight(TNvItem &Item, bool On)
{
  if (auto *Note = dynamic_cast<TNvNote *>(&Item))
    SetPlayHighlight(Note->PlayFlags, On);
  else if (auto *Lyric = dynamic_cast<TNvLyric *>(&Item))
    SetPlayHighlight(Lyric->PlayFlags, On);
  FPlay.Repaint = true;
}

void TNvPlayThread::Release(size_t Index)
{
  const TNvSounding S = FPlay.Sounding[Index];
  FPlay.Sounding.erase(FPlay.Sounding.begin() + static_cast<std::ptrdiff_t>(Index));
  switch (S.Kind) {
  case TNvSounding::skNote:
    Short(static_cast<uint8_t>(0x80 | S.Channel), S.Key, 0, 0);
    SetHighlight(*S.Item, false);
    break;
  case TNvSounding::skEffect:
    Short(static_cast<uint8_t>(0x80 | S.Channel), S.Key, 0, 0);
    break;
  case TNvSounding::skClick:
    Short(static_cast<uint8_t>(0x80 | S.Channel), S.Key, 0, 0, false);
    break;
  case TNvSounding::skPortamento:
    Short(static_cast<uint8_t>(0xB0 | S.Channel), 65, 0, 0);
    break;
  case TNvSounding::skLyric:
    SetHighlight(*S.Item, false);
    break;
  case TNvSounding::skSound:
    GEmbeddedSounds->Stop(*static_cast<TNvSound *>(S.Item));
    break;
  }
}

void TNvPlayThread::CountDown()
{
  for (size_t I = FPlay.Sounding.size(); I-- > 0;) {
    TNvSounding &S = FPlay.Sounding[I];
    bool Ends = false;
    switch (S.Kind) {
    case TNvSounding::skNote: {
      const auto &Note = *static_cast<const TNvNote *>(S.Item);
      if (NoteMuted(Note)) {
        Ends = true;
      } else if (S.AwaitsTie) {
        // Reached and not taken over (a muted or skipped continuation).
        Ends = FPlay.Entry > S.TieEntry || (FPlay.Entry == S.TieEntry && FPlay.Tick >= S.TieTick);
        if (!Ends)
          continue;
      } else if (S.Countdown <= 0) {
        // A piece that ends before its tied continuation starts (a
        // recording's played lengths) holds the key until then: a tie is
        // never struck again.
        S.AwaitsTie =
            TieContinuationAhead(Note.StaffVoice(), S.Channel, S.Key, S.TieEntry, S.TieTick);
        if (S.AwaitsTie)
          continue;
        Ends = true;
      }
      break;
    }
    case TNvSounding::skEffect:
      Ends = S.Countdown <= 0 ||
             VoiceOrPartMuted(static_cast<const TNvEffect *>(S.Item)->Play.Voice, *S.Item);
      break;
    case TNvSounding::skPortamento:
      Ends = S.Countdown <= 0 ||
             VoiceOrPartMuted(static_cast<const TNvMark *>(S.Item)->Voice, *S.Item);
      break;
    case TNvSounding::skClick:
      Ends = S.Countdown <= 0;
      break;
    case TNvSounding::skLyric:
    case TNvSounding::skSound:
      continue;
    }
    if (!Ends) {
      --S.Countdown;
      continue;
    }
    const TNvNote *Ended =
        S.Kind == TNvSounding::skNote ? static_cast<const TNvNote *>(S.Item) : nullptr;
    Release(I);
    // The syllables sung on the note end with it.
    if (Ended)
      EndLyricsBefore(Ended->StaffVoice(), PartOf(*Ended), MeasureIndexOf(*Ended), Ended->Start(),
                      true, I);
  }
}

void TNvPlayThread::AllSoundsOff()
{
  while (!FPlay.Sounding.empty())
    Release(FPlay.Sounding.size() - 1);
}

} // namespace nv
