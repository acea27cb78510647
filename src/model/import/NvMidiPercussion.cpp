// The General MIDI percussion map of a MIDI import (see NvMidiPercussion.h).
#include "model/import/NvMidiPercussion.h"

#include <algorithm>
#include <array>

#include "model/score/NvScore.h"

namespace nv {

namespace {

// The heads: a normal head (no kit), or one of the kits made here. Two kits
// draw the same cross so that the open and closed hi-hat (and the cymbals
// that share a place) stay apart in the map.
enum THead : uint8_t
{
  Normal,
  Cross,
  Diamond,
  OtherCross,
  OtherNormal,
};
constexpr uint8_t kNoKit = 255;

struct TKit
{
  const char *Name;
  uint8_t Glyph; // of the music font
};
// Kit index = head - 1; the last kit holds the keys the map does not.
constexpr std::array<TKit, 5> kKits = {{
    {"Cross", 211},
    {"Diamond", 102},
    {"Cross (open)", 211},
    {"Normal (second)", 53},
    {"Other", 53},
}};
// Head kinds 5 and above are kits.
constexpr int kFirstKitHead = 5;

// Staff places as notes on the treble staff: scientific octave and step.
struct TPlace
{
  uint8_t Octave;
  uint8_t Step; // C = 0 .. B = 6
};
constexpr TPlace D4{4, 1}, E4{4, 2}, F4{4, 3}, G4{4, 4}, A4{4, 5}, B4{4, 6}, C5{5, 0}, D5{5, 1},
    E5{5, 2}, F5{5, 3}, G5{5, 4}, A5{5, 5}, B5{5, 6}, C6{6, 0}, D6{6, 1}, E6{6, 2};

struct TDrum
{
  uint8_t Key;
  TPlace Place;
  THead Head;
  const char *Name;
};
constexpr TDrum kDrums[] = {
    {35, E4, Normal, "Acoustic Bass Drum"},
    {36, F4, Normal, "Bass Drum 1"},
    {37, C5, Cross, "Side Stick"},
    {38, C5, Normal, "Acoustic Snare"},
    {39, C5, Diamond, "Hand Clap"},
    {40, C5, OtherNormal, "Electric Snare"},
    {41, G4, Normal, "Low Floor Tom"},
    {42, G5, Cross, "Closed Hi-Hat"},
    {43, A4, Normal, "High Floor Tom"},
    {44, D4, Cross, "Pedal Hi-Hat"},
    {45, B4, Normal, "Low Tom"},
    {46, G5, OtherCross, "Open Hi-Hat"},
    {47, D5, Normal, "Low-Mid Tom"},
    {48, E5, Normal, "Hi-Mid Tom"},
    {49, A5, Cross, "Crash Cymbal 1"},
    {50, F5, Normal, "High Tom"},
    {51, F5, Cross, "Ride Cymbal 1"},
    {52, B5, Cross, "Chinese Cymbal"},
    {53, F5, Diamond, "Ride Bell"},
    {54, E5, Cross, "Tambourine"},
    {55, A5, OtherCross, "Splash Cymbal"},
    {56, E5, Diamond, "Cowbell"},
    {57, B5, OtherCross, "Crash Cymbal 2"},
    {58, D4, Diamond, "Vibraslap"},
    {59, D5, Cross, "Ride Cymbal 2"},
    {60, C6, Normal, "Hi Bongo"},
    {61, B5, Normal, "Low Bongo"},
    {62, A5, Diamond, "Mute Hi Conga"},
    {63, A5, Normal, "Open Hi Conga"},
    {64, G5, Normal, "Low Conga"},
    {65, D6, Normal, "High Timbale"},
    {66, C6, Diamond, "Low Timbale"},
    {67, E6, Cross, "High Agogo"},
    {68, D6, Cross, "Low Agogo"},
    {69, C6, Cross, "Cabasa"},
    {70, B5, Diamond, "Maracas"},
    {71, E6, Normal, "Short Whistle"},
    {72, E6, Diamond, "Long Whistle"},
    {73, D6, Diamond, "Short Guiro"},
    {74, C6, OtherCross, "Long Guiro"},
    {75, B4, Cross, "Claves"},
    {76, A4, Cross, "Hi Wood Block"},
    {77, G4, Cross, "Low Wood Block"},
    {78, F4, Cross, "Mute Cuica"},
    {79, E4, Cross, "Open Cuica"},
    {80, D6, OtherCross, "Mute Triangle"},
    {81, E6, OtherCross, "Open Triangle"},
    // The later keys of General MIDI 2, each at a place and head of its own.
    {27, E4, Diamond, "High Q"},
    {28, F4, Diamond, "Slap"},
    {29, G4, Diamond, "Scratch Push"},
    {30, A4, Diamond, "Scratch Pull"},
    {31, B4, Diamond, "Sticks"},
    {32, D5, Diamond, "Square Click"},
    {33, G5, Diamond, "Metronome Click"},
    {34, G5, OtherNormal, "Metronome Bell"},
    {82, E5, OtherCross, "Shaker"},
    {83, F5, OtherCross, "Jingle Bell"},
    {84, D5, OtherCross, "Bell Tree"},
    {85, B4, OtherCross, "Castanets"},
    {86, A4, OtherNormal, "Mute Surdo"},
    {87, G4, OtherNormal, "Open Surdo"},
};

// The diatonic number of a place: 7 x octave + step, our octaves counting
// from the scientific octave - 1 (middle C is octave 5), plus 23.
constexpr uint8_t kLowestStep = 23;
uint8_t NotatedStep(TPlace Place)
{
  return static_cast<uint8_t>(kLowestStep + 7 * (Place.Octave + 1) + Place.Step);
}

} // namespace

int AddGeneralMidiPercussion(TNvScore &Score)
{
  const auto &Map = Score.PercussionMap();
  if (std::any_of(Map.begin(), Map.end(), [](const TNvPercussionEntry &E) { return E.InUse(); }))
    return -1;
  const uint8_t FirstKit = static_cast<uint8_t>(Score.PercussionKits().size());
  const std::string Face =
      Score.MusicFonts().Count() > 0 ? Score.MusicFonts().Strings(0) : std::string();
  for (const TKit &Kit : kKits) {
    TNvPercussionKit Entry;
    Entry.Name = Kit.Name;
    Entry.Data[6] = Kit.Glyph;
    Entry.Data[8] = 100;
    Entry.FontFace = Face;
    Score.PercussionKits().push_back(Entry);
  }
  for (const TDrum &Drum : kDrums) {
    TNvPercussionEntry Entry;
    const uint8_t Kit =
        Drum.Head == Normal ? kNoKit : static_cast<uint8_t>(FirstKit + Drum.Head - 1);
    Entry.Bytes = {Drum.Key, Kit, NotatedStep(Drum.Place), 0, 1};
    Entry.Name = Drum.Name;
    Score.PercussionMap().push_back(Entry);
  }
  Score.BuildPercussionKeys();
  return kFirstKitHead + FirstKit + static_cast<int>(kKits.size()) - 1;
}

bool IsPedalPercussion(uint8_t Key)
{
  return Key == 35 || Key == 36 || Key == 44;
}

} // namespace nv
