// Printing: the order of score pages on printer pages (plain and booklet),
// and whole jobs into PDF files: one printer page per score page or sheet
// side, the score's paper, the dialog's range and the view's style.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/graphics/Printer.h"
#include "platform/gui/PrintDialog.h"
#include "platform/rtl/Exceptions.h"
#include "render/NvPrint.h"
#include "support/TempDir.h"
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
  std::smatch Box;
  ASSERT_TRUE(std::regex_search(
      Pdf, Box, std::regex("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)")));
  EXPECT_NEAR(std::stod(Box[1]), 300, 1.5);
  EXPECT_NEAR(std::stod(Box[2]), 375, 1.5);

  Dialog.SetPrintRange(prPageNums);
  Dialog.SetFromPage(2);
  Dialog.SetToPage(3);
  EXPECT_EQ(PdfPageCount(PrintToFile(Dialog, "range.pdf")), 2);
}

TEST_F(Printing, BookLayoutPrintsSheetSides)
{
  Attach(6);
  Score.Page().SetBook(true);
  TPrintDialog Dialog;
  EXPECT_EQ(PdfPageCount(PrintToFile(Dialog, "book.pdf")), 4);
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

} // namespace
} // namespace nv::test
