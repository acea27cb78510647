// Braces, clefs, key and time signatures on the recording canvas: glyph
// codes, faces, sizes and positions, at zoom 100 and a staff space of six
// pixels (so u(k) = k pixels and the 18-unit music font is 24 pixels high).
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "layout/NvPartColumn.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/RecordingCanvas.h"
#include "render/NvPagePaint.h"
#include "render/NvSymbolPainters.h"
#include "support/TestPaths.h"
#include "view/ViewFixture.h"

namespace nv::test {
namespace {

constexpr int kTop = 100; // the staff's top line, pixels
constexpr int kSp = 6;    // staff space, pixels

class StaffStartPainting : public ViewFixture
{
protected:
  static void SetUpTestSuite() { RegisterMusicFonts(ProgramDir()); }

  StaffStartPainting()
  {
    TNvPage &Page = Score.Page();
    Page.SetTempMetrix(rmMM);
    Page.SetLineSpace(1.5875);
    Page.RestoreMetrix();
    Attach(1);
    Piece = Score.AddPiece();
    Part = Piece->AddPart();
    Staves = {Part->AddStaff(), Part->AddStaff()};
    TNvCalcPage &PageRecord = Score.LayoutPools().PageRecord(Score, 0);
    TNvCalcSystem &System = PageRecord.Systems.Take();
    System.Flags = kSystemVisible;
    System.Piece = Piece;
    for (TNvStaff *Staff : Staves) {
      TNvCalcLine &Line = PageRecord.Lines.Take();
      Line.Staff = Staff;
      Line.System = &System;
      Line.TopY = kTop * 8;
      Line.Flags = kLineVisible;
      Line.PaintedSpacing = kSp;
      Lines.push_back(&Line);
    }
    Column = &Score.LayoutPools().ColumnRecord(*Piece, 0);
    Column->System = &System;
    Column->StartParts(1);
    for (size_t I = 0; I < Staves.size(); ++I)
      Column->Parts.Items(0)->Staves.Take();
    Remake(100);
  }

  void Remake(int Zoom)
  {
    Context = MakePagePaintContext(*View, Canvas, 0, Zoom, Zoom, 0, 0);
    Context.Column = Column;
  }

  TNvMark *Mark(uint8_t Type, uint8_t Kind)
  {
    auto *M = new TNvMark(&Score);
    M->SetItemType(Type);
    M->SetKind(Kind);
    return M;
  }

  // A record of the mark on staff S with its bounds in pixels.
  TNvCalcItem &Record(TNvMark *Item, TRect Pixels, int S = 0)
  {
    TNvCalcItem &R = Column->Records.Take(Item, Staves[S], S, true);
    R.Line = Lines[S];
    R.Bounds = TRect{Pixels.Left * 8, Pixels.Top * 8, Pixels.Right * 8, Pixels.Bottom * 8};
    return R;
  }

  const std::vector<TCanvasRecord> &Paint(const TNvCalcItem &R)
  {
    Canvas.Clear();
    PaintStaffStartSymbol(Context, R);
    return Canvas.Records();
  }

  static int Ascent(const TCanvasRecord &R) { return GetTextMetrics(R.Font).tmAscent; }

  static std::string Texts(const std::vector<TCanvasRecord> &Records)
  {
    std::string Out;
    for (const TCanvasRecord &R : Records)
      Out += R.Text + "|";
    return Out;
  }

