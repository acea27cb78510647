/*
 * Loads the settings from the store and writes back each changed value. The NV_SETTINGS table is
 * expanded twice here, once into the reads and once into the plain setters; Custom rows have their
 * setters written by hand. Most setters go through Change, which compares, stores and writes, and
 * some then call SettingApplied so that a derived class can pass the value on.
 */
#include "app/main/ProgramSettings.h"

#include <algorithm>

#include "app/main/ProgramFiles.h"

namespace nv {

namespace {

// The field's type picks the overload, so a table row of a new type needs its own ReadValue and
// WriteValue.
bool ReadValue(TSettingsStore &S, std::string_view Section, std::string_view Name, bool Default)
{
  return ReadRegBool(Section, Name, Default, S);
}
std::int32_t ReadValue(TSettingsStore &S, std::string_view Section, std::string_view Name,
                       std::int32_t Default)
{
  return ReadRegInteger(Section, Name, Default, S);
}
std::string ReadValue(TSettingsStore &S, std::string_view Section, std::string_view Name,
                      const std::string &Default)
{
  return ReadRegString(Section, Name, Default, S);
}

// Pass text as std::string: a bare string literal would convert to bool and pick this overload.
void WriteValue(TSettingsStore &S, std::string_view Section, std::string_view Name, bool Value)
{
  WriteRegBool(Section, Name, Value, S);
}
void WriteValue(TSettingsStore &S, std::string_view Section, std::string_view Name,
                std::int32_t Value)
{
  WriteRegInteger(Section, Name, Value, S);
}
void WriteValue(TSettingsStore &S, std::string_view Section, std::string_view Name,
                const std::string &Value)
{
  WriteRegString(Section, Name, Value, S);
}

// The test piece of the device dialogs, under the program folder.
constexpr const char *kTestFileName = "Templates\\test.mid";

} // namespace

// The store is held by reference and must outlive this object. FTestFile is built from the member
// FProgramFolder, because the parameter has already been moved from; this relies on FProgramFolder
// being declared first.
TProgramSettings::TProgramSettings(TSettingsStore &Store, std::string ProgramFolder)
    : FStore(Store), FProgramFolder(std::move(ProgramFolder)),
      FTestFile(ProgramFilePath(FProgramFolder, kTestFileName))
{
}

void TProgramSettings::ReadSettings()
{
  FTestFile = ProgramFilePath(FProgramFolder,
                              ReadRegString("Properties", "TestFile", kTestFileName, FStore));
// The field's present value is the default, so a missing entry leaves it alone. The row for
// TwoHands becomes FTwoHands = ReadValue(FStore, "Record", "TwoHands", FTwoHands). Fields are
// assigned directly, so reading neither clamps nor calls SettingApplied.
#define NV_SETTING_READ_Plain(Section, Name) F##Name = ReadValue(FStore, Section, #Name, F##Name);
#define NV_SETTING_READ_Custom NV_SETTING_READ_Plain
#define NV_SETTING_READ_Fixed NV_SETTING_READ_Plain
// Expands to nothing, so NoteStyle starts at its table default of 0 whatever the store holds.
#define NV_SETTING_READ_Kept(Section, Name)
#define NV_SETTING_READ(Kind, Section, Name, Type, Default) NV_SETTING_READ_##Kind(Section, Name)
  NV_SETTINGS(NV_SETTING_READ)
#undef NV_SETTING_READ
}

// Returns true only when the value differed, which callers use to decide whether to call
// SettingApplied. Field and Value must have exactly the same type, or T cannot be deduced.
template <class T>
bool TProgramSettings::Change(T &Field, const T &Value, std::string_view Section,
                              std::string_view Name)
{
  if (Field == Value)
    return false;
  Field = Value;
  WriteValue(FStore, Section, Name, Value);
  return true;
}

// These setters ignore the result of Change, so a row whose change must reach documents or
// commands has to be Custom.
#define NV_SETTING_DEFINE_Plain(Section, Name, Type)                                               \
  void TProgramSettings::Set##Name(const Type &Value)                                              \
  {                                                                                                \
    Change(F##Name, Value, Section, #Name);                                                        \
  }
#define NV_SETTING_DEFINE_Kept NV_SETTING_DEFINE_Plain
// A Fixed row gets no setter at all, so calling one fails to compile.
#define NV_SETTING_DEFINE_Fixed(Section, Name, Type)
#define NV_SETTING_DEFINE_Custom(Section, Name, Type)
#define NV_SETTING_DEFINE(Kind, Section, Name, Type, Default)                                      \
  NV_SETTING_DEFINE_##Kind(Section, Name, Type)
NV_SETTINGS(NV_SETTING_DEFINE)
#undef NV_SETTING_DEFINE

void TProgramSettings::SetNews(const bool &Value)
{
  // The field is already set when SettingApplied runs, so an override that reads News() sees the
  // new value.
  if (Change(FNews, Value, "MainForm", "News"))
    SettingApplied("News");
}

void TProgramSettings::SetToolsHeight(const std::int32_t &Value)
{
  // While loading, the store keeps its earlier height and only the field follows the panel.
  if (FFormLoading)
    FToolsHeight = Value;
  else
    Change(FToolsHeight, Value, "FProgramModule", "ToolsHeight");
}

void TProgramSettings::SetAddState(const std::int32_t &Value)
{
  if (Change(FAddState, Value, "Tools", "AddState"))
    SettingApplied("AddState");
}

void TProgramSettings::SetPlayMetronome(const bool &Value)
{
  if (Change(FPlayMetronome, Value, "Play", "PlayMetronome"))
    SettingApplied("PlayMetronome");
}

void TProgramSettings::SetAutoEffect(const bool &Value)
{
  ChangeDocumentSetting(FAutoEffect, Value, "AutoEffect");
}
void TProgramSettings::SetAutoVelocity(const bool &Value)
{
  ChangeDocumentSetting(FAutoVelocity, Value, "AutoVelocity");
}
void TProgramSettings::SetAutoMeasure(const bool &Value)
{
  ChangeDocumentSetting(FAutoMeasure, Value, "AutoMeasure");
}

// Repeats the steps of ChangeDocumentSetting, which takes only bool fields; keep the two in step.
void TProgramSettings::SetAutoFillMeasure(const std::int32_t &Value)
{
  if (FAutoFillMeasure == Value)
    return;
  FAutoFillMeasure = Value;
  if (!HasActiveDocument())
    return;
  WriteValue(FStore, "Effects", "AutoFillMeasure", Value);
  SettingApplied("AutoFillMeasure");
}

void TProgramSettings::ChangeDocumentSetting(bool &Field, bool Value, std::string_view Name)
{
  if (Field == Value)
    return;
  // Set before the document check: turning AutoEffect off with no document open makes the field
  // false, while the stored value stays as it was.
  Field = Value;
  if (!HasActiveDocument())
    return;
  WriteValue(FStore, "Effects", Name, Value);
  SettingApplied(Name);
}

void TProgramSettings::SetFontName(const std::string &Value)
{
  // The empty name is replaced before the comparison, so passing one while "Arial" is held writes
  // nothing.
  Change(FFontName, Value.empty() ? std::string("Arial") : Value, "Music", "FontName");
}

void TProgramSettings::SetFontScale(const std::int32_t &Value)
{
  // Clamped before the comparison: 130 becomes 125, and if the field already holds 125 nothing is
  // written or applied.
  if (Change(FFontScale, std::clamp<std::int32_t>(Value, 50, 125), "Music", "FontScale"))
    SettingApplied("FontScale");
}

void TProgramSettings::SetTypedFontScale(std::int32_t Value)
{
  if (Change(FFontScale, Value, "Music", "FontScale"))
    SettingApplied("FontScale");
}

void TProgramSettings::SetFontStyle(std::uint8_t Flags)
{
  // Every flag is set or cleared: 5 turns bold and underline on, italic and strikeout off. The
  // rows are Fixed, so these calls do the writing that no generated setter does.
  Change(FFontBold, (Flags & pfsBold) != 0, "Music", "FontBold");
  Change(FFontItalic, (Flags & pfsItalic) != 0, "Music", "FontItalic");
  Change(FFontUnderlite, (Flags & pfsUnderline) != 0, "Music", "FontUnderlite");
  Change(FFontStrikeOut, (Flags & pfsStrikeOut) != 0, "Music", "FontStrikeOut");
}

std::uint8_t TProgramSettings::FontStyle() const
{
  // The inverse of SetFontStyle: bold with strikeout gives 1 + 8 = 9.
  return std::uint8_t((FFontBold ? pfsBold : 0) | (FFontItalic ? pfsItalic : 0) |
                      (FFontUnderlite ? pfsUnderline : 0) | (FFontStrikeOut ? pfsStrikeOut : 0));
}

void TProgramSettings::SetPassword(const std::string &Value)
{
  if (FPassword == Value)
    return;
  // Assigned directly because Change would write the value to the store.
  FPassword = Value;
  DeleteRegValue("Mail", "Password", FStore);
}

} // namespace nv
