// The printer on the toolkit's QPrinter, at its high resolution; a PDF file
// is written by the toolkit's PDF writer alone, without the print service
// (which a printer object loads and asks for its printers when made).
#include "platform/graphics/Printer.h"

#include "platform/graphics/QtCanvas.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace nv {

namespace {

// The resolution of a PDF file: the printer object's high resolution.
constexpr int FileResolution = 1200;

} // namespace

struct TPrinter::TImpl
{
  // The paper and orientation of the next document; a printer takes them
  // when it is made and whenever they change.
  QPageSize Paper{QPageSize::A4};
  QPageLayout::Orientation Orientation = QPageLayout::Portrait;
  bool PaperSet = false; // else a printer keeps its own default paper
  // Made on first use: by anything that asks about the printer or prints
  // on it.
  std::unique_ptr<QPrinter> Device;
  std::unique_ptr<QPdfWriter> File; // while printing into a file
  QPainter Painter;
  // Bound to the painter while a document is open; it draws nothing between
  // documents, so nothing starts a print job by accident.
  TQtCanvas Canvas;

  QPrinter &Printer()
  {
    if (!Device) {
      Device = std::make_unique<QPrinter>(QPrinter::HighResolution);
      if (PaperSet)
        Device->setPageSize(Paper);
      Device->setPageOrientation(Orientation);
    }
    return *Device;
  }

  // A file's page: the whole sheet, at the file's resolution.
  QRect FilePaper() const
  {
    return QPageLayout(Paper, Orientation, QMarginsF()).fullRectPixels(FileResolution);
  }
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
  return F->Printer().printerName().toStdString();
}

void TPrinter::CheckIdle(const char *What) const
{
  if (FPrinting)
    throw Exception(std::string("Cannot change the ") + What + " while printing");
}

void TPrinter::SetPrinterName(const std::string &Name)
{
  CheckIdle("printer");
  F->Printer().setPrinterName(QString::fromStdString(Name));
}

void TPrinter::SetFileName(const std::string &Value)
{
  CheckIdle("output file");
  FFileName = Value;
}

TPrinterOrientation TPrinter::Orientation() const
{
  return F->Orientation == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
  CheckIdle("orientation");
  F->Orientation = Value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  if (F->Device)
    F->Device->setPageOrientation(F->Orientation);
}

void TPrinter::SetPaperSize(int WidthTenths, int HeightTenths)
{
  CheckIdle("paper");
  if (WidthTenths < 10 || HeightTenths < 10 || WidthTenths > 100000 || HeightTenths > 100000)
    throw Exception("Paper size out of range: " + std::to_string(WidthTenths) + " x " +
                    std::to_string(HeightTenths) + " tenths of a millimetre");
  F->Paper = QPageSize(QSizeF(WidthTenths / 10.0, HeightTenths / 10.0), QPageSize::Millimeter);
  F->PaperSet = true;
  if (F->Device)
    F->Device->setPageSize(F->Paper);
}

int TPrinter::Copies() const
{
  return F->Printer().copyCount();
}

void TPrinter::SetCopies(int Value, bool Collate)
{
  CheckIdle("copies");
  F->Printer().setCopyCount(std::max(Value, 1));
  F->Printer().setCollateCopies(Collate);
}

void TPrinter::BeginDoc()
{
  if (FPrinting)
    throw Exception("Printing in progress");
  QPaintDevice *Device = nullptr;
  if (FFileName.empty()) {
    QPrinter &D = F->Printer();
    D.setOutputFormat(QPrinter::NativeFormat);
    D.setOutputFileName(QString());
    D.setFullPage(false);
    D.setDocName(QString::fromStdString(FTitle));
    Device = &D;
  } else {
    F->File = std::make_unique<QPdfWriter>(QString::fromStdString(FFileName));
    F->File->setResolution(FileResolution);
    F->File->setPageLayout(QPageLayout(F->Paper, F->Orientation, QMarginsF()));
    F->File->setTitle(QString::fromStdString(FTitle));
    Device = F->File.get();
  }
  if (!F->Painter.begin(Device)) {
    F->File.reset();
    throw Exception(FFileName.empty() ? "Cannot start printing on the printer"
                                      : "Cannot print into " + FFileName);
  }
  F->Canvas.Bind(&F->Painter, TRect{}, true);
  F->Canvas.Font().SetPixelsPerInch(PixelsPerInchY());
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
}

void TPrinter::NewPage()
{
  if (!FPrinting)
    throw Exception("Printer is not printing");
  F->Canvas.Flush();
  if (F->File)
    F->File->newPage();
  else
    F->Printer().newPage();
  ++FPageNumber;
}

void TPrinter::EndDoc()
{
  if (!FPrinting)
    return;
  F->Canvas.Bind(nullptr);
  F->Painter.end();
  F->File.reset();
  FPrinting = false;
}

void TPrinter::Abort()
{
  if (!FPrinting)
    return;
  F->Canvas.Bind(nullptr);
  if (F->File) {
    // The writer has no abort: the unfinished file is not left behind.
    F->Painter.end();
    F->File.reset();
    QFile::remove(QString::fromStdString(FFileName));
  } else {
    F->Printer().abort();
    if (F->Painter.isActive())
      F->Painter.end();
  }
  FPrinting = false;
  FAborted = true;
}

TCanvas &TPrinter::Canvas()
{
  return F->Canvas;
}

// A file's canvas covers the whole sheet; a printer's its printable area.
int TPrinter::PageWidth() const
{
  return FFileName.empty() ? F->Printer().pageRect(QPrinter::DevicePixel).toRect().width()
                           : F->FilePaper().width();
}

int TPrinter::PageHeight() const
{
  return FFileName.empty() ? F->Printer().pageRect(QPrinter::DevicePixel).toRect().height()
                           : F->FilePaper().height();
}

int TPrinter::PixelsPerInchX() const
{
  return FFileName.empty() ? F->Printer().logicalDpiX() : FileResolution;
}

int TPrinter::PixelsPerInchY() const
{
  return FFileName.empty() ? F->Printer().logicalDpiY() : FileResolution;
}

int TPrinter::PhysicalWidth() const
{
  return FFileName.empty() ? F->Printer().paperRect(QPrinter::DevicePixel).toRect().width()
                           : F->FilePaper().width();
}

int TPrinter::PhysicalHeight() const
{
  return FFileName.empty() ? F->Printer().paperRect(QPrinter::DevicePixel).toRect().height()
                           : F->FilePaper().height();
}

int TPrinter::PhysicalOffsetX() const
{
  if (!FFileName.empty())
    return 0;
  QPrinter &D = F->Printer();
  return D.pageRect(QPrinter::DevicePixel).toRect().left() -
         D.paperRect(QPrinter::DevicePixel).toRect().left();
}

int TPrinter::PhysicalOffsetY() const
{
  if (!FFileName.empty())
    return 0;
  QPrinter &D = F->Printer();
  return D.pageRect(QPrinter::DevicePixel).toRect().top() -
         D.paperRect(QPrinter::DevicePixel).toRect().top();
}

TPrinter &Printer()
{
  static TPrinter ThePrinter;
  return ThePrinter;
}

} // namespace nv