  TNvPiece *Piece = nullptr;
  TNvPart *Part = nullptr;
  std::vector<TNvStaff *> Staves;
  std::vector<TNvCalcLine *> Lines;
  TNvCalcColumn *Column = nullptr;
  TRecordingCanvas Canvas;
  PagePaintContext Context;
};

TEST_F(StaffStartPainting, ClefGlyphsStandOnTheirLines)
{
  struct
  {
    uint8_t Kind;
    const char *Glyph; // "" draws nothing
    int Spacings;      // baseline below the top line
  } Cases[] = {
      {1, "\x22", 4},  {2, "#", 1},  {3, "$", 2}, {4, "\x22", 4}, {5, "\x22", 4}, {6, "#", 1},
      {7, "#", 2},     {8, "$", 1},  {9, "$", 4}, {10, "$", 3},   {11, "$", 0},   {16, "\x22", 4},
      {17, "\x22", 4}, {18, "#", 1}, {19, "\x22", 5}, {20, "#", 1}, {21, "#", 1},
      {0, "", 0},      {22, "", 0},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(C.Kind));
    // The layout measures the clef by the glyph drawn.
    EXPECT_EQ(ClefGlyph(C.Kind), static_cast<uint8_t>(C.Glyph[0]));
    TNvMark *Clef = Mark(itClef, C.Kind);
    Clef->SetColor(0x0000C0);
    const std::vector<TCanvasRecord> &Drawn = Paint(Record(Clef, TRect{30, 88, 48, 112}));
    if (!*C.Glyph) {
      EXPECT_TRUE(Drawn.empty());
      continue;
    }
    ASSERT_FALSE(Drawn.empty());
    const TCanvasRecord &G = Drawn[0];
    EXPECT_EQ(G.Text, C.Glyph);
    EXPECT_EQ(G.Font.Name, MusicFaceName);
    EXPECT_EQ(G.Font.Height, -24);
    EXPECT_EQ(G.Color, 0x0000C0);
    EXPECT_EQ(G.X1, 30);
    EXPECT_EQ(G.Y1, kTop + C.Spacings * kSp - Ascent(G));
    EXPECT_EQ(G.Brush.Style, bsClear);
  }
}

TEST_F(StaffStartPainting, ClefOffsetsSizesAndDoubleClef)
{
  // The mark's y offset moves the baseline; a clef inside the measure
  // stands at its record's 70 percent.
  TNvMark *Clef = Mark(itClef, 2);
  Clef->SetYOffset(-48); // one space up
  TNvCalcItem &Small = Record(Clef, TRect{30, 88, 48, 112});
  Small.Size = 70;
  const std::vector<TCanvasRecord> &Drawn = Paint(Small);
  ASSERT_EQ(Drawn.size(), 1u);
  EXPECT_EQ(Drawn[0].Font.Height, -17); // 13 points
  EXPECT_EQ(Drawn[0].Y1, kTop - kSp + kSp - Ascent(Drawn[0]));

  // Kind 12: two treble glyphs six units apart.
  const std::vector<TCanvasRecord> &Double =
      Paint(Record(Mark(itClef, 12), TRect{30, 88, 48, 112}));
  ASSERT_EQ(Double.size(), 2u);
  EXPECT_EQ(Double[0].X1, 30);
  EXPECT_EQ(Double[1].X1, 36);
  EXPECT_EQ(Double[1].Y1, Double[0].Y1);

  // At zoom 200 every length doubles.
  Remake(200);
  Lines[0]->PaintedSpacing = 2 * kSp;
  const std::vector<TCanvasRecord> &Large = Paint(Record(Mark(itClef, 1), TRect{30, 88, 48, 112}));
  ASSERT_EQ(Large.size(), 1u);
  EXPECT_EQ(Large[0].Font.Height, -48);
  EXPECT_EQ(Large[0].X1, 60);
  EXPECT_EQ(Large[0].Y1, 2 * kTop + 4 * 2 * kSp - Ascent(Large[0]));
}

TEST_F(StaffStartPainting, OctaveClefsWriteTheirNumbers)
{
  struct
  {
    uint8_t Kind;
    const char *Number;
    int Y;
  } Cases[] = {
      {4, "8", 88},             // at the box's top
      {16, "15", 88},           //
      {5, "8", 88 + 18 + 16},   // top + 3 u(6) + 2 u(8)
      {17, "15", 88 + 18 + 16}, //
      {6, "8", kTop + 12 + 8},  // the top line + 2 u(6) + u(8)
      {18, "15", kTop + 12 + 8},
      {20, "8", 88},            // above the bass clef, at the box's top
      {21, "15", 88},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(C.Kind));
    TNvMark *Clef = Mark(itClef, C.Kind);
    Clef->SetFontStyle(TFontStyles{fsItalic}.Bits());
    const std::vector<TCanvasRecord> &Drawn = Paint(Record(Clef, TRect{30, 88, 48, 112}));
    ASSERT_EQ(Drawn.size(), 2u);
    const TCanvasRecord &N = Drawn[1];
    EXPECT_EQ(N.Text, C.Number);
    EXPECT_EQ(N.Font.Name, Score.TextFont(3));
    EXPECT_EQ(N.Font.Height, -11); // 8 points
    EXPECT_TRUE(N.Font.Style.Contains(fsItalic));
    EXPECT_EQ(N.X1, 30 + 6 + 8);
    EXPECT_EQ(N.Y1, C.Y);
    EXPECT_TRUE(Canvas.Font().Style().Empty());
  }
  // The number's own offsets and the mark's face.
  TNvMark *Clef = Mark(itClef, 4);
  Clef->SetRightExtension(16);
  Clef->SetTextOffset(-24);
  Clef->SetFontName("Times New Roman");
  const std::vector<TCanvasRecord> &Moved = Paint(Record(Clef, TRect{30, 88, 48, 112}));
  ASSERT_EQ(Moved.size(), 2u);
  EXPECT_EQ(Moved[1].X1, 30 + 14 + 2);
  EXPECT_EQ(Moved[1].Y1, 88 - 3);
  EXPECT_EQ(Moved[1].Font.Name, "Times New Roman");
}

