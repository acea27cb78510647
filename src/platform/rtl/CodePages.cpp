/*
 * Converts text between UTF-8, UTF-16 and numbered code pages, replacing what cannot be converted
 * instead of failing. Code pages go through iconv, wrapped in a class that owns the handle, while
 * UTF-8 and UTF-16 are decoded and encoded by hand. NextUtf8Char is the one UTF-8 decoder:
 * validation, the UTF-16 conversions and the way into a code page all rest on it. Only a code page
 * that iconv does not know raises an error.
 */
#include "platform/rtl/CodePages.h"

#include "platform/rtl/Exceptions.h"

#include <cerrno>
#include <iconv.h>

namespace nv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

std::string IconvName(unsigned codePage)
{
  switch (codePage) {
  case 65001:
    return "UTF-8";
  case 20127:
    return "ASCII";
  case 20866:
    return "KOI8-R";
  case 21866:
    return "KOI8-U";
  case 10000:
    return "MACINTOSH";
  default:
    break;
  }
  // The ISO 8859 pages are numbered in sequence: 28591 gives part 1, 28605 part 15.
  if (codePage >= 28591 && codePage <= 28605)
    return "ISO-8859-" + std::to_string(codePage - 28590);
  return "CP" + std::to_string(codePage);
}

class TIconv
{
public:
  TIconv(const char *to, const std::string &from, unsigned codePage)
      : FHandle(iconv_open(to, from.c_str()))
  {
    // iconv_open reports failure as -1, not null. Throwing here means the destructor never closes
    // an invalid handle.
    if (FHandle == reinterpret_cast<iconv_t>(-1))
      throw EConvertError("Code page " + std::to_string(codePage) + " is not supported");
  }
  TIconv(const TIconv &) = delete;
  TIconv &operator=(const TIconv &) = delete;
  ~TIconv() { iconv_close(FHandle); }

  // Converts all of input; a unit that does not convert (invalid, incomplete
  // or without a counterpart) is replaced and skipUnit bytes are skipped.
  std::string Convert(std::string_view input, size_t skipUnit, std::string_view replacement)
  {
    std::string out;
    char buffer[1024];
    // iconv takes a non-const pointer but does not write to the input.
    char *in = const_cast<char *>(input.data());
    size_t inLeft = input.size();
    while (true) {
      char *dst = buffer;
      size_t dstLeft = sizeof buffer;
      // Once the input is used up, the call with null input writes what a stateful encoding needs
      // to return to its initial state.
      const size_t rc = inLeft ? iconv(FHandle, &in, &inLeft, &dst, &dstLeft)
                               : iconv(FHandle, nullptr, nullptr, &dst, &dstLeft);
      // Saved at once, since the append below may change errno.
      const int error = errno;
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (rc != static_cast<size_t>(-1)) {
        // Output in this round means another round follows; the loop ends when no input is left
        // and nothing was written.
        if (inLeft == 0 && dst == buffer)
          break;
        continue;
      }
      // The buffer was full. Its content is already appended and iconv has advanced the input, so
      // the next round goes on from there.
      if (error == E2BIG)
        continue;
      if (inLeft == 0)
        break;
      // EILSEQ or EINVAL: skip the offending unit.
      out.append(replacement);
      // The last unit may be shorter than skipUnit; the limit keeps inLeft from wrapping below
      // zero.
      const size_t skip = std::min(skipUnit, inLeft);
      in += skip;
      inLeft -= skip;
      // Resets the conversion state, so the text after the skipped unit starts afresh.
      iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

private:
  iconv_t FHandle;
};

void AppendUtf8(std::string &out, char32_t cp)
{
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For example, U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 units to UTF-8, unit(k) giving the k-th of count units.
template <typename UnitAt> std::string Utf16UnitsToUtf8(size_t count, UnitAt unit)
{
  std::string out;
  out.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    const char16_t u = unit(k);
    char32_t cp = u;
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < count) {
      const char16_t low = unit(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
        ++k;
      }
    }
    // Only a surrogate without its partner is still in this range, and UTF-8 may not carry one.
    if (cp >= 0xD800 && cp <= 0xDFFF)
      cp = kReplacement;
    AppendUtf8(out, cp);
  }
  return out;
}

} // namespace

// Needs i < text.size(). A bad sequence moves i by one byte only, so callers' loops always advance
// and a valid character right after a broken lead byte is still found.
char32_t NextUtf8Char(std::string_view text, size_t &i, bool &valid)
{
  valid = false;
  const auto lead = static_cast<uint8_t>(text[i]);
  if (lead < 0x80) {
    ++i;
    valid = true;
    return lead;
  }
  size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (text.size() - i < length) {
    ++i;
    return kReplacement;
  }
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (next & 0x3F);
  }
  // The minimum rejects overlong forms: C0 80 would decode to 0, below 0x80.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  valid = true;
  return cp;
}

bool IsValidUtf8(std::string_view text)
{
  bool valid = true;
  // Stops at the first bad sequence; empty text counts as valid.
  for (size_t i = 0; i < text.size() && valid;)
    NextUtf8Char(text, i, valid);
  return valid;
}

size_t Utf8CharLength(std::string_view text, size_t i)
{
  if (i >= text.size())
    return 0;
  size_t end = i + 1;
  // Counts continuation bytes without checking the lead byte, so in malformed text the length may
  // exceed four.
  while (end < text.size() && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80)
    ++end;
  return end - i;
}

char32_t DecodeUtf8(std::string_view text, size_t &i)
{
  bool valid = true;
  return NextUtf8Char(text, i, valid);
}

std::string CodePageToUtf8(std::string_view bytes, unsigned codePage)
{
  TIconv converter("UTF-8", IconvName(codePage), codePage);
  // Skipping single bytes gives one U+FFFD for each byte that iconv rejects.
  return converter.Convert(bytes, 1, kReplacementUtf8);
}

std::string Utf8ToCodePage(std::string_view text, unsigned codePage)
{
  // Validate here, so that iconv sees whole code points of four bytes each.
  std::string utf32;
  utf32.reserve(text.size() * 4);
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = DecodeUtf8(text, i);
    for (int b = 0; b < 4; ++b)
      utf32 += static_cast<char>((cp >> (8 * b)) & 0xFF);
  }
  TIconv converter(IconvName(codePage).c_str(), "UTF-32LE", codePage);
  // A skip of four bytes is exactly one code point, so each character missing from the code page
  // becomes one "?".
  return converter.Convert(utf32, 4, "?");
}

std::string Utf16ToUtf8(std::u16string_view text)
{
  return Utf16UnitsToUtf8(text.size(), [&](size_t k) { return text[k]; });
}

std::string Utf16LEToUtf8(std::span<const uint8_t> bytes)
{
  // The division leaves out an odd last byte, which is answered with U+FFFD below.
  std::string out = Utf16UnitsToUtf8(bytes.size() / 2, [&](size_t k) {
    return static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
  });
  if (bytes.size() % 2 != 0)
    out.append(kReplacementUtf8);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = DecodeUtf8(text, i);
    if (cp >= 0x10000) {
      // 0x1F600 less 0x10000 is 0xF600: its upper bits 0x3D give D83D, its lower ten bits 0x200
      // give DE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::vector<uint8_t> Utf8ToUtf16LE(std::string_view text)
{
  const std::u16string units = Utf8ToUtf16(text);
  std::vector<uint8_t> out;
  out.reserve(units.size() * 2);
  for (const char16_t u : units) {
    // Low byte first whatever the machine's byte order: 0x20AC is stored as AC 20.
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
  }
  return out;
}

} // namespace nv
