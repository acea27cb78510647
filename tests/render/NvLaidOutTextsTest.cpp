// Ties, texts, tempo marks and page objects laid out by a recalculation and
// drawn through the view: the records that the layout makes reach the span,
// text, tempo and free-object painters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/items/NvPageObjects.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/RecordingCanvas.h"
#include "render/PaintRecordFixture.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

class LaidOutTexts : public PaintRecordFixture
{
protected:
  LaidOutTexts()
  {
    // Laid out by the recalculation itself: no lock, a second measure and a
    // treble clef.
    Score.EndUpdate();
    Part->AddMeasure();
    auto *Clef = new TNvMark(Measure);
    Clef->SetItemType(itClef);
    Clef->SetKind(1);
  }

  // A note of Value ticks at Tick on the pitch byte.
  TNvNote *Note(int Tick, int Value, uint8_t Pitch)
  {
    auto *N = new TNvNote(Measure);
    N->SetStart(static_cast<uint16_t>(Tick));
    N->SetValue(static_cast<uint16_t>(Value));
    N->SetLength(static_cast<uint16_t>(Value));
    N->SetPitch(Pitch);
    return N;
  }

  std::vector<TCanvasRecord> Drawn()
  {
    Canvas.Clear();
    View->DrawPage(0, Canvas, 100, 100, 0, 0);
    return Canvas.Records();
  }
  static bool HasText(const std::vector<TCanvasRecord> &Records, const std::string &Text)
  {
    for (const TCanvasRecord &R : Records)
      if (R.Kind == TCanvasRecordKind::Text && R.Text == Text)
        return true;
    return false;
  }
};

TEST_F(LaidOutTexts, TiesTempoMarksAndPageTextsOfARealLayout)
{
  TNvNote *First = Note(0, 256, 0x54);
  Note(256, 256, 0x54);
  auto *Tie = new TNvLiga(First);
  Tie->SetFlags(TNvLiga::lfTie);
  // A tempo mark belongs to the piece's column.
  TNvPiece *Piece = Score.GetPiece(0);
  while (Piece->ColumnCount() < 1)
    Piece->AddColumn();
  auto *Tempo = new TNvMark(Piece->GetColumn(0));
  Tempo->SetItemType(itTempo);
  Tempo->SetKind(2);
  Tempo->SetValue(112);
  auto *Title = new TNvText(&Score);
  Title->Lines().Add("Sonatine");
  Title->SetX(400);
  Title->SetY(200);
  Title->SetFontSize(14);
  Score.Recalculate(0);
  ASSERT_GE(Score.PageCount, 1);

  const std::vector<TCanvasRecord> Records = Drawn();
  EXPECT_TRUE(HasText(Records, "Sonatine"));
  EXPECT_TRUE(HasText(Records, ","));
  EXPECT_TRUE(HasText(Records, "=112"));
  int Bands = 0;
  for (const TCanvasRecord &R : Records)
    Bands += R.Kind == TCanvasRecordKind::Shape && R.Shape.Kind == TShapeKind::Path && R.Filled;
  EXPECT_EQ(Bands, 1); // the tie

  TBitmap Picture(PageW, PageH);
  View->DrawPage(0, Picture.Canvas(), 100, 100, 0, 0);
  Picture.SaveToFile(
      (std::filesystem::path(ProgramDir()).parent_path() / "laid_out_texts.png").string());
}

TEST_F(LaidOutTexts, LyricsAndChordSymbolsOfARealLayout)
{
  Note(0, 512, 0x54);
  auto *Lyric = new TNvLyric(Measure);
  Lyric->SetItemType(itLyric);
  Lyric->Lines().Add("Ah");
  auto *Chord = new TNvChord(Measure);
  Chord->Runs().push_back(TNvChordRun{{}, "Cmaj7"});
  Score.Recalculate(0);
  ASSERT_GE(Score.PageCount, 1);
  const std::vector<TCanvasRecord> Records = Drawn();
  EXPECT_TRUE(HasText(Records, "Ah"));
  EXPECT_TRUE(HasText(Records, "Cmaj7"));
}

} // namespace
} // namespace nv::test