TEST_F(StaffStartPainting, TablatureAndPercussionClefs)
{
  const std::vector<TCanvasRecord> &Tab = Paint(Record(Mark(itClef, 13), TRect{30, 97, 48, 103}));
  ASSERT_EQ(Tab.size(), 3u);
  EXPECT_EQ(Texts(Tab), "T|A|B|");
  const int Ys[] = {100 - 16 - 1, 100 - 7, 100 + 3};
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Tab[I].X1, 33);
    EXPECT_EQ(Tab[I].Y1, Ys[I]);
    EXPECT_EQ(Tab[I].Font.Height, -12); // 9 points
    EXPECT_EQ(Tab[I].Font.Name, Score.TextFont(3));
  }

  TNvMark *Box = Mark(itClef, 14);
  Box->SetColor(0x00FF00);
  const std::vector<TCanvasRecord> &Drawn = Paint(Record(Box, TRect{30, 100, 48, 124}));
  const std::vector<TRect> Expected{
      {30, 102, 36, 104}, {30, 102, 31, 123}, {30, 121, 36, 123}, {35, 102, 36, 123}};
  ASSERT_EQ(Drawn.size(), Expected.size());
  for (size_t I = 0; I < Expected.size(); ++I) {
    EXPECT_EQ(Drawn[I].Kind, TCanvasRecordKind::FillRect);
    EXPECT_EQ(Drawn[I].Rect(), Expected[I]);
    EXPECT_EQ(Drawn[I].Color, 0x00FF00);
  }

  const std::vector<TCanvasRecord> &Bars = Paint(Record(Mark(itClef, 15), TRect{30, 100, 48, 124}));
  ASSERT_EQ(Bars.size(), 2u);
  EXPECT_EQ(Bars[0].Rect(), (TRect{30, 106, 32, 118}));
  EXPECT_EQ(Bars[1].Rect(), (TRect{34, 106, 36, 118}));
}

TEST_F(StaffStartPainting, NothingWithoutAVisibleStaffLine)
{
  for (uint8_t Type : {itClef, itKeySignature, itTimeSignature}) {
    TNvCalcItem &R = Record(Mark(Type, 2), TRect{30, 85, 60, 124});
    R.Line = nullptr;
    EXPECT_TRUE(Paint(R).empty()) << int(Type);
    R.Line = Lines[0];
    Lines[0]->Flags = 0;
    EXPECT_TRUE(Paint(R).empty()) << int(Type);
    Lines[0]->Flags = kLineVisible;
  }
}

// Key signatures: the box's top stands 15 pixels above the top line, so the
// base (top + u(7) + u(8)) is the top line.
constexpr TRect kKeyBox{50, kTop - 15, 80, kTop + 24};

struct TGlyphAt
{
  std::string Text;
  int X, Baseline;
};

TEST_F(StaffStartPainting, SharpAndFlatKeys)
{
  auto Glyphs = [&](const std::vector<TCanvasRecord> &Drawn) {
    std::vector<TGlyphAt> Out;
    for (const TCanvasRecord &R : Drawn)
      Out.push_back({R.Text, R.X1, R.Y1 + Ascent(R)});
    return Out;
  };
  auto Expect = [&](const std::vector<TGlyphAt> &Drawn, const std::vector<TGlyphAt> &Want) {
    ASSERT_EQ(Drawn.size(), Want.size());
    for (size_t I = 0; I < Want.size(); ++I) {
      SCOPED_TRACE(testing::Message() << "accidental " << I);
      EXPECT_EQ(Drawn[I].Text, Want[I].Text);
      EXPECT_EQ(Drawn[I].X, Want[I].X);
      EXPECT_EQ(Drawn[I].Baseline, Want[I].Baseline);
    }
  };
  // Three flats: B, E, A at 2sp, h and 2sp + h, u(5) apart.
  Expect(Glyphs(Paint(Record(Mark(itKeySignature, 13), kKeyBox))),
         {{"@", 50, kTop + 12}, {"@", 55, kTop + 3}, {"@", 60, kTop + 15}});
  // Seven sharps: F C G D A E B.
  Expect(Glyphs(Paint(Record(Mark(itKeySignature, 7), kKeyBox))), {{"B", 50, kTop},
                                                                   {"B", 55, kTop + 9},
                                                                   {"B", 60, kTop - 3},
                                                                   {"B", 65, kTop + 6},
                                                                   {"B", 70, kTop + 15},
                                                                   {"B", 75, kTop + 3},
                                                                   {"B", 80, kTop + 12}});
  // Codes past seven accidentals draw seven.
  EXPECT_EQ(Paint(Record(Mark(itKeySignature, 9), kKeyBox)).size(), 7u);
  EXPECT_EQ(Paint(Record(Mark(itKeySignature, 19), kKeyBox)).size(), 7u);
  EXPECT_EQ(Paint(Record(Mark(itKeySignature, 31), kKeyBox)).size(), 7u);

  const std::vector<TCanvasRecord> &Flat = Paint(Record(Mark(itKeySignature, 11), kKeyBox));
  ASSERT_EQ(Flat.size(), 1u);
  EXPECT_EQ(Flat[0].Font.Name, MusicFaceName);
  EXPECT_EQ(Flat[0].Font.Height, -24);
  EXPECT_EQ(Flat[0].Brush.Style, bsClear);
}

