#include <gtest/gtest.h>

#include "MusicFontSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/Printer.h"
#include "platform/rtl/Exceptions.h"
#include "support/PdfTools.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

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

struct TPrintedText
{
  const char *Face;
  TFontStyles Style;
  std::string Text;
  const char *EmbeddedAs; // the PostScript name of the face's file
};

// Writes the texts on one page of a PDF file, each on a line of its own at
// 20 points from one inch in (a third of an inch apart), and gives the
// canvas's measures of the first.
struct TTextPage
{
  int Ppi = 0;
  int FirstTop = 0;
  int FirstWidth = 0;
};

TTextPage PrintTexts(const std::string &File, const std::vector<TPrintedText> &Texts,
                     const std::function<void(TCanvas &, int Ppi)> &More = {})
{
  TPrinter P;
  P.SetFileName(File);
  P.SetPaperSize(2100, 2970);
  P.BeginDoc();
  TCanvas &C = P.Canvas();
  TTextPage Page;
  Page.Ppi = P.PixelsPerInchX();
  C.Brush().SetStyle(bsClear);
  for (std::size_t I = 0; I < Texts.size(); ++I) {
    C.Font().SetName(Texts[I].Face);
    C.Font().SetStyle(Texts[I].Style);
    C.Font().SetSize(20);
    const int Top = Page.Ppi + int(I) * Page.Ppi / 3;
    C.TextOut(Page.Ppi, Top, Texts[I].Text);
    if (I == 0) {
      Page.FirstTop = Top;
      Page.FirstWidth = C.TextWidth(Texts[I].Text);
    }
  }
  if (More)
    More(C, Page.Ppi);
  P.EndDoc();
  return Page;
}

bool Listed(const std::vector<test::TPdfFont> &Fonts, const std::string &Name)
{
  return std::any_of(Fonts.begin(), Fonts.end(),
                     [&](const test::TPdfFont &F) { return F.Name == Name; });
}

std::string MusicText(std::size_t First)
{
  std::string Text;
  const std::vector<int> &Codes = test::MusicCodes();
  for (std::size_t I = First; I < Codes.size() && I < First + 6; ++I)
    Text += char(Codes[I]);
  return Text;
}

