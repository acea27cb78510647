// The main window's settings, one row each, in the order the window reads
// them at start: NV_SETTING(kind, section, value name, type, default).
//
// Kinds: Plain (a setter Set<Name> that stores and writes a changed value),
// Custom (a setter of its own, written by hand in TProgramSettings), Fixed
// (read, never written by the program), Kept (a plain setter, never read).
// The value names keep their stored spellings.
// clang-format off
#define NV_SETTINGS(NV_SETTING) \
  NV_SETTING(Plain,  "Properties", Helper, bool, false) \
  NV_SETTING(Plain,  "MainForm", DisplayNews, bool, false) \
  NV_SETTING(Custom, "MainForm", News, bool, true) \
  NV_SETTING(Plain,  "MainForm", NewsExists, bool, false) \
  NV_SETTING(Custom, "FProgramModule", ToolsHeight, std::int32_t, 110) \
  NV_SETTING(Plain,  "FProgramModule", NavigatorAttached, bool, true) \
  NV_SETTING(Plain,  "FProgramModule", PlayingAttached, bool, false) \
  NV_SETTING(Custom, "Tools", AddState, std::int32_t, 0) \
  NV_SETTING(Fixed,  "Record", RecordQuantize, std::int32_t, 32) \
  NV_SETTING(Fixed,  "Record", RecordRealTime, bool, false) \
  NV_SETTING(Fixed,  "Record", RecordTrim, bool, false) \
  NV_SETTING(Fixed,  "Record", RecordMetronome, bool, false) \
  NV_SETTING(Fixed,  "Record", TwoHands, bool, true) \
  NV_SETTING(Fixed,  "Record", RecordSplitPoint, std::int32_t, 60) \
  NV_SETTING(Plain,  "Record", FirstVelocity, std::int32_t, 127) \
  NV_SETTING(Plain,  "Record", OtherVelocity, std::int32_t, 100) \
  NV_SETTING(Plain,  "Record", FirstChannel, std::int32_t, 9) \
  NV_SETTING(Plain,  "Record", OtherChannel, std::int32_t, 9) \
  NV_SETTING(Plain,  "Record", FirstTembr, std::int32_t, 33) \
  NV_SETTING(Plain,  "Record", OtherTembr, std::int32_t, 33) \
  NV_SETTING(Plain,  "Record", Duration, std::int32_t, 1) \
  NV_SETTING(Plain,  "Record", DefaultVelocity, std::int32_t, -1) \
  NV_SETTING(Fixed,  "Record", PlayRecord, bool, false) \
  NV_SETTING(Custom, "Play", PlayMetronome, bool, false) \
  NV_SETTING(Plain,  "Editor", SaveBackUp, bool, true) \
  NV_SETTING(Plain,  "Editor", LimitBackUp, bool, true) \
  NV_SETTING(Plain,  "Editor", CountBackUp, std::int32_t, 1) \
  NV_SETTING(Plain,  "Editor", AutoSave, bool, false) \
  NV_SETTING(Plain,  "Editor", IntervalAutosave, std::int32_t, 0) \
  NV_SETTING(Fixed,  "Effects", AutoPages, bool, false) \
  NV_SETTING(Custom, "Effects", AutoEffect, bool, true) \
  NV_SETTING(Custom, "Effects", AutoVelocity, bool, true) \
  NV_SETTING(Custom, "Effects", AutoFillMeasure, std::int32_t, 1) \
  NV_SETTING(Custom, "Effects", AutoMeasure, bool, true) \
  NV_SETTING(Plain,  "Effects", InvertText, bool, false) \
  NV_SETTING(Plain,  "Effects", PlayPiano, bool, true) \
  NV_SETTING(Plain,  "Effects", PlayGuitar, bool, true) \
  NV_SETTING(Plain,  "Effects", PlayMouse, bool, true) \
  NV_SETTING(Plain,  "Effects", PlayMIDI, bool, true) \
  NV_SETTING(Plain,  "Effects", PlayDrag, bool, true) \
  NV_SETTING(Plain,  "Effects", ShowNoteHint, bool, true) \
  NV_SETTING(Plain,  "Effects", ShowPianoNote, bool, true) \
  NV_SETTING(Plain,  "Effects", ShowPlayback, bool, true) \
  NV_SETTING(Plain,  "Effects", ColorPlayback, std::int32_t, 255) \
  NV_SETTING(Plain,  "Effects", Staccato, std::int32_t, 4) \
  NV_SETTING(Plain,  "Effects", Arpeggio, std::int32_t, 0) \
  NV_SETTING(Plain,  "Effects", Fermata, std::int32_t, 1) \
  NV_SETTING(Plain,  "Effects", ETremolo, std::int32_t, 0) \
  NV_SETTING(Plain,  "Effects", ETrill, std::int32_t, 0) \
  NV_SETTING(Plain,  "Dinamics", PianoPianissimo, std::int32_t, 44) \
  NV_SETTING(Plain,  "Dinamics", Pianissimo, std::int32_t, 49) \
  NV_SETTING(Fixed,  "Dinamics", Piano, std::int32_t, 54) \
  NV_SETTING(Plain,  "Dinamics", MezzoPiano, std::int32_t, 59) \
  NV_SETTING(Plain,  "Dinamics", FortePiano, std::int32_t, 64) \
  NV_SETTING(Plain,  "Dinamics", MezzoForte, std::int32_t, 69) \
  NV_SETTING(Plain,  "Dinamics", Forte, std::int32_t, 74) \
  NV_SETTING(Plain,  "Dinamics", Fortissimo, std::int32_t, 79) \
  NV_SETTING(Plain,  "Dinamics", ForteFortissimo, std::int32_t, 84) \
  NV_SETTING(Plain,  "Dinamics", SForzato, std::int32_t, 54) \
  NV_SETTING(Plain,  "Dinamics", ExtraForzato, std::int32_t, 74) \
  NV_SETTING(Plain,  "Dinamics", Forzando, std::int32_t, 84) \
  NV_SETTING(Plain,  "Dinamics", SForzando, std::int32_t, 94) \
  NV_SETTING(Fixed,  "Dinamics", Tremolo, std::int32_t, -20) \
  NV_SETTING(Plain,  "Dinamics", Crechendo, std::int32_t, 20) \
  NV_SETTING(Plain,  "Dinamics", Diminuendo, std::int32_t, 20) \
  NV_SETTING(Plain,  "Dinamics", Accentus, std::int32_t, 20) \
  NV_SETTING(Plain,  "Dinamics", Bracket, std::int32_t, -20) \
  NV_SETTING(Custom, "Music", FontName, std::string, "Arial") \
  NV_SETTING(Plain,  "Music", FontSize, std::int32_t, 10) \
  NV_SETTING(Custom, "Music", FontScale, std::int32_t, 100) \
  NV_SETTING(Fixed,  "Music", FontBold, bool, false) \
  NV_SETTING(Fixed,  "Music", FontItalic, bool, false) \
  NV_SETTING(Fixed,  "Music", FontStrikeOut, bool, false) \
  NV_SETTING(Fixed,  "Music", FontUnderlite, bool, false) \
  NV_SETTING(Plain,  "Music", TextColor, std::int32_t, 0) \
  NV_SETTING(Kept,   "Music", NoteStyle, std::int32_t, 0) \
  NV_SETTING(Plain,  "Music", FlazholetName, std::string, "Fl.") \
  NV_SETTING(Plain,  "Music", FrameOrientation, std::int32_t, 0) \
  NV_SETTING(Plain,  "Music", TabulatureStyle, std::int32_t, 0) \
  NV_SETTING(Plain,  "Mail", SMTPServer, std::string, "") \
  NV_SETTING(Plain,  "Mail", Port, std::int32_t, 25) \
  NV_SETTING(Plain,  "Mail", Authentication, bool, false) \
  NV_SETTING(Plain,  "Mail", UserId, std::string, "") \
  NV_SETTING(Custom, "Mail", Password, std::string, "") \
  NV_SETTING(Plain,  "Mail", Address, std::string, "") \
  NV_SETTING(Plain,  "Mail", MailName, std::string, "") \
  NV_SETTING(Fixed,  "FProgramModule", DefaultDuration, std::int32_t, 128) \
  NV_SETTING(Fixed,  "FProgramModule", IsAttachedEditors, bool, true) \
  NV_SETTING(Plain,  "Tools", Reverce, bool, false)
// clang-format on
