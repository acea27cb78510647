// The toolkit's application object, made once and on demand. Fonts, pictures
// and printing need it; tests call it before measuring text.
#pragma once

namespace nv::platform {

// Makes the toolkit's application object if none exists yet (headless where
// QT_QPA_PLATFORM says so). Call on the main thread.
void EnsureGuiRuntime();

// True when the application object exists.
bool GuiRuntimeReady();

} // namespace nv::platform
