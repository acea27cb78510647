// Marks laid out by the layout itself and drawn through the view: the
// records that a recalculation makes for dynamics, hairpins, accents,
// fermatas and trills reach the mark painters with their glyphs, and every
// glyph mark's box is as wide as what is drawn in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/items/NvNotes.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/TextMeasure.h"
#include "support/TestPaths.h"
#include "view/ViewFixture.h"

namespace nv::test {
namespace {

class LaidOutMarks : public ViewFixture
{
protected:
  static void SetUpTestSuite() { RegisterMusicFonts(ProgramDir()); }

  LaidOutMarks()
  {
    Attach(1);
    TNvPiece *Piece = Score.AddPiece();
    TNvPart *Part = Piece->AddPart();
    Part->AddStaff()->AddVoice();
    Measure = Part->AddMeasure();
    Part->AddMeasure();
    TNvMark *Clef = new TNvMark(Measure);
    Clef->SetItemType(itClef);
    Clef->SetKind(1);
  }

  TNvMark *Mark(TNvItemOwner *Owner, uint8_t Type, uint8_t Kind, int Start, int Value = 0)
  {
    auto *M = new TNvMark(Owner);
    M->SetItemType(Type);
    M->SetKind(Kind);
    M->SetStart(static_cast<uint16_t>(Start));
    M->SetValue(static_cast<uint16_t>(Value));
    return M;
  }
  TNvNote *Note(int Tick, int Value, uint8_t Pitch)
  {
    auto *N = new TNvNote(Measure);
    N->SetStart(static_cast<uint16_t>(Tick));
    N->SetValue(static_cast<uint16_t>(Value));
    N->SetLength(static_cast<uint16_t>(Value));
    N->SetPitch(Pitch);
    return N;
  }

