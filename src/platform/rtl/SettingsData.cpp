/*
 * Keeps the key tree in memory and converts it to and from text. The keys lie in one flat ordered
 * map under their full case-folded path, so everything below a key is the unbroken run of entries
 * starting with that path plus "\", which lower_bound finds. Sections given by callers go through
 * NormalizeKeyPath before any lookup. Parsing goes line by line: ParseLine drives a TLineReader
 * and carries the current section from a heading to the values under it. ParseSettings lets the
 * first ESettingsError out, while SalvageSettings catches it for each line and goes on.
 * FormatSettings walks the map and quotes what the reader could not take bare.
 */
#include "platform/rtl/SettingsData.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

namespace nv {

namespace {

constexpr char KeyDelim = '\\';
// Both lines begin with ";", so ParseLine skips them when the file is read back.
constexpr const char *FileHeading =
    "; Notavio Pressa settings. Each value: Name = type value, the type being\n"
    "; string (quoted), integer, boolean (true or false) or float.\n";

// Changes only A to Z and no byte count, independent of the locale. Bytes of multi-byte characters
// stay as they are, so "Ä" and "ä" remain different names.
std::string FoldCase(std::string_view text)
{
  std::string folded(text);
  for (char &c : folded)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
  return text.substr(0, prefix.size()) == prefix;
}

// The length of the UTF-8 sequence at text[0] (0 when it is no valid one:
// overlong forms, surrogates and code points above U+10FFFF are invalid).
std::size_t Utf8Length(std::string_view text)
{
  // text must hold at least one byte, as the lead is read without a size check.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80)
    return 1;
  std::size_t length;
  // Only some leads narrow the second byte. ED A0 80 would be the surrogate U+D800: its lead
  // allows at most 9F, so A0 gives 0. E2 82 AC keeps the full range and gives 3.
  unsigned char low = 0x80, high = 0xBF; // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0)
      low = 0xA0;
    else if (lead == 0xED)
      high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0)
      low = 0x90;
    else if (lead == 0xF4)
      high = 0x8F;
  } else
    return 0;
  // The size test has to come first, since byte(1) would otherwise read past the end of a cut
  // sequence.
  if (text.size() < length || byte(1) < low || byte(1) > high)
    return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF)
      return 0;
  return length;
}

bool IsControl(unsigned char c)
{
  return c < 0x20 || c == 0x7F;
}

// Characters that a name or key part may show without quotes.
bool IsBareChar(unsigned char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
         std::strchr("_.-() ", c) != nullptr;
}

bool CanStayBare(std::string_view text)
{
  // An empty name would vanish without quotes, and the reader skips leading spaces and trims
  // trailing ones, so such texts must be quoted to keep them.
  if (text.empty() || text.front() == ' ' || text.back() == ' ')
    return false;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8Length(text.substr(i));
    // "=", "[", ";" and "#" are not bare characters, so a bare name can neither end early at the
    // "=" nor make its line look like a heading or comment.
    if (!IsBareChar(c) || length == 0)
      return false;
    i += length;
  }
  return true;
}

void AppendQuoted(std::string &out, std::string_view text)
{
  static const char Hex[] = "0123456789ABCDEF";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8Length(text.substr(i));
    // These two come first because the reader gives them a meaning inside quotes. A line feed has
    // to be escaped as well, since the parser splits the text at each one before it looks at
    // quotes.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (IsControl(c) || length == 0) {
      out += "\\x";
      out += Hex[c >> 4];
      out += Hex[c & 15];
    } else {
      // A valid sequence is copied whole; the continue avoids the single-byte step at the end of
      // the loop.
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    ++i;
  }
  out += '"';
}

void AppendName(std::string &out, std::string_view name)
{
  if (CanStayBare(name))
    out += name;
  else
    AppendQuoted(out, name);
}

void AppendKeyPath(std::string &out, std::string_view path)
{
  // The parts are checked one by one because "\" itself is no bare character. One part that needs
  // quotes puts the whole path in quotes, where each "\" is doubled: Fonts\A*B is written as
  // ["Fonts\\A*B"].
  bool bare = true;
  for (std::size_t start = 0; start <= path.size() && bare;) {
    std::size_t end = path.find(KeyDelim, start);
    if (end == std::string_view::npos)
      end = path.size();
    bare = CanStayBare(path.substr(start, end - start));
    start = end + 1;
  }
  out += '[';
  if (bare)
    out += path;
  else
    AppendQuoted(out, path);
  out += "]\n";
}

