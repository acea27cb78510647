/*
 * Splits tagged text into a flat list of tokens with nesting levels, and holds the small decoders
 * that the readers of those tokens use. The three Tokenize functions feed bytes to TTagTokenizer,
 * whose states decide where a token begins and ends, while TTagTokenList stamps its level, decides
 * whether it is kept and decodes its text in Take. The XML dialect adds a look-ahead in front of
 * the machine for CDATA, comments, declarations and character references. A token is added when
 * something closes it, so text after the last tag is not returned.
 */
#include "components/help/TagText.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Trim.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace nv {
namespace {

bool IsTagBlank(char C)
{
  return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

bool IsQuote(char C)
{
  return C == '"' || C == '\'';
}

// The character reference at the start of Rest ("&amp;"): the bytes it
// takes, 0 when there is none.
size_t ReferenceAt(std::string_view Rest, std::string &Character)
{
  if (Rest.empty() || Rest.front() != '&')
    return 0;
  // The window has room for the "&", a name of kMaxReferenceName and the ";", so a stray "&" costs
  // a short search. For "&amp;" the ";" is at 4, the three letters between are the name and 5
  // bytes are taken.
  const size_t End = Rest.substr(0, kMaxReferenceName + 2).find(';');
  if (End == std::string_view::npos || !CharacterReference(Rest.substr(1, End - 1), Character))
    return 0;
  return End + 1;
}

enum class TTagDialect
{
  Tagged, // help pages, tips and lessons
  Xml     // a news feed
};

bool StartsWith(std::string_view Text, std::string_view Prefix)
{
  return Text.substr(0, Prefix.size()) == Prefix;
}

// The bytes of Rest up to and including the first Terminator; all of Rest
// when there is none.
size_t UpTo(std::string_view Rest, std::string_view Terminator)
{
  const size_t At = Rest.find(Terminator);
  return At == std::string_view::npos ? Rest.size() : At + Terminator.size();
}

// The five-state machine over the bytes of tagged text.
class TTagTokenizer
{
public:
  TTagTokenizer(int StartLevel, int &MaxLevel, TTagDialect Dialect, unsigned CodePage)
      : FList(StartLevel, &MaxLevel, CodePage), FDialect(Dialect)
  {
  }

  void Feed(std::string_view Bytes)
  {
    for (size_t I = 0; I < Bytes.size();) {
      // XML markup is tried at each position before the machine sees the byte, and is taken as a
      // whole; 0 means that the byte goes to Step.
      if (FDialect == TTagDialect::Xml)
        if (const size_t Used = XmlMarkup(Bytes.substr(I))) {
          I += Used;
          continue;
        }
      Step(Bytes[I++]);
    }
  }

  TTagTokens Take() { return FList.Take(); }

private:
  void Enter() { FList.Enter(); }
  void Leave() { FList.Leave(); }

  void Close()
  {
    FList.Close();
    FInQuote = false;
    FAtStart = true;
  }

  void Start(std::uint8_t Kind, int State)
  {
    FList.Token.Kind = Kind;
    FState = State;
  }

  // Quotes of text and values: one as the first non-blank character opens a
  // quoted text, the next of either kind closes it.
  void TrackQuote(char C)
  {
    if (IsQuote(C))
      FInQuote = FAtStart;
    if (C != ' ')
      FAtStart = false;
  }

  bool Dropped(char C) const
  {
    return C == '\r' || C == '\t' || C == '\0' || (C == '\n' && FDialect == TTagDialect::Tagged);
  }

  // Text that goes into the token as it stands, outside the machine.
  void AppendLiteral(std::string_view Text)
  {
    FList.Token.Text += Text;
    if (!Text.empty())
      FAtStart = false;
  }

  // What XML adds, at the start of Rest: in text a CDATA section (its text
  // as it stands), a comment or a declaration (skipped); in text and values
  // a character reference. The bytes it takes; 0 when there is none.
  size_t XmlMarkup(std::string_view Rest)
  {
    const bool InText = FState == 0 || FState == 2;
    // The order of these tests matters: CDATA sections and comments begin with "<!" too, and the
    // last test would end them at their first ">".
    if (InText && StartsWith(Rest, "<![CDATA[")) {
      // 9 is the length of "<![CDATA[". For "<![CDATA[a<b]]>" the end is found at 12, 3 bytes are
      // appended and 15 taken. A section without an end runs to the end of the text, and one
      // before the first tag is skipped.
      const size_t Close = Rest.find("]]>", 9);
      if (FState == 2)
        AppendLiteral(Rest.substr(9, Close == std::string_view::npos ? Close : Close - 9));
      return Close == std::string_view::npos ? Rest.size() : Close + 3;
    }
    if (InText && StartsWith(Rest, "<!--"))
      return UpTo(Rest, "-->");
    if (InText && (StartsWith(Rest, "<?") || StartsWith(Rest, "<!")))
      return UpTo(Rest, ">");
    if (FState == 2 || FState == 4) {
      std::string Character;
      // Without a reference Character stays empty, nothing is appended, and the 0 hands the "&" to
      // Step as ordinary text.
      const size_t Used = ReferenceAt(Rest, Character);
      AppendLiteral(Character);
      return Used;
    }
    return 0;
  }

  // With a start level of 0, "<li color=1>x</li>" gives li at 0, color at 1, its value at 2 and x
  // at 1; the end tag returns to 0. Levels change after Close, so that a token keeps the level it
  // was read at.
  void Step(char C)
  {
    switch (FState) {
    case 0:
      // Nothing is closed here, so text before the first tag leaves no token, not even an empty
      // one.
      if (C == '<')
        Start(tkStartTag, 1);
      break;
    case 1:
      if (C == '/') {
        FList.Token.Kind = FList.Token.Text.empty() ? tkEndTag : tkEmptyTag;
      } else if (IsTagBlank(C) && !FList.Token.Text.empty()) {
        Close();
        Start(tkAttribute, 3);
        Enter();
      } else if (C == '>') {
        const bool Opens = FList.Token.Kind == tkStartTag;
        Close();
        if (Opens)
          Enter();
        Start(tkText, 2);
      } else if (C != '\0' && !IsTagBlank(C)) {
        FList.Token.Text += C;
      }
      break;
    case 2:
      TrackQuote(C);
      if (C == '<' && !FInQuote) {
        Close();
        Start(tkStartTag, 1);
      } else if (!Dropped(C)) {
        FList.Token.Text += C;
      }
      break;
    case 3:
      if (C == '=') {
        Close();
        Start(tkText, 4);
        Enter();
      } else if (C == '>') {
        // No Enter is needed: the blank after the tag's name already opened the level that the
        // content uses.
        Close();
        Start(tkText, 2);
      } else if (C != '\0' && !IsTagBlank(C)) {
        FList.Token.Text += C;
      }
      break;
    case 4:
      TrackQuote(C);
      if (C == '>' && !FInQuote) {
        Close();
        Start(tkText, 2);
        Leave();
      } else if (IsTagBlank(C) && !FInQuote && !FList.Token.Text.empty()) {
        Close();
        Start(tkAttribute, 3);
        Leave();
      } else if (!Dropped(C)) {
        FList.Token.Text += C;
      }
      break;
    }
  }

  TTagTokenList FList;
  const TTagDialect FDialect;
  // 0 is before the first tag, 1 in a tag's name, 2 in text, 3 in an attribute's name and 4 in its
  // value.
  int FState = 0;
  bool FInQuote = false;
  bool FAtStart = true;
};

// The order must match THelpTag, whose values are the positions here plus one: "li" is fourth and
// htLi is 4.
constexpr std::array<const char *, 22> kHelpTags = {
    "xml",  "text",  "ul",   "li",   "color", "more",  "name",  "image", "href", "gref", "lref",
    "open", "close", "font", "size", "url",   "style", "label", "line",  "p",    "br",   "embed"};

bool SameAscii(std::string_view A, std::string_view B)
{
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return std::tolower(static_cast<unsigned char>(X)) ==
                  std::tolower(static_cast<unsigned char>(Y));
         });
}

} // namespace