TEST_F(StaffStartPainting, KeysAndTimesAtTheirRecordsSize)
{
  // At 50 percent the units halve: u(5) = 2 (2.5 to even), u(7) + u(8) = 8.
  TNvCalcItem &Key = Record(Mark(itKeySignature, 2), kKeyBox);
  Key.Size = 50;
  const std::vector<TCanvasRecord> &Sharps = Paint(Key);
  ASSERT_EQ(Sharps.size(), 2u);
  EXPECT_EQ(Sharps[0].Font.Height, -12); // 9 points
  EXPECT_EQ(Sharps[1].X1, 52);
  EXPECT_EQ(Sharps[0].Y1 + Ascent(Sharps[0]), kTop - 15 + 8);

  TNvMark *Time = Mark(itTimeSignature, 0);
  Time->SetValue(3 * 256 + 4);
  TNvCalcItem &Small = Record(Time, TRect{40, kTop, 60, kTop + 24});
  Small.Size = 50;
  const std::vector<TCanvasRecord> &Digits = Paint(Small);
  ASSERT_EQ(Digits.size(), 2u);
  EXPECT_EQ(Digits[0].Font.Height, -8); // round(5.5) = 6 points
  EXPECT_EQ(Digits[1].Y1, kTop + 12 - 1);
}

TEST_F(StaffStartPainting, KeyChangesCancelWhatTheNewKeyDropsPacked)
{
  auto Change = [&](uint8_t From, uint8_t To) {
    TNvCalcItem &Old = Record(Mark(itKeySignature, From), kKeyBox);
    TNvCalcItem &New = Record(Mark(itKeySignature, To), kKeyBox);
    New.Points.push_back(&Old);
    return Paint(New);
  };
  // A major to F major: naturals for F, C and G.
  const std::vector<TCanvasRecord> &Naturals = Change(3, 11);
  ASSERT_EQ(Naturals.size(), 3u);
  const int Xs[] = {50, 55, 60};
  const int Baselines[] = {kTop, kTop + 9, kTop - 3};
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Naturals[I].Text, "D");
    EXPECT_EQ(Naturals[I].X1, Xs[I]);
    EXPECT_EQ(Naturals[I].Y1 + Ascent(Naturals[I]), Baselines[I]);
  }
  // D major to G major: only C, at the left edge.
  const std::vector<TCanvasRecord> &One = Change(2, 1);
  ASSERT_EQ(One.size(), 1u);
  EXPECT_EQ(One[0].X1, 50);
  EXPECT_EQ(One[0].Y1 + Ascent(One[0]), kTop + 9);
  // E flat major to B flat major: the A flat goes.
  const std::vector<TCanvasRecord> &Flats = Change(13, 12);
  ASSERT_EQ(Flats.size(), 1u);
  EXPECT_EQ(Flats[0].Y1 + Ascent(Flats[0]), kTop + 15);
}

// A custom key's word: accidental code + 1, step, octave.
uint16_t CustomWord(int StoredCode, int Step, int Octave)
{
  return static_cast<uint16_t>(StoredCode | Step << 8 | Octave << 12);
}