void AppendValue(std::string &out, const TSettingValue &value)
{
  AppendName(out, value.Name);
  switch (value.Type) {
  case TSettingType::stString:
    out += " = string ";
    AppendQuoted(out, value.Text);
    break;
  case TSettingType::stInteger:
    out += " = integer " + std::to_string(value.Integer);
    break;
  case TSettingType::stBoolean:
    out += value.Integer != 0 ? " = boolean true" : " = boolean false";
    break;
  case TSettingType::stFloat: {
    char buffer[64];
    // Gives the shortest text that reads back to the same double, whatever the locale. That takes
    // at most 24 characters, well within the buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.Float);
    out += " = float ";
    out.append(buffer, result.ptr);
    break;
  }
  }
  out += '\n';
}

[[noreturn]] void FailLine(std::size_t number, const std::string &what)
{
  throw ESettingsError("Settings line " + std::to_string(number) + ": " + what);
}

// One line of a settings text, read from left to right.
class TLineReader
{
public:
  TLineReader(std::string_view line, std::size_t number) : FLine(line), FNumber(number) {}

  [[noreturn]] void Fail(const std::string &what) const { FailLine(FNumber, what); }

  void SkipSpace()
  {
    while (FPos < FLine.size() && (FLine[FPos] == ' ' || FLine[FPos] == '\t'))
      ++FPos;
  }
  bool AtEnd() const { return FPos >= FLine.size(); }
  // The '\0' at the end of the line matches nothing that Expect or HexDigit looks for, so both
  // fail there without a test of their own.
  char Peek() const { return AtEnd() ? '\0' : FLine[FPos]; }

  void Expect(char c, const char *what)
  {
    SkipSpace();
    if (Peek() != c)
      Fail(std::string("expected ") + what);
    ++FPos;
  }

  void ExpectEnd()
  {
    SkipSpace();
    if (!AtEnd())
      Fail("unexpected text at the end of the line");
  }

  // A quoted text or a bare one (with "\" among its characters when
  // keyDelim is set), trailing spaces dropped.
  std::string Token(bool keyDelim)
  {
    SkipSpace();
    if (Peek() == '"')
      return Quoted();
    const std::size_t start = FPos;
    // A space is a bare character, so in "Bounds = integer 1" the scan takes "Bounds " up to the
    // "=" and the loop below drops the last space. An empty result is possible; callers find the
    // error at the next Expect.
    while (!AtEnd() && (IsBareChar(static_cast<unsigned char>(FLine[FPos])) ||
                        (keyDelim && FLine[FPos] == KeyDelim)))
      ++FPos;
    std::string_view token = FLine.substr(start, FPos - start);
    while (!token.empty() && token.back() == ' ')
      token.remove_suffix(1);
    return std::string(token);
  }

  // The characters up to the next space or the end of the line.
  std::string_view Word()
  {
    // The result is a view into the line and lives only as long as the text being parsed.
    SkipSpace();
    const std::size_t start = FPos;
    while (!AtEnd() && FLine[FPos] != ' ' && FLine[FPos] != '\t')
      ++FPos;
    return FLine.substr(start, FPos - start);
  }

  std::string Quoted()
  {
    Expect('"', "a quoted text");
    std::string text;
    for (;;) {
      if (AtEnd())
        Fail("missing closing quote");
      const char c = FLine[FPos++];
      if (c == '"')
        return text;
      if (c != '\\') {
        text += c;
        continue;
      }
      // A backslash as the last character has nothing to escape, so it counts as an unclosed text.
      if (AtEnd())
        Fail("missing closing quote");
      switch (const char e = FLine[FPos++]) {
      case '\\':
      case '"':
        text += e;
        break;
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case 't':
        text += '\t';
        break;
      case 'x': {
        // The first digit is read in a statement of its own because C++ does not fix the order in
        // which the operands of + are evaluated. For \x4a this gives 4 * 16 + 10 = 74, the letter
        // J.
        const int high = HexDigit();
        text += static_cast<char>(high * 16 + HexDigit());
        break;
      }
      default:
        Fail("unknown escape in a quoted text");
      }
    }
  }

private:
  int HexDigit()
  {
    const char c = Peek();
    ++FPos;
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    Fail("\\x needs two hexadecimal digits");
  }

