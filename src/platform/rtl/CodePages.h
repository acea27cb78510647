// Text conversions between the program's UTF-8 strings and the encodings of
// files: 8-bit strings in a Windows code page and UTF-16LE wide strings.
// Decoding never throws for bad data: a byte or unit that has no character
// becomes U+FFFD. Encoding writes "?" for a character the code page lacks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

constexpr unsigned kDefaultCodePage = 1252;

// Windows code page numbers (1250-1258, 437, 850, 866, 874, 932, 936, 949,
// 950, 20866, 28591-28605, 65001, ...). An unknown number raises
// EConvertError; the bytes themselves never do.
std::string CodePageToUtf8(std::string_view bytes, unsigned codePage = kDefaultCodePage);
std::string Utf8ToCodePage(std::string_view text, unsigned codePage = kDefaultCodePage);

// UTF-16 in both directions; an unpaired surrogate or a malformed UTF-8
// sequence becomes U+FFFD. Bytes are little-endian; an odd last byte is
// malformed.
std::string Utf16ToUtf8(std::u16string_view text);
std::string Utf16LEToUtf8(std::span<const uint8_t> bytes);
std::u16string Utf8ToUtf16(std::string_view text);
std::vector<uint8_t> Utf8ToUtf16LE(std::string_view text);
// One code point of UTF-8 text at i (advanced); U+FFFD for a malformed
// sequence, of which one byte is consumed.
char32_t DecodeUtf8(std::string_view text, size_t &i);

// The code point that starts at byte i of UTF-8 text (i < size), moving i
// past it; a malformed sequence gives U+FFFD, moves one byte and clears valid.
char32_t NextUtf8Char(std::string_view text, size_t &i, bool &valid);
bool IsValidUtf8(std::string_view text);

// The bytes of the character that starts at byte i of UTF-8 text: that byte
// and the continuation bytes after it, so that a step by it never splits a
// character, whatever the text holds; 0 at or past the end.
size_t Utf8CharLength(std::string_view text, size_t i);

} // namespace nv
