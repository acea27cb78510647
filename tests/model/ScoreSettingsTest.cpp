// The score's settings block, its published properties and their writers,
// the stored design values of a document's score and the host's wiring.
#include <cmath>
#include <limits>

#include "ScoreFixture.h"

namespace nv::test {
namespace {

// Checks the score's settings through three observers: the recalculation counter, the calls
// recorded by the fake view and the events recorded by the fake host. The fixture attaches view
// and host, and SetUp then clears both logs and notes the counter, so Recalculations and Changes
// report only what the test itself causes. Tests that need a bare score or their own wiring use
// the separate ScoreSettings suite, because GoogleTest does not allow TEST and TEST_F under one
// suite name. Other tests cover stored values that are mended, a new document's defaults and the
// default host's answers.
class ScoreSettingsTest : public ScoreFixture
{
protected:
  // Runs after the fixture's constructor, so calls and events caused by attaching the view and the
  // host are dropped here.
  void SetUp() override
  {
    Host.Events.clear();
    View.Calls.clear();
    Before = Score.RecalculationCount();
  }
  // Counts from SetUp on, so layouts caused by a later MakePart are included.
  int Recalculations() const { return Score.RecalculationCount() - Before; }
  int Changes() const { return static_cast<int>(Host.Named("Changed").size()); }
  int Before = 0;
};

// Uses a score with no view or host, so these are the values the constructor alone leaves behind.
TEST(ScoreSettings, DefaultsOfTheSettingsBlockAndTheFields)
{
  TNvScore S;
  EXPECT_EQ(S.Scale(), 100);
  EXPECT_TRUE(S.Optimization());
  EXPECT_EQ(S.StemLength(), 24);
  EXPECT_EQ(S.Align(), 12);
  EXPECT_EQ(S.AutoJoin(), 2);
  EXPECT_TRUE(S.JustifyFull() && S.SpreadPages() && S.PrintMeasureNumbers());
  EXPECT_FALSE(S.PrintFillerBarlines() || S.PrintFillerSystems());
  EXPECT_EQ(S.LayoutDistance(), 192);
  EXPECT_EQ(S.MinColumnWidth(), 448);
  EXPECT_EQ(S.FirstTickSpace(), 128);
  EXPECT_EQ(S.MinContentWidth(), 256);
  EXPECT_EQ(S.LastTickSpace(), 64);
  EXPECT_EQ(S.TimeSpace(), 16);
  EXPECT_EQ(S.StartSpace(), 30);
  EXPECT_EQ(S.AccidentalSpace(), 8);
  EXPECT_EQ(S.LayoutFlags(), 3);
  EXPECT_EQ(S.SystemDistance(), 0);
  EXPECT_EQ(S.StaffLineWidth(), 8);
  EXPECT_EQ(S.StemWidth(), 4);
  EXPECT_EQ(S.BeamWidth(), 24);
  EXPECT_EQ(S.TupletLineWidth(), 8);
  EXPECT_EQ(S.MaxUndo(), 16);
  EXPECT_EQ(S.FontScale(), 100);
  EXPECT_EQ(S.NoteNames(), "CDEFGAB");
  EXPECT_EQ(S.FlazholetName(), "FL.");
  EXPECT_EQ(S.InsertName(), "Insert");
  EXPECT_EQ(S.OverwriteName(), "Overwrite");
  EXPECT_TRUE(S.AutoVelocity && S.AutoLyric() && S.AutoMeasure() && S.Pages());
  EXPECT_EQ(S.AutoFillMeasure, fmFirst);
  EXPECT_EQ(S.MidiImport.Quantize, 32);
  EXPECT_EQ(S.MidiImport.SplitKey, 60);
  EXPECT_EQ(S.MidiImport.VoiceCount, 2);
}

// What each writer does after comparing: re-lay out, repaint the pages,
// repaint the status strip, report the change.
TEST_F(ScoreSettingsTest, WritersDoWhatTheirPropertyAsks)
{
  struct Case
  {
    const char *Name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*Write)(TNvScore &);
    // Each flag stands for exactly one call when true and none when false, so a writer that lays
    // out twice fails as well.
    bool Recalculates, Repaints, Strip, Changed;
  };
  // The two rows named "Unchanged" write the default value again and expect no effect at all.
  // Optimization and StemLength really change, yet they trigger nothing either.
  const Case Table[] = {
      {"Scale", [](TNvScore &S) { S.SetScale(120); }, true, true, false, true},
      {"Optimization", [](TNvScore &S) { S.SetOptimization(false); }, false, false, false, false},
      {"NoteNames", [](TNvScore &S) { S.SetNoteNames("cdefgab"); }, false, true, false, false},
      {"Flazholet", [](TNvScore &S) { S.SetFlazholetName("H."); }, false, true, false, false},
      {"Frame", [](TNvScore &S) { S.SetFrameOrientation(foLeft); }, true, true, false, false},
      {"Tabulature", [](TNvScore &S) { S.SetTabulatureStyle(tsStandard); }, true, true, false,
       false},
      {"InsertName", [](TNvScore &S) { S.SetInsertName("Ins"); }, false, false, true, false},
      {"Pages", [](TNvScore &S) { S.SetPages(false); }, true, true, false, false},
      {"AutoLyric", [](TNvScore &S) { S.SetAutoLyric(false); }, true, true, false, true},
      {"AutoJoin", [](TNvScore &S) { S.SetAutoJoin(3); }, false, false, false, true},
      {"NoteInterval", [](TNvScore &S) { S.SetNoteInterval(4); }, true, true, false, false},
      {"StemLength", [](TNvScore &S) { S.SetStemLength(30); }, false, false, false, false},
      {"Align", [](TNvScore &S) { S.SetAlign(60); }, true, true, false, true},
      {"AddState", [](TNvScore &S) { S.SetAddState(asInsert); }, false, false, true, false},
      {"AutoMeasure", [](TNvScore &S) { S.SetAutoMeasure(false); }, true, true, false, false},
      {"MinPages", [](TNvScore &S) { S.SetMinPages(3); }, true, true, false, true},
      {"Unchanged scale", [](TNvScore &S) { S.SetScale(100); }, false, false, false, false},
      {"Unchanged names", [](TNvScore &S) { S.SetNoteNames("CDEFGAB"); }, false, false, false,
       false},
  };
  for (const Case &C : Table) {
    // A new view and score for each row, so one write cannot alter the starting values of the
    // next. The view is declared first and thus outlives the score that points to it.
    TFakeScoreView Own;
    TNvScore Local;
    Local.AttachWindow(&Own);
    int Changed = 0;
    Local.OnChanged = [&](TObject *) { ++Changed; };
    // Taken after attaching, so only the write is measured.
    const int First = Local.RecalculationCount();
    C.Write(Local);
    EXPECT_EQ(Local.RecalculationCount() - First, C.Recalculates ? 1 : 0) << C.Name;
    EXPECT_EQ(Own.PageInvalidations, C.Repaints ? 1 : 0) << C.Name;
    EXPECT_EQ(std::count(Own.Calls.begin(), Own.Calls.end(), "InvalidatePageBar"), C.Strip ? 1 : 0)
        << C.Name;
    EXPECT_EQ(Changed, C.Changed ? 1 : 0) << C.Name;
  }
}

TEST_F(ScoreSettingsTest, AlignWrittenWhileLoadingIsOnlyStored)
{
  // Outside loading, SetAlign lays out again and reports a change, as the table above shows.
  // Between BeginLoading and Loaded it does neither, and Loaded does not make up for it.
  Score.BeginLoading();
  Score.SetAlign(11);
  Score.Loaded();
  EXPECT_EQ(Score.Align(), 11);
  EXPECT_EQ(Recalculations(), 0);
  EXPECT_EQ(Changes(), 0);
}

TEST_F(ScoreSettingsTest, ViewStyleReseatsTheActiveViewsCursor)
{
  MakePart();
  // Adding the part and its measure may have reached the view too, so the log is cleared again
  // before the call under test.
  View.Calls.clear();
  Score.SetViewStyle(vsPart);
  EXPECT_EQ(Score.ViewStyle(), vsPart);
  // The order is part of the check: the cursor is validated between ShowCursor(0) and
  // ShowCursor(1), and DoActiveChanged comes last, when rule marks and page bar are up to date.
  const std::vector<std::string> Expected{"InvalidateView", "ScrollCursorIntoView(-1,0)",
                                          "ShowCursor(0)",  "ValidateCursor(0)",
                                          "ShowCursor(1)",  "UpdateRuleMarks",
                                          "UpdatePageBar",  "DoActiveChanged"};
  std::vector<std::string> Seen;
  for (const std::string &Call : View.Calls)
    if (Call != "RebuildPageList" && Call != "UpdateScrollRanges") // pagination's
      Seen.push_back(Call);
  EXPECT_EQ(Seen, Expected);
  EXPECT_EQ(View.ActiveVoice, Score.CurrentVoice());
  EXPECT_EQ(Changes(), 1);
  // A value outside the known styles is ignored, and the current style stays.
  Score.SetViewStyle(static_cast<TNvViewStyle>(5));
  EXPECT_EQ(Score.ViewStyle(), vsPart) << "no such style";
}

TEST_F(ScoreSettingsTest, MinPagesFollowsTheViewStyle)
{
  TNvPart *Part = MakePart();
  Score.SetMinPages(4);
  EXPECT_EQ(Score.MinPages(), 4);
  Score.SetViewStyle(vsPart);
  // GetMinPages follows the view style and now answers for the current part, while MinPages reads
  // the score's own value, which is still 4.
  EXPECT_EQ(Score.GetMinPages(), 0);
  // In part view the writer stores into the current part, so the part gets 7 and the score keeps
  // 4.
  Score.SetMinPages(7);
  EXPECT_EQ(Part->MinPages(), 7);
  EXPECT_EQ(Score.MinPages(), 4);
  // The current part is found through the view's cursor; index 9 names no part here.
  View.CursorState.Part = 9;
  EXPECT_EQ(Score.GetMinPages(), 0) << "no current part";
}

TEST(ScoreSettings, FontScaleIsClamped)
{
  TNvScore S;
  // Values are limited to 50 to 150, with both ends allowed. The first pair is spelled out so that
  // the type of the list can be deduced.
  for (auto [In, Out] : {std::pair{10, 50}, {200, 150}, {75, 75}, {50, 50}, {150, 150}}) {
    S.SetFontScale(In);
    EXPECT_EQ(S.FontScale(), Out) << In;
  }
}

TEST(ScoreSettings, ValidateSettingsMendsADamagedStoredBlock)
{
  TNvScore S;
  // Written straight into the block, past the writers and their checks, as a damaged file would.
  // Offset 32 holds the minimum pages, 24 the view style and 72 the system distance.
  S.Settings().SetI32(32, 1001);
  S.Settings().SetU8(24, 9);
  // NaN fails every ordered comparison, so a plain "below minimum or above maximum" test would let
  // it through.
  S.Settings().SetExtended(72, std::numeric_limits<double>::quiet_NaN());
  S.ValidateSettings();
  EXPECT_EQ(S.MinPages(), 0);
  EXPECT_EQ(S.ViewStyle(), vsComposition);
  EXPECT_EQ(S.SystemDistance(), 0);
  // 1000 is the highest page count kept; 1001 above was reset to 0, not lowered to the limit.
  S.Settings().SetI32(32, 1000);
  S.Settings().SetExtended(72, 55.5);
  S.ValidateSettings();
  EXPECT_EQ(S.MinPages(), 1000);
  EXPECT_EQ(S.SystemDistance(), 55.5);
}

TEST_F(ScoreSettingsTest, MaxFretCountIs255WhenNoStaffHasFrets)
{
  TNvPart *Part = MakePart(2);
  EXPECT_EQ(Score.MaxFretCount(), 24);
  // Byte 3 of a staff's block is its fret count, and 0 means no frets. Such staves are left out,
  // so with 0 and 19 the answer is 19, and 255 is given only when none remains.
  Part->GetStaff(0)->Block().SetU8(3, 0);
  Part->GetStaff(1)->Block().SetU8(3, 0);
  EXPECT_EQ(Score.MaxFretCount(), 255);
  Part->GetStaff(1)->Block().SetU8(3, 19);
  EXPECT_EQ(Score.MaxFretCount(), 19);
}

TEST(ScoreSettings, DocumentDefaultsApplyWithoutRecalculating)
{
  TNvScore S;
  TFakeDocumentHost Host;
  const int Before = S.RecalculationCount();
  // Document values differ from those of a bare score: Align becomes 11 instead of 12 and MaxUndo
  // 32 instead of 16.
  ApplyDocumentDefaults(S);
  ConnectDocumentHost(S, Host);
  EXPECT_EQ(S.RecalculationCount(), Before);
  EXPECT_FALSE(S.IsLoading());
  EXPECT_EQ(S.Page().Color(), clGray);
  // Lengths are compared in tenths of a millimetre, so 2100 by 2970 is an A4 page in portrait.
  EXPECT_NEAR(S.Page().Tenths(TNvPageLength::Width), 2100, 1e-9);
  EXPECT_NEAR(S.Page().Tenths(TNvPageLength::Height), 2970, 1e-9);
  EXPECT_NEAR(S.Page().Tenths(TNvPageLength::LeftMargin), 100, 1e-9);
  EXPECT_NEAR(S.Page().Tenths(TNvPageLength::Interval), 120, 1e-9);
  EXPECT_NEAR(S.Page().Tenths(TNvPageLength::LineSpace), 15.875, 1e-9);
  EXPECT_EQ(S.Align(), 11);
  EXPECT_EQ(S.MaxUndo(), 32);
  EXPECT_FALSE(S.PageSizeChanged) << "the one event a document does not wire";
  EXPECT_TRUE(S.OnGetTerms && S.OnParceLink && S.OnGetDinamics);

  int V1 = 5, V2 = 6;
  std::string Data;
  EXPECT_EQ(S.OnGetTerms(&S, 1, nullptr, V1, V2, Data), 0) << "no instruction";
  EXPECT_EQ(S.OnGetDinamics(&S, itDynamics, 6), 74) << "forte, as the settings' default";
  EXPECT_EQ(S.OnParceLink(&S, "http://x"), "http://x");
  // Host is declared after S and is destroyed first, so the events are unhooked while both exist.
  // Otherwise S would be left with handlers for a host that is gone.
  DisconnectDocumentHost(S);
  EXPECT_FALSE(S.OnAddItem);
}

// A host that does not answer from settings of its own answers as a document
// tab with the default settings: levels for the letters, amounts for the
// changes, the realisation values of the Effects settings.
TEST(ScoreSettings, TheDefaultHostAnswersTheSettingsDefaults)
{
  TNvScore S;
  TNvDefaultDocumentHost Host;
  ConnectDocumentHost(S, Host);
  struct TCase
  {
    int Type, Kind, Answer;
  };
  // For dynamics the kind picks a level, or an amount of change for 50 and 51. Accent kinds 0 and
  // 3 share one amount, and a clef, which has no setting here, gets 64.
  for (const TCase &C :
       {TCase{itDynamics, 0, 54}, TCase{itDynamics, 2, 44}, TCase{itDynamics, 5, 69},
        TCase{itDynamics, 8, 84}, TCase{itDynamics, 12, 94}, TCase{itDynamics, 13, 64},
        TCase{itDynamics, 50, 20}, TCase{itDynamics, 51, 20}, TCase{itAccent, 0, 20},
        TCase{itAccent, 3, 20}, TCase{itAccent, 1, 64}, TCase{itStaccato, 0, 8},
        TCase{itFermata, 7, 1}, TCase{itArpeggio, 0, 0}, TCase{itLiga, 0, -20},
        TCase{itTremolo, 0, -20}, TCase{itClef, 0, 64}}) {
    SCOPED_TRACE(testing::Message() << C.Type << "/" << C.Kind);
    EXPECT_EQ(S.OnGetDinamics(&S, C.Type, C.Kind), C.Answer);
  }
  EXPECT_EQ(S.OnGetEffects(&S, itTrill, 0), 0);
  EXPECT_EQ(S.OnGetEffects(&S, itTremolo, 0), 0);
  // DynamicsAnswer and EffectsAnswer take the settings directly, so changed values can be checked
  // without a host.
  TNvDynamicsSettings Own;
  Own.Staccato = 1;
  Own.ETrill = 2;
  // The kind of a dynamics item is the index into Levels: kind 6 now gives 100 instead of the
  // default 74.
  Own.Levels[6] = 100;
  EXPECT_EQ(DynamicsAnswer(Own, itStaccato, 0), 1);
  EXPECT_EQ(DynamicsAnswer(Own, itDynamics, 6), 100);
  EXPECT_EQ(EffectsAnswer(Own, itTrill), 2);
  DisconnectDocumentHost(S);
}

TEST(ScoreSettings, TextAndMusicFontsHaveTheirDefaults)
{
  TNvScore S;
  ASSERT_EQ(S.TextFonts().Count(), TNvScore::TextFontCount);
  for (int I = 0; I < TNvScore::TextFontCount; ++I) {
    // Three positions have a face of their own; the rest use the common one, which is also the
    // answer for an index outside the list.
    const char *Face = (I == 8 || I == 20) ? "Monotype Corsiva"
                       : I == 16           ? "Modern No. 20"
                                           : "Arial";
    EXPECT_EQ(S.TextFont(I), Face) << I;
  }
  EXPECT_EQ(S.TextFont(99), "Arial");
  EXPECT_EQ(S.TextFont(-1), "Arial");
  ASSERT_EQ(S.MusicFonts().Count(), 2);
  EXPECT_EQ(S.MusicFonts().Strings(1), "Orlenza Jazz Symbols");
  EXPECT_EQ(S.CurrentMusicFont(), "Orlenza Symbols");
}

} // namespace
} // namespace nv::test
