/*
 * Turns a local news feed into help nodes by tokenizing twice. LoadRssFile reads the bytes,
 * TokenizeRssText splits the feed itself, and WalkRssTokens tracks the open element of each
 * nesting level to collect an item's title, link, description and date as strings. When the next
 * item starts, or the tokens end, those strings go to TItemBuilder, which appends the nodes. The
 * description is markup carried inside text, so TDescriptionTokenizer splits it again and a second
 * walk, with a similar per-level table, adds fonts and links. Both walks work out what is open
 * from token levels rather than from end tags.
 */
#include "components/help/RssFeed.h"

#include "components/help/TopicBuilder.h"
#include "platform/graphics/Fonts.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

namespace nv {
namespace {

// The position in this table plus one is the TRssTag value, so the two must keep the same order:
// "item" is the fourth name and rtItem is 4. A name inserted in just one of them shifts the
// numbers after it.
constexpr std::array<const char *, 31> kRssTags = {
    "xml",         "rss",         "channel",       "item",      "title",
    "link",        "description", "language",      "copyright", "managinEditor",
    "webMaster",   "pubDate",     "lastBuildDate", "category",  "generator",
    "docs",        "cloud",       "ttl",           "image",     "rating",
    "textInput",   "skipHours",   "skipDays",      "p",         "a",
    "href",        "u",           "font",          "color",     "target",
    "DESIGNTIMESP"};

constexpr std::array<const char *, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The text before the first Separator, taken off the front of Rest; "" and
// Rest untouched when there is none.
std::string_view Cut(std::string_view &Rest, char Separator)
{
  const size_t At = Rest.find(Separator);
  if (At == std::string_view::npos)
    return {};
  const std::string_view Piece = Rest.substr(0, At);
  Rest.remove_prefix(At + 1);
  return Piece;
}

// The whole trimmed text must be a number: "07" gives 7, while "7th", an empty text or a value too
// large for int gives no value, and ParseRssDate then puts in its default.
std::optional<int> WholeNumber(std::string_view Text)
{
  const std::string T = TrimBlanks(Text);
  int Value = 0;
  const char *First = T.data();
  // from_chars accepts a minus sign but no plus, so a leading plus is stepped over.
  if (!T.empty() && T.front() == '+')
    ++First;
  const auto [End, Error] = std::from_chars(First, T.data() + T.size(), Value);
  if (T.empty() || Error != std::errc() || End != T.data() + T.size())
    return std::nullopt;
  return Value;
}

bool IsEntityChar(char C)
{
  // isalnum is undefined for negative values other than EOF, and a byte of a UTF-8 character is
  // negative where char is signed, hence the cast.
  return std::isalnum(static_cast<unsigned char>(C)) || C == '#';
}

// The description's markup machine: the tagged-text states plus entities.
class TDescriptionTokenizer
{
public:
  TTagTokens Run(std::string_view Text)
  {
    // A description may begin with plain words, so a text token is open from the start.
    FList.Token.Kind = tkText;
    for (char C : Text)
      Step(C);
    // The description's last text counts; an unfinished tag does not.
    if (FState == 5) {
      // The text in front of the "&" was closed when the reference began, so this assignment loses
      // nothing: a description that ends in "R&D" yields "R" and then "&D".
      Start(tkText, 0);
      FList.Token.Text = "&" + FEntity;
    }
    if (FState == 0 || FState == 2)
      Close();
    return FList.Take();
  }

private:
  void Enter() { FList.Enter(); }
  void Leave() { FList.Leave(); }

  // Quote tracking belongs to one token and is reset with it. The kind stays as it was until Start
  // sets the next one.
  void Close()
  {
    FList.Close();
    FQuote = 0;
    FAtStart = true;
  }

  void Start(std::uint8_t Kind, int State)
  {
    FList.Token.Kind = Kind;
    FState = State;
  }

  // Callers close the open token first, because EndEntity goes on with a new kind and text still
  // in the token would be taken along into it.
  void StartEntity()
  {
    FEntity.clear();
    FState = 5;
  }

  // A quote opens a quoted run when just blanks precede it in the token; a later one of either
  // kind ends the run. The character itself is stored because the states ask for a double quote:
  // within one, characters that would end the token are plain text, within a single quote they are
  // not.
  void TrackQuote(char C)
  {
    if (C == '"' || C == '\'')
      FQuote = FAtStart ? C : 0;
    if (C != ' ')
      FAtStart = false;
  }

  // Line feeds are not dropped, because AddDescription reads a token that is just a line feed as a
  // line break.
  static bool Dropped(char C) { return C == '\r' || C == '\t' || C == '\0'; }
  static bool Blank(char C) { return C == ' ' || C == '\n'; }

