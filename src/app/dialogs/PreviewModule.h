// The "Preview" window: the active document's score as printed sheets, one
// or two to a row (or booklet sheets), scaled by width, height or a
// percentage, stepped through page by page. It neither edits, plays nor
// prints. Its choices are remembered in the section "FPreviewModule".
#pragma once

#include "platform/gui/Forms.h"

namespace nv {

class TAction;
class TActionList;
class TComboBox;
class TCustomImageList;
class TKaCharButton;
class TKaFormLanguage;
class TKaMenu;
class TNvWindow;
class TSettingsStore;

enum TPreviewStep
{
  psFirst,
  psPrev,
  psNext,
  psLast
};
// The page a step goes to from Active (before the view clamps it).
int PreviewStepPage(TPreviewStep Step, int Active, int PageCount, int PerRow, bool Book);

class TFPreviewModule : public TForm
{
public:
  // MainWidth and MainHeight: the size the window takes on its first use;
  // Images: the main window's pictures (the page buttons show them).
  TFPreviewModule(TComponent *AOwner, TSettingsStore &Store, int MainWidth, int MainHeight,
                  TCustomImageList *Images = nullptr);
  ~TFPreviewModule() override;

  TKaFormLanguage *FLPreviewModule;
  TActionList *ALPreview;
  TAction *AFirst;
  TAction *APrev;
  TAction *ANext;
  TAction *ALast;
  TAction *APrint; // never enabled: the preview does not print
  TKaMenu *MMPreview;
  TComboBox *CBScale;
  TKaCharButton *CBOnePage;
  TKaCharButton *CBTwoPage;
  TNvWindow *NvPreview;

  void UpdatePageActions();
  void Step(TPreviewStep Step);
  void CBScaleChange();
  void SetSheetsPerRow(int Sheets);
  void FormKeyDown(std::uint16_t &Key, TShiftState Shift);

protected:
  void DoCreate() override;
  void DoShow() override;

private:
  void FocusPreview();
  TSettingsStore &FStore;
  int FMainWidth;
  int FMainHeight;
};

} // namespace nv
