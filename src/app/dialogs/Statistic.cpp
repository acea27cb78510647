/*
 * Counts what a score holds and shows the totals in a small modal dialog, one row per kind.
 * Setting a score runs a single pass over its page objects and then down through pieces, parts,
 * measures and items. The totals land in an array indexed by the row enum, and that index also
 * picks each row's caption from the language record. The figures are a snapshot: they stay as they
 * are until a different score, or none, is set.
 */
#include "app/dialogs/Statistic.h"

#include "components/grids/KaPropertyView.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "model/NvTypes.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/gui/Keys.h"
#include "platform/gui/StdCtrls.h"

namespace nv {

using namespace KaPropertyView;

namespace {

// The language string of each row (8 and 9 name nothing here).
constexpr std::array<int, srRowCount> kRowStrings = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11};

// A range test on the item type numbers, so it depends on their order: a type placed between
// itImage and itChordArc counts as a graphic.
bool IsGraphic(uint8_t Type)
{
  return Type >= itImage && Type <= itChordArc;
}

void CountMeasureItem(const TNvItem &Item, TScoreStatistics &Counts)
{
  switch (Item.ItemType()) {
  case itNote:
    ++Counts[srNotes];
    break;
  case itVorschlag:
    // One grace-note item can hold several notes: an item of three adds 3 here, while a plain note
    // item adds 1.
    Counts[srGraceNotes] += static_cast<const TNvVorschlag &>(Item).NoteCount();
    break;
  case itRest:
  case itMultiRest:
    ++Counts[srRests];
    break;
  case itTuplet:
    ++Counts[srTuplets];
    break;
  case itLyric:
    ++Counts[srLyrics];
    break;
  case itChord:
    ++Counts[srChordSymbols];
    break;
  case itDynamics:
    ++Counts[srDynamics];
    break;
  case itWords:
  case itPartLabel:
  case itText:
    ++Counts[srTexts];
    break;
  default:
    // Tested last, so a type with its own case above keeps its own row even if its number lies in
    // the graphic range.
    if (IsGraphic(Item.ItemType()))
      ++Counts[srGraphics];
  }
}

} // namespace

TScoreStatistics CountScoreStatistics(const TNvScore &Score)
{
  // The braces zero all the rows; the loops below only add to them.
  TScoreStatistics Counts{};
  for (int I = 0; I < Score.ItemCount(); ++I) {
    const uint8_t Type = Score.GetItem(I)->ItemType();
    if (Type == itText)
      ++Counts[srTexts];
    else if (IsGraphic(Type))
      ++Counts[srGraphics];
  }
  for (int P = 0; P < Score.PieceCount(); ++P) {
    const TNvPiece &Piece = *Score.GetPiece(P);
    // Added once per piece and outside the part loop: four parts over 32 columns count as 32
    // measures, not 128.
    Counts[srMeasures] += Piece.BuiltColumns;
    for (int Q = 0; Q < Piece.PartCount(); ++Q) {
      const TNvPart &Part = *Piece.GetPart(Q);
      for (int M = 0; M < Part.MeasureCount(); ++M) {
        const TNvMeasure &Measure = *Part.GetMeasure(M);
        for (int K = 0; K < Measure.ItemCount(); ++K)
          CountMeasureItem(*Measure.GetItem(K), Counts);
      }
    }
  }
  return Counts;
}

TFStatistic::TFStatistic(TComponent *AOwner) : TForm(AOwner)
{
  SetName("FStatistic");
  SetCaption("Statistic");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  // Lets the form see Escape before the focused control does.
  SetKeyPreview(true);

  FLStatistic = new TKaFormLanguage(this);
  FLStatistic->SetName("FLStatistic");
  FLStatistic->SetFormName("FStatistic"); // also for a second copy ("FStatistic_1")

  PVStatictic = new TKaPropertyView(this);
  PVStatictic->SetName("PVStatictic");
  PVStatictic->SetParent(this);
  PVStatictic->SetColCount(2);
  PVStatictic->SetDefaultRowHeight(18);
  PVStatictic->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine});
  const auto Column = [this](const char *Caption, int Width, TEditType Type) {
    TKaPropertyColumn *C = PVStatictic->Columns().Add();
    C->SetCaption(Caption);
    C->SetWidth(Width);
    C->SetEditType(Type);
    C->SetEditStyle(esReadOnly);
  };
  Column("Item", 364, etString);
  Column("Amount", 64, etInteger);

  BBOk = new TButton(this);
  BBOk->SetName("BBOk");
  BBOk->SetParent(this);
  BBOk->SetCaption("&Ok");
  BBOk->SetDefault(true);
  BBOk->SetModalResult(mrOk);

  OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState) {
    if (Key == VK_ESCAPE)
      SetModalResult(mrCancel);
  };
}

void TFStatistic::DoCreate()
{
  ApplyFormSkin(this, 0);
  SetWidth(482);
  SetHeight(392);
  const int W = ClientWidth(), H = ClientHeight();
  // Both bounds come from the client size, so the form's size must be set first. The grid ends at
  // H - 48 and the button starts at H - 37, which leaves 11 pixels between them.
  PVStatictic->SetBounds(8, 8, W - 16, H - 56);
  BBOk->SetBounds(W - 83, H - 37, 75, 25);
  TForm::DoCreate();
}

void TFStatistic::SetScore(TNvScore *Score)
{
  if (Score == FScore)
    return;
  // A null score is stored too: it empties the grid, and the same score given afterwards is
  // counted afresh.
  FScore = Score;
  PVStatictic->ClearNodes(); // a second score replaces the rows
  if (!Score)
    return;
  const TScoreStatistics Counts = CountScoreStatistics(*Score);
  // Rows and kRowStrings run in step: srTexts is row 8 and takes string 10. A row added without
  // its entry there would get string 0.
  for (int Row = 0; Row < srRowCount; ++Row) {
    TKaPropertyNode *Node = PVStatictic->AddNode(nullptr, FLStatistic->GetString(kRowStrings[Row]),
                                                 nullptr, esReadOnly);
    Node->SetValue(0, TVariant(std::int64_t(Counts[Row])));
  }
}

} // namespace nv
