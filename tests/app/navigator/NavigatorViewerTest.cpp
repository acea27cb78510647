// The navigator over documents opened in the main window's tabs: what the
// ruler draws, the click that moves the cursor, and a score that goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/main/ProgramModule.h"
#include "app/main/ProgramTestStart.h"
#include "app/navigator/Navigator.h"
#include "app/navigator/NavigatorRuler.h"
#include "app/navigator/NavigatorViewer.h"
#include "components/menus/KaMenuItem.h"
#include "components/notebook/KaPageControl.h"
#include "components/skins/KaFormDesigner.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Input.h"
#include "platform/rtl/Settings.h"
#include "support/DocumentWriter.h"
#include "support/RealWindow.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

// A one-part MusicXML score of whole notes; a lettered rehearsal mark opens
// measure index Rehearsal (none when negative).
std::string XmlScore(int Measures, int Rehearsal)
{
  std::string S = "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
                  "<score-part id=\"P1\"><part-name>P</part-name></score-part></part-list>"
                  "<part id=\"P1\">";
  for (int M = 0; M < Measures; ++M) {
    S += "<measure number=\"" + std::to_string(M + 1) + "\">";
    if (M == 0)
      S += "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type>"
           "</time><clef><sign>G</sign><line>2</line></clef></attributes>";
    if (M == Rehearsal)
      S += "<direction placement=\"above\"><direction-type><rehearsal>A</rehearsal>"
           "</direction-type></direction>";
    S += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration>"
         "<type>whole</type></note></measure>";
  }
  return S + "</part></score-partwise>";
}

// What a ruler drew, sorted by kind: the places of the strokes across the
// ruler and the texts with their left edges.
struct TRulerDrawing
{
  std::vector<int> Labelled;    // across 35..38
  std::vector<int> Short;       // across 37..38
  std::vector<int> PieceStarts; // across 38..43
  std::vector<int> Rehearsals;  // across 18..26 (the two end strokes too)
  std::vector<std::string> Numbers;
  std::vector<std::string> RehearsalLabels;
  std::vector<TCanvasRecord> Frames; // rectangles and ellipses over the bar
  std::vector<TCanvasRecord> Band;   // the page segments, across 52..58
  std::vector<std::string> PageNumbers;
  size_t Records = 0;
};

TRulerDrawing Drawn(TNvNavigatorViewer &Viewer)
{
  TRecordingCanvas Canvas(Viewer.ClientWidth(), Viewer.ClientHeight());
  Viewer.DrawRuler(Canvas);
  TRulerDrawing D;
  D.Records = Canvas.Records().size();
  for (const TCanvasRecord &R : Canvas.Records()) {
    if (R.Kind == TCanvasRecordKind::Line && R.X1 == R.X2) {
      if (R.Y1 == 35 && R.Y2 == 38)
        D.Labelled.push_back(R.X1);
      else if (R.Y1 == 37 && R.Y2 == 38)
        D.Short.push_back(R.X1);
      else if (R.Y1 == 38 && R.Y2 == 43)
        D.PieceStarts.push_back(R.X1);
      else if (R.Y1 == 18 && R.Y2 == 26)
        D.Rehearsals.push_back(R.X1);
    } else if (R.Kind == TCanvasRecordKind::Shape && R.Y1 == 4)
      D.Frames.push_back(R);
    else if (R.Kind == TCanvasRecordKind::Shape && R.Y1 == 52)
      D.Band.push_back(R);
    else if (R.Kind == TCanvasRecordKind::Text && R.Y1 == 42)
      D.PageNumbers.push_back(R.Text);
    else if (R.Kind == TCanvasRecordKind::Text && R.Y1 == 26)
      D.Numbers.push_back(R.Text);
    else if (R.Kind == TCanvasRecordKind::Text && R.Y1 == 7)
      D.RehearsalLabels.push_back(R.Text);
  }
  return D;
}

class NavigatorTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // Floating, so that the ruler is sized through the navigator's window.
    WriteRegBool("FProgramModule", "NavigatorAttached", false, Store);
    Main = test::MakeProgramModule(Store, Notices);
    Navigator = Main->Navigator();
    ASSERT_NE(Navigator, nullptr);
    Viewer = Navigator->Viewer;
  }

  std::string Written(const std::string &Name, const std::string &Text)
  {
    const std::string Path = Dir / Name;
    std::ofstream(Path, std::ios::binary) << Text;
    return Path;
  }
  std::string Written(const std::string &Name, const test::TDocumentRecord &Document)
  {
    const std::vector<uint8_t> Bytes = test::WriteDocument(Document);
    return Written(Name, std::string(Bytes.begin(), Bytes.end()));
  }

  // Opens Path in a tab; the navigator then shows its score.
  TNvScore &Open(const std::string &Path)
  {
    Main->OpenDocument(Path, false);
    TNvScore *Score = Main->ActiveScore();
    EXPECT_NE(Score, nullptr) << (Notices.empty() ? "" : Notices.back());
    return *Score;
  }
  TNvWindow &ActiveView(TNvScore &Score)
  {
    return *dynamic_cast<TNvWindow *>(Score.ActiveWindow());
  }

  // A ruler of Pixels per column over Columns columns.
  void SizeRuler(int Columns, int Pixels)
  {
    Navigator->SetClientWidth(2 * kRulerMargin + Pixels * Columns);
    Navigator->SetClientHeight(72);
    ASSERT_EQ(Viewer->ClientWidth(), Navigator->ClientWidth());
  }

  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  std::vector<std::string> Notices;
  std::unique_ptr<TFProgramModule> Main;
  TFNavigator *Navigator = nullptr;
  TNvNavigatorViewer *Viewer = nullptr;
};

TEST_F(NavigatorTest, EveryTenthMeasureIsNumberedAndAClickMovesTheCursorToItsColumn)
{
  TNvScore &Score = Open(Written("long.xml", XmlScore(58, 13)));
  ASSERT_EQ(Viewer->Score(), &Score);
  // The page is filled up with empty measures after the 58 of the music;
  // the ruler counts the music's alone.
  ASSERT_EQ(Score.ColumnCounter1, 58);
  ASSERT_GT(Score.ColumnCounter2, 100);
  const int Total = 58;
  ASSERT_EQ(int(NavigatorColumns(Score).size()), Total);
  SizeRuler(Total, 10);

  const TRulerDrawing D = Drawn(*Viewer);
  std::vector<int> Places;
  std::vector<std::string> Numbers;
  for (int C = 0; C < Total; C += 10) {
    Places.push_back(RulerPlace(C, 10));
    Numbers.push_back(std::to_string(C + 1));
  }
  EXPECT_EQ(D.Labelled, Places);
  EXPECT_EQ(D.Numbers, Numbers);
  EXPECT_EQ(D.Short.size(), size_t(Total) - Places.size())
      << "every other column, the rehearsal mark's too";
  EXPECT_EQ(D.PieceStarts, std::vector<int>{10});
  // The end strokes, then the rehearsal mark's at column 13.
  EXPECT_EQ(D.Rehearsals, (std::vector<int>{10, RulerPlace(Total, 10), 140}));
  EXPECT_EQ(D.RehearsalLabels, std::vector<std::string>{"A"});
  ASSERT_EQ(D.Frames.size(), 1u) << "letters in a box";
  EXPECT_EQ(D.Frames[0].X1, 141);
  EXPECT_EQ(D.Frames[0].Y2, 16);
  EXPECT_EQ(D.Frames[0].Shape.Kind, TShapeKind::Rectangle);

  // A click on column 20 moves the cursor there, and the marker follows.
  TNvWindow &View = ActiveView(Score);
  ASSERT_EQ(View.Cursor().Measure, 0);
  SendClick(*Viewer, RulerPlace(20, 10) + 2, 30);
  EXPECT_EQ(View.Cursor().Piece, 0);
  EXPECT_EQ(View.Cursor().Measure, 20);
  EXPECT_EQ(Viewer->MarkerMeasure(), 20);
  TRecordingCanvas Marker(Viewer->ClientWidth(), Viewer->ClientHeight());
  Viewer->DrawMarker(Marker);
  ASSERT_EQ(Marker.Records().size(), 1u);
  EXPECT_EQ(Marker.Records()[0].Rect(), (TRect{213, 18, 213, 60})) << "a quarter column in";
  EXPECT_EQ(Marker.Records()[0].Color, clYellow);

  // The column under the cursor, past the end, left of the start: nothing.
  EXPECT_FALSE(Viewer->JumpTo(RulerPlace(20, 10) + 5, 30));
  for (int X : {RulerPlace(Total, 10) + 4, 2}) {
    EXPECT_FALSE(Viewer->JumpTo(X, 30)) << X;
    EXPECT_EQ(View.Cursor().Measure, 20) << X;
  }

  // A vertical ruler takes the click's Y.
  Viewer->SetOrientation(noVertical);
  Navigator->SetClientWidth(72);
  Navigator->SetClientHeight(2 * kRulerMargin + 10 * Total);
  EXPECT_TRUE(Viewer->JumpTo(30, RulerPlace(41, 10) + 1));
  EXPECT_EQ(View.Cursor().Measure, 41);
}

