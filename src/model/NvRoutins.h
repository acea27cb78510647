// Small free routines shared by the readers, the typesetter, the renderer
// and the shell: counted-string readers, page unit conversions, labels,
// tuplet ratios, key-signature membership, rectangle helpers, the rotated
// font factory, the page of a page object and the splitting of link texts;
// plus the program-wide OS version and screen resolution.
//
// End of data: a string or list whose bytes are not all there raises
// EReadError (the string or list keeps its value); inside a record the
// record's guard catches it (model/native/NvRecordReader.h). 8-bit strings are
// decoded with a code page into UTF-8: the record stream's code page, the
// default (Windows-1252) on a plain stream.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/NvTypes.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsTypes.h"

namespace nv {

class TStream;
class TStringList;
class TNvItem;

// ------------------------------------------------------- stream readers

// The longest short string and the longest string list that readers accept.
inline constexpr uint16_t kMaxShortString = 5000;
inline constexpr uint16_t kMaxStringList = 10000;

// u16 n, then n bytes of 8-bit text. n > 5000 is damage: nothing more is
// read, Text keeps its value, the stream stays just after the count, and
// the answer is false (the caller cannot trust what follows). n larger than
// the bytes left raises EReadError. Otherwise Text := the decoded text.
bool ReadShortString(TStream &Stream, std::string &Text);
bool ReadShortString(TStream &Stream, std::string &Text, unsigned CodePage);

// u16 n, then n UTF-16LE code units, converted to UTF-8.
void ReadWideText(TStream &Stream, std::string &Text);

// u16 n, then n short strings. List is cleared first; n > 10000 reads
// nothing more and leaves it empty. A string longer than 5000 bytes inside
// the list leaves the stream where nothing after it can be trusted: the
// list keeps the strings before it and EReadError is raised.
void ReadStringList(TStream &Stream, TStringList &List);
// u16 n, then n wide texts, as ReadStringList (each appended as UTF-8).
void ReadWideStringList(TStream &Stream, TStringList &List);

// ------------------------------------------------------ unit conversion

// Stored page lengths are tenths of a millimetre. P is the screen's pixels
// per inch. A unit byte outside the enumeration counts as millimetres.
double TenthsToUnits(TNvMetrix Unit, double Tenths);
double UnitsToTenths(TNvMetrix Unit, double Value);

// ------------------------------------------------------- labels and text

// Roman numerals as the labels use them: the units digit I..IX behind one
// "X" per ten (14 XIV, 40 XXXX); empty for 0 and below. Above 9999 the
// run of X's would grow without bound, so such numbers are written in
// decimal digits.
std::string IntToRoman(int N);
// Spreadsheet-style letters: 0 A .. 25 Z, 26 AA, .. 701 ZZ, 702 AAA; empty
// for a negative N.
std::string IntToLetters(int N);
// mm:ss of a time in milliseconds, h:mm:ss from an hour on (62 minutes
// give 1:02:00). A negative time gives 00:00.
std::string FormatMinSec(int64_t Ms);
// Text with every "&apos;" replaced by "'".
std::string UnescapeApos(const std::string &Text);
// 0..15 for the hex digits 0-9, A-F and a-f; -1 for any other character.
int HexDigitValue(char C);
// Appends the pieces of a link text to List (which it does not clear):
// "scheme://rest" gives the scheme with its "//" and the rest;
// "DOC://a:b,c" gives "DOC://", "a:", "b,", "c"; "word:rest" without "/"
// gives "word:" and the rest. Answers 0, or 1 when a first "/" is not
// followed by a second one (nothing is appended then).
int SplitLink(const std::string &Text, std::vector<std::string> &List);

// --------------------------------------------------------- music helpers

// The normal notes a tuplet of N notes stands for: 2, 4 -> 3; 3 -> 2;
// 5, 6, 7 -> 4; 8 -> 6; 9, 10, 12 -> 8; 21 -> 24; any other -> 1.
int TupletNormalCount(int N);
// Value (as an unsigned 16-bit number) times TupletNormalCount(N).
int TupletSpan(int N, int Value);
// Whether a key signature alters Step (0 C .. 6 B). KeyCode 20 is a custom
// key: one of CustomWords holds Step in bits 8-11. A code below 10 counts
// sharps (F C G D A E B), any other code counts flats (B E A D G C F) from
// 10; at least one and at most seven steps are altered, so code 0 answers
// true for F, like a key of one sharp.
bool KeyAltersStep(int Step, int KeyCode, std::span<const uint16_t> CustomWords = {});
// The page a page object stands on (1-based, 0 every page), read from its
// record by type; 0 for other types and for records too short to hold it.
int GetObjectPage(const TNvItem &Item);

// ------------------------------------------------------ graphics helpers

// Rect with left <= right and top <= bottom.
TRect NormalizeRect(const TRect &Source);

// Left, top, width and height of a rectangle.
struct TNvBounds
{
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const TNvBounds &, const TNvBounds &) = default;
};
// The bounds of a rectangle given in either orientation.
TNvBounds RectToBounds(const TRect &Source);

// A font turned by Angle degrees: height = -round(size x ppi / 72) at the
// font's resolution, Width as given, orientation Angle x 10 tenths of a
// degree, the default character set, the font's name and styles.
TFontData CreateRotatedFont(const TFont &Font, int Angle, int Width);

// --------------------------------------------------- program-wide values

// The OS version that selects the painting path; recorded by ReadOSVersion
// at start-up. On this platform the anti-aliased path is always available,
// so the answer is a version of 5 or above.
void ReadOSVersion();
int OSMajorVersion();
int OSMinorVersion();
// Whether figures are painted anti-aliased (OS major version 5 or above).
bool UseAntiAliasedPainting();

// The screen's pixels per inch, set at start-up (96 until then); values
// below 1 are refused.
int ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int Value);

} // namespace nv
