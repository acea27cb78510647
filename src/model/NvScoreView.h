// What the score model, the layout and the renderer use of a score view.
// The real view (TNvWindow, src/view) implements this interface; the model
// keeps pointers to the interface only and never frees a view. A view
// attaches itself with TNvScore::AttachWindow and detaches when it dies.
#pragma once

#include <cstdint>

#include "model/NvTypes.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TNvPiece;
class TNvScore;
class TNvVoice;
class TStream;

// A short MIDI message handed to the output: (Sender, MidiMessage, Data1,
// Data2, AVST, AShow).
using TKaOnPlayShortEvent = TEvent<uint8_t, uint8_t, uint8_t, int, bool>;

// Where a view's cursor stands. Indexes may be out of range of the score;
// the score answers nothing for them.
struct TNvViewCursor
{
  int Page = 0;
  int Piece = 0;
  int Part = 0;
  int Staff = 0;
  int Voice = 0; // index within the staff
  int Measure = 0;
  int Position = 0;  // tick within the measure
  int FlatVoice = 0; // index in the part's flat voice list

  bool operator==(const TNvViewCursor &) const = default;
};

class INvScoreView
{
public:
  virtual ~INvScoreView() = default;

  // --- State read by the model, the layout and the renderer ---
  virtual TNvScore *Score() const = 0;
  virtual TNvWindowStyle Style() const = 0;
  virtual TNvDataStyle DataStyle() const = 0;
  virtual int Zoom() const = 0;
  virtual int TempoScale() const = 0;
  virtual int PagePerHorz() const = 0;
  virtual TColor Color() const = 0;
  virtual bool NoteShow() const = 0;
  virtual bool RuleVisible() const = 0;
  virtual int RuleWidth() const = 0;
  virtual int PixelsPerInch() const = 0;
  virtual const TNvViewCursor &Cursor() const = 0;
  // True while the view plays.
  virtual bool Playing() const = 0;
  virtual bool ShowPlayback() const = 0;
  virtual TColor PlaybackColor() const = 0;
  // Repaints owed while the score's update lock was held.
  virtual bool PageRepaintPending() const = 0;
  virtual bool RulesRepaintPending() const = 0;
  virtual bool BackgroundRepaintPending() const = 0;
  // The view's short-message output (assigned by its host).
  virtual const TKaOnPlayShortEvent &OnPlayShort() const = 0;
  // The lock that the view's playback thread holds for each tick: while it
  // is held no tick runs, so what the thread reads may change (re-entrant).
  virtual void LockPlayback() {}
  virtual void UnlockPlayback() {}

  // --- Operations ---
  // Stores the score reference (nullptr clears it) without attaching.
  virtual void AssignScore(TNvScore *Score) = 0;
  // Invalidate the page area / both rulers / the status strip; while the
  // score's update lock is held the first two only mark themselves pending.
  virtual void InvalidateView() = 0;
  virtual void InvalidateRules() = 0;
  virtual void InvalidatePageBar() = 0;
  // Rebuilds the page list and scroll ranges from the score's page records.
  virtual void UpdateScrollRanges() = 0;
  // Places every laid-out page, lays out the page bar and clamps the cursor's
  // page; called by pagination after the page records are laid out.
  virtual void RebuildPageList() = 0;
  // The main timer's tick: drag auto-scroll and caret blink.
  virtual void CaretTimerTick() = 0;

  // Bookmarks 0..9.
  virtual bool IsBookmarkSet(int N) const = 0;
  virtual void SetBookmark(int N) = 0;
  virtual void GotoBookmark(int N) = 0;

  // The piece under the cursor, or nullptr.
  virtual TNvPiece *GetCursorPiece() const = 0;
  virtual void SetPart(int Index) = 0;
  virtual void SetActivePage(int Index) = 0;
  virtual void SetMeasure(int Index) = 0;
  virtual void SetPosition(int Tick) = 0;
  // Clamps the cursor to the score and turns to the page that shows it.
  virtual void ValidateCursor(uint8_t Flag) = 0;
  // Repaints in dsActiveVoice and raises the view's OnActiveChanged(Voice).
  virtual void DoActiveChanged(TNvVoice *Voice) = 0;
  // System -1: the cursor.
  virtual void ScrollCursorIntoView(int System, int Flag) = 0;
  virtual void ShowCursor(int Show) = 0;
  virtual void UpdateRuleMarks() = 0;
  virtual void UpdatePageBar() = 0;

  // Writers of the stored view state.
  virtual void SetZoom(int Value) = 0;
  virtual void SetTempoScale(int Value) = 0;
  virtual void SetRuleVisible(bool Value) = 0;
  // Four bytes each, stored as they stand (the older document format).
  virtual void ReadPage(TStream &Stream) = 0;
  virtual void ReadPart(TStream &Stream) = 0;
  virtual void ReadMeasure(TStream &Stream) = 0;
  virtual void ReadPosition(TStream &Stream) = 0;
  virtual void ReadZoom(TStream &Stream) = 0;
  virtual void ReadTempoScale(TStream &Stream) = 0;

  // The running staff-line number of the cursor's staff on its page.
  virtual int GetCursorStaffLine() const = 0;
  // The cursor's system counted from its piece's first system.
  virtual int GetCursorSystemIndex() const = 0;

protected:
  INvScoreView() = default;
  INvScoreView(const INvScoreView &) = delete;
  INvScoreView &operator=(const INvScoreView &) = delete;
};

} // namespace nv
