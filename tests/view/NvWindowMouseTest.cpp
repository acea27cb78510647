// The mouse over the score view: clicks at computed points of a laid-out
// score at three zooms, the hit-test's rules on hand-made staff lines, the
// cross-staff voice, panning per style, the page-button bar's press and
// release, the wheel, and the hints of links, ruler markers and page buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/GuiTestHooks.h"
#include "view/LaidOutScoreFixture.h"

namespace nv::test {
namespace {

// A place as the hit-test gives it. It has no voice, because a hit names a staff; the tests
// compare the cursor in the same form and leave its voice out.
struct THitPlace
{
  int Page, Piece, Part, Staff, Measure, Position;
  bool operator==(const THitPlace &) const = default;
};

// Lets a failed comparison print the places in words instead of raw bytes.
std::ostream &operator<<(std::ostream &Out, const THitPlace &P)
{
  return Out << "{page " << P.Page << ", piece " << P.Piece << ", part " << P.Part << ", staff "
             << P.Staff << ", measure " << P.Measure << ", tick " << P.Position << "}";
}

// Helpers that turn items and layout records into client points, scrolling them into sight first,
// and then click there. Points depend on zoom and scroll position, so they have to be computed
// after both are set.
class Mouse : public LaidOutScoreFixture
{
protected:
  THitPlace HitPlace() const
  {
    const TNvHitResult &H = View->Hit();
    return {H.Page, H.Piece, H.Part, H.Staff, H.Measure, H.Position};
  }

  // The symbol record of an item in the layout.
  static const TNvCalcItem &SymbolOf(const TNvItem &Item)
  {
    // An item can have several layout records in a chain; the first of the symbol kind is the one
    // taken.
    for (const TNvCalcItem *R = FirstCalcItem(Item); R; R = NextCalcItem(*R))
      if (R->Kind == kCalcSymbol)
        return *R;
    throw std::runtime_error("the item has no symbol record");
  }

