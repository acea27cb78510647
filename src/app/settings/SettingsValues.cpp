/*
 * Moves the dialog values between the program settings, the global tables NoteNames and KeyNames,
 * and a plain TSettingsValues copy. ReadSettingsValues takes the copy, MergeEdits folds in what
 * the controls changed, and ApplySettingsValues writes the differences back. The single settings
 * run through the NV_DIALOG_SETTINGS list, so a name added there is read, merged and applied with
 * no further code here, while the two name arrays are handled beside it. The key names form a flat
 * array in the copy but a table by mode and signature code in the program; KeySlots is the one
 * mapping between the two.
 */
#include "app/settings/SettingsValues.h"

#include <algorithm>

#include "app/main/NameTables.h"
#include "platform/rtl/Trim.h"

namespace nv {

namespace {

// Twelve semitones upward from C. The variants differ only in the last two: B and H in the first,
// Bb and B in the second.
const TNoteNameFields kNoteVariants[2] = {
    {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "B", "H"},
    {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"},
};

// The order must match KeySlots, since only the index ties a name to its key: entry 8, "F-dur",
// goes to mode 0, code 11, and entry 23, "d-moll", to mode 1, code 11.
const TKeyNameFields kKeyVariants[2] = {
    {"C-dur",  "G-dur",  "D-dur",    "A-dur",    "E-dur",    "H-dur",    "Fis-dur",  "Cis-dur",
     "F-dur",  "B-dur",  "Es-dur",   "As-dur",   "Des-dur",  "Ges-dur",  "Ces-dur",  "a-moll",
     "e-moll", "h-moll", "fis-moll", "cis-moll", "gis-moll", "dis-moll", "ais-moll", "d-moll",
     "g-moll", "c-moll", "f-moll",   "b-moll",   "es-moll",  "as-moll"},
    {"C major", "G major",  "D major",  "A major",  "E major",  "B major",  "F# major", "C# major",
     "F major", "Bb major", "Eb major", "Ab major", "Db major", "Gb major", "Cb major", "A minor",
     "E minor", "B minor",  "F# minor", "C# minor", "G# minor", "D# minor", "A# minor", "D minor",
     "G minor", "C minor",  "F minor",  "Bb minor", "Eb minor", "Ab minor"},
};

// Where each field sits in the key-name table (mode, key-signature code):
// codes 0..7 are C and the sharp keys, 11..17 the flat keys with 1..7 flats.
struct TKeySlot
{
  int Mode;
  int Code;
};

std::array<TKeySlot, kKeyNameFieldCount> KeySlots()
{
  std::array<TKeySlot, kKeyNameFieldCount> Slots{};
  int Field = 0;
  // Each mode adds 8 + 7 = 15 slots, so the two fill the 30 fields exactly; a wider code range
  // would write past the array.
  for (int Mode = 0; Mode < 2; ++Mode) {
    for (int Code = 0; Code <= 7; ++Code)
      Slots[Field++] = {Mode, Code};
    for (int Code = 11; Code <= 17; ++Code)
      Slots[Field++] = {Mode, Code};
  }
  return Slots;
}

} // namespace

TSettingsValues ReadSettingsValues(const TProgramSettings &Settings)
{
  TSettingsValues Values;
#define NV_DIALOG_READ(Name) Values.Name = Settings.Name();
  NV_DIALOG_SETTINGS(NV_DIALOG_READ)
#undef NV_DIALOG_READ
  Values.NoteNames = NoteNames;
  Values.KeyNames = KeyNameFieldsOfTable();
  return Values;
}

bool HasPageDefaults(TSettingsPage Page)
{
  // Keep this in step with the cases of ResetPage: a page named only here would get an enabled
  // button that changes nothing.
  return Page == TSettingsPage::General || Page == TSettingsPage::RecordPlay ||
         Page == TSettingsPage::Music;
}

void ResetPage(TSettingsValues &V, TSettingsPage Page)
{
  // Only the fields assigned in a case are reset and the others keep what V held; the Music page,
  // for example, leaves TabulatureStyle and the key names alone.
  switch (Page) {
  case TSettingsPage::General:
    V.SaveBackUp = true;
    V.AutoSave = false;
    V.LimitBackUp = true;
    V.CountBackUp = 1;
    V.IntervalAutosave = 0;
    V.PlayMouse = V.PlayDrag = V.PlayPiano = V.PlayGuitar = V.PlayMIDI = true;
    V.ShowNoteHint = V.ShowPianoNote = true;
    V.AutoMeasure = false;
    V.AutoEffect = V.AutoVelocity = true;
    V.News = true;
    V.DisplayNews = false;
    break;
  case TSettingsPage::RecordPlay:
    V.PlayMetronome = false;
    V.Duration = 64; // an eighth note
    V.FirstVelocity = 127;
    V.OtherVelocity = 100;
    break;
  case TSettingsPage::Music:
    // The levels the dynamics sliders show at their default places.
    V.PianoPianissimo = 44;
    V.Pianissimo = 49;
    V.MezzoPiano = 59;
    V.FortePiano = 64;
    V.MezzoForte = 69;
    V.Forte = 74;
    V.Fortissimo = 79;
    V.ForteFortissimo = 84;
    V.SForzato = 54;
    V.ExtraForzato = 74;
    V.Forzando = 84;
    V.SForzando = 94;
    V.Crechendo = V.Diminuendo = V.Accentus = 20;
    V.Bracket = -20;
    // The staccato slider's place 3 is the stored value 4.
    V.Staccato = 4;
    V.Arpeggio = 0;
    V.Fermata = 1;
    V.ETremolo = V.ETrill = 0;
    V.FlazholetName = "Fl.";
    V.FrameOrientation = 0;
    V.NoteNames = NoteNameVariant(1);
    break;
  default:
    break;
  }
}

const TNoteNameFields &NoteNameVariant(int Variant)
{
  // Any number other than 2 gives the first variant, so the index stays inside the table.
  return kNoteVariants[Variant == 2 ? 1 : 0];
}

const TKeyNameFields &KeyNameVariant(int Variant)
{
  return kKeyVariants[Variant == 2 ? 1 : 0];
}

TKeyNameFields KeyNameFieldsOfTable()
{
  TKeyNameFields Fields;
  const auto Slots = KeySlots();
  for (int I = 0; I < kKeyNameFieldCount; ++I)
    Fields[I] = KeyNames[Slots[I].Mode][Slots[I].Code];
  return Fields;
}

void SetKeyNameTable(const TKeyNameFields &Fields)
{
  const auto Slots = KeySlots();
  for (int I = 0; I < kKeyNameFieldCount; ++I)
    KeyNames[Slots[I].Mode][Slots[I].Code] = Fields[I];
}

TNoteNameFields TrimmedNoteNames(const TNoteNameFields &Fields)
{
  TNoteNameFields Result;
  std::transform(Fields.begin(), Fields.end(), Result.begin(),
                 [](const std::string &Name) { return std::string(Trim(Name)); });
  return Result;
}

int FirstEmptyNoteName(const TNoteNameFields &Fields)
{
  const TNoteNameFields Names = TrimmedNoteNames(Fields);
  // The search runs on the trimmed copy, so a field of blanks counts as empty: "C", " ", "D" and
  // so on gives 1.
  auto Empty = std::find(Names.begin(), Names.end(), std::string());
  return Empty == Names.end() ? -1 : static_cast<int>(Empty - Names.begin());
}

TSettingsValues MergeEdits(const TSettingsValues &Base, const TSettingsValues &Shown,
                           const TSettingsValues &Now)
{
  // Suppose Base holds 300 and the control could only show 127: while Now is still 127 it equals
  // Shown and 300 stays; once the user enters 100, the result is 100.
  TSettingsValues Result = Base;
#define NV_DIALOG_MERGE(Name)                                                                      \
  if (Now.Name != Shown.Name)                                                                      \
    Result.Name = Now.Name;
  NV_DIALOG_SETTINGS(NV_DIALOG_MERGE)
#undef NV_DIALOG_MERGE
  for (size_t I = 0; I < Result.NoteNames.size(); ++I)
    if (Now.NoteNames[I] != Shown.NoteNames[I])
      Result.NoteNames[I] = Now.NoteNames[I];
  for (size_t I = 0; I < Result.KeyNames.size(); ++I)
    if (Now.KeyNames[I] != Shown.KeyNames[I])
      Result.KeyNames[I] = Now.KeyNames[I];
  return Result;
}

bool ApplySettingsValues(TProgramSettings &Settings, const TSettingsValues &Original,
                         const TSettingsValues &Edited)
{
// The macro pastes the setter's name together, so News calls SetNews; every listed setting
// therefore needs a getter and a setter of matching names.
#define NV_DIALOG_APPLY(Name)                                                                      \
  if (Edited.Name != Original.Name)                                                                \
    Settings.Set##Name(Edited.Name);
  NV_DIALOG_SETTINGS(NV_DIALOG_APPLY)
#undef NV_DIALOG_APPLY

  bool MusicChanged = Edited.FlazholetName != Original.FlazholetName ||
                      Edited.FrameOrientation != Original.FrameOrientation ||
                      Edited.TabulatureStyle != Original.TabulatureStyle;
  const TNoteNameFields Names = TrimmedNoteNames(Edited.NoteNames);
  // The comparison is with the live table, not with Original, so names that differ from it by
  // outer blanks alone store nothing. One empty name keeps the whole table as it was, though the
  // settings above have been handed back by then.
  if (Names != NoteNames && FirstEmptyNoteName(Names) < 0) {
    // The table must change first: the two calls after it are not given the names.
    NoteNames = Names;
    UpdateNoteLetters();
    SaveNoteNames(Settings.SettingsStore());
    MusicChanged = true;
  }
  // Key names are taken untrimmed and may be empty, and changing them does not set MusicChanged.
  if (Edited.KeyNames != Original.KeyNames) {
    SetKeyNameTable(Edited.KeyNames);
    SaveKeyNames(Settings.SettingsStore());
  }
  return MusicChanged;
}

} // namespace nv
