/*
 * Turns a help topic's tag tokens into nodes appended to the load's node list. BuildTopicNodes
 * limits the stream to what the load may still read, tokenizes it and hands the tokens to a
 * TTopicBuilder. Tags and attributes fill a slot in a per-level table; a later text token searches
 * the slots below its own level, innermost first, for one that uses it as content, attribute value
 * or name to load. The table lives in THelpBuild, so a nested build with the same object resets
 * it. Its slots point at nodes, which must therefore keep their addresses while the list grows.
 */
#include "components/help/TopicBuilder.h"

#include "platform/graphics/Fonts.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace nv {

THelpFont HelpFontOf(const TFont &Font)
{
  THelpFont F;
  F.Defined = true;
  F.Name = Font.Name();
  F.Color = Font.Color();
  F.Size = Font.Size();
  F.Style = Font.Style();
  return F;
}

// Nodes and HighestLevel are held as references, so the caller's objects must outlive the build.
// The base font comes with Defined set, which gives FontBelow a usable last resort.
THelpBuild::THelpBuild(THelpNodes &ANodes, const TFont &Font, int &AHighestLevel,
                       THelpSource *ASource, unsigned ACodePage)
    : Nodes(ANodes), HighestLevel(AHighestLevel), Source(ASource), CodePage(ACodePage),
      FBaseFont(HelpFontOf(Font))
{
}

namespace {

// Font sizes a topic may ask for, in points; beyond them a page would be
// one glyph.
constexpr int kMinTopicFontSize = 1;
constexpr int kMaxTopicFontSize = 400;

THelpLinkKind LinkKindOf(int Element)
{
  switch (Element) {
  case htHref:
    return lkHref;
  case htGref:
    return lkGref;
  case htLref:
    return lkLref;
  default:
    return lkNone;
  }
}

bool IsLinkElement(int Element)
{
  return LinkKindOf(Element) != lkNone;
}

// from_chars accepts no leading plus, so one is stripped first. "+12" gives 12, "0" is raised to
// 1, and "12pt" or an empty value gives 10. Digits too large for an int give 400, or 1 after a
// minus.
int ParseFontSize(std::string_view Value)
{
  std::string_view V = Value;
  if (!V.empty() && V.front() == '+')
    V.remove_prefix(1);
  int Size = 0;
  const auto [End, Error] = std::from_chars(V.data(), V.data() + V.size(), Size);
  if (V.empty() || Error == std::errc::invalid_argument || End != V.data() + V.size())
    return 10;
  if (Error == std::errc::result_out_of_range)
    return V.front() == '-' ? kMinTopicFontSize : kMaxTopicFontSize;
  return std::clamp(Size, kMinTopicFontSize, kMaxTopicFontSize);
}

std::string UpperAscii(std::string Text)
{
  // toupper is undefined for negative values, which bytes above 127 can be in a plain char, hence
  // the cast.
  for (char &C : Text)
    C = char(std::toupper(static_cast<unsigned char>(C)));
  return Text;
}

} // namespace

class TTopicBuilder
{
public:
  explicit TTopicBuilder(THelpBuild &Build) : B(Build) {}

  bool Run(const TTagTokens &Tokens)
  {
    Reset();
    for (const TTagToken &T : Tokens) {
      // The table's size is read again for each token because an embedded topic may have resized
      // it. A token deeper than the table shares its last level.
      const int L = std::min<int>(T.Level, int(B.FLevels.size()) - 1);
      if (T.Kind == tkStartTag || T.Kind == tkAttribute || T.Kind == tkEmptyTag)
        OpenElement(T.Text, L);
      else if (T.Kind == tkText && !TakeText(T.Text, L))
        return false;
    }
    return true;
  }

private:
  using TLevel = THelpBuild::TLevel;

  void Reset()
  {
    // One slot for each level from 0 to HighestLevel, and still one when that is negative, so slot
    // 0 can carry the viewer's font.
    B.FLevels.assign(size_t(std::max(B.HighestLevel, 0)) + 1, TLevel{});
    B.FLevels[0].Font = B.FBaseFont;
    B.FRunHead = nullptr;
  }

  TLevel &At(int Level) { return B.FLevels[size_t(Level)]; }

  // The nearest level below Level whose element is one of Elements; -1 when none.
  template <class Pred> int FindBelow(int Level, Pred Wanted)
  {
    for (int K = Level - 1; K >= 0; --K)
      if (Wanted(At(K).Element))
        return K;
    return -1;
  }
  int FindElement(int Level, int Element)
  {
    return FindBelow(Level, [Element](int E) { return E == Element; });
  }

  const THelpFont &FontBelow(int Level)
  {
    // Level 0 is left to the fallback: it starts with the base font, and OpenElement does not
    // clear it.
    for (int K = Level - 1; K > 0; --K)
      if (At(K).Font.Defined)
        return At(K).Font;
    return At(0).Font;
  }

