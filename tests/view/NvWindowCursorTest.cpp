// The view's cursor over a laid-out score: scripted keys that walk it across
// stops, measures, voices, staves, systems, pages and pieces, validation
// after a new layout, and the setters' bounds; snapping to cursor stops on
// hand-made columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/items/NvMark.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/GuiTestHooks.h"
#include "view/LaidOutScoreFixture.h"

namespace nv::test {
namespace {

using Cursor = LaidOutScoreFixture;

// Pins the fixture's page, system and line counts, so a changed layout fails here first and not as
// many odd cursor places. Piece 0 has three staff lines to a system: two systems make the 6 lines
// of page 0, and one more plus the single line of piece 1 makes the 4 of page 1.
TEST_F(Cursor, TheFixtureIsLaidOutAsItSays)
{
  // The tables below rely on this layout.
  EXPECT_EQ(Describe(), "pages 2 | page 0 [piece 0: 0 1] [piece 0: 2 3] lines 6 | page 1 [piece 0: "
                        "4 5] [piece 1: 0 1] lines 4");
}

// One key press and the place the cursor must hold after it. Steps build on each other: a step
// starts where the one before it ended, so adding or removing one shifts the start of those that
// follow.
struct TKeyStep
{
  uint16_t Key;
  TShiftState Shift;
  // Page, piece, part, staff, voice, measure and tick, in that order.
  TCursorPlace Expected;
  // Printed on a mismatch; left empty where the step merely leads on to the next.
  const char *What;
};

constexpr TShiftState None{};
const TShiftState WithShift{ssShift};
const TShiftState WithCtrl{ssCtrl};

// Runs the steps from the cursor's place, each through the toolkit.
void RunKeys(TNvWindow &View, const std::vector<TKeyStep> &Steps)
{
  // A mismatch does not end the loop, so one wrong step can make later ones fail too. Look at the
  // first failure reported.
  for (const TKeyStep &S : Steps) {
    SendKeyDown(View, S.Key, S.Shift);
    SendKeyUp(View, S.Key, S.Shift);
    const TNvViewCursor &C = View.Cursor();
    // The braces follow the member order of the expected place, not that of the cursor's own
    // fields.
    EXPECT_EQ((TCursorPlace{C.Page, C.Piece, C.Part, C.Staff, C.Voice, C.Measure, C.Position}),
              S.Expected)
        << S.What;
  }
}

// A quarter is 128 ticks, so voice A's four quarters in measure 0 stop at 0, 128, 256 and 384. The
// path runs through both pieces and turns back at the system break, the page break and the piece
// boundary, so that both directions are tried over each.
TEST_F(Cursor, LeftAndRightWalkStopsMeasuresPagesAndPieces)
{
  // The cursor starts at the score's first stop, so the opening Left has nowhere to go.
  // Shift+Right at tick 384 of measure 5 stays in the piece, while the plain Right after it leaves
  // for piece 1.
  RunKeys(*View,
          {{VK_LEFT, None, {0, 0, 0, 0, 0, 0, 0}, "the score's first stop: nothing before it"},
           {VK_RIGHT, None, {0, 0, 0, 0, 0, 0, 128}, "the next quarter"},
           {VK_RIGHT, None, {0, 0, 0, 0, 0, 0, 256}, "voice B's half note is no stop of A's"},
           {VK_RIGHT, None, {0, 0, 0, 0, 0, 0, 384}, "the last quarter"},
           {VK_RIGHT, None, {0, 0, 0, 0, 0, 1, 0}, "on into the next measure"},
           {VK_RIGHT, None, {0, 0, 0, 0, 0, 1, 128}, ""},
           {VK_RIGHT, None, {0, 0, 0, 0, 0, 1, 256}, "the grace group adds no stop"},
           {VK_RIGHT, None, {0, 0, 0, 0, 0, 2, 0}, "across the system break"},
           {VK_LEFT, None, {0, 0, 0, 0, 0, 1, 256}, "back to the measure's last stop"},
           {VK_RIGHT, None, {0, 0, 0, 0, 0, 2, 0}, ""},
           {VK_RIGHT, None, {0, 0, 0, 0, 0, 2, 128}, ""},
           {VK_RIGHT, None, {0, 0, 0, 0, 0, 2, 256}, ""},
           {VK_RIGHT, None, {0, 0, 0, 0, 0, 2, 384}, ""},
           {VK_RIGHT, None, {0, 0, 0, 0, 0, 3, 0}, "the empty measure: tick 0"},
           {VK_RIGHT, None, {1, 0, 0, 0, 0, 4, 0}, "over the page break: the page turns"},
           {VK_LEFT, None, {0, 0, 0, 0, 0, 3, 0}, "and back"},
           {VK_RIGHT, None, {1, 0, 0, 0, 0, 4, 0}, ""},
           {VK_END, None, {1, 0, 0, 0, 0, 5, 384}, "the system's end"},
           {VK_RIGHT, WithShift, {1, 0, 0, 0, 0, 5, 384}, "Shift stops at the piece's end"},
           {VK_RIGHT, None, {1, 1, 0, 0, 0, 0, 0}, "into the next piece"},
           {VK_LEFT, WithShift, {1, 1, 0, 0, 0, 0, 0}, "Shift stops at the piece's start"},
           {VK_LEFT, None, {1, 0, 0, 0, 0, 5, 384}, "back to the last stop of the piece before"},
           {VK_RIGHT, None, {1, 1, 0, 0, 0, 0, 0}, ""},
           {VK_END, None, {1, 1, 0, 0, 0, 1, 256}, ""},
           {VK_RIGHT, None, {1, 1, 0, 0, 0, 1, 256}, "the score's last stop: nothing after it"},
           {VK_HOME, None, {1, 1, 0, 0, 0, 0, 0}, "the system's start"}});
}

// Down goes through the voices of a staff, then the staves of a part, the parts of a system, the
// systems of a page and at last the next page; Up retraces this. The crossing voice B is met twice
// in a system, as voice 1 of staff 0 and again as voice 1 of staff 1.
TEST_F(Cursor, UpAndDownWalkVoicesStavesPartsSystemsAndPages)
{
  // Going down a system changes the measure from 0 to 2, because the second system begins with
  // measure 2 and the cursor keeps its x, not its measure number. Page Down likewise lands on
  // measure 4, the first one of page 1.
  RunKeys(
      *View,
      {{VK_UP, None, {0, 0, 0, 0, 0, 0, 0}, "the first line of the first page: nothing above"},
       {VK_DOWN, None, {0, 0, 0, 0, 1, 0, 0}, "voice B"},
       {VK_DOWN, None, {0, 0, 0, 1, 0, 0, 0}, "the lower staff's voice C"},
       {VK_DOWN, None, {0, 0, 0, 1, 1, 0, 0}, "the crossing voice B as the lower staff's second"},
       {VK_DOWN, None, {0, 0, 1, 0, 0, 0, 0}, "the second part"},
       {VK_DOWN, None, {0, 0, 0, 0, 0, 2, 0}, "the next system, at the same x"},
       {VK_UP, None, {0, 0, 1, 0, 0, 0, 0}, "back: the last voice of the last line above"},
       {VK_UP, None, {0, 0, 0, 1, 1, 0, 0}, "the last staff and voice of the part above"},
       {VK_UP, None, {0, 0, 0, 1, 0, 0, 0}, ""},
       {VK_UP, None, {0, 0, 0, 0, 1, 0, 0}, ""},
       {VK_UP, None, {0, 0, 0, 0, 0, 0, 0}, ""},
       {VK_NEXT, None, {1, 0, 0, 0, 0, 4, 0}, "Page Down: the same line on the next page"},
       {VK_DOWN, None, {1, 0, 0, 0, 1, 4, 0}, ""},
       {VK_UP, None, {1, 0, 0, 0, 0, 4, 0}, ""},
       {VK_UP,
        None,
        {0, 0, 1, 0, 0, 2, 0},
        "the page's first line: up to the last of the page "
        "before"},
       {VK_DOWN, None, {1, 0, 0, 0, 0, 4, 0}, "and down to the next page's first"},
       {VK_DOWN, WithShift, {1, 0, 0, 0, 0, 4, 0}, "Shift+Down does nothing"},
       {VK_UP, WithCtrl, {1, 0, 0, 0, 0, 4, 0}, "Ctrl+Up does nothing"},
       {VK_NEXT, None, {1, 0, 0, 0, 0, 4, 0}, "Page Down on the last page: nothing"},
       {VK_PRIOR, None, {0, 0, 0, 0, 0, 0, 0}, "Page Up: the same line on page 1"},
       {VK_PRIOR, None, {0, 0, 0, 0, 0, 0, 0}, "Page Up on page 1: nothing"},
       {VK_NEXT, WithCtrl, {1, 0, 0, 0, 0, 4, 0}, "Ctrl+Page Down: the last page"},
       {VK_PRIOR, WithCtrl, {0, 0, 0, 0, 0, 0, 0}, "Ctrl+Page Up: the first page"}});
}

// Ctrl+Home and Ctrl+End stay within the cursor's piece, whereas GotoBeginning and GotoEnd span
// the whole score. The Down steps between them carry the cursor over the last line of piece 0 into
// piece 1, where Ctrl+End gives a different answer.
TEST_F(Cursor, PageAndScoreEnds)
{
  RunKeys(*View, {{VK_END, WithCtrl, {1, 0, 0, 0, 0, 5, 384}, "Ctrl+End: the piece's last stop"},
                  {VK_HOME, WithCtrl, {0, 0, 0, 0, 0, 0, 0}, "Ctrl+Home: its first, page 1"},
                  {VK_NEXT, None, {1, 0, 0, 0, 0, 4, 0}, ""},
                  {VK_DOWN, None, {1, 0, 0, 0, 1, 4, 0}, ""},
                  {VK_DOWN, None, {1, 0, 0, 1, 0, 4, 0}, ""},
                  {VK_DOWN, None, {1, 0, 0, 1, 1, 4, 0}, ""},
                  {VK_DOWN, None, {1, 0, 1, 0, 0, 4, 0}, ""},
                  {VK_DOWN, None, {1, 1, 0, 0, 0, 0, 0}, "the next piece's system below"},
                  {VK_DOWN, None, {1, 1, 0, 0, 0, 0, 0}, "the last line of the last page"},
                  {VK_END, WithCtrl, {1, 1, 0, 0, 0, 1, 256}, "Ctrl+End in the second piece"},
                  {VK_END, WithCtrl, {1, 1, 0, 0, 0, 1, 256}, "there already: nothing"}});
  // The cursor stands in piece 1 here, so reaching piece 0 shows that this call crosses pieces.
  View->GotoBeginning();
  EXPECT_EQ(Place(), (TCursorPlace{0, 0, 0, 0, 0, 0, 0}));
  View->GotoEnd();
  EXPECT_EQ(Place(), (TCursorPlace{1, 1, 0, 0, 0, 1, 256})) << "the nominal length snapped";
}

// Arrows with Alt or Ctrl are swallowed: they move nothing, report nothing and are not handed to
// the user's OnKeyDown. Keys without a navigation meaning still get through.
TEST_F(Cursor, NavigationKeysNeverReachOnKeyDown)
{
  std::vector<uint16_t> Passed;
  // Records what the window lets through, so an empty list means the keys were kept back.
  View->OnKeyDown = [&](TObject *, uint16_t &Key, TShiftState) { Passed.push_back(Key); };
  int Changes = 0;
  View->OnActiveChanged = [&](TObject *) { ++Changes; };
  const TShiftState WithAlt{ssAlt};
  for (uint16_t Key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})
    for (TShiftState Shift : {WithAlt, WithCtrl})
      SendKeyDown(*View, Key, Shift);
  EXPECT_EQ(Place(), (TCursorPlace{0, 0, 0, 0, 0, 0, 0})) << "Alt+arrows and Ctrl+arrows";
  EXPECT_EQ(Changes, 0);
  // For these four keys with Alt the test looks just at the handler; where the cursor ends up is
  // not checked.
  for (uint16_t Key : {VK_PRIOR, VK_NEXT, VK_HOME, VK_END})
    SendKeyDown(*View, Key, WithAlt);
  EXPECT_TRUE(Passed.empty());
  // The counter-check: had the handler not been connected, the empty list above would prove
  // nothing.
  SendKeyDown(*View, VK_SPACE);
  SendKeyDown(*View, 'A', WithCtrl);
  EXPECT_EQ(Passed, (std::vector<uint16_t>{VK_SPACE, 'A'}));
}

// The sender of OnActiveChanged is the voice the cursor stands in after the move, not the view.
// The number of reports is pinned as well, since a step into the next measure gives two where a
// step within one gives one.
TEST_F(Cursor, MovesReportTheCursorsVoice)
{
  std::vector<TObject *> Senders;
  View->OnActiveChanged = [&](TObject *Sender) { Senders.push_back(Sender); };
  SendKeyDown(*View, VK_DOWN);
  EXPECT_EQ(Senders, std::vector<TObject *>{B}) << "Down reports once";
  // The whole list is compared, so it has to be emptied before the next key.
  Senders.clear();
  SendKeyDown(*View, VK_RIGHT); // B: 0 -> 256
  EXPECT_EQ(Senders, std::vector<TObject *>{B}) << "a stop within the measure";
  Senders.clear();
  SendKeyDown(*View, VK_RIGHT); // on into measure 1
  EXPECT_EQ(Senders, (std::vector<TObject *>{B, B})) << "a step forward reports twice";
  EXPECT_EQ(View->Cursor().FlatVoice, 1) << "kept for the renderer";
}

// In preview style the arrows, Home and End drive the scroll bars, and the cursor keeps its place.
TEST_F(Cursor, PreviewKeysScrollAndNeverMoveTheCursor)
{
  View->SetStyle(wsPreview);
  // Enlarged so that the page outgrows the window; the assertion below makes sure the horizontal
  // bar has room to move.
  View->SetZoom(200);
  TScrollBar &H = View->HorzBar();
  TScrollBar &V = View->VertBar();
  ASSERT_GT(H.Max(), H.PageSize());
  SendKeyDown(*View, VK_RIGHT);
  SendKeyDown(*View, VK_DOWN);
  SendKeyDown(*View, VK_DOWN);
  // A press scrolls 10 pixels: one Right gives 10, two Downs give 20.
  EXPECT_EQ(H.Position(), 10);
  EXPECT_EQ(V.Position(), 20);
  // Two presses from 10 would lead to -10, so the second one meets the limit.
  SendKeyDown(*View, VK_LEFT);
  SendKeyDown(*View, VK_LEFT);
  EXPECT_EQ(H.Position(), 0) << "clamped at 0";
  SendKeyDown(*View, VK_END);
  // A bar's furthest position is its maximum less the page size, not the maximum itself.
  EXPECT_EQ(H.Position(), H.Max() - H.PageSize());
  EXPECT_EQ(V.Position(), V.Max() - V.PageSize());
  SendKeyDown(*View, VK_HOME);
  EXPECT_EQ(H.Position(), 0);
  EXPECT_EQ(V.Position(), 0);
  EXPECT_EQ(Place(), (TCursorPlace{0, 0, 0, 0, 0, 0, 0}));
}

// The key is a space, which is no navigation key, so the caret has to come back because of the key
// press itself and not because of a move.
TEST_F(Cursor, AKeyShowsTheCaretAtOnce)
{
  TBitmap Shot;
  GrabControl(*View, Shot); // the first paint shows the caret
  ASSERT_TRUE(View->CaretShown());
  View->ShowCursor(0); // the blink's dark phase
  ASSERT_FALSE(View->CaretShown());
  SendKeyDown(*View, VK_SPACE);
  EXPECT_TRUE(View->CaretShown());
}

// When a layout takes away the cursor's place, the cursor falls back level by level and keeps what
// still exists. From page 1, piece 1, measure 1, tick 256 it goes to page 0, piece 1, measure 0,
// tick 256.
TEST_F(Cursor, ANewLayoutMovesTheCursorToTheNearestPlaceItHas)
{
  PutCursor({1, 1, 0, 0, 0, 1, 256});
  ASSERT_EQ(Place(), (TCursorPlace{1, 1, 0, 0, 0, 1, 256}));
  // The second piece loses its last measure, the first its last two and
  // its page break: everything fits on one page.
  Score.BeginUpdate();
  delete Score.GetPiece(1)->GetPart(0)->GetMeasure(1);
  // The higher index goes first, so that 4 still names the intended column afterwards. The
  // measures below are deleted in the same order.
  delete Score.GetPiece(0)->GetColumn(5);
  delete Score.GetPiece(0)->GetColumn(4);
  // A column spans all parts, so both parts must lose the measures that belonged to the two
  // deleted columns.
  for (int P = 0; P < 2; ++P) {
    delete Score.GetPiece(0)->GetPart(P)->GetMeasure(5);
    delete Score.GetPiece(0)->GetPart(P)->GetMeasure(4);
  }
  Score.GetPiece(0)->GetColumn(3)->Block().SetU16(10, 0);
  Score.Recalculate(0);
  Score.EndUpdate();
  // The expected place below names page 0, which makes sense just when everything did fit on one
  // page.
  ASSERT_EQ(Score.PageCount, 1) << Describe();
  EXPECT_EQ(Place(), (TCursorPlace{0, 1, 0, 0, 0, 0, 256}))
      << "the last measure, its tick kept, on the only page";

  // A voice, staff and part the score no longer has.
  PutCursor({0, 0, 1, 0, 0, 0, 0});
  Score.BeginUpdate();
  // The cursor stands in this part; afterwards part 0 is the one left to fall back to.
  delete Score.GetPiece(0)->GetPart(1);
  Score.Recalculate(0);
  Score.EndUpdate();
  EXPECT_EQ(Place(), (TCursorPlace{0, 0, 0, 0, 0, 0, 0}));
}

// With a single part laid out, Up and Down find no line of another part, so the cursor's part
// stays 1.
TEST_F(Cursor, PartViewKeepsThePart)
{
  PutCursor({0, 0, 1, 0, 0, 0, 0});
  Score.BeginUpdate();
  Score.Settings().SetU8(24, vsPart);
  Score.Recalculate(0);
  Score.EndUpdate();
  ASSERT_EQ(PageAt(0).Lines.Items(0)->Staff, D->Staff()) << "only the cursor's part is laid out";
  // One more Up than Down, so the walk tries to leave the part at the top as well.
  for (uint16_t Key : {VK_DOWN, VK_DOWN, VK_UP, VK_UP, VK_UP})
    SendKeyDown(*View, Key);
  EXPECT_EQ(View->Cursor().Part, 1);
}

// The pitch line is clamped and the fret wraps. With a clef offset of -12 the pitch line stays
// within 49 and 101; with a fret count of 20 the fret stays within 0 and 19.
TEST_F(Cursor, PitchStepAndFretBounds)
{
  // A bass clef (offset -12) at the cursor.
  Score.BeginUpdate();
  auto *Clef = dynamic_cast<TNvMark *>(
      CreateItemOfKind(itClef, Score.GetPiece(0)->GetPart(0)->GetMeasure(0)));
  ASSERT_NE(Clef, nullptr);
  Clef->SetKind(2);
  Clef->SetStaffVoice(MakeStaffVoice(0, 0));
  // The clef was added after the measure's other items, so they are put back in time order before
  // the layout is calculated.
  SortByTime(*Score.GetPiece(0)->GetPart(0)->GetMeasure(0));
  Score.Recalculate(0);
  Score.EndUpdate();
  ASSERT_EQ(View->GetClefOffset(), -12);
  // 100 lies inside the range and is kept, 120 comes down to 101 and 40 goes up to 49.
  for (auto [In, Out] : {std::pair{100, 100}, {120, 101}, {40, 49}}) {
    View->SetPitchLine(In);
    EXPECT_EQ(View->PitchLine(), Out) << In;
  }

  // The largest fret count of all staves is 20.
  for (TNvVoice *Voice : {A, C, D, E})
    Voice->Staff()->Block().SetU8(3, 20);
  ASSERT_EQ(Score.MaxFretCount(), 20);
  // 255 is what a uint8_t holds after stepping down from 0, so it wraps to 19; 20 is one step past
  // the top and wraps to 0. The last input leaves fret 19 for the hint checked below.
  for (auto [In, Out] : {std::pair{255, 19}, {20, 0}, {7, 7}, {19, 19}}) {
    View->SetCursorFret(static_cast<uint8_t>(In));
    EXPECT_EQ(View->CursorFret(), Out) << In;
  }
  EXPECT_EQ(View->Hint(), "19");
}

// --- Snapping on a hand-made column ---

using Snapping = ViewFixture;

// The column has stops for the cursor's voice at 0, 256 (a rest) and 384, and a note of another
// voice at 448. Expected ticks come from the smallest distance to a stop that counts.
TEST_F(Snapping, TheNearestStopTheEarlierOfTwo)
{
  TNvCalcColumn &Column = MakeCursorColumn();
  Attach(1);
  TNvMeasure &Measure = *Score.GetPiece(0)->GetPart(0)->GetMeasure(0);
  auto AddAt = [&](TNvItem *Item, int Tick) {
    // Notes keep their tick at another offset of their record than rests do.
    Item->SetU16(Item->ItemType() == itNote ? 2 : 0, static_cast<uint16_t>(Tick));
  };
  AddAt(new TNvNote(&Measure), 0);
  AddAt(new TNvPause(&Measure), 256);
  AddAt(new TNvNote(&Measure), 384);
  TNvNote *Other = new TNvNote(&Measure); // another voice's note is no stop
  AddAt(Other, 448);
  Other->VoiceAddress.Voice = 1;
  Column.Length = 512;
  Column.PrepareTicks(512);
  Column.StartParts(1);
  // The record of the part's first voice; its EndTick is the limit past which a rest stops
  // counting.
  TNvCalcColumnVoice &Limit = Column.Parts.Items(0)->Voices.Take();
  struct
  {
    uint16_t Signature;
    // A RestLimit of 0 means no limit: the rest at 256 is still a stop in the second case.
    int RestLimit, Tick, Snapped;
    const char *What;
  } Cases[] = {
      {0x0404, 0, 128, 0, "equal distance: the earlier stop"},
      {0x0404, 0, 200, 256, "the rest"},
      {0x0404, 0, 10000, 384, "the last stop, not the other voice's note"},
      {0, 0, 10000, 512, "without a time signature the measure's end"},
      {0, 0, 440, 384, "nearer than the end"},
      {0x0404, 200, 200, 384, "a rest past the rest limit is no stop"},
      {0x0404, 256, 200, 256, "one at the limit is"},
  };
  // Tick 440 is 56 from 384 and 72 from the end at 512, so it snaps to 384, though the other
  // voice's note is just 8 away. With the limit at 200 the rest drops out, and tick 200 is nearer
  // to 384 (184) than to 0 (200).
  for (const auto &C : Cases) {
    Column.Signature = C.Signature;
    Limit.EndTick = C.RestLimit;
    EXPECT_EQ(View->SnapPosition(C.Tick), C.Snapped) << C.What;
  }
  // Right steps over the rest past the limit: there is no measure after.
  Column.Signature = 0x0404;
  // The rest at 256 now lies past the limit, so the stops are 0 and 384. The second Right has
  // nowhere to go, and Left steps over the rest too.
  Limit.EndTick = 200;
  View->CursorRight(false);
  EXPECT_EQ(View->Cursor().Position, 384);
  View->CursorRight(false);
  EXPECT_EQ(View->Cursor().Position, 384);
  View->CursorLeft(false);
  EXPECT_EQ(View->Cursor().Position, 0);
}

} // namespace
} // namespace nv::test
