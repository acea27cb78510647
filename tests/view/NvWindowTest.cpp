// The score view control: units, areas, attaching, deferred repaints, the
// stored view state, tutor points and destruction.
#include <gtest/gtest.h>

#include <vector>

#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvStaff.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/rtl/Streams.h"
#include "support/MeasureBuilder.h"
#include "view/ViewFixture.h"

namespace nv::test {
namespace {

using ScoreView = ViewFixture;

TEST_F(ScoreView, UnitConversions)
{
  // The expected values show that fractions are cut off. Internal units are 768 to the inch,
  // eighths of a pixel at 96 dpi and zoom 100. DocToPixels at zoom 150 and 120 dpi gives 10 x 150
  // x 120 / 9600 = 18.75, kept as 18.
  struct
  {
    int Zoom, Dpi;
    const char *What;
    int In, Out;
  } Cases[] = {
      {150, 120, "DocToPixels", 10, 18},
      {100, 96, "DocToPixels", -10, -10},
      {100, 96, "InternalUnitsToPixels", 9, 1},
      {100, 96, "InternalUnitsToPixels", -9, -1}, // toward zero, not down
      {100, 96, "InternalUnitsToPixels", -7, 0},
      {200, 96, "InternalUnitsToPixels", 12, 3},
      {100, 96, "PixelsToInternalUnits", 1, 8},
      {200, 96, "PixelsToInternalUnits", 10, 40},
      {150, 120, "PixelsToInternalUnits", 18, 76}, // 18 x 76800 / 150 / 120
  };
  for (const auto &C : Cases) {
    // The resolution is set before the window is made, and each case gets a window of its own, so
    // no case depends on the zoom or resolution of the one before.
    SetScreenPixelsPerInch(C.Dpi);
    TNvWindow W(nullptr);
    W.SetZoom(C.Zoom);
    const std::string What = C.What;
    // A name that matches neither of the first two runs PixelsToInternalUnits, so a further
    // conversion in the table needs a branch of its own here.
    const int Out = What == "DocToPixels"             ? W.DocToPixels(C.In)
                    : What == "InternalUnitsToPixels" ? W.InternalUnitsToPixels(C.In)
                                                      : W.PixelsToInternalUnits(C.In);
    EXPECT_EQ(Out, C.Out) << What << "(" << C.In << ") at zoom " << C.Zoom << ", " << C.Dpi
                          << " dpi";
  }
  // The resolution is not tied to the windows above and would outlast them; the pixel values of
  // the other tests are worked out for 96.
  SetScreenPixelsPerInch(96);
}

TEST_F(ScoreView, StaffSpacingInPixels)
{
  TNvPiece *Piece = Score.AddPiece();
  TNvStaff *Staff = Piece->AddPart()->AddStaff();
  Score.Page().SetLineSpace(1.8); // millimetres: 18 tenths
  Attach(1);
  // 18 x 96 x 100 x 100 x 100 x 96 / 96 / 254000000 = 6.8
  EXPECT_EQ(View->StaffSpacingPixels(*Staff), 7);
  Staff->Block().SetU8(2, 1); // a tablature staff: 13/10 wider
  // Either order of rounding fits: 6.8 x 1.3 = 8.8 and 7 x 1.3 = 9.1 both come to 9.
  EXPECT_EQ(View->StaffSpacingPixels(*Staff), 9);
}

TEST_F(ScoreView, PageAndClientAreas)
{
  Attach(1);
  // The bars are 17 thick. Both areas end one pixel short of the horizontal bar, at 600 - 17 - 1 =
  // 582, but right at the vertical one, at 783. Rulers move the start of the page area and leave
  // the client area as it is.
  struct
  {
    bool Bars, Rulers;
    TRect Page, Client;
  } Cases[] = {{true, true, Rect(24, 24, 783, 582), Rect(0, 0, 783, 582)},
               {false, true, Rect(24, 24, 800, 600), Rect(0, 0, 800, 600)},
               {true, false, Rect(0, 0, 783, 582), Rect(0, 0, 783, 582)}};
  for (const auto &C : Cases) {
    View->SetScrollVisible(C.Bars);
    View->Rule().SetVisible(C.Rulers);
    EXPECT_EQ(View->GetPageArea(), C.Page);
    EXPECT_EQ(View->GetClientArea(), C.Client);
  }
}

TEST_F(ScoreView, ClientToDocumentAddsTheScrollAndTakesOffTheRulers)
{
  Attach(5);
  View->VertBar().SetPosition(300);
  // 50 - 24 = 26 across, and 40 - 24 + 300 = 316 down. With the rulers hidden nothing is taken
  // off: 40 + 300 = 340.
  EXPECT_EQ(View->ClientToDocument(TPoint{50, 40}), (TPoint{26, 316}));
  View->Rule().SetVisible(false);
  EXPECT_EQ(View->ClientToDocument(TPoint{50, 40}), (TPoint{50, 340}));
}

TEST_F(ScoreView, AttachingAndTheActiveView)
{
  Attach(3);
  EXPECT_EQ(Score.WindowCount(), 1);
  EXPECT_EQ(Score.ActiveWindow(), View);
  View->SetScore(&Score); // the same score: nothing
  EXPECT_EQ(Score.WindowCount(), 1);

  auto *Second = new TRecordingView(&Form);
  Second->SetParent(&Form);
  Second->SetScore(&Score);
  EXPECT_EQ(Score.WindowCount(), 2);
  EXPECT_EQ(Score.ActiveWindow(), View); // the first one stays active
  // The second view has its pages at once, from the layout the score already holds.
  EXPECT_EQ(Second->PageCount(), 3);

  Second->SetScore(nullptr);
  EXPECT_EQ(Score.WindowCount(), 1);
  EXPECT_EQ(Second->Score(), nullptr);
  EXPECT_EQ(Second->PageCount(), 3); // the page list stays as it was
  delete Second;
}

TEST_F(ScoreView, RepaintsWaitForTheOutermostEndUpdate)
{
  Attach(2);
  auto *Second = new TRecordingView(&Form);
  Second->SetParent(&Form);
  Second->SetBounds(0, 0, 400, 300);
  Second->SetScore(&Score);
  // Attaching and sizing may have recorded repaints of their own; the counts below are to hold
  // just those asked for during the update.
  Second->Invalidations.clear();

  Score.BeginUpdate();
  Score.BeginUpdate();
  View->InvalidateView();
  View->InvalidateView();
  View->InvalidateRules();
  Second->InvalidateView();
  Score.InvalidateWindows();
  EXPECT_TRUE(View->Invalidations.empty());
  EXPECT_TRUE(View->PageRepaintPending());
  EXPECT_TRUE(View->RulesRepaintPending());
  // The pending marks belong to each view and are separate for pages and rulers. InvalidateWindows
  // asks for the pages alone, or this one would be set.
  EXPECT_FALSE(Second->RulesRepaintPending());
  Score.EndUpdate();
  EXPECT_TRUE(View->Invalidations.empty()); // still inside the outer update
  Score.EndUpdate();

  // Once each: the page area, and the two ruler strips.
  ASSERT_EQ(View->Invalidations.size(), 3u);
  EXPECT_EQ(View->Count(View->GetPageArea()), 1);
  EXPECT_EQ(View->Count(Rect(0, 0, 783, 24)), 1);
  EXPECT_EQ(View->Count(Rect(0, 0, 24, 583)), 1);
  ASSERT_EQ(Second->Invalidations.size(), 1u);
  EXPECT_EQ(Second->Invalidations[0].Rect, Second->GetPageArea());
  EXPECT_FALSE(View->PageRepaintPending());
  EXPECT_FALSE(View->RulesRepaintPending());

  // Outside an update a request invalidates at once.
  View->Invalidations.clear();
  View->InvalidateView();
  EXPECT_EQ(View->Invalidations.size(), 1u);
  delete Second;
}

TEST_F(ScoreView, WritersThatRepaintNothing)
{
  Attach(2);
  View->SetStyle(wsView);
  View->LinkText = "x";
  View->SetTempoScale(50);
  View->SetTone(3);
  View->Rule().SetWidth(30);
  View->Rule().SetVisible(false);
  // The setters compare first: giving them the value they already hold must not cost a repaint.
  // The change to dsActiveVoice further down shows that a real one does.
  View->SetDataStyle(dsAll); // unchanged
  View->SetPagePerHorz(1);   // unchanged
  EXPECT_TRUE(View->Invalidations.empty());
  View->SetDataStyle(dsActiveVoice);
  EXPECT_EQ(View->Invalidations.size(), 1u);
}

TEST_F(ScoreView, RuleSettingsAndTheirOwner)
{
  // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
  // exception and checks its type.
  EXPECT_THROW(
      {
        try {
          TNvRule Orphan(nullptr);
        } catch (const Exception &E) {
          EXPECT_EQ(E.Message(), "Rule have not owner of the Window");
          throw;
        }
      },
      Exception);
  const TNvRule &Rule = View->Rule();
  EXPECT_TRUE(Rule.Visible());
  EXPECT_EQ(Rule.Width(), 24);
  EXPECT_EQ(Rule.Font().Name(), "Times New Roman");
  EXPECT_EQ(Rule.Font().Size(), 7);
  TNvWindow Other(nullptr);
  Other.Rule().SetWidth(10);
  Other.Rule().SetVisible(false);
  View->SetRule(Other.Rule());
  // The address is compared because SetRule must copy the values: Other is destroyed at the end of
  // this test, and its settings with it.
  EXPECT_EQ(&View->Rule(), &Rule); // copied into the view's own settings
  EXPECT_EQ(Rule.Width(), 10);
  EXPECT_FALSE(Rule.Visible());
}

TEST_F(ScoreView, StoredViewState)
{
  Attach(2);
  auto Stream = [](std::vector<uint8_t> Bytes) { return TMemoryStream(std::move(Bytes)); };
  {
    // Two little-endian 32-bit numbers, 3 and -2, read one after the other from the same stream:
    // each reader takes four bytes and leaves the stream at the next value. Page 3 does not exist
    // in this score of two pages, yet it is kept.
    TMemoryStream S = Stream({3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF});
    View->ReadPage(S);
    View->ReadPosition(S);
    EXPECT_EQ(View->Cursor().Page, 3); // as stored: no clamp, no repaint
    EXPECT_EQ(View->Cursor().Position, -2);
    EXPECT_TRUE(View->Invalidations.empty());
  }
  {
    // A short read replaces only the bytes it delivers.
    TMemoryStream S = Stream({0x11, 0x22});
    View->ReadMeasure(S); // over 0
    EXPECT_EQ(View->Cursor().Measure, 0x2211);
    TMemoryStream T = Stream({0x05});
    // 100 is 0x64 in its lowest byte with zeros above, so replacing that byte by 5 leaves exactly
    // 5.
    View->ReadTempoScale(T); // over 100 = 0x64
    EXPECT_EQ(View->TempoScale(), 5);
  }
  // A document's zoom is kept within the limits: 0 would divide by zero.
  struct
  {
    std::vector<uint8_t> Bytes;
    int Zoom;
  } Zooms[] = {{{0, 0, 0, 0}, 25},
               {{0x88, 0x13, 0, 0}, 975}, // 5000
               {{0xFF, 0xFF, 0xFF, 0xFF}, 25},
               {{150, 0, 0, 0}, 150}};
  for (auto &Z : Zooms) {
    TMemoryStream S = Stream(Z.Bytes);
    View->ReadZoom(S);
    EXPECT_EQ(View->Zoom(), Z.Zoom);
    // This conversion divides by the zoom, so it would fail on a stored 0 that had been let
    // through.
    EXPECT_GE(View->PixelsToInternalUnits(100), 0);
  }
}

TEST_F(ScoreView, TutorPoints)
{
  Attach(3);
  Score.SetMinPages(2);
  View->VertBar().SetPosition(200);
  // Unscrolled, and only for pages below the minimum page count.
  EXPECT_EQ(View->GetPageOrigin(1), (TPoint{24, 524}));
  EXPECT_EQ(View->GetPageOrigin(2), (TPoint{0, 0}));
  EXPECT_EQ(View->GetPageOrigin(-1), (TPoint{0, 0}));
  Score.SetMinPages(9); // beyond the pages placed
  EXPECT_EQ(View->GetPageOrigin(5), (TPoint{0, 0}));

  // Horizontal bar: 600 .. 783 x 583 .. 600; vertical: 783 .. 800 x 0 .. 583.
  TPoint P{-1, -1};
  // The points lie half a bar's thickness, 17 / 2 = 8, in from the bar's ends: 600 + 8 = 608 for
  // button 0, 783 - 8 = 775 for button 1, and 583 + 8 = 591 down.
  View->GetScrollBarPoint(true, 0, P);
  EXPECT_EQ(P, (TPoint{608, 591}));
  View->GetScrollBarPoint(true, 1, P);
  EXPECT_EQ(P, (TPoint{775, 591}));
  View->GetScrollBarPoint(false, 1, P);
  EXPECT_EQ(P, (TPoint{791, 575}));
  View->GetScrollBarPoint(false, 2, P); // another button: untouched
  EXPECT_EQ(P, (TPoint{791, 575}));
  EXPECT_EQ(View->GetRuleMarkerPoint(6).Y, View->GetRuleMarkerPoint(3).Y);
  EXPECT_EQ(View->GetRuleMarkerPoint(6).X, 16);
  EXPECT_EQ(View->GetRuleMarkerPoint(9), (TPoint{0, 0}));
  EXPECT_EQ(View->GetNoteScreenPoint(0, 0, 0, 0, 0, 0, 0), (TPoint{0, 0})); // no piece
}

TEST_F(ScoreView, FocusMakesAViewActiveAndColoursItsCaret)
{
  MakeCursorColumn();
  Attach(1);
  auto *Second = new TRecordingView(&Form);
  Second->SetParent(&Form);
  Second->SetBounds(0, 0, 400, 300);
  Second->SetScore(&Score);
  int Changed = 0;
  Score.OnActiveWindowChanged = [&](TObject *) { ++Changed; };
  int Focused = 0;
  Second->OnSetFocus = [&](TObject *) { ++Focused; };
  // Focus needs a window that is shown and active, and the messages must be processed before its
  // effects are checked. The first view is the active one until then, so focusing the second
  // counts as one change.
  Form.Show();
  ActivateWindow(Form);
  Second->SetFocus();
  Application().ProcessMessages();
  EXPECT_EQ(Score.ActiveWindow(), Second);
  EXPECT_EQ(Changed, 1);
  EXPECT_EQ(Focused, 1);
  EXPECT_TRUE(Second->FocusedView());
  View->SetFocus();
  Application().ProcessMessages();
  EXPECT_EQ(Score.ActiveWindow(), View);
  EXPECT_FALSE(Second->FocusedView());
  EXPECT_TRUE(View->FocusedView());
  // The focused caret is in CursorColor (yellow over white: blue).
  TBitmap Shot;
  GrabControl(*View, Shot);
  // TColor holds blue in its high byte: 0xFFFFFF ^ 0x00FFFF = 0xFF0000.
  EXPECT_EQ(Shot.Pixel(24 + 100, 24 + 210) & 0xFFFFFF, 0xFFFFFF ^ 0x00FFFF);
  delete Second;
}

TEST_F(ScoreView, CursorSlotPointFollowsTheScroll)
{
  Score.Page().SetLineSpace(1.8); // before the records: a change lays the score out
  MakeCursorColumn();
  Attach(2);
  const int S = View->StaffSpacingPixels(*Score.GetPiece(0)->GetPart(0)->GetStaff(0));
  // Tick 0 of the column (103 pixels in), the staff's top at 200, step 3 down.
  EXPECT_EQ(View->GetNoteScreenPoint(0, 0, 0, 0, 0, 3, -1),
            (TPoint{24 + 103, 24 + 200 + 3 * S / 2}));
  // Unlike GetPageOrigin, this point follows the scroll.
  View->VertBar().SetPosition(50);
  EXPECT_EQ(View->GetNoteScreenPoint(0, 0, 0, 0, 0, 3, -1).Y, 24 + 200 + 3 * S / 2 - 50);
  // No such staff: x only; a measure past the piece's columns: nothing.
  EXPECT_EQ(View->GetNoteScreenPoint(0, 0, 4, 0, 0, 3, -1), (TPoint{24 + 103, 0}));
  EXPECT_EQ(View->GetNoteScreenPoint(0, 0, 0, 1, 0, 3, -1), (TPoint{0, 0}));
  EXPECT_EQ(View->GetNoteScreenPoint(0, 0, 0, -1, 0, 3, -1), (TPoint{0, 0}));
}

TEST_F(ScoreView, NotePointsCountNotesAndRestsAcrossStaves)
{
  TNvCalcColumn &Column = MakeCursorColumn();
  Attach(1);
  MeasureBuilder Notes({1, 1});
  // The note at tick 8 is put between the two entries of tick 0 on purpose: counting at tick 0 has
  // to pass over it, so that index 1 is the rest on the other staff and index 2 finds nothing.
  struct
  {
    TNvItem *Item;
    TRect Bounds; // internal units
  } Records[] = {
      {&Notes.AddNote(0, 4, MakePitch(5, 0), 0), Rect(800, 1600, 880, 1680)},
      {&Notes.AddNote(8, 4, MakePitch(5, 2), 0), Rect(1600, 1600, 1680, 1680)}, // another tick
      {&Notes.AddRest(0, 4, 1), Rect(800, 2400, 960, 2560)},
  };
  for (const auto &R : Records)
    Column.Records.Take(R.Item, nullptr, 0, true).Bounds = R.Bounds;
  // The centres: (800 + 880) / 8 / 2 = 105, (1600 + 1680) / 16 = 205; the rest 110, 310.
  EXPECT_EQ(View->GetNoteScreenPoint(0, 0, 0, 0, 0, 0, 0), (TPoint{24 + 105, 24 + 205}));
  EXPECT_EQ(View->GetNoteScreenPoint(0, 0, 0, 0, 0, 0, 1), (TPoint{24 + 110, 24 + 310}));
  EXPECT_EQ(View->GetNoteScreenPoint(0, 0, 0, 0, 0, 0, 2), (TPoint{0, 0}));
  // The index starts again at 0 for each tick.
  EXPECT_EQ(View->GetNoteScreenPoint(0, 0, 0, 0, 8, 0, 0), (TPoint{24 + 205, 24 + 205}));
  // Notes is destroyed when this body ends, while the column belongs to the fixture and lives on;
  // without the reset its records would point to deleted items.
  Column.Records.Reset(); // the notes go with their own score
}

TEST_F(ScoreView, ThePageBackgroundWaitsWhileTheScoreIsLocked)
{
  Attach(1);
  TBitmap Shot(10, 10);
  Score.BeginUpdate();
  // While the score is locked the call leaves a pending mark, which is read before EndUpdate can
  // release it.
  View->DrawPageBackground(Shot.Canvas());
  EXPECT_TRUE(View->BackgroundRepaintPending());
  Score.EndUpdate();
}

} // namespace
} // namespace nv::test
