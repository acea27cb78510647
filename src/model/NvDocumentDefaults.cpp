/*
 * Writes a fixed set of page, spacing, naming and editing values into the caller's score, the page
 * first and then the score itself, all between one BeginUpdate and its EndUpdate.
 */
#include "model/NvDocumentDefaults.h"

#include "model/NvPage.h"
#include "model/NvScore.h"

namespace nv {

void ApplyDocumentDefaults(TNvScore &Score)
{
  // Setters added later belong before the closing EndUpdate, so that they stay under the same
  // lock.
  Score.BeginUpdate();
  TNvPage &Page = Score.Page();
  Page.SetColor(clGray);
  Page.SetMetrix(rmMM);
  Page.SetPaperSize(TNvPaperSize::Custom);
  Page.SetOrientation(poPortrait);
  Page.SetWidth(210);
  Page.SetHeight(297);
  Page.SetLeftMargin(10);
  Page.SetTopMargin(10);
  Page.SetRightMargin(10);
  Page.SetBottomMargin(10);
  Page.SetInterval(12);
  // Four such gaps make a five-line staff 6.35 mm high.
  Page.SetLineSpace(1.5875);
  Page.SetBook(false);
  Page.SetTurn(false);
  Page.SetAutoSize(false);
  Score.SetScale(100);
  Score.SetNoteNames("CDEFGAB");
  Score.SetFlazholetName("FL.");
  Score.SetFrameOrientation(foTop);
  Score.SetTabulatureStyle(tsSpecial);
  Score.SetInsertName("Insert");
  Score.SetOverwriteName("Overwrite");
  Score.SetPages(true);
  Score.AutoVelocity = true;
  Score.AutoFillMeasure = fmFirst;
  Score.SetAutoJoin(2);
  Score.SetNoteInterval(0);
  Score.SetStemLength(24);
  Score.SetAlign(11);
  Score.SetMaxUndo(32);
  Score.SetAddState(asOverwrite);
  Score.EndUpdate();
}

} // namespace nv
