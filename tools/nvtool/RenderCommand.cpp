// nvtool render FILE [--page N] [--zoom Z] OUT.png: loads the document
// (which lays it out), paints page N (1-based, default 1) through the score
// view's page painter into an off-screen bitmap at Z percent (default 100,
// at 96 pixels per inch) and writes it as PNG.
// nvtool pdf FILE OUT.pdf: prints every laid-out page into a PDF file.
// Both print a line of JSON saying what they wrote.
#include <algorithm>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "model/score/NvScore.h"
#include "nvtool/Commands.h"
#include "nvtool/JsonWriter.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Printer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/Exceptions.h"
#include "view/NvWindow.h"

namespace nv::tool {

namespace {

struct TRenderArgs
{
  std::string File;
  std::string Out;
  int Page = 1;
  int Zoom = 100;
};

bool ParseRenderArgs(const TToolArgs &Args, TRenderArgs &R)
{
  std::vector<std::string> Plain;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string &A = Args[I];
    if (A == "--page" || A == "--zoom") {
      if (I + 1 >= Args.size() || !ParseNumber(Args[++I], A == "--page" ? R.Page : R.Zoom))
        return false;
    } else {
      Plain.push_back(A);
    }
  }
  if (Plain.size() != 2 || R.Zoom < TNvWindow::MinZoom || R.Zoom > TNvWindow::MaxZoom)
    return false;
  R.File = Plain[0];
  R.Out = Plain[1];
  return true;
}

} // namespace

int RunRender(const TToolArgs &Args, std::ostream &Out, std::ostream &Err)
{
  TRenderArgs R;
  if (!ParseRenderArgs(Args, R)) {
    Err << "usage: nvtool render FILE [--page N] [--zoom " << TNvWindow::MinZoom << ".."
        << TNvWindow::MaxZoom << "] OUT.png\n";
    return kExitUsage;
  }
  return RunReporting(Err, [&] {
    TNvScore Score;
    LoadDocument(Score, R.File);
    if (R.Page < 1 || R.Page > Score.PageCount)
      throw Exception("Page " + std::to_string(R.Page) + " is not laid out: the document has " +
                      std::to_string(Score.PageCount) + " pages");
    TOffscreenView Hidden(Score);
    TNvWindow &View = Hidden.View();
    View.SetZoom(R.Zoom);
    const TRect Size = View.GetPageSize();
    TBitmap Picture(std::max(Size.Right, 1), std::max(Size.Bottom, 1));
    View.DrawPage(R.Page - 1, Picture.Canvas(), R.Zoom, R.Zoom, 0, 0);
    Picture.SaveToFile(R.Out);
    TJsonWriter W;
    W.BeginObject()
        .Field("file", R.Out)
        .Field("page", R.Page)
        .Field("pages", Score.PageCount)
        .Field("zoom", R.Zoom)
        .Field("width", Picture.Width())
        .Field("height", Picture.Height())
        .EndObject();
    Out << W.Text() << '\n';
    return kExitOk;
  });
}

int RunPdf(const TToolArgs &Args, std::ostream &Out, std::ostream &Err)
{
  if (Args.size() != 2) {
    Err << "usage: nvtool pdf FILE OUT.pdf\n";
    return kExitUsage;
  }
  return RunReporting(Err, [&] {
    TNvScore Score;
    LoadDocument(Score, Args[0]);
    TOffscreenView Hidden(Score);
    TPrinter Printer;
    Printer.SetFileName(Args[1]);
    Printer.SetTitle(Args[0]);
    TPrintDialog Dialog;
    Hidden.View().Print(Dialog, Printer);
    TJsonWriter W;
    W.BeginObject().Field("file", Args[1]).Field("pages", Score.PageCount).EndObject();
    Out << W.Text() << '\n';
    return kExitOk;
  });
}

} // namespace nv::tool