  std::string_view FLine;
  std::size_t FNumber;
  std::size_t FPos = 0;
};

template <class T> bool ParseNumber(std::string_view word, T &value)
{
  const char *end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, value);
  // The whole word must be used up: "12x" stops before its end and fails, and so does 2147483648
  // for a 32-bit integer, which is out of range. value is unset after a failure.
  return result.ec == std::errc() && result.ptr == end;
}

TSettingValue ReadValue(TLineReader &reader)
{
  // A bare name may not be empty, as Token would accept it silently here; an empty name has to be
  // written as "".
  if (reader.Peek() == '=')
    reader.Fail("missing value name");
  std::string name = reader.Token(false);
  reader.Expect('=', "\"=\" after the value name");
  const std::string_view type = reader.Word();
  if (type == "string") {
    // A string is read by Quoted and not by Word, since it may contain spaces.
    TSettingValue value = TSettingValue::MakeString(name, reader.Quoted());
    reader.ExpectEnd();
    return value;
  }
  const std::string_view word = reader.Word();
  reader.ExpectEnd();
  if (type == "integer") {
    std::int32_t number;
    if (!ParseNumber(word, number))
      reader.Fail("no 32-bit integer");
    return TSettingValue::MakeInteger(name, number);
  }
  if (type == "float") {
    double number;
    if (!ParseNumber(word, number))
      reader.Fail("no floating-point number");
    return TSettingValue::MakeFloat(name, number);
  }
  if (type == "boolean") {
    if (word != "true" && word != "false")
      reader.Fail("a boolean is true or false");
    return TSettingValue::MakeBool(name, word == "true");
  }
  reader.Fail("unknown value type");
}

// The offset of the first byte that starts no valid UTF-8 sequence; npos
// when there is none.
std::size_t FirstNonUtf8(std::string_view bytes)
{
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8Length(bytes.substr(i));
    if (length == 0)
      return i;
    i += length;
  }
  return std::string_view::npos;
}

void CheckBytes(std::string_view bytes)
{
  // The cheap size test runs before the scan of all bytes. An empty text passes; any other must
  // end in a line feed, which ParseSettings relies on when it splits lines.
  if (bytes.size() > MaxSettingsFileBytes)
    throw ESettingsError("Settings file too large");
  if (!bytes.empty() && bytes.back() != '\n')
    throw ESettingsError("Settings file cut inside its last line");
  if (const std::size_t bad = FirstNonUtf8(bytes); bad != std::string_view::npos)
    throw ESettingsError("Settings file is no valid UTF-8 (byte " + std::to_string(bad) + ")");
}

} // namespace

TSettingValue TSettingValue::MakeString(std::string_view name, std::string_view value)
{
  // The braces fill the fields in the order they are declared in TSettingValue, so moving a field
  // there means changing the Make functions too.
  return {std::string(name), TSettingType::stString, std::string(value)};
}

TSettingValue TSettingValue::MakeInteger(std::string_view name, std::int32_t value)
{
  return {std::string(name), TSettingType::stInteger, {}, value};
}

TSettingValue TSettingValue::MakeBool(std::string_view name, bool value)
{
  return {std::string(name), TSettingType::stBoolean, {}, value ? 1 : 0};
}

TSettingValue TSettingValue::MakeFloat(std::string_view name, double value)
{
  // One NaN per sign, as the text form keeps no payload.
  if (std::isnan(value))
    value = std::copysign(std::numeric_limits<double>::quiet_NaN(), value);
  return {std::string(name), TSettingType::stFloat, {}, 0, value};
}

