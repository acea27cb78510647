// The score's construction and destruction, its pieces and page objects,
// attached views, the current objects under the active view's cursor, the
// fan-out to the views, the update lock and the events that the tree
// classes raise through it.
#include "model/score/NvScore.h"

#include <algorithm>

#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

// Shared by the scores that have no hooks of their own. PlaybackHooks reads it at each call, so a
// later change also reaches scores that already exist. The pointer is not owned.
INvPlaybackHooks *gDefaultPlaybackHooks = nullptr;

// Measure and column indexes are 16-bit in the layout records; the current
// objects are never created beyond them.
constexpr int kMaxMeasureIndex = 0xFFFF;

} // namespace

void SetDefaultPlaybackHooks(INvPlaybackHooks *Hooks)
{
  gDefaultPlaybackHooks = Hooks;
}
INvPlaybackHooks *DefaultPlaybackHooks()
{
  return gDefaultPlaybackHooks;
}

TNvScore::TNvScore(TComponent *AOwner) : TComponent(AOwner)
{
  SetDefaultSettings();
  FPage = std::make_unique<TNvPage>(this);
  FMusicFonts.Add("Orlenza Symbols");
  FMusicFonts.Add("Orlenza Jazz Symbols");
  FCurrentMusicFont = FMusicFonts.Strings(0);
  for (int I = 0; I < TextFontCount; ++I) {
    const char *Face = "Arial";
    if (I == 8 || I == 20)
      Face = "Monotype Corsiva";
    else if (I == 16)
      Face = "Modern No. 20";
    FTextFonts.Add(Face);
  }
  // The cells are indexes into the percussion map, so 0 would name its first entry; -1 marks a key
  // without one.
  FPercussionBySound.fill(-1);
  // Comes last, when the settings, page and fonts that a layout may read are in place.
  Recalculate(0);
}

// Writes by byte offset into the block that the getters in the header read, so an offset or width
// changed here must change there too. The block is also stored in documents, which fixes the
// offsets for good.
void TNvScore::SetDefaultSettings()
{
  TNvFixedBlock<SettingsSize> &S = FSettings;
  S.SetI32(0, 100); // Scale
  S.SetU8(4, 1);    // Optimization
  S.SetI32(20, 24); // StemLength
  S.SetU8(25, 12);  // Align
  S.SetU8(26, 2);   // AutoJoin
  S.SetU8(27, 1);   // JustifyFull
  S.SetU8(28, 1);   // SpreadPages
  S.SetU8(31, 1);   // PrintMeasureNumbers
  // Read back by LayoutDistance.
  S.SetI16(40, 192);
  S.SetU16(42, 448); // MinColumnWidth
  S.SetU16(44, 128); // FirstTickSpace
  S.SetU16(46, 256); // MinContentWidth
  S.SetU16(48, 64);  // LastTickSpace
  S.SetU16(56, 16);  // TimeSpace
  S.SetU16(58, 16);  // ClefSpace
  S.SetU16(60, 16);  // KeySpace
  S.SetI16(62, 30);  // StartSpace
  S.SetU16(66, 8);   // AccidentalSpace
  S.SetU8(68, 3);    // LayoutFlags
  // Read back by SystemDistance.
  S.SetExtended(72, 0.0);
  S.SetU16(82, 8);  // StaffLineWidth
  S.SetU16(84, 4);  // StemWidth
  S.SetU16(86, 24); // BeamWidth
  S.SetU16(88, 8);  // TupletLineWidth
}

// Frees in the order the document was built; a view that outlives the
// score is detached, so it never keeps a pointer to a freed score.
TNvScore::~TNvScore()
{
  // An exception must not leave a destructor, so it ends here; the steps after it are then skipped
  // and the members' own destructors release what they hold. The loop runs over a copy of the view
  // list, because a view may detach itself while its score is taken away.
  try {
    // The views first: a playing view stops before what it plays is freed.
    for (INvScoreView *View : std::vector<INvScoreView *>(FViews))
      View->AssignScore(nullptr);
    FViews.clear();
    FStringList.Clear();
    FPieces.FreeAll();
    FItems.Clear();
    FPage.reset();
    FreeLayout();
    FPercussionKits.clear();
    FPercussionMap.clear();
    FUserSymbols.Clear();
    FBlob.clear();
  } catch (...) {
  }
}

