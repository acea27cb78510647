// Parses arbitrary bytes as a settings file, reads and changes a few
// values, and checks that what was read is written back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/SettingsData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  nv::TSettingsData settings;
  try {
    settings = nv::ParseSettings(std::string_view(reinterpret_cast<const char *>(data), size));
  } catch (const nv::ESettingsError &) {
    return 0;
  }
  settings.Find("FProgramModule", "Bounds");
  settings.Find("", "");
  settings.KeyExists("Reopen");
  for (const std::string &section : settings.KeyNames("")) {
    settings.ValueNames(section);
    for (const std::string &key : settings.KeyNames(section))
      settings.KeyExists(section + "\\" + key);
  }

  // Away from the size limits, the text form keeps everything.
  if (size < 65536) {
    const std::string text = nv::FormatSettings(settings);
    if (!(nv::ParseSettings(text) == settings))
      __builtin_trap();
  }

  const std::vector<std::string> sections = settings.KeyNames("");
  if (!sections.empty()) {
    settings.Put(sections.front() + "\\New", nv::TSettingValue::MakeInteger("Value", 1));
    settings.DeleteKey(sections.back());
    settings.DeleteValue(sections.front(), "Value");
  }
  return 0;
}