  TNvMeasure *Measure = nullptr;
};

TEST_F(LaidOutMarks, DynamicsHairpinsAndGlyphMarksOfARealLayout)
{
  Note(0, 128, 0x54);
  Note(128, 128, 0x55);
  Note(256, 256, 0x56);
  Mark(Measure, itDynamics, 6, 0);         // f
  Mark(Measure, itDynamics, 50, 128, 128); // a crescendo over a quarter
  Mark(Measure, itFermata, 0, 256);
  Mark(Measure, itAccent, 3, 128);
  Score.Recalculate(0);
  ASSERT_GE(Score.PageCount, 1);

  TRecordingCanvas Canvas(PageW, PageH);
  View->DrawPage(0, Canvas, 100, 100, 0, 0);
  std::string Glyphs;
  int Diagonals = 0;
  for (const TCanvasRecord &R : Canvas.Records()) {
    if (R.Kind == TCanvasRecordKind::Text && R.Font.Name == MusicFaceName)
      Glyphs += R.Text;
    if (R.Kind == TCanvasRecordKind::Line && R.Y1 != R.Y2 && R.X1 != R.X2)
      ++Diagonals;
  }
  EXPECT_NE(Glyphs.find('o'), std::string::npos) << Glyphs;    // f
  EXPECT_NE(Glyphs.find('\x8C'), std::string::npos) << Glyphs; // fermata
  EXPECT_NE(Glyphs.find('\xA5'), std::string::npos) << Glyphs; // accent
  EXPECT_GE(Diagonals, 2);                                     // the hairpin's lines

  // The page as a picture beside the test programs.
  TBitmap Picture(PageW, PageH);
  View->DrawPage(0, Picture.Canvas(), 100, 100, 0, 0);
  Picture.SaveToFile(
      (std::filesystem::path(ProgramDir()).parent_path() / "laid_out_marks.png").string());
}

// A note that is not drawn leaves nothing on the page: no head, stem,
// ledger line, accidental, dot or tie; the one beside it is drawn whole.
TEST_F(LaidOutMarks, AHiddenNoteDrawsNothing)
{
  const auto Drawn = [this] {
    Score.Recalculate(0);
    TRecordingCanvas Canvas(PageW, PageH);
    View->DrawPage(0, Canvas, 100, 100, 0, 0);
    int Glyphs = 0, Lines = 0;
    for (const TCanvasRecord &R : Canvas.Records()) {
      Glyphs += R.Kind == TCanvasRecordKind::Text && R.Font.Name == MusicFaceName;
      Lines += R.Kind != TCanvasRecordKind::Text;
    }
    return std::pair{Glyphs, Lines};
  };
  // A low note with ledger lines, an accidental, a dot and a tie.
  TNvNote *Low = Note(0, 256, 0x50);
  Low->SetLength(384);
  auto *Sharp = new TNvMark(Low);
  Sharp->SetItemType(itAccidental);
  Sharp->SetKind(2);
  auto *Dots = new TNvMark(Low);
  Dots->SetItemType(itDots);
  Dots->SetKind(1);
  auto *Tie = new TNvLiga(Low);
  Tie->SetFlags(TNvLiga::lfTie | TNvLiga::lfBelow);
  Tie->SetSpan(384);
  Note(384, 128, 0x50);
  const auto Shown = Drawn();
  Low->Hidden = true;
  const auto Hidden = Drawn();
  EXPECT_EQ(Hidden.first, Shown.first - 2) << "head and accidental";
  EXPECT_LT(Hidden.second, Shown.second - 3) << "stem, ledger lines, dot and tie";
  Low->Hidden = false;
  EXPECT_EQ(Drawn(), Shown);
}

// At zoom 800 a device pixel is one internal unit and the symbol sizes are
// the layout's measuring sizes: the glyphs drawn for each type and kind of
// the glyph table span exactly the width the layout measured for the mark,
// a trill's accidental included.
TEST_F(LaidOutMarks, EveryGlyphMarkIsMeasuredByTheGlyphsItIsDrawnWith)
{
  struct Row
  {
    uint8_t Type;
    std::initializer_list<uint8_t> Kinds;
  };
  const Row Rows[] = {
      {itDynamics, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {itTrill, {1, 2, 3, 4}}, // kind 0, the wave alone, has no sign
      {itTurn, {0, 1, 2, 3}},
      {itMordent, {0, 1, 2, 3}},
      {itFermata, {0, 1, 5, 6, 7, 8}},
      {itAccent, {0, 1, 3, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
      {itPedal, {0, 1}},
      {itGlyphLine, {1, 2, 3, 4, 5, 6, 7, 8}},
      {itGlyphMark, {0}},
      {itNoteGlyphG, {0}},
      {itNoteGlyphH, {0}},
      {itNoteGlyphPair, {0, 1}},
  };
  TNvMark *Marked = Mark(Measure, itDynamics, 0, 0);
  for (const Row &R : Rows)
    for (const uint8_t Kind : R.Kinds) {
      SCOPED_TRACE(testing::Message() << int(R.Type) << "/" << int(Kind));
      Marked->SetItemType(R.Type);
      Marked->SetKind(Kind);
      Score.Recalculate(0);
      ASSERT_GE(Score.PageCount, 1);
      const TNvCalcItem *Record = FirstCalcItem(*Marked);
      ASSERT_NE(Record, nullptr);
      const uint8_t Glyph = MarkGlyph(R.Type, Kind);
      const uint8_t Accidental = R.Type == itTrill ? TrillAccidentalGlyph(Kind) : 0;
      ASSERT_NE(Glyph, 0);

      TRecordingCanvas Canvas(PageW * 8, PageH * 8);
      View->DrawPage(0, Canvas, 800, 800, 0, 0);
      std::string Drawn;
      int Left = INT_MAX, Right = INT_MIN;
      for (const TCanvasRecord &C : Canvas.Records()) {
        if (C.Kind != TCanvasRecordKind::Text || C.Font.Name != MusicFaceName || C.Text.size() != 1)
          continue;
        const auto Code = static_cast<uint8_t>(C.Text[0]);
        if (Code != Glyph && (Accidental == 0 || Code != Accidental))
          continue;
        Drawn += C.Text;
        Left = std::min(Left, C.X1);
        Right = std::max(Right, C.X1 + TextWidth(C.Font, C.Text));
      }
      std::string Expected(1, static_cast<char>(Glyph));
      if (Accidental)
        Expected += static_cast<char>(Accidental);
      EXPECT_EQ(Drawn, Expected);
      // A trill or glyph line without a length keeps half its measured
      // width before its tick and the whole after it (at least 128).
      const int U = Right - Left;
      const bool Line = R.Type == itTrill || R.Type == itGlyphLine;
      EXPECT_EQ(Record->Bounds.Right - Record->Bounds.Left, Line ? std::max(U + U / 2, 128) : U);
    }
}

TEST_F(LaidOutMarks, RepeatBarlinesOfTheColumns)
{
  Note(0, 512, 0x54);
  TNvPiece *Piece = Score.GetPiece(0);
  while (Piece->ColumnCount() < 2)
    Piece->AddColumn();
  Mark(Piece->GetColumn(0), itRepeatStart, 0, 0);
  Mark(Piece->GetColumn(0), itRepeatEnd, 0, 512);
  Score.Recalculate(0);
  ASSERT_GE(Score.PageCount, 1);
  TRecordingCanvas Canvas(PageW, PageH);
  View->DrawPage(0, Canvas, 100, 100, 0, 0);
  int Dots = 0;
  for (const TCanvasRecord &R : Canvas.Records())
    Dots += R.Kind == TCanvasRecordKind::Shape && R.Shape.Kind == TShapeKind::Ellipse;
  EXPECT_EQ(Dots, 4); // two dots at each repeat on the one staff
}

} // namespace
} // namespace nv::test
