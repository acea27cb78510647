// The program's languages: `TKaLanguage` reads one language file
// ("<FileBase>.<code>.lrf", LanguageFile.h) and knows every form's
// translator; `TKaFormLanguage`, one on each form, writes its form's record
// into the form's text properties by path ("Caption", "BBOk.Caption",
// "PVTracks.Columns[0].Caption", PropertyRegistry.h) and hands out the form's
// numbered message strings. Where the file gives nothing the form keeps its
// built-in English.
//
// The first `TKaLanguage` made is the global one; translators made before it
// wait in a queue and join it when it is made. A translator relabels its form
// in Loaded, which a form made with CreateForm sends once its components are
// built, and again whenever the language is loaded anew.
//
// A language file can only set what the registry publishes (captions, hints,
// texts, string lists, fonts): never a name, a size or an event. An entry
// whose setter fails is skipped; a missing, refused or damaged file changes
// nothing and is reported by the loaders' result (until a first file is
// read, the English file stands in for a missing one). Main thread only.
#pragma once

#include "components/text/LanguageFile.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nv {

class TKaFormLanguage;

class KaLanguageException : public Exception
{
public:
  using Exception::Exception;
};

class TKaLanguage : public TComponent
{
public:
  // Raises KaLanguageException "Component TKaLanguage already exists on that
  // form" when the global language has the same owner. Becomes the global
  // language when there is none, and takes in the queued translators.
  explicit TKaLanguage(TComponent *AOwner);
  ~TKaLanguage() override;

  // The language code ("ENU"); loads the file when none is loaded yet.
  std::string Language();
  // A code that differs (without case) is stored and loaded (unless the
  // component is loading with AutoLoad off); when its file could not be
  // read OnLanguageMissing runs; then OnLanguageChange runs, also when no
  // file was found.
  void SetLanguage(const std::string &Value);
  // Stores the code without the event, loads its file and relabels every
  // registered form (with the data in force: the previous language's when
  // the file was not read). Answers whether the file was read.
  bool LoadLanguage(const std::string &Code);
  // Reads the file of the current code ("ENU" for none); answers whether it
  // was read. A missing, refused or damaged file keeps the data in force;
  // before any file was read, the English file's data stand in for it.
  bool LoadFile();
  // Whether a file has been read.
  bool FileLoaded() const { return FFileLoaded; }
  // Whether the last load read the file of the current code: false after
  // choosing a language whose file is missing, refused or damaged (the texts
  // in force are then the previous language's, or the built-in English).
  bool LanguageFileRead() const { return FLanguageFileRead; }

  // Registering translators (other objects are ignored). With AutoLoad,
  // AddForm loads the file first when none is loaded and relabels the form.
  void AddForm(TComponent *FormLanguage);
  void RemoveForm(TComponent *FormLanguage);
  int FormCount() const { return int(FForms.size()); }

  // The records of the data in force (empty before a file was read), and
  // the one of a form name (compared with case).
  TLanguageRecords Records() const { return TLanguageRecords(FData, FCodePage); }
  std::optional<std::uint32_t> FindFormRecord(const std::string &FormName) const;

  bool AutoLoad() const { return FAutoLoad; }
  void SetAutoLoad(bool Value) { FAutoLoad = Value; }
  // Read from the program's embedded resources instead of files: the
  // program embeds none, so nothing loads then.
  bool Inner() const { return FInner; }
  void SetInner(bool Value) { FInner = Value; }
  // Path and base name of the language files, without the code and the
  // extension; the program file's path to start with.
  const std::string &FileBase() const { return FFileBase; }
  void SetFileBase(const std::string &Value) { FFileBase = Value; }

  // Loads the file after stored values were applied, when AutoLoad is on and
  // none is loaded.
  void Loaded() override;

  TNotifyEvent OnLanguageChange;
  // A language was chosen (SetLanguage) whose file could not be read; runs
  // before OnLanguageChange. Language() is the chosen code: the handler may
  // tell the user and choose another.
  TNotifyEvent OnLanguageMissing;

private:
  // Reads the file of a code into the data in force.
  bool ReadFile(const std::string &Code);

  std::string FLanguage;
  bool FFileLoaded = false;
  bool FLanguageFileRead = false;
  bool FAutoLoad = false;
  bool FInner = false;
  std::string FFileBase;
  std::vector<TKaFormLanguage *> FForms;
  std::vector<std::uint8_t> FData;
  unsigned FCodePage = 1252; // of the data in force
};

// The global language, nullptr when none exists.
TKaLanguage *GlobalLanguage();

class TKaFormLanguage : public TComponent
{
public:
  // Raises KaLanguageException "Owner is not defined or wrong" without an
  // owner; registers with the global language (or the queue).
  explicit TKaFormLanguage(TComponent *AOwner);
  ~TKaFormLanguage() override;

  // Every form has "ENU" here; an empty code turns the translator off. A
  // code that differs (without case) relabels the form unless it is loading.
  const std::string &Language() const { return FLanguage; }
  void SetLanguage(const std::string &Value);
  // The same value, stored without relabelling.
  const std::string &ExLanguage() const { return FLanguage; }
  void SetExLanguage(const std::string &Value);
  // The record's name: every copy of a form finds the same one. Empty: the
  // owner's Name.
  const std::string &FormName() const { return FFormName; }
  void SetFormName(const std::string &Value) { FFormName = Value; }
  std::string GetFormName() const;

  // Writes the form's record into the form.
  void ApplyLanguage();
  // Sets the property at Path, from the owner, to Value when its kind fits;
  // false (nothing set) otherwise, or when the translator is off.
  bool SetPropertyValue(const std::string &Path, const TLanguageValue &Value);
  // Message string Index (from 0) of the form's record; "" without a
  // language, a record or such a string.
  std::string GetString(int Index) const;
  // The same, or BuiltIn where the file gives none (no file read, an
  // incomplete one): a text set by code is never left empty.
  std::string GetString(int Index, const std::string &BuiltIn) const;

  // Relabels the form once the inherited part has run (also when it raised).
  void Loaded() override;

private:
  std::string FLanguage = "ENU";
  std::string FFormName;
  bool FLoading = false;
};

} // namespace nv
