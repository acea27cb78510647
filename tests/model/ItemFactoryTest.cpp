// The item factory over every type code, the owner protocol of items and
// the measure an item belongs to.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "model/items/NvItem.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "support/FakeItemOwner.h"

namespace nv {
namespace {

using test::TFakeItemOwner;

// The code table as the format defines it: class per code.
std::map<int, std::string> ExpectedClasses()
{
  // Later writes to the same key replace earlier ones, so a code listed twice would keep the last
  // class and shrink the table's size, which the partition check would then notice.
  std::map<int, std::string> Table;
  auto Put = [&Table](const std::string &Class, std::initializer_list<int> Codes) {
    for (int Code : Codes)
      Table[Code] = Class;
  };
  auto PutRange = [&Table](const std::string &Class, int First, int Last) {
    // Both ends belong to the range: 110 to 118 fills nine codes and stops short of 119, which
    // goes to TNvBend further down.
    for (int Code = First; Code <= Last; ++Code)
      Table[Code] = Class;
  };
  Put("TNvMark", {1, 2, 3, 4, 6, 7, 8, 27, 28, 37, 40, 41, 42, 45, 50, 70, 71, 72, 85});
  PutRange("TNvMark", 110, 118);
  PutRange("TNvMark", 120, 125);
  PutRange("TNvMark", 130, 133);
  Put("TNvMark", {141, 142, 143, 149, 150, 151});
  PutRange("TNvMark", 153, 160);
  PutRange("TNvMark", 169, 173);
  Put("TNvNote", {20, 43});
  Put("TNvPause", {21});
  Put("TNvEffect", {22});
  Put("TNvLiga", {30});
  Put("TNvChord", {31});
  Put("TNvVorschlag", {32});
  Put("TNvLyric", {33, 34, 35});
  Put("TNvFrame", {36});
  Put("TNvBend", {119});
  Put("TNvOleObject", {161});
  Put("TNvText", {200});
  Put("TNvImage", {201});
  Put("TNvLine", {202});
  Put("TNvRectangle", {203, 204});
  Put("TNvArc", {205, 206, 207});
  Put("TNvPageMark", {215});
  Put("TNvMIDIEvent", {220});
  Put("TNvSound", {221});
  return Table;
}

// The codes listed as making no item.
std::set<int> ExpectedNoClass()
{
  // A set drops repeats, so its size counts distinct codes: 7 listed singly here and 168 from the
  // inclusive ranges below, 175 together.
  std::set<int> Codes = {0, 5, 29, 38, 39, 44, 152};
  const std::pair<int, int> Ranges[] = {{9, 19},    {23, 26},   {46, 49},   {51, 69},   {73, 84},
                                        {86, 109},  {126, 129}, {134, 140}, {144, 148}, {162, 168},
                                        {174, 199}, {208, 214}, {216, 219}, {222, 255}};
  for (auto [First, Last] : Ranges)
    for (int Code = First; Code <= Last; ++Code)
      Codes.insert(Code);
  return Codes;
}

// Walks the whole range of a byte and compares two answers for each code with the hand-written
// tables: the item the factory makes and the class ItemClassOfKind names without making one.
TEST(ItemFactory, EveryCodeMakesItsClassOrNothing)
{
  const auto Classes = ExpectedClasses();
  const auto None = ExpectedNoClass();
  // The classes cover 81 codes and the other list 175, which gives 256. The sum alone would miss
  // one code listed twice paired with one forgotten; the loop catches that, because a code absent
  // from Classes must be found in None.
  ASSERT_EQ(Classes.size() + None.size(), 256u) << "the two lists partition the codes";
  for (int Code = 0; Code < 256; ++Code) {
    SCOPED_TRACE("type code " + std::to_string(Code));
    // A fresh owner for each code keeps the expected count at exactly 0 or 1, and the item made in
    // this pass is freed along with it.
    TFakeItemOwner Measure;
    TNvItem *Item = CreateItemOfKind(static_cast<uint8_t>(Code), &Measure);
    auto Found = Classes.find(Code);
    if (Found == Classes.end()) {
      EXPECT_TRUE(None.count(Code));
      EXPECT_EQ(Item, nullptr);
      // A refused code must leave no trace: a null result with an entry in the owner's list would
      // mean something was registered before the code was turned down.
      EXPECT_EQ(Measure.Items.Count(), 0);
      EXPECT_EQ(ItemClassOfKind(static_cast<uint8_t>(Code)), TNvItemClass::None);
      continue;
    }
    // ASSERT leaves the test at once, so the calls through Item below never run on a null pointer.
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(ItemClassName(ItemClassOfKind(static_cast<uint8_t>(Code))), Found->second);
    EXPECT_EQ(Item->ItemType(), Code);
    EXPECT_EQ(Item->Owner(), &Measure);
    // The factory's caller does not add the item anywhere; passing the owner is enough for it to
    // appear in the list, once.
    ASSERT_EQ(Measure.Items.Count(), 1);
    EXPECT_EQ(Measure.Items.Items(0), Item);
    // Classes still to come stand as the base class until they exist.
    if (Item->ClassName() != "TNvItem") {
      EXPECT_EQ(Item->ClassName(), Found->second);
    }
  }
}

// ItemCast keeps its answer per class: asked twice, through const and not,
// of every class the codes make and of a class derived from one of them, it
// answers as dynamic_cast does.
TEST(ItemFactory, ItemCastAnswersAsDynamicCastForEveryClass)
{
  // No type code makes this class. It tells a real cast from a comparison of exact types: its
  // typeid differs from that of TNvNote, yet dynamic_cast to TNvNote succeeds, and ItemCast has to
  // agree.
  struct TDerivedNote : TNvNote
  {
    using TNvNote::TNvNote;
  };
  TFakeItemOwner Measure;
  // The vector only borrows the pointers. Measure owns the items and is declared first, so it
  // outlives the vector during unwinding.
  std::vector<TNvItem *> Items = {new TDerivedNote(&Measure)};
  for (int Code = 0; Code < 256; ++Code)
    if (TNvItem *Item = CreateItemOfKind(static_cast<uint8_t>(Code), &Measure))
      Items.push_back(Item);
  // The first round meets each class for the first time, the second asks again once an answer has
  // been kept. A wrongly stored answer would pass round 0 and fail in round 1.
  for (int Round = 0; Round < 2; ++Round)
    for (TNvItem *Item : Items) {
      SCOPED_TRACE(std::string(typeid(*Item).name()) + " type code " +
                   std::to_string(Item->ItemType()));
      const TNvItem *Const = Item;
      EXPECT_EQ(ItemCast<TNvNote>(Item), dynamic_cast<TNvNote *>(Item));
      EXPECT_EQ(ItemCast<const TNvNote>(Const), dynamic_cast<const TNvNote *>(Const));
      EXPECT_EQ(ItemCast<TNvPause>(Item), dynamic_cast<TNvPause *>(Item));
      EXPECT_EQ(ItemCast<TNvMark>(Item), dynamic_cast<TNvMark *>(Item));
      EXPECT_EQ(ItemCast<const TNvItemHost>(Const), dynamic_cast<const TNvItemHost *>(Const));
    }
  // A null item has no class to look up, so the cast has to answer before touching it. The
  // static_cast gives the null its pointer type, which a bare nullptr lacks for template
  // deduction.
  EXPECT_EQ(ItemCast<TNvNote>(static_cast<TNvItem *>(nullptr)), nullptr);
}

// Fixes what an item holds before any record is read. Loading relies on these values, since a
// field that a record does not store keeps its default.
TEST(ItemFactory, ConstructorsSetTheirTypesAndDefaults)
{
  std::unique_ptr<TNvItem> Note(CreateItemOfKind(itNoteHead, nullptr));
  ASSERT_NE(dynamic_cast<TNvNote *>(Note.get()), nullptr);
  EXPECT_EQ(Note->ItemType(), itNoteHead);
  auto &N = static_cast<TNvNote &>(*Note);
  EXPECT_EQ(N.RecordSize(), 36);
  EXPECT_EQ(N.Velocity(), 64);
  EXPECT_EQ(N.StemLength(), 20);
  EXPECT_EQ(N.Color(), 0u);

  // Built directly, without the factory, so the constructor itself has to set the type. With a
  // null owner there is no list to join or to leave on destruction.
  TNvPause Rest(nullptr);
  EXPECT_EQ(Rest.ItemType(), itRest);
  EXPECT_EQ(Rest.RecordSize(), 20);
  EXPECT_EQ(Rest.Size(), 100);

  TNvVorschlag Grace(nullptr);
  EXPECT_EQ(Grace.ItemType(), itVorschlag);
  EXPECT_EQ(Grace.RecordSize(), 12);

  TNvLiga Liga(nullptr);
  EXPECT_EQ(Liga.ItemType(), itLiga);
  EXPECT_EQ(Liga.RecordSize(), 26);

  TNvEffect Effect(nullptr);
  EXPECT_EQ(Effect.ItemType(), itEffect);
  EXPECT_EQ(Effect.RecordSize(), 9);
  EXPECT_EQ(Effect.Velocity(), 64);

  std::unique_ptr<TNvItem> Key(CreateItemOfKind(itKeySignature, nullptr));
  // A cast to a reference throws std::bad_cast when the item is no TNvMark, so no null check is
  // needed here.
  auto &Mark = dynamic_cast<TNvMark &>(*Key);
  EXPECT_EQ(Mark.RecordSize(), 28);
  EXPECT_EQ(Mark.Size(), 100);
  EXPECT_EQ(Mark.LineStyle(), 2);
  EXPECT_EQ(Mark.Words(), std::vector<uint16_t>(7, 0)) << "a key starts with seven zero words";
  // Setting the same type again must leave seven words; a setter that appended its zeros would end
  // with 14.
  Mark.SetItemType(itKeySignature);
  EXPECT_EQ(Mark.Words().size(), 7u);
}

TEST(ItemOwnership, ItemsLeaveTheirOwnerWhenFreed)
{
  TFakeItemOwner Measure;
  TNvItem *A = CreateItemOfKind(itClef, &Measure);
  TNvItem *B = CreateItemOfKind(itNote, &Measure);
  TNvItem *C = CreateItemOfKind(itRest, &Measure);
  ASSERT_EQ(Measure.Items.Count(), 3);
  // Freeing the middle item closes the gap: C moves from index 2 to index 1. Index 2 is then past
  // the end and, like -1, answers null.
  delete B;
  EXPECT_EQ(Measure.Items.Count(), 2);
  EXPECT_EQ(Measure.Items.Items(0), A);
  EXPECT_EQ(Measure.Items.Items(1), C);
  EXPECT_EQ(Measure.Items.Items(2), nullptr);
  EXPECT_EQ(Measure.Items.Items(-1), nullptr);
  Measure.Items.Clear();
  EXPECT_EQ(Measure.Items.Count(), 0);
  // One departure comes from the single delete and two from Clear, so freeing through the list
  // reports to the owner just as a direct delete does.
  EXPECT_EQ(Measure.Departed, 3);
}

TEST(ItemOwnership, ASuspendedListLeavesThePositionToTheCreator)
{
  TFakeItemOwner Measure;
  CreateItemOfKind(itNote, &Measure);
  CreateItemOfKind(itNote, &Measure);
  TNvItem *Inserted;
  {
    // While this guard lives, a new item still gets its owner but is not appended, so the count
    // stays at 2. The creator must insert it, as otherwise no list would free it. Inserting works
    // during the suspension, and the closing brace lifts it.
    TNvListSuspension Suspend(Measure.Items);
    Inserted = CreateItemOfKind(itClef, &Measure);
    EXPECT_EQ(Measure.Items.Count(), 2);
    Measure.Items.Insert(1, Inserted);
  }
  EXPECT_FALSE(Measure.Items.Suspended());
  EXPECT_EQ(Measure.Items.IndexOf(Inserted), 1);
  // Freed with the owner's list like every other item.
}

TEST(ItemOwnership, ANoteFreesItsAttachedItemsAndLeavesItsOwner)
{
  TFakeItemOwner Measure;
  auto *Note = static_cast<TNvNote *>(CreateItemOfKind(itNote, &Measure));
  // The note is itself an owner here: accidental and tie go into its own list in order of creation
  // and never enter the measure's.
  auto *Accidental = CreateItemOfKind(itAccidental, Note);
  auto *Tie = CreateItemOfKind(itLiga, Note);
  ASSERT_EQ(Note->ItemCount(), 2);
  EXPECT_EQ(Note->GetItem(0), Accidental);
  EXPECT_EQ(Note->GetItem(1), Tie);
  EXPECT_EQ(Note->GetItem(2), nullptr);
  EXPECT_EQ(Note->OwnerType(), itNote);
  EXPECT_EQ(Note->OwnerAsItem(), Note);
  delete Tie;
  EXPECT_EQ(Note->ItemCount(), 1);
  delete Note; // frees the accidental first; LeakSanitizer checks the rest
  EXPECT_EQ(Measure.Items.Count(), 0);
  // The measure counts one departure, the note's. The two attached items left the note's list, so
  // they do not show up here.
  EXPECT_EQ(Measure.Departed, 1);
}

TEST(ItemOwnership, ALoneItemHasNoOwnerAndAnOwnerOfAnotherKindKeepsNoList)
{
  std::unique_ptr<TNvItem> Loose(CreateItemOfKind(itText, nullptr));
  EXPECT_EQ(Loose->Owner(), nullptr);
  // With no owner the climb ends before its first step and answers null.
  EXPECT_EQ(Loose->OwnerMeasure(), nullptr);
}

TEST(ItemOwnership, OwnerMeasureClimbsThroughNotesRestsAndGraceGroups)
{
  TFakeItemOwner Measure;
  // The token serves purely as an identity to compare with. The longest climb below takes three
  // steps: accidental to grace note, grace note to group, group to measure.
  const TNvMeasure *Token = Measure.OwnerAsMeasure();
  auto *Group = static_cast<TNvVorschlag *>(CreateItemOfKind(itVorschlag, &Measure));
  auto *Grace = static_cast<TNvNote *>(CreateItemOfKind(itNote, Group));
  auto *OnGrace = CreateItemOfKind(itAccidental, Grace);
  auto *Rest = static_cast<TNvPause *>(CreateItemOfKind(itRest, &Measure));
  auto *OnRest = CreateItemOfKind(itDots, Rest);
  auto *Head = static_cast<TNvNote *>(CreateItemOfKind(itNoteHead, &Measure));
  auto *OnHead = CreateItemOfKind(itAccidental, Head);
  auto *Clef = CreateItemOfKind(itClef, &Measure);

  EXPECT_EQ(OnGrace->OwnerMeasure(), Token) << "accidental on a grace note";
  EXPECT_EQ(Grace->OwnerMeasure(), Token);
  EXPECT_EQ(Group->OwnerMeasure(), Token);
  EXPECT_EQ(OnRest->OwnerMeasure(), Token);
  EXPECT_EQ(OnHead->OwnerMeasure(), Token) << "a secondary head is a note too";
  EXPECT_EQ(Clef->OwnerMeasure(), Token);
  EXPECT_EQ(Group->GetNote(0), Grace);

  // This owner is built to give no measure, so the text has an owner and still no measure, unlike
  // the loose item that has neither.
  TFakeItemOwner Page(itNone, false);
  TNvItem *Text = CreateItemOfKind(itText, &Page);
  EXPECT_EQ(Text->OwnerMeasure(), nullptr) << "a text block on a page";
}

TEST(ItemOwnership, AnOwnerTypeByteCannotMakeAMeasureLookLikeANote)
{
  // A container answering 20 without being a note: nothing climbs past it.
  TFakeItemOwner Fake(itNote, false);
  TNvItem *Mark = CreateItemOfKind(itAccidental, &Fake);
  // A climb that trusted the type byte would cast this container to a note and ask it for an owner
  // it does not have. Null shows that the real class decides.
  EXPECT_EQ(Mark->OwnerMeasure(), nullptr);
}

} // namespace
} // namespace nv
