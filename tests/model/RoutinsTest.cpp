// The shared routines: counted strings and lists at and beyond their bounds,
// units, labels, link splitting and the small music and graphics helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/NvRoutins.h"
#include "model/items/NvMark.h"
#include "platform/rtl/StringList.h"
#include "support/RecordWriter.h"

namespace nv {
namespace {

using test::TRecordWriter;

// Checks the shared helpers one group at a time, with inputs at and just past their limits. The
// text and list readers take a 16-bit count first, and the tests separate two failures: a count
// above the limit, which is refused without an exception, and data that ends too early, which
// raises EReadError. The other tests run tables of inputs through the unit, label, link, music and
// font helpers. The screen resolution is state shared by the whole program, so the units test sets
// it first and puts it back at the end.
std::vector<uint8_t> Repeat(size_t Count, uint8_t Byte)
{
  return std::vector<uint8_t>(Count, Byte);
}

TEST(ReadShortString, ReadsUpToFiveThousandBytes)
{
  for (size_t Count : {size_t(0), size_t(1), size_t(5000)}) {
    TRecordWriter W;
    // 5000 is the highest count accepted. The 0xEE behind the text shows that exactly the counted
    // bytes were used, also for a count of 0, which replaces the old text with an empty one.
    W.CountedBytes(static_cast<uint16_t>(Count), Repeat(Count, 'a')).U8(0xEE);
    TMemoryStream S = W.Stream();
    std::string Text = "old";
    EXPECT_TRUE(ReadShortString(S, Text));
    EXPECT_EQ(Text, std::string(Count, 'a'));
    EXPECT_EQ(S.ReadU8(), 0xEE) << "the stream stands right after the string";
  }
}

TEST(ReadShortString, AnOverLongCountReadsNothingMore)
{
  TRecordWriter W;
  // All 5001 bytes are present, so the refusal can only come from the limit. Position 2 shows that
  // the count alone was read; a caller that goes on must deal with the bytes behind it.
  W.CountedBytes(5001, Repeat(5001, 'a'));
  TMemoryStream S = W.Stream();
  std::string Text = "old";
  EXPECT_FALSE(ReadShortString(S, Text));
  EXPECT_EQ(Text, "old");
  EXPECT_EQ(S.Position(), 2);
}

TEST(ReadShortString, ACountPastTheDataRaisesAndKeepsTheText)
{
  TRecordWriter W;
  // The count promises ten bytes and four follow. The text is replaced only after a full read, so
  // the old value survives.
  W.CountedBytes(10, Repeat(4, 'a'));
  TMemoryStream S = W.Stream();
  std::string Text = "old";
  EXPECT_THROW(ReadShortString(S, Text), EReadError);
  EXPECT_EQ(Text, "old");
  TMemoryStream Empty;
  EXPECT_THROW(ReadShortString(Empty, Text), EReadError) << "no count at all";
}

TEST(ReadShortString, DecodesWithTheCodePage)
{
  TRecordWriter W;
  const uint8_t Bytes[] = {'C', 0xE9, 0x80};
  // The same three bytes are stored twice, so the two results differ by code page alone: 0xE9 and
  // 0x80 are different characters in 1252 and 1251.
  W.CountedBytes(3, Bytes).CountedBytes(3, Bytes);
  TMemoryStream S = W.Stream();
  std::string Text;
  ReadShortString(S, Text);
  EXPECT_EQ(Text, "C\u00e9\u20ac") << "Windows-1252 by default";
  ReadShortString(S, Text, 1251);
  EXPECT_EQ(Text, "C\u0439\u0402");
}

TEST(ReadWideText, ConvertsUtf16)
{
  TRecordWriter W;
  // The last character lies outside the 16-bit range and takes a surrogate pair in UTF-16, so both
  // halves must be joined into one code point.
  W.WideText("Gr\u00fc\u00dfe \U0001D11E");
  TMemoryStream S = W.Stream();
  std::string Text;
  ReadWideText(S, Text);
  EXPECT_EQ(Text, "Gr\u00fc\u00dfe \U0001D11E");

  TRecordWriter Short;
  // A count of 3 with a single code unit behind it.
  Short.U16(3).U16('a');
  TMemoryStream T = Short.Stream();
  Text = "kept";
  EXPECT_THROW(ReadWideText(T, Text), EReadError);
  EXPECT_EQ(Text, "kept");
}

TEST(ReadStringList, ReadsTheListAndClearsItFirst)
{
  TRecordWriter W;
  W.StringList({"one", "", "three"});
  TMemoryStream S = W.Stream();
  TStringList List;
  List.Add("stale");
  ReadStringList(S, List);
  ASSERT_EQ(List.Count(), 3);
  EXPECT_EQ(List.Strings(0), "one");
  EXPECT_EQ(List.Strings(1), "");
  EXPECT_EQ(List.Strings(2), "three");
}

TEST(ReadStringList, BoundsAndDamage)
{
  TStringList List;
  {
    TRecordWriter W;
    // Even the shortest entry needs a two-byte count, so 10001 entries take at least 20002 bytes.
    // Twice that is supplied, which leaves the limit as the only ground for refusal.
    W.U16(10001).Zeros(20002 * 2);
    TMemoryStream S = W.Stream();
    List.Add("stale");
    ReadStringList(S, List);
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(S.Position(), 2) << "just after the count";
  }
  {
    // More entries than the bytes could hold.
    TRecordWriter W;
    // 100 entries need at least 200 bytes and only three follow, so the list is refused before "a"
    // is added.
    W.U16(100).ShortString("a");
    TMemoryStream S = W.Stream();
    EXPECT_THROW(ReadStringList(S, List), EReadError);
    EXPECT_EQ(List.Count(), 0);
  }
  {
    // An over-long entry leaves the rest unreadable: the entries before stay.
    TRecordWriter W;
    // An entry above 5000 bytes is not read past its count, so the start of the next entry is not
    // reached and "c" cannot be read.
    W.U16(3).ShortString("a").CountedBytes(6000, Repeat(6000, 'x')).ShortString("c");
    TMemoryStream S = W.Stream();
    EXPECT_THROW(ReadStringList(S, List), EReadError);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Strings(0), "a");
  }
}

TEST(ReadWideStringList, ReadsAndBounds)
{
  TRecordWriter W;
  // No bytes follow the second count, yet reading it raises nothing: the limit is checked before
  // the bytes left, and the list is simply emptied.
  W.WideStringList({"la", "\u00e9t\u00e9"}).U16(10001);
  TMemoryStream S = W.Stream();
  TStringList List;
  ReadWideStringList(S, List);
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List.Strings(1), "\u00e9t\u00e9");
  ReadWideStringList(S, List);
  EXPECT_EQ(List.Count(), 0);
}

