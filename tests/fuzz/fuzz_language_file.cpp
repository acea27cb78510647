// Reads arbitrary bytes as a language file, looks up a few form names and
// writes every entry of the records it finds into a small form, the way a
// form's translator relabels it; reads every message string.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "components/text/KaLanguage.h"
#include "components/text/LanguageFile.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct TTarget
{
  nv::TForm *Form;
  nv::TKaFormLanguage *Translator;
};

TTarget &Target()
{
  static TTarget T = [] {
    auto *Form = new nv::TForm(nullptr);
    Form->SetName("FTestDialog");
    auto *Ok = new nv::TButton(Form);
    Ok->SetName("BBOk");
    Ok->SetParent(Form);
    auto *Title = new nv::TLabel(Form);
    Title->SetName("LTitle");
    Title->SetParent(Form);
    auto *Kinds = new nv::TComboBox(Form);
    Kinds->SetName("CBKinds");
    Kinds->SetParent(Form);
    return TTarget{Form, new nv::TKaFormLanguage(Form)};
  }();
  return T;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // Fonts set by a file are measured: the toolkit, headless.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  nv::TMemoryStream Stream(data, size);
  std::vector<std::uint8_t> Block;
  if (!nv::ReadLanguageData(Stream, Block))
    return 0;
  for (unsigned CodePage : {1252u, 1251u}) {
    const nv::TLanguageRecords Records(Block, CodePage);
    for (const char *Name : {"FTestDialog", "FMessageBlock", "FTest", "FFileEditor", "A", "AB"}) {
      const auto Record = Records.FindFormRecord(Name);
      if (!Record)
        continue;
      for (const nv::TLanguageEntry &Entry : Records.PropertyEntries(*Record))
        Target().Translator->SetPropertyValue(Entry.Path, Entry.Value);
      const int Count = Records.StringCount(*Record);
      for (int I = -1; I <= Count && I < 64; ++I)
        Records.String(*Record, I);
    }
  }
  return 0;
}
