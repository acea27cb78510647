// The mark catalogue as a picture: one record of every mark family and
// kind on three staves, painted through the four mark painters into a
// bitmap and written to mark_catalogue.png beside the test programs, for a
// look at the glyphs and shapes as the music fonts draw them.
#include "render/MarkPainterFixture.h"

#include <filesystem>
#include <functional>

#include "platform/graphics/Bitmap.h"

namespace nv::test {
namespace {

class MarkCatalogue : public MarkPainting
{
protected:
  using TPainter = void (*)(PagePaintContext &, const TNvCalcItem &);
  struct TEntry
  {
    TPainter Painter;
    const TNvCalcItem *Record;
  };

  // A mark with its bounds in pixels, its axis and its staff; Setup adjusts
  // the mark before it is painted.
  TNvMark *Put(TPainter Painter, uint8_t Type, uint8_t Kind, TRect Box, int Axis = 0, int S = 0,
               const std::function<void(TNvMark &)> &Setup = {})
  {
    TNvMark *M = Mark(Type, Kind);
    if (Setup)
      Setup(*M);
    Entries.push_back({Painter, &Record(M, Box, S, Axis)});
    return M;
  }
  // A row of one type's kinds from X, Step apart.
  void Row(TPainter Painter, uint8_t Type, std::initializer_list<int> Kinds, int X, int Y, int Step)
  {
    for (int Kind : Kinds) {
      Put(Painter, Type, static_cast<uint8_t>(Kind), {X, Y, X + Step, Y + 24});
      X += Step;
    }
  }

