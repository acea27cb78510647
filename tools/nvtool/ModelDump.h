// The score model as JSON, for `nvtool dump` and for tests that compare a
// model with an expected text.
//
// The document is one object: the score's settings block ("settings"), its
// other fields and tables, the page setup ("page"), "pieces" (each with its
// "parts" and "columns"; a part with its "staves" and their "voices", its
// "measures" with their "items" and its "pageObjects"), and the score's
// "pageObjects".
//
// Keys. A key is the field's name as the data model names it, in
// lowerCamelCase: a property name as given (`Scale` -> "scale", `PaperSize`
// -> "paperSize"); otherwise the words of the field's name joined, "and"
// dropped ("staff and voice" -> "staffVoice", "music-font index" ->
// "musicFontIndex", "start x offset" -> "startXOffset"); where the data
// model describes a field without naming it, the model accessor's name
// ("tempo", "lineCount"). "colour" is spelled "color", as in the code. Keys
// are never renamed: new fields add keys.
//
// Values are what the model's accessors answer: integers as numbers,
// booleans where the accessor answers one, enumerations as their stored
// numbers, lengths as doubles, short byte arrays as lowercase hex strings,
// and binary payloads (pictures, sounds, embedded objects, the opaque block)
// as {"size": n, "fnv1a": 64-bit FNV-1a hash in hex}, never their bytes.
// Runtime fields that the layout and playback keep (voice addresses, beam
// groups, play state, layout links) are not part of the dump.
//
// Items. Every item is {"type": code, "class": "TNvNote", its fields...}
// with its attached items nested ("items" of a note or rest, "notes" of a
// grace group, "objects" of a user symbol). Each item class has its own
// dumper in ModelDump.cpp; an item of a class without one shows its fixed
// record as hex under "record", so nothing is hidden.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace nv {
class TNvItem;
class TNvScore;
} // namespace nv

namespace nv::tool {

class TJsonWriter;

// Writes the score as one JSON value.
void DumpScore(TJsonWriter &W, const TNvScore &Score);
// The whole dump as text, with a final line break.
std::string ScoreJson(const TNvScore &Score);

// Writes one item (and what it owns) as one JSON value.
void DumpItem(TJsonWriter &W, const TNvItem &Item);

// Lowercase hex of Bytes, two digits a byte.
std::string HexText(std::span<const uint8_t> Bytes);

// The 64-bit FNV-1a hash that names payloads in the dump.
class TFnv1a
{
public:
  TFnv1a &Add(std::span<const uint8_t> Bytes);
  // The value as four bytes, little-endian.
  TFnv1a &AddU32(uint32_t Value);
  uint64_t Value() const { return FHash; }
  // Sixteen lowercase hex digits.
  std::string Hex() const;

private:
  uint64_t FHash = 0xcbf29ce484222325ULL;
};

// {"size": n, "fnv1a": "..."}, on one line.
void DumpPayload(TJsonWriter &W, std::span<const uint8_t> Bytes);

} // namespace nv::tool
