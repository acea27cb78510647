// The values the settings dialog edits: a copy of the main window's settings
// taken when the dialog opens, changed by its controls and handed back on OK.
// Only what differs from the copy is handed back, so OK never rewrites a
// setting the user did not touch (a hidden one out of a control's range
// included).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/main/ProgramSettings.h"

namespace nv {

// The settings that the dialog hands back one to one through their setters.
#define NV_DIALOG_SETTINGS(X)                                                                      \
  X(News)                                                                                          \
  X(DisplayNews)                                                                                   \
  X(SaveBackUp)                                                                                    \
  X(LimitBackUp)                                                                                   \
  X(CountBackUp)                                                                                   \
  X(AutoSave)                                                                                      \
  X(IntervalAutosave)                                                                              \
  X(AutoEffect)                                                                                    \
  X(AutoVelocity) X(AutoFillMeasure) X(AutoMeasure) X(InvertText) X(PlayMouse) X(PlayDrag)         \
      X(PlayPiano) X(PlayGuitar) X(PlayMIDI) X(ShowNoteHint) X(ShowPianoNote) X(ShowPlayback)      \
          X(ColorPlayback) X(Duration) X(FirstVelocity) X(OtherVelocity) X(FirstTembr)             \
              X(OtherTembr) X(FirstChannel) X(OtherChannel) X(DefaultVelocity) X(PlayMetronome)    \
                  X(FlazholetName) X(FrameOrientation) X(TabulatureStyle) X(PianoPianissimo)       \
                      X(Pianissimo) X(MezzoPiano) X(FortePiano) X(MezzoForte) X(Forte)             \
                          X(Fortissimo) X(ForteFortissimo) X(SForzato) X(ExtraForzato) X(Forzando) \
                              X(SForzando) X(Crechendo) X(Diminuendo) X(Accentus) X(Bracket)       \
                                  X(Staccato) X(Arpeggio) X(Fermata) X(ETremolo) X(ETrill)         \
                                      X(SMTPServer) X(Port) X(Authentication) X(UserId)            \
                                          X(Password) X(Address) X(MailName)

// The dialog's pages, in page order.
enum class TSettingsPage
{
  General,
  Devices,
  RecordPlay,
  Music,
  SoundEffects,
  Mail,
  Layout,
  Keys
};

// The key-name fields in the dialog's order: C major, the majors with 1..7
// sharps, with 1..7 flats, A minor, the minors with 1..7 sharps, with 1..7
// flats.
constexpr int kKeyNameFieldCount = 30;
using TKeyNameFields = std::array<std::string, kKeyNameFieldCount>;
using TNoteNameFields = std::array<std::string, 12>;

struct TSettingsValues
{
  template <class T> using Of = std::remove_cvref_t<T>;
#define NV_DIALOG_FIELD(Name) Of<decltype(std::declval<TProgramSettings>().Name())> Name{};
  NV_DIALOG_SETTINGS(NV_DIALOG_FIELD)
#undef NV_DIALOG_FIELD
  TNoteNameFields NoteNames;
  TKeyNameFields KeyNames;

  bool operator==(const TSettingsValues &) const = default;
};

// The values as the settings and the name tables hold them now.
TSettingsValues ReadSettingsValues(const TProgramSettings &Settings);

// What the Default button puts into the controls of Page; false for a page
// that has no defaults (the button is disabled there).
bool HasPageDefaults(TSettingsPage Page);
void ResetPage(TSettingsValues &Values, TSettingsPage Page);

// The built-in variants of the note-name and key-name fields (1 and 2).
const TNoteNameFields &NoteNameVariant(int Variant);
const TKeyNameFields &KeyNameVariant(int Variant);

// The key-name table's entries in field order, and back.
TKeyNameFields KeyNameFieldsOfTable();
void SetKeyNameTable(const TKeyNameFields &Fields);

// The note names trimmed of blanks; the index of the first one that is
// empty then, or -1 when every name has a character.
TNoteNameFields TrimmedNoteNames(const TNoteNameFields &Fields);
int FirstEmptyNoteName(const TNoteNameFields &Fields);

// The values after the user's edits: a value whose control now shows what
// it showed when it was filled keeps Base's value, so a control that cannot
// show a stored value (out of its range) never changes it by itself.
TSettingsValues MergeEdits(const TSettingsValues &Base, const TSettingsValues &Shown,
                           const TSettingsValues &Now);

// Hands Edited back through the setters for every value that differs from
// Original. Changed note names (never empty: refused before) replace the
// table, its letters follow, and they are stored; changed key names
// replace theirs and are stored. Answers whether the note names, the
// flageolet label, the diagram orientation or the tablature view changed,
// which the open scores must be told.
bool ApplySettingsValues(TProgramSettings &Settings, const TSettingsValues &Original,
                         const TSettingsValues &Edited);

} // namespace nv
