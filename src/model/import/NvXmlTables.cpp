/*
 * Translates between the names found in a MusicXML score and the small integers the import works
 * with. Element names take a fast route: XmlElementCode searches an index of codes sorted once by
 * name, and XmlElementName goes back from a code to its spelling by direct indexing. The short
 * vocabularies (note types, chord kinds, clef signs, steps) go through one linear search, and each
 * caller turns the position it gets into its own value or falls back to a default. Both routes
 * trim the text first and compare with the same ASCII case folding. Apart from the sorted index,
 * which is built on first use and then only read, there is no shared state.
 */
#include "model/import/NvXmlTables.h"

#include "platform/rtl/Trim.h"

#include <algorithm>
#include <array>
#include <span>

namespace nv {

namespace {

// Expands the element list to its name strings alone, in list order, so the name of code n sits at
// index n - 1: "part" has code 4 and index 3. The enum is generated from the same list, which
// keeps names and codes in step without a second table. As a constexpr array of views on string
// literals it needs no set-up at run time and can be read whenever the index is built.
constexpr std::array<std::string_view, kXmlElementCount> kElementNames = {
#define NV_XML_ELEMENT_NAME(Id, Name) Name,
    NV_XML_ELEMENTS(NV_XML_ELEMENT_NAME)
#undef NV_XML_ELEMENT_NAME
};

// Lowers the letters A to Z and passes other bytes through, so the bytes of multi-byte UTF-8
// characters stay intact and the result does not depend on the current locale. Accented letters
// are therefore not folded.
char FoldCase(char C)
{
  // The sum is computed as int, hence the cast back to char. For 'T' it is 84 - 65 + 97 = 116,
  // which is 't'.
  return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

// Orders names without ASCII case: negative, zero or positive.
int CompareNoCase(std::string_view A, std::string_view B)
{
  // Only the length both names share can be compared byte by byte; what remains is settled by the
  // lengths at the end.
  const size_t Common = std::min(A.size(), B.size());
  for (size_t I = 0; I < Common; ++I) {
    // The bytes are compared as unsigned because the signedness of plain char differs between
    // platforms. The byte 0xE2 would be -30 as a signed char and sort before the letters; as 226
    // it sorts after them on any platform. The sort and the binary search both rely on this one
    // order.
    const auto CA = static_cast<unsigned char>(FoldCase(A[I]));
    const auto CB = static_cast<unsigned char>(FoldCase(B[I]));
    // The first differing byte decides, whatever follows it: "rest" comes before "rfz" because 'e'
    // is less than 'f'.
    if (CA != CB)
      return CA < CB ? -1 : 1;
  }
  // Reached when one name is the beginning of the other or both are equal. The shorter one comes
  // first: "Part" against "part-list" agrees on four bytes, then 4 < 9 gives -1. Zero needs equal
  // lengths too, so a mere prefix never counts as a match.
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// Position of the trimmed Text in Names, or -1.
int FindName(std::span<const std::string_view> Names, std::string_view Text)
{
  // Only the text searched for is trimmed. The names in the tables are compared as they stand, so
  // an entry written with a blank at either end could never be found.
  const std::string_view Key = TrimXmlText(Text);
  // A linear scan is enough here, since the longest list passed in has 21 names. It returns the
  // first match, and the lists need no sorting; their order is free to carry meaning, which the
  // callers use by computing with the index.
  for (size_t I = 0; I < Names.size(); ++I)
    if (CompareNoCase(Names[I], Key) == 0)
      return static_cast<int>(I);
  // The result is negative so that it cannot be confused with index 0, which is a real entry in
  // the lists. Callers have to test for it before they index or shift with the result.
  return -1;
}

// The element codes ordered by name, so that a lookup costs a binary search:
// the import looks up every record it walks.
struct TElementIndex
{
  // Holds codes, not names: a code leads to its name through kElementNames[code - 1], and the
  // search result is then the answer itself. After construction the first slot is 112 ("accent")
  // and the last 172 ("xml:lang").
  std::array<uint16_t, kXmlElementCount> Codes{};

  // Fills the array with the codes in list order and then sorts them by name. The list itself
  // cannot be sorted instead, because its order defines the codes.
  TElementIndex()
  {
    // Codes start at 1, since 0 is kept for names that are not listed; slot 0 gets code 1 and slot
    // 328 gets code 329. The narrowing cast loses nothing, because the header asserts that the
    // count fits in 16 bits.
    for (int I = 0; I < kXmlElementCount; ++I)
      Codes[I] = static_cast<uint16_t>(I + 1);
    // The order must be the one XmlElementCode searches with, otherwise the binary search misses
    // names that are present. Two names that differ only in case would compare equal, and since
    // std::sort does not keep the order of equal items, it would be open which of their codes a
    // lookup returns. New names therefore have to differ in more than case.
    std::sort(Codes.begin(), Codes.end(), [](uint16_t A, uint16_t B) {
      return CompareNoCase(kElementNames[A - 1], kElementNames[B - 1]) < 0;
    });
  }
};

} // namespace

// Walks the text once from left to right. At each position it either replaces a whole three-byte
// sign or copies a single byte. Other multi-byte characters pass through byte by byte unchanged,
// and in valid UTF-8 a sign cannot match in the middle of another character, because its first
// byte, 0xE2, only ever starts one.
std::string WithoutMusicSigns(std::string_view Text)
{
  // U+266D, U+266E and U+266F in UTF-8.
  static constexpr std::string_view kSigns[] = {"\xE2\x99\xAD", "\xE2\x99\xAE", "\xE2\x99\xAF"};
  // Pairs with kSigns by position: flat, natural, sharp. The natural maps to an empty text and so
  // disappears from the result, while the letter before it stays.
  static constexpr std::string_view kPlain[] = {"b", "", "#"};
  std::string Out;
  // One allocation is enough, because a three-byte sign shrinks to one byte or none and the result
  // is never longer than the input. "Clarinet in B" with a flat sign takes 16 bytes and comes out
  // as the 14 bytes of "Clarinet in Bb".
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size();) {
    bool Replaced = false;
    for (size_t K = 0; K < 3 && !Replaced; ++K)
      if (Text.substr(I, 3) == kSigns[K]) {
        Out += kPlain[K];
        // Skips the whole sign. A smaller step would leave its trailing bytes to be copied into
        // the result as broken UTF-8.
        I += 3;
        Replaced = true;
      }
    if (!Replaced)
      Out += Text[I++];
  }
  return Out;
}

// The single place that decides what counts as surrounding space for this vocabulary. Both
// XmlElementCode and FindName call it, so a change here affects all lookups alike.
std::string_view TrimXmlText(std::string_view Text)
{
  return Trim(Text);
}

// Finds the first listed name that is not less than the key and then checks whether it really is
// the key. With 329 names this takes about nine comparisons instead of up to 329. Elements and
// attributes share one table, so the code alone does not tell which of the two a name was.
int XmlElementCode(std::string_view Name)
{
  // Built and sorted on the first call and kept for the rest of the run. The language guarantees
  // that this initialisation happens once even if several threads make the first call together,
  // and later calls only read the index.
  static const TElementIndex Index;
  // The trimming has to come before the search: a leading line break or blank sorts below the
  // letters and would send the search to the front of the index.
  const std::string_view Key = TrimXmlText(Name);
  // Gives a position, not a match. For "parts" it stops at "pedal", the next listed name in the
  // order, and for "zone" it returns the end, because no listed name sorts after it.
  const auto It = std::lower_bound(Index.Codes.begin(), Index.Codes.end(), Key,
                                   [](uint16_t Code, std::string_view K) {
                                     // The arguments have different types: std::lower_bound passes
                                     // the array item first and the key second, so only the first
                                     // one is translated from code to name.
                                     return CompareNoCase(kElementNames[Code - 1], K) < 0;
                                   });
  // The end test must come first, since the end iterator may not be dereferenced. The second test
  // rejects a mere neighbour, such as "pedal" for "parts".
  if (It != Index.Codes.end() && CompareNoCase(kElementNames[*It - 1], Key) == 0)
    return *It;
  // The enumerator has the value 0 and converts to the int result, so callers can test the result
  // for zero or compare it with xeNone.
  return xeNone;
}

// The reverse of XmlElementCode, without a search. The result refers to a string literal, so it
// stays valid for the whole run and nobody has to free it. The spelling is the one in the table,
// not the one the score used.
std::string_view XmlElementName(int Code)
{
  // Rejects negative codes, codes past the table, and xeNone, for which Code - 1 would be index
  // -1. The empty view returned here has a null data pointer, so test its size before handing
  // data() to anything that expects a C string.
  if (Code < 1 || Code > kXmlElementCount)
    return {};
  return kElementNames[Code - 1];
}

// Turns the position of the type in a list into a note value by halving. The listed types give 8
// to 512, so a caller that passes an Unknown outside that range, 0 for example, can tell an
// unlisted name from a listed one. Unknown is returned as it is, without any check.
int XmlNoteTypeValue(std::string_view Text, int Unknown)
{
  // The order is part of the calculation: each type is half as long as the one before it. An entry
  // inserted at the front or in the middle would change the values of all types after it.
  static constexpr std::string_view kTypes[] = {"whole", "half", "quarter", "eighth",
                                                "16th",  "32nd", "64th"};
  const int I = FindName(kTypes, Text);
  // Each step down the list shifts out one more bit: "whole" has index 0 and gives 512, "quarter"
  // has index 2 and gives 512 >> 2 = 128, "64th" has index 6 and gives 8. The -1 of a failed
  // search must be caught first, because shifting by a negative count is undefined.
  return I < 0 ? Unknown : 512 >> I;
}

int XmlNoteTypeValue(std::string_view Text)
{
  // The default of 64 is also the value of "eighth", so a caller of this overload cannot tell an
  // unlisted type from a real eighth. Those who need the difference use the overload with their
  // own Unknown.
  return XmlNoteTypeValue(Text, 64);
}

// The position in the list is the result itself, with no mapping in between. Matching covers the
// whole text, so "Minor-Seventh" gives 6, but a longer or shortened spelling is not recognised by
// its beginning.
int XmlChordKind(std::string_view Text)
{
  // The order is binding, since it fixes the numbers callers receive: "half-diminished" must stay
  // ninth to remain 8. Reordering compiles without complaint but changes the meaning of the
  // results.
  static constexpr std::string_view kKinds[] = {
      "major",         "minor",         "augmented",          "diminished",      "dominant",
      "major-seventh", "minor-seventh", "diminished-seventh", "half-diminished", "major-minor",
      "major-sixth",   "minor-sixth",   "dominant-ninth",     "major-ninth",     "minor-ninth",
      "dominant-11th", "major-11th",    "minor-11th",         "dominant-13th",   "major-13th",
      "minor-13th"};
  // Ties the list to the documented range 0-20 and stops the build when an entry is added or lost.
  // It checks only the count, not the order.
  static_assert(std::size(kKinds) == 21);
  const int I = FindName(kKinds, Text);
  // The fallback is the same number as a real "minor", so the result does not reveal whether the
  // text was recognised.
  return I < 0 ? 1 : I;
}

// Needs a second table because the kinds are not consecutive: the position found in the list of
// signs selects the kind.
int XmlClefKind(std::string_view Text)
{
  // The capital in "Percussion" does no harm, as FindName ignores case and matches the lower-case
  // spelling too.
  static constexpr std::string_view kSigns[] = {"G", "F", "C", "TAB", "Percussion"};
  // Read in parallel with kSigns, so both lists must keep the same length and order; nothing
  // checks this at compile time. "TAB" is found at index 3 and gives 13.
  static constexpr int kKinds[] = {1, 2, 3, 13, 14};
  const int I = FindName(kSigns, Text);
  // The test for -1 protects the array access, and an unlisted sign gets the same kind as "G".
  return I < 0 ? 1 : kKinds[I];
}

// Gives the position of the letter in the scale that starts at C, not a distance in semitones: E
// is 2 and F is 3, although they lie only a semitone apart.
int XmlStep(std::string_view Text)
{
  // Starts at C and not at A, so the letters cannot be converted by subtracting 'A': "A" gives 5
  // and "C" gives 0.
  static constexpr std::string_view kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
  // The whole text must be one letter. "F#" is not found and ends up as 0, not as the 3 of "F", so
  // an alteration has to be read separately.
  const int I = FindName(kSteps, Text);
  // An unlisted text gives the same result as "C", so a caller that needs to notice a missing or
  // wrong step must check the text itself.
  return I < 0 ? 0 : I;
}

} // namespace nv
