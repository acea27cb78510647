#include <gtest/gtest.h>

#include "platform/graphics/Printer.h"
#include "platform/rtl/Exceptions.h"
#include "support/TempDir.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace nv {
namespace {

std::string ReadAll(const std::string &Path)
{
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

TEST(TPrinter, PrintsPagesIntoAPdfFile)
{
  test::TempDir Dir;
  const std::string File = Dir / "score.pdf";
  TPrinter P;
  P.SetFileName(File);
  P.SetPaperSize(2100, 2970); // A4
  P.BeginDoc();
  EXPECT_TRUE(P.Printing());
  EXPECT_EQ(P.PageNumber(), 1);
  // A4 at the printer's resolution; the printable area lies within the sheet.
  const int Ppi = P.PixelsPerInchX();
  EXPECT_GE(Ppi, 300);
  EXPECT_EQ(P.PixelsPerInchY(), Ppi);
  // (The paper's size is kept in whole points.)
  EXPECT_NEAR(P.PhysicalWidth(), 210.0 / 25.4 * Ppi, Ppi / 72.0 + 1);
  EXPECT_NEAR(P.PhysicalHeight(), 297.0 / 25.4 * Ppi, Ppi / 72.0 + 1);
  EXPECT_LE(P.PhysicalOffsetX() + P.PageWidth(), P.PhysicalWidth());
  EXPECT_LE(P.PhysicalOffsetY() + P.PageHeight(), P.PhysicalHeight());
  EXPECT_GT(P.PageWidth(), P.PhysicalWidth() / 2);
  // The canvas measures text at the printer's resolution.
  EXPECT_EQ(P.Canvas().Font().PixelsPerInch(), Ppi);

  TCanvas &C = P.Canvas();
  C.Brush().SetColor(clBlack);
  C.FillRect(Rect(0, 0, Ppi, Ppi));
  C.Font().SetName("Arial");
  C.Font().SetSize(24);
  C.TextOut(Ppi, 2 * Ppi, "Page one");
  EXPECT_THROW(P.SetOrientation(poLandscape), Exception);
  EXPECT_THROW(P.BeginDoc(), Exception);
  P.NewPage();
  EXPECT_EQ(P.PageNumber(), 2);
  C.Ellipse(0, 0, Ppi, Ppi);
  P.EndDoc();
  EXPECT_FALSE(P.Printing());

  const std::string Pdf = ReadAll(File);
  ASSERT_GE(Pdf.size(), 5u);
  EXPECT_EQ(Pdf.substr(0, 5), "%PDF-");
  const std::regex PageObject("/Type\\s*/Page\\b(?!s)");
  EXPECT_EQ(std::distance(std::sregex_iterator(Pdf.begin(), Pdf.end(), PageObject),
                          std::sregex_iterator()),
            2);
}

TEST(TPrinter, OrientationTurnsThePageAndStateErrorsAreClear)
{
  TPrinter P;
  P.SetPaperSize(2100, 2970);
  EXPECT_EQ(P.Orientation(), poPortrait);
  const int Portrait = P.PhysicalWidth();
  P.SetOrientation(poLandscape);
  EXPECT_EQ(P.Orientation(), poLandscape);
  EXPECT_GT(P.PhysicalWidth(), P.PhysicalHeight());
  EXPECT_NEAR(P.PhysicalHeight(), Portrait, 1);

  EXPECT_THROW(P.NewPage(), Exception); // not printing
  P.EndDoc();                           // nothing to end
  EXPECT_THROW(P.SetPaperSize(0, 2970), Exception);
  P.SetFileName("/nonexistent/folder/out.pdf");
  EXPECT_THROW(P.BeginDoc(), Exception);
  EXPECT_FALSE(P.Printing());
}

TEST(TPrinter, AbortEndsTheDocumentUnfinished)
{
  test::TempDir Dir;
  TPrinter P;
  P.SetFileName(Dir / "aborted.pdf");
  P.BeginDoc();
  P.Canvas().Rectangle(0, 0, 100, 100);
  P.Abort();
  EXPECT_FALSE(P.Printing());
  EXPECT_TRUE(P.Aborted());
  P.BeginDoc(); // the printer can start again
  EXPECT_FALSE(P.Aborted());
  P.EndDoc();
}

} // namespace
} // namespace nv
