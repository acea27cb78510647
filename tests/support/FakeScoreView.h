// A score view for tests: it keeps a cursor and the view state that tests
// set, behaves like the real view where the score relies on it (deferred
// repaints under the score's update lock, detaching when destroyed) and
// records every operation the score calls, in order.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/NvScoreView.h"

namespace nv::test {

class TFakeScoreView : public INvScoreView
{
public:
  TFakeScoreView() = default;
  // Detaches from its score, as the real view does.
  ~TFakeScoreView() override;

  // The operations called, by name ("InvalidateView", "SetPart(1)", ...).
  std::vector<std::string> Calls;
  // How often each kind of repaint really happened (not deferred).
  int PageInvalidations = 0;
  int RulesInvalidations = 0;
  int PageListRebuilds = 0;

  // State the tests set.
  TNvViewCursor CursorState;
  bool IsPlaying = false;
  TKaOnPlayShortEvent PlayShort;
  TNvWindowStyle StyleValue = wsNormal;
  TNvDataStyle DataStyleValue = dsAll;
  int ZoomValue = 100;
  int TempoScaleValue = 100;
  bool RuleVisibleValue = true;
  std::array<bool, 10> Bookmarks{};

  // INvScoreView
  TNvScore *Score() const override { return FScore; }
  TNvWindowStyle Style() const override { return StyleValue; }
  TNvDataStyle DataStyle() const override { return DataStyleValue; }
  int Zoom() const override { return ZoomValue; }
  int TempoScale() const override { return TempoScaleValue; }
  int PagePerHorz() const override { return 1; }
  TColor Color() const override { return clGray; }
  bool NoteShow() const override { return false; }
  bool RuleVisible() const override { return RuleVisibleValue; }
  int RuleWidth() const override { return 20; }
  int PixelsPerInch() const override { return 96; }
  const TNvViewCursor &Cursor() const override { return CursorState; }
  bool Playing() const override { return IsPlaying; }
  bool ShowPlayback() const override { return false; }
  TColor PlaybackColor() const override { return 255; }
  bool PageRepaintPending() const override { return FPagePending; }
  bool RulesRepaintPending() const override { return FRulesPending; }
  bool BackgroundRepaintPending() const override { return false; }
  const TKaOnPlayShortEvent &OnPlayShort() const override { return PlayShort; }

  void AssignScore(TNvScore *Score) override;
  void InvalidateView() override;
  void InvalidateRules() override;
  void InvalidatePageBar() override { Record("InvalidatePageBar"); }
  void UpdateScrollRanges() override { Record("UpdateScrollRanges"); }
  void RebuildPageList() override;
  void CaretTimerTick() override { Record("CaretTimerTick"); }
  bool IsBookmarkSet(int N) const override;
  void SetBookmark(int N) override;
  void GotoBookmark(int N) override { Record("GotoBookmark", N); }
  TNvPiece *GetCursorPiece() const override;
  void SetPart(int Index) override;
  void SetActivePage(int Index) override;
  void SetMeasure(int Index) override;
  void SetPosition(int Tick) override;
  void ValidateCursor(uint8_t Flag) override { Record("ValidateCursor", Flag); }
  void DoActiveChanged(TNvVoice *Voice) override;
  void ScrollCursorIntoView(int System, int Flag) override;
  void ShowCursor(int Show) override { Record("ShowCursor", Show); }
  void UpdateRuleMarks() override { Record("UpdateRuleMarks"); }
  void UpdatePageBar() override { Record("UpdatePageBar"); }
  void SetZoom(int Value) override;
  void SetTempoScale(int Value) override;
  void SetRuleVisible(bool Value) override;
  void ReadPage(TStream &Stream) override;
  void ReadPart(TStream &Stream) override;
  void ReadMeasure(TStream &Stream) override;
  void ReadPosition(TStream &Stream) override;
  void ReadZoom(TStream &Stream) override;
  void ReadTempoScale(TStream &Stream) override;
  int GetCursorStaffLine() const override { return 0; }
  int GetCursorSystemIndex() const override { return 0; }

  // The voice last handed to DoActiveChanged.
  TNvVoice *ActiveVoice = nullptr;

private:
  void Record(const std::string &Name) { Calls.push_back(Name); }
  void Record(const std::string &Name, int Value);
  bool ScoreLocked() const;
  void ReadInto(const char *Name, TStream &Stream, int &Field);

  TNvScore *FScore = nullptr;
  bool FPagePending = false;
  bool FRulesPending = false;
};

} // namespace nv::test