TEST_F(StaffStartPainting, CustomKeysAndTheirCancellation)
{
  TNvMark *Custom = Mark(itKeySignature, 20);
  Custom->Words() = {CustomWord(3, 3, 6),   // sharp on F, the top line
                     CustomWord(1, 6, 5),   // flat on B, the middle line
                     CustomWord(3, 9, 5),   // no such step
                     CustomWord(200, 2, 5), // no such accidental
                     CustomWord(5, 0, 6),   // natural on C
                     0,
                     0};
  TNvCalcItem &Own = Record(Custom, kKeyBox);
  const std::vector<TCanvasRecord> Drawn = Paint(Own);
  ASSERT_EQ(Drawn.size(), 3u);
  EXPECT_EQ(Texts(Drawn), "B|@|D|");
  EXPECT_EQ(Drawn[0].X1, 50);
  EXPECT_EQ(Drawn[0].Y1 + Ascent(Drawn[0]), kTop);
  EXPECT_EQ(Drawn[1].X1, 50 + Canvas.TextWidth("B") + 1);
  EXPECT_EQ(Drawn[1].Y1 + Ascent(Drawn[1]), kTop + 12);
  EXPECT_EQ(Drawn[2].Y1 + Ascent(Drawn[2]), kTop + 30 - 21); // C6: 3.5 spaces up from the base

  // G major after it keeps F: a natural for B only (the natural on C is no
  // accidental to cancel).
  TNvCalcItem &Change = Record(Mark(itKeySignature, 1), kKeyBox);
  Change.Points.push_back(&Own);
  const std::vector<TCanvasRecord> &Naturals = Paint(Change);
  ASSERT_EQ(Naturals.size(), 1u);
  EXPECT_EQ(Naturals[0].Text, "D");
  EXPECT_EQ(Naturals[0].X1, 50);
  EXPECT_EQ(Naturals[0].Y1 + Ascent(Naturals[0]), kTop + 12);

  // C major after the custom key: naturals from the custom key's list, which
  // the part's key list of the column holds before it.
  TNvMark *C = Mark(itKeySignature, 0);
  SetCancelledKey(*C, 20);
  TNvCalcItem &ToC = Record(C, kKeyBox);
  const std::vector<TCanvasRecord> &Lost = Paint(ToC);
  EXPECT_TRUE(Lost.empty()); // the custom key is not known here
  Column->Parts.Items(0)->Keys = {&Own, &ToC};
  const std::vector<TCanvasRecord> &Found = Paint(ToC);
  ASSERT_EQ(Found.size(), 2u);
  EXPECT_EQ(Found[0].X1, 50);
  EXPECT_EQ(Found[1].X1, 55);
  EXPECT_EQ(Found[1].Y1 + Ascent(Found[1]), kTop + 12);
}

TEST_F(StaffStartPainting, CMajorShowsNaturalsOfTheCancelledKey)
{
  struct
  {
    uint8_t Cancelled;
    std::vector<int> Baselines;
  } Cases[] = {
      {3, {kTop, kTop + 9, kTop - 3}},
      {12, {kTop + 12, kTop + 3}},
      {10, {}},
      {25, {kTop + 12, kTop + 3, kTop + 15, kTop + 6, kTop + 18, kTop + 9, kTop + 21}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(testing::Message() << "cancelled " << int(Case.Cancelled));
    TNvMark *C = Mark(itKeySignature, 0);
    SetCancelledKey(*C, Case.Cancelled);
    const std::vector<TCanvasRecord> &Drawn = Paint(Record(C, kKeyBox));
    ASSERT_EQ(Drawn.size(), Case.Baselines.size());
    for (size_t I = 0; I < Drawn.size(); ++I) {
      EXPECT_EQ(Drawn[I].Text, "D");
      EXPECT_EQ(Drawn[I].X1, 50 + 5 * static_cast<int>(I));
      EXPECT_EQ(Drawn[I].Y1 + Ascent(Drawn[I]), Case.Baselines[I]);
    }
  }
}

TEST_F(StaffStartPainting, NoKeyOnAPercussionStaff)
{
  TNvCalcItem &Clef = Record(Mark(itClef, 14), TRect{30, 100, 48, 124}, 1);
  Column->Parts.Items(0)->Staves.Items(1)->Clefs.push_back(&Clef);
  EXPECT_TRUE(Paint(Record(Mark(itKeySignature, 2), kKeyBox, 1)).empty());
  EXPECT_EQ(Paint(Record(Mark(itKeySignature, 2), kKeyBox, 0)).size(), 2u);
  static_cast<TNvMark *>(Clef.AsItem())->SetKind(1);
  EXPECT_EQ(Paint(Record(Mark(itKeySignature, 2), kKeyBox, 1)).size(), 2u);
}

constexpr TRect kTimeBox{40, kTop, 60, kTop + 24}; // middle at kTop + 12

TEST_F(StaffStartPainting, CommonAndCutTime)
{
  struct
  {
    uint16_t Word;
    uint8_t Flags;
    const char *Glyph;
  } Cases[] = {{1028, 1, "'"}, {1028, 2, "("}, {516, 2, "("}, {514, 2, "("}, {1028, 5, "'"}};
  for (const auto &C : Cases) {
    TNvMark *Time = Mark(itTimeSignature, 0);
    Time->SetValue(C.Word);
    Time->SetFlags(C.Flags);
    const std::vector<TCanvasRecord> &Drawn = Paint(Record(Time, kTimeBox));
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].Text, C.Glyph);
    EXPECT_EQ(Drawn[0].Font.Name, MusicFaceName);
    EXPECT_EQ(Drawn[0].Font.Height, -24);
    EXPECT_EQ(Drawn[0].X1, 40);
    EXPECT_EQ(Drawn[0].Y1 + Ascent(Drawn[0]), kTop + 12);
    EXPECT_EQ(Canvas.Brush().Style(), bsSolid);
  }
}

