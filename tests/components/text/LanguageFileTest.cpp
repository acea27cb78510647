/*
 * Checks the reading of a language file below the level of forms. ReadLanguageData checks the
 * header and unpacks a block; TLanguageRecords then finds a form's record in that block by name
 * and gives its property entries and strings. The tests feed it cut files, wrong headers and
 * blocks with single bytes changed. Damage must lead to an empty result, not to a read outside the
 * block or to half a record.
 */
#include <gtest/gtest.h>

#include "components/text/LanguageFile.h"
#include "components/text/RawLanguageFile.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace nv {
namespace {

std::vector<std::uint8_t> WriterMade(const std::string &Code)
{
  std::ifstream In(std::filesystem::path(NV_TEST_LANGUAGE_FIXTURES) / ("Test." + Code + ".lrf"),
                   std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(In), {});
}

// Block is filled only if the file is accepted.
bool Read(const std::vector<std::uint8_t> &File, std::vector<std::uint8_t> &Block)
{
  TMemoryStream Stream(File);
  return ReadLanguageData(Stream, Block);
}

const char *const FormNames[] = {"FTestDialog", "FTest", "FFileEditor", "FAbout", "Fa"};

TEST(LanguageFile, EveryCutOfAFileGivesEachRecordWholeOrNotAtAll)
{
  const std::vector<std::uint8_t> Whole = WriterMade("ENU");
  std::vector<std::uint8_t> Block;
  ASSERT_TRUE(Read(Whole, Block));
  // 1252 is the code page of the ENU fixture. The same one is used for the cut files, so that the
  // decoded entries can be compared.
  const TLanguageRecords Full(Block, 1252);
  std::vector<std::vector<TLanguageEntry>> Expected;
  for (const char *Name : FormNames) {
    ASSERT_TRUE(Full.FindFormRecord(Name)) << Name;
    Expected.push_back(Full.PropertyEntries(*Full.FindFormRecord(Name)));
    EXPECT_FALSE(Expected.back().empty()) << Name;
  }

  // Counts the records that survived a cut, because without any the comparisons in the loop would
  // prove nothing.
  int Whole_ = 0;
  for (std::size_t Length = 0; Length < Whole.size(); ++Length) {
    std::vector<std::uint8_t> Cut;
    // Many cuts are refused as files; only those that still unpack to a block go on to the record
    // checks.
    if (!Read(std::vector<std::uint8_t>(Whole.begin(), Whole.begin() + Length), Cut))
      continue;
    const TLanguageRecords Records(Cut, 1252);
    for (std::size_t F = 0; F < std::size(FormNames); ++F) {
      const auto Record = Records.FindFormRecord(FormNames[F]);
      if (!Record)
        continue;
      const std::vector<TLanguageEntry> Entries = Records.PropertyEntries(*Record);
      // A record that is found may still be cut, and then has to give no entries at all rather
      // than the first few.
      EXPECT_TRUE(Entries.empty() || Entries == Expected[F])
          << FormNames[F] << " cut at " << Length;
      Whole_ += !Entries.empty();
      // Runs from one before the first string to one past the last. Only coming back matters here,
      // so the results are dropped.
      for (int I = -1; I <= Records.StringCount(*Record); ++I)
        Records.String(*Record, I);
    }
  }
  EXPECT_GT(Whole_, 0);
}

TEST(LanguageFile, TheHeaderDecidesWhetherAFileIsRead)
{
  const std::vector<std::uint8_t> Block = test::OneFormBlock("F", test::TRawRecord());
  std::vector<std::uint8_t> Out;
  EXPECT_TRUE(Read(test::LanguageFileOf(Block), Out));
  EXPECT_EQ(Out, Block);
  // Emptied so that the last check can show that none of the refused files wrote anything to it.
  Out.clear();
  EXPECT_FALSE(Read(test::LanguageFileOf(Block, 0x11), Out));
  EXPECT_FALSE(Read(test::LanguageFileOf(std::vector<std::uint8_t>(10, 0)), Out));
  // The two length bytes state 65535, with a single byte behind them.
  EXPECT_FALSE(Read({0xFF, 0xFF, 0x10}, Out)) << "a header string longer than the file";
  EXPECT_FALSE(Read({}, Out));
  EXPECT_TRUE(Out.empty());
}

TEST(LanguageFile, LinksAndOffsetsOutsideTheBlockFindNothing)
{
  using test::TRawRecord;
  std::vector<std::uint8_t> Block =
      test::OneFormBlock("AB", TRawRecord().Text("Caption", "x").String("s"));
  const TLanguageRecords Good(Block, 1252);
  ASSERT_TRUE(Good.FindFormRecord("AB"));
  EXPECT_EQ(Good.String(*Good.FindFormRecord("AB"), 0), "s");

  std::vector<std::uint8_t> Bad = Block;
  // The name tree comes first in the block, one node per letter: "A" at 0 and "B" at 11, each 11
  // bytes long. The record follows at 22, the offset used further down.
  Bad[7] = 0xF0; // the root's equal link points past the block
  EXPECT_FALSE(TLanguageRecords(Bad, 1252).FindFormRecord("AB"));
  EXPECT_FALSE(TLanguageRecords(Bad, 1252).FindFormRecord("B")) << "a higher link of 0";

  Bad = Block;
  Bad[11 + 1] = 0xFF; // the record offset of "AB" beyond the block
  Bad[11 + 4] = 0xFF;
  const TLanguageRecords Far(Bad, 1252);
  // The name is still found, since the search does not look at the record itself. Each reader of
  // the record has to check the offset.
  ASSERT_TRUE(Far.FindFormRecord("AB"));
  EXPECT_TRUE(Far.PropertyEntries(*Far.FindFormRecord("AB")).empty());
  EXPECT_EQ(Far.StringCount(*Far.FindFormRecord("AB")), 0);
  EXPECT_EQ(Far.String(*Far.FindFormRecord("AB"), 0), "");

  Bad = Block;
  Bad[22] = 0xFF; // S reaches past the block
  Bad[25] = 0x7F;
  EXPECT_TRUE(TLanguageRecords(Bad, 1252).PropertyEntries(22).empty());
  EXPECT_EQ(TLanguageRecords(Bad, 1252).StringCount(22), 0);

  Bad = Block;
  Bad.back() = 'q';
  // The block ends with the string: two length bytes and one letter. The length goes from 1 to 16,
  // and the answer is empty instead of the single letter that is there.
  Bad[Bad.size() - 3] = 0x10; // the string's length beyond the block
  EXPECT_EQ(TLanguageRecords(Bad, 1252).String(22, 0), "");
  EXPECT_FALSE(TLanguageRecords({}, 1252).FindFormRecord("AB"));
}

TEST(LanguageFile, CodePagesByLanguage)
{
  const struct
  {
    const char *Code;
    unsigned CodePage;
  } Cases[] = {{"ENU", 1252}, {"DEU", 1252}, {"FRA", 1252}, {"ITA", 1252}, {"ESP", 1252},
               {"RUS", 1251}, {"ukr", 1251}, {"PLK", 1250}, {"", 1252}};
  // Case does not matter, as "ukr" shows, and an empty code falls back to 1252.
  for (const auto &C : Cases)
    EXPECT_EQ(LanguageCodePage(C.Code), C.CodePage) << C.Code;
}

} // namespace
} // namespace nv