  // The tag name has ended: a start tag opens a level for its content.
  void CloseName()
  {
    const bool Opens = FList.Token.Kind == tkStartTag;
    Close();
    if (Opens)
      Enter();
  }

  // Runs at the ";". The names lt and gt drive the same states as "<" and ">": in "&lt;p&gt;" the
  // first starts a tag, the "&" of the second ends the name "p" in state 1, and gt leads on to
  // text in state 2. A numeric reference such as "&#60;" takes the last branch and is plain text.
  void EndEntity()
  {
    std::string Name = FEntity;
    std::transform(Name.begin(), Name.end(), Name.begin(),
                   [](unsigned char C) { return char(std::tolower(C)); });
    if (Name == "lt") {
      Close();
      Start(tkStartTag, 1);
    } else if (Name == "gt") {
      Start(tkText, 2);
    } else {
      // Any other reference is its character ("&amp;" an ampersand); an
      // unknown name stands for nothing.
      Start(tkText, 0);
      std::string Character;
      if (CharacterReference(Name, Character))
        FList.Token.Text += Character;
    }
  }

  // Moves the machine by one byte. A token gets its level when it closes, so a branch that changes
  // the level closes first: in "<a href=x>y" the a stands at 0, href at 1, x at 2 and y at 1.
  void Step(char C)
  {
    switch (FState) {
    case 0:
      if (C == '<') {
        Close();
        Start(tkStartTag, 1);
      } else if (C == '&') {
        Close();
        StartEntity();
      } else if (!Dropped(C)) {
        FList.Token.Text += C;
      }
      break;
    case 1:
      if (C == '/') {
        // The place of the slash decides: first in the tag it marks an end tag, after a name an
        // empty one. Neither opens a level in CloseName.
        FList.Token.Kind = FList.Token.Text.empty() ? tkEndTag : tkEmptyTag;
      } else if (Blank(C) && !FList.Token.Text.empty()) {
        Close();
        Start(tkAttribute, 3);
        Enter();
      } else if (C == '>') {
        CloseName();
        Start(tkText, 2);
      } else if (C == '&') {
        // An escaped tag ends in "&gt;", so its "&" already finishes the name; the level for the
        // content is opened before the reference is read.
        CloseName();
        StartEntity();
      } else if (C != '\0' && !Blank(C)) {
        FList.Token.Text += C;
      }
      break;
    case 2:
      TrackQuote(C);
      if (C == '<' && FQuote != '"') {
        Close();
        Start(tkStartTag, 1);
      } else if (C == '&' && FQuote != '"') {
        Close();
        StartEntity();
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
        // The attribute name stands at the level of the element's content, so no level is entered
        // or left.
        Close();
        Start(tkText, 2);
      } else if (C == '&') {
        Close();
        StartEntity();
      } else if (C != '\0' && !Blank(C)) {
        FList.Token.Text += C;
      }
      break;
    case 4:
      TrackQuote(C);
      if (C == '>' && FQuote != '"') {
        Close();
        Start(tkText, 2);
        Leave();
      } else if (C == '&' && FQuote != '"') {
        Close();
        StartEntity();
        // The value stood one level deeper than its attribute; this returns to the content's
        // level, as the plain ">" above does.
        Leave();
      } else if (Blank(C) && FQuote != '"' && !FList.Token.Text.empty()) {
        Close();
        Start(tkAttribute, 3);
        Leave();
      } else if (!Dropped(C)) {
        FList.Token.Text += C;
      }
      break;
    case 5:
      if (C == ';') {
        EndEntity();
      } else if (IsEntityChar(C) && FEntity.size() < kMaxReferenceName) {
        FEntity += C;
      } else {
        // A lone "&": it and what followed it are text.
        Start(tkText, 0);
        FList.Token.Text = "&" + FEntity;
        // The character that broke off the reference is read again as text, so it can still start
        // a tag or another reference. "AT&T rocks" gives "AT" and then "&T rocks".
        Step(C);
      }
      break;
    }
  }

  // No maximum level is asked for; AddDescription finds the deepest level from the tokens.
  TTagTokenList FList{0, nullptr};
  // 0 is text at the start or after a reference, without quote tracking; 1 a tag's name; 2 text
  // after a tag; 3 an attribute's name; 4 its value; 5 the name of a reference after "&".
  int FState = 0;
  std::string FEntity;
  char FQuote = 0;
  bool FAtStart = true;
};

// What the description's walk knows of one nesting level: the element or attribute open there and
// the font it sets. Font.Defined tells a level with its own font from one that leaves the font to
// the levels below.
struct TDescLevel
{
  int Element = rtNone;
  THelpFont Font;
};

// The nodes of one item, from the fields the walk collected.
class TItemBuilder
{
public:
  TItemBuilder(const TFont &Font, THelpNodes &Nodes) : FFont(HelpFontOf(Font)), FNodes(Nodes) {}