TEST_F(StaffStartPainting, DigitsOverTheMiddle)
{
  // 3/4 with the common-time flag is no 4/4: digits; 12/8 centres its 8.
  struct
  {
    uint16_t Word;
    const char *Numerator, *Denominator;
  } Cases[] = {{3 * 256 + 4, "3", "4"}, {12 * 256 + 8, "12", "8"}, {4 * 256 + 4, "4", "4"}};
  for (const auto &C : Cases) {
    TNvMark *Time = Mark(itTimeSignature, 0);
    Time->SetValue(C.Word);
    Time->SetFlags(C.Word == 1028 ? 0 : 1);
    Time->SetFontStyle(TFontStyles{fsBold}.Bits());
    const std::vector<TCanvasRecord> &Drawn = Paint(Record(Time, kTimeBox));
    ASSERT_EQ(Drawn.size(), 2u);
    EXPECT_EQ(Drawn[0].Text, C.Numerator);
    EXPECT_EQ(Drawn[1].Text, C.Denominator);
    const TCanvasRecord &N = Drawn[0];
    EXPECT_EQ(N.Font.Name, Score.TextFont(2));
    EXPECT_EQ(N.Font.Height, -15); // 11 points
    EXPECT_TRUE(N.Font.Style.Contains(fsBold));
    const int WN = TextWidth(N.Font, C.Numerator), WD = TextWidth(N.Font, C.Denominator);
    const int W = std::max(WN, WD);
    const int HeightA = TextExtent(N.Font, "A").cy;
    EXPECT_EQ(N.X1, 40 + (W - WN) / 2);
    EXPECT_EQ(N.Y1, kTop + 12 - HeightA + 2);
    EXPECT_EQ(Drawn[1].X1, 40 + (W - WD) / 2);
    EXPECT_EQ(Drawn[1].Y1, kTop + 12 - 2);
    EXPECT_TRUE(Canvas.Font().Style().Empty());
  }
}

TEST_F(StaffStartPainting, FurtherSignaturesInParentheses)
{
  for (bool Sum : {true, false}) {
    SCOPED_TRACE(Sum ? "sum" : "list");
    TNvMark *Time = Mark(itTimeSignature, 0);
    Time->SetValue(5 * 256 + 8);
    Time->SetFlags(Sum ? 0x10 : 0);
    Time->Words() = {3 * 256 + 8, 2 * 256 + 8, 0, 7 * 256 + 8};
    const std::vector<TCanvasRecord> &Drawn = Paint(Record(Time, kTimeBox));
    EXPECT_EQ(Texts(Drawn), Sum ? "5|8|(|3|+|2|8|)|" : "5|8|(|3|8|2|8|)|");
    ASSERT_EQ(Drawn.size(), 8u);
    const TFontData Digits = Drawn[0].Font;
    const TFontData Large = Drawn[2].Font;
    EXPECT_EQ(Large.Height, -24);
    EXPECT_EQ(Large.Name, Score.TextFont(2));
    const int W = std::max(TextWidth(Digits, "5"), TextWidth(Digits, "8"));
    const int Open = 40 + W;
    const int ParenTop = (kTop + kTop + 24 - TextExtent(Large, "(").cy) / 2 - 1;
    EXPECT_EQ(Drawn[2].X1, Open);
    EXPECT_EQ(Drawn[2].Y1, ParenTop);
    const int X0 = W + TextWidth(Large, "(");
    const int W3 = std::max(TextWidth(Digits, "3"), TextWidth(Digits, "8"));
    const int W2 = std::max(TextWidth(Digits, "2"), TextWidth(Digits, "8"));
    EXPECT_EQ(Drawn[3].X1, 40 + X0 + (W3 - TextWidth(Digits, "3")) / 2);
    if (Sum) {
      const int Plus = X0 + W3;
      EXPECT_EQ(Drawn[4].X1, 40 + Plus);
      const int End = Plus + TextWidth(Digits, "+") + W2;
      // One denominator centred under the numerators.
      EXPECT_EQ(Drawn[6].X1, 40 + (X0 + End - TextWidth(Digits, "8")) / 2);
      EXPECT_EQ(Drawn[6].Y1, kTop + 12 - 2);
      EXPECT_EQ(Drawn[7].X1, 40 + End);
    } else {
      EXPECT_EQ(Drawn[5].X1, 40 + X0 + W3 + 4 + (W2 - TextWidth(Digits, "2")) / 2);
      EXPECT_EQ(Drawn[7].X1, 40 + X0 + W3 + 4 + W2);
    }
    EXPECT_EQ(Drawn[7].Y1, ParenTop);
  }
  // A list whose first word has no numerator adds nothing.
  TNvMark *Time = Mark(itTimeSignature, 0);
  Time->SetValue(3 * 256 + 4);
  Time->Words() = {4};
  EXPECT_EQ(Texts(Paint(Record(Time, kTimeBox))), "3|4|");
}

