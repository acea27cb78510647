// The tagged-text language of help pages, tips, explanation pages and lesson
// scripts: XML-like, without entities or declarations and with lenient
// nesting. `TokenizeTagText` turns it into a flat list of tokens, each with
// the nesting level it stands at: a start tag at level L, its attribute
// names at L + 1, their values at L + 2 and the element's content at L + 1;
// an end tag returns to L; an empty-element tag (a "/" after its name) stays
// at L and so does what follows it. Text before the first "<" is ignored;
// quotes and blanks stay in the token text.
//
// Files carry 8-bit text in the code page of their language (LanguageCodePage:
// 1251 for Russian and Ukrainian, 1250 for Polish, 1252 otherwise); a token
// that is valid UTF-8 is kept as it is. Levels never drop below the level the text
// starts at (a surplus end tag is ignored) and never climb above
// kMaxTagLevel (deeper tags stand at that level, their end tags still
// balanced), so no document can index outside the per-level state of the
// readers.
#pragma once

#include "platform/graphics/GraphicsTypes.h"
#include "platform/rtl/CodePages.h"

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

class TStream;

enum TTagTokenKind : std::uint8_t
{
  tkStartTag = 1,
  tkAttribute = 2,
  tkText = 3,   // text, or an attribute's value
  tkEndTag = 4, // only while it is read; never kept but as the very first token
  tkEmptyTag = 5
};

struct TTagToken
{
  std::uint8_t Kind = 0;
  std::string Text;
  std::uint16_t Level = 0;
  friend bool operator==(const TTagToken &, const TTagToken &) = default;
};

using TTagTokens = std::vector<TTagToken>;

inline constexpr int kMaxTagLevel = 256;

// The token list of a tagged-text machine: the token being read, the
// nesting level, and the rule for closing a token. The very first token is
// always kept; a later one when it is no end tag and has text; an end tag
// leaves a level. Levels never drop below Floor and stand at kMaxTagLevel
// at most.
class TTagTokenList
{
public:
  // MaxLevel (optional) is raised to each level entered; the texts of the
  // tokens are decoded from CodePage.
  TTagTokenList(int Floor, int *MaxLevel, unsigned CodePage = kDefaultCodePage);

  TTagToken Token;

  std::uint16_t Level() const;
  void Enter();
  void Leave();
  void Close();
  // The kept tokens, their texts decoded (DecodeTagText).
  TTagTokens Take();

private:
  const int FFloor;
  int FDepth;
  int *FMaxLevel;
  const unsigned FCodePage;
  bool FFirstKept = false;
  TTagTokens FTokens;
};

// Reads Stream from its position up to EndPosition (or the stream's end when
// that comes first). Levels start at StartLevel; MaxLevel is raised to the
// highest level entered and never lowered. 8-bit text is read in CodePage.
TTagTokens TokenizeTagText(TStream &Stream, std::int64_t EndPosition, int StartLevel, int &MaxLevel,
                           unsigned CodePage = kDefaultCodePage);
// The same over text in memory.
TTagTokens TokenizeTagString(std::string_view Text, int StartLevel, int &MaxLevel,
                             unsigned CodePage = kDefaultCodePage);
// A flag is no code page: these catch a bool passed where the page goes.
template <std::same_as<bool> Flag>
TTagTokens TokenizeTagText(TStream &, std::int64_t, int, int &, Flag) = delete;
template <std::same_as<bool> Flag>
TTagTokens TokenizeTagString(std::string_view, int, int &, Flag) = delete;
// The same over the text of an XML file (a news feed), with what XML adds:
// line feeds stay in text and values, character references ("&amp;",
// "&#233;", CharacterReference) stand for their characters, a CDATA section
// is text as it stands, and comments and declarations are skipped.
TTagTokens TokenizeXmlText(std::string_view Text, int StartLevel, int &MaxLevel,
                           unsigned CodePage = kDefaultCodePage);

// The help tags, numbered as the table of the help pages has them.
enum THelpTag : int
{
  htNone = 0,
  htXml,
  htText,
  htUl,
  htLi,
  htColor,
  htMore,
  htName,
  htImage,
  htHref,
  htGref,
  htLref,
  htOpen,
  htClose,
  htFont,
  htSize,
  htUrl,
  htStyle,
  htLabel,
  htLine,
  htP,
  htBr,
  htEmbed
};
// The 1-based place of Name in Table, compared without regard to ASCII
// case; 0 for a name not in it.
int TagIndex(std::string_view Name, std::span<const char *const> Table);
// The tag's number (1..22) without regard to case, 0 for an unknown name.
int HelpTagIndex(std::string_view Name);

// Without blanks and control characters at either end.
std::string TrimBlanks(std::string_view Text);
// Trimmed; when the first and last characters are the same quote character
// (double or single), both removed.
std::string UnquoteValue(std::string_view Value);
// Upper-case hexadecimal digits, any others skipped, written red, green,
// blue: "FF0000" is red. No digits give black.
TColor ParseTagColor(std::string_view Value);
// File text as the program keeps it: UTF-8 as it is, other bytes read in
// CodePage.
std::string DecodeTagText(std::string_view Bytes, unsigned CodePage = kDefaultCodePage);
// The UTF-8 character of a character reference's name (between "&" and
// ";"): amp, lt, gt, quot, apos and nbsp (without regard to case), "#"
// and a decimal or "#x" and a hexadecimal code point; false for any other
// name or for a code point that is no character.
bool CharacterReference(std::string_view Name, std::string &Character);
// Text with each character reference replaced by its character; an "&"
// that starts none stays.
std::string DecodeCharacterReferences(std::string_view Text);
// A longer name is no reference: the "&" and what follows show as text.
inline constexpr std::size_t kMaxReferenceName = 10;

} // namespace nv