  // Date, title and fold stand at level 1, the description and the link at level 2, inside the
  // fold. An empty date text reads as today, while one that is present but invalid keeps the 0 of
  // ParseRssDate.
  void Build(const std::string &Title, const std::string &Link, const std::string &Description,
             const std::string &DateText)
  {
    const TDateTime When = DateText.empty() ? Date() : ParseRssDate(DateText);
    THelpNode &Day = Add(THelpNodeKind::Text, 1, DateToStr(When), clMaroon);
    Day.Gap = 1;
    THelpNode &Head = Add(THelpNodeKind::Text, 1, Title, clNavy);
    Head.Continue = 1;
    Head.Gap = 1;
    THelpNode &Toggle = Add(THelpNodeKind::More, 1, ">>", clMaroon);
    Toggle.OpenText = "<<";
    Toggle.Continue = 1;
    AddDescription(Description);
    if (!Link.empty()) {
      THelpNode &L = Add(THelpNodeKind::NewsLink, 2, Link, clRed);
      L.LinkKind = lkNews;
      L.LinkTarget = Link;
      L.Paragraph = 1;
    }
  }

private:
  THelpNode &Add(THelpNodeKind Kind, int Level, const std::string &Text, TColor Color)
  {
    THelpNode &N = AddHelpNode(FNodes, Kind, Level);
    N.Text = Text;
    N.Font = FFont;
    N.Font.Color = Color;
    return N;
  }

  // The nearest level under Level that holds Element, or -1. Level itself is left out because an
  // attribute name and the element's content share one: in "<a href=x>y" the value x at 2 finds
  // href at 1, while y at 1 finds just the a at 0.
  int FindBelow(const std::vector<TDescLevel> &Levels, int Level, int Element) const
  {
    for (int K = Level - 1; K >= 0; --K)
      if (Levels[size_t(K)].Element == Element)
        return K;
    return -1;
  }

  // The viewer's font stands below every level, so a font element at the
  // description's outermost level ends with it.
  const THelpFont &FontBelow(const std::vector<TDescLevel> &Levels, int Level) const
  {
    for (int K = Level - 1; K >= 0; --K)
      if (Levels[size_t(K)].Font.Defined)
        return Levels[size_t(K)].Font;
    return FFont;
  }

