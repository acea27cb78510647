// Marks laid out by the layout itself and drawn through the view: the
// records that a recalculation makes for dynamics, hairpins, accents,
// fermatas and trills reach the mark painters with their glyphs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/NvColumn.h"
#include "model/NvMark.h"
#include "model/NvMeasure.h"
#include "model/NvNotes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/RecordingCanvas.h"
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