bool TSettingValue::operator==(const TSettingValue &other) const
{
  // Floats are compared by their bytes because == would call a NaN different from itself, making
  // every rewrite of it a change, and would call 0.0 and -0.0 equal, losing that change. MakeFloat
  // reduces NaNs to one pattern per sign for the same reason.
  return Name == other.Name && Type == other.Type && Text == other.Text &&
         Integer == other.Integer && std::memcmp(&Float, &other.Float, sizeof Float) == 0;
}

bool NormalizeKeyPath(std::string_view section, std::string &path)
{
  path.clear();
  // The <= gives an empty section one pass, and start = end + 1 ends the loop after the last part.
  // The limits apply to single parts and to the joined path, so repeated delimiters cost nothing.
  for (std::size_t start = 0; start <= section.size();) {
    std::size_t end = section.find(KeyDelim, start);
    if (end == std::string_view::npos)
      end = section.size();
    const std::string_view part = section.substr(start, end - start);
    if (part.size() > MaxKeyPartBytes)
      return false;
    if (!part.empty()) {
      if (!path.empty())
        path += KeyDelim;
      path += part;
      // On false, path holds only the parts joined so far and must not be used.
      if (path.size() > MaxKeyPathBytes)
        return false;
    }
    start = end + 1;
  }
  return true;
}

TSettingsData::TKeyMap::const_iterator TSettingsData::FindKey(std::string_view section) const
{
  // Finds only keys with an entry of their own; one implied by a key below it gives end(), as does
  // a path over the limits.
  std::string path;
  if (!NormalizeKeyPath(section, path))
    return FKeys.end();
  return FKeys.find(FoldCase(path));
}

const TSettingValue *TSettingsData::Find(std::string_view section, std::string_view name) const
{
  const auto key = FindKey(section);
  if (key == FKeys.end())
    return nullptr;
  // The pointer returned leads into the map, so it must not be kept once the value may be deleted
  // or the tree replaced.
  const auto value = key->second.Values.find(FoldCase(name));
  return value == key->second.Values.end() ? nullptr : &value->second;
}

bool TSettingsData::KeyExists(std::string_view section) const
{
  std::string path;
  if (!NormalizeKeyPath(section, path))
    return false;
  if (path.empty())
    return !FKeys.empty();
  const std::string folded = FoldCase(path);
  if (FKeys.count(folded) != 0)
    return true;
  // The added delimiter keeps "Fonts" from counting as a key below "Font". The search starts at
  // this text and not just after the key, because "font-a" sorts between "font" and "font\a".
  const std::string below = folded + KeyDelim;
  const auto next = FKeys.lower_bound(below);
  return next != FKeys.end() && StartsWith(next->first, below);
}

std::string TSettingsData::ShownCase(const std::string &path, const std::string &folded) const
{
  // Only ASCII is folded, so the folded and the shown path have the same
  // length and a shown part can be copied by position. The longest part
  // that exists (as a key, or implied by one below it) gives the case.
  for (std::size_t end = path.size(); end != std::string::npos && end > 0;
       end = path.rfind(KeyDelim, end - 1)) {
    // With only "Fonts\Old" present, the path "fonts\New\X" is tried at lengths 11, 9 and 5.
    // "fonts" has no entry, but the one below it shows the case, and the result is "Fonts\New\X".
    const std::string part = folded.substr(0, end);
    auto other = FKeys.find(part);
    if (other == FKeys.end()) {
      other = FKeys.lower_bound(part + KeyDelim);
      if (other == FKeys.end() || !StartsWith(other->first, part + KeyDelim))
        continue;
    }
    return other->second.Path.substr(0, end) + path.substr(end);
  }
  return path;
}

TSettingsData::TKey &TSettingsData::Ensure(const std::string &path)
{
  // path must be normalised already. The case is worked out only for a new key; an existing one
  // keeps the path it was created with.
  const std::string folded = FoldCase(path);
  auto key = FKeys.find(folded);
  if (key == FKeys.end())
    key = FKeys.emplace(folded, TKey{ShownCase(path, folded), {}}).first;
  return key->second;
}

bool TSettingsData::CreateKey(std::string_view section)
{
  // The root key is there while it holds values (it has no heading of its
  // own in the text).
  std::string path;
  if (!NormalizeKeyPath(section, path) || path.empty())
    return false;
  const std::size_t before = FKeys.size();
  Ensure(path);
  return FKeys.size() != before;
}

