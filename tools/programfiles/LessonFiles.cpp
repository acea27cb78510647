/*
 * Supplies a lesson as two byte vectors: a script that moves a pointer and shows explanations, and
 * a help file with the explanation texts. The two belong together through the names Welcome, Menu
 * and Tools.
 */
#include "programfiles/LessonFiles.h"

#include <string>

#include "support/HelpFileWriter.h"

namespace nv::programfiles {

std::vector<uint8_t> TourLessonFile()
{
  // Each timed explanation is followed by a wait of the same 3000, so a change to one time belongs
  // in both places.
  const std::string Script = "<xml>\n"
                             "<help>Tour</help>\n"
                             "<show time=3000>Welcome</show>\n"
                             "<wait time=3000/>\n"
                             "<moveto time=800><control name=MIFile/></moveto>\n"
                             "<show time=3000>Menu</show>\n"
                             "<wait time=3000/>\n"
                             "<moveto time=800><control name=PCTools page=TSNavigator/></moveto>\n"
                             "<show state=stop>Tools</show>\n"
                             "</xml>\n";
  return std::vector<uint8_t>(Script.begin(), Script.end());
}

std::vector<uint8_t> TourPagesFile()
{
  // A topic renamed here has to be renamed in the script's show elements too.
  test::THelpFileWriter W;
  W.AddTopic("Welcome", "<xml><p>This short lesson shows the main window.</p>"
                        "<p>Esc ends it at any time.</p></xml>");
  W.AddTopic("Menu", "<xml><p>The File menu opens, prints and closes scores.</p></xml>");
  W.AddTopic("Tools", "<xml><p>The tool panel holds the navigator and the playback panel.</p>"
                      "<p>Stop ends the lesson.</p></xml>");
  return W.Bytes();
}

} // namespace nv::programfiles
