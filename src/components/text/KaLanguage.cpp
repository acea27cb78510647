// The global language and the forms' translators.
#include "components/text/KaLanguage.h"

#include "platform/graphics/Fonts.h"
#include "platform/gui/PropertyRegistry.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace nv {

namespace {

// The language the translators use: the first one made while there is none. It is not owned here;
// its destructor clears the pointer.
TKaLanguage *Global = nullptr;

// Translators made while no language exists.
std::vector<TKaFormLanguage *> &PendingFormLanguages()
{
  // Made on first use, so a translator constructed during static initialization finds it ready.
  static std::vector<TKaFormLanguage *> Queue;
  return Queue;
}

// Takes out each occurrence of Item; a list without it stays as it is.
template <class T> void Erase(std::vector<T *> &List, const T *Item)
{
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

} // namespace

TKaLanguage *GlobalLanguage()
{
  return Global;
}

// --- TKaLanguage -------------------------------------------------------------

TKaLanguage::TKaLanguage(TComponent *AOwner) : TComponent(AOwner)
{
  // Refuses only an owner that already holds the global language. A language with another owner is
  // allowed but does not become the global one.
  if (Global && Global->Owner() == AOwner)
    throw KaLanguageException("Component TKaLanguage already exists on that form");
  if (!Global)
    Global = this;
  // The program's path without extension; ReadFile adds the code, as in ".ENU.lrf".
  FFileBase = ChangeFileExt(ProgramFileName(), "");
  std::vector<TKaFormLanguage *> Queued;
  // Swapping empties the queue first, so it is not being walked while AddForm may relabel
  // controls.
  Queued.swap(PendingFormLanguages());
  for (TKaFormLanguage *Form : Queued)
    AddForm(Form);
}

TKaLanguage::~TKaLanguage()
{
  if (Global == this)
    Global = nullptr;
}

std::string TKaLanguage::Language()
{
  // The first file is read on demand; an empty code becomes "ENU" on the way.
  if (!FFileLoaded)
    LoadFile();
  return FLanguage;
}

void TKaLanguage::SetLanguage(const std::string &Value)
{
  // Case does not count: "enu" after "ENU" reads nothing and raises no event.
  if (SameText(Value, FLanguage))
    return;
  FLanguage = Value;
  // While the component is loading without FAutoLoad, the code is only stored. OnLanguageChange
  // below follows even when the file was missing.
  if ((!IsLoading() || FAutoLoad) && !LoadLanguage(Value) && OnLanguageMissing)
    OnLanguageMissing(this);
  if (OnLanguageChange)
    OnLanguageChange(this);
}

bool TKaLanguage::LoadLanguage(const std::string &Code)
{
  if (ComponentState().Contains(csDesigning))
    return false;
  FLanguage = Code;
  // The forms are relabelled even if this fails, from whatever data is held then: an earlier
  // file's or the English.
  const bool Read = LoadFile();
  // Index loop: relabelling runs setters of the program's controls.
  for (std::size_t I = 0; I < FForms.size(); ++I)
    FForms[I]->ApplyLanguage();
  return Read;
}

bool TKaLanguage::LoadFile()
{
  if (FLanguage.empty())
    FLanguage = "ENU";
  // The program embeds no language resources.
  FLanguageFileRead = !FInner && ReadFile(FLanguage);
  if (FLanguageFileRead || FInner)
    return FLanguageFileRead;
  // Before any file the program's English stands in: its numbered strings
  // exist only in the English file.
  if (!FFileLoaded && !SameText(FLanguage, "ENU"))
    ReadFile("ENU");
  // False even when the English was just read, so that SetLanguage still reports the wanted
  // language as missing.
  return false;
}

bool TKaLanguage::ReadFile(const std::string &Code)
{
  // The code may come from the settings in another case than the file's.
  const std::string FileName = FindFileCaseInsensitive(FFileBase + "." + Code + ".lrf");
  if (FileName.empty() || !FileExists(FileName))
    return false;
  std::vector<std::uint8_t> Block;
  try {
    TFileStream Stream(FileName, fmOpenRead);
    if (!ReadLanguageData(Stream, Block))
      return false;
  } catch (const Exception &) {
    return false;
  }
  // Reached only after a complete read, so a missing or unreadable file leaves the earlier data
  // and its code page in use together.
  FData = std::move(Block);
  FCodePage = LanguageCodePage(Code);
  FFileLoaded = true;
  return true;
}

void TKaLanguage::AddForm(TComponent *FormLanguage)
{
  auto *Form = dynamic_cast<TKaFormLanguage *>(FormLanguage);
  if (!Form)
    return;
  FForms.push_back(Form);
  // Without FAutoLoad the form is only listed and gets its texts at the next LoadLanguage or its
  // own ApplyLanguage.
  if (FAutoLoad) {
    if (!FFileLoaded)
      LoadFile();
    Form->ApplyLanguage();
  }
}

void TKaLanguage::RemoveForm(TComponent *FormLanguage)
{
  // The cast works only while the object is still a TKaFormLanguage, so the call belongs in that
  // class's destructor, not in a base's.
  if (auto *Form = dynamic_cast<TKaFormLanguage *>(FormLanguage))
    Erase(FForms, Form);
}

std::optional<std::uint32_t> TKaLanguage::FindFormRecord(const std::string &FormName) const
{
  if (FData.empty())
    return std::nullopt;
  return Records().FindFormRecord(FormName);
}

void TKaLanguage::Loaded()
{
  TComponent::Loaded();
  if (FAutoLoad && !FFileLoaded)
    LoadFile();
}

// --- TKaFormLanguage ---------------------------------------------------------

TKaFormLanguage::TKaFormLanguage(TComponent *AOwner) : TComponent(AOwner)
{
  if (!AOwner)
    throw KaLanguageException("Owner is not defined or wrong");
  // Without a language the translator waits in the queue, which the next TKaLanguage constructor
  // empties.
  if (Global)
    Global->AddForm(this);
  else
    PendingFormLanguages().push_back(this);
}

TKaFormLanguage::~TKaFormLanguage()
{
  if (Global)
    Global->RemoveForm(this);
  // Covers a translator that is destroyed before any language was made, which would otherwise
  // leave a dangling pointer in the queue.
  Erase(PendingFormLanguages(), this);
}

void TKaFormLanguage::SetLanguage(const std::string &Value)
{
  if (SameText(Value, FLanguage))
    return;
  FLanguage = Value;
  if (!IsLoading())
    ApplyLanguage();
}

// Stores the code without relabelling. The comparison is exact, so unlike in SetLanguage a change
// of case is kept.
void TKaFormLanguage::SetExLanguage(const std::string &Value)
{
  if (Value != FLanguage)
    FLanguage = Value;
}

std::string TKaFormLanguage::GetFormName() const
{
  return FFormName.empty() ? Owner()->Name() : FFormName;
}

void TKaFormLanguage::ApplyLanguage()
{
  // FLoading is set while Loaded runs the inherited part; relabelling waits until that is done.
  if (FLoading || !Global)
    return;
  const std::optional<std::uint32_t> Record = Global->FindFormRecord(GetFormName());
  if (!Record)
    return;
  // Results are ignored: an entry that cannot be applied does not stop those after it.
  for (const TLanguageEntry &Entry : Global->Records().PropertyEntries(*Record))
    SetPropertyValue(Entry.Path, Entry.Value);
}

bool TKaFormLanguage::SetPropertyValue(const std::string &Path, const TLanguageValue &Value)
{
  // An empty language on the translator itself switches its relabelling off, whatever the global
  // language is.
  if (FLanguage.empty())
    return false;
  const TPropertyTarget Target = ResolvePropertyPath(*Owner(), Path);
  if (!Target)
    return false;
  const TPublishedProperty &Property = *Target.Property;
  // A setter that refuses the value skips this entry only.
  try {
    // The property's kind and the value's must agree; any other pair falls through to false.
    if (Property.Kind == TPropertyKind::String && Value.Kind == TLanguageValueKind::String) {
      Property.SetText(*Target.Object, Value.Text);
      return true;
    }
    if (Property.Kind == TPropertyKind::Strings && Value.Kind == TLanguageValueKind::Strings) {
      TStringList Lines;
      for (const std::string &Line : Value.Lines)
        Lines.Add(Line);
      Property.Strings(*Target.Object)->Assign(Lines);
      return true;
    }
    if (Property.Kind == TPropertyKind::Font && Value.Kind == TLanguageValueKind::Font) {
      // Only what the entry names changes: a bold or coloured caption stays so.
      TFont Font;
      Font.Assign(*Property.Font(*Target.Object));
      Font.SetName(Value.Text);
      Font.SetCharset(Value.Charset);
      Font.SetSize(Value.Size);
      Property.Font(*Target.Object)->Assign(Font);
      return true;
    }
  } catch (const std::exception &) {
  }
  return false;
}

std::string TKaFormLanguage::GetString(int Index) const
{
  if (!Global)
    return "";
  const std::optional<std::uint32_t> Record = Global->FindFormRecord(GetFormName());
  return Record ? Global->Records().String(*Record, Index) : "";
}

std::string TKaFormLanguage::GetString(int Index, const std::string &BuiltIn) const
{
  std::string Text = GetString(Index);
  // An empty text counts as missing, so a file cannot blank a string that has a built-in one.
  return Text.empty() ? BuiltIn : Text;
}

void TKaFormLanguage::Loaded()
{
  FLoading = true;
  try {
    TComponent::Loaded();
  } catch (...) {
    FLoading = false;
    // The texts are applied even when loading fails, and the error then goes on to the caller.
    ApplyLanguage();
    throw;
  }
  FLoading = false;
  ApplyLanguage();
}

} // namespace nv