TEST_F(NavigatorTest, PiecesStartWithAStrokeAndStandAlonePiecesAreLeftOut)
{
  test::TDocumentRecord Document = test::GeneratedDocument(1, 6);
  test::TPieceRecord Apart = test::GeneratedDocument(1, 3).Pieces[0];
  Apart.Block.U8(12, 1).U16(14, 1); // stand-alone, on page 1
  test::TPieceRecord Second = test::GeneratedDocument(1, 4).Pieces[0];
  Document.Pieces = {Document.Pieces[0], Apart, Second};
  TNvScore &Score = Open(Written("pieces.sfd", Document));
  ASSERT_EQ(Score.PieceCount(), 3);

  const std::vector<TNavigatorColumn> Columns = NavigatorColumns(Score);
  // Each piece on a page of its own, filled up with empty measures that the
  // ruler leaves out, as it does the stand-alone piece between them.
  ASSERT_EQ(Columns.size(), 10u);
  for (size_t I = 0; I < Columns.size(); ++I) {
    EXPECT_EQ(Columns[I].Piece, I < 6 ? 0 : 2) << I;
    EXPECT_EQ(Columns[I].Page, I < 6 ? 0 : 1) << I;
    EXPECT_EQ(Columns[I].Measure, int(I < 6 ? I : I - 6)) << I;
  }
  EXPECT_EQ(NavigatorColumnOf(Columns, 2, 1), 7);
  EXPECT_EQ(NavigatorColumnOf(Columns, 1, 0), -1) << "the stand-alone piece has no column";

  SizeRuler(10, 20);
  const TRulerDrawing D = Drawn(*Viewer);
  EXPECT_EQ(D.PieceStarts, (std::vector<int>{RulerPlace(0, 20), RulerPlace(6, 20)}));
  // The page band: page 1 grey over its six columns, page 2 white after it.
  ASSERT_EQ(D.Band.size(), 2u);
  EXPECT_EQ(D.Band[0].Rect(), (TRect{10, 52, RulerPlace(6, 20), 58}));
  EXPECT_EQ(D.Band[0].Color, RGBColor(128, 128, 128));
  EXPECT_EQ(D.Band[1].Rect(), (TRect{RulerPlace(6, 20), 52, RulerPlace(10, 20), 58}));
  EXPECT_EQ(D.Band[1].Color, clWhite);
  EXPECT_EQ(D.PageNumbers, (std::vector<std::string>{"1", "2"}));

  // A click on the second piece's third measure.
  TNvWindow &View = ActiveView(Score);
  EXPECT_TRUE(Viewer->JumpTo(RulerPlace(8, 20) + 1, 30));
  EXPECT_EQ(View.Cursor().Piece, 2);
  EXPECT_EQ(View.Cursor().Measure, 2);
  EXPECT_EQ(View.Cursor().Page, 1);
  EXPECT_EQ(Viewer->MarkerPiece(), 2);
}