TEST(TPrinterText, GoesIntoTheFileAsTextInEmbeddedFontsAtItsPlace)
{
  if (!test::PdfToolsInstalled())
    GTEST_SKIP() << "poppler-utils are not installed";
  ASSERT_TRUE(test::MusicFontsLoaded()) << test::MusicFontsProblem();
  const std::vector<TPrintedText> Texts = {
      {"Arial", {}, "Plain words", "LiberationSans"},
      {"Arial", {fsBold}, "Bold words", "LiberationSans-Bold"},
      {"Times New Roman", {fsItalic}, "Italic words", "LiberationSerif-Italic"},
      {"Courier New", {fsBold, fsItalic}, "Typed words", "LiberationMono-BoldItalic"},
      {"Monotype Corsiva", {}, "Chancery words", "Z003-MediumItalic"},
      {"Modern No. 20", {}, "Modern words", "C059-Roman"},
      // Every other face of the substitution table.
      {"Arial", {fsItalic}, "Sans italic", "LiberationSans-Italic"},
      {"Arial", {fsBold, fsItalic}, "Sans bold italic", "LiberationSans-BoldItalic"},
      {"Times New Roman", {}, "Serif plain", "LiberationSerif"},
      {"Times New Roman", {fsBold}, "Serif bold", "LiberationSerif-Bold"},
      {"Times New Roman", {fsBold, fsItalic}, "Serif bold italic", "LiberationSerif-BoldItalic"},
      {"Courier New", {}, "Mono plain", "LiberationMono"},
      {"Courier New", {fsBold}, "Mono bold", "LiberationMono-Bold"},
      {"Courier New", {fsItalic}, "Mono italic", "LiberationMono-Italic"},
      {"Modern No. 20", {fsBold}, "Modern bold", "C059-Bold"},
      {"Modern No. 20", {fsItalic}, "Modern italic", "C059-Italic"},
      {"Modern No. 20", {fsBold, fsItalic}, "Modern bold italic", "C059-BdIta"},
      {"Arial",
       {},
       "Gr\xc3\xbc\xc3\x9f"
       "e \xe2\x80\x93 caf\xc3\xa9",
       "LiberationSans"},
      // Letters from all over the plane: documents keep a direct map of each
      // face's characters.
      {"Times New Roman",
       {},
       "\xc3\x80\xc3\xa6\xc3\xb8 \xc5\x92\xc5\xa1 \xce\xa9\xce\xb2 \xd0\x96\xd1\x8f "
       "\xe2\x82\xac\xe2\x80\xa6\xe2\x80\x9c\xe2\x80\x9d",
       "LiberationSerif"},
      {MusicFaceName, {}, MusicText(3), "OrlenzaSymbols-Regular"},
      {JazzMusicFaceName, {}, MusicText(10), "OrlenzaJazzSymbols-Regular"},
  };
  test::TempDir Dir;
  const std::string File = Dir / "texts.pdf";
  const TTextPage Page = PrintTexts(File, Texts, [](TCanvas &C, int Ppi) {
    // Turned and stretched text stays text.
    C.Font().SetName("Arial");
    C.Font().SetStyle({});
    C.Font().SetOrientation(900);
    C.TextOut(Ppi * 7, Ppi * 4, "Turned words");
    C.Font().SetOrientation(0);
    C.Font().SetWidth(C.Font().Size() * Ppi / 72);
    C.TextOut(Ppi, Ppi * 9, "Wide words");
  });

  const std::vector<test::TPdfFont> Fonts = test::PdfFonts(File);
  for (const TPrintedText &T : Texts)
    EXPECT_TRUE(Listed(Fonts, T.EmbeddedAs)) << T.EmbeddedAs;
  for (const test::TPdfFont &F : Fonts)
    EXPECT_TRUE(F.Embedded) << F.Name << " is not embedded";
  EXPECT_EQ(Fonts.size(), 19u);

  const std::string Text = test::PdfText(File);
  // Music glyphs read as symbols of the private use area (U+F000 + code),
  // not as the letters and digits their byte codes are.
  std::size_t Symbols = 0;
  for (std::size_t At = 0; At + 2 < Text.size(); ++At)
    Symbols += std::uint8_t(Text[At]) == 0xEF && (std::uint8_t(Text[At + 1]) & 0xFC) == 0x80;
  EXPECT_EQ(Symbols, 12u);
  for (const TPrintedText &T : Texts) {
    if (T.Face == std::string(MusicFaceName) || T.Face == std::string(JazzMusicFaceName))
      continue;
    EXPECT_NE(Text.find(T.Text), std::string::npos) << T.Text;
  }
  EXPECT_NE(Text.find("Turned words"), std::string::npos);
  EXPECT_NE(Text.find("Wide words"), std::string::npos);

  // The first text where the canvas put it and as wide as it measured it.
  const std::vector<test::TPdfWord> Words = test::PdfWords(File);
  const auto Plain = std::find_if(Words.begin(), Words.end(),
                                  [](const test::TPdfWord &W) { return W.Text == "Plain"; });
  ASSERT_NE(Plain, Words.end());
  const auto PlainWords = std::find_if(Words.begin(), Words.end(), [&](const test::TPdfWord &W) {
    return W.Text == "words" && W.YMin == Plain->YMin;
  });
  ASSERT_NE(PlainWords, Words.end());
  const double Point = 72.0 / Page.Ppi;
  EXPECT_NEAR(Plain->XMin, 72, 0.5);
  EXPECT_NEAR(Plain->YMin, Page.FirstTop * Point, 1);
  EXPECT_NEAR(PlainWords->XMax - Plain->XMin, Page.FirstWidth * Point, 0.5);
  EXPECT_NEAR(Plain->YMax - Plain->YMin, 20 * 1.15, 1.5); // the face's cell at 20 points
}

// The dark pixels of a text drawn on a bitmap at the screen's resolution.
int BitmapInk(const TPrintedText &T, int Width, int Height)
{
  TBitmap B(Width, Height);
  TCanvas &C = B.Canvas();
  C.Font().SetName(T.Face);
  C.Font().SetStyle(T.Style);
  C.Font().SetSize(20);
  C.Brush().SetStyle(bsClear);
  C.TextOut(0, 0, T.Text);
  int Dark = 0;
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      Dark += GetGValue(B.Pixel(X, Y)) < 128;
  return Dark;
}

