// TNvWindow: the score view control. It shows one TNvScore as laid-out
// pages on a plane of view pixels, moved by two scroll bars of its own and
// scaled by the zoom, and keeps the view's note cursor with its blinking
// caret. TNvRule holds the settings of the two rulers.
//
// The pages are painted by the renderer (TNvWindow::DrawPage, src/render)
// into an off-screen bitmap; the caret is laid over that bitmap by
// exclusive-or of its pixels, so it looks as if drawn with an XOR pen on the
// window, and a blink only repaints the caret's strip.
//
// Repaints asked for while the score holds its update lock are only
// recorded; the score's outermost EndUpdate carries each out once.
//
// Members are split by concern: NvWindow.cpp (life, score, repaints,
// properties, focus, size), NvWindowPlacement.cpp (page placement, zoom,
// scroll ranges and steps), NvWindowUnits.cpp (unit conversions),
// NvWindowCaret.cpp (painting and the caret overlay), NvWindowState.cpp
// (stored view state), NvWindowCursor.cpp (the cursor, its setters and
// getters), NvWindowKeys.cpp (keyboard navigation), NvWindowTutor.cpp
// (screen points for the tutor); playback's members are in src/playback
// (NvWindowPlay.cpp: starting and stopping; NvWindowPlayTime.cpp: play time,
// score position and following the music).
//
// Main thread only, except the play lock, the playing flag and the playback
// state (shared with the view's playback thread, NvPlayThread.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "model/NvScoreView.h"
#include "model/NvTypes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Fonts.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ScrollBar.h"
#include "playback/NvPlayState.h"

namespace nv {

class INvPlayClock;
class TNvItem;
class TNvMeasure;
class TNvPart;
class TNvPlayThread;
class TNvScore;
class TNvStaff;
class TNvWindow;
class TPrintDialog;
class TPrinter;
struct TNvCalcColumn;
struct TNvCalcItem;
struct TNvCalcLine;
struct TNvCalcPage;
struct TNvCalcSystem;
using PNvCalcItem = TNvCalcItem *;

// The settings of the two rulers (top and left).
class TNvRule : public TPersistent
{
public:
  // Raises Exception "Rule have not owner of the Window" without a view.
  explicit TNvRule(TNvWindow *Owner);

  TNvWindow &Owner() const { return *FOwner; }
  bool Visible() const { return FVisible; }
  // Stores the value; nothing is repainted or laid out again.
  void SetVisible(bool Value) { FVisible = Value; }
  // Pixels: the thickness of both ruler strips.
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  TFont &Font() { return FFont; }
  const TFont &Font() const { return FFont; }
  void SetFont(const TFont &Value) { FFont.Assign(Value); }

  // From another TNvRule: Visible, Width and Font.
  void Assign(const TPersistent &Source) override;

private:
  TNvWindow *FOwner;
  bool FVisible = true;
  int FWidth = 24;
  TFont FFont;
};

using TNvItemClickEvent = TEvent<PNvCalcItem>;
// (Sender, TheSysex, msgLength, AVST).
using TKaOnPlayLongEvent = TEvent<const void *, uint16_t, int>;
// (Sender, AChannel, ATembr, APitch, ADuration, AVelocity, AVST).
using TKaOnPlayNoteEvent = TEvent<uint8_t, uint8_t, uint8_t, uint16_t, uint8_t, int>;
using TOnCursorChangedEvent = TEvent<bool>;
using TOnGetRuleButtonEvent = TFuncEvent<std::string, int>;
using TOnGetPageButtonEvent = TFuncEvent<std::string, int>;
using TOnGotoLinkEvent = TEvent<const std::string &>;

// What a hit-test found under a point (unsigned 16-bit each).
struct TNvHitResult
{
  uint16_t Page = 0;
  uint16_t Piece = 0;
  uint16_t Part = 0;
  uint16_t Staff = 0;
  uint16_t Measure = 0;
  uint16_t PitchLine = 0;
  uint16_t TabLine = 0;
  uint16_t Position = 0;
  bool operator==(const TNvHitResult &) const = default;
};

// A stored cursor position; Marker is its flag in the vertical ruler, in
// unscrolled view pixels.
struct TNvBookmark
{
  bool Active = false;
  uint16_t Page = 0;
  uint16_t Piece = 0;
  uint16_t Part = 0;
  uint16_t Staff = 0;
  uint16_t Voice = 0;
  uint16_t Measure = 0;
  uint16_t Position = 0;
  TRect Marker;
};

class TNvWindow : public TCustomControl, public INvScoreView
{
public:
  static constexpr int MinZoom = 25;
  static constexpr int MaxZoom = 975;
  static constexpr int ScrollBarSize = 17;
  // The caret colour while the view has no focus.
  static constexpr TColor UnfocusedCursorColor = 0x808000;