bool TSettingsData::Put(std::string_view section, const TSettingValue &value)
{
  std::string path;
  if (!NormalizeKeyPath(section, path) || value.Name.size() > MaxValueNameBytes)
    return false;
  // Creating the key here cannot go unreported: a new key has no values, so the value is then
  // added and the result is true.
  auto &values = Ensure(path).Values;
  const auto [slot, added] = values.try_emplace(FoldCase(value.Name), value);
  if (added)
    return true;
  TSettingValue stored = value;
  // The stored name is put in before comparing, so writing "bounds" over "Bounds" with the same
  // value is no change, and a new value still keeps the old name.
  stored.Name = slot->second.Name;
  if (stored == slot->second)
    return false;
  slot->second = std::move(stored);
  return true;
}

bool TSettingsData::DeleteValue(std::string_view section, std::string_view name)
{
  const auto found = FindKey(section);
  if (found == FKeys.end())
    return false;
  // FindKey gives a const iterator, so the key is looked up again to get one that can be changed.
  TKey &key = FKeys.at(found->first);
  if (key.Values.erase(FoldCase(name)) == 0)
    return false;
  // Only the root key goes away with its last value; other keys stay though empty.
  if (found->first.empty() && key.Values.empty())
    FKeys.erase(found);
  return true;
}

bool TSettingsData::DeleteKey(std::string_view section)
{
  std::string path;
  if (!NormalizeKeyPath(section, path) || !KeyExists(path))
    return false;
  if (path.empty()) {
    FKeys.clear();
    return true;
  }
  const std::string folded = FoldCase(path), below = folded + KeyDelim;
  auto key = FKeys.find(folded);
  // KeyExists held above, so when the key has no entry of its own the first one below it exists
  // and supplies the shown case.
  if (key == FKeys.end())
    key = FKeys.lower_bound(below);
  // Copied before the erasing starts, since the entry it comes from is among those removed.
  const std::string shown = key->second.Path.substr(0, path.size());
  FKeys.erase(folded);
  for (key = FKeys.lower_bound(below); key != FKeys.end() && StartsWith(key->first, below);)
    key = FKeys.erase(key);
  // The parent stays, as a registry key does, though it may have been
  // implied only.
  if (const std::size_t parent = shown.rfind(KeyDelim); parent != std::string::npos)
    CreateKey(shown.substr(0, parent));
  return true;
}

std::vector<std::string> TSettingsData::ValueNames(std::string_view section) const
{
  std::vector<std::string> names;
  const auto key = FindKey(section);
  if (key != FKeys.end())
    for (const auto &[folded, value] : key->second.Values)
      names.push_back(value.Name);
  return names;
}

std::vector<std::string> TSettingsData::KeyNames(std::string_view section) const
{
  std::vector<std::string> names;
  std::string path;
  if (!NormalizeKeyPath(section, path))
    return names;
  // For the root the prefix is empty, so the loop below covers the whole map.
  const std::string below = path.empty() ? std::string() : FoldCase(path) + KeyDelim;
  std::set<std::string> seen;
  for (auto key = FKeys.lower_bound(below); key != FKeys.end() && StartsWith(key->first, below);
       ++key) {
    if (key->first.size() == below.size())
      continue; // the root key
    // The child's name runs to the next delimiter or the end. For section "A", the key "A\B\C"
    // gives "B" even when "A\B" has no entry.
    const std::size_t end = key->first.find(KeyDelim, below.size());
    const std::size_t length = (end == std::string::npos ? key->first.size() : end) - below.size();
    // A set is needed, as equal names need not be neighbours: "a\b", "a\b-c" and "a\b\c" sort in
    // this order and give b, b-c and b. Positions in the folded path fit the shown one because
    // folding keeps the length.
    if (seen.insert(key->first.substr(below.size(), length)).second)
      names.push_back(key->second.Path.substr(below.size(), length));
  }
  return names;
}

bool TSettingsData::operator==(const TSettingsData &other) const
{
  return FKeys == other.FKeys;
}

