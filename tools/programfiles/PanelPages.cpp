/*
 * Produces two files as byte vectors from texts held in the code: a news feed in RSS and a help
 * file of small XML topics. Most of the fixed help pages go through Page, which sets a heading
 * above a body, and Link, which formats the references inside it. The tips are bare paragraphs
 * without a heading. A help file writer collects the topics under their names and finally returns
 * the bytes.
 */
#include "programfiles/PanelPages.h"

#include <array>
#include <string>

#include "support/HelpFileWriter.h"

namespace nv::programfiles {
namespace {

// Leaves its font element open; Page closes it after the title.
const char *const Heading = "<font size=13 style=BOLD color=000080>";

// A link as the pages show it: underlined, in blue.
std::string Link(const std::string &Url, const std::string &Text)
{
  // Both arguments go in unescaped and the address unquoted, so a space or an angle bracket in
  // Url, or an ampersand or opening angle bracket in Text, would break the markup.
  return "<href url=" + Url + "><font color=0040C0 style=UNDERLINE>" + Text + "</font></href>";
}

// Body is inserted as markup, so it must be well formed in itself; an empty one leaves just the
// heading.
std::string Page(const std::string &Title, const std::string &Body)
{
  return "<xml><text>" + std::string(Heading) + Title + "</font></text>" + Body + "</xml>";
}

// The tips of the day; the main window counts from 1 to 51, so they repeat.
const std::array<const char *, 12> Tips = {
    "Open several scores at once: each one gets a tab of its own.",
    "Ctrl+Space starts and stops playback of the active score.",
    "Alt+1 to Alt+9 bring up the first nine open scores.",
    "The navigator shows the whole page; drag its frame to move the view.",
    "Standard MIDI files and MusicXML files open like the program's own scores.",
    "Zoom in and out with the zoom field in the toolbar, or type a value there.",
    "The print preview shows every page as it will leave the printer.",
    "Ctrl+0 to Ctrl+9 jump to a bookmark; with Shift they set it.",
    "The playback panel follows the score; its buttons repeat a passage.",
    "A score that was opened before is one click away under Reopen.",
    "Esc stops a running lesson at once.",
    "The settings dialog chooses the MIDI device the scores play on.",
};

} // namespace

std::vector<uint8_t> NewsFeedFile()
{
  // The entries run from newest to oldest, so a new one belongs at the top. The paragraph tag in
  // the first description is escaped because it is part of the text: a reader of the XML gets it
  // back as a tag inside the description instead of as a child element.
  const std::string Feed =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<rss version=\"2.0\">\n<channel>\n<title>Notavio Pressa news</title>\n"
      "<item>\n<title>Welcome to Notavio Pressa</title>\n"
      "<description>Open, show, play and print your scores: the program's own "
      "documents, Standard MIDI files and MusicXML.&lt;p&gt;Start with a score of your "
      "own:</description>\n<link>cmd://Open</link>\n"
      "<pubDate>Mon, 14 Dec 2026 09:00:00 GMT</pubDate>\n</item>\n"
      "<item>\n<title>Printing and preview</title>\n"
      "<description>The print preview shows every page before it goes to the printer or "
      "into a PDF file.</description>\n<link>cmd://Preview</link>\n"
      "<pubDate>Fri, 11 Dec 2026 09:00:00 GMT</pubDate>\n</item>\n"
      "<item>\n<title>The help</title>\n"
      "<description>Everything the program does, step by step.</description>\n"
      "<link>chm://Introduction</link>\n"
      "<pubDate>Tue, 08 Dec 2026 09:00:00 GMT</pubDate>\n</item>\n"
      "<item>\n<title>Write to us</title>\n"
      "<description>Questions and wishes are welcome.</description>\n"
      "<link>mailto:support@notavio.example</link>\n"
      "<pubDate>Tue, 01 Dec 2026 09:00:00 GMT</pubDate>\n</item>\n"
      "</channel>\n</rss>\n";
  return std::vector<uint8_t>(Feed.begin(), Feed.end());
}

// Topic names are the keys under which the pages are stored, so renaming one here also means
// changing whatever asks for it.
std::vector<uint8_t> HelperPagesFile()
{
  test::THelpFileWriter W;
  W.AddTopic("Main.xml",
             Page("Welcome", "<p>No score is open. " + Link("cmd://Open", "Open a score") +
                                 " or read " + Link("chm://Introduction", "the help") + "</p>"));
  // Only a heading: the tips come as topics of their own, and the closing line is in another one,
  // so the heading and closing text are stored once and not in each of the 51 tips.
  W.AddTopic("Title.xml", Page("Tip of the day", ""));
  // Names count from 1 and the array from 0, hence N - 1. Tip 12 takes the last text, 13 the first
  // again, and 51 the third, as 50 modulo 12 is 2. Adding texts to the array needs no change here,
  // but those beyond 51 would not be used.
  for (int N = 1; N <= 51; ++N)
    W.AddTopic(std::to_string(N) + ".xml",
               "<xml><p>" + std::string(Tips[(N - 1) % Tips.size()]) + "</p></xml>");
  W.AddTopic("Tips.xml", "<xml><line/><p>A new tip shows every day.</p></xml>");
  W.AddTopic("Opened.xml",
             Page("The score", "<p>The score is open. You can " + Link("cmd://Play", "play it") +
                                   ", look at it in the " + Link("cmd://Preview", "print preview") +
                                   " and " + Link("cmd://Print", "print it") + "</p>"));
  W.AddTopic("Navigator.xml",
             Page("Navigator", "<p>The navigator shows the page around the view. Drag the "
                               "frame to move the view over the page.</p>"));
  // The link's address names the lesson to start, so it has to change along with that lesson's
  // name.
  W.AddTopic("Lessons.xml",
             Page("Lessons", "<p>A lesson moves the pointer over the program and explains "
                             "each step. Esc stops it.</p><p>" +
                                 Link("tich://Tour", "A tour of the main window") + "</p>"));
  return W.Bytes();
}

} // namespace nv::programfiles