// The document embeds each face's outlines (taken from a copy of the face
// without its hinting): its text has the ink of the same text on screen.
TEST(TPrinterText, EmbeddedFacesHaveTheInkOfTheirOutlines)
{
  if (!test::PdfToolsInstalled())
    GTEST_SKIP() << "poppler-utils are not installed";
  // Accented letters are composite glyphs.
  const std::vector<TPrintedText> Texts = {
      {"Arial", {}, "Hamburgefonts Gr\xc3\xbc\xc3\x9f" "e caf\xc3\xa9", ""},
      {"Times New Roman", {fsItalic}, "Hamburgefonts \xc3\x80\xc3\xa6\xc3\xb8", ""},
      {"Courier New", {fsBold}, "Hamburg \xc3\xa5\xc3\xb1", ""},
      {"Modern No. 20", {}, "Hamburgefonts", ""},
  };
  test::TempDir Dir;
  const std::string File = Dir / "ink.pdf";
  PrintTexts(File, Texts);
  const int Dpi = 96; // the bitmap's
  const test::TGreyImage Page = test::PdfPageImage(File, 1, Dpi);
  ASSERT_GT(Page.Width, 0);
  for (std::size_t Line = 0; Line < Texts.size(); ++Line) {
    // The lines stand a third of an inch apart from one inch down.
    const int Top = Dpi + int(Line) * Dpi / 3;
    const int Printed = Page.DarkPixels(0, Top, Page.Width, Top + Dpi / 3);
    const int Drawn = BitmapInk(Texts[Line], Page.Width, Dpi / 3);
    EXPECT_GT(Drawn, 300) << Texts[Line].Face;
    EXPECT_NEAR(Printed, Drawn, Drawn / 10) << Texts[Line].Face;
  }
}

// Texts of one colour in faces taking turns are gathered by face before
// they are written: each word still stands on its own line, in its face.
TEST(TPrinterText, TextsInFacesTakingTurnsKeepTheirPlaces)
{
  if (!test::PdfToolsInstalled())
    GTEST_SKIP() << "poppler-utils are not installed";
  ASSERT_TRUE(test::MusicFontsLoaded()) << test::MusicFontsProblem();
  const std::vector<TPrintedText> Texts = {
      {"Arial", {}, "First", ""},          {MusicFaceName, {}, MusicText(3), ""},
      {"Times New Roman", {}, "Second", ""}, {MusicFaceName, {}, MusicText(9), ""},
      {"Arial", {}, "Third", ""},          {"Times New Roman", {}, "Fourth", ""},
  };
  test::TempDir Dir;
  const std::string File = Dir / "turns.pdf";
  const TTextPage Page = PrintTexts(File, Texts);
  const double Point = 72.0 / Page.Ppi;
  const std::vector<test::TPdfWord> Words = test::PdfWords(File);
  for (std::size_t Line = 0; Line < Texts.size(); ++Line) {
    if (Texts[Line].Face == std::string(MusicFaceName))
      continue;
    const auto Word = std::find_if(Words.begin(), Words.end(), [&](const test::TPdfWord &W) {
      return W.Text == Texts[Line].Text;
    });
    ASSERT_NE(Word, Words.end()) << Texts[Line].Text;
    EXPECT_NEAR(Word->XMin, 72, 0.5) << Texts[Line].Text;
    EXPECT_NEAR(Word->YMin, (Page.FirstTop + int(Line) * Page.Ppi / 3) * Point, 1)
        << Texts[Line].Text;
  }
  const std::vector<test::TPdfFont> Fonts = test::PdfFonts(File);
  EXPECT_TRUE(Listed(Fonts, "LiberationSans"));
  EXPECT_TRUE(Listed(Fonts, "LiberationSerif"));
  EXPECT_TRUE(Listed(Fonts, "OrlenzaSymbols-Regular"));
}

// The music font with its licence bits set to forbid embedding, beside the
// other, in a folder of its own; the program's fonts come back after.
class RestrictedMusicFont : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(test::MusicFontsLoaded()) << test::MusicFontsProblem();
    namespace fs = std::filesystem;
    const fs::path From = test::ProgramDir();
    fs::copy_file(From / JazzMusicFontFile, Dir.Path() / JazzMusicFontFile);
    std::string Font = ReadAll((From / MusicFontFile).string());
    SetEmbedding(Font, 2); // restricted licence
    std::ofstream(Dir.Path() / MusicFontFile, std::ios::binary) << Font;
    ASSERT_TRUE(RegisterMusicFonts(Dir.Path().string()));
  }
  void TearDown() override { RegisterMusicFonts(test::ProgramDir()); }

  // Sets the 'OS/2' table's fsType of the font file's bytes.
  static void SetEmbedding(std::string &Font, int FsType)
  {
    const auto U16 = [&](std::size_t At) {
      return unsigned(std::uint8_t(Font[At])) << 8 | std::uint8_t(Font[At + 1]);
    };
    const auto U32 = [&](std::size_t At) { return U16(At) << 16 | U16(At + 2); };
    for (std::size_t Table = 0; Table < U16(4); ++Table) {
      const std::size_t Record = 12 + 16 * Table;
      if (Font.compare(Record, 4, "OS/2") == 0) {
        const std::size_t At = U32(Record + 8) + 8;
        Font[At] = char(FsType >> 8);
        Font[At + 1] = char(FsType & 0xFF);
        return;
      }
    }
    FAIL() << "the music font has no OS/2 table";
  }

  test::TempDir Dir;
};