  // Continue and Paragraph wait for the next node that takes them: a p element sets them to 0 and
  // 1, a lone line feed sets just Continue to 0, and the node that uses a mark puts it back.
  void AddDescription(const std::string &Description)
  {
    const TTagTokens Tokens = TokenizeDescription(Description);
    int Deepest = 0;
    for (const TTagToken &T : Tokens)
      Deepest = std::max(Deepest, int(T.Level));
    // Sized by the deepest token, so the level of each token is a valid index.
    std::vector<TDescLevel> Levels(size_t(Deepest) + 1);
    std::uint8_t Continue = 1;
    std::uint8_t Paragraph = 0;
    THelpNode *Last = nullptr;
    for (const TTagToken &T : Tokens) {
      const int L = T.Level;
      // A new tag or attribute ends whatever stood at its level or deeper. This does the work of
      // the end tags, which the tokenizer uses up for its levels.
      if (T.Kind == tkStartTag || T.Kind == tkAttribute || T.Kind == tkEmptyTag)
        std::fill(Levels.begin() + L, Levels.end(), TDescLevel{});
      TDescLevel &Here = Levels[size_t(L)];
      const int Tag = RssTagIndex(T.Text);
      switch (Tag) {
      case rtP:
        Here.Element = Tag;
        Continue = 0;
        Paragraph = 1;
        continue;
      case rtA:
      case rtU:
      case rtDesignTimeSp:
        Here.Element = Tag;
        continue;
      case rtHref:
      case rtTarget:
        if (FindBelow(Levels, L, rtA) >= 0)
          Here.Element = Tag;
        continue;
      case rtFont:
        Here.Element = Tag;
        // The element starts from the font around it, so a color attribute changes the colour and
        // keeps the rest. The value arrives two levels deeper and is written back to this entry.
        Here.Font = FontBelow(Levels, L);
        Here.Font.Defined = true;
        continue;
      case rtColor:
        if (FindBelow(Levels, L, rtFont) >= 0)
          Here.Element = Tag;
        continue;
      default:
        break;
      }
      if (T.Text == "\n") {
        Continue = 0;
        continue;
      }
      if (T.Text.empty())
        continue;
      if (FindBelow(Levels, L, rtColor) >= 0) {
        const int F = FindBelow(Levels, L, rtFont);
        std::string V = UnquoteValue(T.Text);
        // ParseTagColor reads upper-case digits and skips other characters, so "#ff0000" has to
        // become "#FF0000" to give red.
        std::transform(V.begin(), V.end(), V.begin(),
                       [](unsigned char C) { return char(std::toupper(C)); });
        if (F >= 0)
          Levels[size_t(F)].Font.Color = ParseTagColor(V);
        continue;
      }
      // Attribute values that are no text of the page.
      if (FindBelow(Levels, L, rtTarget) >= 0 || FindBelow(Levels, L, rtDesignTimeSp) >= 0)
        continue;
      if (FindBelow(Levels, L, rtHref) >= 0) {
        // A quoted address keeps its references ("?a=1&amp;b=2") up to here.
        const std::string Target = DecodeCharacterReferences(UnquoteValue(T.Text));
        THelpNode &N = AddHelpNode(FNodes, THelpNodeKind::NewsLink, 2);
        // The address serves as the link's text until the a element's first text replaces it, so a
        // link without text still shows where it leads.
        N.Text = Target;
        N.LinkKind = lkNews;
        N.LinkTarget = Target;
        N.Font = FontBelow(Levels, L);
        if (L == 0 || !Levels[size_t(L - 1)].Font.Defined)
          N.Font.Style.Include(fsUnderline);
        N.Continue = Continue;
        Continue = 1;
        // Each node added in this loop sets Last, so the pointer is used before a further node is
        // added.
        Last = &N;
        FLinkNamed = false;
        continue;
      }
      // The first text inside the a element names the link and takes over a waiting paragraph
      // mark. FLinkNamed sends further texts of that element to nodes of their own.
      if (FindBelow(Levels, L, rtA) >= 0 && Last && Last->Kind == THelpNodeKind::NewsLink &&
          !FLinkNamed) {
        Last->Text = T.Text;
        Last->Paragraph = Paragraph;
        Paragraph = 0;
        FLinkNamed = true;
        continue;
      }
      THelpNode &N = AddHelpNode(FNodes, THelpNodeKind::Text, 2);
      N.Text = T.Text;
      N.Font = FontBelow(Levels, L);
      N.Continue = Continue;
      N.Paragraph = Paragraph;
      Continue = 1;
      Paragraph = 0;
      Last = &N;
    }
  }

  THelpFont FFont;
  THelpNodes &FNodes;
  bool FLinkNamed = false;
};

} // namespace

int RssTagIndex(std::string_view Name)
{
  return TagIndex(Name, kRssTags);
}

int MonthFromName(std::string_view Name)
{
  // TagIndex counts from 1, so "Sep", ninth in the table, is month 9. Its 0 for an unknown name
  // becomes January.
  const int M = TagIndex(Name, kMonths);
  return M == 0 ? 1 : M;
}

// Cuts the pieces off the front in turn: "Sat, 07 Sep 2002 00:00:01 GMT" loses its weekday and
// gives 7, 9, 2002, 0 and 0. What is left, "01 GMT", is not read, so seconds count as 0 and the
// zone shifts nothing.
TDateTime ParseRssDate(std::string_view Text)
{
  std::string_view Rest = Text;
  // A weekday ends with a comma; the day follows it.
  if (const size_t Comma = Rest.find(',');
      Comma != std::string_view::npos && Comma < Rest.find(' ')) {
    Rest.remove_prefix(Comma + 1);
    while (!Rest.empty() && Rest.front() == ' ')
      Rest.remove_prefix(1);
  }
  const std::string_view DayText = Cut(Rest, ' ');
  const std::string_view MonthText = Cut(Rest, ' ');
  const std::string_view YearText = Cut(Rest, ' ');
  const std::string_view HourText = Cut(Rest, ':');
  const std::string_view MinuteText = Cut(Rest, ':');
  // A piece without its separator is empty and takes its default, so a text with no blank and no
  // colon reads as 1 January 2006, 01:01.
  const int Hour = WholeNumber(HourText).value_or(1);
  const int Minute = WholeNumber(MinuteText).value_or(1);
  TDateTime Day = 0;
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 ||
      !TryEncodeDate(WholeNumber(YearText).value_or(2006), MonthFromName(MonthText),
                     WholeNumber(DayText).value_or(1), Day))
    return 0;
  // A TDateTime counts days, with the time of day as a fraction, so the two parts add up.
  return Day + EncodeTime(Hour, Minute, 0, 0);
}

