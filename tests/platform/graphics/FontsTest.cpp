/*
 * Checks how face names resolve to font families and how TFont, TPen, TBrush and TFontStyles keep
 * and compare their state. The resolution tests share one set of registered music fonts, which one
 * of them takes away and must put back for whatever runs next. The other tests build their own
 * objects, and two of them count OnChange calls to tell a real change from a repeated one.
 */
#include <gtest/gtest.h>

#include "MusicFontSupport.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/PenBrush.h"
#include "support/TestPaths.h"

namespace nv {
namespace {

TEST(FontFaces, DocumentFacesResolveToTheFilesOfTheSubstitutionTable)
{
  struct Case
  {
    const char *Face;
    const char *Family;
  };
  const Case Cases[] = {
      {"Arial", "Liberation Sans"},
      {"ARIAL", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"Monotype Corsiva", "Z003"},
      {"Modern No. 20", "C059"},
      {"MS Sans Serif", "Liberation Sans"},
      {"Tahoma", "Liberation Sans"},
      {"Verdana", "Liberation Sans"},
      {"Liberation Serif", "Liberation Serif"},
      {"No Such Face", "Liberation Sans"},
      {"", "Liberation Sans"},
  };
  for (const Case &C : Cases) {
    // A table entry whose font cannot be loaded may pass this check and still fail the two
    // resolved ones below.
    EXPECT_EQ(SubstituteFace(C.Face), C.Family) << C.Face;
    // The family read from the loaded file, not what fontconfig would choose.
    EXPECT_EQ(ResolveFontFamily(C.Face), C.Family) << C.Face;
    EXPECT_EQ(ResolveFontFamily(C.Face, {fsBold, fsItalic}), C.Family) << C.Face << " bold italic";
  }
  EXPECT_FALSE(IsMusicFace("Arial"));
}

TEST(FontFaces, MusicFacesLoadFromTheProgramFolder)
{
  ASSERT_TRUE(test::MusicFontsLoaded()) << test::MusicFontsProblem();
  EXPECT_EQ(ResolveFontFamily(MusicFaceName), MusicFaceName);
  EXPECT_EQ(ResolveFontFamily(JazzMusicFaceName), JazzMusicFaceName);
  // Neither lower case nor a bold style may lead away from the music family.
  EXPECT_EQ(ResolveFontFamily("orlenza symbols", {fsBold}), MusicFaceName);
  EXPECT_TRUE(IsMusicFace("Orlenza Jazz Symbols"));
}

TEST(FontFaces, MissingMusicFontsFallBackQuietlyAndReloadLater)
{
  // MusicFontsLoaded keeps its first answer and does not register again, so this test has to bring
  // the fonts back itself.
  ASSERT_FALSE(RegisterMusicFonts("/nonexistent/folder"));
  EXPECT_EQ(ResolveFontFamily(MusicFaceName), "Liberation Sans");
  // Registering the real folder again brings the faces back.
  const bool Loaded = RegisterMusicFonts(test::ProgramDir());
  // Compared rather than required to be true, so the test also holds where the music fonts are
  // absent.
  ASSERT_EQ(Loaded, test::MusicFontsLoaded());
  if (Loaded) {
    EXPECT_EQ(ResolveFontFamily(MusicFaceName), MusicFaceName);
  }
}

TEST(TFont, SizeAndHeightFollowTheFontResolution)
{
  TFont Font;
  struct Case
  {
    int Size;
    int Height;
  };
  // Height = -MulDiv(Size, 96, 72), halves away from zero.
  for (const Case C : {Case{10, -13}, Case{18, -24}, Case{144, -192}, Case{112, -149}, Case{8, -11},
                       Case{1, -1}, Case{0, 0}}) {
    Font.SetSize(C.Size);
    EXPECT_EQ(Font.Height(), C.Height) << C.Size;
    // The way back rounds too: size 112 is stored as -149, and 149 * 72 / 96 = 111.75 reads as
    // 112.
    EXPECT_EQ(Font.Size(), C.Size) << C.Size;
  }
  // The resolution converts; it does not rescale the stored height.
  Font.SetSize(10);
  Font.SetPixelsPerInch(600);
  EXPECT_EQ(Font.Height(), -13);
  // 13 * 72 / 600 = 1.56, rounded to 2.
  EXPECT_EQ(Font.Size(), 2);
  Font.SetSize(10);
  // 10 * 600 / 72 = 83.33, rounded to 83.
  EXPECT_EQ(Font.Height(), -83);
  Font.SetHeight(20); // a cell height reads as a negative size
  EXPECT_EQ(Font.Size(), -2);
}

TEST(TFont, OnChangeFiresOncePerRealChange)
{
  TFont Font;
  int Changes = 0;
  TObject *Sender = nullptr;
  Font.OnChange = [&](TObject *S) {
    ++Changes;
    Sender = S;
  };
  Font.SetName("Arial");
  Font.SetName("Arial");
  Font.SetStyle({fsBold});
  // Bit 0 is fsBold, so this repeats the style already set and must stay silent.
  Font.SetStyle(TFontStyles::FromBits(1));
  Font.SetColor(clRed);
  Font.SetOrientation(900);
  // Name, style, colour and orientation count once each.
  EXPECT_EQ(Changes, 4);
  EXPECT_EQ(Sender, &Font);

  TFont Copy;
  Copy.Assign(Font);
  EXPECT_EQ(Copy.Data(), Font.Data());
  Font.Assign(Copy); // equal: nothing changes
  EXPECT_EQ(Changes, 4);

  TPen Pen;
  EXPECT_THROW(Font.Assign(Pen), EConvertError);
}

TEST(TFontStyles, BitsAreTheStoredStyleByte)
{
  const TFontStyles Styles{fsBold, fsStrikeOut};
  EXPECT_EQ(Styles.Bits(), 0x09);
  EXPECT_TRUE(Styles.Contains(fsStrikeOut));
  EXPECT_FALSE(Styles.Contains(fsItalic));
  // 0xF6 is 1111 0110: bits 1 and 2 are kept, and the upper four, which name no style, are
  // dropped.
  EXPECT_EQ(TFontStyles::FromBits(0xF6), (TFontStyles{fsItalic, fsUnderline}));
  TFontStyles S = Styles;
  S.Exclude(fsBold).Include(fsItalic);
  EXPECT_EQ(S.Bits(), 0x0A);
}

TEST(TBrush, AColourMakesAClearBrushSolid)
{
  TBrush Brush;
  int Changes = 0;
  Brush.OnChange = [&](TObject *) { ++Changes; };
  Brush.SetStyle(bsClear);
  Brush.SetColor(clRed);
  EXPECT_EQ(Brush.Style(), bsSolid);
  EXPECT_EQ(Brush.Color(), clRed);
  Brush.SetColor(clRed);
  // Clearing is one change; the colour and the solid style it brings are reported together as the
  // second.
  EXPECT_EQ(Changes, 2);

  TPen Pen;
  Pen.SetWidth(3);
  Pen.SetStyle(psDot);
  TPen Copy;
  Copy.Assign(Pen);
  EXPECT_EQ(Copy.Data(), Pen.Data());
}

} // namespace
} // namespace nv
