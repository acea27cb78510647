// The program-wide name tables: the user's note and key names (kept in the
// settings sections "Notes" and "Tones") with the note letters derived from
// them, and the built-in names of instrument families and programs, MIDI
// controllers, clefs and the music font faces.
#pragma once

#include <array>
#include <string>

#include "platform/rtl/Settings.h"

namespace nv {

// Semitones from C, 0..11 (settings Notes\N1..N12).
extern std::array<std::string, 12> NoteNames;
// The steps C..B, 0..6: the first character (a UTF-8 code point) after
// blanks of note names 1, 3, 5, 6, 8, 10 and 12.
extern std::array<std::string, 7> NoteLetters;
// The seven letters one after another, as a score takes them.
std::string NoteLetterString();
// Major (0) and minor (1) key names, indexed by key-signature code 0..17
// (settings Tones\T1-1..T1-18 and T2-1..T2-18; codes 8..10 name no key).
extern std::array<std::array<std::string, 18>, 2> KeyNames;

// Recomputes NoteLetters from NoteNames; a name that is empty or only blanks
// keeps the step's plain letter (C, D, E, F, G, A, B).
void UpdateNoteLetters();
// Reads the names with the tables' current entries as defaults; LoadNoteNames
// also recomputes the letters.
void LoadNoteNames(TSettingsStore &Store = DefaultSettings());
void SaveNoteNames(TSettingsStore &Store = DefaultSettings());
void LoadKeyNames(TSettingsStore &Store = DefaultSettings());
// Writes only the entries that are not empty, so a stored name is never
// cleared here.
void SaveKeyNames(TSettingsStore &Store = DefaultSettings());
// Puts the built-in defaults back (tests; a fresh start).
void ResetNameTables();

// Built-in tables; out-of-range indexes answer "".
const std::string &InstrumentFamilyName(int Family);   // program div 8, 0..15
const std::string &InstrumentProgramName(int Program); // 0..127, 128 "Percussion"
const std::string &ControllerName(int Controller);     // 0..127, "" when unnamed
const std::string &ClefName(int Clef);                 // 0..17
constexpr int kInstrumentFamilyCount = 16;
constexpr int kInstrumentProgramCount = 129;
constexpr int kControllerCount = 128;
constexpr int kClefCount = 18;

inline constexpr const char *MusicFontFaces[2] = {"Orlenza Symbols", "Orlenza Jazz Symbols"};

} // namespace nv