// A signature shown by its numerators alone stands on the middle line,
// without denominators.
TEST_F(StaffStartPainting, NumeratorsAloneStandOnTheMiddleLine)
{
  struct TCase
  {
    uint8_t Flags;
    std::vector<uint16_t> Words;
    const char *Texts;
  };
  const TCase Cases[] = {{kTimeNumeratorAlone, {}, "3|"},
                         {kTimeNumeratorAlone | kTimeComponentsAlone | kTimeSumFlag,
                          {0x0308, 0x0208},
                          "3|+|2|"}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Texts);
    TNvMark *Time = Mark(itTimeSignature, 0);
    Time->SetValue(C.Words.empty() ? 3 * 256 + 8 : 5 * 256 + 8);
    Time->SetFlags(C.Flags);
    Time->Words() = C.Words;
    const std::vector<TCanvasRecord> &Drawn = Paint(Record(Time, kTimeBox));
    ASSERT_EQ(Texts(Drawn), C.Texts);
    const TFontData Digits = Drawn[0].Font;
    for (const TCanvasRecord &Text : Drawn)
      EXPECT_EQ(Text.Y1, kTop + 12 - TextExtent(Digits, Text.Text == "+" ? "+" : "A").cy / 2)
          << Text.Text;
  }
}

// An imported composite signature is its components alone: numerators of
// one denominator joined by "+" over it ("3+2" over "8"), fractions joined
// by a "+" on the middle line.
TEST_F(StaffStartPainting, ComponentsAloneStandForTheSignature)
{
  struct TCase
  {
    uint8_t Flags;
    std::vector<uint16_t> Words;
    const char *Texts;
  };
  const TCase Cases[] = {
      {kTimeComponentsAlone | kTimeSumFlag, {0x0308, 0x0208}, "3|+|2|8|"},
      {kTimeComponentsAlone, {0x0308, 0x0208}, "3|8|+|2|8|"},
      // (3+2)/8 + 3/4
      {kTimeComponentsAlone | kTimeSumFlag, {0x0308, 0x0208, 0x0304}, "3|+|2|8|+|3|4|"}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Texts);
    TNvMark *Time = Mark(itTimeSignature, 0);
    Time->SetValue(5 * 256 + 8);
    Time->SetFlags(C.Flags);
    Time->Words() = C.Words;
    const std::vector<TCanvasRecord> &Drawn = Paint(Record(Time, kTimeBox));
    ASSERT_EQ(Texts(Drawn), C.Texts);
    const TFontData Digits = Drawn[0].Font;
    const int W3 = std::max(TextWidth(Digits, "3"), TextWidth(Digits, "8"));
    const int W2 = std::max(TextWidth(Digits, "2"), TextWidth(Digits, "8"));
    const int PlusWidth = TextWidth(Digits, "+");
    EXPECT_EQ(Drawn[0].X1, 40 + (W3 - TextWidth(Digits, "3")) / 2);
    // The "+" between fractions on the middle line, a gap either side.
    const auto ExpectFractionPlus = [&](const TCanvasRecord &Plus, int X) {
      EXPECT_EQ(Plus.Text, "+");
      EXPECT_EQ(Plus.X1, 40 + X + 2);
      EXPECT_EQ(Plus.Y1, kTop + 12 - TextExtent(Digits, "+").cy / 2);
    };
    if (C.Words.size() == 2 && !(C.Flags & kTimeSumFlag)) {
      ExpectFractionPlus(Drawn[2], W3);
      const int Second = W3 + 2 + PlusWidth + 2;
      EXPECT_EQ(Drawn[3].X1, 40 + Second + (W2 - TextWidth(Digits, "2")) / 2);
    } else if (C.Words.size() == 3) {
      // One "8" centred under "3+2", then "+" and the fraction 3/4.
      const int Group = W3 + PlusWidth + W2;
      EXPECT_EQ(Drawn[3].X1, 40 + (Group - TextWidth(Digits, "8")) / 2);
      ExpectFractionPlus(Drawn[4], Group);
      EXPECT_EQ(Drawn[6].Y1, kTop + 12 - 2) << "its own denominator";
    }
  }
}

