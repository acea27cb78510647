/*
 * Checks a list of strings whose entries can carry an object and a tag. Entries go in singly, as
 * lines of text or as comma text, and are read back by index or joined again. Ownership, sorting
 * and the duplicate rule are settings of the list that change what the same calls do. Change
 * reports are counted through a callback, with nested updates gathering several edits into one.
 */
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

// Counts its living instances, which shows whether a list freed an object. The count is shared by
// all tests in the process, so each one must bring it back to zero.
struct TCounted : TObject
{
  TCounted() { ++Live; }
  ~TCounted() override { --Live; }
  static inline int Live = 0;
};

std::vector<std::string> Strings(const TStringList &L)
{
  std::vector<std::string> Result;
  for (int I = 0; I < L.Count(); ++I)
    Result.push_back(L.Strings(I));
  return Result;
}

TEST(StringList, EntriesCarryObjectsAndTagsAndAnswerNothingOutOfRange)
{
  TCounted Symbol;
  TStringList L;
  L.Add("Arial");
  EXPECT_EQ(L.AddObject("Monotype Corsiva", &Symbol, 0x1234), 1);
  L.Insert(50, "Modern No. 20"); // past the end: appended
  L.Insert(0, "Times New Roman");
  EXPECT_EQ(Strings(L), (std::vector<std::string>{"Times New Roman", "Arial", "Monotype Corsiva",
                                                  "Modern No. 20"}));
  // Added at index 1, the entry moved to 2 when a string went in at 0, and its object and tag
  // moved with it.
  EXPECT_EQ(L.Objects(2), &Symbol);
  EXPECT_EQ(L.Tags(2), 0x1234);
  EXPECT_EQ(L.IndexOfObject(&Symbol), 2);
  // The indexes directly outside the valid range 0 to 3.
  for (int Index : {-1, 4}) {
    EXPECT_EQ(L.Strings(Index), "");
    EXPECT_EQ(L.Objects(Index), nullptr);
    EXPECT_EQ(L.Tags(Index), 0);
  }
  L.SetString(9, "ignored");
  L.Delete(9);
  EXPECT_EQ(L.Count(), 4);
}

TEST(StringList, IndexOfComparesWithoutCaseAlsoBeyondAscii)
{
  TStringList L;
  L.SetText("Drums\nÄrger\nСимвол\n");
  EXPECT_EQ(L.IndexOf("DRUMS"), 0);
  EXPECT_EQ(L.IndexOf("ärger"), 1);
  EXPECT_EQ(L.IndexOf("символ"), 2);
  // Only a whole entry matches, not its beginning.
  EXPECT_EQ(L.IndexOf("Drum"), -1);
  EXPECT_EQ(L.IndexOf(""), -1);
}

TEST(StringList, OwnedObjectsAreFreedWithTheirEntries)
{
  {
    TStringList L(true);
    L.AddObject("a", new TCounted);
    L.AddObject("b", new TCounted);
    L.AddObject("c", new TCounted);
    L.Delete(0);
    EXPECT_EQ(TCounted::Live, 2);
    // Three objects less the deleted one leaves two; the new one makes three until the replaced
    // one is freed.
    L.SetObject(0, new TCounted); // the replaced object goes
    EXPECT_EQ(TCounted::Live, 2);

    TStringList Copy(true);
    Copy.Assign(L); // an owning copy gets no objects: nothing is owned twice
    EXPECT_EQ(Strings(Copy), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Copy.Objects(0), nullptr);
    // A list that does not own its objects shares the pointers and leaves them alone when it is
    // destroyed.
    TStringList View;
    View.Assign(L);
    EXPECT_EQ(View.Objects(1), L.Objects(1));
  }
  EXPECT_EQ(TCounted::Live, 0);
}