TEST_F(RestrictedMusicFont, IsDrawnAsOutlinesAndLooksTheSame)
{
  if (!test::PdfToolsInstalled())
    GTEST_SKIP() << "poppler-utils are not installed";
  const std::vector<TPrintedText> Texts = {
      {MusicFaceName, {}, MusicText(3) + MusicText(20), ""},
      {JazzMusicFaceName, {}, MusicText(10), ""},
      {"Arial", {}, "Plain words", ""},
  };
  const std::string Outlined = Dir / "outlined.pdf";
  PrintTexts(Outlined, Texts);
  const std::vector<test::TPdfFont> Fonts = test::PdfFonts(Outlined);
  EXPECT_FALSE(Listed(Fonts, "OrlenzaSymbols-Regular"));
  EXPECT_TRUE(Listed(Fonts, "OrlenzaJazzSymbols-Regular"));
  EXPECT_TRUE(Listed(Fonts, "LiberationSans"));
  EXPECT_NE(test::PdfText(Outlined).find("Plain words"), std::string::npos);

  // The same ink as from the embedded font, in the first line's band.
  RegisterMusicFonts(test::ProgramDir());
  const std::string Embedded = Dir / "embedded.pdf";
  PrintTexts(Embedded, Texts);
  ASSERT_TRUE(Listed(test::PdfFonts(Embedded), "OrlenzaSymbols-Regular"));
  const int Dpi = 150;
  const test::TGreyImage A = test::PdfPageImage(Outlined, 1, Dpi);
  const test::TGreyImage B = test::PdfPageImage(Embedded, 1, Dpi);
  ASSERT_GT(A.Width, 0);
  ASSERT_EQ(A.Width, B.Width);
  const int Top = Dpi * 3 / 4, Bottom = Dpi * 4 / 3; // the first line's band
  const int InkA = A.DarkPixels(0, Top, A.Width, Bottom);
  const int InkB = B.DarkPixels(0, Top, B.Width, Bottom);
  EXPECT_GT(InkB, 200);
  EXPECT_NEAR(InkA, InkB, InkB / 10);
}

// The program's music fonts come back after each test, whatever it did.
class MusicFontRebuiltInPlace : public ::testing::Test
{
protected:
  void TearDown() override { EXPECT_TRUE(RegisterMusicFonts(test::ProgramDir())); }
};

// A rebuild writes the music fonts again where they are while the program
// runs: a face loaded before holds bytes of its own, and a document printed
// after still embeds it.
TEST_F(MusicFontRebuiltInPlace, AFaceLoadedBeforeStillPrints)
{
  ASSERT_TRUE(test::MusicFontsLoaded()) << test::MusicFontsProblem();
  if (!test::PdfToolsInstalled())
    GTEST_SKIP() << "poppler-utils are not installed";
  namespace fs = std::filesystem;
  test::TempDir Dir;
  for (const char *File : {MusicFontFile, JazzMusicFontFile})
    fs::copy_file(fs::path(test::ProgramDir()) / File, Dir.Path() / File);
  ASSERT_TRUE(RegisterMusicFonts(Dir.Path().string()));
  ASSERT_EQ(ResolveFontFamily(MusicFaceName), MusicFaceName);
  for (const char *File : {MusicFontFile, JazzMusicFontFile})
    std::ofstream(Dir.Path() / File, std::ios::binary | std::ios::trunc) << "rebuilt";
  const std::string Pdf = Dir / "after.pdf";
  PrintTexts(Pdf, {{MusicFaceName, {}, MusicText(3), ""}});
  EXPECT_TRUE(Listed(test::PdfFonts(Pdf), "OrlenzaSymbols-Regular"));
}

} // namespace
} // namespace nv