void TNvScore::Changed()
{
  if (OnChanged)
    OnChanged(this);
}

// --------------------------------------------------------------- events

void TNvScore::DoAddItem(TObject *Sender, TObject *Owner)
{
  if (OnAddItem)
    OnAddItem(Sender, Owner);
}

// Called from the noexcept Leave methods, which destructors run: an exception let through from a
// handler would end the program.
void TNvScore::DoDeleteItem(TObject *Sender, TObject *Owner) noexcept
{
  try {
    if (OnDeleteItem)
      OnDeleteItem(Sender, Owner);
  } catch (...) {
  }
}

void TNvScore::DoItemChanged(TObject *Sender, TObject *Owner)
{
  if (OnItemChanged)
    OnItemChanged(Sender, Owner);
}

void TNvScore::DoChanged(TObject *Sender)
{
  if (OnChanged)
    OnChanged(Sender);
}

// ---------------------------------------------------- pieces and items

TNvPiece *TNvScore::AddPiece()
{
  TNvPiece *Piece = TNvPiece::Create(this);
  Relayout();
  return Piece;
}

void TNvScore::EnterPiece(TNvPiece *Piece)
{
  // The suspension flag is that of the page-object list and serves pieces as well. A piece created
  // meanwhile gets no index and raises no add event.
  if (ListSuspended())
    return;
  Piece->FIndex = FPieces.Insert(-1, Piece);
  DoAddItem(Piece, nullptr);
}

void TNvScore::LeavePiece(TNvPiece *Piece) noexcept
{
  // A piece created while the lists were suspended was never entered, so it leaves without an
  // event.
  if (FPieces.IndexOf(Piece) < 0)
    return;
  DoDeleteItem(Piece, nullptr);
  FPieces.Remove(Piece);
  for (int I = 0; I < FPieces.Count(); ++I)
    FPieces.Items(I)->FIndex = I;
}

void TNvScore::ClearDocument()
{
  FPieces.FreeAll();
  // Must follow the freeing of the pieces, which is what leaves their column records without an
  // owner. The test keeps LayoutPools from creating pools just to clear them.
  if (HasLayoutPools())
    ReleaseOrphanColumns(LayoutPools(), *this);
  FItems.Clear();
  FPercussionKits.clear();
  FPercussionMap.clear();
  // The lookup holds indexes into the map, so it must be rebuilt once the map is empty or they
  // would point at entries that are gone.
  BuildPercussionKeys();
  FUserSymbols.Clear();
  FReportedPaintFaults.clear();
}

int TNvScore::MaxFretCount() const
{
  int Result = 0;
  for (TNvPiece *Piece : FPieces)
    for (int P = 0; P < Piece->PartCount(); ++P) {
      const TNvPart *Part = Piece->GetPart(P);
      for (int S = 0; S < Part->StaffCount(); ++S)
        Result = std::max<int>(Result, Part->GetStaff(S)->FretCount());
    }
  // Staves with 0, 22 and 24 frets give 24; 255 stands for no limit found, as with no staves at
  // all.
  return Result == 0 ? 255 : Result;
}

// ---------------------------------------------------------------- views

void TNvScore::AttachWindow(INvScoreView *View)
{
  // A view entered twice would get each fan-out call twice.
  if (!View || std::find(FViews.begin(), FViews.end(), View) != FViews.end())
    return;
  FViews.push_back(View);
  View->AssignScore(this);
  if (FActiveIndex < 0)
    FActiveIndex = 0;
}

void TNvScore::DetachWindow(INvScoreView *View)
{
  auto It = std::find(FViews.begin(), FViews.end(), View);
  if (It == FViews.end())
    return;
  // The view leaves the list before it is told, so a DetachWindow call made from AssignScore finds
  // nothing and returns. The active index is not touched here; the next read clamps it to the
  // views that remain.
  FViews.erase(It);
  View->AssignScore(nullptr);
}

INvScoreView *TNvScore::GetWindow(int Index) const
{
  return Index >= 0 && Index < WindowCount() ? FViews[static_cast<size_t>(Index)] : nullptr;
}

