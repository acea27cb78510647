#include "components/help/TagText.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Trim.h"

#include <algorithm>
#include <array>
#include <cctype>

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

// The five-state machine over the bytes of tagged text.
class TTagTokenizer
{
public:
  TTagTokenizer(int StartLevel, int &MaxLevel, bool KeepLineFeeds)
      : FList(StartLevel, &MaxLevel), FKeepLineFeeds(KeepLineFeeds)
  {
  }

  void Feed(std::string_view Bytes)
  {
    for (char C : Bytes)
      Step(C);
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
    return C == '\r' || C == '\t' || C == '\0' || (C == '\n' && !FKeepLineFeeds);
  }

  void Step(char C)
  {
    switch (FState) {
    case 0:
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
  const bool FKeepLineFeeds;
  int FState = 0;
  bool FInQuote = false;
  bool FAtStart = true;
};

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

TTagTokenList::TTagTokenList(int Floor, int *MaxLevel)
    : FFloor(std::clamp(Floor, 0, kMaxTagLevel)), FDepth(FFloor), FMaxLevel(MaxLevel)
{
}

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

TTagTokens TTagTokenList::Take()
{
  for (TTagToken &T : FTokens)
    T.Text = DecodeTagText(T.Text);
  return std::move(FTokens);
}

TTagTokens TokenizeTagText(TStream &Stream, std::int64_t EndPosition, int StartLevel, int &MaxLevel,
                           bool KeepLineFeeds)
{
  TTagTokenizer Tokenizer(StartLevel, MaxLevel, KeepLineFeeds);
  const std::int64_t Start = Stream.Position();
  const std::int64_t End = std::min(EndPosition, Stream.Size());
  if (End > Start) {
    const std::vector<std::uint8_t> Bytes = Stream.ReadAtMost(End - Start);
    Tokenizer.Feed(std::string_view(reinterpret_cast<const char *>(Bytes.data()), Bytes.size()));
  }
  return Tokenizer.Take();
}

TTagTokens TokenizeTagString(std::string_view Text, int StartLevel, int &MaxLevel,
                             bool KeepLineFeeds)
{
  TTagTokenizer Tokenizer(StartLevel, MaxLevel, KeepLineFeeds);
  Tokenizer.Feed(Text);
  return Tokenizer.Take();
}

int TagIndex(std::string_view Name, std::span<const char *const> Table)
{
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
  if (V.size() >= 2 && IsQuote(V.front()) && V.front() == V.back())
    return V.substr(1, V.size() - 2);
  return V;
}

TColor ParseTagColor(std::string_view Value)
{
  const std::string V = UnquoteValue(Value);
  std::uint32_t Color = 0;
  int Place = 0;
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
    if (Shift < 32)
      Color |= std::uint32_t(Digit) << Shift;
    ++Place;
  }
  return TColor(Color);
}

std::string DecodeTagText(std::string_view Bytes)
{
  if (IsValidUtf8(Bytes))
    return std::string(Bytes);
  return CodePageToUtf8(Bytes, 1252);
}

} // namespace nv
