// The score's tables and copies: the percussion lookup ("later wins"), what
// a load clears, user symbols, page objects, the playback steps and the deep
// copy of a whole score.
#include "ScoreFixture.h"
#include "model/NvRoutins.h"
#include "model/items/NvPageObjects.h"
#include "support/FakePlaybackHooks.h"

namespace nv::test {
namespace {

// A map entry: sounding key, kit, notated step (23 = C of octave 0), in use.
TNvPercussionEntry Entry(int Sounding, int Kit, int Step, bool InUse = true)
{
  // Each value is narrowed to one byte, so a kit of 255 fits while anything above would wrap. Byte
  // 3 is left as the entry's constructor sets it.
  TNvPercussionEntry E;
  E.Bytes[0] = static_cast<uint8_t>(Sounding);
  E.Bytes[1] = static_cast<uint8_t>(Kit);
  E.Bytes[2] = static_cast<uint8_t>(Step);
  E.Bytes[4] = InUse ? 1 : 0;
  return E;
}

// Seven steps make an octave of twelve keys, counted from step 23. Step 58 is 35 steps up, five
// whole octaves, so key 60; step 60 is two steps further, an E, so 64. Below step 23 the answer is
// -1, and a high step is cut off at 127: step 255 would otherwise give 398.
TEST(ScoreTables, NotatedKeyOfAStep)
{
  struct Case
  {
    int Step, Key;
  };
  for (Case C : {Case{23, 0}, Case{24, 2}, Case{29, 11}, Case{30, 12}, Case{58, 60}, Case{60, 64},
                 Case{22, -1}, Case{0, -1}, Case{255, 127}})
    EXPECT_EQ(Entry(0, 0, C.Step).NotatedKey(), C.Key) << C.Step;
}

TEST(ScoreTables, PercussionLookupLaterEntriesWin)
{
  TNvScore S;
  S.PercussionKits().resize(2);
  auto &Map = S.PercussionMap();
  // With two kits the lookup has three columns: 0, 1 and a last one, 2, for entries whose kit is
  // 255 or does not exist. Entries 42 (kit 255) and 44 (kit 7) therefore meet in column 2 and the
  // later one, 44, stays. The two entries sounding 46 differ in step and kit, yet compete for one
  // cell, because the lookup by sound ignores the kit.
  Map = {Entry(36, 0, 58),       Entry(38, 0, 58), // same notated key and kit
         Entry(40, 1, 58),                         // another kit
         Entry(42, 255, 58),     Entry(44, 7, 58), // no kit / no such kit: the column after
         Entry(46, 0, 60),       Entry(46, 1, 61), // same sounding key
         Entry(50, 0, 62, false)};                 // not in use
  S.BuildPercussionKeys();
  ASSERT_NE(S.PercussionEntry(60, 0), nullptr);
  EXPECT_EQ(S.PercussionEntry(60, 0)->SoundingKey(), 38);
  EXPECT_EQ(S.PercussionEntry(60, 1)->SoundingKey(), 40);
  EXPECT_EQ(S.PercussionEntry(60, 2)->SoundingKey(), 44);
  EXPECT_EQ(S.PercussionEntry(60, 255)->SoundingKey(), 44);
  // The lookup hands out the entry in the map itself, not a copy, which is why an address can be
  // compared here.
  EXPECT_EQ(S.PercussionEntryForSound(46), &Map[6]);
  EXPECT_EQ(S.PercussionEntry(Entry(0, 0, 62).NotatedKey(), 0), nullptr);
  EXPECT_EQ(S.PercussionEntryForSound(50), nullptr);

  int Channel = 0, Key = 60;
  // Both arguments are changed in place. Channel becomes 9, the percussion channel of General MIDI
  // when counted from zero, and the notated key 60 is replaced by the sounding key 44 from the
  // last column.
  S.PercussionKey(255, Channel, Key);
  EXPECT_EQ(Channel, 9);
  EXPECT_EQ(Key, 44);
  Key = 300;
  S.PercussionKey(0, Channel, Key);
  EXPECT_EQ(Key, 300) << "a key outside the table is left alone";
}

// Entries from documents: a step below the lowest or a sounding key above
// 127 has no cell in the 128-entry tables and never reaches them.
TEST(ScoreTables, EntriesOutsideTheTablesAreKeptOut)
{
  TNvScore S;
  // The first entry fails for both tables: step 10 has notated key -1, and 200 is no MIDI key. The
  // second has a notated key, 60, so it is found by that key even though its sounding key, 250,
  // keeps it out of the table by sound.
  S.PercussionMap() = {Entry(200, 0, 10), Entry(250, 0, 58)};
  S.BuildPercussionKeys();
  EXPECT_EQ(S.PercussionEntry(60, 0)->SoundingKey(), 250);
  for (int Key = 0; Key < 128; ++Key)
    EXPECT_EQ(S.PercussionEntryForSound(Key), nullptr) << Key;
  // Lookups have to check their own index too: 200 and -1 lie outside the 128 cells and must give
  // null rather than read past the table.
  EXPECT_EQ(S.PercussionEntryForSound(200), nullptr);
  EXPECT_EQ(S.PercussionEntry(-1, 0), nullptr);
}

TEST(ScoreTables, PercussionNoteNeedsAPercussionClefAtTheCursor)
{
  TFakeScoreView View;
  TNvScore S;
  S.AttachWindow(&View);
  S.AddPiece()->AddPart()->AddMeasure();
  // This entry would turn key 60 into 36, so an unchanged key below shows that the clef test
  // stopped the lookup, not an empty map.
  S.PercussionMap() = {Entry(36, 255, 58)};
  S.BuildPercussionKeys();
  int Channel = 2, Key = 60;
  S.PercussionNote(255, Channel, Key);
  EXPECT_EQ(Channel, 2) << "no clef records before a layout exists";
  EXPECT_EQ(Key, 60);
}

TEST(ScoreTables, ClearDocumentLeavesNothingForAReloadToAppendTo)
{
  TNvScore S;
  S.AddPiece();
  CreateItemOfKind(itText, &S);
  S.PercussionKits().resize(1);
  S.PercussionMap() = {Entry(36, 0, 58)};
  S.BuildPercussionKeys();
  S.UserSymbols().AddObject("star", new TObject);
  S.ClearDocument();
  EXPECT_EQ(S.PieceCount(), 0);
  EXPECT_EQ(S.ItemCount(), 0);
  EXPECT_TRUE(S.PercussionKits().empty());
  EXPECT_TRUE(S.PercussionMap().empty());
  // The lookup must be emptied together with the map: it answers with entries of the map, and one
  // left behind would point at an entry that is gone. No rebuild is called here, so ClearDocument
  // has to do it.
  EXPECT_EQ(S.PercussionEntry(60, 0), nullptr);
  EXPECT_EQ(S.UserSymbols().Count(), 0);
}

TEST(ScoreTables, PageObjectsJoinTheScoreUnlessItSuspendsItsList)
{
  TNvScore S;
  TNvItem *Text = CreateItemOfKind(itText, &S);
  EXPECT_EQ(S.ItemCount(), 1);
  EXPECT_EQ(S.GetItem(0), Text);
  S.SetListSuspended(true);
  // While the list is suspended the item has an owner but stands in no list, so the test has to
  // free it. Declared after the score, it is destroyed before it.
  std::unique_ptr<TNvItem> Loose(CreateItemOfKind(itLine, &S));
  EXPECT_EQ(S.ItemCount(), 1);
  S.SetListSuspended(false);
  // An item takes itself out of its owner's list when it is deleted, so callers need no separate
  // removal.
  delete Text;
  EXPECT_EQ(S.ItemCount(), 0);
}

TEST(ScoreTables, AddPageMarkStandsBeforeTheLaterPages)
{
  TFakeScoreView View;
  TNvScore S;
  S.AttachWindow(&View);
  View.CursorState.Page = 1;
  S.AddPageMark(true, 0, 0, 10, 20, "", 0, 0, 0, 0);
  S.AddPageMark(false, 0, 0, 10, 20, "Times New Roman", 0, 0, 0, 0);
  ASSERT_EQ(S.ItemCount(), 2);
  for (int I = 0; I < 2; ++I)
    EXPECT_EQ(S.GetItem(I)->ItemType(), itPageMark);
  // The mark of every page stands before the one of page 2.
  const auto *Every = dynamic_cast<const TNvPageMark *>(S.GetItem(0));
  ASSERT_NE(Every, nullptr);
  EXPECT_EQ(Every->FontName(), "Times New Roman") << "the text field is the mark's font";
  // The recalculation starts at the cursor's page, 1 counted from zero, so the page before it is
  // not laid out again.
  EXPECT_EQ(S.LastRecalculationPage(), 1);
  TNvScore Lonely;
  Lonely.AddPageMark(true, 0, 0, 0, 0, "", 0, 0, 0, 0);
  EXPECT_EQ(Lonely.ItemCount(), 0) << "no active view";
}

TEST(ScoreTables, PlaybackStepsGoToTheInstalledHooks)
{
  // The hooks are declared before the score so that they outlive it; the score is destroyed first.
  TFakePlaybackHooks Default, Own;
  TNvScore S;
  S.BuildDynamics(); // no hooks: nothing
  SetDefaultPlaybackHooks(&Default);
  S.BuildPlayOrder();
  // Hooks set on the score take precedence over the default ones: from here on Default must record
  // nothing more.
  S.SetPlaybackHooks(&Own);
  S.BuildDynamics();
  S.ApplyDynamicsToVelocities();
  S.RealizeOrnaments();
  // The default is shared by all scores and points at a local object, so it is reset before the
  // test ends. It comes before the checks, so that a failed one cannot leave it set for later
  // tests.
  SetDefaultPlaybackHooks(nullptr);
  EXPECT_EQ(Default.Calls, (std::vector<std::string>{"BuildPlayOrder"}));
  EXPECT_EQ(Own.Calls, (std::vector<std::string>{"BuildDynamics", "ApplyDynamicsToVelocities",
                                                 "RealizeOrnaments"}));
  const size_t Before = Own.Calls.size();
  // A recalculation rebuilds the play order by itself, through the score's own hooks and exactly
  // once.
  S.Recalculate(0);
  EXPECT_EQ(Own.Calls.size(), Before + 1);
  EXPECT_EQ(Own.Calls.back(), "BuildPlayOrder");
}

TEST(ScoreTables, AssignCopiesTheScoreDeeply)
{
  TNvScore Source;
  Source.SetScale(80);
  Source.Settings().SetU8(27, 0);    // JustifyFull
  Source.Settings().SetU16(42, 500); // MinColumnWidth
  // The copy keeps its own stem width, 4, so the 9 set here must not turn up in it.
  Source.Settings().SetU16(84, 9);   // StemWidth: not copied
  // 12.5 has an exact binary form, so the copy can be compared for equality without a tolerance.
  Source.Settings().SetExtended(72, 12.5);
  Source.SetAutoMeasure(false);
  Source.Page().SetPaperSize(TNvPaperSize::A5);
  TNvPart *Part = Source.AddPiece()->AddPart();
  Part->AddStaff()->AddVoice();
  Part->AddMeasure();
  CreateItemOfKind(itText, &Source);
  Source.PercussionKits().resize(2);
  Source.PercussionKits()[1].Name = "Kit";
  Source.Blob() = {1, 2, 3};
  // Set by hand to 3, the number of bytes in the blob above and the BlobSize that the copy must
  // report.
  Source.Settings().SetU16(50, 3);

  TFakeScoreView View;
  TNvScore Copy;
  Copy.AttachWindow(&View);
  // The target already has a piece. One piece after Assign means that the old content was
  // replaced, not added to.
  Copy.AddPiece();
  const int Before = Copy.RecalculationCount();
  Copy.Assign(Source);
  EXPECT_EQ(Copy.RecalculationCount(), Before + 1) << "under one update lock";
  EXPECT_EQ(Copy.Scale(), 80);
  EXPECT_FALSE(Copy.JustifyFull());
  EXPECT_EQ(Copy.MinColumnWidth(), 500);
  EXPECT_EQ(Copy.StemWidth(), 4);
  EXPECT_EQ(Copy.SystemDistance(), 12.5);
  EXPECT_FALSE(Copy.AutoMeasure());
  EXPECT_EQ(Copy.Page().PaperSize(), TNvPaperSize::A5);
  ASSERT_EQ(Copy.PieceCount(), 1);
  TNvPart *CopiedPart = Copy.GetPiece(0)->GetPart(0);
  ASSERT_NE(CopiedPart, nullptr);
  EXPECT_NE(CopiedPart, Part);
  EXPECT_EQ(CopiedPart->VoiceCount(), 1);
  EXPECT_EQ(Copy.ItemCount(), 1);
  EXPECT_EQ(Copy.PercussionKits().size(), 2u);
  EXPECT_EQ(Copy.PercussionKits()[1].Name, "Kit");
  EXPECT_EQ(Copy.Blob(), Source.Blob());
  EXPECT_EQ(Copy.BlobSize(), 3);
}

} // namespace
} // namespace nv::test

namespace nv::test {
namespace {

TEST(ScoreMusicFont, GlyphWidthsAreTheFontsOwnAtBothSizes)
{
  // The second argument of MusicGlyphWidth picks the size: false for 144, true for 112. Widths
  // exist just for a chosen set of characters at each size, and one outside the set gives 0
  // instead of being measured on demand: 'A' at the small size, 'Z' at the large one.
  TNvScore S;
  TFont Font;
  Font.SetName(S.CurrentMusicFont());
  Font.SetPixelsPerInch(96);
  Font.SetSize(144);
  EXPECT_EQ(S.MusicGlyphWidth('@', false), CharWidth(Font, '@'));
  EXPECT_EQ(S.MusicGlyphWidth('R', false), CharWidth(Font, 'R'));
  EXPECT_EQ(S.MusicTextMetric().tmHeight, GetTextMetrics(Font).tmHeight);
  Font.SetSize(112);
  EXPECT_EQ(S.MusicGlyphWidth('*', true), CharWidth(Font, '*'));
  EXPECT_EQ(S.MusicGlyphWidth('A', true), 0) << "not measured at the small size";
  EXPECT_EQ(S.MusicGlyphWidth('Z', false), 0);
}

} // namespace
} // namespace nv::test
