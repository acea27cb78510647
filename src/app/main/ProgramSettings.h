// The main window's settings: one field per row of ProgramSettingsTable.h,
// read at start in the table's order and changed only through its setter
// (Set<Name>), which does nothing for the value the field holds and
// otherwise stores it and writes it at once. A few setters do more; they
// say so below. The main window derives from this class, so its setters are
// the window's own; tests use it on a store of their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/main/ProgramSettingsTable.h"
#include "platform/rtl/Settings.h"

namespace nv {

// The style flags of the font toolbar: bits of SetFontStyle.
enum TProgramFontStyle : std::uint8_t
{
  pfsBold = 1,
  pfsItalic = 2,
  pfsUnderline = 4,
  pfsStrikeOut = 8
};

class TProgramSettings
{
public:
  // Program files (the test file) are looked up in ProgramFolder.
  explicit TProgramSettings(TSettingsStore &Store, std::string ProgramFolder);
  virtual ~TProgramSettings() = default;
  TProgramSettings(const TProgramSettings &) = delete;
  TProgramSettings &operator=(const TProgramSettings &) = delete;

  TSettingsStore &SettingsStore() const { return FStore; }
  const std::string &ProgramFolder() const { return FProgramFolder; }

  // Reads every row (and the test file) from the store.
  void ReadSettings();

#define NV_SETTING_GETTER(Kind, Section, Name, Type, Default)                                      \
  const Type &Name() const                                                                         \
  {                                                                                                \
    return F##Name;                                                                                \
  }
  NV_SETTINGS(NV_SETTING_GETTER)
#undef NV_SETTING_GETTER

#define NV_SETTING_SETTER_Plain(Name, Type) void Set##Name(const Type &Value);
#define NV_SETTING_SETTER_Kept(Name, Type) void Set##Name(const Type &Value);
#define NV_SETTING_SETTER_Fixed(Name, Type)
#define NV_SETTING_SETTER_Custom(Name, Type)
#define NV_SETTING_SETTER(Kind, Section, Name, Type, Default) NV_SETTING_SETTER_##Kind(Name, Type)
  NV_SETTINGS(NV_SETTING_SETTER)
#undef NV_SETTING_SETTER

  // Properties\TestFile: the test piece of the settings and first-run dialogs.
  const std::string &TestFile() const
  {
    return FTestFile;
  }

  // Also refreshes the Latest News command.
  void SetNews(const bool &Value);
  // Not written while the window is being made (the tool panel reports its
  // first size then).
  void SetToolsHeight(const std::int32_t &Value);
  // Also given to the score of every open document.
  void SetAddState(const std::int32_t &Value);
  // Also switches the metronome of the active view.
  void SetPlayMetronome(const bool &Value);
  // The field changes always; the value is written and given to the active
  // document's score only while a document is open.
  void SetAutoEffect(const bool &Value);
  void SetAutoVelocity(const bool &Value);
  void SetAutoFillMeasure(const std::int32_t &Value);
  void SetAutoMeasure(const bool &Value);
  // An empty name becomes "Arial".
  void SetFontName(const std::string &Value);
  // Clamped to 50..125; also given to the active score.
  void SetFontScale(const std::int32_t &Value);
  // A scale typed into the font toolbar: kept as typed (the score clamps
  // what it uses), also given to the active score.
  void SetTypedFontScale(std::int32_t Value);
  // The four style values (TProgramFontStyle bits); each is written when it
  // changes.
  void SetFontStyle(std::uint8_t Flags);
  std::uint8_t FontStyle() const;
  // Kept for this run only: nothing sends mail, so the password is never
  // stored, and a value an earlier version stored in clear is deleted.
  void SetPassword(const std::string &Value);

  // What the window is doing with its settings.
  void SetFormLoading(bool Value)
  {
    FFormLoading = Value;
  }
  bool FormLoading() const
  {
    return FFormLoading;
  }

protected:
  // Where a changed setting travels further: the window's documents and
  // commands. The base class has no documents.
  virtual bool HasActiveDocument() const
  {
    return false;
  }
  virtual void SettingApplied(std::string_view Name)
  {
    (void)Name;
  }

private:
  template <class T>
  bool Change(T &Field, const T &Value, std::string_view Section, std::string_view Name);
  void ChangeDocumentSetting(bool &Field, bool Value, std::string_view Name);

  TSettingsStore &FStore;
  std::string FProgramFolder;
  std::string FTestFile;
  bool FFormLoading = false;

#define NV_SETTING_FIELD(Kind, Section, Name, Type, Default) Type F##Name = Default;
  NV_SETTINGS(NV_SETTING_FIELD)
#undef NV_SETTING_FIELD
};

} // namespace nv
