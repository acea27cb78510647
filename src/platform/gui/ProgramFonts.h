// The program's own fonts: the font files of the program folder (the two
// music faces) are made known to this process only, for measuring, drawing
// and the toolkit's widgets alike. Nothing is installed into the user's or
// the system's font folders, and no other program sees them.
#pragma once

#include <string>
#include <vector>

namespace nv {

// Registers the font files of the program folder (replacing those
// registered before); answers the faces that loaded.
std::vector<std::string> RegisterProgramFonts(const std::string &ProgramFolder);

// Whether a face of that name is known to this process (a font of the
// system's, or one registered here).
bool FontFaceAvailable(const std::string &Face);

} // namespace nv