TEST_F(NavigatorTest, NoDocumentAClosedOneOrAFreedScoreDrawsNothing)
{
  TBitmap Picture;
  // No document open: an empty ruler.
  EXPECT_EQ(Viewer->Score(), nullptr);
  EXPECT_EQ(Drawn(*Viewer).Records, 0u);

  Open(Written("short.xml", XmlScore(8, -1)));
  SizeRuler(8, 20);
  EXPECT_GT(Drawn(*Viewer).Records, 0u);

  // Closing the document takes its score out of the navigator.
  Main->Action("AClose")->Execute();
  ASSERT_EQ(Main->ActiveScore(), nullptr);
  EXPECT_EQ(Viewer->Score(), nullptr);
  EXPECT_EQ(Drawn(*Viewer).Records, 0u);
  EXPECT_FALSE(Viewer->JumpTo(30, 30));
  GrabControl(*Viewer, Picture);

  // A score freed without a word to the navigator is forgotten all the same;
  // a score never laid out has nothing to draw.
  auto *Loose = new TNvScore(nullptr);
  Viewer->SetScore(Loose);
  EXPECT_EQ(Drawn(*Viewer).Records, 0u);
  EXPECT_FALSE(Viewer->JumpTo(30, 30));
  delete Loose;
  EXPECT_EQ(Viewer->Score(), nullptr);
  GrabControl(*Viewer, Picture);

  // A narrow navigator has no room for a ruler.
  TNvScore &Again = Open(Written("again.xml", XmlScore(8, -1)));
  ASSERT_EQ(Viewer->Score(), &Again);
  Navigator->SetClientWidth(2 * kRulerMargin);
  EXPECT_EQ(Drawn(*Viewer).Records, 0u);
  EXPECT_FALSE(Viewer->JumpTo(kRulerMargin, 30));
}

TEST_F(NavigatorTest, ItShowsTheActiveTabsScore)
{
  TNvScore &First = Open(Written("first.xml", XmlScore(8, -1)));
  TNvScore &Second = Open(Written("second.xml", XmlScore(12, -1)));
  EXPECT_EQ(Viewer->Score(), &Second);
  Main->PCFiles->SetActivePage(Main->PCFiles->GetPage(0));
  ASSERT_EQ(Main->ActiveScore(), &First);
  EXPECT_EQ(Viewer->Score(), &First);
  // Closing the shown document leaves the other one on the ruler.
  Main->Action("AClose")->Execute();
  ASSERT_EQ(Main->ActiveScore(), &Second);
  EXPECT_EQ(Viewer->Score(), &Second);
}

class NavigatorPictures : public NavigatorTest
{
};

