// The modal dialog "Statistic": what the active document's score holds,
// counted over its pieces, parts and measures and its page objects.
#pragma once

#include <array>

#include "platform/gui/Forms.h"

namespace nv {

class TButton;
class TKaFormLanguage;
class TKaPropertyView;
class TNvScore;

// The rows in the dialog's order.
enum TScoreStatisticRow
{
  srMeasures,
  srNotes,
  srGraceNotes,
  srRests,
  srTuplets,
  srLyrics,
  srChordSymbols,
  srDynamics,
  srTexts,
  srGraphics,
  srRowCount
};

using TScoreStatistics = std::array<long, srRowCount>;

// Measures are the pieces' measure columns of the last layout; items
// attached to notes are not visited.
TScoreStatistics CountScoreStatistics(const TNvScore &Score);

class TFStatistic : public TForm
{
public:
  explicit TFStatistic(TComponent *AOwner);

  // A score other than the one held is kept and, when given, counted into
  // the rows (not owned).
  void SetScore(TNvScore *Score);
  TNvScore *Score() const { return FScore; }

  TKaPropertyView *PVStatictic;
  TButton *BBOk;
  TKaFormLanguage *FLStatistic;

protected:
  void DoCreate() override;

private:
  TNvScore *FScore = nullptr;
};

} // namespace nv