TEST(Units, ConvertTenthsOfAMillimetre)
{
  // Set explicitly, since the pixel results depend on it. An inch is 254 tenths of a millimetre,
  // so 254 tenths make 96 pixels here and 120 after the change below.
  SetScreenPixelsPerInch(96);
  EXPECT_DOUBLE_EQ(TenthsToUnits(rmMM, 150), 15.0);
  EXPECT_DOUBLE_EQ(TenthsToUnits(rmInches, 254), 1.0);
  EXPECT_DOUBLE_EQ(TenthsToUnits(rmPixels, 254), 96.0);
  EXPECT_NEAR(TenthsToUnits(rmPixels, 150), 150 * 96 / 254.0, 1e-12);
  EXPECT_DOUBLE_EQ(UnitsToTenths(rmMM, 15), 150.0);
  EXPECT_DOUBLE_EQ(UnitsToTenths(rmInches, 1), 254.0);
  EXPECT_DOUBLE_EQ(UnitsToTenths(rmPixels, 96), 254.0);
  EXPECT_DOUBLE_EQ(TenthsToUnits(static_cast<TNvMetrix>(7), 150), 15.0) << "unknown unit: mm";
  SetScreenPixelsPerInch(120);
  EXPECT_DOUBLE_EQ(TenthsToUnits(rmPixels, 254), 120.0);
  SetScreenPixelsPerInch(0);
  EXPECT_EQ(ScreenPixelsPerInch(), 120) << "a resolution below 1 is refused";
  // Restores the value for tests that run later in the same process.
  SetScreenPixelsPerInch(96);
}