TEST_F(StaffStartPainting, BracesAndBrackets)
{
  const TRect Group{10, 100, 20, 200};
  TNvMark *Brace = Mark(itBrace, 0);
  Brace->SetColor(0xFF0000);
  const std::vector<TCanvasRecord> &Glyph = Paint(Record(Brace, Group));
  ASSERT_EQ(Glyph.size(), 1u);
  EXPECT_EQ(Glyph[0].Text, "!");
  EXPECT_EQ(Glyph[0].Font.Height, 220);
  EXPECT_EQ(Glyph[0].Color, 0xFF0000);
  EXPECT_EQ(Glyph[0].X1, 12);

  // A square bracket on a staff of half size takes half units.
  Staves[1]->Block().SetU8(6, 50);
  const std::vector<TCanvasRecord> &Square = Paint(Record(Mark(itBrace, 1), Group, 1));
  ASSERT_EQ(Square.size(), 1u);
  EXPECT_EQ(Square[0].Shape.Kind, TShapeKind::Polygon);
  ASSERT_EQ(Square[0].Shape.Points.size(), 9u);
  EXPECT_EQ(Square[0].Shape.Points[0], (TPoint{10 + 3 + 0, 100 - 1}));

  TNvCalcItem &Hidden = Record(Mark(itBrace, 2), Group);
  Hidden.Flags = kCalcHidden;
  EXPECT_TRUE(Paint(Hidden).empty());
}

TEST_F(StaffStartPainting, OtherStavesAndPartsAreGreyForTheActiveVoice)
{
  View->SetDataStyle(dsActiveVoice);
  auto ColorOf = [&](uint8_t Type, uint8_t Kind, int Staff) {
    TNvMark *M = Mark(Type, Kind);
    M->SetColor(0x0000FF);
    M->SetStaffVoice(static_cast<uint8_t>(Staff << 4));
    if (Type == itTimeSignature)
      M->SetValue(1028);
    const std::vector<TCanvasRecord> &Drawn = Paint(Record(M, kKeyBox, Staff));
    return Drawn.empty() ? TColor(-1) : Drawn[0].Color;
  };
  EXPECT_EQ(ColorOf(itClef, 1, 0), TColor{0x0000FF});
  EXPECT_EQ(ColorOf(itClef, 1, 1), TColor{0x808080});
  EXPECT_EQ(ColorOf(itKeySignature, 2, 0), TColor{0x0000FF});
  EXPECT_EQ(ColorOf(itKeySignature, 2, 1), TColor{0x808080});
  // Time signatures care only for the part.
  EXPECT_EQ(ColorOf(itTimeSignature, 0, 1), TColor{0x0000FF});
  View->SetDataStyle(dsAll);
  EXPECT_EQ(ColorOf(itClef, 1, 1), TColor{0x0000FF});
}

} // namespace
} // namespace nv::test

namespace nv::test {
namespace {

// A laid-out MusicXML document drawn through the view: the flute's and the
// piano's clefs, keys of three flats and the digits of 4/4 and 6/8.
class LaidOutStaffStarts : public ViewFixture
{
protected:
  static void SetUpTestSuite() { RegisterMusicFonts(ProgramDir()); }
};

TEST_F(LaidOutStaffStarts, ClefsKeysAndTimesOfThePianoFixture)
{
  const std::string Fixture = (SourceDir() / "model/import/data/piano-fixture.xml").string();
  Score.LoadFromFile(Fixture);
  ASSERT_GE(Score.PageCount, 1);
  View->SetScore(&Score);
  TRecordingCanvas Canvas;
  View->DrawPage(0, Canvas, 100, 100, 0, 0);
  int Treble = 0, Bass = 0, Brace = 0;
  // Flats by their size: the keys' and the chord symbol's (B flat seven).
  std::map<int, int> FlatsBySize;
  std::string Digits;
  for (const TCanvasRecord &R : Canvas.Records()) {
    if (R.Kind != TCanvasRecordKind::Text)
      continue;
    if (R.Font.Name == MusicFaceName) {
      Treble += R.Text == "\x22";
      Bass += R.Text == "#";
      FlatsBySize[R.Font.Height] += R.Text == "@";
      Brace += R.Text == "!";
    } else if (R.Font.Name == Score.TextFont(2) &&
               std::abs(R.Font.Height + 15 * Score.Scale() / 100) <= 1) {
      // The time digits, at the size of the file's notation.
      Digits += R.Text;
    }
  }
  int Flats = 0;
  for (const auto &[Height, Count] : FlatsBySize)
    Flats = std::max(Flats, Count);
  // The first system: flute and the piano's upper staff in treble, its
  // lower staff in bass; every staff of every system opens with its key.
  EXPECT_GE(Treble, 2);
  EXPECT_GE(Bass, 1);
  EXPECT_GE(Brace, 1);
  EXPECT_EQ(Flats % 3, 0);
  EXPECT_GE(Flats, 9);
  EXPECT_NE(Digits.find("444444"), std::string::npos) << Digits;
  EXPECT_NE(Digits.find("686868"), std::string::npos) << Digits;
}

} // namespace
} // namespace nv::test
