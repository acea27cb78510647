// The message box's art, drawn in code: a question and a warning picture
// (32 x 32, transparent around the sign) and the four button glyphs
// (16 x 16): 0 a tick (Ok, Yes), 1 a cross (Cancel), 2 a barred circle (No),
// 3 a question mark (the extra button).
#pragma once

namespace nv {

class TPicture;
class TCustomImageList;

void DrawQuestionPicture(TPicture &Picture);
void DrawWarningPicture(TPicture &Picture);
// Makes the list 16 x 16 and fills it with the four glyphs.
void AddMessageGlyphs(TCustomImageList &List);

} // namespace nv