  explicit TNvWindow(TComponent *AOwner);
  // Stops playback first, then detaches from the score; each step on its
  // own, so that a failing one never leaves the score a dangling view.
  ~TNvWindow() override;

  // --- INvScoreView: state ---
  TNvScore *Score() const override { return FScore; }
  TNvWindowStyle Style() const override { return FStyle; }
  TNvDataStyle DataStyle() const override { return FDataStyle; }
  int Zoom() const override { return FZoom; }
  int TempoScale() const override { return FTempoScale; }
  int PagePerHorz() const override { return FPagePerHorz; }
  TColor Color() const override { return TCustomControl::Color(); }
  bool NoteShow() const override { return FNoteShow; }
  bool RuleVisible() const override { return FRule->Visible(); }
  int RuleWidth() const override { return FRule->Width(); }
  int PixelsPerInch() const override { return FScreenPPI; }
  const TNvViewCursor &Cursor() const override { return FCursor; }
  bool Playing() const override { return FPlaying; }
  bool ShowPlayback() const override { return FShowPlayback; }
  TColor PlaybackColor() const override { return FPlaybackColor; }
  bool PageRepaintPending() const override { return FViewPending; }
  bool RulesRepaintPending() const override { return FRulesPending; }
  bool BackgroundRepaintPending() const override { return FBackgroundPending; }
  const TKaOnPlayShortEvent &OnPlayShort() const override { return FOnPlayShort; }
  void SetOnPlayShort(TKaOnPlayShortEvent Value) { FOnPlayShort = std::move(Value); }

  // --- Score ---
  // Detaches from the previous score, attaches to Value, rebuilds the page
  // list and the scroll ranges.
  void SetScore(TNvScore *Value);
  // A playing view stops first: its thread reads the score.
  void AssignScore(TNvScore *Value) override;
  void RebuildPageList() override;
  void RefreshPageLayout();
  // Drops the hit line and the hovered link: records of an earlier layout.
  void ForgetLayoutRecords();

  // --- Repaint requests ---
  void InvalidateView() override;
  void InvalidateRules() override;
  void InvalidatePageBar() override;
  // Marks the page background owed (the page painter, while the score is locked).
  void SetBackgroundPending(bool Value) { FBackgroundPending = Value; }

  // --- Properties ---
  TNvRule &Rule() { return *FRule; }
  const TNvRule &Rule() const { return *FRule; }
  void SetRule(const TNvRule &Value) { FRule->Assign(Value); }
  void SetRuleVisible(bool Value) override { FRule->SetVisible(Value); }
  bool ScrollVisible() const;
  // Shows or hides both bars; nothing else.
  void SetScrollVisible(bool Value);
  void SetZoom(int Value) override;
  void SetTempoScale(int Value) override;
  int Tone() const { return FTone; }
  void SetTone(int Value);
  void SetPagePerHorz(int Value);
  int VertOffset() const { return FVertOffset; }
  void SetVertOffset(int Value);
  int ButtonsOffset() const { return FButtonsOffset; }
  void SetButtonsOffset(int Value);
  TNvCursorType CursorType() const { return FCursorType; }
  void SetCursorType(TNvCursorType Value);
  TColor CursorColor() const { return FCursorColor; }
  void SetCursorColor(TColor Value);
  std::string LinkText = "Press Alt and click to link";
  // A plain field: nothing is laid out or repainted.
  void SetStyle(TNvWindowStyle Value) { FStyle = Value; }
  void SetDataStyle(TNvDataStyle Value);
  void SetNoteShow(bool Value);
  void SetShowPlayback(bool Value) { FShowPlayback = Value; }
  void SetPlaybackColor(TColor Value) { FPlaybackColor = Value; }
  bool FocusedView() const { return FFocused; }