TTagTokens TokenizeRssText(std::string_view Text, int &MaxLevel, unsigned CodePage)
{
  // The tokenizer raises MaxLevel and does not lower it, so an old value has to be cleared first.
  MaxLevel = 0;
  return TokenizeXmlText(Text, 0, MaxLevel, CodePage);
}

TTagTokens TokenizeDescription(std::string_view Text)
{
  // Each description gets a new machine, so no state or open quote carries over from the one
  // before.
  return TDescriptionTokenizer().Run(Text);
}

// Elements holds the known element open at each level. In a usual feed rss stands at 0, channel at
// 1, item at 2 and title at 3; the title's text at 4 looks down the levels to find its field.
void WalkRssTokens(const TTagTokens &Tokens, const TFont &Font, THelpNodes &Nodes)
{
  int Deepest = 0;
  for (const TTagToken &T : Tokens)
    Deepest = std::max(Deepest, int(T.Level));
  std::vector<int> Elements(size_t(Deepest) + 1, rtNone);
  auto Inside = [&](int Level, std::initializer_list<int> Wanted) {
    for (int K = Level - 1; K >= 0; --K)
      if (std::find(Wanted.begin(), Wanted.end(), Elements[size_t(K)]) != Wanted.end())
        return true;
    return false;
  };
  TItemBuilder Builder(Font, Nodes);
  std::string Title, Link, Description, DateText, PictureText;
  bool Pending = false;
  // Runs at each item tag and once after the loop. At an item tag it builds the item before; the
  // first call has none to build and just clears what the channel's own title left behind. A feed
  // without items reaches the last call with Pending still false and adds no node.
  auto BuildItem = [&] {
    if (Pending)
      Builder.Build(Title, Link, Description, DateText);
    Title.clear();
    Link.clear();
    Description.clear();
    DateText.clear();
    Pending = true;
  };
  for (const TTagToken &T : Tokens) {
    const int L = T.Level;
    if (T.Kind == tkStartTag || T.Kind == tkAttribute || T.Kind == tkEmptyTag) {
      // Level 0 is spared: rss is the one element that can be recorded there, since the others
      // need a level below them, and it stays in force when another tag stands at level 0.
      std::fill(Elements.begin() + std::max(L, 1), Elements.end(), rtNone);
      int &Here = Elements[size_t(L)];
      switch (const int Tag = RssTagIndex(T.Text)) {
      case rtRss:
        Here = Tag;
        break;
      case rtChannel:
        if (Inside(L, {rtRss}))
          Here = Tag;
        break;
      case rtItem:
        BuildItem();
        if (Inside(L, {rtChannel}))
          Here = Tag;
        break;
      case rtTitle:
        if (Inside(L, {rtItem, rtChannel}))
          Here = Tag;
        break;
      case rtLink:
      case rtDescription:
      case rtPubDate:
        if (Inside(L, {rtItem}))
          Here = Tag;
        break;
      case rtImage:
        if (Inside(L, {rtItem, rtChannel}))
          Here = Tag;
        break;
      default:
        break;
      }
    } else if (T.Kind == tkText) {
      // The nearest level under the text that has a field decides; levels without one are passed
      // over.
      for (int K = L - 1; K >= 0; --K) {
        std::string *Field = nullptr;
        switch (Elements[size_t(K)]) {
        case rtTitle:
          Field = &Title;
          break;
        case rtLink:
          Field = &Link;
          break;
        case rtDescription:
          Field = &Description;
          break;
        case rtPubDate:
          Field = &DateText;
          break;
        case rtImage:
          Field = &PictureText;
          break;
        default:
          continue;
        }
        *Field = TrimBlanks(T.Text);
        break;
      }
    }
  }
  BuildItem();
}

void LoadRssFile(const std::string &FileName, unsigned CodePage, const TFont &Font,
                 THelpNodes &Nodes)
{
  if (!FileExists(FileName))
    return;
  try {
    TFileStream Stream(FileName, fmOpenRead);
    const std::vector<std::uint8_t> Bytes = Stream.ReadAtMost(kMaxFeedBytes);
    int MaxLevel = 0;
    const TTagTokens Tokens = TokenizeRssText(
        std::string_view(reinterpret_cast<const char *>(Bytes.data()), Bytes.size()), MaxLevel,
        CodePage);
    WalkRssTokens(Tokens, Font, Nodes);
  } catch (const Exception &) {
    // A feed that cannot be read shows an empty page.
  }
}

} // namespace nv
