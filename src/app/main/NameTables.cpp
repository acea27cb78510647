/*
 * Holds the program's names for notes, keys, instruments, controllers and clefs, and hands them
 * out by number. Notes and keys sit in global arrays that start as copies of constant defaults and
 * can be loaded from the settings store, saved to it and reset. The note letters are a third
 * global array, derived by UpdateNoteLetters; LoadNoteNames calls it, but code that writes
 * NoteNames directly must call it itself. The other tables are fixed, and their lookup functions
 * give an empty string for a number out of range.
 */
#include "app/main/NameTables.h"

#include "platform/rtl/CodePages.h"

namespace nv {

namespace {

// Indexed by semitone from C = 0. The names follow German usage, in which B is the semitone below
// H, so index 10 is "B" and index 11 is "H".
const std::array<std::string, 12> DefaultNoteNames = {"C",  "C#", "D",  "Eb", "E", "F",
                                                      "F#", "G",  "G#", "A",  "B", "H"};
// Indexed by scale step, not by semitone, and used when a note name yields no letter. The seventh
// is "B" while the default name of that note is "H", so the letters differ before and after
// UpdateNoteLetters has run on the default names.
const std::array<std::string, 7> PlainLetterNames = {"C", "D", "E", "F", "G", "A", "B"};
// The note name (from 0) whose first letter names each step.
constexpr std::array<int, 7> StepNoteName = {0, 2, 4, 5, 7, 9, 11};

// The first row is major, the second minor. Codes 0 to 7 are the number of sharps, and 11 to 17
// are 10 plus the number of flats: code 2 is D-dur with two sharps, code 12 is B-dur with two
// flats. Codes 8 to 10 name no key and stay empty. Both rows share this layout, so one code gives
// a major key and its relative minor, such as G-dur and e-moll at 1.
const std::array<std::array<std::string, 18>, 2> DefaultKeyNames = {{
    {"C-dur", "G-dur", "D-dur", "A-dur", "E-dur", "H-dur", "Fis-dur", "Cis-dur", "", "", "",
     "F-dur", "B-dur", "Es-dur", "As-dur", "Des-dur", "Ges-dur", "Ces-dur"},
    {"a-moll", "e-moll", "h-moll", "fis-moll", "cis-moll", "gis-moll", "dis-moll", "ais-moll", "",
     "", "", "d-moll", "g-moll", "c-moll", "f-moll", "b-moll", "es-moll", "as-moll"},
}};

// The lookup functions return references, so the empty result has to be an object that outlives
// the call; a temporary would dangle.
const std::string Empty;

// The families are in General MIDI order, where each covers eight programs: program 24, the nylon
// guitar, belongs to family 24 / 8 = 3, "Guitar".
const std::string FamilyNames[kInstrumentFamilyCount] = {
    "Piano",        "Chrom Percussion", "Organ",         "Guitar", "Bass",
    "Strings",      "Ensemble",         "Brass",         "Reed",   "Pipe",
    "Synth Lead",   "Synth Pad",        "Synth Effects", "Ethnic", "Percussive",
    "Sound Effects"};

// Indexed by program number from 0, one below the number in General MIDI lists that count from 1.
// The last entry, index 128, lies beyond the 128 General MIDI programs. Inserting or removing a
// line shifts every later name.
const std::string ProgramNames[kInstrumentProgramCount] = {"Acoustic Grand Piano",
                                                           "Bright Acoustic Piano",
                                                           "Electric Grand Piano",
                                                           "Honky-tonk Piano",
                                                           "Electric Piano 1",
                                                           "Electric Piano 2",
                                                           "Harpsichord",
                                                           "Clavinet",
                                                           "Celesta",
                                                           "Glockenspiel",
                                                           "Music Box",
                                                           "Vibraphone",
                                                           "Marimba",
                                                           "Xylophone",
                                                           "Tubular Bells",
                                                           "Dulcimer",
                                                           "Drawbar Organ",
                                                           "Percussive Organ",
                                                           "Rock Organ",
                                                           "Church Organ",
                                                           "Reed Organ",
                                                           "Accordion",
                                                           "Harmonica",
                                                           "Tango Accordion",
                                                           "Acoustic Guitar (nylon)",
                                                           "Acoustic Guitar (steel)",
                                                           "Electric Guitar (jazz)",
                                                           "Electric Guitar (clean)",
                                                           "Electric Guitar (muted)",
                                                           "Overdriven Guitar",
                                                           "Distortion Guitar",
                                                           "Guitar Harmonics",
                                                           "Acoustic Bass",
                                                           "Electric Bass (finger)",
                                                           "Electric Bass (pick)",
                                                           "Fretless Bass",
                                                           "Slap Bass 1",
                                                           "Slap Bass 2",
                                                           "Synth Bass 1",
                                                           "Synth Bass 2",
                                                           "Violin",
                                                           "Viola",
                                                           "Cello",
                                                           "Contrabass",
                                                           "Tremolo Strings",
                                                           "Pizzicato Strings",
                                                           "Orchestral Harp",
                                                           "Timpani",
                                                           "String Ensemble 1",
                                                           "String Ensemble 2",
                                                           "Synth Strings 1",
                                                           "Synth Strings 2",
                                                           "Choir Aahs",
                                                           "Voice Oohs",
                                                           "Synth Voice",
                                                           "Orchestra Hit",
                                                           "Trumpet",
                                                           "Trombone",
                                                           "Tuba",
                                                           "Muted Trumpet",
                                                           "French Horn",
                                                           "Brass Section",
                                                           "Synth Brass 1",
                                                           "Synth Brass 2",
                                                           "Soprano Sax",
                                                           "Alto Sax",
                                                           "Tenor Sax",
                                                           "Baritone Sax",
                                                           "Oboe",
                                                           "English Horn",
                                                           "Bassoon",
                                                           "Clarinet",
                                                           "Piccolo",
                                                           "Flute",
                                                           "Recorder",
                                                           "Pan Flute",
                                                           "Bottle Blow",
                                                           "Shakuhachi",
                                                           "Whistle",
                                                           "Ocarina",
                                                           "Lead 1 (square)",
                                                           "Lead 2 (sawtooth)",
                                                           "Lead 3 (calliope)",
                                                           "Lead 4 (chiff)",
                                                           "Lead 5 (charang)",
                                                           "Lead 6 (voice)",
                                                           "Lead 7 (fifths)",
                                                           "Lead 8 (bass + lead)",
                                                           "Pad 1 (new age)",
                                                           "Pad 2 (warm)",
                                                           "Pad 3 (polysynth)",
                                                           "Pad 4 (choir)",
                                                           "Pad 5 (bowed)",
                                                           "Pad 6 (metallic)",
                                                           "Pad 7 (halo)",
                                                           "Pad 8 (sweep)",
                                                           "FX 1 (rain)",
                                                           "FX 2 (soundtrack)",
                                                           "FX 3 (crystal)",
                                                           "FX 4 (atmosphere)",
                                                           "FX 5 (brightness)",
                                                           "FX 6 (goblins)",
                                                           "FX 7 (echoes)",
                                                           "FX 8 (sci-fi)",
                                                           "Sitar",
                                                           "Banjo",
                                                           "Shamisen",
                                                           "Koto",
                                                           "Kalimba",
                                                           "Bagpipe",
                                                           "Fiddle",
                                                           "Shanai",
                                                           "Tinkle Bell",
                                                           "Agogo",
                                                           "Steel Drums",
                                                           "Woodblock",
                                                           "Taiko Drum",
                                                           "Melodic Tom",
                                                           "Synth Drum",
                                                           "Reverse Cymbal",
                                                           "Guitar Fret Noise",
                                                           "Breath Noise",
                                                           "Seashore",
                                                           "Bird Tweet",
                                                           "Telephone Ring",
                                                           "Helicopter",
                                                           "Applause",
                                                           "Gunshot",
                                                           "Percussion"};

// One row of the sparse controller list; the number is written out because the named controllers
// have gaps, for example at 3 and 9.
struct TNamedController
{
  int Number;
  const char *Name;
};
constexpr TNamedController NamedControllers[] = {
    {0, "Bank Select MSB"},
    {1, "Modulation"},
    {2, "Breath Control"},
    {4, "Foot Pedal"},
    {5, "Portamento Time"},
    {6, "Data Entry MSB"},
    {7, "Main Volume"},
    {8, "Balance"},
    {10, "Pan"},
    {11, "Expression"},
    {16, "AC1 Assignable Controller"},
    {17, "AC2 Assignable Controller"},
    {18, "AC3 Assignable Controller"},
    {19, "AC4 Assignable Controller"},
    {32, "Bank Select LSB"},
    {38, "Data Entry LSB"},
    {64, "Sustain Pedal, Hold1"},
    {65, "Portamento"},
    {66, "Sostenuto Pedal"},
    {67, "Soft Pedal"},
    {80, "AC5 Assignable Controller"},
    {81, "AC6 Assignable Controller"},
    {82, "AC7 Assignable Controller"},
    {83, "AC8 Assignable Controller"},
    {91, "External Effects Depth"},
    {92, "Tremelo Depth"},
    {93, "Chorus Depth"},
    {94, "Detune Depth"},
    {95, "Phaser Depth"},
    {96, "Data Increment"},
    {97, "Data Decrement"},
    {98, "NRPN LSB"},
    {99, "NRPN MSB"},
    {100, "RPN LSB"},
    {101, "RPN MSB"},
    {120, "All Sounds Off"},
    {121, "Reset All Controllers"},
    {122, "Local Control"},
    {123, "All Notes Off"},
    {124, "Omni Off"},
    {125, "Omni On"},
    {126, "Mono"},
    {127, "Poly"},
};

// Spreads the sparse rows into an array indexed by controller number, so that a lookup needs no
// search. The static is filled once, at the first call, and C++ makes other threads wait while
// that runs. Numbers without a row keep the empty string.
const std::array<std::string, kControllerCount> &ControllerTable()
{
  static const std::array<std::string, kControllerCount> Table = [] {
    std::array<std::string, kControllerCount> T;
    // The number is used as an index unchecked, so a new row must stay below kControllerCount.
    for (const TNamedController &C : NamedControllers)
      T[C.Number] = C.Name;
    return T;
  }();
  return Table;
}

// Indexed by clef number. The names aren't unique, as 0 and 11 are both "Violin", so a name can't
// always be turned back into its number.
const std::string ClefNames[kClefCount] = {"Violin",
                                           "Bass",
                                           "Alt",
                                           "Violin octava",
                                           "Violin octava basso",
                                           "Bass octava basso",
                                           "Bariton(Bass)",
                                           "Tenor",
                                           "Soprano",
                                           "Mezzosoprano",
                                           "Bariton(C)",
                                           "Violin",
                                           "Tablature",
                                           "Percussion 1",
                                           "Percussion 2",
                                           "Violin quindicesima",
                                           "Violin quindicesima basso",
                                           "Bass quindicesima basso"};

// Value names count from 1: index 0 is "N1" and index 11 is "N12". Loading and saving share this
// helper, and a change to the format would leave names already stored unread.
std::string NoteValueName(int Index)
{
  return "N" + std::to_string(Index + 1);
}
// Table and code both count from 1 in the store, so d-moll, table 1 and code 11, is "T2-12".
std::string KeyValueName(int Table, int Code)
{
  return "T" + std::to_string(Table + 1) + "-" + std::to_string(Code + 1);
}

} // namespace

// Within one source file such globals are initialised from top to bottom, so these three must stay
// below the defaults they copy. Initialisers in other source files can't count on them being
// filled yet.
std::array<std::string, 12> NoteNames = DefaultNoteNames;
std::array<std::string, 7> NoteLetters = PlainLetterNames;
std::array<std::array<std::string, 18>, 2> KeyNames = DefaultKeyNames;

// Takes the first character of the names at semitones 0, 2, 4, 5, 7, 9 and 11 as the letters of
// the seven steps. It reads NoteNames as they are now and writes only NoteLetters.
void UpdateNoteLetters()
{
  for (int Step = 0; Step < 7; ++Step) {
    const std::string &Name = NoteNames[StepNoteName[Step]];
    const std::size_t First = Name.find_first_not_of(" \t");
    // End starts at the first non-blank character and NextUtf8Char moves it past that character,
    // so End - First is its length in bytes: 1 for the "D" of " Do", 2 for a Cyrillic letter.
    // Cutting a single byte would split such a letter.
    std::size_t End = First;
    bool Valid = true;
    if (First != std::string::npos)
      NextUtf8Char(Name, End, Valid);
    // npos is tested first because substr would throw on it. A blank name or a malformed character
    // falls back to the plain letter for that step alone.
    NoteLetters[Step] = First != std::string::npos && Valid ? Name.substr(First, End - First)
                                                            : PlainLetterNames[Step];
  }
}

// Joins the letters in step order, "CDEFGAH" once the default names have been through
// UpdateNoteLetters. A letter may take several bytes, so a byte position in the result isn't
// always the step.
std::string NoteLetterString()
{
  std::string Letters;
  for (const std::string &Letter : NoteLetters)
    Letters += Letter;
  return Letters;
}

void LoadNoteNames(TSettingsStore &Store)
{
  // The current name serves as the default, so a value missing from the store leaves the name as
  // it is. Loading over changed names therefore doesn't bring back the built-in ones;
  // ResetNameTables does.
  for (int I = 0; I < 12; ++I)
    NoteNames[I] = ReadRegString("Notes", NoteValueName(I), NoteNames[I], Store);
  UpdateNoteLetters();
}

// All twelve names are written, blank ones included; the letters aren't, since loading derives
// them again.
void SaveNoteNames(TSettingsStore &Store)
{
  for (int I = 0; I < 12; ++I)
    WriteRegString("Notes", NoteValueName(I), NoteNames[I], Store);
}

// Reads all 36 slots, also codes 8 to 10, which have no default name, so a name stored for one of
// these is taken over.
void LoadKeyNames(TSettingsStore &Store)
{
  for (int T = 0; T < 2; ++T)
    for (int Code = 0; Code < 18; ++Code)
      KeyNames[T][Code] = ReadRegString("Tones", KeyValueName(T, Code), KeyNames[T][Code], Store);
}

// Empty names are left out, so the six unused slots create no values: with the defaults, 2 * 18 -
// 6 = 30 are written.
void SaveKeyNames(TSettingsStore &Store)
{
  for (int T = 0; T < 2; ++T)
    for (int Code = 0; Code < 18; ++Code)
      if (!KeyNames[T][Code].empty())
        WriteRegString("Tones", KeyValueName(T, Code), KeyNames[T][Code], Store);
}

// Changes only the arrays in memory; the store keeps its values, and a later load brings them in
// again. The letters are set to the plain ones rather than derived, so the seventh becomes "B".
void ResetNameTables()
{
  NoteNames = DefaultNoteNames;
  NoteLetters = PlainLetterNames;
  KeyNames = DefaultKeyNames;
}

// The bounds are tested before the index is used, so a negative family is allowed and gives an
// empty name. The result refers to a table that lives as long as the program, so callers needn't
// copy it.
const std::string &InstrumentFamilyName(int Family)
{
  return Family >= 0 && Family < kInstrumentFamilyCount ? FamilyNames[Family] : Empty;
}

const std::string &InstrumentProgramName(int Program)
{
  return Program >= 0 && Program < kInstrumentProgramCount ? ProgramNames[Program] : Empty;
}

const std::string &ControllerName(int Controller)
{
  // An unnamed controller such as 3 and a number out of range both give an empty string, so the
  // result can't tell them apart.
  return Controller >= 0 && Controller < kControllerCount ? ControllerTable()[Controller] : Empty;
}

const std::string &ClefName(int Clef)
{
  return Clef >= 0 && Clef < kClefCount ? ClefNames[Clef] : Empty;
}

} // namespace nv