  TScrollBar &HorzBar() { return *FHorzBar; }
  TScrollBar &VertBar() { return *FVertBar; }
  const TScrollBar &HorzBar() const { return *FHorzBar; }
  const TScrollBar &VertBar() const { return *FVertBar; }

  // --- Page placement, zoom and scrolling ---
  // One rectangle per laid-out page, in view pixels of the page plane.
  int PageCount() const { return FPageCount; }
  TRect PageRect(int Index) const;
  int PageRows() const { return FPageRows; }
  TRect GetPageSize() const;
  void PlacePages();
  void UpdateScrollRanges() override;
  void UpdateScrollBars();
  void ZoomToPageWidth();
  void ZoomToPageHeight();
  // The bars' OnScroll; the view also scrolls itself through it (scPosition).
  void ScrollBarScroll(TScrollBar &ScrollBar, TScrollCode ScrollCode, int &ScrollPos);
  // System < 0: the cursor's measure and staff; Flag != 0: go on to the next
  // page when the cursor's staff does not fit below.
  void ScrollCursorIntoView(int System, int Flag) override;
  // The same with a vertical starting point (Top > 0) instead of the bar's.
  void ScrollCursorIntoViewFrom(int Top, bool NextPage);
  // The client rectangle less the visible scroll bars (and the rulers).
  TRect GetClientArea() const;
  TRect GetPageArea() const;

  // --- Units ---
  int DocToPixels(int V) const;
  int PixelsToInternalUnits(int V) const;
  int InternalUnitsToPixels(int V) const;
  int StaffSpacingPixels(const TNvStaff &Staff) const;
  TPoint ClientToDocument(TPoint P) const;
  // A layout record's rectangle in pixels relative to its page.
  TRect CalcItemRectToClient(const TNvCalcItem &Record, const TRect &Bounds) const;

  // --- Painting (the page painter is the renderer's, src/render) ---
  // Paints page PageIndex with the canvas's viewport origin at the page's
  // top-left corner (OriginX, OriginY in device pixels); scales in percent.
  void DrawPage(int PageIndex, TCanvas &Canvas, int ScaleX, int ScaleY, int OriginX, int OriginY);
  // The page's rectangle at (0, 0) in the page setup's brush, outlined.
  void DrawPageBackground(TCanvas &Canvas);
  // Prints the laid-out pages of the dialog's range on the program's printer
  // or on Printer, in style wsPrint (render/NvPrint.cpp); a dialog that
  // names no page range is first set to 1 .. the page count.
  void Print(TPrintDialog &Dialog);
  void Print(TPrintDialog &Dialog, TPrinter &Printer);
  // The counted hide (Visible false) / show pair of the caret.
  void DrawCursor(TCanvas &Canvas, bool Visible);
  void ShowCursor(int Show) override;
  // The caret is on the screen: its count at 0, in a style that shows it,
  // with pages to stand on.
  bool CaretShown() const;
  void CaretTimerTick() override;
  // Shows a hidden caret and starts the blink interval again.
  void ResetCaretBlink();
  // The caret's strips in client pixels; empty when there is none.
  std::vector<TRect> CaretStrips() const;

  // --- Cursor (NvWindowCursor.cpp) ---
  // The path under the cursor; nullptr (or -1, 0) where it does not exist.
  TNvPiece *GetCursorPiece() const override;
  TNvPart *GetCursorPart() const;
  TNvStaff *GetCursorStaff() const;
  TNvVoice *GetCursorVoice() const;
  // The part's measure at the cursor's measure index.
  TNvMeasure *GetCursorMeasure() const;
  TNvCalcSystem *GetCursorSystem() const;
  // The cursor's staff line in the active page's list, -1 without one.
  int GetCursorStaffIndex() const;
  int GetCursorStaffLine() const override;
  int GetCursorSystemIndex() const override;
  // The cursor stop of the cursor's measure nearest to Tick (the earlier of
  // two at equal distance), 0 without one.
  int SnapPosition(int Tick) const;
  // The offset of the clef in force at the cursor.
  int GetClefOffset() const;
  int PitchLine() const { return FPitchLine; }
  uint8_t CursorFret() const { return FCursorFret; }
  int TabLine() const { return FTabLine; }

