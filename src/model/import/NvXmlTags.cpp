#include "model/import/NvXmlTags.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "model/NvRoutins.h"
#include "model/import/NvXmlTables.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Streams.h"

namespace nv {

namespace {

constexpr size_t kNoRun = static_cast<size_t>(-1);

// Blanks that end a name: a space, and the line breaks and tabs that
// writers put between attributes.
bool IsBlank(uint8_t C)
{
  return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}

// Line breaks are kept while a text is read and dropped from every text
// but a display text's.
void DropLineBreaks(std::string &Text)
{
  std::erase(Text, '\n');
}

// Length of the well-formed UTF-8 sequence at S[I]; 0 when there is none
// (a stray continuation byte, an overlong form, a surrogate, a code point
// beyond U+10FFFF or a sequence cut short).
size_t Utf8SequenceAt(std::string_view S, size_t I)
{
  const auto Lead = static_cast<uint8_t>(S[I]);
  if (Lead < 0x80)
    return 1;
  size_t Length = 0;
  uint8_t Low = 0x80;
  uint8_t High = 0xBF;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Low = Lead == 0xE0 ? 0xA0 : Low;
    High = Lead == 0xED ? 0x9F : High;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Low = Lead == 0xF0 ? 0x90 : Low;
    High = Lead == 0xF4 ? 0x8F : High;
  } else {
    return 0;
  }
  if (S.size() - I < Length)
    return 0;
  for (size_t K = 1; K < Length; ++K) {
    const auto B = static_cast<uint8_t>(S[I + K]);
    if (B < Low || B > High)
      return 0;
    Low = 0x80;
    High = 0xBF;
  }
  return Length;
}

// The characters XML allows in a document.
bool IsXmlChar(char32_t C)
{
  return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) ||
         (C >= 0xE000 && C <= 0xFFFD) || (C >= 0x10000 && C <= 0x10FFFF);
}

void AppendUtf8(std::string &Out, char32_t C)
{
  if (C < 0x80) {
    Out += static_cast<char>(C);
    return;
  }
  static constexpr uint8_t kLead[] = {0, 0xC0, 0xE0, 0xF0};
  const int Tail = C < 0x800 ? 1 : (C < 0x10000 ? 2 : 3);
  Out += static_cast<char>(kLead[Tail] | (C >> (6 * Tail)));
  for (int K = Tail - 1; K >= 0; --K)
    Out += static_cast<char>(0x80 | ((C >> (6 * K)) & 0x3F));
}

struct TReference
{
  char32_t Char = 0;
  size_t Length = 0; // 0: no reference that is decoded here
};

// The reference at S[I] (an ampersand): one of the five predefined entities
// or a numeric character reference. A number that names no XML character
// gives U+FFFD. Any other reference is left as written.
TReference ReferenceAt(std::string_view S, size_t I)
{
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  const std::string_view Rest = S.substr(I);
  for (const auto &[Entity, Char] : kEntities)
    if (Rest.starts_with(Entity))
      return {static_cast<char32_t>(Char), Entity.size()};
  if (!Rest.starts_with("&#"))
    return {};
  size_t K = 2;
  const bool Hex = K < Rest.size() && (Rest[K] == 'x' || Rest[K] == 'X');
  K += Hex ? 1 : 0;
  const size_t FirstDigit = K;
  uint32_t Value = 0;
  for (; K < Rest.size(); ++K) {
    const int Digit =
        Hex ? HexDigitValue(Rest[K]) : (Rest[K] >= '0' && Rest[K] <= '9' ? Rest[K] - '0' : -1);
    if (Digit < 0)
      break;
    // Saturates just beyond the last code point, so long runs of digits
    // cannot overflow.
    Value = std::min<uint32_t>(Value * (Hex ? 16 : 10) + Digit, 0x110000);
  }
  if (K == FirstDigit || K >= Rest.size() || Rest[K] != ';')
    return {};
  return {IsXmlChar(Value) ? Value : char32_t{0xFFFD}, K + 1};
}

