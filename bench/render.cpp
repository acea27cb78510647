// Painting and printing a large score: one piece of 20 parts over 240
// measures (a full orchestral page per system) written by the test-only
// document writer and laid out by the load. BM_PaintPage paints its pages in
// turn through the view's page painter into an off-screen bitmap at 100 %
// (the target: at most 8 ms a page); BM_PrintPdf prints every page into a
// PDF file at the printer's resolution (the target: at most 5 ms a page),
// BM_PrintPdfCorpusFile the same for a corpus file of many staves. They
// report the pages, the layout records painted, and the time and size of
// the PDF per page. BM_View* repaint the score's view in a window (below).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/native/NvDocumentReader.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Printer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/GuiRuntime.h"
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

// The view of the score repainted in a 1200 x 900 window at 100 %, each
// repaint a whole paint of the view into a bitmap: after the caret's blink
// (only the caret's strip changed), after a scroll step of 10 pixels down,
// and after a change that paints every page in sight again.
nv::TNvWindow &ShownView(nv::TBitmap &Shot)
{
  TRenderFixture &F = Fixture();
  if (F.View->Width() != 1200) {
    F.Form.SetBounds(0, 0, 1200, 900);
    F.View->SetBounds(0, 0, 1200, 900);
  }
  nv::GrabControl(*F.View, Shot); // the first paint
  return *F.View;
}

void BM_ViewCaretBlink(benchmark::State &State)
{
  nv::TBitmap Shot;
  nv::TNvWindow &View = ShownView(Shot);
  bool Shown = true;
  for (auto _ : State) {
    Shown = !Shown;
    View.ShowCursor(Shown ? 1 : 0);
    nv::GrabControl(View, Shot);
  }
  if (!Shown)
    View.ShowCursor(1);
}
BENCHMARK(BM_ViewCaretBlink)->Unit(benchmark::kMillisecond);

void BM_ViewScrollStep(benchmark::State &State)
{
  nv::TBitmap Shot;
  nv::TNvWindow &View = ShownView(Shot);
  nv::TScrollBar &Bar = View.VertBar();
  for (auto _ : State) {
    int Position = Bar.Position() + 10;
    if (Position > Bar.Max() - Bar.PageSize())
      Position = 0;
    View.ScrollBarScroll(Bar, nv::scPosition, Position);
    nv::GrabControl(View, Shot);
  }
}
BENCHMARK(BM_ViewScrollStep)->Unit(benchmark::kMillisecond);

void BM_ViewNewLook(benchmark::State &State)
{
  nv::TBitmap Shot;
  nv::TNvWindow &View = ShownView(Shot);
  for (auto _ : State) {
    View.InvalidateView();
    nv::GrabControl(View, Shot);
  }
}
BENCHMARK(BM_ViewNewLook)->Unit(benchmark::kMillisecond);

// Prints every page of View's score into a PDF file per iteration; the
// counters give the time and the size per page.
void PrintPdf(benchmark::State &State, nv::TNvWindow &View, int Pages)
{
  const std::string File =
      (std::filesystem::temp_directory_path() / "nv_bench_render.pdf").string();
  std::chrono::duration<double, std::milli> Took{0};
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    nv::TPrinter Printer;
    Printer.SetFileName(File);
    nv::TPrintDialog Dialog;
    View.Print(Dialog, Printer);
    Took += std::chrono::steady_clock::now() - Start;
  }
  const double Bytes =
      std::filesystem::exists(File) ? static_cast<double>(std::filesystem::file_size(File)) : 0.0;
  const double PerPage = 1.0 / std::max(Pages, 1);
  State.counters["pages"] = Pages;
  State.counters["ms_per_page"] = Took.count() / static_cast<double>(State.iterations()) * PerPage;
  State.counters["pdf_kB"] = Bytes / 1024;
  State.counters["kB_per_page"] = Bytes / 1024 * PerPage;
  std::filesystem::remove(File);
}

void BM_PrintPdf(benchmark::State &State)
{
  TRenderFixture &F = Fixture();
  PrintPdf(State, *F.View, F.Score.PageCount);
}
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

// A corpus file of many staves (in NV_CORPUS_DIR), loaded as the program
// opens it.
void BM_PrintPdfCorpusFile(benchmark::State &State)
{
  const char *Corpus = std::getenv("NV_CORPUS_DIR");
  static const std::string Path =
      std::string(Corpus ? Corpus : "") + "/musicxml-suite/41c-StaffGroups.xml";
  if (!Corpus || !std::filesystem::exists(Path)) {
    State.SkipWithError("NV_CORPUS_DIR does not hold the corpus");
    return;
  }
  Fixture(); // the toolkit
  static nv::TNvScore *Score = [] {
    auto *S = new nv::TNvScore;
    S->LoadFromFile(Path);
    return S;
  }();
  static nv::TNvWindow *View = [] {
    auto *Form = new nv::TWinControl(nullptr);
    auto *V = new nv::TNvWindow(Form);
    V->SetParent(Form);
    V->SetScore(Score);
    return V;
  }();
  PrintPdf(State, *View, Score->PageCount);
}
BENCHMARK(BM_PrintPdfCorpusFile)->Unit(benchmark::kMillisecond)->Iterations(20);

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
