// The main window's language: the one it starts in (the stored choice, else
// the desktop's), the fallback when a language file is missing, the
// language commands' checks, and what follows a change.
#include "app/documents/FileEditor.h"
#include "app/documents/ProjectTree.h"
#include "app/main/LanguageChoice.h"
#include "app/main/ProgramFiles.h"
#include "app/main/ProgramModule.h"
#include "components/menus/KaMenuItem.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/ActnList.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Settings.h"

namespace nv {

void TFProgramModule::ChooseStartLanguage()
{
  LMain->SetFileBase(ProgramFolder() + "NotavioPressa");
  std::string Code =
      StartLanguage(ReadRegString("Tools", "Language", "", SettingsStore()), DesktopLocales());
  if (!LMain->LoadLanguage(Code))
    LoadFallbackLanguage(Code);
  CheckLanguageCommand(LMain->Language());
  RelabelShortCuts();
  // The start raises no change event: the Helper command is offered here.
  UpdateHelperCommand();
}

void TFProgramModule::LoadFallbackLanguage(const std::string &Code)
{
  const std::string Fallback = FallbackLanguage(Code);
  if (SameText(Code, Fallback) || LMain->LoadLanguage(Fallback) || SameText(Fallback, "ENU"))
    return;
  LMain->LoadLanguage("ENU");
}

void TFProgramModule::LanguageMissing()
{
  // A broken installation: the language in force becomes the fallback's,
  // so that the ticked command, the stored choice and the texts agree.
  const std::string Chosen = LMain->Language();
  LoadFallbackLanguage(Chosen);
  for (const std::string &Told : FLanguagesToldMissing)
    if (SameText(Told, Chosen))
      return;
  FLanguagesToldMissing.push_back(Chosen);
  std::string Name = LMain->Language();
  for (const TLanguageCommand &L : LanguageCommands)
    if (L.Code == Name)
      Name = Action(L.Action)->Caption();
  const std::string File = "NotavioPressa." + Chosen + ".lrf";
  Notice(FLProgramModule->GetString(26, "Language"),
         ReplaceFirst(ReplaceFirst(FLProgramModule->GetString(
                                       27, "The language file \"%s\" is missing from the "
                                           "program folder, so the program goes on in %s."),
                                   "%s", File),
                      "%s", Name));
}

void TFProgramModule::CheckLanguageCommand(const std::string &Code)
{
  for (const TLanguageCommand &L : LanguageCommands)
    Action(L.Action)->SetChecked(Code == L.Code);
}

void TFProgramModule::ChangeLanguage(const std::string &Code)
{
  LMain->SetLanguage(Code);
  CheckLanguageCommand(LMain->Language());
  WriteRegString("Tools", "Language", LMain->Language(), SettingsStore());
}

void TFProgramModule::LanguageChanged()
{
  // The start dialog sets the language directly.
  CheckLanguageCommand(LMain->Language());
  // The tree's captions come from the language's strings, not its paths.
  for (TFFileEditor *E : Editors())
    E->Tree().RelabelRows();
  RelabelShortCuts();
  UpdateNewsCommand();
  ReloadHelper();
  UpdateHelperCommand();
}

void TFProgramModule::RelabelShortCuts()
{
  SetShortCutWords({FLProgramModule->GetString(32, "Shift+"),
                    FLProgramModule->GetString(31, "Ctrl+"),
                    FLProgramModule->GetString(33, "Alt+")});
  // The menus show their commands' keys in those words.
  for (int I = 0; I < ComponentCount(); ++I)
    if (auto *Item = dynamic_cast<TKaMenuItem *>(Components(I)))
      if (auto *A = dynamic_cast<TCustomAction *>(Item->Action());
          A && A->ShortCut() && !Item->ShortCutText().empty())
        Item->SetShortCutText(ShortCutToText(A->ShortCut()));
  for (TFFileEditor *E : Editors())
    E->RelabelBookmarkShortCuts();
}

} // namespace nv