// Raw bytes of a name, text or value to UTF-8: well-formed UTF-8 stays,
// every other byte is read as Windows-1252; with References, entity and
// character references are decoded.
std::string DecodeText(std::string_view Raw, bool References)
{
  std::string Out;
  Out.reserve(Raw.size());
  size_t AnsiRun = kNoRun;
  const auto FlushAnsi = [&](size_t End) {
    if (AnsiRun != kNoRun)
      Out += CodePageToUtf8(Raw.substr(AnsiRun, End - AnsiRun), kDefaultCodePage);
    AnsiRun = kNoRun;
  };
  for (size_t I = 0; I < Raw.size();) {
    if (References && Raw[I] == '&') {
      const TReference Reference = ReferenceAt(Raw, I);
      if (Reference.Length != 0) {
        FlushAnsi(I);
        AppendUtf8(Out, Reference.Char);
        I += Reference.Length;
        continue;
      }
    }
    const size_t Length = Utf8SequenceAt(Raw, I);
    if (Length == 0) {
      if (AnsiRun == kNoRun)
        AnsiRun = I;
      ++I;
      continue;
    }
    FlushAnsi(I);
    Out.append(Raw.substr(I, Length));
    I += Length;
  }
  FlushAnsi(Raw.size());
  return Out;
}

// Text decoded in place; plain ASCII without references, the common case,
// is left as it is.
// A text cut at its limit loses the UTF-8 sequence that the cut left
// incomplete.
void DropPartialSequence(std::string &Text)
{
  size_t Lead = Text.size();
  while (Lead > 0 && Text.size() - Lead < 4 &&
         (static_cast<uint8_t>(Text[Lead - 1]) & 0xC0) == 0x80)
    --Lead;
  if (Lead == 0)
    return;
  const auto First = static_cast<uint8_t>(Text[Lead - 1]);
  const size_t Length = First >= 0xF0 ? 4 : First >= 0xE0 ? 3 : First >= 0xC0 ? 2 : 1;
  if (First >= 0xC0 && Text.size() - (Lead - 1) < Length)
    Text.resize(Lead - 1);
}

void Decode(std::string &Text, bool References)
{
  if (!std::all_of(Text.begin(), Text.end(), [&](char C) {
        return static_cast<uint8_t>(C) < 0x80 && !(References && C == '&');
      }))
    Text = DecodeText(Text, References);
}

} // namespace

// ------------------------------------------------------------- the reader

TNvTagReader::TNvTagReader()
{
  FTags.reserve(1024);
}

void TNvTagReader::Feed(std::span<const uint8_t> Bytes)
{
  // Character content runs up to the next "<" in one go: a file may be
  // little else.
  const uint8_t *At = Bytes.data();
  const uint8_t *const End = At + Bytes.size();
  while (At < End) {
    if (FState == TState::Text || FState == TState::Between) {
      const auto *Open = static_cast<const uint8_t *>(std::memchr(At, '<', size_t(End - At)));
      const uint8_t *RunEnd = Open ? Open : End;
      if (FState == TState::Text)
        AddTextRun({At, RunEnd});
      FLine += std::count(At, RunEnd, uint8_t{'\n'});
      At = RunEnd;
      if (At == End)
        break;
    }
    if (*At == '\n')
      ++FLine;
    Step(*At++);
  }
}