  // Setters; each does nothing for an unchanged value. The single-field
  // ones store without validating the rest of the tuple.
  void SetActivePage(int Index) override;
  void SetPart(int Index) override;
  void SetMeasure(int Index) override;
  void SetPosition(int Tick) override;
  void SetPitchLine(int Step);
  void SetCursorFret(uint8_t Fret);
  void SetCursorPosition(int Page, int Piece, int Part, int Measure, int Staff, int Voice,
                         int Position, int PitchLine);
  void SetPieceMeasurePosition(int Piece, int Measure, int Position);
  void SetMeasurePosition(int Measure, int Position);
  // Clamps the tuple to the layout and turns to the page that shows the
  // cursor's measure; Flag != 0 stays on a current page without music.
  void ValidateCursor(uint8_t Flag) override;
  void DoActiveChanged(TNvVoice *Voice) override;

  // --- Keyboard navigation (NvWindowKeys.cpp) ---
  void CursorLeft(bool StopAtPieceStart);
  void CursorRight(bool StopAtPieceEnd);
  void CursorUp();
  void CursorDown();
  void CursorLineHome();
  void CursorLineEnd();
  void CursorPageHome();
  void CursorPageEnd();
  void GotoBeginning();
  void GotoEnd();

  // --- Hit-testing and links (NvWindowHitTest.cpp) ---
  // Fills the hit result for a client point; nothing while playing.
  void HitTest(TPoint Point);
  // Moves the cursor to the hit result of the same point.
  void ClickToCursor(TPoint Point);
  const TNvHitResult &Hit() const { return FHit; }
  const TNvCalcLine *HitLine() const { return FHitLine; }
  // The layout record of a linked text or picture under a client point.
  PNvCalcItem HoverLink(TPoint Point) const;
  // Shows the link's text and LinkText as the view's hint, or clears it.
  void ShowLinkHint(PNvCalcItem Record);

  // --- Rulers (NvWindowRulers.cpp) ---
  // The marker positions from the cursor (unscrolled view pixels).
  void CalcRuleMarks();
  // The same, invalidating the ruler strips of the markers that moved.
  void UpdateRuleMarks() override;
  void DrawRules(TCanvas &Canvas, const TRect &ClientRect);
  // Repaints the top ruler when mirrored margins change with the page.
  void InvalidateRuleOnTurn(int OldPage);

  // --- Page-button bar (NvWindowPageBar.cpp) ---
  // Item 0 is the page counter; 1 first page, 2 previous, 3 choose a page,
  // 4 next, 5 last page; 6..8 are laid out and answer hints only.
  void LayoutPageBar();
  void UpdatePageBar() override;
  void DrawPageBar(TCanvas &Canvas);
  int GetChoosePageButtonRight() const { return FPageButtons[3].Right; }
  TRect PageButton(int N) const { return N >= 0 && N <= 8 ? FPageButtons[N] : TRect{}; }
  bool PageButtonEnabled(int N) const { return N >= 1 && N <= 8 && FPageButtonEnabled[N]; }
  int ArmedPageButton() const { return FArmedPageButton; }
  // The counter's text: the page's number, "-" and the page count.
  std::string PageCounterText() const;
  // --- Bookmarks 0..9 (NvWindowBookmarks.cpp); other numbers are ignored ---
  bool IsBookmarkSet(int N) const override;
  // Sets bookmark N at the cursor (moving it when it is set).
  void SetBookmark(int N) override;
  // Moves the cursor to bookmark N, keeping its pitch step.
  void GotoBookmark(int N) override;
  // Places the flag of bookmark N in the vertical ruler; a bookmark whose
  // place the layout no longer has stays without a flag.
  void UpdateBookmarkMarker(int N);
  const TNvBookmark &Bookmark(int N) const { return FBookmarks[N >= 0 && N <= 9 ? N : 0]; }

  // --- Stored view state (four bytes each, as stored) ---
  void ReadPage(TStream &Stream) override;
  void ReadPart(TStream &Stream) override;
  void ReadMeasure(TStream &Stream) override;
  void ReadPosition(TStream &Stream) override;
  void ReadZoom(TStream &Stream) override;
  void ReadTempoScale(TStream &Stream) override;

