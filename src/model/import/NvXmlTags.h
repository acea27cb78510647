// The first stage of the MusicXML import: the file is read once, in chunks
// of at most 4095 bytes, by a small state machine of its own into a flat
// list of tag records, one per element and one per attribute, each with its
// nesting depth and its text. The import then walks that list, looking the
// names up in model/import/NvXmlTables.h.
//
// What the records look like:
//   - An element record stands at the depth of its level (0 outermost); its
//     attributes follow it as records of their own at depth + 1, with the
//     value as text. Values stand in double or single quotes, as XML
//     allows; a value ends only at its own kind of quote.
//   - An end tag leaves no record: it hands the text read just before it to
//     the element it closes and closes its level. So an element's text is
//     the last run of its character content; a self-closing element or an
//     attribute never gets a text from a later end tag. Text read before an
//     opening tag goes to that tag's record.
//   - End tags close by name (without case): one that names an element
//     further out closes the unclosed ones inside it too, and one that names
//     no open element closes nothing ("</>" closes the innermost). Either is damage, counted with the
//     line of its first case, so that one stray or missing end tag neither
//     shifts the rest of the file nor goes unreported. So is a comment that
//     holds "<!--": its own end was lost.
//   - Bytes 13, 10, 9 and 0 never enter a text; blanks do (the walk trims).
//   - Names are kept as written (the lookups trim them); an attribute's
//     name loses its leading blanks and any "?", so that "<?xml a="1"?>"
//     gives the attribute "a". A declaration or a document-type declaration
//     is a record like an element with attributes (the declaration stays
//     open: what follows it is one deeper). Blanks are spaces, tabs and
//     line breaks; blanks before ">" or "/>" name no attribute.
//   - Comments, up to "-->", leave no record, change no depth and keep the
//     text around them together.
//
// Soundness:
//   - Texts and values are UTF-8: well-formed UTF-8 is kept, any other byte
//     is read as Windows-1252. The five predefined entities and numeric
//     character references are decoded; other references stay as written.
//     Nothing outside the document is ever read: no DTD, no external or
//     internal entity is expanded.
//   - Levels nest at most kMaxTagDepth deep, else EMusicXMLError; a stray
//     end tag never takes the depth below 0.
//   - Every record costs at least two bytes of input, so the list and its
//     texts grow at most in proportion to the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/NvPartlyRead.h"
#include "platform/rtl/Exceptions.h"

namespace nv {

class TStream;

// A MusicXML file the import cannot read.
class EMusicXMLError : public Exception
{
public:
  using Exception::Exception;
};

// A MusicXML file read in part: the score keeps what was read.
class EMusicXMLIncomplete : public ENvPartlyRead
{
public:
  using ENvPartlyRead::ENvPartlyRead;
};

// The import's message for a file that is not MusicXML.
inline constexpr std::string_view kNotMusicXML = "This is not MusicXML file!";
// ... and for a score written measure by measure, which it does not read.
inline constexpr std::string_view kTimewiseMusicXML =
    "This is time-wise MusicXML (score-timewise), which is not read: only part-wise scores "
    "(score-partwise) are";

// Levels nest at most this deep (a real score nests about a dozen).
inline constexpr int kMaxTagDepth = 256;
// Of a longer text or value the first this many bytes are kept (as far as
// they end a UTF-8 sequence).
inline constexpr size_t kMaxTagText = 64 * 1024;
// The reader's chunk size.
inline constexpr int kTagChunkSize = 4095;

struct TNvTag
{
  std::string Name; // element or attribute name as written (without "<", "/", "=")
  std::string Text; // character content or attribute value, UTF-8
  int32_t Depth = 0;
  bool Attribute = false;
  bool EndTag = false; // only while the record is read; never in the list
};

struct TNvTagList
{
  std::vector<TNvTag> Tags;
  // The greatest depth reached: every record's depth lies in 0..MaxDepth.
  int32_t MaxDepth = 0;
  // Whether some text or value was longer than kMaxTagText and was cut.
  bool TextCut = false;
  // The name of the last end tag: a whole document ends with its root's.
  std::string LastEndTag;
  // Damage of the tags: end tags that did not close the innermost open
  // element, and comments that hold the start of another (their end was
  // lost, so they swallow what follows); the first in words, with its line
  // ("line 12: ...").
  int TagDamageCount = 0;
  std::string FirstTagDamage;

