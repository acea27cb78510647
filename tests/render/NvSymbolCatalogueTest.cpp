// A catalogue page of the span, text, tempo and free-object painters drawn
// on a bitmap and saved as a picture beside the test programs, for a person
// to look at: ties and slurs, tuplets, lyrics and turned texts, a chord
// symbol, chord diagrams in the four orientations, a tempo mark, swing
// indications, and page objects of every type.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/items/NvPageObjects.h"
#include "platform/graphics/Bitmap.h"
#include "render/NvFreeObjectPainter.h"
#include "render/NvSymbolPainters.h"
#include "render/PaintRecordFixture.h"
#include "support/PictureWriter.h"

namespace nv::test {
namespace {

using SymbolCatalogue = PaintRecordFixture;

TEST_F(SymbolCatalogue, OneOfEachOnAPage)
{
  TBitmap Page(PageW, PageH);
  PagePaintContext C = MakePagePaintContext(*View, Page.Canvas(), 0, 100, 100, 0, 0);

  // Ties and slurs: solid above and below, dashed, straight.
  TNvNote *Note = new TNvNote(Measure);
  for (int I = 0; I < 4; ++I) {
    auto *Tie = new TNvLiga(Note);
    const int16_t Y = I == 1 ? 80 : -80;
    Tie->SetControl(0, 40);
    Tie->SetControl(1, Y);
    Tie->SetControl(2, -40);
    Tie->SetControl(3, Y);
    if (I == 2)
      Tie->SetU8(24, psDash);
    if (I == 3)
      Tie->SetFlags(0x08);
    const int X = 10 + 95 * I;
    PaintSpanSymbol(C, RecordOf(Tie, {}, {X, 30, X + 80, 30}));
  }
  // Tuplets: a ratio with hooks down, a sloped one with hooks up.
  PaintSpanSymbol(C, RecordOf(MakeMark(itTuplet, 3, 0, 0x02), {20, 70, 120, 70}));
  PaintSpanSymbol(C, RecordOf(MakeMark(itTuplet, 5, 0, 0x10), {160, 80, 260, 64}));

  // Lyrics, a turned staff text, a chord symbol.
  auto *Lyric = new TNvLyric(Measure);
  Lyric->SetItemType(itLyric);
  Lyric->Lines().Add("lie-");
  Lyric->Lines().Add("be");
  Lyric->SetFlags(0x10);
  PaintTextSymbol(C, RecordOf(Lyric, {}, {290, 60, 340, 90}));
  auto *Words = new TNvLyric(Measure);
  Words->SetItemType(itWords);
  Words->Lines().Add("dolce");
  Words->SetAngle(45);
  Words->SetFontStyle(2);
  PaintTextSymbol(C, RecordOf(Words, {}, {340, 60, 390, 100}));
  auto *Chord = new TNvChord(Measure);
  TNvChordRun Root{{}, "C"}, Kind{{}, "m7"};
  Kind.XStart = 80;
  Kind.Y = -32;
  Chord->Runs() = {Root, Kind};
  Chord->SetFontSize(12);
  PaintTextSymbol(C, RecordOf(Chord, {20, 110, 60, 130}));

  // Chord diagrams in the four orientations.
  auto *Frame = new TNvFrame(Measure);
  Frame->SetStringCount(6);
  Frame->SetFretCount(4);
  Frame->FretValues() = {1, 0, 0, 0};
  Frame->StringEntries() = {{0, 1, 1}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 4, 3}, {0, 255, 0}};
  for (int O = 0; O < 4; ++O) {
    Score.SetFrameOrientation(static_cast<TNvFrameOrientation>(O));
    const int X = 80 + 75 * O;
    PaintTextSymbol(C, RecordOf(Frame, {X, 110, X + 60, 170}));
  }
  Score.SetFrameOrientation(foTop);

