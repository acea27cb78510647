// Shared free routines: string readers, units, labels, music and graphics
// helpers.
#include "model/NvRoutins.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "model/items/NvItem.h"
#include "model/native/NvRecordReader.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"

namespace nv {

// ------------------------------------------------------- stream readers

namespace {

// A position beyond the end counts as zero bytes left, so callers can compare a count against the
// result without meeting a negative number.
int64_t BytesLeft(TStream &Stream)
{
  return std::max<int64_t>(0, Stream.Size() - Stream.Position());
}

// n bytes that must all be there: EReadError (nothing consumed) otherwise.
std::vector<uint8_t> ReadCounted(TStream &Stream, int64_t Count, const char *What)
{
  // The count is checked before ReadBytes, so a damaged count is refused before any of the bytes
  // are read. The callers have already consumed the count word itself by then.
  if (Count > BytesLeft(Stream))
    throw EReadError(std::string(What) + " runs past the end of its data");
  return Stream.ReadBytes(Count);
}

std::string AsText(const std::vector<uint8_t> &Bytes)
{
  return std::string(Bytes.begin(), Bytes.end());
}

// Reads the list count; false (list left empty) when it is over the limit.
bool ReadListCount(TStream &Stream, TStringList &List, uint16_t &Count)
{
  List.Clear();
  Count = Stream.ReadU16();
  if (Count > kMaxStringList)
    return false;
  // Every entry takes at least its own two-byte count.
  if (int64_t(Count) * 2 > BytesLeft(Stream))
    throw EReadError("String list runs past the end of its data");
  return true;
}

} // namespace

bool ReadShortString(TStream &Stream, std::string &Text)
{
  return ReadShortString(Stream, Text, StreamCodePage(Stream));
}

bool ReadShortString(TStream &Stream, std::string &Text, unsigned CodePage)
{
  const uint16_t Count = Stream.ReadU16();
  if (Count > kMaxShortString)
    return false;
  // The bytes are read and decoded before the assignment, so an exception from ReadCounted leaves
  // Text as it was.
  Text = CodePageToUtf8(AsText(ReadCounted(Stream, Count, "String")), CodePage);
  return true;
}

void ReadWideText(TStream &Stream, std::string &Text)
{
  // The count is in 16-bit code units, so the byte length is twice as large: a count of 65535 asks
  // for 131070 bytes. There is no upper limit here as there is for short strings; only the bytes
  // left bound it.
  const uint16_t Count = Stream.ReadU16();
  const std::vector<uint8_t> Bytes = ReadCounted(Stream, int64_t(Count) * 2, "Wide string");
  Text = Utf16LEToUtf8(Bytes);
}

void ReadStringList(TStream &Stream, TStringList &List)
{
  uint16_t Count = 0;
  if (!ReadListCount(Stream, List, Count))
    return;
  const unsigned CodePage = StreamCodePage(Stream);
  for (uint16_t I = 0; I < Count; ++I) {
    std::string Text;
    // A false answer means the count was consumed but its bytes were not. Continuing would take
    // the string's own text for the next count, so the loop has to stop with an error.
    if (!ReadShortString(Stream, Text, CodePage))
      throw EReadError("String longer than " + std::to_string(kMaxShortString) +
                       " bytes in a string list");
    List.Add(Text);
  }
}

void ReadWideStringList(TStream &Stream, TStringList &List)
{
  uint16_t Count = 0;
  if (!ReadListCount(Stream, List, Count))
    return;
  for (uint16_t I = 0; I < Count; ++I) {
    std::string Text;
    ReadWideText(Stream, Text);
    List.Add(Text);
  }
}

// ------------------------------------------------------ unit conversion

namespace {

// Each value is atomic by itself; the OS major and minor numbers are not updated together as a
// pair.
std::atomic<int> GScreenPixelsPerInch{96};
std::atomic<int> GOSMajor{0};
std::atomic<int> GOSMinor{0};

// How many tenths of a millimetre one unit holds: 254 for an inch, 10 for a millimetre, and 254 /
// 96, about 2.65, for a pixel at 96 pixels per inch. The pixel case reads the current resolution
// on each call, so a length converted to pixels converts back exactly only while that setting
// stands.
double TenthsPerUnit(TNvMetrix Unit)
{
  switch (Unit) {
  case rmInches:
    return 254.0;
  case rmPixels:
    return 254.0 / ScreenPixelsPerInch();
  case rmMM:
  default:
    return 10.0;
  }
}

} // namespace

double TenthsToUnits(TNvMetrix Unit, double Tenths)
{
  return Tenths / TenthsPerUnit(Unit);
}

double UnitsToTenths(TNvMetrix Unit, double Value)
{
  return Value * TenthsPerUnit(Unit);
}

// ------------------------------------------------------- labels and text

std::string IntToRoman(int N)
{
  static const char *const Units[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
  if (N <= 0)
    return "";
  if (N > 9999)
    return std::to_string(N);
  // A units digit of 0 picks the table's empty entry, so 20 gives just "XX", while 29 gives "XX"
  // and "IX".
  return std::string(static_cast<size_t>(N / 10), 'X') + Units[N % 10];
}

std::string IntToLetters(int N)
{
  if (N < 0)
    return "";
  std::string Text;
  // Builds the label from its last letter forwards. The "- 1" is needed because A stands for 0 in
  // the last place but for 1 in the places before it: 26 writes A, goes on with 26 / 26 - 1 = 0
  // and puts another A in front, giving AA. Without it 26 would give BA.
  while (N > 25) {
    Text.insert(Text.begin(), static_cast<char>('A' + N % 26));
    N = N / 26 - 1;
  }
  Text.insert(Text.begin(), static_cast<char>('A' + N));
  return Text;
}

std::string FormatMinSec(int64_t Ms)
{
  if (Ms < 0)
    Ms = 0;
  // Part seconds are dropped, not rounded: 59999 ms shows as 00:59.
  const int64_t Seconds = Ms / 1000;
  char Buffer[32];
  if (Seconds < 3600)
    std::snprintf(Buffer, sizeof Buffer, "%02d:%02d", static_cast<int>(Seconds / 60),
                  static_cast<int>(Seconds % 60));
  else
    std::snprintf(Buffer, sizeof Buffer, "%lld:%02d:%02d", static_cast<long long>(Seconds / 3600),
                  static_cast<int>(Seconds / 60 % 60), static_cast<int>(Seconds % 60));
  return Buffer;
}

std::string UnescapeApos(const std::string &Text)
{
  static const std::string Entity = "&apos;";
  std::string Result;
  Result.reserve(Text.size());
  size_t From = 0;
  for (size_t At = Text.find(Entity); At != std::string::npos; At = Text.find(Entity, From)) {
    Result.append(Text, From, At - From);
    Result += '\'';
    // The search resumes behind the replaced entity, so the output is not scanned again:
    // "&apos;apos;" becomes "'apos;".
    From = At + Entity.size();
  }
  Result.append(Text, From, std::string::npos);
  return Result;
}

int HexDigitValue(char C)
{
  if (C >= '0' && C <= '9')
    return C - '0';
  if (C >= 'A' && C <= 'F')
    return C - 'A' + 10;
  if (C >= 'a' && C <= 'f')
    return C - 'a' + 10;
  return -1;
}

// A scan by states: 0 looks for the first "/" or ":", 1 expects the second "/", 2 and 3 collect
// fields, and 4 has just passed the first ":". Answer 1 can only come from state 1, which is
// reached before anything is appended. Text without either separator, even an empty one, is
// appended whole as a single piece.
int SplitLink(const std::string &Text, std::vector<std::string> &List)
{
  // Positions are 0-based; F is the start of the current field.
  int State = 0;
  size_t F = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    switch (State) {
    case 0:
      if (C == '/')
        State = 1;
      else if (C == ':')
        State = 4;
      break;
    case 1: {
      if (C != '/')
        return 1;
      std::string Scheme = Text.substr(0, I + 1);
      List.push_back(Scheme);
      if (AnsiSameText(Scheme, "DOC://")) {
        F = I + 1;
        State = 2;
      } else {
        List.push_back(Text.substr(I + 1));
        return 0;
      }
      break;
    }
    case 2: // a field ending in ":", then one ending in ","
    case 3:
      if (C == (State == 2 ? ':' : ',')) {
        List.push_back(Text.substr(F, I + 1 - F));
        F = I + 1;
        // Swaps 2 and 3, so the field endings alternate between ":" and "," to the end of the
        // text.
        State = 5 - State;
      }
      break;
    case 4:
      if (C == '/') {
        State = 1;
      } else {
        List.push_back(Text.substr(0, I));
        F = I;
        State = 2;
      }
      break;
    }
  }
  List.push_back(F < Text.size() ? Text.substr(F) : std::string());
  return 0;
}

// --------------------------------------------------------- music helpers

int TupletNormalCount(int N)
{
  switch (N) {
  case 2:
  case 4:
    return 3;
  case 3:
    return 2;
  case 5:
  case 6:
  case 7:
    return 4;
  case 8:
    return 6;
  case 9:
  case 10:
  case 12:
    return 8;
  case 21:
    return 24;
  default:
    return 1;
  }
}

int TupletSpan(int N, int Value)
{
  // The cast keeps the low 16 bits, so -1 counts as 65535. The largest product, 65535 x 24, still
  // fits an int.
  return static_cast<int>(static_cast<uint16_t>(Value)) * TupletNormalCount(N);
}

bool KeyAltersStep(int Step, int KeyCode, std::span<const uint16_t> CustomWords)
{
  static const int Sharps[7] = {3, 0, 4, 1, 5, 2, 6}; // F C G D A E B
  static const int Flats[7] = {6, 2, 5, 1, 4, 0, 3};  // B E A D G C F
  // Custom keys are settled before the count logic, which would otherwise take 20 for a flat key.
  // At most seven words are looked at; a word of 0x0300 alters step 3 (F).
  if (KeyCode == 20) {
    const size_t Words = std::min<size_t>(CustomWords.size(), 7);
    for (size_t I = 0; I < Words; ++I)
      if (((CustomWords[I] >> 8) & 0x0F) == Step)
        return true;
    return false;
  }
  const int *Order = KeyCode < 10 ? Sharps : Flats;
  // Code 12 gives 2 flats, so the first two entries of Flats, B and E, are searched. The clamp
  // keeps the search inside the seven-entry table for codes such as 8, 9 or 25.
  const int Count = std::clamp(KeyCode < 10 ? KeyCode : KeyCode - 10, 1, 7);
  return std::find(Order, Order + Count, Step) != Order + Count;
}

int GetObjectPage(const TNvItem &Item)
{
  size_t Offset;
  switch (Item.ItemType()) {
  case itOleObject:
  case itText:
  case itImage:
  case itLine:
  case itRectangle:
  case itEllipse:
    Offset = 8;
    break;
  case itPageMark:
    Offset = 10;
    break;
  case itArc:
  case itPie:
  case itChordArc:
    Offset = 16;
    break;
  case itFrame:
    Offset = 18;
    break;
  default:
    return 0;
  }
  // The page word takes two bytes, so a frame's record must hold at least 20 bytes before offset
  // 18 may be read.
  if (Offset + 2 > Item.RecordSize())
    return 0;
  return Item.GetU16(Offset);
}

// ------------------------------------------------------ graphics helpers

TRect NormalizeRect(const TRect &Source)
{
  // Each axis is ordered by itself: left 10, top 5, right 2, bottom 8 becomes 2, 5, 10, 8.
  return TRect{std::min(Source.Left, Source.Right), std::min(Source.Top, Source.Bottom),
               std::max(Source.Left, Source.Right), std::max(Source.Top, Source.Bottom)};
}

TNvBounds RectToBounds(const TRect &Source)
{
  // Ordering the corners first keeps width and height from coming out negative for a rectangle
  // drawn right to left or upwards.
  const TRect R = NormalizeRect(Source);
  return TNvBounds{R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top};
}

TFontData CreateRotatedFont(const TFont &Font, int Angle, int Width)
{
  TFontData Data;
  Data.Name = Font.Name();
  const int Ppi = Font.PixelsPerInch() > 0 ? Font.PixelsPerInch() : 96;
  Data.PixelsPerInch = Ppi;
  // A size of 12 points at 96 pixels per inch gives -16. By the Windows font convention a negative
  // height measures the characters, without the internal leading.
  Data.Height = -static_cast<int>(Round(double(Font.Size()) * Ppi / 72.0));
  Data.Width = Width;
  Data.Orientation = Angle * 10;
  Data.Charset = DEFAULT_CHARSET;
  Data.Style = Font.Style();
  Data.Color = Font.Color();
  return Data;
}

// --------------------------------------------------- program-wide values

void ReadOSVersion()
{
  // Anti-aliased painting is always available here; record a version that
  // selects it.
  GOSMajor = 6;
  GOSMinor = 1;
}

int OSMajorVersion()
{
  return GOSMajor;
}

int OSMinorVersion()
{
  return GOSMinor;
}

bool UseAntiAliasedPainting()
{
  // The major version is 0 until ReadOSVersion has run, so the answer is false before that call.
  return GOSMajor >= 5;
}

int ScreenPixelsPerInch()
{
  return GScreenPixelsPerInch;
}

void SetScreenPixelsPerInch(int Value)
{
  // A refused value leaves the earlier resolution in force, which also keeps TenthsPerUnit from
  // dividing by zero.
  if (Value >= 1)
    GScreenPixelsPerInch = Value;
}

} // namespace nv
