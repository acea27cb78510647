/*
 * Turns each request into an entry in Calls, written before the request takes effect, so the log
 * shows what was asked even where the stored state ends up different. Setters then change the
 * cursor or view fields, which the getters hand back to the score. Repaint requests also consult
 * the score's update lock: they either raise a pending flag or count as a real repaint.
 */
#include "support/FakeScoreView.h"

#include <algorithm>

#include "model/score/NvScore.h"
#include "platform/rtl/Streams.h"

namespace nv::test {

TFakeScoreView::~TFakeScoreView()
{
  // The score would otherwise keep a pointer to a destroyed view.
  if (FScore)
    FScore->DetachWindow(this);
}

void TFakeScoreView::Record(const std::string &Name, int Value)
{
  Calls.push_back(Name + "(" + std::to_string(Value) + ")");
}

bool TFakeScoreView::ScoreLocked() const
{
  return FScore && FScore->UpdateLock() > 0;
}

void TFakeScoreView::AssignScore(TNvScore *Score)
{
  FScore = Score;
  Record(Score ? "AssignScore" : "AssignScore(nil)");
}

void TFakeScoreView::InvalidateView()
{
  Record("InvalidateView");
  // The call is logged either way, but under the lock only the flag is set. Nothing here watches
  // the lock, so the flag stands until a later call finds the lock at zero.
  if (ScoreLocked()) {
    FPagePending = true;
    return;
  }
  FPagePending = false;
  ++PageInvalidations;
}

void TFakeScoreView::InvalidateRules()
{
  Record("InvalidateRules");
  if (ScoreLocked()) {
    FRulesPending = true;
    return;
  }
  FRulesPending = false;
  ++RulesInvalidations;
}

void TFakeScoreView::RebuildPageList()
{
  Record("RebuildPageList");
  ++PageListRebuilds;
}

bool TFakeScoreView::IsBookmarkSet(int N) const
{
  return N >= 0 && N < 10 && Bookmarks[static_cast<size_t>(N)];
}

void TFakeScoreView::SetBookmark(int N)
{
  Record("SetBookmark", N);
  // There are ten slots, 0 to 9; any other number is logged and changes nothing.
  if (N >= 0 && N < 10)
    Bookmarks[static_cast<size_t>(N)] = true;
}

TNvPiece *TFakeScoreView::GetCursorPiece() const
{
  return FScore ? FScore->GetPiece(CursorState.Piece) : nullptr;
}

void TFakeScoreView::SetPart(int Index)
{
  Record("SetPart", Index);
  CursorState.Part = Index;
}

void TFakeScoreView::SetActivePage(int Index)
{
  Record("SetActivePage", Index);
  // A request for -1 is logged as such but leaves page 0.
  CursorState.Page = std::max(Index, 0);
}

void TFakeScoreView::SetMeasure(int Index)
{
  Record("SetMeasure", Index);
  CursorState.Measure = Index;
}

void TFakeScoreView::SetPosition(int Tick)
{
  Record("SetPosition", Tick);
  CursorState.Position = Tick;
}

void TFakeScoreView::DoActiveChanged(TNvVoice *Voice)
{
  Record("DoActiveChanged");
  ActiveVoice = Voice;
}

void TFakeScoreView::ScrollCursorIntoView(int System, int Flag)
{
  Calls.push_back("ScrollCursorIntoView(" + std::to_string(System) + "," + std::to_string(Flag) +
                  ")");
}

void TFakeScoreView::SetZoom(int Value)
{
  Record("SetZoom", Value);
  // The log keeps the requested value: 10 is logged as 10 and stored as 25.
  ZoomValue = std::clamp(Value, 25, 975);
}

void TFakeScoreView::SetTempoScale(int Value)
{
  Record("SetTempoScale", Value);
  TempoScaleValue = Value;
}

void TFakeScoreView::SetRuleVisible(bool Value)
{
  Record("SetRuleVisible", Value ? 1 : 0);
  RuleVisibleValue = Value;
}

// Stores the number as read, so page and zoom skip the limits their setters apply.
void TFakeScoreView::ReadInto(const char *Name, TStream &Stream, int &Field)
{
  Record(Name);
  Field = Stream.ReadI32();
}

void TFakeScoreView::ReadPage(TStream &Stream)
{
  ReadInto("ReadPage", Stream, CursorState.Page);
}
void TFakeScoreView::ReadPart(TStream &Stream)
{
  ReadInto("ReadPart", Stream, CursorState.Part);
}
void TFakeScoreView::ReadMeasure(TStream &Stream)
{
  ReadInto("ReadMeasure", Stream, CursorState.Measure);
}
void TFakeScoreView::ReadPosition(TStream &Stream)
{
  ReadInto("ReadPosition", Stream, CursorState.Position);
}
void TFakeScoreView::ReadZoom(TStream &Stream)
{
  ReadInto("ReadZoom", Stream, ZoomValue);
}
void TFakeScoreView::ReadTempoScale(TStream &Stream)
{
  ReadInto("ReadTempoScale", Stream, TempoScaleValue);
}

} // namespace nv::test
