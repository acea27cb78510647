/*
 * Wraps a QTextBrowser as a control that displays HTML and reports link clicks. A click travels
 * from the browser's anchorClicked signal through the constructor's lambda to OnClickLink, as the
 * target's text. Handing a link to the desktop is a separate step: OpenExternalLink checks the
 * scheme first, then prefers the replaceable opener to QDesktopServices.
 */
#include "platform/gui/HtmlView.h"

#include "platform/gui/GuiInternal.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/FilePaths.h"

#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>

#include <cstring>

namespace nv {

namespace {

QWidget *NewBrowser(TControl *Control)
{
  platform::EnsureGuiRuntime();
  auto *B = new TForwardingWidget<QTextBrowser>(Control);
  // With both switches off a click neither navigates nor launches anything, but the browser still
  // emits anchorClicked, which the constructor depends on.
  B->setOpenLinks(false);
  B->setOpenExternalLinks(false);
  B->setReadOnly(true);
  return B;
}

} // namespace

THtmlView::THtmlView(TComponent *AOwner) : TWinControl(AOwner, NewBrowser(this))
{
  SetBounds(0, 0, 300, 200);
  auto *B = static_cast<QTextBrowser *>(Handle());
  QObject::connect(B, &QTextBrowser::anchorClicked, B, [this](const QUrl &Url) {
    if (TControlEvents::Live(this) && OnClickLink)
      Guarded(this, [&] { OnClickLink(this, Url.toString().toStdString()); });
  });
}

THtmlView::~THtmlView()
{
  Destroying();
}

void THtmlView::SetHtml(const std::string &Html)
{
  static_cast<QTextBrowser *>(Handle())->setHtml(
      QString::fromUtf8(Html.data(), qsizetype(Html.size())));
}

std::string THtmlView::PlainText() const
{
  return static_cast<QTextBrowser *>(Handle())->toPlainText().toStdString();
}

bool IsExternalLink(const std::string &Link)
{
  for (const char *Scheme : {"http://", "https://", "mailto:"})
    if (Link.size() > std::strlen(Scheme) && SameText(Link.substr(0, std::strlen(Scheme)), Scheme))
      return true;
  return false;
}

std::function<bool(const std::string &Link)> &ExternalLinkOpener()
{
  // One opener serves the whole program; while it is empty, the desktop is used.
  static std::function<bool(const std::string &)> Opener;
  return Opener;
}

bool OpenExternalLink(const std::string &Link)
{
  if (!IsExternalLink(Link))
    return false;
  if (ExternalLinkOpener())
    return ExternalLinkOpener()(Link);
  QUrl Url(QString::fromStdString(Link), QUrl::StrictMode);
  return Url.isValid() && QDesktopServices::openUrl(Url);
}

} // namespace nv
