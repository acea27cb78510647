// Painting and printing a large score: one piece of 20 parts over 240
// measures (a full orchestral page per system) written by the test-only
// document writer and laid out by the load. BM_PaintPage paints its pages in
// turn through the view's page painter into an off-screen bitmap at 100 %
// (the target: at most 8 ms a page); BM_PrintPdf prints every page into a
// PDF file at the printer's resolution. Both report the pages and the
// layout records painted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/NvDocumentReader.h"
#include "model/NvPiece.h"
#include "model/NvScore.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Printer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/PrintDialog.h"
#include "platform/rtl/Streams.h"
#include "view/NvWindow.h"

#if __has_include("support/DocumentWriter.h")
#include "support/DocumentWriter.h"

namespace {

constexpr int kParts = 20;
constexpr int kMeasures = 240;

// The headless toolkit, before any control is made.
struct THeadless
{
  THeadless()
  {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    nv::platform::EnsureGuiRuntime();
  }
};

// The laid-out score with a hidden view bound to it, made once.
struct TRenderFixture : THeadless
{
  TRenderFixture()
  {
    nv::TMemoryStream Stream(
        nv::test::WriteDocument(nv::test::GeneratedDocument(kParts, kMeasures)));
    nv::LoadNativeDocument(Score, Stream);
    // An orchestral page: the generated document's own page is too small
    // for a 20-staff system, and what falls off the bitmap costs little.
    Score.Page().SetPaperSize(nv::TNvPaperSize::A3);
    View = new nv::TNvWindow(&Form);
    View->SetParent(&Form);
    View->SetScore(&Score);
  }

  // The layout records of the page's columns.
  int64_t Records(int PageIndex)
  {
    int64_t Count = 0;
    nv::TNvCalcPage &Page = Score.LayoutPools().PageRecord(Score, PageIndex);
    for (const nv::TNvCalcSystem *System : Page.Systems.InUse())
      for (const nv::TNvCalcColumn *Column : System->Columns)
        Count += Column ? Column->RecordCount() : 0;
    return Count;
  }

  nv::TNvScore Score;
  nv::TWinControl Form{nullptr};
  nv::TNvWindow *View = nullptr;
};

// Made on first use and kept to the end of the process, past the
// toolkit's own teardown.
TRenderFixture &Fixture()
{
  static TRenderFixture *F = new TRenderFixture;
  return *F;
}

void BM_PaintPage(benchmark::State &State)
{
  TRenderFixture &F = Fixture();
  const int Pages = F.Score.PageCount;
  if (Pages == 0) {
    State.SkipWithError("the score has no laid-out pages");
    return;
  }
  const nv::TRect Size = F.View->GetPageSize();
  nv::TBitmap Picture(std::max(Size.Right, 1), std::max(Size.Bottom, 1));
  int Page = 0;
  int64_t Records = 0;
  for (auto _ : State) {
    F.View->DrawPage(Page, Picture.Canvas(), 100, 100, 0, 0);
    Records += F.Records(Page);
    Page = (Page + 1) % Pages;
  }
  State.counters["pages"] = Pages;
  State.counters["records_per_page"] =
      static_cast<double>(Records) / static_cast<double>(State.iterations());
  State.counters["pages_per_s"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond);

void BM_PrintPdf(benchmark::State &State)
{
  TRenderFixture &F = Fixture();
  const std::string File =
      (std::filesystem::temp_directory_path() / "nv_bench_render.pdf").string();
  for (auto _ : State) {
    nv::TPrinter Printer;
    Printer.SetFileName(File);
    nv::TPrintDialog Dialog;
    F.View->Print(Dialog, Printer);
  }
  State.counters["pages"] = F.Score.PageCount;
  State.counters["pages_per_s"] =
      benchmark::Counter(F.Score.PageCount, benchmark::Counter::kIsIterationInvariantRate);
  State.counters["pdf_kB"] = std::filesystem::exists(File)
                                 ? static_cast<double>(std::filesystem::file_size(File)) / 1024
                                 : 0.0;
  std::filesystem::remove(File);
}
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

#else

namespace {
void BM_RenderWithoutWriter(benchmark::State &State)
{
  State.SkipWithError("built without the test-only document writer");
  for (auto _ : State) {
  }
}
BENCHMARK(BM_RenderWithoutWriter);
} // namespace

#endif
