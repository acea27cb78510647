// What the about box and the splash share: their outline, their picture and
// the version text.
#pragma once

#include "platform/graphics/GraphicsTypes.h"
#include "platform/gui/Forms.h"

#include <string>

namespace nv {

class TKaFormDesigner;
class TPicture;

// The picture's file in the program folder.
inline constexpr const char *AboutPictureName = "About.bmp";

// The window's outline at that size: the body's rounded rectangle OR the
// figure above it.
TWindowRegion AboutWindowRegion(int Width, int Height);

// Gives Form a designer of its own without caption or border whose region
// is the outline (it follows the form's size).
TKaFormDesigner *GiveAboutOutline(TCustomForm &Form);

// Loads "<ProgramFolder>About.bmp" into Picture; false (Picture untouched)
// when the file is missing or not a picture.
bool LoadAboutPicture(TPicture &Picture, const std::string &ProgramFolder);

// The top-left corner of a window of Size centred on a screen of Screen.
TPoint CentredOnScreen(TSize Screen, TSize Size);

// A window that a key, a mouse button or its deactivation close once
// allowed (the about box and the splash).
class TClickClosedForm : public TForm
{
public:
  using TForm::TForm;
  bool ClickCloses() const { return FClickCloses; }
  void SetClickCloses(bool Value) { FClickCloses = Value; }

protected:
  void CloseByUser();
  void Deactivate() override;
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  bool FClickCloses = false;
};

// The version line in the language of the run.
std::string AboutVersionText(const std::string &Language);

} // namespace nv
