// The standard dialogs on QFileDialog and QPrintDialog (the toolkit's own
// widgets, not the desktop's, so they look and behave alike everywhere).
#include "platform/gui/Dialogs.h"

#include "platform/graphics/Printer.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/GuiRuntime.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace nv {

namespace {

// The static inside the function is built on the first call, so a hook can be set even while other
// units' globals are still being initialised. The reference lets the setter and Execute work on
// the same object.
TOpenDialogHook &OpenHook()
{
  static TOpenDialogHook Hook;
  return Hook;
}

TPrintDialogHook &PrintHook()
{
  static TPrintDialogHook Hook;
  return Hook;
}

// Keeps empty parts, so N separators give N + 1 parts: "a;;b" gives "a", "" and "b", and an empty
// text gives one empty part. ParseFilter needs this to keep descriptions and patterns in step.
std::vector<std::string> Split(const std::string &Text, char By)
{
  std::vector<std::string> Parts;
  std::size_t Start = 0;
  for (;;) {
    const std::size_t End = Text.find(By, Start);
    Parts.push_back(Text.substr(Start, End == std::string::npos ? End : End - Start));
    if (End == std::string::npos)
      return Parts;
    Start = End + 1;
  }
}

// Strips blanks and tabs only; a text of nothing else gives "". For " *.mid " the first kept index
// is 1 and the last 5, so 5 characters are taken.
std::string Trimmed(const std::string &S)
{
  const std::size_t First = S.find_first_not_of(" \t");
  if (First == std::string::npos)
    return "";
  return S.substr(First, S.find_last_not_of(" \t") - First + 1);
}

// "Scores (*.sfd *.mid)" for the toolkit's dialog.
QStringList NameFilters(const std::vector<TFilterEntry> &Entries)
{
  QStringList Result;
  for (const TFilterEntry &E : Entries) {
    QStringList Patterns;
    for (const std::string &P : E.Patterns)
      Patterns << QString::fromStdString(P);
    Result << QString::fromStdString(E.Description) + " (" + Patterns.join(' ') + ")";
  }
  // Execute finds the user's choice again by comparing these exact strings, so the list given to
  // the dialog must also be the one searched.
  return Result;
}

} // namespace

std::vector<TFilterEntry> ParseFilter(const std::string &Filter)
{
  std::vector<TFilterEntry> Entries;
  if (Filter.empty())
    return Entries;
  const std::vector<std::string> Parts = Split(Filter, '|');
  // Walks pairs of description and patterns. "Scores|*.sfd|All files" has 3 parts, so the loop
  // stops at I = 2 and the unpaired description is dropped.
  for (std::size_t I = 0; I + 1 < Parts.size(); I += 2) {
    TFilterEntry E{Parts[I], {}};
    for (const std::string &P : Split(Parts[I + 1], ';'))
      if (!Trimmed(P).empty())
        E.Patterns.push_back(Trimmed(P));
    // A pair whose patterns are all blank is skipped, so FilterIndex counts the entries kept, not
    // the pairs written in the string.
    if (!E.Patterns.empty())
      Entries.push_back(std::move(E));
  }
  return Entries;
}

void SetOpenDialogHook(TOpenDialogHook Hook)
{
  OpenHook() = std::move(Hook);
}

void SetPrintDialogHook(TPrintDialogHook Hook)
{
  PrintHook() = std::move(Hook);
}

// --- TOpenDialog --------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent *AOwner) : TCommonDialog(AOwner)
{
}

TOpenDialog::~TOpenDialog() = default;

// Replaces the previous result: FFileName always mirrors the first of FFiles, or becomes empty
// when nothing was chosen.
void TOpenDialog::Take(const std::vector<std::string> &Chosen)
{
  FFiles.Clear();
  for (const std::string &F : Chosen) {
    FFiles.Add(F);
    if (!FOptions.Contains(ofAllowMultiSelect))
      break;
  }
  FFileName = FFiles.Count() > 0 ? FFiles.Strings(0) : std::string();
}