  THelpNode &AddNode(THelpNodeKind Kind, int Level) { return AddHelpNode(B.Nodes, Kind, Level); }

  void SetLinkBelow(THelpNode &Node, int Level)
  {
    // The nearest link wins. Its kind stays lkNone until the url value has been read, so a node
    // added before that gets no link.
    const int K = FindBelow(Level, IsLinkElement);
    if (K < 0)
      return;
    Node.LinkKind = At(K).LinkKind;
    Node.LinkTarget = At(K).LinkTarget;
  }

  void OpenElement(const std::string &Name, int L)
  {
    // A new element ends whatever stood at its level and deeper; otherwise stale fonts, links and
    // node pointers would catch its text. Level 0 is spared because it holds the base font.
    for (int K = std::max(L, 1); K < int(B.FLevels.size()); ++K)
      At(K) = TLevel{};
    TLevel &Here = At(L);
    const int Tag = HelpTagIndex(Name);
    auto Open = [&](THelpNodeKind Kind) {
      Here.Element = Tag;
      Here.Node = &AddNode(Kind, L);
    };
    switch (Tag) {
    case htText:
    case htP:
      Open(THelpNodeKind::Text);
      B.FRunHead = nullptr;
      break;
    case htUl:
      Open(THelpNodeKind::List);
      B.FRunHead = nullptr;
      break;
    case htLi:
      // An li outside a ul opens no item and leaves the current run of free text unbroken.
      if (FindElement(L, htUl) >= 0) {
        Open(THelpNodeKind::Item);
        B.FRunHead = nullptr;
      }
      break;
    case htLine:
      AddNode(THelpNodeKind::Rule, L);
      B.FRunHead = nullptr;
      break;
    case htMore:
      Open(THelpNodeKind::More);
      break;
    case htImage:
      Open(THelpNodeKind::Image);
      break;
    case htGref:
      Open(THelpNodeKind::TopicLink);
      break;
    case htLref:
      Open(THelpNodeKind::LocalLink);
      break;
    // A break leaves FRunHead alone, so free text after it still anchors to the same head.
    case htBr:
      AddNode(THelpNodeKind::Break, L);
      break;
    case htHref:
    case htEmbed:
      Here.Element = Tag;
      break;
    case htFont:
      Here.Element = Tag;
      // Starts as a copy of the surrounding font, so attributes change only what they name: a size
      // given inside a bold font stays bold.
      Here.Font = FontBelow(L);
      Here.Font.Defined = true;
      break;
    case htColor:
    case htName:
    case htSize:
    case htStyle:
      if (FindElement(L, htFont) >= 0)
        Here.Element = Tag;
      break;
    case htOpen:
    case htClose:
      if (FindElement(L, htMore) >= 0)
        Here.Element = Tag;
      break;
    case htUrl:
      if (FindBelow(L, IsLinkElement) >= 0)
        Here.Element = Tag;
      break;
    default: // xml, label and unknown names
      break;
    }
  }

  // A text node continuing the line of Owner's node, with the font and link
  // that stand around level L.
  void AddContent(THelpNodeKind Kind, const TLevel &Owner, int L, std::string Text)
  {
    THelpNode &N = AddNode(Kind, Owner.Node ? Owner.Node->Level : L);
    N.Anchor = Owner.Node;
    N.Text = std::move(Text);
    N.Font = FontBelow(L);
    SetLinkBelow(N, L);
  }

  void ApplyToFont(int Element, int K, const std::string &Value)
  {
    // The change lands on the enclosing font's level, not on the attribute's level K, so text
    // added later inside that font picks it up.
    const int F = FindElement(K, htFont);
    if (F < 0)
      return;
    THelpFont &Font = At(F).Font;
    const std::string V = UnquoteValue(Value);
    switch (Element) {
    case htColor:
      Font.Color = ParseTagColor(V);
      break;
    case htName:
      Font.Name = V;
      break;
    case htSize:
      Font.Size = ParseFontSize(V);
      break;
    case htStyle: {
      // Words are found anywhere in the value, whatever separates them. NORMAL is handled first,
      // so "normal bold" ends as bold alone, while "bold" adds to the inherited style.
      const std::string S = UpperAscii(V);
      if (S.find("NORMAL") != std::string::npos)
        Font.Style = {};
      if (S.find("ITALIC") != std::string::npos)
        Font.Style.Include(fsItalic);
      if (S.find("BOLD") != std::string::npos)
        Font.Style.Include(fsBold);
      if (S.find("UNDERLINE") != std::string::npos)
        Font.Style.Include(fsUnderline);
      if (S.find("STRIKEOUT") != std::string::npos)
        Font.Style.Include(fsStrikeOut);
      break;
    }
    }
  }

