// The font configuration of a process that makes pages and shows no window.
//
// Pages draw with the faces the registry loads from their files (Fonts.h),
// and their pictures come from the glyph outlines, whatever the rasteriser's
// settings. fontconfig is still asked for every font engine the toolkit
// makes, and for a face in place of the default one when that face's file is
// missing. Reading the machine's configuration (its fifty files, and the
// descriptions of every optional one) and applying its rules to every engine
// is a large part of a small file's run; a configuration of the text faces'
// files alone (their folders, the other fonts there left out), with the
// machine's font caches, gives the same pages.
#pragma once

namespace nv {

// Makes that configuration fontconfig's own before the toolkit starts (call
// it before EnsureGuiRuntime), unless the user names a configuration
// (FONTCONFIG_FILE or FONTCONFIG_PATH is set) or the default face's file is
// missing (the machine's fonts then stand in for it). False when the
// machine's configuration stays.
bool UsePageFontConfiguration();

} // namespace nv
