/*
 * Shows pages of a help file in a window that is used again while its owner holds it.
 * ShowHelpFileTopic finds or makes the window, and ShowTopic reads the page into it. A clicked
 * link comes back through FollowLink to ShowTopic, with the file, page path and texts kept from
 * the last page shown.
 */
#include "app/main/ProgramHelp.h"

#include "app/main/ProgramFiles.h"
#include "platform/gui/Forms.h"
#include "platform/gui/HtmlView.h"
#include "platform/rtl/ChmFile.h"
#include "platform/rtl/FilePaths.h"

namespace nv {

namespace {

// The help window: one topic at a time; a link to another topic of the same
// file opens it here.
class TFHelpWindow : public TForm
{
public:
  explicit TFHelpWindow(TComponent *AOwner) : TForm(AOwner)
  {
    SetBounds(0, 0, 640, 560);
    SetPosition(poScreenCenter);
    HVHelp = new THtmlView(this);
    HVHelp->SetName("HVHelp");
    HVHelp->SetParent(this);
    HVHelp->SetAlign(alClient);
    HVHelp->OnClickLink = [this](TObject *, const std::string &Link) { FollowLink(Link); };
  }

  bool ShowTopic(const std::string &File, const std::string &Path, const THelpTexts &Texts,
                 std::string &Error)
  {
    TChmFile Help(File);
    if (!Help.Open()) {
      Error = ReplaceFirst(Texts.Unreadable, "%s", File);
      return false;
    }
    std::optional<std::string> Html = Help.Read(Path);
    if (!Html) {
      Error = ReplaceFirst(Texts.NoTopic, "%s", Path);
      return false;
    }
    // The window and its fields change only after the page has been read, so a failed link leaves
    // the old page and its path together.
    SetCaption(Texts.Caption);
    FTexts = Texts;
    FFile = File;
    FPath = Path;
    HVHelp->SetHtml(*Html);
    Show();
    return true;
  }

  THtmlView *HVHelp;

private:
  void FollowLink(const std::string &Link)
  {
    if (IsExternalLink(Link)) {
      OpenExternalLink(Link);
      return;
    }
    if (Link.find(':') != std::string::npos) // another scheme: nothing to follow
      return;
    // A link that is only "#part" becomes empty here and does nothing.
    std::string Target = Link.substr(0, Link.find('#'));
    if (Target.empty())
      return;
    // A relative link starts from the current page's folder: on "/References/NewComposition.htm",
    // "Notes.htm" becomes "/References/Notes.htm".
    if (Target[0] != '/')
      Target = FPath.substr(0, FPath.rfind('/') + 1) + Target;
    std::string Ignored;
    ShowTopic(FFile, Target, FTexts, Ignored);
  }

  THelpTexts FTexts;
  std::string FFile;
  std::string FPath;
};

} // namespace

std::string HelpFileName(const std::string &ProgramFolder, const std::string &Language)
{
  std::string Own = ProgramFilePath(ProgramFolder, "NotavioPressa." + Language + ".chm");
  if (FileExists(Own))
    return Own;
  return ProgramFilePath(ProgramFolder, "NotavioPressa." + FallbackLanguage(Language) + ".chm");
}

bool ShowHelpFileTopic(TComponent *Owner, const std::string &File, const std::string &Topic,
                       const THelpTexts &Texts, std::string &Error)
{
  if (FindFileCaseInsensitive(File).empty()) {
    Error = Texts.NotInstalled;
    return false;
  }
  auto *Window =
      dynamic_cast<TFHelpWindow *>(Owner ? Owner->FindComponent("FHelpWindow") : nullptr);
  // Holds only a window made in this call: if its topic cannot be shown, the return destroys it,
  // while a window found under the owner stays.
  std::unique_ptr<TFHelpWindow> Made;
  if (!Window) {
    Made.reset(CreateForm<TFHelpWindow>(Owner));
    Window = Made.get();
  }
  if (!Window->ShowTopic(File, "/" + Topic + ".htm", Texts, Error))
    return false;
  if (Made && Owner)
    Made.release(); // the owner keeps it
  return true;
}

} // namespace nv