  // A point of page Page (pixels from its corner) brought into sight:
  // the bars are scrolled to show it, and its client point is answered.
  TPoint Show(int Page, TPoint InPage)
  {
    // PageRect is in the unscrolled plane of all pages, while the area's corner is in client
    // pixels. The two are joined only in the return, where the scroll position is subtracted.
    const TRect A = View->GetPageArea();
    const TRect R = View->PageRect(Page);
    const TPoint Plane{R.Left + InPage.X, R.Top + InPage.Y};
    // Aims to leave 200 pixels before the point. With Max 1000, PageSize 600 and a point at 700,
    // the wanted 500 is cut to 400. The inner max keeps the upper bound from falling below 0,
    // which std::clamp does not allow.
    for (auto [Bar, At] : {std::pair{&View->HorzBar(), Plane.X}, {&View->VertBar(), Plane.Y}})
      Bar->SetPosition(std::clamp(At - 200, 0, std::max(Bar->Max() - Bar->PageSize(), 0)));
    // The positions are read back from the bars, since the clamping may have left them elsewhere
    // than 200 before the point. In the example the point is then 300 pixels into the area.
    return {Plane.X - View->HorzBar().Position() + A.Left,
            Plane.Y - View->VertBar().Position() + A.Top};
  }
  // The centre of an item's symbol.
  TPoint ShowItem(const TNvItem &Item, int Page = 0)
  {
    const TNvCalcItem &R = SymbolOf(Item);
    // The rectangle is used as pixels from the page's corner; Show adds the page's own place and
    // the scrolling.
    const TRect B = View->CalcItemRectToClient(R, R.Bounds);
    return Show(Page, {(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2});
  }
  // Uses the zoom of the moment, so a value kept across SetZoom no longer fits.
  int Px(int32_t Internal) const { return View->InternalUnitsToPixels(Internal); }
  const TNvCalcLine &LineAt(int Page, int Index) { return *PageAt(Page).Lines.Items(Index); }
  // The middle of a column in pixels of its page.
  int ColumnMiddle(int Piece, int Measure)
  {
    const TNvCalcColumn &C = Column(Piece, Measure);
    // The sum is converted before halving, so rounding to pixels happens once.
    return Px(C.LeftX + C.RightX) / 2;
  }

  // Press and release at one point, so no drag comes between them.
  void Click(TPoint P, TMouseButton Button = mbLeft, TShiftState Shift = {})
  {
    SendMouseDown(*View, Button, Shift, P.X, P.Y);
    SendMouseUp(*View, Button, Shift, P.X, P.Y);
  }

  const TNvNote &NoteAt(int Piece, int Part, int Measure, const TNvVoice &Voice, int Tick)
  {
    const TNvMeasure &M = *Score.GetPiece(Piece)->GetPart(Part)->GetMeasure(Measure);
    // Matches the voice by its flat index and ignores the staff, so a note of the crossing voice
    // is found on whichever staff it stands.
    for (int I = 0; I < M.ItemCount(); ++I)
      if (const auto *N = dynamic_cast<const TNvNote *>(M.GetItem(I)))
        if (N->Start() == Tick && N->VoiceAddress.Voice == Voice.FlatIndex())
          return *N;
    throw std::runtime_error("no such note");
  }
};

// The same places must come out at each zoom, both in the hit and in the cursor that follows it.
// The points cover symbols, the margin above the first staff, the band between two staves and the
// space below the last one.
TEST_F(Mouse, ClicksAtComputedPointsAtThreeZooms)
{
  struct
  {
    const char *What;
    // A function and not a point, because it has to be worked out anew after each change of zoom,
    // and calling it also scrolls the page.
    std::function<TPoint()> Point;
    THitPlace Expected;
  } Cases[] = {
      {"a note of the upper staff",
       [&] { return ShowItem(NoteAt(0, 0, 0, *A, 128)); },
       {0, 0, 0, 0, 0, 128}},
      {"the crossing voice's note on the lower staff",
       [&] { return ShowItem(NoteAt(0, 0, 1, *B, 0)); },
       {0, 0, 0, 1, 1, 0}},
      {"a rest of the second part", [&] { return ShowItem(*HalfRest); }, {0, 0, 1, 0, 2, 256}},
      {"a fermata above its note", [&] { return ShowItem(*Fermata); }, {0, 0, 0, 0, 0, 256}},
      {"a linked text in the top margin: the page's first staff",
       [&] { return ShowItem(*Link); },
       {0, 0, 0, 0, 0, 0}},
      {"between the staves, in the lower one's band",
       [&] {
         return Show(0, {ColumnMiddle(0, 0), Px(LineAt(0, 1).UpperBoundary) + 1});
       },
       {0, 0, 0, 1, 0, 0}},
      {"below the page's last staff: the last one",
       [&] {
         // Ten pixels above the page's bottom edge, below all staves. Measure 3 belongs to the
         // second system, whose last line is that of part 1.
         return Show(0, {ColumnMiddle(0, 3), View->PageRect(0).Height() - 10});
       },
       {0, 0, 1, 0, 3, 0}},
      {"the second page's second piece",
       [&] { return ShowItem(NoteAt(1, 0, 1, *E, 256), 1); },
       {1, 1, 0, 0, 1, 256}},
  };
  // 233 is there for uneven conversions between units and pixels, where rounding matters more than
  // at 50 or 100.
  for (int Zoom : {50, 100, 233}) {
    View->SetZoom(Zoom);
    for (const auto &C : Cases) {
      Click(C.Point());
      EXPECT_EQ(HitPlace(), C.Expected) << C.What << " at zoom " << Zoom;
      const TNvViewCursor &Cur = View->Cursor();
      EXPECT_EQ((THitPlace{Cur.Page, Cur.Piece, Cur.Part, Cur.Staff, Cur.Measure, Cur.Position}),
                C.Expected)
          << "the cursor: " << C.What << " at zoom " << Zoom;
    }
  }
}

// A filled page adds empty measures after the music: a click into one,
// the system's end and a step right all stop at the last measure with
// music, and no line below leads into them.
TEST_F(Mouse, OnAFilledPageTheCursorStopsAtTheLastMeasureWithMusic)
{
  Score.SetAutoMeasure(true);
  const TNvPiece &Last = *Score.GetPiece(1);
  // BuiltColumns2 counts the columns with music and BuiltColumns the fillers as well, so columns 0
  // and 1 are music and column 3, used below, is a filler.
  ASSERT_EQ(Last.BuiltColumns2, 2);
  ASSERT_GT(Last.BuiltColumns, 3) << "the page is filled";
  const int Page = Score.PageCount - 1;
  const TNvCalcColumn &Filler = Column(1, 3);
  ASSERT_TRUE(Filler.System);
  const TNvCalcLine &Line = *PageAt(Page).Lines.Items(Filler.System->FirstLine);
  const TCursorPlace End{Page, 1, 0, 0, 0, 1, 256};

  // Twelve pixels under the top of the line, in the middle of the filler column.
  Click(Show(Page, {Px(Filler.LeftX + Filler.RightX) / 2, Px(Line.TopY) + 12}));
  EXPECT_EQ(Place().Measure, 1) << "a click into a filler";
  EXPECT_EQ(Place().Piece, 1);
  // Back to the piece's start, so that End has a way to go. Right and both Downs then have to
  // leave the cursor where End put it.
  PutCursor({Page, 1, 0, 0, 0, 0, 0});
  for (uint16_t Key : {VK_END, VK_RIGHT, VK_DOWN, VK_DOWN}) {
    SendKeyDown(*View, Key, {});
    SendKeyUp(*View, Key, {});
  }
  EXPECT_EQ(Place(), End) << "End, Right and Down";
  View->GotoEnd();
  EXPECT_EQ(Place(), End);
}

// Alt+click on an item with a link follows it (the hint says so); a plain
// click on it moves the cursor as anywhere.
TEST_F(Mouse, AltClickOnALinkFollowsIt)
{
  std::vector<std::string> Followed;
  View->OnGotoLink = [&](TObject *, const std::string &L) { Followed.push_back(L); };
  const TPoint At = ShowItem(*Link);
  Click(At);
  EXPECT_TRUE(Followed.empty());
  // The plain click left the cursor in measure 0, where this item's hit lands. Starting from
  // measure 1 makes a wrong move by the Alt+click visible.
  PutCursor({0, 0, 0, 0, 0, 1, 0});
  Click(At, mbLeft, {ssAlt});
  EXPECT_EQ(Followed, std::vector<std::string>{Link->LinkText()});
  EXPECT_EQ(Place(), (TCursorPlace{0, 0, 0, 0, 0, 1, 0})) << "the cursor stays";
  // With the right button Alt does not follow the link, so the count stays at the one from before.
  Click(At, mbRight, {ssAlt});
  EXPECT_EQ(Followed.size(), 1u);
}

// A click beside the pages falls back on the staff line of the last hit, if there is one. Without
// such a line the cursor stays where it is.
TEST_F(Mouse, AClickOnNoPageMovesNothing)
{
  View->SetZoom(50); // room right of the pages
  // At zoom 50 this client point lies to the right of the pages.
  const TPoint Off{700, 300};
  Click(Off);
  EXPECT_EQ(Place(), (TCursorPlace{0, 0, 0, 0, 0, 0, 0})) << "before the first hit";
  Click(ShowItem(NoteAt(0, 0, 0, *A, 128)));
  ASSERT_EQ(View->Cursor().Position, 128);
  // Puts the cursor back while the hit and its staff line remain, so the next move comes from the
  // click alone.
  PutCursor({0, 0, 0, 0, 0, 0, 0});
  Click(Off);
  // The point is far right of the first system, which holds measures 0 and 1, so it gives the last
  // stop of measure 1, tick 256.
  EXPECT_EQ(Place(), (TCursorPlace{0, 0, 0, 0, 0, 1, 256}))
      << "the last hit's staff line at the new point: the end of its system";
  // A new layout forgets the hit's staff line.
  PutCursor({0, 0, 0, 0, 0, 1, 0});
  // The new layout rebuilds the line records, so a kept pointer would no longer name the line that
  // was hit.
  Score.Recalculate(0);
  EXPECT_EQ(View->HitLine(), nullptr);
  Click(Off);
  EXPECT_EQ(Place(), (TCursorPlace{0, 0, 0, 0, 0, 1, 0}));
}

// A click on a staff where the cursor's voice also has notes keeps that voice, even though its
// number there counts from the other staff. For a voice that does not cross, the clicked staff's
// first voice is taken.
TEST_F(Mouse, TheCrossingVoiceStaysTheCursorsOnItsSecondStaff)
{
  PutCursor({0, 0, 0, 0, 1, 1, 256}); // voice B on its own staff
  Click(ShowItem(NoteAt(0, 0, 1, *B, 0)));
  EXPECT_EQ(Place(), (TCursorPlace{0, 0, 0, 1, 1, 1, 0})) << "B is voice 1 of the lower staff";
  EXPECT_EQ(View->GetCursorVoice(), B);
  PutCursor({0, 0, 0, 0, 0, 1, 0}); // voice A
  Click(ShowItem(NoteAt(0, 0, 1, *B, 0)));
  EXPECT_EQ(View->GetCursorVoice(), C) << "A does not cross: the lower staff's first voice";
}

// The right button moves the cursor first, so a handler, such as one opening a menu, sees the
// clicked place. The left button calls the handler while the cursor is still at the old place and
// moves it afterwards.
TEST_F(Mouse, RightClickMovesTheCursorBeforeOnMouseDown)
{
  std::vector<std::string> Order;
  View->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) {
    // Notes the cursor's tick at the moment of the event, which tells whether the move came before
    // or after it.
    Order.push_back("down at tick " + std::to_string(View->Cursor().Position));
  };
  View->OnScoreClick = [&](TObject *) { Order.push_back("score click"); };
  const TPoint P = ShowItem(NoteAt(0, 0, 0, *A, 128));
  Click(P, mbRight);
  // A tick other than the clicked 128, so the second entry shows the place from before the click.
  PutCursor({0, 0, 0, 0, 0, 0, 384});
  Click(P);
  EXPECT_EQ(Order,
            (std::vector<std::string>{"down at tick 128", "down at tick 384", "score click"}));
  EXPECT_EQ(View->Cursor().Position, 128);
}

// Drags 30 pixels left and 20 up from a note at tick 128, then asks two separate things: whether
// the bars moved by the same amount, and whether the cursor went to the note. View style does
// both.
TEST_F(Mouse, PanningPerStyle)
{
  // Enlarged so that the bars have room for the drag.
  View->SetZoom(200);
  struct
  {
    TNvWindowStyle Style;
    // Press goes with the button press, Move with both the motion and the release. In the third
    // case Shift is let go after the press, and then neither the view nor the cursor moves.
    TShiftState Press, Move;
    bool Pans, MovesCursor;
  } Cases[] = {
      {wsNormal, {}, {}, false, true},
      {wsNormal, {ssAlt, ssShift}, {ssShift}, true, false},
      {wsNormal, {ssAlt, ssShift}, {}, false, false},
      {wsPreview, {}, {}, true, false},
      {wsView, {}, {}, true, true},
  };
  for (const auto &C : Cases) {
    View->SetStyle(C.Style);
    PutCursor({0, 0, 0, 0, 0, 0, 0});
    View->HorzBar().SetPosition(100);
    View->VertBar().SetPosition(100);
    const TPoint From = ShowItem(NoteAt(0, 0, 0, *A, 128));
    // Read after ShowItem, which scrolls by itself.
    const int H = View->HorzBar().Position();
    const int V = View->VertBar().Position();
    SendMouseDown(*View, mbLeft, C.Press, From.X, From.Y);
    SendMouseMove(*View, C.Move, From.X - 30, From.Y - 20);
    SendMouseUp(*View, mbLeft, C.Move, From.X - 30, From.Y - 20);
    const bool Panned =
        View->HorzBar().Position() == H + 30 && View->VertBar().Position() == V + 20;
    EXPECT_EQ(Panned, C.Pans) << "style " << C.Style;
    EXPECT_EQ(View->Cursor().Position == 128, C.MovesCursor) << "style " << C.Style;
  }
}

// Plain turns scroll, Ctrl zooms, Alt changes the fret and Shift the pitch line; in preview style
// a plain turn changes the page. The steps build on one another, each starting from the values the
// last one left.
TEST_F(Mouse, TheWheel)
{
  View->SetZoom(100);
  const TPoint P{300, 300};
  TScrollBar &V = View->VertBar();
  V.SetPosition(200);
  EXPECT_TRUE(SendMouseWheel(*View, -120, {}, P.X, P.Y));
  EXPECT_EQ(V.Position(), 260) << "a notch down: 60 pixels at zoom 100 and 96 dpi";
  SendMouseWheel(*View, 120, {}, P.X, P.Y);
  EXPECT_EQ(V.Position(), 200);
  SendMouseWheel(*View, 120, {ssCtrl}, P.X, P.Y);
  EXPECT_EQ(View->Zoom(), 125);
  // Shift alone would change the pitch line; with Ctrl held as well the zoom changes, from 125
  // back to 100.
  SendMouseWheel(*View, -120, {ssCtrl, ssShift}, P.X, P.Y);
  EXPECT_EQ(View->Zoom(), 100) << "Ctrl is tested first";
  SendMouseWheel(*View, -120, {ssAlt}, P.X, P.Y);
  EXPECT_EQ(View->CursorFret(), Score.MaxFretCount() - 1) << "below 0 wraps";
  // One step up from the highest fret wraps round to 0.
  SendMouseWheel(*View, 120, {ssAlt}, P.X, P.Y);
  EXPECT_EQ(View->CursorFret(), 0);
  const int Pitch = View->PitchLine();
  SendMouseWheel(*View, 120, {ssShift}, P.X, P.Y);
  EXPECT_EQ(View->PitchLine(), Pitch + 1);
  // With a mouse button down the event is not taken, and the zoom checked next has not changed.
  EXPECT_FALSE(SendMouseWheel(*View, 120, {ssLeft}, P.X, P.Y)) << "a button held";
  EXPECT_EQ(View->Zoom(), 100);

  View->SetStyle(wsPreview);
  SendMouseWheel(*View, -120, {}, P.X, P.Y);
  EXPECT_EQ(View->Cursor().Page, 1);
  SendMouseWheel(*View, 120, {}, P.X, P.Y);
  EXPECT_EQ(View->Cursor().Page, 0);
}

// An enabled item is armed by the press and acts on the release, wherever that happens. Items 1
// and 5 go to the score's ends, 4 turns to the next page and 3 asks through OnChoosePage.
TEST_F(Mouse, PageButtonsArmOnPressAndActOnRelease)
{
  View->SetZoom(100);
  View->SetButtonsOffset(90); // as the document's view has it, right of the ruler
  // The bar runs along the bottom of the window, so one y serves for all items.
  const int Y = View->ClientHeight() - 5;
  auto Middle = [&](int N) {
    const TRect R = View->PageButton(N);
    return TPoint{(R.Left + R.Right) / 2, Y};
  };
  // Page 1 of 2: to the first and previous pages are disabled.
  SendMouseDown(*View, mbLeft, {}, Middle(2).X, Y);
  EXPECT_EQ(View->ArmedPageButton(), 0) << "a disabled item arms nothing";
  SendMouseUp(*View, mbLeft, {}, Middle(2).X, Y);
  SendMouseDown(*View, mbLeft, {}, Middle(4).X, Y);
  EXPECT_EQ(View->ArmedPageButton(), 4);
  // Moves off the bar with the button held; the item stays armed until the release.
  SendMouseMove(*View, {ssLeft}, 400, 300);
  SendMouseUp(*View, mbLeft, {}, 400, 300);
  EXPECT_EQ(View->ArmedPageButton(), 0);
  EXPECT_EQ(View->Cursor().Page, 1) << "released elsewhere, it still turns the page";
  int Chosen = 0;
  View->OnChoosePage = [&](TObject *) { ++Chosen; };
  Click(Middle(3));
  EXPECT_EQ(Chosen, 1);
  // The cursor is on page 1 by now, so the item for the first page is enabled.
  Click(Middle(1));
  EXPECT_EQ(Place(), (TCursorPlace{0, 0, 0, 0, 0, 0, 0})) << "to the beginning";
  Click(Middle(5));
  EXPECT_EQ(Place(), (TCursorPlace{1, 1, 0, 0, 0, 1, 256})) << "to the end";
}

// Three sources of hints are tried in turn: a linked item, the ruler markers and the page buttons.
// The handlers log the numbers they are asked for, as the hint alone does not show a repeated
// question.
TEST_F(Mouse, Hints)
{
  View->SetZoom(100);
  View->LinkText = "Press Alt and click to link";
  const TPoint OnLink = ShowItem(*Link);
  SendMouseMove(*View, {}, OnLink.X, OnLink.Y);
  EXPECT_EQ(View->Hint(), "http://example.org/notes\r\nPress Alt and click to link");
  // Qualified because the view has a Cursor() of its own, the place in the score, which hides the
  // control's mouse pointer.
  EXPECT_EQ(View->TControl::Cursor(), crHandPoint);
  SendMouseMove(*View, {}, OnLink.X + 1, OnLink.Y);
  EXPECT_EQ(View->Hint(), "http://example.org/notes\r\nPress Alt and click to link")
      << "the same link changes nothing";

  std::vector<int> Asked;
  View->OnGetRuleButton = [&](TObject *, int N) {
    Asked.push_back(N);
    return "marker " + std::to_string(N);
  };
  // RuleMark does not include scrolling, so the bar's position is taken off to get a client x.
  // Marker 1 is on the horizontal ruler; marker 3 below is on the vertical one and uses y.
  const int Left = View->RuleMark(1) - View->HorzBar().Position();
  SendMouseMove(*View, {}, Left, 5);
  EXPECT_EQ(View->Hint(), "marker 1");
  SendMouseMove(*View, {}, Left + 1, 5);
  EXPECT_EQ(View->Hint(), "") << "the same marker again clears its hint";
  const int Top = View->RuleMark(3) - View->VertBar().Position();
  SendMouseMove(*View, {}, 5, Top);
  EXPECT_EQ(View->Hint(), "marker 3");
  // Marker 1 is asked for twice: the second move calls the handler too, though the hint ends up
  // empty.
  EXPECT_EQ(Asked, (std::vector<int>{1, 1, 3}));

  Asked.clear();
  View->SetButtonsOffset(90);
  View->OnGetPageButton = [&](TObject *, int N) {
    Asked.push_back(N);
    return "button " + std::to_string(N);
  };
  for (int N : {6, 7, 8}) {
    const TRect R = View->PageButton(N);
    SendMouseMove(*View, {}, (R.Left + R.Right) / 2, View->ClientHeight() - 5);
  }
  EXPECT_EQ(Asked, (std::vector<int>{6, 7, 8})) << "the undrawn items answer hints";
  EXPECT_EQ(View->Hint(), "button 8");
}

// --- The hit-test's rules on hand-made staff lines ---

class HitRules : public ViewFixture
{
protected:
  // One system of two staves of one part: staff 0 from y 200, staff 1 from
  // y 300 (pixels at zoom 100), the boundary between them at 280; one 2/4
  // column from x 100 with a pixel per tick. Staff 0 has notes at ticks 0
  // and 128 and a rest at 192, staff 1 a note at 64.
  HitRules()
  {
    Score.Page().SetLineSpace(2.0); // a staff space of 8 pixels
    TNvCalcSystem &System = MakeOwnSystem(2);
    TNvPiece *Piece = System.Piece;
    TNvPart *Part = Piece->GetPart(0);
    Upper = Part->GetStaff(0);
    Lower = Part->GetStaff(1);
    TNvCalcPage &Page = Score.LayoutPools().PageRecord(Score, 0);
    // Layout records are in internal units, 8 to a pixel at zoom 100, hence the factor in the
    // coordinates below.
    auto AddLine = [&](TNvStaff *Staff, int Top, int UpperBound, int LowerBound) {
      TNvCalcLine &Line = Page.Lines.Take();
      // The line's own index on the page; it is already in the list here, so the count is one too
      // high.
      Line.PageIndex = static_cast<uint16_t>(Page.Lines.Count() - 1);
      Line.Staff = Staff;
      Line.System = &System;
      Line.Flags = kLineVisible;
      Line.LeftX = 100 * 8;
      Line.RightX = 360 * 8;
      Line.TopY = Line.InnerTop = Top * 8;
      // Five staff lines have four spaces of 8 pixels between them, 32 in all.
      Line.BottomY = Line.InnerBottom = (Top + 32) * 8;
      Line.UpperBoundary = UpperBound * 8;
      Line.LowerBoundary = LowerBound * 8;
    };
    // The lower boundary of one staff equals the upper one of the next, 280, so no y between them
    // falls outside both bands.
    AddLine(Upper, 200, 0, 280);
    AddLine(Lower, 300, 280, 500);
    TNvCalcColumn &Col = Score.LayoutPools().ColumnRecord(*Piece, 0);
    Col.Reset();
    Col.System = &System;
    Col.Length = 256;
    // Two quarters of 128 ticks, matching the length of 256.
    Col.Signature = 0x0204;
    Col.LeftX = 100 * 8;
    Col.RightX = 360 * 8;
    Col.PrepareTicks(256);
    // Both ends are included, so the column's end has an x too. The x values count from the
    // column's left edge: tick 64 is at pixel 164 of the page.
    for (int T = 0; T <= 256; ++T)
      Col.SetTickX(T, T * 8);
    Piece->BuiltColumns = Piece->PlacedColumns = 1;
    System.Columns.push_back(&Col);
    TNvMeasure &M = *Part->GetMeasure(0);
    for (auto [Tick, Staff, Rest] :
         {std::tuple{0, 0, false}, {128, 0, false}, {192, 0, true}, {64, 1, false}}) {
      // The cast gives both branches one type, which the conditional operator needs for two
      // unrelated pointer classes.
      TNvItem *Item = Rest ? static_cast<TNvItem *>(new TNvPause(&M)) : new TNvNote(&M);
      Item->SetU16(Rest ? 0 : 2, static_cast<uint16_t>(Tick));
      // Just the notes get a staff here; the rest keeps the one it was created with and counts for
      // staff 0.
      if (auto *N = dynamic_cast<TNvNote *>(Item))
        N->VoiceAddress.Staff = static_cast<uint8_t>(Staff);
    }
    Attach(1);
  }
  // The client point of a tick's x and a page y at zoom 100, not scrolled.
  static TPoint At(int Tick, int Y) { return {24 + 100 + Tick, 24 + Y}; }