TTagTokenList::TTagTokenList(int Floor, int *MaxLevel, unsigned CodePage)
    : FFloor(std::clamp(Floor, 0, kMaxTagLevel)), FDepth(FFloor), FMaxLevel(MaxLevel),
      FCodePage(CodePage)
{
}

// FDepth counts on past the limit while the reported level stops there: at a depth of 300 the
// level is 256, and it takes 45 end tags to bring it down to 255.
std::uint16_t TTagTokenList::Level() const
{
  return std::uint16_t(std::min(FDepth, kMaxTagLevel));
}

void TTagTokenList::Enter()
{
  ++FDepth;
  if (FMaxLevel)
    *FMaxLevel = std::max(*FMaxLevel, int(Level()));
}

// An end tag or the end of a value: never below the level the text began
// at, so a surplus end tag cannot leave the caller's levels.
void TTagTokenList::Leave()
{
  if (FDepth > FFloor)
    --FDepth;
}

void TTagTokenList::Close()
{
  Token.Level = Level();
  // The first token is kept whatever it is, and an end tag in that place leaves no level. Later
  // tokens without text drop out, such as the empty attribute name that "<p >" produces.
  if (!FFirstKept) {
    FTokens.push_back(Token);
    FFirstKept = true;
  } else if (Token.Kind != tkEndTag && !Token.Text.empty()) {
    FTokens.push_back(Token);
  } else if (Token.Kind == tkEndTag) {
    Leave();
  }
  Token.Text.clear();
}