  std::vector<TEntry> Entries;
};

TEST_F(MarkCatalogue, EveryFamilyAsPicture)
{
  const auto M = PaintMeasureMark;
  const auto L = PaintLineMark;
  const auto A = PaintArticulation;
  const auto G = PaintGuitarMark;
  Row(L, itDynamics, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 10, 8, 34);
  Row(A, itTurn, {0, 1, 2, 3}, 10, 40, 24);
  Row(A, itMordent, {0, 1, 2, 3}, 106, 40, 24);
  Row(A, itFermata, {0, 1, 5, 6, 7, 8}, 202, 40, 24);
  Row(A, itAccent, {0, 1, 3, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, 10, 66,
      20);
  Row(A, itPedal, {0, 1}, 370, 66, 40);

  // Staff 0: barlines and repeats.
  Put(M, itDoubleBar, 0, {20, 100, 30, 124});
  Put(M, itFinalBar, 0, {40, 100, 50, 124});
  Put(M, itHeavyLightBar, 0, {60, 100, 70, 124});
  Put(M, itRepeatStart, 0, {80, 100, 92, 124}, 0, 0, [](TNvMark &R) { R.SetFlags(16); });
  Put(M, itRepeatEnd, 0, {100, 100, 112, 124});
  Put(M, itBarline, 0, {120, 100, 130, 124});
  Put(M, itMeasureRepeat, 0, {140, 100, 170, 124});
  Put(M, itMeasureRepeat, 1, {180, 100, 210, 124});
  Put(M, itSlashRepeat, 2, {220, 100, 260, 124});
  TNvMark *Rest = Put(M, itMultiRest, 0, {}, 0, 0, [](TNvMark &R) { R.SetValue(7); });
  const_cast<TNvCalcItem *>(Entries.back().Record)->Anchors = Px({280, 100, 330, 124});
  (void)Rest;
  Put(M, itMultiRest, 0, {}, 0, 0, [](TNvMark &R) { R.SetValue(12); });
  const_cast<TNvCalcItem *>(Entries.back().Record)->Anchors = Px({340, 106, 390, 118});

  Row(A, itGlyphMark, {0}, 10, 132, 24);
  Row(A, itNoteGlyphG, {0}, 34, 132, 24);
  Row(A, itNoteGlyphH, {0}, 58, 132, 24);
  Row(A, itNoteGlyphPair, {0, 1}, 82, 132, 24);
  Row(A, itTrill, {1, 2, 3, 4}, 140, 124, 30);
  Put(M, itSegno, 0, {270, 124, 300, 150});
  Put(M, itCoda, 0, {310, 124, 340, 150});
  Put(A, itTrill, 1, {350, 124, 430, 150}, 140, 0, [](TNvMark &R) { R.SetValue(64); });

  // Staff 1: marks at notes and chords.
  Put(A, itStaccato, 0, {20, 164, 24, 168}, 0, 1);
  Put(A, itPortamento, 0, {40, 164, 50, 167}, 0, 1);
  Put(A, itTremolo, 0, {60, 160, 70, 184}, 166, 1, [](TNvMark &R) {
    R.SetValue(3);
    R.SetRise(24);
  });
  Put(A, itArpeggio, 0, {84, 154, 90, 190}, 0, 1, [](TNvMark &R) {
    R.SetValue(3);
    R.SetFlags(1);
  });
  Put(A, itArpeggio, 0, {100, 154, 106, 190}, 0, 1, [](TNvMark &R) {
    R.SetValue(3);
    R.SetFlags(2);
  });
  Put(A, itHalfBracket, 0, {116, 160, 124, 184}, 0, 1);
  Put(A, itChordBracket, 0, {134, 160, 142, 184}, 0, 1);
  Put(A, itArrowMark, 0, {150, 156, 158, 188}, 0, 1);
  Row(A, itFingering, {0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15}, 170, 150, 14);
  Put(A, itGlyphLine, 1, {330, 150, 400, 170}, 166, 1, [](TNvMark &R) { R.SetValue(1); });

  // Lines between the staves.
  Put(L, itDynamics, 50, {10, 192, 80, 212}, 202);
  Put(L, itDynamics, 51, {90, 192, 160, 212}, 202);
  Put(L, itOctaveLine, 0, {170, 190, 280, 212}, 198);
  Put(L, itBracketLine, 0, {290, 190, 390, 212}, 202, 0, [](TNvMark &R) { R.SetLineStyle(0); });
  Put(L, itWavyLine, 0, {10, 206, 130, 216}, 210);
  Put(L, itWavyLine, 1, {140, 206, 260, 216}, 208);
  Put(L, itWavyLine, 2, {270, 206, 390, 216}, 210);

  // Staff 2: guitar marks.
  Put(G, itPalmMute, 1, {10, 250, 120, 270}, 258, 2, [](TNvMark &R) { R.SetValue(1); });
  Put(G, itPalmMute, 2, {130, 250, 200, 266}, 256, 2);
  Put(G, itBarre, 7, {210, 250, 320, 270}, 258, 2, [](TNvMark &R) {
    R.SetFlags(3 | 16 | 128);
    R.SetValue(1);
  });
  Put(G, itFlageolet, 11, {10, 272, 120, 290}, 280, 2, [](TNvMark &R) { R.SetValue(1); });
  Row(G, itTechniqueLetter, {0, 1, 2, 3}, 130, 272, 14);
  for (uint8_t Kind : {1, 5}) {
    auto *B = new TNvBend(Measure);
    B->SetBendKind(Kind);
    B->SetFirstWidth(80);
    B->SetSecondWidth(80);
    B->SetThirdWidth(80);
    TNvCalcItem &R = Record(B, {}, 2);
    R.Anchors = Px({Kind == 1 ? 200 : 250, 200, Kind == 1 ? 240 : 300, 216});
    Entries.push_back({G, &R});
  }

  // Structure marks at the bottom.
  Column->MeasureNumber = 17;
  Column->RehearsalNumber = 2;
  Put(M, itVolta, 1, {10, 300, 90, 320});
  Put(M, itMeasureNumber, 0, {110, 300, 130, 312}, 0, 0, [](TNvMark &R) { R.SetFlags(16); });
  Put(M, itRehearsal, 0, {150, 298, 170, 318}, 0, 0, [](TNvMark &R) { R.SetFlags(4); });
  Put(M, itDaCapo, 0, {190, 300, 230, 320});
  Put(M, itDalSegno, 0, {240, 300, 280, 320});
  Put(M, itSystemDivider, 0, {300, 296, 330, 320});

  // At zoom 200, so that the small signs show.
  constexpr int Z = 2;
  TBitmap Picture(440 * Z, 330 * Z);
  TCanvas &Canvas = Picture.Canvas();
  Canvas.Brush().SetColor(clWhite);
  Canvas.FillRect(TRect{0, 0, 440 * Z, 330 * Z});
  Canvas.Pen().SetColor(0xD9D9D9);
  for (int Top : kTops)
    for (int I = 0; I < 5; ++I) {
      Canvas.MoveTo(0, (Top + I * kSp) * Z);
      Canvas.LineTo(440 * Z, (Top + I * kSp) * Z);
    }
  for (TNvCalcLine *Line : Lines)
    Line->PaintedSpacing = kSp * Z;
  Remake(100 * Z);
  Context.Canvas = &Canvas;
  for (const TEntry &E : Entries)
    E.Painter(Context, *E.Record);
  const std::filesystem::path File =
      std::filesystem::path(ProgramDir()).parent_path() / "mark_catalogue.png";
  Picture.SaveToFile(File.string());
  EXPECT_TRUE(std::filesystem::exists(File));
  // The final barline's heavy bar is black across the staff.
  EXPECT_EQ(Picture.Pixel(49 * Z, 110 * Z) & 0xFFFFFF, clBlack);
  EXPECT_GT(Entries.size(), 100u);
}

} // namespace
} // namespace nv::test