  // --- Tutor points (client pixels) ---
  TPoint GetNoteScreenPoint(int Piece, int Part, int Staff, int Measure, int Tick, int Step,
                            int Index) const;
  TPoint GetPageOrigin(int Index) const;
  // Leaves Point as it is for a Button other than 0 and 1.
  void GetScrollBarPoint(bool Horizontal, int Button, TPoint &Point) const;
  TPoint GetRuleMarkerPoint(int Marker) const;
  // Ruler marker positions: staff left, staff right, staff top, measure end, cursor x.
  int RuleMark(int Index) const { return Index >= 1 && Index <= 5 ? FRuleMarks[Index - 1] : 0; }

  // How often a page was painted into the view's picture of the pages,
  // whole or in part (what repainting costs).
  int PagesPainted() const { return FPagesPainted; }

  // --- Playback (src/playback) ---
  // Plays from the cursor (in style wsRealTime from the play position) on a
  // thread of the view's own; a run that has ended is stopped first.
  void StartPlay();
  // Ends a running playback (or one that ended by itself), waits for its
  // thread and frees it; then the cursor snaps to its voice. Never call it
  // while holding the play lock or from a play event.
  void StopPlay();
  std::recursive_mutex &PlayLock() { return FPlayLock; }
  void LockPlayback() override { FPlayLock.lock(); }
  void UnlockPlayback() override { FPlayLock.unlock(); }
  void SetMetronome(bool Value);
  bool Metronome() const { return FPlay.Metronome; }
  // First-beat velocity, other velocity, first channel, other channel,
  // first key, other key.
  void SetMetronomeBytes(const std::array<uint8_t, 6> &Value);
  void SetRepeat(bool Value);
  // The clock the playback thread sleeps on (not owned); nullptr: the
  // system's.
  void SetPlayClock(INvPlayClock *Clock) { FPlayClock = Clock; }
  // The play position and tempo (under the play lock while playing).
  int PlayPiece() const { return FPlay.Piece; }
  int PlayEntry() const { return FPlay.Entry; }
  int PlayTick() const { return FPlay.Tick; }
  int PlayTempo() const { return FPlay.Tempo; }
  double PlayMsPerTick() const { return FPlay.MsPerTick; }
  // The playback thread of the last run, or nullptr.
  const TNvPlayThread *PlayThread() const { return FPlayThread.get(); }

  // --- Play time and score position (milliseconds from the score's start) ---
  double PositionToTime(int Piece, int Column, int Tick) const;
  double CursorTime();
  double GetTotalTime();
  void SetPlayPositionFromTime(double Time);
  int GetPieceTempo() const;
  int GetTempoAtCursor() const;
  // The document tab's follow timer: the cursor to the play position, pages
  // turned and scrolled, the sounding notes repainted.
  void FollowPlayback();

  TNotifyEvent OnScoreClick;
  TNvItemClickEvent OnItemClick; // never raised
  TNotifyEvent OnActiveChanged;
  TNotifyEvent OnSelectedChanged; // never raised
  TNotifyEvent OnChoosePage;
  TKaOnPlayLongEvent OnPlayLong;
  TKaOnPlayNoteEvent OnPlayNote; // never raised
  TNotifyEvent OnStopPlay;
  TNotifyEvent OnZoomChanged;
  TNotifyEvent OnPasteChanged; // never raised
  TOnCursorChangedEvent OnCursorChanged;
  TOnGetRuleButtonEvent OnGetRuleButton;
  TOnGetPageButtonEvent OnGetPageButton;
  TNotifyEvent OnAddState;    // never raised
  TNotifyEvent OnChangeLevel; // never raised
  TNotifyEvent OnSetFocus;
  TOnGotoLinkEvent OnGotoLink; // Alt+click on an item that carries a link

protected:
  void Paint() override;
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DoEnter() override;
  void DoExit() override;
  // Called when playback has stopped.
  virtual void DoStopPlay();
  // Every invalidation of the view goes through here.
  virtual void InvalidateArea(const TRect &Rect, bool Erase);

