// The five looks of the program's windows, each a template form that holds
// one designer (`FormDesigne`) with its pictures and settings and a
// background colour, and `ApplyFormSkin`, which gives a live form one of them:
// 0 normal (dialogs), 1 main (the main window, the print preview), 2 small
// (the colour pop-up), 3 tools (tool panels, second views), 4 middle.
#pragma once

#include "components/skins/KaFormDesigner.h"

namespace nv {

// A template form: never shown.
class TFSkinTemplate : public TForm
{
public:
  TKaFormDesigner *FormDesigne;

protected:
  TFSkinTemplate(TComponent *AOwner, int Style);
};

class TFNormalDesigne : public TFSkinTemplate
{
public:
  explicit TFNormalDesigne(TComponent *AOwner) : TFSkinTemplate(AOwner, 0) {}
};
class TFMainDesigne : public TFSkinTemplate
{
public:
  explicit TFMainDesigne(TComponent *AOwner) : TFSkinTemplate(AOwner, 1) {}
};
class TFSmallDesigne : public TFSkinTemplate
{
public:
  explicit TFSmallDesigne(TComponent *AOwner) : TFSkinTemplate(AOwner, 2) {}
};
class TFToolsDesigne : public TFSkinTemplate
{
public:
  explicit TFToolsDesigne(TComponent *AOwner) : TFSkinTemplate(AOwner, 3) {}
};
class TFMiddleDesigne : public TFSkinTemplate
{
public:
  explicit TFMiddleDesigne(TComponent *AOwner) : TFSkinTemplate(AOwner, 4) {}
};

// Gives Form the look of Style (0 to 4): a designer of its own with the
// template's settings, active, and the template's colour; answers it. Any
// other style changes nothing and answers nullptr. A form that holds a
// designer already raises the designer's error.
TKaFormDesigner *ApplyFormSkin(TCustomForm *Form, int Style);

} // namespace nv