TEST(Labels, RomanLettersAndTimes)
{
  // Zero and negative numbers give an empty text, 40 is written as four tens, and 10000 comes back
  // in digits.
  const std::pair<int, const char *> Roman[] = {{0, ""},      {-3, ""},        {1, "I"},
                                                {9, "IX"},    {14, "XIV"},     {29, "XXIX"},
                                                {40, "XXXX"}, {10000, "10000"}};
  for (auto [N, Text] : Roman)
    EXPECT_EQ(IntToRoman(N), Text) << N;
  // The numbering starts at 0 and has no zero digit. One letter covers 0 to 25 and two letters the
  // next 676 numbers, so 702 is the first with three.
  const std::pair<int, const char *> Letters[] = {{0, "A"},    {25, "Z"},    {26, "AA"},
                                                  {27, "AB"},  {51, "AZ"},   {52, "BA"},
                                                  {701, "ZZ"}, {702, "AAA"}, {-1, ""}};
  for (auto [N, Text] : Letters)
    EXPECT_EQ(IntToLetters(N), Text) << N;
  // Milliseconds are cut, not rounded: 59999 is still 59 seconds. Hours appear from 3600000 on,
  // without a leading zero, and negative times show as zero.
  const std::pair<int64_t, const char *> Times[] = {
      {0, "00:00"},         {125000, "02:05"},
      {59999, "00:59"},     {3599999, "59:59"},
      {3600000, "1:00:00"}, {62 * 60000 + 5000, "1:02:05"},
      {-5000, "00:00"},     {100 * 3600000LL, "100:00:00"}};
  for (auto [Ms, Text] : Times)
    EXPECT_EQ(FormatMinSec(Ms), Text) << Ms;
}

TEST(Labels, ApostrophesAndHexDigits)
{
  EXPECT_EQ(UnescapeApos("no entity"), "no entity");
  EXPECT_EQ(UnescapeApos("l&apos;amour d&apos;un"), "l'amour d'un") << "every entity";
  const std::string Long = "&apos;" + std::string(3000, 'x');
  EXPECT_EQ(UnescapeApos(Long), "'" + std::string(3000, 'x')) << "nothing is cut";
  // 'G' and '@' are the neighbours of 'F' and 'A' in ASCII, so they catch a range check that is
  // off by one.
  const std::pair<char, int> Hex[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'F', 15}, {'a', 10},
                                      {'f', 15}, {'G', -1}, {'@', -1}, {' ', -1}};
  for (auto [C, Value] : Hex)
    EXPECT_EQ(HexDigitValue(C), Value) << C;
}

TEST(SplitLink, PiecesOfLinkTexts)
{
  struct Case
  {
    std::string Text;
    int Result;
    std::vector<std::string> Pieces;
  };
  // Separators stay at the end of their piece, so joining the pieces gives the text again. A
  // separator at the very end adds an empty piece, and result 1 comes with no pieces at all.
  const Case Cases[] = {
      {"http://x/y", 0, {"http://", "x/y"}},
      {"DOC://a:b,c", 0, {"DOC://", "a:", "b,", "c"}},
      {"doc://a:", 0, {"doc://", "a:", ""}},
      {"mailto:me", 0, {"mailto:", "me"}},
      {"a/b", 1, {}},
      {"plain", 0, {"plain"}},
      {"", 0, {""}},
  };
  for (const Case &C : Cases) {
    // Starts with an entry, to show that pieces are appended and that a refused text leaves the
    // list as it was.
    std::vector<std::string> List = {"kept"};
    EXPECT_EQ(SplitLink(C.Text, List), C.Result) << C.Text;
    std::vector<std::string> Expected = {"kept"};
    Expected.insert(Expected.end(), C.Pieces.begin(), C.Pieces.end());
    EXPECT_EQ(List, Expected) << C.Text;
  }
}

TEST(MusicHelpers, TupletsAndKeys)
{
  // The number of normal notes whose time the tuplet fills: 3 take the time of 2, so a span at
  // value 128 is 2 * 128 = 256. For 11 the count is 1, and the span equals the value itself.
  const std::pair<int, int> Normal[] = {{2, 3}, {3, 2},  {4, 3},  {5, 4},  {6, 4},   {7, 4}, {8, 6},
                                        {9, 8}, {10, 8}, {11, 1}, {12, 8}, {21, 24}, {0, 1}};
  for (auto [N, Count] : Normal)
    EXPECT_EQ(TupletNormalCount(N), Count) << N;
  EXPECT_EQ(TupletSpan(3, 128), 256);
  EXPECT_EQ(TupletSpan(11, 128), 128);
  EXPECT_EQ(TupletSpan(3, -1), 65535 * 2) << "the value is unsigned 16-bit";

  EXPECT_TRUE(KeyAltersStep(3, 1)) << "F in one sharp";
  EXPECT_FALSE(KeyAltersStep(0, 1)) << "C in one sharp";
  // Codes 1 to 7 are sharps and 11 to 17 flats. Flats are added in the order B E A D G C F, so F
  // is altered only from code 17.
  EXPECT_TRUE(KeyAltersStep(6, 11)) << "B in one flat";
  EXPECT_TRUE(KeyAltersStep(3, 17)) << "F in seven flats";
  EXPECT_FALSE(KeyAltersStep(3, 16)) << "F in six flats";
  EXPECT_TRUE(KeyAltersStep(6, 7)) << "B in seven sharps";
  EXPECT_TRUE(KeyAltersStep(3, 0)) << "code 0 counts as one sharp";
  for (int Code : {8, 9, 18, 19, 99, 255})
    for (int Step = 0; Step < 7; ++Step)
      EXPECT_TRUE(KeyAltersStep(Step, Code)) << "codes beyond seven alter every step";
  // Code 20 takes its steps from seven words, with the step in the high byte: 0x0100 names step 1
  // and 0x0400 step 4. An unused word of 0 therefore names step 0.
  const uint16_t Custom[7] = {0x0100, 0x0400, 0, 0, 0, 0, 0};
  EXPECT_TRUE(KeyAltersStep(1, 20, Custom));
  EXPECT_TRUE(KeyAltersStep(4, 20, Custom));
  EXPECT_TRUE(KeyAltersStep(0, 20, Custom)) << "the zero words name step C";
  // All seven words name step 1, so no zero word is left to alter C.
  const uint16_t NoC[7] = {0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100};
  EXPECT_FALSE(KeyAltersStep(0, 20, NoC));
  EXPECT_FALSE(KeyAltersStep(0, 20)) << "a custom key without words";
}