// Decoding waits until the bytes are split, and each text is judged by itself, so a UTF-8 token
// and one in the code page can stand side by side. The tokens are moved out, so this is the last
// call on a list.
TTagTokens TTagTokenList::Take()
{
  for (TTagToken &T : FTokens)
    T.Text = DecodeTagText(T.Text, FCodePage);
  return std::move(FTokens);
}

TTagTokens TokenizeTagText(TStream &Stream, std::int64_t EndPosition, int StartLevel, int &MaxLevel,
                           unsigned CodePage)
{
  TTagTokenizer Tokenizer(StartLevel, MaxLevel, TTagDialect::Tagged, CodePage);
  const std::int64_t Start = Stream.Position();
  const std::int64_t End = std::min(EndPosition, Stream.Size());
  // With an end at or before the position nothing is read and the list comes back empty.
  if (End > Start) {
    const std::vector<std::uint8_t> Bytes = Stream.ReadAtMost(End - Start);
    Tokenizer.Feed(std::string_view(reinterpret_cast<const char *>(Bytes.data()), Bytes.size()));
  }
  return Tokenizer.Take();
}

TTagTokens TokenizeTagString(std::string_view Text, int StartLevel, int &MaxLevel,
                             unsigned CodePage)
{
  TTagTokenizer Tokenizer(StartLevel, MaxLevel, TTagDialect::Tagged, CodePage);
  Tokenizer.Feed(Text);
  return Tokenizer.Take();
}

TTagTokens TokenizeXmlText(std::string_view Text, int StartLevel, int &MaxLevel,
                           unsigned CodePage)
{
  // Decoded first: the characters of references join the text as UTF-8.
  TTagTokenizer Tokenizer(StartLevel, MaxLevel, TTagDialect::Xml, CodePage);
  // Take decodes each token again, which leaves text that is already UTF-8 unchanged.
  Tokenizer.Feed(DecodeTagText(Text, CodePage));
  return Tokenizer.Take();
}

int TagIndex(std::string_view Name, std::span<const char *const> Table)
{
  // The first match wins. Adding 1 leaves 0 free for an unknown name, as the tag enums expect.
  for (size_t I = 0; I < Table.size(); ++I)
    if (SameAscii(Name, Table[I]))
      return int(I) + 1;
  return 0;
}

