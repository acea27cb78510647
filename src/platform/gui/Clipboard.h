// The system clipboard's text (main thread).
#pragma once

#include <string>

namespace nv {

// "" when the clipboard holds no text.
std::string ClipboardText();
void SetClipboardText(const std::string &Text);

} // namespace nv