void TNvTagReader::Step(uint8_t C)
{
  switch (FState) {
  case TState::Between:
    if (C == '<')
      BeginTag(false);
    break;
  case TState::Text:
    if (C == '<')
      BeginTag(true);
    else
      AddText(C);
    break;
  case TState::Name:
    if (C == '/') {
      if (!FCurrent.Name.empty())
        FState = TState::AfterSlash;
      else
        FCurrent.EndTag = true;
    } else if (IsBlank(C)) {
      NameEndsAtBlank();
    } else if (C == '>') {
      NameEndsAtClose();
    } else if (C != 0 && !(C == '?' && FCurrent.Attribute)) {
      FCurrent.Name += static_cast<char>(C);
      if (FCurrent.Name == "!--") {
        FState = TState::Comment;
        FDashes = 0;
        FCommentStart = 0;
      }
    }
    break;
  case TState::AfterEquals:
    if (C == '>') {
      Push();
      FState = TState::Between;
    } else if (C == '"' || C == '\'') {
      FQuote = C;
      FState = TState::Value;
    }
    break;
  case TState::AfterSlash:
    if (C == '>') {
      const bool Attribute = FCurrent.Attribute;
      Push();
      if (Attribute)
        CloseLevel();
      FState = TState::Between;
    }
    break;
  case TState::Value:
    // A value ends at its own quote (XML allows either kind), so the other
    // quote and a "/" inside it are part of the value. ">" ends either kind.
    if (C == FQuote) {
      FState = TState::Name;
    } else if (C == '>') {
      Push();
      FState = TState::Between;
    } else {
      AddText(C);
    }
    break;
  case TState::AttributeName:
    if (C == '/') {
      AttributeNameEnds(true);
    } else if (C == '>') {
      AttributeNameEnds(false);
    } else if (C == '=') {
      FState = TState::AfterEquals;
    } else if (C != 0 && C != '?' && !(FCurrent.Name.empty() && IsBlank(C))) {
      FCurrent.Name += static_cast<char>(C);
    }
    break;
  case TState::Comment:
    if (C == '>' && FDashes >= 2) {
      // The comment is dropped; the text read before it goes on.
      FCurrent.Name.clear();
      FCurrent.Attribute = false;
      FCurrent.EndTag = false;
      FState = FTagFromText ? TState::Text : TState::Between;
    } else {
      FDashes = C == '-' ? std::min(FDashes + 1, 2) : 0;
      static constexpr char kCommentStart[] = "<!--";
      FCommentStart = C == kCommentStart[FCommentStart] ? FCommentStart + 1 : (C == '<' ? 1 : 0);
      if (FCommentStart == 4) {
        NoteTagDamage("a comment holds the start of another comment: its own end is lost");
        FCommentStart = 0;
      }
    }
    break;
  case TState::EndTagTail:
    if (C == '>')
      FState = TState::Text;
    break;
  }
}

void TNvTagReader::AddText(uint8_t C)
{
  AddTextRun({&C, 1});
}

void TNvTagReader::AddTextRun(std::span<const uint8_t> Run)
{
  std::string &Text = FCurrent.Text;
  for (const uint8_t C : Run) {
    if (C == 13 || C == 9 || C == 0)
      continue;
    if (C == 10) {
      Text += '\n';
      ++FTextBreaks;
      continue;
    }
    if (Text.size() - FTextBreaks >= kMaxTagText) {
      FTextCut = true;
      return;
    }
    Text += static_cast<char>(C);
  }
}

void TNvTagReader::BeginTag(bool FromText)
{
  // A new record; the text read so far stays with it.
  FCurrent.Name.clear();
  FCurrent.Attribute = false;
  FCurrent.EndTag = false;
  FTagFromText = FromText;
  FState = TState::Name;
}

void TNvTagReader::NameEndsAtBlank()
{
  if (FCurrent.EndTag) {
    // "</name >": the end tag is complete, the rest up to ">" is ignored.
    Push();
    FState = TState::EndTagTail;
    return;
  }
  if (FCurrent.Attribute)
    Push();
  else
    PushOpen();
  FCurrent.Attribute = true;
  FState = TState::AttributeName;
}

void TNvTagReader::NameEndsAtClose()
{
  if (FCurrent.EndTag || FCurrent.Attribute)
    Push();
  else
    PushOpen();
  FState = TState::Text;
}

void TNvTagReader::AttributeNameEnds(bool SelfClosing)
{
  // Blanks before "/>" or ">" name no attribute.
  const bool Empty = FCurrent.Name.empty();
  if (!Empty)
    Push();
  if (SelfClosing)
    CloseLevel();
  else if (Empty)
    FCurrent.Attribute = false;
  FState = SelfClosing || !Empty ? TState::Between : TState::Text;
}

void TNvTagReader::Push()
{
  TNvTag Record = std::exchange(FCurrent, TNvTag{});
  if (Record.Text.size() - FTextBreaks >= kMaxTagText)
    DropPartialSequence(Record.Text);
  FTextBreaks = 0;
  Record.Depth = FDepth;
  Decode(Record.Name, false);
  if (!Record.EndTag) {
    DropLineBreaks(Record.Text);
    Decode(Record.Text, true);
    FTags.push_back(std::move(Record));
    return;
  }
  FLastEndTag = TrimXmlText(Record.Name);
  CloseByName(Record);
}