  // Walks the levels below L for an element that takes the text; false when
  // an embed stopped the topic.
  bool TakeText(const std::string &Raw, int L)
  {
    const std::string Text = TrimBlanks(Raw);
    THelpLinkKind FreeLinkKind = lkNone;
    std::string FreeLinkTarget;
    for (int K = L - 1; K >= 0; --K) {
      TLevel &Lv = At(K);
      switch (Lv.Element) {
      case htText:
        if (Text.empty())
          continue;
        AddContent(THelpNodeKind::Text, Lv, L, Text);
        return true;
      case htLi:
        if (!Text.empty())
          AddContent(THelpNodeKind::Item, Lv, L, Text);
        return true;
      case htP:
        if (Text.empty())
          continue;
        AddContent(THelpNodeKind::Text, Lv, L, "    " + Text);
        // Only the first text of a paragraph is indented; as htText the level takes later text
        // without the four spaces.
        Lv.Element = htText;
        return true;
      case htMore:
        if (Text.empty() || !Lv.Node || K + 1 >= int(B.FLevels.size()))
          continue;
        {
          THelpNode &N = AddNode(THelpNodeKind::Text, Lv.Node->Level + 1);
          N.Text = Text;
          N.Font = FontBelow(L);
          SetLinkBelow(N, L);
          // The level below the fold becomes a text owner, so text nested deeper continues this
          // node's line instead of starting a new one.
          At(K + 1).Element = htText;
          At(K + 1).Node = &N;
        }
        return true;
      case htColor:
      case htName:
      case htSize:
      case htStyle:
        ApplyToFont(Lv.Element, K, Raw);
        return true;
      case htOpen:
      case htClose: {
        const int M = FindElement(K, htMore);
        if (M >= 0 && At(M).Node) {
          THelpNode &Fold = *At(M).Node;
          (Lv.Element == htOpen ? Fold.Text : Fold.OpenText) = UnquoteValue(Raw);
          Fold.Font = FontBelow(L);
        }
        return true;
      }
      case htUrl: {
        const int Link = FindBelow(K, IsLinkElement);
        if (Link >= 0) {
          // The link level gets its kind together with its target, and nodes added from here on
          // copy both.
          At(Link).LinkKind = LinkKindOf(At(Link).Element);
          At(Link).LinkTarget = UnquoteValue(Raw);
        }
        return true;
      }
      case htImage:
        if (Lv.Node) {
          if (B.Source)
            Lv.Node->Picture = B.Source->LoadPicture(Raw);
          SetLinkBelow(*Lv.Node, L);
        }
        return true;
      case htEmbed:
        if (!B.Source || B.EmbedsLeft <= 0)
          return true;
        --B.EmbedsLeft;
        // A nested build reassigns the table Lv refers into, so Lv must not be touched after this
        // call.
        return B.Source->Embed(Raw, L, B);
      case htHref:
      case htGref:
      case htLref:
        // The search goes on outward and each link passed overwrites the one before. Free text in
        // nested links thus ends with the outermost link, whereas SetLinkBelow takes the nearest.
        FreeLinkKind = Lv.LinkKind;
        FreeLinkTarget = Lv.LinkTarget;
        continue;
      default:
        continue;
      }
    }
    if (Text.empty())
      return true;
    THelpNode &N = AddNode(THelpNodeKind::Text, L);
    N.Text = Text;
    N.Font = FontBelow(L);
    N.LinkKind = FreeLinkKind;
    N.LinkTarget = FreeLinkTarget;
    // The first free text of a run has no anchor and becomes the head; later ones anchor to it
    // until a block tag such as p or line clears FRunHead.
    N.Anchor = B.FRunHead;
    if (!B.FRunHead)
      B.FRunHead = &N;
    return true;
  }

  THelpBuild &B;
};

bool BuildTopicTokens(const TTagTokens &Tokens, THelpBuild &Build)
{
  return TTopicBuilder(Build).Run(Tokens);
}

bool BuildTopicNodes(TStream &Stream, std::int64_t End, int StartLevel, THelpBuild &Build)
{
  const std::int64_t Start = Stream.Position();
  // With Start 100, End 500, a stream of 400 bytes and 1000 bytes left, Stop is 400 and 300 bytes
  // are charged, leaving 700. The charge comes before building, so embedded topics draw on what
  // remains. An End before Start charges nothing.
  const std::int64_t Stop = std::min({End, Stream.Size(), Start + Build.TextBytesLeft});
  Build.TextBytesLeft -= std::max<std::int64_t>(Stop - Start, 0);
  const TTagTokens Tokens =
      TokenizeTagText(Stream, Stop, StartLevel, Build.HighestLevel, Build.CodePage);
  return BuildTopicTokens(Tokens, Build);
}

} // namespace nv