INvScoreView *TNvScore::ActiveWindow()
{
  if (FViews.empty())
    return nullptr;
  // Stores the clamped index, while Active computes the same view without writing. With two views
  // left an index of 2 becomes 1, and the -1 that SetActiveWindow sets for an unknown view becomes
  // 0.
  FActiveIndex = std::clamp(FActiveIndex, 0, WindowCount() - 1);
  return FViews[static_cast<size_t>(FActiveIndex)];
}

INvScoreView *TNvScore::Active() const
{
  // Needed before the clamp, whose upper bound would be -1 without views, below its lower bound.
  if (FViews.empty())
    return nullptr;
  return FViews[static_cast<size_t>(std::clamp(FActiveIndex, 0, WindowCount() - 1))];
}

void TNvScore::SetActiveWindow(INvScoreView *View)
{
  auto It = std::find(FViews.begin(), FViews.end(), View);
  FActiveIndex = It == FViews.end() ? -1 : static_cast<int>(It - FViews.begin());
  if (OnActiveWindowChanged)
    OnActiveWindowChanged(this);
}

TNvPiece *TNvScore::CurrentPiece() const
{
  const INvScoreView *View = Active();
  return View ? GetPiece(View->Cursor().Piece) : nullptr;
}

TNvPart *TNvScore::CurrentPart() const
{
  const TNvPiece *Piece = CurrentPiece();
  // Active needs no test of its own: a current piece exists only when there is an active view.
  // CurrentStaff and CurrentVoice rest on the same chain.
  return Piece ? Piece->GetPart(Active()->Cursor().Part) : nullptr;
}

TNvStaff *TNvScore::CurrentStaff() const
{
  const TNvPart *Part = CurrentPart();
  return Part ? Part->GetStaff(Active()->Cursor().Staff) : nullptr;
}

TNvVoice *TNvScore::CurrentVoice() const
{
  const TNvStaff *Staff = CurrentStaff();
  return Staff ? Staff->GetVoice(Active()->Cursor().Voice) : nullptr;
}

TNvMeasure *TNvScore::CurrentMeasure(int Index)
{
  TNvPart *Part = CurrentPart();
  if (!Part)
    return nullptr;
  if (Index < 0)
    Index = Active()->Cursor().Measure;
  if (Index < 0 || Index > kMaxMeasureIndex)
    return nullptr;
  // Fills the gap one measure at a time: with 3 measures and Index 5, three are added. The limit
  // above has to be tested first, or a stray index would create measures without end in sight.
  while (Part->MeasureCount() <= Index)
    Part->AddMeasure();
  return Part->GetMeasure(Index);
}

TNvColumn *TNvScore::CurrentColumn(int Index)
{
  TNvPiece *Piece = nullptr;
  if (const INvScoreView *View = Active()) {
    Piece = CurrentPiece();
    if (Index < 0)
      Index = View->Cursor().Measure;
  } else if (Index >= 0) {
    // Without a view there is no cursor, so only an explicit Index works, and it applies to the
    // first piece.
    Piece = GetPiece(0);
  }
  if (!Piece || Index < 0 || Index > kMaxMeasureIndex)
    return nullptr;
  while (Piece->ColumnCount() <= Index)
    Piece->AddColumn();
  return Piece->GetColumn(Index);
}

void TNvScore::ForEachView(void (INvScoreView::*Operation)())
{
  // Runs over a copy, so an operation that attaches or detaches a view does not invalidate the
  // loop.
  for (INvScoreView *View : std::vector<INvScoreView *>(FViews))
    (View->*Operation)();
}

void TNvScore::UpdateScrollBars()
{
  ForEachView(&INvScoreView::UpdateScrollRanges);
}
void TNvScore::InvalidateWindows()
{
  ForEachView(&INvScoreView::InvalidateView);
}
void TNvScore::InvalidateRules()
{
  ForEachView(&INvScoreView::InvalidateRules);
}
void TNvScore::InvalidateAddState()
{
  ForEachView(&INvScoreView::InvalidatePageBar);
}
void TNvScore::TickWindows()
{
  ForEachView(&INvScoreView::CaretTimerTick);
}