  // The playback state shared with a playback thread (under FPlayLock).
  std::recursive_mutex FPlayLock;
  std::atomic<bool> FPlaying{false};
  TNvViewPlayback FPlay;
  std::unique_ptr<TNvPlayThread> FPlayThread;
  INvPlayClock *FPlayClock = nullptr;

private:
  friend class TNvPlayThread;
  // The play entry of Piece that starts playing Column: the first entry of
  // the column, else the first of a later column, else the end.
  static int StartEntryOf(const TNvPiece &Piece, int Column);
  // The play position's piece, or nullptr.
  const TNvPiece *PlayPieceRecord() const;
  // The page that following turns to for the cursor; -1 for none.
  int FollowPage() const;
  bool Locked() const;
  bool BookPlacement() const;
  void SetBarRange(TScrollBar &Bar, int Max, int PageSize);
  // The picture of the pages in sight (FPages), painted again where what it
  // shows has changed: whole after a new layout, zoom or look, only the
  // strips that come into sight after a scroll step.
  void RefreshPagesPicture();
  // Paints the shown pages over Clip (client pixels) of Canvas, the view's
  // colour under them.
  void PaintPages(TCanvas &Canvas, const TRect &Clip);
  // The ground of a booklet sheet whose half page Index is: once for both
  // halves, the outer sheet from page Index's left neighbour.
  void PaintSpreadHalf(TCanvas &Canvas, const TRect &Clip, int Index, bool Outer);
  // Counts one show or hide; answers whether the caret's look changes.
  bool StepCaret(bool Visible);
  // What lies under the caret, rulers and cursors: the pages picture drawn
  // at X, Y, or Area filled with the window's colour without the option.
  void DrawPagesGround(TCanvas &Target, int X, int Y, const TRect &Area);
  // The caret's strips of what Paint laid under them, by exclusive-or.
  void DrawXorCaret(TCanvas &Target);
  void InvalidateCaret();
  TNvCalcColumn *CursorColumn() const;
  // The placed column record of a measure; nullptr beyond the piece's columns.
  static TNvCalcColumn *MeasureColumn(const TNvPiece *Piece, int Measure);
  TNvCalcPage *ActivePageRecord() const;
  TNvCalcLine *CursorStaffLine(const TNvCalcColumn &Column) const;
  TNvCalcPage *PageRecord(int Index) const;
  // The page that shows a measure of a piece (of index PieceIndex); -1 for
  // none.
  int PageShowingMeasure(const TNvPiece &Piece, int PieceIndex, int Measure) const;
  // The cursor's voice number in its part (its flat index), -1 without one.
  int CursorVoiceNumber() const;
  // The rest limit of voice number Voice of the cursor's part in Column, 0
  // without one.
  int RestLimit(const TNvCalcColumn &Column, int Part, int Voice) const;
  // The cursor stop nearest to Tick in measure Measure of piece Piece for
  // the cursor's part and voice.
  int SnapPositionIn(int Piece, int Measure, int Tick) const;
  // Whether Item starts a cursor stop of voice number Voice below Column's
  // length (the measure end is not one).
  bool IsCursorStop(const TNvItem &Item, const TNvCalcColumn &Column, int Voice) const;
  // Keeps the cursor's voice number for the renderer.
  void StoreCursorVoice();
  int NextStop(bool Forward) const;
  void StepBack(bool StopAtPieceStart);
  void StepForward(bool StopAtPieceEnd);
  // Puts the cursor on a staff line of another system at the cursor's x:
  // on its last voice (Upwards) or its first.
  void MoveToStaffLine(const TNvCalcLine &Line, bool Upwards);
  void ScrollTo(TScrollBar &Bar, int Position);
  int PlaneBottom() const;
  // The hit tolerance: one staff space in pixels.
  int HitTolerance() const;
  // The pages painted, in painting order, which are those a point can fall
  // on: in the preview the active page's row, in booklet spreads the active
  // page's sheet, else every page (of which those in sight are painted).
  std::vector<int> ShownPages() const;
  // A book page setup in the styles that show booklet sheets as spreads.
  bool BookSpreads() const;
  // Which ruler marker (1..6) holds a client point, 0 none.
  int RuleMarkerAt(int X, int Y) const;
  // Shows Text as the view's hint at once, after Pause milliseconds.
  void ShowHintNow(const std::string &Text, int Pause, TPoint At);
  void RunPageButton(int N);