// The floating navigator over the main window that shows a corpus score with
// rehearsal marks, then the same navigator turned upright.
TEST_F(NavigatorPictures, ShownInARealWindow)
{
  if (const std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  const std::string Path = test::CorpusDir() + "/musicxml-suite/31a-Directions.xml";
  if (test::CorpusDir().empty() || !std::filesystem::exists(Path))
    GTEST_SKIP() << "no corpus";
  Main->SetBounds(0, 0, 1200, 900);
  Main->Show();
  TNvScore &Score = Open(Path);
  Main->ANavigatorExecute();
  ASSERT_TRUE(Navigator->Visible());
  Navigator->SetLeft(Main->Left() + 60);
  Navigator->SetTop(Main->Top() + Main->Height() - Navigator->Height() - 40);
  ASSERT_TRUE(Viewer->JumpTo(RulerPlace(6, 800.0 / NavigatorColumns(Score).size()), 30));
  EXPECT_TRUE(test::SaveScreenshot(*Navigator, "navigator.png"));
  EXPECT_TRUE(test::SaveScreenshot(*Main, "navigator_over_score.png"));
  Navigator->ToggleButtonAlign();
  Navigator->SetTop(Main->Top() + 60);
  EXPECT_TRUE(test::SaveScreenshot(*Navigator, "navigator_vertical.png"));
}

// Docked (as at a first start), the ruler fills the navigator's tool page
// under the score and answers clicks there.
TEST_F(NavigatorPictures, DockedUnderTheScore)
{
  Main.reset();
  WriteRegBool("FProgramModule", "NavigatorAttached", true, Store);
  Main = test::MakeProgramModule(Store, Notices);
  Navigator = Main->Navigator();
  ASSERT_NE(Navigator, nullptr);
  Viewer = Navigator->Viewer;
  EXPECT_FALSE(Navigator->Floating());
  Main->SetWindowState(TWindowState::wsNormal);
  Main->SetBounds(0, 0, 1200, 900);
  Main->Show();
  Application().ProcessMessages();
  TNvScore &Score = Open(Written("docked.xml", XmlScore(30, 4)));
  ASSERT_EQ(Viewer->Score(), &Score);
  ASSERT_GT(Viewer->ClientWidth(), 2 * kRulerMargin) << "the tool page gives it room";
  EXPECT_FALSE(Drawn(*Viewer).Numbers.empty());
  const double Scale =
      double(Viewer->ClientWidth() - 2 * kRulerMargin) / NavigatorColumns(Score).size();
  EXPECT_TRUE(Viewer->JumpTo(RulerPlace(12, Scale) + 1, 30));
  EXPECT_EQ(dynamic_cast<TNvWindow *>(Score.ActiveWindow())->Cursor().Measure, 12);

  if (!test::NoRealWindow().empty())
    return;
  EXPECT_TRUE(test::SaveScreenshot(*Main, "navigator_docked.png"));
}

TEST(NavigatorForm, BoundsAndButtonAlignAreKeptInItsSettings)
{
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  WriteRegString("FNavigator", "Bounds", "30,40,500,x", Store);
  WriteRegInteger("FNavigator", "ButtonAlign", 1, Store);
  {
    std::unique_ptr<TFNavigator> Form(CreateForm<TFNavigator>(nullptr, &Store));
    const int DesignedHeight = Form->Height();
    EXPECT_EQ(Form->Left(), 30);
    EXPECT_EQ(Form->Top(), 40);
    EXPECT_EQ(Form->Width(), 500);
    EXPECT_EQ(Form->Height(), DesignedHeight) << "no integer keeps the height";
    ASSERT_TRUE(Form->Floating());
    EXPECT_EQ(Form->ButtonAlign(), 1);
    Form->ApplyButtonAlign();
    EXPECT_EQ(Form->Viewer->Orientation(), noVertical);

    // Flipping it floats a horizontal ruler 800 x 100 and stores 0.
    Form->ToggleButtonAlign();
    EXPECT_EQ(Form->ButtonAlign(), 0);
    EXPECT_EQ(Form->Viewer->Orientation(), noHorizontal);
    EXPECT_EQ(Form->ClientWidth(), 800);
    EXPECT_EQ(Form->ClientHeight(), 100);
    EXPECT_EQ(ReadRegInteger("FNavigator", "ButtonAlign", -1, Store), 0);
    Form->SetBounds(60, 70, 820, 130);
  }
  EXPECT_EQ(ReadRegString("FNavigator", "Bounds", "", Store), "60,70,820,130");

  // The caption's dock button and minimising ask to dock.
  {
    std::unique_ptr<TFNavigator> Form(CreateForm<TFNavigator>(nullptr, &Store));
    int Requests = 0;
    Form->OnDockRequest = [&](TObject *) { ++Requests; };
    ASSERT_NE(Form->Look(), nullptr);
    Form->Look()->ClickButton(*Form->Look()->Buttons().Items(1));
    EXPECT_EQ(Requests, 1);
    EXPECT_TRUE(Form->Look()->Buttons().Items(2)->Visible()) << "the alignment button";
    Form->SetWindowState(TWindowState::wsMinimized);
    EXPECT_EQ(Form->WindowState(), TWindowState::wsNormal);
    EXPECT_EQ(Requests, 2);
  }

  // Docked (its panel on a page elsewhere), it neither flips nor stores its
  // place.
  WriteRegString("FNavigator", "Bounds", "", Store);
  {
    std::unique_ptr<TForm> Host(CreateForm<TForm>(nullptr));
    auto *Page = new TPanel(Host.get());
    Page->SetParent(Host.get());
    std::unique_ptr<TFNavigator> Form(CreateForm<TFNavigator>(nullptr, &Store));
    Form->PClient->SetParent(Page);
    EXPECT_FALSE(Form->Floating());
    Form->ToggleButtonAlign();
    EXPECT_EQ(Form->ButtonAlign(), 0);
    EXPECT_EQ(ReadRegInteger("FNavigator", "ButtonAlign", -1, Store), 0);
  }
  EXPECT_EQ(ReadRegString("FNavigator", "Bounds", "", Store), "");
}

} // namespace
} // namespace nv
