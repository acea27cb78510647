/*
 * Decides, from plain values alone, which commands a document enables, how zoom steps and zoom
 * texts map to numbers, and what the program's arguments ask for. Nothing here keeps state or
 * touches a window; ParseCommandLine even gets its file test from the caller. Kinds of file are
 * told by extension alone, through one helper that the import rule and the command-line rule
 * share.
 */
#include "app/main/DocumentCommands.h"

#include <filesystem>

#include "components/text/Routins.h"
#include "platform/rtl/FilePaths.h"

namespace nv {
namespace {

// Compares only the last extension, dot included, without regard to case: "a.b.MID" gives ".MID"
// and matches ".mid".
bool HasExtension(const std::string &Path, std::initializer_list<const char *> Extensions)
{
  const std::string Extension = std::filesystem::path(Path).extension().string();
  for (const char *E : Extensions)
    if (SameText(Extension, E))
      return true;
  return false;
}

} // namespace

std::vector<TCommandEnabled> DocumentCommandStates(const TDocumentState &S)
{
  const bool D = S.Document;
  // Play and record need a view and no playback, while stop needs only a document, since the
  // playing view may be in another tab.
  const bool CanPlay = D && S.View && !S.Playing;
  std::vector<TCommandEnabled> States;
  for (const char *Name :
       {"AClose",          "ACloseAll",    "AGotoBegin",   "AGotoEnd",     "AReverce",
        "AZoomIn",         "AZoomOut",     "AActualScale", "EZoom",        "MIZoom",
        "APublishNotavio", "APublishSite", "MIExport",     "AExportImage", "AExportPDF",
        "ASaveAs",         "APrint",       "APreview",     "MIPublish",    "AMailTo"})
    States.push_back({Name, D});
  States.push_back({"ASave", D && S.Modified});
  States.push_back({"APlay", CanPlay});
  States.push_back({"ARecord", CanPlay});
  States.push_back({"AStop", D && S.Playing});
  return States;
}

int ZoomedIn(int Zoom)
{
  return Zoom < 900 ? Zoom + 25 : Zoom;
}

int ZoomedOut(int Zoom)
{
  return Zoom > 25 ? Zoom - 25 : Zoom;
}

std::string ZoomMenuCaption(int Percent)
{
  return std::to_string(Percent) + " %";
}

int ZoomOfMenuCaption(const std::string &Caption)
{
  // Drops the last two characters, the " %" that ZoomMenuCaption adds; the size test keeps the
  // unsigned length of a shorter caption from wrapping.
  return StrToIntDefault(Caption.substr(0, Caption.size() >= 2 ? Caption.size() - 2 : 0), 100);
}

std::optional<int> ZoomOfField(const std::string &Text)
{
  const int Zoom = StrToIntDefault(Text, 100);
  if (Zoom < 25 || Zoom > 899)
    return std::nullopt;
  return Zoom;
}

bool AsksMidiImportOptions(const std::string &Path)
{
  return HasExtension(Path, {".mid", ".midi", ".kar"});
}

bool OpensFromCommandLine(const std::string &Path)
{
  return HasExtension(Path, {".sfd", ".mid", ".midi", ".kar", ".xml", ".musicxml", ".mxl"});
}

TCommandLine ParseCommandLine(const std::vector<std::string> &Arguments,
                              const std::function<bool(const std::string &)> &FileExists,
                              const std::string &Folder)
{
  TCommandLine Line;
  for (const std::string &A : Arguments) {
    if (SameText(A, "/a"))
      Line.Finish = cfPlay;
    else if (SameText(A, "/p"))
      Line.Finish = cfPrint;
    else if (!A.empty() && OpensFromCommandLine(A)) {
      // An absolute argument replaces Folder; a relative one is joined to it, so "x/../a.mid" in
      // "/home" becomes "/home/a.mid".
      const std::string Whole = (std::filesystem::path(Folder) / A).lexically_normal().string();
      (FileExists(Whole) ? Line.Files : Line.Missing).push_back(Whole);
    }
  }
  return Line;
}

} // namespace nv