TEST(MusicHelpers, ObjectPageByType)
{
  struct Case
  {
    uint8_t Type;
    size_t Offset;
  };
  // The page is a 16-bit value whose place in the record depends on the item type, at offset 8,
  // 10, 16 or 18.
  const Case Cases[] = {{itOleObject, 8}, {itText, 8},      {itImage, 8},     {itLine, 8},
                        {itRectangle, 8}, {itEllipse, 8},   {itPageMark, 10}, {itArc, 16},
                        {itPie, 16},      {itChordArc, 16}, {itFrame, 18}};
  for (const Case &C : Cases) {
    // A mark stands in for the page object: only its type and record count.
    TNvMark Item(nullptr);
    Item.SetItemType(C.Type);
    Item.SetU16(C.Offset, 7);
    EXPECT_EQ(GetObjectPage(Item), 7) << int(C.Type);
  }
  TNvMark Clef(nullptr);
  Clef.SetItemType(itClef);
  // The same value at the offset used for texts, so the 0 below comes from the type and not from
  // an empty field.
  Clef.SetU16(8, 7);
  EXPECT_EQ(GetObjectPage(Clef), 0);
  TNvItem Bare(nullptr);
  Bare.SetItemType(itFrame);
  EXPECT_EQ(GetObjectPage(Bare), 0) << "a record too short to hold a page";
}

TEST(GraphicsHelpers, RectanglesAndRotatedFonts)
{
  EXPECT_EQ(NormalizeRect(Rect(10, 20, 5, 2)), Rect(5, 2, 10, 20));
  // The corners are put in order first, then width and height are taken: 10 - 5 = 5 and 20 - 2 =
  // 18.
  EXPECT_EQ(RectToBounds(Rect(10, 20, 5, 2)), (TNvBounds{5, 2, 5, 18}));
  EXPECT_EQ(RectToBounds(Rect(1, 2, 4, 8)), (TNvBounds{1, 2, 3, 6}));

  TFont Font;
  Font.SetName("Arial");
  Font.SetPixelsPerInch(96);
  Font.SetSize(12);
  Font.SetStyle({fsBold, fsItalic});
  const TFontData Rotated = CreateRotatedFont(Font, 90, 7);
  EXPECT_EQ(Rotated.Name, "Arial");
  // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels. Windows uses a negative height
  // for the character height without internal leading.
  EXPECT_EQ(Rotated.Height, -16);
  EXPECT_EQ(Rotated.Width, 7);
  // The angle is stored in tenths of a degree.
  EXPECT_EQ(Rotated.Orientation, 900);
  EXPECT_EQ(Rotated.Charset, DEFAULT_CHARSET);
  EXPECT_TRUE(Rotated.Style.Contains(fsBold));
  EXPECT_TRUE(Rotated.Style.Contains(fsItalic));
  EXPECT_FALSE(Rotated.Style.Contains(fsUnderline));
}

TEST(ProgramValues, OSVersionSelectsAntiAliasedPainting)
{
  // Must run first, as it fetches the version that the checks below look at.
  ReadOSVersion();
  EXPECT_GE(OSMajorVersion(), 5);
  EXPECT_TRUE(UseAntiAliasedPainting());
}

} // namespace
} // namespace nv