  int Count() const { return static_cast<int>(Tags.size()); }
};

// The state machine. Bytes may come in pieces of any size: the records are
// the same however the input is split.
class TNvTagReader
{
public:
  TNvTagReader();

  // Raises EMusicXMLError when levels nest deeper than kMaxTagDepth.
  void Feed(std::span<const uint8_t> Bytes);

  const std::vector<TNvTag> &Tags() const { return FTags; }
  // The current depth (the open levels) and the greatest depth reached.
  int32_t Depth() const { return FDepth; }
  int32_t MaxDepth() const { return FMaxDepth; }
  // The records read so far; the reader is spent afterwards.
  TNvTagList Take();

private:
  enum class TState : uint8_t
  {
    Between,       // between tags: bytes are ignored
    Name,          // in a name (of an element, an end tag, or an attribute after its value)
    AfterEquals,   // after an attribute's "=", waiting for the quote
    Text,          // in an element's character content
    AfterSlash,    // after a name and "/", waiting for ">"
    Value,         // in a quoted value
    AttributeName, // in an attribute's name
    Comment,       // in a comment, waiting for "-->"
    EndTagTail,    // after an end tag's name and a blank, waiting for ">"
  };

  void Step(uint8_t C);
  // Adds a byte of character content or of a value (not 13, 9 or 0; a line
  // break stays until the record is pushed, where only a display text
  // keeps it).
  void AddText(uint8_t C);
  void AddTextRun(std::span<const uint8_t> Run);
  void BeginTag(bool FromText);
  void NameEndsAtBlank();
  void NameEndsAtClose();
  void AttributeNameEnds(bool SelfClosing);
  // Moves the current record into the list, or, for an end tag, hands its
  // text on and closes a level; the next record starts empty.
  void Push();
  // Push, then open a level for the record.
  void PushOpen();
  void CloseLevel();
  // Closes the open element the end tag Name names, with those inside it.
  void CloseByName(TNvTag &EndTag);
  void NoteTagDamage(std::string What);

  TState FState = TState::Between;
  TNvTag FCurrent;
  std::vector<TNvTag> FTags;
  // The record that opened each open level, by depth.
  std::vector<size_t> FOpen;
  int32_t FDepth = 0;
  int32_t FMaxDepth = 0;
  bool FTextCut = false;
  // Line breaks in the current record's text, which its length bound does
  // not count.
  size_t FTextBreaks = 0;
  std::string FLastEndTag;
  int FTagDamage = 0;
  std::string FFirstTagDamage;
  // The line being read, from 1.
  int64_t FLine = 1;
  // Whether the tag being read began inside character content (a comment
  // returns there), the dashes that closed the comment so far, and how much
  // of "<!--" the comment's last characters make.
  bool FTagFromText = false;
  int FDashes = 0;
  int FCommentStart = 0;
  // The quote that opened the value being read.
  uint8_t FQuote = '"';
};

// Reads Stream from its position to its end (chunks of at most
// kTagChunkSize bytes). Raises EMusicXMLError for nesting beyond
// kMaxTagDepth.
TNvTagList ReadMusicXMLTags(TStream &Stream);

// Raises EMusicXMLError(kNotMusicXML) unless the first record is the XML
// declaration ("<?xml ...?>" or "<?xml?>", any case) or the score-partwise
// element itself.
void CheckXMLDeclaration(const TNvTagList &List);
// The same test on the records read so far.
void CheckFirstRecord(const std::vector<TNvTag> &Tags);

// Index of the first element record named "score-partwise", searched from
// the second record on; -1 when there is none.
int FindScorePartwise(const TNvTagList &List);
// Whether the list holds a score-timewise element.
bool HoldsScoreTimewise(const TNvTagList &List);

} // namespace nv