int HelpTagIndex(std::string_view Name)
{
  return TagIndex(Name, kHelpTags);
}

std::string TrimBlanks(std::string_view Text)
{
  return std::string(Trim(Text));
}

std::string UnquoteValue(std::string_view Value)
{
  std::string V = TrimBlanks(Value);
  // At least two characters are required, because a lone quote is both first and last and has no
  // partner to remove.
  if (V.size() >= 2 && IsQuote(V.front()) && V.front() == V.back())
    return V.substr(1, V.size() - 2);
  return V;
}

TColor ParseTagColor(std::string_view Value)
{
  const std::string V = UnquoteValue(Value);
  std::uint32_t Color = 0;
  int Place = 0;
  // Place counts digits, not characters, so skipped ones leave no gap. "FF8000" sets the low byte
  // to FF, the next to 80 and the third to 00, giving 0x0080FF.
  for (char C : V) {
    int Digit;
    if (C >= '0' && C <= '9')
      Digit = C - '0';
    else if (C >= 'A' && C <= 'F')
      Digit = C - 'A' + 10;
    else
      continue;
    // Two digits per byte, high nibble first: RRGGBB lands red in the low byte.
    const int Shift = (Place / 2) * 8 + (Place % 2 == 0 ? 4 : 0);
    // From the ninth digit on the shift would pass the 32 bits of Color, so those digits are
    // ignored.
    if (Shift < 32)
      Color |= std::uint32_t(Digit) << Shift;
    ++Place;
  }
  return TColor(Color);
}

std::string DecodeTagText(std::string_view Bytes, unsigned CodePage)
{
  // Bytes that form valid UTF-8 are taken as UTF-8 whatever the code page; plain ASCII is such a
  // case.
  if (IsValidUtf8(Bytes))
    return std::string(Bytes);
  return CodePageToUtf8(Bytes, CodePage);
}

std::string DecodeCharacterReferences(std::string_view Text)
{
  std::string Out;
  for (size_t I = 0; I < Text.size();) {
    std::string Character;
    // The text is read once and results are not read again, so "&amp;lt;" becomes "&lt;" and not
    // "<".
    if (const size_t Used = ReferenceAt(Text.substr(I), Character)) {
      Out += Character;
      I += Used;
    } else {
      Out += Text[I++];
    }
  }
  return Out;
}

// Character is written just before a true result and left alone on false, which XmlMarkup relies
// on.
bool CharacterReference(std::string_view Name, std::string &Character)
{
  static constexpr std::pair<const char *, char16_t> kNamed[] = {
      {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}, {"nbsp", u'\u00A0'}};
  for (const auto &[N, C] : kNamed)
    if (SameAscii(Name, N)) {
      Character = Utf16ToUtf8(std::u16string(1, C));
      return true;
    }
  if (Name.size() < 2 || Name.front() != '#')
    return false;
  const bool Hex = Name[1] == 'x' || Name[1] == 'X';
  const std::string_view Digits = Name.substr(Hex ? 2 : 1);
  std::uint32_t Code = 0;
  const auto [End, Error] =
      std::from_chars(Digits.data(), Digits.data() + Digits.size(), Code, Hex ? 16 : 10);
  // The digits must be read to their end, so "#12a", "#x" and a number too large for Code fail.
  // Zero, values above 0x10FFFF and the surrogate range stand for no character.
  if (Digits.empty() || Error != std::errc() || End != Digits.data() + Digits.size() ||
      Code == 0 || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
    return false;
  std::u16string Units;
  // Code points past 0xFFFF need two UTF-16 units: 0x1F600 less 0x10000 is 0xF600, whose upper
  // bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
  if (Code >= 0x10000) {
    Units += char16_t(0xD800 + ((Code - 0x10000) >> 10));
    Units += char16_t(0xDC00 + ((Code - 0x10000) & 0x3FF));
  } else {
    Units += char16_t(Code);
  }
  Character = Utf16ToUtf8(Units);
  return true;
}

} // namespace nv
