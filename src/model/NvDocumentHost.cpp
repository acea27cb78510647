/*
 * Connects a score's event callbacks to a host object and supplies the answers a host gives when
 * it overrides nothing. A score event runs a small lambda, which calls the matching virtual method
 * of the host; the default dynamics and effects methods pass the question on to two plain
 * functions that look only at a settings struct. The connection holds a bare pointer to the host,
 * so it has to be cleared before the host goes away. The last function fills a score with its
 * starting values while it is in its loading state.
 */
#include "model/NvDocumentHost.h"

#include <algorithm>
#include <iterator>

#include "model/NvTypes.h"
#include "model/score/NvScore.h"

namespace nv {

namespace {

constexpr int kUnknownLevel = 64;
// Both hairpin kinds lie outside the indexes of Levels (0 to 12), so the range test on that table
// never catches them.
constexpr int kCrescendo = 50;
constexpr int kDiminuendo = 51;

} // namespace

int DynamicsAnswer(const TNvDynamicsSettings &S, int ItemType, int Kind)
{
  switch (ItemType) {
  case itDynamics:
    // Kind is the index itself: 1 answers 49 with the default settings, while 13 falls through to
    // the hairpin tests and ends at 64.
    if (Kind >= 0 && Kind < static_cast<int>(std::size(S.Levels)))
      return S.Levels[Kind];
    if (Kind == kCrescendo)
      return S.Crechendo;
    if (Kind == kDiminuendo)
      return S.Diminuendo;
    return kUnknownLevel;
  case itAccent:
    return Kind == 0 || Kind == 3 ? S.Accentus : kUnknownLevel;
  case itStaccato:
    // The answer is a power of two: the default 4 gives 1 << 3 = 8, and 1 or less gives 1. The cap
    // of 30 keeps the shift within a 32-bit int for large settings.
    return S.Staccato >= 2 ? 1 << std::min(S.Staccato - 1, 30) : 1;
  case itFermata:
    return S.Fermata;
  case itArpeggio:
    return S.Arpeggio;
  case itLiga:
    return S.Bracket;
  case itTremolo:
    return S.Tremolo;
  default:
    return kUnknownLevel;
  }
}

int EffectsAnswer(const TNvDynamicsSettings &S, int ItemType)
{
  if (ItemType == itTremolo)
    return S.ETremolo;
  if (ItemType == itTrill)
    return S.ETrill;
  return 0;
}

int INvDocumentHost::GetDinamics(TObject *Sender, int ItemType, int Kind)
{
  (void)Sender;
  // The settings are built afresh with their defaults on each call, so a host with settings of its
  // own must override this method.
  return DynamicsAnswer(TNvDynamicsSettings{}, ItemType, Kind);
}

int INvDocumentHost::GetEffects(TObject *Sender, int ItemType, int Kind)
{
  (void)Sender, (void)Kind;
  return EffectsAnswer(TNvDynamicsSettings{}, ItemType);
}

int INvDocumentHost::GetTerms(TObject *Sender, int Kind, const void *Text, int &Value1, int &Value2,
                              std::string &Data)
{
  (void)Sender, (void)Kind, (void)Text, (void)Value1, (void)Value2, (void)Data;
  // Value1, Value2 and Data keep whatever the caller put in them.
  return 0;
}

void ConnectDocumentHost(TNvScore &Score, INvDocumentHost &Host)
{
  // Each lambda copies this pointer and calls through it, so overrides in the derived host are
  // reached.
  INvDocumentHost *H = &Host;
  Score.OnChanged = [H](TObject *S) { H->ScoreChanged(S); };
  Score.OnAddItem = [H](TObject *S, TObject *O) { H->AddItem(S, O); };
  Score.OnDeleteItem = [H](TObject *S, TObject *O) { H->DeleteItem(S, O); };
  Score.OnItemChanged = [H](TObject *S, TObject *O) { H->ItemChanged(S, O); };
  Score.OnItemMoved = [H](TObject *S, TObject *O) { H->ItemMoved(S, O); };
  Score.GetChordText = [H](TObject *S, PNvArrayOfByte F, TStringList *T) {
    H->GetChordText(S, F, T);
  };
  Score.GetChordLevel = [H](TObject *S) { return H->GetChordLevel(S); };
  Score.OnUndoChanged = [H](TObject *S) { H->UndoChanged(S); };
  Score.OnRecalculate = [H](TObject *S) { H->Recalculated(S); };
  Score.OnGetDinamics = [H](TObject *S, int T, int K) { return H->GetDinamics(S, T, K); };
  Score.OnGetEffects = [H](TObject *S, int T, int K) { return H->GetEffects(S, T, K); };
  Score.OnGetTerms = [H](TObject *S, int K, const void *T, int &V1, int &V2, std::string &D) {
    return H->GetTerms(S, K, T, V1, V2, D);
  };
  Score.OnActiveWindowChanged = [H](TObject *S) { H->ActiveWindowChanged(S); };
  Score.OnGetInstrument = [H](TObject *S, TNvPart *P) { H->GetInstrument(S, P); };
  Score.OnGetVSTHandle = [H](TObject *S, const std::string &N) { return H->GetVSTHandle(S, N); };
  Score.OnParceLink = [H](TObject *S, const std::string &L) { return H->ParceLink(S, L); };
}

void DisconnectDocumentHost(TNvScore &Score)
{
  // This list has to mirror the one in ConnectDocumentHost: a callback left out here would still
  // point at the old host.
  Score.OnChanged = nullptr;
  Score.OnAddItem = nullptr;
  Score.OnDeleteItem = nullptr;
  Score.OnItemChanged = nullptr;
  Score.OnItemMoved = nullptr;
  Score.GetChordText = nullptr;
  Score.GetChordLevel = nullptr;
  Score.OnUndoChanged = nullptr;
  Score.OnRecalculate = nullptr;
  Score.OnGetDinamics = nullptr;
  Score.OnGetEffects = nullptr;
  Score.OnGetTerms = nullptr;
  Score.OnActiveWindowChanged = nullptr;
  Score.OnGetInstrument = nullptr;
  Score.OnGetVSTHandle = nullptr;
  Score.OnParceLink = nullptr;
}

void ApplyDocumentDefaults(TNvScore &Score)
{
  Score.BeginLoading();
  try {
    TNvPage &Page = Score.Page();
    Page.SetColor(clGray);
    Page.SetMetrix(rmMM);
    Page.SetPaperSize(TNvPaperSize::Custom);
    Page.SetOrientation(poPortrait);
    Page.SetWidth(210);
    Page.SetHeight(297);
    Page.SetTopMargin(10);
    Page.SetLeftMargin(10);
    Page.SetRightMargin(10);
    Page.SetBottomMargin(10);
    Page.SetInterval(12);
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
  } catch (...) {
    // Loading has to end on this path too, or the score would stay in that state; values set
    // before the exception remain.
    Score.Loaded();
    throw;
  }
  Score.Loaded();
}

} // namespace nv