TEST(StringList, SortedListsKeepOrderAndHandleDuplicates)
{
  struct Case
  {
    TDuplicates Duplicates;
    std::vector<std::string> Expected;
  };
  // "b" arrives when "B" is already in. With dupIgnore the first spelling stays; with dupAccept
  // the newcomer goes before its equal, so index 1 answers "b" in both cases.
  for (const Case &C : {Case{dupIgnore, {"a", "B", "c"}}, Case{dupAccept, {"a", "b", "B", "c"}}}) {
    TStringList L;
    L.SetDuplicates(C.Duplicates);
    L.SetSorted(true);
    for (const char *S : {"c", "B", "a", "b"})
      L.Add(S);
    EXPECT_EQ(Strings(L), C.Expected);
    EXPECT_EQ(L.IndexOf("b"), 1);
    // A sorted list chooses the place itself, so a given index is refused.
    EXPECT_THROW(L.Insert(0, "x"), EStringListError);
  }
  TStringList Strict;
  Strict.SetDuplicates(dupError);
  Strict.SetSorted(true);
  Strict.Add("x");
  EXPECT_THROW(Strict.Add("X"), EStringListError);
  EXPECT_EQ(Strict.Count(), 1);
}

TEST(StringList, TextAndCommaText)
{
  TStringList L;
  // A CR LF pair counts as one break, and a lone LF or CR as one each.
  L.SetText("one\r\ntwo\nthree\rfour");
  EXPECT_EQ(Strings(L), (std::vector<std::string>{"one", "two", "three", "four"}));
  // Leading breaks make empty entries, but the last break only ends "x" and adds none.
  L.SetText("\n\nx\n");
  EXPECT_EQ(Strings(L), (std::vector<std::string>{"", "", "x"}));
  L.SetLineBreak("\r\n");
  EXPECT_EQ(L.Text(), "\r\n\r\nx\r\n");

  // The blank after a comma is skipped, a doubled quote inside quotes stands for one, and two
  // commas in a row enclose an empty entry.
  L.SetCommaText("10, 20,\"a b\",\"say \"\"hi\"\"\",,plain");
  EXPECT_EQ(Strings(L), (std::vector<std::string>{"10", "20", "a b", "say \"hi\"", "", "plain"}));
  EXPECT_EQ(L.CommaText(), "10,20,\"a b\",\"say \"\"hi\"\"\",,plain");
  TStringList Again;
  Again.SetCommaText(L.CommaText());
  EXPECT_EQ(Strings(Again), Strings(L));
}

TEST(StringList, OnChangeFollowsEachCallOnceAndEachUpdateOnce)
{
  TStringList L;
  int Changes = 0;
  L.OnChange = [&](TObject *Sender) {
    EXPECT_EQ(Sender, &L);
    ++Changes;
  };
  L.Add("a");
  L.SetText("x\ny\nz"); // a clear and three additions: one change
  EXPECT_EQ(Changes, 2);
  L.Delete(7);      // out of range: nothing
  L.Exchange(0, 9); // nothing
  L.SetString(5, "");
  EXPECT_EQ(Changes, 2);
  L.BeginUpdate();
  L.Add("b");
  L.Exchange(0, 1);
  L.BeginUpdate();
  L.Delete(0);
  // The inner end reports nothing; the outer one reports the three edits as a single change.
  L.EndUpdate();
  EXPECT_EQ(Changes, 2);
  L.EndUpdate();
  EXPECT_EQ(Changes, 3);
  L.BeginUpdate();
  L.EndUpdate(); // nothing changed
  L.EndUpdate(); // unbalanced: ignored
  EXPECT_EQ(Changes, 3);
  L.SetSorted(true); // sorting is a change
  EXPECT_EQ(Changes, 4);
  L.SetDuplicates(dupError);
  // The clear and the first "q" are done before the second one throws.
  EXPECT_THROW(L.SetCommaText("q,q"), EStringListError);
  EXPECT_EQ(Changes, 5); // the part that was done is reported
  // Being reported at once, this shows that the exception did not leave an update open.
  L.Add("r");
  EXPECT_EQ(Changes, 6);
}

} // namespace
} // namespace nv