namespace {

// Reads one line into data. section is the key the values go to; a heading
// changes it. Throws ESettingsError naming the line when it is malformed.
void ParseLine(std::string_view line, std::size_t number, std::string &section, TSettingsData &data)
{
  if (line.size() > MaxSettingsLineBytes)
    FailLine(number, "line too long");
  // Accepts files with CR LF line ends. A carriage return anywhere else is refused by the loop
  // below, in comments too, because that check runs before they are skipped.
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  for (const char c : line)
    if (IsControl(static_cast<unsigned char>(c)) && c != '\t')
      FailLine(number, "control character");
  TLineReader reader(line, number);
  reader.SkipSpace();
  if (reader.AtEnd() || reader.Peek() == ';' || reader.Peek() == '#')
    return;
  if (reader.Peek() == '[') {
    reader.Expect('[', "\"[\"");
    const std::string path = reader.Token(true);
    reader.Expect(']', "\"]\" at the end of the section name");
    reader.ExpectEnd();
    // section is overwritten even when this fails, so a caller that goes on after the error must
    // pass a copy.
    if (!NormalizeKeyPath(path, section))
      reader.Fail("section name too long");
    data.CreateKey(section);
    return;
  }
  const TSettingValue value = ReadValue(reader);
  if (value.Name.size() > MaxValueNameBytes)
    reader.Fail("value name too long");
  // When a name occurs twice in a key, the later value wins and the earlier spelling of the name
  // stays.
  data.Put(section, value);
}

std::string_view WithoutByteOrderMark(std::string_view bytes)
{
  if (StartsWith(bytes, "\xEF\xBB\xBF"))
    bytes.remove_prefix(3);
  return bytes;
}

} // namespace

TSettingsData ParseSettings(std::string_view bytes)
{
  // Must run before the loop: it makes sure that the text ends in a line feed, so find always
  // succeeds there and end + 1 never passes the end.
  CheckBytes(bytes);
  bytes = WithoutByteOrderMark(bytes);
  TSettingsData data;
  std::string section; // the root key until the first heading
  std::size_t number = 0;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    ParseLine(line, ++number, section, data);
  }
  return data;
}

TSettingsData SalvageSettings(std::string_view bytes, bool &damaged)
{
  damaged = false;
  TSettingsData data;
  if (bytes.size() > MaxSettingsFileBytes) {
    damaged = true;
    return data;
  }
  bytes = WithoutByteOrderMark(bytes);
  std::string section;
  bool lost = false; // below a heading that could not be read
  std::size_t number = 0;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    // The last line is dropped even if it would parse, since "integer 11" may be what is left of
    // "integer 110".
    if (end == std::string_view::npos) {
      damaged = true; // cut inside its last line
      break;
    }
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    ++number;
    // Leading blanks are skipped just as ParseLine does, so an indented heading also ends a lost
    // section.
    const bool heading = line.find_first_not_of(" \t") != std::string_view::npos &&
                         line[line.find_first_not_of(" \t")] == '[';
    // Without this, values under an unreadable heading would land in the section before it.
    if (lost && !heading)
      continue;
    try {
      // Checked for each line, not for the whole text, so that a bad byte costs only its own line.
      if (FirstNonUtf8(line) != std::string_view::npos)
        FailLine(number, "no valid UTF-8");
      // A line changes data only once it has been read whole.
      std::string next = section;
      ParseLine(line, number, next, data);
      section = std::move(next);
      lost = false;
    } catch (const ESettingsError &) {
      damaged = true;
      // A bad value line loses only itself; a bad heading loses everything up to the next one that
      // can be read.
      lost = lost || heading;
    }
  }
  return data;
}

std::string FormatSettings(const TSettingsData &data)
{
  std::string out = FileHeading;
  for (const auto &[folded, key] : data.FKeys) {
    // The root's empty path sorts first, so its values are written before any heading, which is
    // where the parser assigns values to the root. Other keys get a heading even without values,
    // so empty keys survive a save.
    if (!folded.empty()) {
      out += '\n';
      AppendKeyPath(out, key.Path);
    }
    for (const auto &[name, value] : key.Values)
      AppendValue(out, value);
  }
  return out;
}

} // namespace nv