bool TNvScore::IsBookmarkSet(int N)
{
  INvScoreView *View = ActiveWindow();
  return View && View->IsBookmarkSet(N);
}

void TNvScore::SetBookmark(int N)
{
  if (INvScoreView *View = ActiveWindow())
    View->SetBookmark(N);
}

void TNvScore::GotoBookmark(int N)
{
  if (INvScoreView *View = ActiveWindow())
    View->GotoBookmark(N);
}

// A data byte of a MIDI message is 0..127: the default (255) is sent as the
// middle of the pan range or the full volume, other values above 127 as 127.
TNvPlaybackGuard::TNvPlaybackGuard(const TNvScore &Score)
{
  // The locked views are remembered, so the destructor unlocks exactly these, in reverse order,
  // even if the score's view list changes meanwhile.
  for (int I = 0; I < Score.WindowCount(); ++I)
    if (INvScoreView *View = Score.GetWindow(I)) {
      View->LockPlayback();
      FViews.push_back(View);
    }
}

TNvPlaybackGuard::~TNvPlaybackGuard()
{
  for (auto View = FViews.rbegin(); View != FViews.rend(); ++View)
    (*View)->UnlockPlayback();
}

void TNvScore::SendController(TObject *Sender, uint8_t Channel, uint8_t Controller, uint8_t Value)
{
  INvScoreView *View = ActiveWindow();
  if (!View || !View->Playing() || !View->OnPlayShort())
    return;
  // The cap alone already turns 255 into 127; the test after it matters for controller 10, pan,
  // where 255 has to become 63.
  uint8_t Data = std::min<uint8_t>(Value, 127);
  if (Value == 255)
    Data = Controller == 10 ? 63 : 127;
  // The status byte of a control change is 0xB0 plus the channel, so channel 9 gives 0xB9. The
  // mask keeps a larger channel from altering the command bits.
  View->OnPlayShort()(Sender, static_cast<uint8_t>(0xB0 | (Channel & 15)), Controller, Data, 0,
                      true);
}

// ---------------------------------------------------------- update lock

void TNvScore::BeginUpdate()
{
  ++FUpdateLock;
}

void TNvScore::EndUpdate()
{
  // Only the outermost release does the work: after two BeginUpdate calls the first EndUpdate
  // lowers the count to 1 and returns, and the second goes on.
  if (FUpdateLock > 1) {
    --FUpdateLock;
    return;
  }
  // The lock must be open before Recalculate runs, since a held lock would defer it again. Setting
  // 0 also keeps a surplus EndUpdate from driving the count negative.
  FUpdateLock = 0;
  if (FPendingPage >= 0)
    Recalculate(FPendingPage);
  // Repaints come after the recalculation, so the views draw the new layout; only those with a
  // repaint pending are asked.
  for (INvScoreView *View : std::vector<INvScoreView *>(FViews)) {
    if (View->PageRepaintPending())
      View->InvalidateView();
    if (View->RulesRepaintPending())
      View->InvalidateRules();
  }
}

void TNvScore::Relayout()
{
  Recalculate(0);
  InvalidateWindows();
}

// ------------------------------------------------------- playback steps

INvPlaybackHooks *TNvScore::PlaybackHooks() const
{
  // Hooks set on the score take precedence over the shared default.
  return FPlaybackHooks ? FPlaybackHooks : DefaultPlaybackHooks();
}

void TNvScore::RunPlaybackStep(void (INvPlaybackHooks::*Step)(TNvScore &))
{
  // Without hooks a playback step does nothing, so a score can be used with no playback installed.
  if (INvPlaybackHooks *Hooks = PlaybackHooks())
    (Hooks->*Step)(*this);
}

void TNvScore::BuildPlayOrder()
{
  RunPlaybackStep(&INvPlaybackHooks::BuildPlayOrder);
}
void TNvScore::BuildDynamics()
{
  RunPlaybackStep(&INvPlaybackHooks::BuildDynamics);
}
void TNvScore::ApplyDynamicsToVelocities()
{
  RunPlaybackStep(&INvPlaybackHooks::ApplyDynamicsToVelocities);
}
void TNvScore::RealizeOrnaments()
{
  RunPlaybackStep(&INvPlaybackHooks::RealizeOrnaments);
}

} // namespace nv