  // Set in the constructor and owned by the score's part, not by the fixture.
  TNvStaff *Upper = nullptr;
  TNvStaff *Lower = nullptr;
};

// A step is half a staff space, 4 pixels, and the top line is 70: y 232 is 8 steps lower, so 62.
// At y 285 the lower staff's top line is 15 pixels below, nearly 4 steps, which gives 74. Unlike
// SnapPosition, the hit-test settles equal distances for the later note.
TEST_F(HitRules, StaffPitchAndPosition)
{
  ASSERT_EQ(View->StaffSpacingPixels(*Upper), 8);
  struct
  {
    const char *What;
    TPoint Point;
    int Staff, PitchLine, Position;
  } Cases[] = {
      {"the top line", At(0, 200), 0, 70, 0},
      {"the bottom line", At(0, 232), 0, 62, 0},
      {"a staff space above, within the tolerance", At(0, 192), 0, 72, 0},
      {"between two notes at equal distance: the later", At(64, 216), 0, 66, 128},
      {"the rest", At(190, 216), 0, 66, 192},
      {"only notes of the clicked staff count", At(64, 316), 1, 66, 64},
      {"in the lower staff's band", At(0, 285), 1, 74, 64},
      {"far below: the lowest step, never the highest", At(0, 490), 1, 37, 64},
  };
  for (const auto &C : Cases) {
    View->HitTest(C.Point);
    const TNvHitResult &H = View->Hit();
    EXPECT_EQ(H.Staff, C.Staff) << C.What;
    EXPECT_EQ(H.PitchLine, C.PitchLine) << C.What;
    EXPECT_EQ(H.Position, C.Position) << C.What;
    EXPECT_EQ(H.Measure, 0) << C.What;
  }
}

// String lines count from the bottom, so the top one of six is 5. They lie 10 pixels apart, 8 * 13
// / 10 cut to whole pixels: y 220 is two lines down and gives 3. Points above or below the staff
// take the nearest outer line, as y 270 and y 150 show.
TEST_F(HitRules, TablatureLines)
{
  Upper->Block().SetU8(1, 6); // six lines
  Upper->Block().SetU8(2, 1); // tablature
  const int S = View->StaffSpacingPixels(*Upper);
  ASSERT_EQ(S, 10) << "13/10 of a staff space";
  for (auto [Y, Line] :
       {std::pair{200, 5}, {200 + 5 * S, 0}, {200 + 2 * S, 3}, {270, 0}, {150, 5}}) {
    View->HitTest(At(0, Y));
    EXPECT_EQ(View->Hit().TabLine, Line) << "y " << Y;
  }
}

// Pitch comes from dividing by the staff spacing, so a spacing of 0 must be caught first. The
// staff and the tick do not depend on it and are still found.
TEST_F(HitRules, AStaffSpacingOfZeroDividesNothing)
{
  Upper->Block().SetU8(6, 0); // a stored staff size of 0
  ASSERT_EQ(View->StaffSpacingPixels(*Upper), 0);
  View->HitTest(At(0, 216));
  EXPECT_EQ(View->Hit().Staff, 0);
  EXPECT_EQ(View->Hit().Position, 0);
}

TEST_F(HitRules, NothingWhilePlaying)
{
  // A real hit before playing starts, so that a later hit on the lower staff would show as a
  // change.
  View->HitTest(At(0, 216));
  ASSERT_EQ(View->Hit().Staff, 0);
  View->PretendPlaying(true);
  View->HitTest(At(0, 316));
  // Both ways in are tried, the bare hit-test and the click that also moves the cursor; the hit
  // and the cursor must stay on staff 0.
  View->ClickToCursor(At(0, 316));
  EXPECT_EQ(View->Hit().Staff, 0);
  EXPECT_EQ(View->Cursor().Staff, 0);
  View->PretendPlaying(false);
}

} // namespace
} // namespace nv::test