void TNvTagReader::CloseByName(TNvTag &EndTag)
{
  // "</>" names nothing and closes the innermost element.
  int32_t Level = FDepth - 1;
  while (Level >= 0 && !FLastEndTag.empty() &&
         !SameText(TrimXmlText(FTags[FOpen[Level]].Name), FLastEndTag))
    --Level;
  if (Level < 0) {
    NoteTagDamage("the end tag \"</" + FLastEndTag + ">\" closes no open element");
    return;
  }
  if (Level == FDepth - 1) {
    // A display text (of a part's name) breaks its lines where the file
    // does; every other text runs on.
    if (!SameText(TrimXmlText(FTags[FOpen[Level]].Name), "display-text"))
      DropLineBreaks(EndTag.Text);
    Decode(EndTag.Text, true);
    FTags[FOpen[Level]].Text = std::move(EndTag.Text);
  } else {
    NoteTagDamage("\"<" + std::string(TrimXmlText(FTags[FOpen[FDepth - 1]].Name)) +
                 ">\" is not closed before \"</" + FLastEndTag + ">\"");
  }
  FDepth = Level;
}

void TNvTagReader::NoteTagDamage(std::string What)
{
  if (FTagDamage++ == 0)
    FFirstTagDamage = "line " + std::to_string(FLine) + ": " + std::move(What);
}

void TNvTagReader::PushOpen()
{
  if (FDepth >= kMaxTagDepth)
    throw EMusicXMLError("MusicXML elements nest deeper than " + std::to_string(kMaxTagDepth) +
                         " levels");
  const size_t Index = FTags.size();
  Push();
  if (FOpen.size() <= static_cast<size_t>(FDepth))
    FOpen.resize(FDepth + 1);
  FOpen[FDepth] = Index;
  ++FDepth;
  FMaxDepth = std::max(FMaxDepth, FDepth);
}

void TNvTagReader::CloseLevel()
{
  if (FDepth > 0)
    --FDepth;
}

TNvTagList TNvTagReader::Take()
{
  TNvTagList List;
  List.Tags = std::move(FTags);
  List.MaxDepth = FMaxDepth;
  List.TextCut = FTextCut;
  List.LastEndTag = std::move(FLastEndTag);
  List.TagDamageCount = FTagDamage;
  List.FirstTagDamage = std::move(FFirstTagDamage);
  return List;
}

// ------------------------------------------------------------ entry points

TNvTagList ReadMusicXMLTags(TStream &Stream)
{
  TNvTagReader Reader;
  std::array<uint8_t, kTagChunkSize + 1> Buffer;
  while (true) {
    const int64_t Left = Stream.Size() - Stream.Position();
    if (Left <= 0)
      break;
    const int64_t Got = Stream.Read(Buffer.data(), std::min<int64_t>(Left, kTagChunkSize));
    // A stream that delivers less than its size promised ends here.
    if (Got <= 0)
      break;
    Reader.Feed({Buffer.data(), static_cast<size_t>(Got)});
  }
  return Reader.Take();
}

void CheckXMLDeclaration(const TNvTagList &List)
{
  CheckFirstRecord(List.Tags);
}

void CheckFirstRecord(const std::vector<TNvTag> &Tags)
{
  std::string_view Name = Tags.empty() ? std::string_view{} : TrimXmlText(Tags[0].Name);
  // "<?xml?>" reads as one name.
  if (Name.ends_with('?'))
    Name.remove_suffix(1);
  // A document may also open with its score element, without declaration.
  if (!SameText(Name, "?xml") && !SameText(Name, XmlElementName(xeScorePartwise)))
    throw EMusicXMLError(std::string(kNotMusicXML));
}

bool HoldsScoreTimewise(const TNvTagList &List)
{
  return std::any_of(List.Tags.begin(), List.Tags.end(), [](const TNvTag &Tag) {
    return !Tag.Attribute && SameText(TrimXmlText(Tag.Name), "score-timewise");
  });
}

int FindScorePartwise(const TNvTagList &List)
{
  for (int I = 0; I < List.Count(); ++I) {
    const TNvTag &Tag = List.Tags[I];
    if (!Tag.Attribute && XmlElementCode(Tag.Name) == xeScorePartwise)
      return I;
  }
  return -1;
}

} // namespace nv
