/*
 * Reads and writes the clipboard's text, starting the toolkit's runtime first because the
 * clipboard needs it, and converting to and from UTF-8.
 */
#include "platform/gui/Clipboard.h"

#include "platform/gui/GuiRuntime.h"

#include <QClipboard>
#include <QGuiApplication>

namespace nv {

std::string ClipboardText()
{
  platform::EnsureGuiRuntime();
  return QGuiApplication::clipboard()->text().toStdString();
}

void SetClipboardText(const std::string &Text)
{
  platform::EnsureGuiRuntime();
  QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
}

} // namespace nv