bool TOpenDialog::Execute()
{
  // The hook answers before any toolkit call. A cancel or an empty choice leaves the earlier files
  // and file name as they were.
  if (OpenHook()) {
    std::vector<std::string> Chosen;
    if (!OpenHook()(*this, Chosen) || Chosen.empty())
      return false;
    Take(Chosen);
    return true;
  }
  platform::EnsureGuiRuntime();
  if (DisplayLess())
    return false;
  // On the heap, under a window that outlives the dialog's loop (see
  // DialogParent); the loop ends cleanly should the dialog go all the same.
  const TDialogHolder<QFileDialog> Dialog(new QFileDialog(
      DialogParent(), QString::fromStdString(Title()), QString::fromStdString(FInitialDir)));
  Dialog->setOption(QFileDialog::DontUseNativeDialog);
  Dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // Multiple selection is tested first and wins over ofFileMustExist; ExistingFiles demands
  // existing files anyway.
  Dialog->setFileMode(FOptions.Contains(ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                      : FOptions.Contains(ofFileMustExist)  ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);
  const QStringList Filters = NameFilters(ParseFilter(FFilter));
  if (!Filters.isEmpty()) {
    Dialog->setNameFilters(Filters);
    // Turns the 1-based index into a list position, held in range: with 3 filters, 0 selects the
    // first and 7 the last. The list must not be empty here, or the upper bound would fall below
    // the lower.
    Dialog->selectNameFilter(
        Filters.value(std::clamp(FFilterIndex - 1, 0, int(Filters.size()) - 1)));
  }
  if (!FFileName.empty())
    Dialog->selectFile(QString::fromStdString(FFileName));
  // The holder is tested again after the loop because the dialog may have been destroyed
  // meanwhile; nothing may be read from it before that.
  if (ExecDialog(Dialog.get()) != QDialog::Accepted || !Dialog)
    return false;
  // A filter that is not found gives -1 + 1 = 0, which the next Execute clamps to the first
  // filter.
  if (!Filters.isEmpty())
    FFilterIndex = int(Filters.indexOf(Dialog->selectedNameFilter())) + 1;
  std::vector<std::string> Chosen;
  for (const QString &F : Dialog->selectedFiles())
    Chosen.push_back(F.toStdString());
  Take(Chosen);
  return !Chosen.empty();
}

// --- TPrintDialog -------------------------------------------------------------

TPrintDialog::TPrintDialog(TComponent *AOwner) : TCommonDialog(AOwner)
{
}

TPrintDialog::~TPrintDialog() = default;

void TPrintDialog::Settle()
{
  FCopies = std::max(FCopies, 1);
  // FFromPage is settled first because it is the lower bound for FToPage: within 1..10, a range of
  // 8 to 3 becomes 8 to 8. An inverted minimum and maximum skips this, as clamp requires ordered
  // bounds.
  if (FPrintRange == prPageNums && FMaxPage >= FMinPage) {
    FFromPage = std::clamp(FFromPage, FMinPage, FMaxPage);
    FToPage = std::clamp(FToPage, FFromPage, FMaxPage);
  }
}

bool TPrintDialog::Execute()
{
  // The hook writes its choices straight into this object. When it refuses, they stay as set,
  // unsettled, and Printer() is not touched.
  if (PrintHook()) {
    if (!PrintHook()(*this))
      return false;
    Settle();
    Printer().SetCopies(FCopies, FCollate);
    return true;
  }
  platform::EnsureGuiRuntime();
  if (DisplayLess())
    return false;
  // A scratch printer that carries the choices into the dialog and back out. It is declared before
  // the dialog, which keeps a pointer to it, so that it is destroyed after it.
  QPrinter Device(QPrinter::HighResolution);
  const std::string Current = Printer().PrinterName();
  if (!Current.empty())
    Device.setPrinterName(QString::fromStdString(Current));
  Device.setCopyCount(std::max(FCopies, 1));
  Device.setCollateCopies(FCollate);
  // Page limits apply only when they start at 1 or above. With limits 1..5, pages still at 0 are
  // both offered as 1.
  if (FMaxPage >= FMinPage && FMinPage > 0)
    Device.setFromTo(std::clamp(FFromPage, FMinPage, FMaxPage),
                     std::clamp(FToPage, FMinPage, FMaxPage));
  const TDialogHolder<QPrintDialog> Dialog(new QPrintDialog(&Device, DialogParent()));
  if (!Title().empty())
    Dialog->setWindowTitle(QString::fromStdString(Title()));
  if (FMaxPage >= FMinPage && FMinPage > 0)
    Dialog->setMinMax(FMinPage, FMaxPage);
  QAbstractPrintDialog::PrintDialogOptions Enabled = QAbstractPrintDialog::PrintToFile |
                                                     QAbstractPrintDialog::PrintShowPageSize |
                                                     QAbstractPrintDialog::PrintCollateCopies;
  if (FOptions.Contains(poPageNums))
    Enabled |= QAbstractPrintDialog::PrintPageRange;
  if (FOptions.Contains(poSelection))
    Enabled |= QAbstractPrintDialog::PrintSelection;
  Dialog->setOptions(Enabled);
  Dialog->setPrintRange(FPrintRange == prPageNums    ? QAbstractPrintDialog::PageRange
                        : FPrintRange == prSelection ? QAbstractPrintDialog::Selection
                                                     : QAbstractPrintDialog::AllPages);
  if (ExecDialog(Dialog.get()) != QDialog::Accepted || !Dialog)
    return false;
  // Only a page range updates FFromPage and FToPage; the other choices leave their former values.
  switch (Dialog->printRange()) {
  case QAbstractPrintDialog::PageRange:
    FPrintRange = prPageNums;
    FFromPage = Device.fromPage();
    FToPage = Device.toPage();
    break;
  case QAbstractPrintDialog::Selection:
    FPrintRange = prSelection;
    break;
  default:
    FPrintRange = prAllPages;
    break;
  }
  FCopies = Device.copyCount();
  FCollate = Device.collateCopies();
  // Runs before the copies are handed on, so Printer() gets the settled count.
  Settle();
  // What the user chose for the output goes to the program's printer.
  const QString File = Device.outputFileName();
  // Passed on even when empty, so that a file name from an earlier run is not kept. The printer's
  // name follows only when no file was chosen.
  Printer().SetFileName(File.toStdString());
  if (File.isEmpty())
    Printer().SetPrinterName(Device.printerName().toStdString());
  Printer().SetCopies(FCopies, FCollate);
  return true;
}

} // namespace nv
