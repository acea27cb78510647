// The standard dialogs on the toolkit's own: `TOpenDialog` (files to open,
// with a filter "Scores|*.sfd;*.mid|All files|*.*", one or several files)
// and `TPrintDialog` (the page range, copies and collation that printing
// follows; the printer chosen, or a PDF file, goes to Printer()).
//
// Execute shows the dialog modally and answers whether the user confirmed
// it. A hook set for tests (and anyone who answers in the user's place)
// replaces the window; without a hook, on a platform with no display,
// Execute answers false at once rather than wait for nobody.
#pragma once

#include "platform/gui/FlagSet.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/StringList.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nv {

class TCommonDialog : public TComponent
{
public:
  explicit TCommonDialog(TComponent *AOwner) : TComponent(AOwner) {}
  // The window's caption ("": the toolkit's own).
  const std::string &Title() const { return FTitle; }
  void SetTitle(const std::string &Value) { FTitle = Value; }
  virtual bool Execute() = 0;

private:
  std::string FTitle;
};

enum TOpenOption
{
  ofAllowMultiSelect,
  ofFileMustExist,
  ofPathMustExist,
  ofHideReadOnly
};
using TOpenOptions = TFlagSet<TOpenOption>;

// One choice of a filter: its description and its patterns.
struct TFilterEntry
{
  std::string Description;
  std::vector<std::string> Patterns;
  friend bool operator==(const TFilterEntry &, const TFilterEntry &) = default;
};
// "desc|*.a;*.b|desc2|*.c" into its entries; a description without patterns
// at the end is left out, blank patterns are dropped.
std::vector<TFilterEntry> ParseFilter(const std::string &Filter);

class TOpenDialog : public TCommonDialog
{
public:
  explicit TOpenDialog(TComponent *AOwner);
  ~TOpenDialog() override;

  const std::string &Filter() const { return FFilter; }
  void SetFilter(const std::string &Value) { FFilter = Value; }
  // 1-based; the choice the user left it at after Execute.
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  const std::string &InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::string &Value) { FInitialDir = Value; }
  // The file chosen (the first of several); offered first when set before.
  const std::string &FileName() const { return FFileName; }
  void SetFileName(const std::string &Value) { FFileName = Value; }
  // Every file chosen, in the order given.
  const TStringList &Files() const { return FFiles; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }

  bool Execute() override;

private:
  void Take(const std::vector<std::string> &Chosen);
  std::string FFilter;
  int FFilterIndex = 1;
  std::string FInitialDir;
  std::string FFileName;
  TStringList FFiles;
  TOpenOptions FOptions{ofHideReadOnly};
};

// Answers an open dialog: fills the chosen files and returns true, or false
// for a cancel. The dialog keeps only the first file without
// ofAllowMultiSelect.
using TOpenDialogHook = std::function<bool(const TOpenDialog &, std::vector<std::string> &)>;
// The hook that the next Execute calls instead of a window (empty: none).
void SetOpenDialogHook(TOpenDialogHook Hook);

enum TPrintRange
{
  prAllPages,
  prSelection,
  prPageNums
};

enum TPrintDialogOption
{
  poPageNums, // a page range can be chosen
  poSelection // the selection can be printed
};
using TPrintDialogOptions = TFlagSet<TPrintDialogOption>;

// The choices of printing: which pages, how many copies, collated or not.
// The shell fills them from the user's answer; the score view prints by
// them (TNvWindow::Print).
class TPrintDialog : public TCommonDialog
{
public:
  explicit TPrintDialog(TComponent *AOwner = nullptr);
  ~TPrintDialog() override;

  TPrintRange PrintRange() const { return FPrintRange; }
  void SetPrintRange(TPrintRange Value) { FPrintRange = Value; }
  // 1-based pages of a page range.
  int FromPage() const { return FFromPage; }
  void SetFromPage(int Value) { FFromPage = Value; }
  int ToPage() const { return FToPage; }
  void SetToPage(int Value) { FToPage = Value; }
  int MinPage() const { return FMinPage; }
  void SetMinPage(int Value) { FMinPage = Value; }
  int MaxPage() const { return FMaxPage; }
  void SetMaxPage(int Value) { FMaxPage = Value; }
  int Copies() const { return FCopies; }
  void SetCopies(int Value) { FCopies = Value; }
  bool Collate() const { return FCollate; }
  void SetCollate(bool Value) { FCollate = Value; }
  TPrintDialogOptions Options() const { return FOptions; }
  void SetOptions(TPrintDialogOptions Value) { FOptions = Value; }

  // On a confirm, the printer chosen (or the PDF file), the copies and the
  // collation also go to Printer(); a page range is kept within
  // MinPage..MaxPage.
  bool Execute() override;

private:
  void Settle();
  TPrintRange FPrintRange = prAllPages;
  int FFromPage = 0;
  int FToPage = 0;
  int FMinPage = 0;
  int FMaxPage = 0;
  int FCopies = 1;
  bool FCollate = false;
  TPrintDialogOptions FOptions{poPageNums};
};

// Answers a print dialog in the user's place: sets its choices and answers
// whether printing goes ahead.
using TPrintDialogHook = std::function<bool(TPrintDialog &)>;
void SetPrintDialogHook(TPrintDialogHook Hook);

} // namespace nv
