// The printer: `TPrinter` with its document (BeginDoc, NewPage, EndDoc), its
// canvas and the page's geometry in printer pixels. Output goes to a printer
// of the print service, or, when a file name is set, to a PDF file.
//
// The canvas's origin is the printable area's top-left corner; the physical
// page is larger by the unprintable margins (PhysicalOffsetX/Y on the left
// and top; a file has none). BeginDoc sets the canvas font's resolution to the
// printer's.
#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/PrinterTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace nv {

class TPrinter
{
public:
  TPrinter();
  TPrinter(const TPrinter &) = delete;
  TPrinter &operator=(const TPrinter &) = delete;
  ~TPrinter();

  // The printers of the print service (may be none), and the chosen one
  // (empty: the service's default).
  static std::vector<std::string> Printers();
  std::string PrinterName() const;
  void SetPrinterName(const std::string &Name);
  // A PDF file to print into instead of a printer; empty prints on the printer.
  const std::string &FileName() const { return FFileName; }
  void SetFileName(const std::string &Value);
  const std::string &Title() const { return FTitle; }
  void SetTitle(const std::string &Value) { FTitle = Value; }

  // Raise an exception while printing.
  TPrinterOrientation Orientation() const;
  void SetOrientation(TPrinterOrientation Value);
  // The paper in tenths of a millimetre, portrait; sides of 1 to 10000 mm.
  void SetPaperSize(int WidthTenths, int HeightTenths);
  // Copies the print service makes of the document (at least 1), collated
  // or not; a PDF file holds one.
  int Copies() const;
  void SetCopies(int Value, bool Collate);

  // Starts a document on page 1; raises when already printing or when the
  // output cannot be opened.
  void BeginDoc();
  // Starts the next page; raises when not printing.
  void NewPage();
  // Ends the document and writes it out; nothing when not printing.
  void EndDoc();
  // Ends the document without finishing it.
  void Abort();
  bool Printing() const { return FPrinting; }
  bool Aborted() const { return FAborted; }
  int PageNumber() const { return FPageNumber; }

  TCanvas &Canvas();

  // The printable area in printer pixels, and the resolution.
  int PageWidth() const;
  int PageHeight() const;
  int PixelsPerInchX() const;
  int PixelsPerInchY() const;
  // The whole sheet, and where the printable area starts on it.
  int PhysicalWidth() const;
  int PhysicalHeight() const;
  int PhysicalOffsetX() const;
  int PhysicalOffsetY() const;

private:
  void CheckIdle(const char *What) const;
  struct TImpl;
  std::unique_ptr<TImpl> F;
  std::string FFileName;
  std::string FTitle = "Notavio Pressa";
  bool FPrinting = false;
  bool FAborted = false;
  int FPageNumber = 0;
};

// The program's printer, made on first use (main thread).
TPrinter &Printer();

} // namespace nv
