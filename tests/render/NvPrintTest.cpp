// Printing: the order of score pages on printer pages (plain and booklet),
// and whole jobs into PDF files: one printer page per score page or sheet
// side, the score's paper, the dialog's range and the view's style.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/Printer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/Exceptions.h"
#include "render/NvPrint.h"
#include "support/PdfTools.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "view/ViewFixture.h"

namespace nv::test {
namespace {

std::string ReadAll(const std::string &Path)
{
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

int PdfPageCount(const std::string &Pdf)
{
  const std::regex PageObject("/Type\\s*/Page\\b(?!s)");
  return static_cast<int>(std::distance(std::sregex_iterator(Pdf.begin(), Pdf.end(), PageObject),
                                        std::sregex_iterator()));
}

// The first page's paper in points.
void ExpectPaper(const std::string &Pdf, double Width, double Height)
{
  std::smatch Box;
  ASSERT_TRUE(std::regex_search(
      Pdf, Box, std::regex("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)")));
  EXPECT_NEAR(std::stod(Box[1]), Width, 1.5);
  EXPECT_NEAR(std::stod(Box[2]), Height, 1.5);
}

using P = TNvPrintedPage;

TEST(PrintOrder, OnePagePerPrinterPageOrBookletSheets)
{
  struct
  {
    const char *Name;
    bool Book;
    int First, Last, Count;
    std::vector<P> Expected;
  } Cases[] = {
      {"all of three", false, 1, 3, 3, {{0, false, true}, {1, false, true}, {2, false, true}}},
      {"cut to the laid-out pages", false, 4, 10, 5, {{3, false, true}, {4, false, true}}},
      {"empty range", false, 3, 2, 5, {}},
      {"pages 2-3 of a five-page book",
       true,
       2,
       3,
       5,
       {{3, false, true}, {0, true, false}, {1, false, true}, {2, true, false}}},
      {"a six-page book",
       true,
       1,
       6,
       6,
       {{3, false, true},
        {0, true, false},
        {1, false, true},
        {2, true, false},
        {4, true, true},
        {5, false, true}}},
      {"a five-page book leaves out the empty back side", true, 5, 5, 5, {{4, true, true}}},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(PrintOrder(C.Book, C.First, C.Last, C.Count), C.Expected) << C.Name;
}

class Printing : public ViewFixture
{
protected:
  std::string PrintToFile(TPrintDialog &Dialog, const std::string &Name)
  {
    const std::string File = Dir / Name;
    TPrinter Printer;
    Printer.SetFileName(File);
    View->Print(Dialog, Printer);
    return ReadAll(File);
  }

  TempDir Dir;
};

TEST_F(Printing, EveryPageOnItsOwnSheetOfTheScoresPaper)
{
  Attach(3);
  View->SetStyle(wsNormal);
  TPrintDialog Dialog;
  Dialog.SetFromPage(2);
  Dialog.SetToPage(2);
  const std::string Pdf = PrintToFile(Dialog, "all.pdf");
  EXPECT_EQ(PdfPageCount(Pdf), 3);
  // The dialog's fields read the range printed; the view is back in its style.
  EXPECT_EQ(Dialog.FromPage(), 1);
  EXPECT_EQ(Dialog.ToPage(), 3);
  EXPECT_EQ(View->Style(), wsNormal);
  // 400 x 500 pixels at 96 per inch: 300 x 375 points.
  ExpectPaper(Pdf, 300, 375);

  Dialog.SetPrintRange(prPageNums);
  Dialog.SetFromPage(2);
  Dialog.SetToPage(3);
  EXPECT_EQ(PdfPageCount(PrintToFile(Dialog, "range.pdf")), 2);
}

TEST_F(Printing, LandscapePaperLiesOnItsSide)
{
  Attach(1);
  Score.Page().SetOrientation(poLandscape); // 500 x 400 pixels
  TPrintDialog Dialog;
  const std::string Pdf = PrintToFile(Dialog, "landscape.pdf");
  EXPECT_EQ(PdfPageCount(Pdf), 1);
  ExpectPaper(Pdf, 375, 300);
}

TEST_F(Printing, BookLayoutPrintsSheetSides)
{
  // The layout change comes before the test's own pages.
  Score.Page().SetBook(true);
  Attach(6);
  TPrintDialog Dialog;
  EXPECT_EQ(PdfPageCount(PrintToFile(Dialog, "book.pdf")), 4);
}

// Pages of hand-made records on a recording printer of 600 pixels an inch:
// one staff with a treble clef at the top left of each page.
class RecordedPrinting : public ViewFixture
{
protected:
  static void SetUpTestSuite() { RegisterMusicFonts(ProgramDir()); }

  explicit RecordedPrinting(bool Book = false, int Pages = 2)
  {
    TNvPage &Page = Score.Page();
    Page.SetTempMetrix(rmMM);
    Page.SetLineSpace(1.5875); // six pixels a staff space at 96 an inch
    Page.RestoreMetrix();
    Attach(1);
    Score.BeginUpdate();
    Page.SetBook(Book);
    TNvPiece *Piece = Score.AddPiece();
    TNvStaff *Staff = Piece->AddPart()->AddStaff();
    Score.EndUpdate();
    for (int P = 0; P < Pages; ++P) {
      TNvCalcPage &Record = Score.LayoutPools().PageRecord(Score, P);
      Record.Reset();
      TNvCalcSystem &System = Record.Systems.Take();
      System.Flags = kSystemVisible;
      System.Piece = Piece;
      TNvCalcLine &Line = Record.Lines.Take();
      Line.Staff = Staff;
      Line.System = &System;
      Line.TopY = 100 * 8;
      Line.BottomY = 124 * 8;
      Line.Flags = kLineVisible;
      TNvCalcColumn &Column = Score.LayoutPools().ColumnRecord(*Piece, P);
      Column.Reset();
      Column.MeasureIndex = static_cast<uint16_t>(P);
      Column.System = &System;
      Column.LeftX = 20 * 8;
      Column.RightX = 380 * 8;
      System.FirstColumn = Column.MeasureIndex;
      System.Columns.push_back(&Column);
      auto *Clef = new TNvMark(&Score);
      Clef->SetItemType(itClef);
      Clef->SetKind(1);
      TNvCalcItem &R = Column.Records.Take(Clef, Staff, 0, true);
      R.Line = &Line;
      R.Bounds = TRect{30 * 8, 88 * 8, 48 * 8, 112 * 8};
    }
    Piece->BuiltColumns = Piece->BuiltColumns2 = Piece->PlacedColumns = Pages;
    Score.ColumnCounter1 = static_cast<uint16_t>(Pages);
    Score.PageCount = Pages;
    Canvas.Font().SetPixelsPerInch(600);
    Target.Canvas = &Canvas;
    Target.PixelsPerInchX = Target.PixelsPerInchY = 600;
    Target.PhysicalWidth = 10000;
    Target.PhysicalOffsetX = 50;
    Target.PhysicalOffsetY = 70;
    Target.NewPage = [this] { Breaks.push_back(Canvas.Records().size()); };
  }

  TRecordingCanvas Canvas;
  TNvPrintTarget Target;
  std::vector<size_t> Breaks; // records drawn before each page break
};

TEST_F(RecordedPrinting, PagesAtThePrintersScaleFromThePapersEdge)
{
  View->SetStyle(wsNormal);
  PrintPages(*View, PrintOrder(false, 1, 2, 2), Target);
  EXPECT_EQ(View->Style(), wsNormal);
  ASSERT_EQ(Breaks.size(), 1u);
  std::vector<TCanvasRecord> Glyphs, Staff;
  for (size_t I = 0; I < Canvas.Records().size(); ++I) {
    const TCanvasRecord &R = Canvas.Records()[I];
    if (R.Kind == TCanvasRecordKind::Text)
      Glyphs.push_back(R);
    else if (R.Kind == TCanvasRecordKind::Line && I < Breaks[0])
      Staff.push_back(R);
  }
  // 600 pixels an inch: the scale is 625 %, a staff space 37 or 38 pixels,
  // and the clef keeps its 18 points at the printer's resolution.
  ASSERT_EQ(Staff.size(), 5u);
  EXPECT_EQ(Staff[0].Y1, 625);
  EXPECT_EQ(Staff[0].X1, 125);
  EXPECT_EQ(Staff[0].Color, clBlack);
  EXPECT_EQ(Staff[0].Pen.Width, 6);
  EXPECT_EQ(Staff[4].Y1 - Staff[0].Y1, 4 * 38);
  EXPECT_EQ(Staff[0].State.Origin, (TPoint{-50, -70}));
  ASSERT_EQ(Glyphs.size(), 2u);
  for (const TCanvasRecord &G : Glyphs) {
    EXPECT_EQ(G.Text, "\x22");
    EXPECT_EQ(G.Font.PixelsPerInch, 600);
    EXPECT_EQ(G.Font.Height, -150);
    EXPECT_EQ(G.X1, 187); // 30 pixels at 625 %
    EXPECT_EQ(G.Y1 + GetTextMetrics(G.Font).tmAscent, 625 + 4 * 38);
  }
}

// Paper has its own ground: the view's page rectangle (outlined in black
// while pages are shown) is not printed.
TEST_F(RecordedPrinting, NoPageFrameOnPaper)
{
  ASSERT_TRUE(Score.Pages());
  PrintPages(*View, PrintOrder(false, 1, 2, 2), Target);
  for (const TCanvasRecord &R : Canvas.Records())
    EXPECT_NE(R.Kind, TCanvasRecordKind::Shape) << "a shape at " << R.X1 << "," << R.Y1;
}

class RecordedBookPrinting : public RecordedPrinting
{
protected:
  RecordedBookPrinting() : RecordedPrinting(true) {}
};

TEST_F(RecordedBookPrinting, BookletHalvesAndSides)
{
  PrintPages(*View, PrintOrder(true, 1, 2, 2), Target);
  // Front: page 1 on the right half; back: page 2 on the left.
  ASSERT_EQ(Breaks.size(), 1u);
  std::vector<TPoint> Origins;
  for (const TCanvasRecord &R : Canvas.Records())
    if (R.Kind == TCanvasRecordKind::Text)
      Origins.push_back(R.State.Origin);
  EXPECT_EQ(Origins, (std::vector<TPoint>{{5000 - 50, -70}, {-50, -70}}));
}

TEST(PrinterCopies, ThePrintServiceMakesTheCopiesAskedFor)
{
  TPrinter Printer;
  Printer.SetCopies(3, true);
  EXPECT_EQ(Printer.Copies(), 3);
  Printer.SetCopies(0, false);
  EXPECT_EQ(Printer.Copies(), 1);
}

TEST_F(Printing, AFailedJobRaisesAndGivesTheStyleBack)
{
  Attach(1);
  View->SetStyle(wsPreview);
  TPrinter Printer;
  Printer.SetFileName("/nonexistent/folder/out.pdf");
  TPrintDialog Dialog;
  EXPECT_THROW(View->Print(Dialog, Printer), Exception);
  EXPECT_EQ(View->Style(), wsPreview);
  EXPECT_FALSE(Printer.Printing());

  // Nothing without a score.
  View->SetScore(nullptr);
  View->Print(Dialog, Printer);
  EXPECT_FALSE(Printer.Printing());
}

// Corpus files printed as the program prints them: every font is embedded,
// the music and text faces among them, and the score's texts (title,
// composer, part names, lyrics) are found in the file.
TEST(PrintedCorpusFiles, HoldTheirTextsInEmbeddedFonts)
{
  const std::string Corpus = CorpusDir();
  if (Corpus.empty())
    GTEST_SKIP() << "NV_CORPUS_DIR does not name the corpus";
  if (!PdfToolsInstalled())
    GTEST_SKIP() << "poppler-utils are not installed";
  ASSERT_TRUE(RegisterMusicFonts(ProgramDir()));
  const struct
  {
    const char *File;
    bool Clefs; // its staves start with clefs (music glyphs)
    std::vector<std::string> Texts;
  } Cases[] = {
      {"61a-Lyrics.xml", true, {"MusicXML Part", "Tra - la - li Ja!", "Tra - ra!", "Bah!"}},
      {"51b-Header-Quotes.xml",
       true,
       {"\"Quotes\" in header fields", "Some \"Tester\" Name", "Staff \"Test\""}},
      {"43f-MultiStaff-Lyrics.xml", true, {"MusicXML Part", "This", "lyrics of Voice1"}},
  };
  TempDir Dir;
  for (const auto &C : Cases) {
    TNvScore Score;
    Score.LoadFromFile(Corpus + "/musicxml-suite/" + C.File);
    TWinControl Form(nullptr);
    auto *View = new TNvWindow(&Form);
    View->SetParent(&Form);
    View->SetScore(&Score);
    const std::string File = Dir / "corpus.pdf";
    TPrinter Printer;
    Printer.SetFileName(File);
    TPrintDialog Dialog;
    View->Print(Dialog, Printer);

    const std::vector<TPdfFont> Fonts = PdfFonts(File);
    const auto Has = [&](const char *Name) {
      return std::any_of(Fonts.begin(), Fonts.end(),
                         [&](const TPdfFont &F) { return F.Name == Name && F.Embedded; });
    };
    EXPECT_TRUE(!C.Clefs || Has("OrlenzaSymbols-Regular")) << C.File;
    EXPECT_TRUE(Has("LiberationSans")) << C.File;
    for (const TPdfFont &F : Fonts)
      EXPECT_TRUE(F.Embedded) << C.File << ": " << F.Name;
    // Every word of each text, whole, in the text fonts; how far apart
    // notes and words stand decides the order in which the text tool reads
    // them, and music glyphs (private-use characters) stand between them.
    std::set<std::string> Found;
    std::istringstream Read(PdfText(File));
    for (std::string Word; Read >> Word;)
      Found.insert(Word);
    for (const std::string &Words : C.Texts) {
      std::istringstream Expected(Words);
      for (std::string Word; Expected >> Word;)
        EXPECT_EQ(Found.count(Word), 1u) << C.File << ": " << Word << " of " << Words;
    }
  }
}

} // namespace
} // namespace nv::test