  // A tempo mark with a dot in brackets; the swing equations.
  PaintTempoSymbol(C, RecordOf(MakeMark(itTempo, 2, 96, 0x14), {30, 190, 90, 220}));
  PaintTempoSymbol(C, RecordOf(MakeMark(itSwing, 0, 64, 0), {120, 185, 220, 220}));
  PaintTempoSymbol(C, RecordOf(MakeMark(itSwing, 1, 32, 0), {250, 185, 350, 220}));

  // Page objects: a text frame, a picture, lines with their ends, a hatched
  // rectangle, an ellipse, an arc, a pie, a chord and a page mark.
  auto *Text = new TNvText(&Score);
  Text->Lines().Add("Free text");
  Text->Lines().Add("centred");
  Text->SetFlags(0x10);
  Text->SetFontSize(12);
  PaintFreeObject(C, RecordOf(Text, {20, 240, 140, 280}));
  auto *Image = new TNvImage(&Score);
  Image->SetItemType(itImage);
  Image->Picture().LoadGraphic(TGraphicKind::Bitmap,
                               MakeBmp(MakeTestImage(8, 8, 0xFF3060C0, 0xFFFFC000), 24));
  Image->SetFlags(TNvImage::kStretch);
  Image->SetX(160 * 8);
  Image->SetY(240 * 8);
  Image->SetWidth(60 * 8);
  Image->SetHeight(40 * 8);
  PaintFreeObject(C, RecordOf(Image));
  const uint8_t Ends[] = {0x11, 0x23, 0x30, 0x02};
  for (int I = 0; I < 4; ++I) {
    auto *Line = new TNvLine(&Score);
    Line->SetItemType(itLine);
    Line->SetX1(int16_t((240 + 40 * I) * 8));
    Line->SetY1(250 * 8);
    Line->SetX2(int16_t((270 + 40 * I) * 8));
    Line->SetY2(290 * 8);
    Line->SetLineEnds(Ends[I]);
    Line->SetPenWidth(1);
    PaintFreeObject(C, RecordOf(Line));
  }
  auto Shape = [&](uint8_t Type, int X, uint8_t Brush) {
    auto *R = new TNvRectangle(&Score);
    R->SetItemType(Type);
    R->SetX(int16_t(X * 8));
    R->SetY(310 * 8);
    R->SetWidth(60 * 8);
    R->SetHeight(40 * 8);
    R->SetBrushColor(0xC08040);
    R->SetBrushStyle(Brush);
    R->SetPenWidth(2);
    PaintFreeObject(C, RecordOf(R));
  };
  Shape(itRectangle, 20, 7);
  Shape(itEllipse, 100, 0);
  for (int I = 0; I < 3; ++I) {
    auto *Arc = new TNvArc(&Score);
    Arc->SetItemType(uint8_t(itArc + I));
    const int X = 180 + 70 * I;
    Arc->SetX(int16_t(X * 8));
    Arc->SetY(310 * 8);
    Arc->SetWidth(60 * 8);
    Arc->SetHeight(40 * 8);
    Arc->SetX3(int16_t((X + 60) * 8));
    Arc->SetY3(330 * 8);
    Arc->SetX4(int16_t((X + 30) * 8));
    Arc->SetY4(310 * 8);
    Arc->SetBrushColor(0x40C080);
    Arc->SetPenWidth(2);
    PaintFreeObject(C, RecordOf(Arc));
  }
  auto *PageMark = new TNvPageMark(&Score);
  PageMark->SetFontSize(10);
  TNvCalcItem MarkRecord = RecordOf(PageMark, {180, 380, 240, 400});
  MarkRecord.Text = "- 1 -";
  PaintFreeObject(C, MarkRecord);

  const std::filesystem::path File =
      std::filesystem::path(ProgramDir()).parent_path() / "render_symbol_catalogue.png";
  Page.SaveToFile(File.string());
  EXPECT_TRUE(std::filesystem::exists(File));
  // The picture stands stretched over its box.
  EXPECT_EQ(Page.Pixel(190, 260), RGBColor(0x30, 0x60, 0xC0));
}

} // namespace
} // namespace nv::test