  // Hides the caret for a move and shows it again once: at Show, or when
  // the scope ends (also when a step fails).
  class TCaretHold
  {
  public:
    explicit TCaretHold(TNvWindow &View) : FView(View) { View.ShowCursor(0); }
    ~TCaretHold() { Show(); }
    TCaretHold(const TCaretHold &) = delete;
    TCaretHold &operator=(const TCaretHold &) = delete;
    void Show()
    {
      if (!FShown) {
        FShown = true;
        FView.ShowCursor(1);
      }
    }

  private:
    TNvWindow &FView;
    bool FShown = false;
  };
  // The common tail of a move: scroll, ruler marks, the caret shown again,
  // OnActiveChanged (through DoActiveChanged, or raised directly); with the
  // page bar and the ruler parity when the page may have changed (OldPage
  // >= 0).
  enum class TReport
  {
    DoActiveChanged,
    Direct,
    None
  };
  void FinishMove(TCaretHold &Caret, int OldPage, TReport Report = TReport::DoActiveChanged);
  // Reads one stored field: four little-endian bytes over the field's own.
  static void ReadField(TStream &Stream, int &Field);

  TKaOnPlayShortEvent FOnPlayShort;
  TNvViewCursor FCursor;
  int FPitchLine = 60;
  uint8_t FCursorFret = 0;
  int FTabLine = 0;
  std::unique_ptr<TNvRule> FRule;
  int FZoom = 100;
  int FTempoScale = 100;
  int FTone = 0;
  int FButtonsOffset = 0;
  int FVertOffset = 0;
  TNvWindowStyle FStyle = wsNormal;
  TNvDataStyle FDataStyle = dsAll;
  TNvScore *FScore = nullptr;
  TScrollBar *FHorzBar = nullptr;
  TScrollBar *FVertBar = nullptr;
  int FPagePerHorz = 1;
  TNvCursorType FCursorType = ctStaff;
  TColor FCursorColor = 0x00FFFF;
  bool FNoteShow = false;
  bool FFocused = false;
  int FCaretCount = 9999;
  bool FDeferUpdate = false;
  int FPageRows = 1;
  int FPageCount = 0;
  std::vector<TRect> FPageRects;
  bool FRulesPending = false;
  bool FViewPending = false;
  bool FBackgroundPending = false;
  int FScreenPPI = 96;
  // By hint number - 1: staff left, staff right, staff top, measure end,
  // cursor x.
  int FRuleMarks[5] = {};
  int FRuleMarkOffset = -140;
  TNvHitResult FHit;
  TNvCalcLine *FHitLine = nullptr;
  // A hit-test has found a staff line in the current layout.
  bool FHitMade = false;
  PNvCalcItem FHoverLink = nullptr;
  bool FPanning = false;
  TPoint FLastMouse;  // the pan's anchor
  TPoint FMousePoint; // the last mouse point, where hints show
  TCursor FViewCursor = crDefault;
  int FArmedPageButton = 0;
  TRect FPageButtons[9];
  bool FPageButtonEnabled[9] = {};
  bool FShowPlayback = true;
  TColor FPlaybackColor = 255;
  uint64_t FCaretToggleTime = 0;
  TNvBookmark FBookmarks[10];
  bool FPainting = false;
  int FViewWidth = 1, FViewHeight = 1; // the client size Paint last painted
  // What the picture of the pages shows; it stays valid while these stay.
  struct TPagesLook
  {
    int Recalculations = -1, Placements = 0, Zoom = 0, PixelsPerInch = 0;
    int Width = 0, Height = 0, Style = 0, DataStyle = 0, NoteShow = 0;
    int ActivePage = 0, Piece = 0, Part = 0, Staff = 0, Voice = 0, FlatVoice = 0;
    bool operator==(const TPagesLook &) const = default;
  };
  TPagesLook PagesLook() const;
  TBitmap FPages;      // the pages in sight as last painted, without the caret
  TBitmap FPagesSpare; // for moving the picture by a scroll step
  TPagesLook FPagesLook;
  bool FPagesValid = false;
  int FPagesHorz = 0; // the scroll positions the picture was painted at
  int FPagesVert = 0;
  int FPlacements = 0;   // page placements so far
  int FPagesPainted = 0; // pages painted so far, whole or in part
};

} // namespace nv
