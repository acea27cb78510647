// The news feed: a local file in the RSS 2.0 vocabulary becomes news nodes.
// Per item: a date line (maroon), the title (navy) and a ">>" fold that
// holds the description (a small HTML subset carried as escaped text:
// p, a href, font color) and the item's link (red). The channel's own
// title and the other elements are not shown.
#pragma once

#include "components/help/HelpNodes.h"
#include "components/help/TagText.h"
#include "platform/rtl/DateTimes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nv {

class TFont;

// The most bytes of a feed file that are read.
inline constexpr std::int64_t kMaxFeedBytes = std::int64_t(32) << 20;

// The feed's elements, numbered 1..31 (0 for an unknown name).
enum TRssTag : int
{
  rtNone = 0,
  rtXml,
  rtRss,
  rtChannel,
  rtItem,
  rtTitle,
  rtLink,
  rtDescription,
  rtLanguage,
  rtCopyright,
  rtManagingEditor,
  rtWebMaster,
  rtPubDate,
  rtLastBuildDate,
  rtCategory,
  rtGenerator,
  rtDocs,
  rtCloud,
  rtTtl,
  rtImage,
  rtRating,
  rtTextInput,
  rtSkipHours,
  rtSkipDays,
  rtP,
  rtA,
  rtHref,
  rtU,
  rtFont,
  rtColor,
  rtTarget,
  rtDesignTimeSp
};
int RssTagIndex(std::string_view Name);

// "Jan".."Dec" (any case) give 1..12, anything else 1.
int MonthFromName(std::string_view Name);

// An item's date: "07 Sep 2002 00:00:01 GMT", with or without a weekday
// before it ("Sat, 07 Sep 2002 ..."). A day, year, hour or minute that is no
// number reads as 1, 2006, 1 and 1; a combination that is no valid date
// gives 0 (30 December 1899).
TDateTime ParseRssDate(std::string_view Text);

// The feed file's tokens (TokenizeXmlText): levels from 0, never below; line
// feeds kept; entities decoded and CDATA read as text, so a description
// arrives as its markup, whether the feed escaped it or wrapped it in CDATA.
// 8-bit text is read in CodePage.
TTagTokens TokenizeRssText(std::string_view Text, int &MaxLevel,
                           unsigned CodePage = kDefaultCodePage);
// A description's markup: "&lt;" and "&gt;" are markup as "<" and ">" are,
// other references their characters.
TTagTokens TokenizeDescription(std::string_view Text);

// Appends the nodes of every item of the feed's tokens; Font is the viewer's.
void WalkRssTokens(const TTagTokens &Tokens, const TFont &Font, THelpNodes &Nodes);
// The nodes of the feed file, its 8-bit text read in CodePage; nothing when
// it is missing.
void LoadRssFile(const std::string &FileName, unsigned CodePage, const TFont &Font,
                 THelpNodes &Nodes);

} // namespace nv
