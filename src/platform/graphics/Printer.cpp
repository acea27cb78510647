// The printer on the toolkit's QPrinter, at its high resolution.
#include "platform/graphics/Printer.h"

#include "platform/graphics/QtCanvas.h"
#include "platform/rtl/Exceptions.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace nv {

struct TPrinter::TImpl
{
  QPrinter Device{QPrinter::HighResolution};
  QPainter Painter;
  // Bound to the painter while a document is open; it draws nothing between
  // documents, so nothing starts a print job by accident.
  TQtCanvas Canvas;
  QRect Page() const { return Device.pageRect(QPrinter::DevicePixel).toRect(); }
  QRect Paper() const { return Device.paperRect(QPrinter::DevicePixel).toRect(); }
};

TPrinter::TPrinter() : F(std::make_unique<TImpl>())
{
}

TPrinter::~TPrinter()
{
  if (FPrinting)
    Abort();
}

std::vector<std::string> TPrinter::Printers()
{
  std::vector<std::string> Names;
  for (const QString &Name : QPrinterInfo::availablePrinterNames())
    Names.push_back(Name.toStdString());
  return Names;
}

std::string TPrinter::PrinterName() const
{
  return F->Device.printerName().toStdString();
}

void TPrinter::CheckIdle(const char *What) const
{
  if (FPrinting)
    throw Exception(std::string("Cannot change the ") + What + " while printing");
}

void TPrinter::SetPrinterName(const std::string &Name)
{
  CheckIdle("printer");
  F->Device.setPrinterName(QString::fromStdString(Name));
}

void TPrinter::SetFileName(const std::string &Value)
{
  CheckIdle("output file");
  FFileName = Value;
  // A file has no unprintable margins: its canvas starts at the paper's
  // corner (where a document takes drawings without moving them).
  F->Device.setFullPage(!Value.empty());
}

TPrinterOrientation TPrinter::Orientation() const
{
  return F->Device.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
  CheckIdle("orientation");
  F->Device.setPageOrientation(Value == poLandscape ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
}

void TPrinter::SetPaperSize(int WidthTenths, int HeightTenths)
{
  CheckIdle("paper");
  if (WidthTenths < 10 || HeightTenths < 10 || WidthTenths > 100000 || HeightTenths > 100000)
    throw Exception("Paper size out of range: " + std::to_string(WidthTenths) + " x " +
                    std::to_string(HeightTenths) + " tenths of a millimetre");
  F->Device.setPageSize(
      QPageSize(QSizeF(WidthTenths / 10.0, HeightTenths / 10.0), QPageSize::Millimeter));
}

int TPrinter::Copies() const
{
  return F->Device.copyCount();
}

void TPrinter::SetCopies(int Value, bool Collate)
{
  CheckIdle("copies");
  F->Device.setCopyCount(std::max(Value, 1));
  F->Device.setCollateCopies(Collate);
}

void TPrinter::BeginDoc()
{
  if (FPrinting)
    throw Exception("Printing in progress");
  QPrinter &D = F->Device;
  if (FFileName.empty()) {
    D.setOutputFormat(QPrinter::NativeFormat);
    D.setOutputFileName(QString());
  } else {
    D.setOutputFormat(QPrinter::PdfFormat);
    D.setOutputFileName(QString::fromStdString(FFileName));
    D.setCopyCount(1);
  }
  D.setDocName(QString::fromStdString(FTitle));
  if (!F->Painter.begin(&D))
    throw Exception(FFileName.empty() ? "Cannot start printing on the printer"
                                      : "Cannot print into " + FFileName);
  F->Canvas.Bind(&F->Painter, TRect{}, true);
  F->Canvas.Font().SetPixelsPerInch(D.logicalDpiY());
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
}

void TPrinter::NewPage()
{
  if (!FPrinting)
    throw Exception("Printer is not printing");
  F->Canvas.Flush();
  F->Device.newPage();
  ++FPageNumber;
}

void TPrinter::EndDoc()
{
  if (!FPrinting)
    return;
  F->Canvas.Bind(nullptr);
  F->Painter.end();
  FPrinting = false;
}

void TPrinter::Abort()
{
  if (!FPrinting)
    return;
  F->Canvas.Bind(nullptr);
  F->Device.abort();
  if (F->Painter.isActive())
    F->Painter.end();
  FPrinting = false;
  FAborted = true;
}

TCanvas &TPrinter::Canvas()
{
  return F->Canvas;
}

int TPrinter::PageWidth() const
{
  return F->Page().width();
}

int TPrinter::PageHeight() const
{
  return F->Page().height();
}

int TPrinter::PixelsPerInchX() const
{
  return F->Device.logicalDpiX();
}

int TPrinter::PixelsPerInchY() const
{
  return F->Device.logicalDpiY();
}

int TPrinter::PhysicalWidth() const
{
  return F->Paper().width();
}

int TPrinter::PhysicalHeight() const
{
  return F->Paper().height();
}

int TPrinter::PhysicalOffsetX() const
{
  return F->Page().left() - F->Paper().left();
}

int TPrinter::PhysicalOffsetY() const
{
  return F->Page().top() - F->Paper().top();
}

TPrinter &Printer()
{
  static TPrinter ThePrinter;
  return ThePrinter;
}

} // namespace nv
