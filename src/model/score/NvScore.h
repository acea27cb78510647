// TNvScore: the score document. It owns the pieces, the page setup, the
// score-level page objects and the tables that the notation needs beside the
// music (percussion kits and map, user symbols, music and text fonts), keeps
// the layout settings and the layout results, the attached views and which
// of them is active, and tells its host about every change through its
// events. Every change that affects the layout ends in Recalculate, which is
// deferred while the update lock (BeginUpdate/EndUpdate) is held.
//
// Members are defined by the subsystem they belong to: the model's in
// src/model (NvScore*.cpp), the recalculation driver in src/layout, the
// playback steps forward to the installed INvPlaybackHooks.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/NvLayoutAccess.h"
#include "model/NvPlaybackHooks.h"
#include "model/NvScoreView.h"
#include "model/NvTypes.h"
#include "model/items/NvItem.h"
#include "model/score/NvChildList.h"
#include "model/score/NvFixedBlock.h"
#include "model/score/NvPage.h"
#include "model/score/NvScoreTypes.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/StringList.h"

namespace nv {

class TNvColumn;
class TNvMeasure;
class TNvPart;
class TNvPiece;
class TNvStaff;
class TNvVoice;
struct TNvCalcPage;
class TNvLayoutPools;
class TStream;

// A percussion kit: its name, 12 data bytes as stored (byte 6 the glyph of
// its note head, byte 8 its size in percent) and the face of that glyph.
struct TNvPercussionKit
{
  std::string Name;
  std::array<uint8_t, 12> Data{};
  std::string FontFace;

  uint8_t HeadGlyph() const { return Data[6]; }
  uint8_t HeadSize() const { return Data[8]; }
};

// A percussion map entry: byte 0 the sounding key, 1 the kit (255 = none),
// 2 the notated step (diatonic number n, n - 23 = 7 x octave + step), 3
// kept, 4 the in-use flag; then its name.
struct TNvPercussionEntry
{
  std::array<uint8_t, 9> Bytes{};
  std::string Name;

  uint8_t SoundingKey() const { return Bytes[0]; }
  uint8_t Kit() const { return Bytes[1]; }
  uint8_t NotatedStep() const { return Bytes[2]; }
  bool InUse() const { return Bytes[4] != 0; }
  // The notated MIDI key of the step, -1 when the step lies below the
  // lowest (n < 23) or the key above 127.
  int NotatedKey() const;
};

// The options of the MIDI import, set by the host before a MIDI file loads.
struct TNvMidiImportOptions
{
  uint8_t OneStaff = 0;
  uint8_t TrackNames = 0;
  uint8_t Triplet = 0;
  uint16_t Quantize = 32;
  uint8_t AutoClefs = 0;
  uint8_t HideEmpty = 0;
  uint8_t SplitKey = 60;
  uint8_t VoiceCount = 2;
};

class TNvScore : public TComponent, public TNvItemOwner
{
public:
  static constexpr uint16_t SettingsSize = 92;
  static constexpr int TextFontCount = 21;
  static constexpr uint16_t LaidOutVersion = 1028;

  explicit TNvScore(TComponent *AOwner = nullptr);
  ~TNvScore() override;

  // Deep copy from another score (see NvScoreBuild.cpp); other sources:
  // TPersistent's rule.
  void Assign(const TPersistent &Source) override;
  // Raises OnChanged with the score as sender.
  virtual void Changed();

  // --- Settings block (a file format: readers copy it, then ValidateSettings) ---
  TNvFixedBlock<SettingsSize> &Settings() { return FSettings; }
  const TNvFixedBlock<SettingsSize> &Settings() const { return FSettings; }
  // Mends what a stored block cannot mean: a MinPages above 1000 becomes 0,
  // a view style out of range the composition view, a system distance that
  // is not a finite, non-negative number 0.
  void ValidateSettings();

  int32_t Scale() const { return FSettings.I32(0); }
  bool Optimization() const { return FSettings.U8(4) != 0; }
  int32_t NoteInterval() const { return FSettings.I32(16); }
  int32_t StemLength() const { return FSettings.I32(20); }
  TNvViewStyle ViewStyle() const { return static_cast<TNvViewStyle>(FSettings.U8(24)); }
  uint8_t Align() const { return FSettings.U8(25); }
  uint8_t AutoJoin() const { return FSettings.U8(26); }
  bool JustifyFull() const { return FSettings.U8(27) != 0; }
  bool SpreadPages() const { return FSettings.U8(28) != 0; }
  bool PrintFillerBarlines() const { return FSettings.U8(29) != 0; }
  bool PrintFillerSystems() const { return FSettings.U8(30) != 0; }
  bool PrintMeasureNumbers() const { return FSettings.U8(31) != 0; }
  int32_t MinPages() const { return FSettings.I32(32); }
  uint16_t FrontPages() const { return FSettings.U16(38); }
  int16_t LayoutDistance() const { return FSettings.I16(40); }
  uint16_t MinColumnWidth() const { return FSettings.U16(42); }
  uint16_t FirstTickSpace() const { return FSettings.U16(44); }
  uint16_t MinContentWidth() const { return FSettings.U16(46); }
  uint16_t LastTickSpace() const { return FSettings.U16(48); }
  uint16_t BlobSize() const { return FSettings.U16(50); }
  uint16_t TimeSpace() const { return FSettings.U16(56); }
  uint16_t ClefSpace() const { return FSettings.U16(58); }
  uint16_t KeySpace() const { return FSettings.U16(60); }
  int16_t StartSpace() const { return FSettings.I16(62); }
  int16_t StemExtra() const { return FSettings.I16(64); }
  uint16_t AccidentalSpace() const { return FSettings.U16(66); }
  uint8_t LayoutFlags() const { return FSettings.U8(68); }
  double SystemDistance() const { return FSettings.Extended(72); }
  uint16_t StaffLineWidth() const { return FSettings.U16(82); }
  uint16_t StemWidth() const { return FSettings.U16(84); }
  uint16_t BeamWidth() const { return FSettings.U16(86); }
  uint16_t TupletLineWidth() const { return FSettings.U16(88); }

  // --- Published properties and their writers (each compares first) ---
  void SetScale(int32_t Value);
  void SetOptimization(bool Value);
  void SetNoteInterval(int32_t Value);
  void SetStemLength(int32_t Value);
  void SetViewStyle(TNvViewStyle Value);
  void SetAlign(uint8_t Value);
  void SetAutoJoin(uint8_t Value);

  TNvPage &Page() { return *FPage; }
  const TNvPage &Page() const { return *FPage; }
  void SetPage(const TNvPage &Value) { FPage->Assign(Value); }

  const std::string &NoteNames() const { return FNoteNames; }
  void SetNoteNames(const std::string &Value);
  const std::string &FlazholetName() const { return FFlazholetName; }
  void SetFlazholetName(const std::string &Value);
  TNvFrameOrientation FrameOrientation() const { return FFrameOrientation; }
  void SetFrameOrientation(TNvFrameOrientation Value);
  TNvTabulatureStyle TabulatureStyle() const { return FTabulatureStyle; }
  void SetTabulatureStyle(TNvTabulatureStyle Value);
  const std::string &InsertName() const { return FInsertName; }
  void SetInsertName(const std::string &Value);
  const std::string &OverwriteName() const { return FOverwriteName; }
  void SetOverwriteName(const std::string &Value);
  bool Pages() const { return FPages; }
  void SetPages(bool Value);
  bool AutoLyric() const { return FAutoLyric; }
  void SetAutoLyric(bool Value);
  TNvAddState AddState() const { return FAddState; }
  void SetAddState(TNvAddState Value);
  int32_t MaxUndo() const { return FMaxUndo; }
  void SetMaxUndo(int32_t Value) { FMaxUndo = Value; }

  // Stored only (the host writes them directly).
  bool AutoPages = false;
  bool AutoEffect = false;
  bool AutoVelocity = true;
  TNvAutoFillMeasure AutoFillMeasure = fmFirst;

  bool AutoMeasure() const { return FAutoMeasure; }
  void SetAutoMeasure(bool Value);
  // Read by pagination with AutoMeasure; nothing sets it.
  bool AutoMeasureExtra = false;

  // MinPages of the composition view, or the current part's in the part view.
  int GetMinPages() const;
  void SetMinPages(int Value);
  int FontScale() const { return FFontScale; }
  // Clamps to 50..150.
  void SetFontScale(int Percent);
  // Colour and music-font index given to the marks that the model creates.
  TColor NewMarkColor = 0;
  uint8_t NewMarkFont = 0;

  // --- Texts and tables ---
  std::string Composer;
  std::string Poet;
  std::string Rights;
  TStringList &StringList() { return FStringList; }
  std::vector<uint8_t> &Blob() { return FBlob; }
  const std::vector<uint8_t> &Blob() const { return FBlob; }

  TStringList &MusicFonts() { return FMusicFonts; }
  const TStringList &MusicFonts() const { return FMusicFonts; }
  const std::string &CurrentMusicFont() const { return FCurrentMusicFont; }
  void SetCurrentMusicFont(const std::string &Face)
  {
    FCurrentMusicFont = Face;
    FMusicFontMeasured = false;
  }
  // Measures the current music font at 96 pixels per inch: the text metrics
  // and the widths of "@", "A"-"F", "*", "4", "5", "M"-"R" at 144 points and
  // of "*", "4", "5", "M"-"R" at 112 points (internal units: eighths of a
  // pixel of the nominal 18- and 14-point sizes). The getters measure on
  // first use, so a score that is never laid out never loads a font.
  void MeasureMusicFont();
  // A measured width; 0 for a glyph that is not measured at that size.
  int MusicGlyphWidth(char Glyph, bool Small) const;
  const TTextMetric &MusicTextMetric() const;
  // Text-font slots (face and 32-bit tag); a stored list may grow them.
  TStringList &TextFonts() { return FTextFonts; }
  const TStringList &TextFonts() const { return FTextFonts; }
  // The face of text-font slot Index, the first slot's for a missing one.
  std::string TextFont(int Index) const;

  std::vector<TNvPercussionKit> &PercussionKits() { return FPercussionKits; }
  const std::vector<TNvPercussionKit> &PercussionKits() const { return FPercussionKits; }
  std::vector<TNvPercussionEntry> &PercussionMap() { return FPercussionMap; }
  const std::vector<TNvPercussionEntry> &PercussionMap() const { return FPercussionMap; }
  // Rebuilds the percussion lookup from the map (later entries win).
  void BuildPercussionKeys();
  // The map entry for a notated key 0..127 and a kit index (255 or a kit
  // beyond the list: the column after the last kit); nullptr when none.
  const TNvPercussionEntry *PercussionEntry(int NotatedKey, int Kit) const;
  // The map entry that sounds a key 0..127; nullptr when none.
  const TNvPercussionEntry *PercussionEntryForSound(int SoundingKey) const;
  // For a note previewed at the active view's cursor on a percussion staff:
  // Channel := 9 and Key := the sounding key of the entry for (Key, Kit).
  void PercussionNote(int Kit, int &Channel, int &Key) const;
  // The second half of PercussionNote: the lookup without the clef test.
  void PercussionKey(int Kit, int &Channel, int &Key) const;

  // User symbols, addressed by index from user-symbol marks: name and symbol
  // object (owned).
  TStringList &UserSymbols() { return FUserSymbols; }
  const TStringList &UserSymbols() const { return FUserSymbols; }

  TNvMidiImportOptions MidiImport;

  // What a load clears before it reads: pieces, page objects, percussion
  // kits, map and lookup, user symbols (so a reload never appends) and the
  // painter faults reported. The column records of the freed pieces go back
  // to the layout pools for the next layout, so repeated loads into one score
  // do not pile them up.
  void ClearDocument();

  // The messages of the painter faults reported for this document: each is
  // shown once (runtime state, never stored).
  std::set<std::string> &ReportedPaintFaults() { return FReportedPaintFaults; }

  // --- Loading ---
  // Reads a document into the score, picking the reader by the file's
  // extension (native, MIDI, MusicXML), under one update lock: the release
  // runs the one recalculation. A file that cannot be read raises, and so
  // does a bad document, with the reader's message.
  void LoadFromFile(const std::string &FileName);
  // Reads the native document standing at Stream's position.
  void LoadFromStream(TStream &Stream);

  // --- Pieces and page objects ---
  int PieceCount() const { return FPieces.Count(); }
  TNvPiece *GetPiece(int Index) const { return FPieces.Items(Index); }
  // A new piece at the end; re-lays out and repaints.
  TNvPiece *AddPiece();
  int ItemCount() const { return FItems.Count(); }
  TNvItem *GetItem(int Index) const { return FItems.Items(Index); }
  TNvItemList &Items() { return FItems; }
  // While set, an item created with the score as owner is not appended (its
  // creator inserts it), and neither is a new piece.
  bool ListSuspended() const { return FItems.Suspended(); }
  void SetListSuspended(bool Value) { FItems.SetSuspended(Value); }

  // A part with a measure (key signature and treble clef), a staff and a
  // voice in the active view's piece; nullptr without one.
  TNvPart *AddPart();
  // A page number or date mark on the active view's page (see the .cpp).
  void AddPageMark(bool SinglePage, uint8_t Byte12, uint8_t Byte24, uint16_t X, uint16_t Y,
                   const std::string &Text, uint8_t Byte13, uint8_t Byte14, int32_t Value16,
                   uint16_t Word22);
  // The largest fret count of all staves; 255 when that is 0.
  int MaxFretCount() const;

  // --- Views ---
  void AttachWindow(INvScoreView *View);
  void DetachWindow(INvScoreView *View);
  int WindowCount() const { return static_cast<int>(FViews.size()); }
  INvScoreView *GetWindow(int Index) const;
  // Clamps the active index into the list first; nullptr without views.
  INvScoreView *ActiveWindow();
  int ActiveWindowIndex() const { return FActiveIndex; }
  void SetActiveWindow(INvScoreView *View);

  // The objects at the active view's cursor; nullptr when out of range.
  TNvPiece *CurrentPiece() const;
  TNvPart *CurrentPart() const;
  TNvStaff *CurrentStaff() const;
  TNvVoice *CurrentVoice() const;
  // Measure / column Index (the cursor's measure when negative), created up
  // to it when missing.
  TNvMeasure *CurrentMeasure(int Index);
  TNvColumn *CurrentColumn(int Index);

  // Fan-out to every attached view, in list order.
  void UpdateScrollBars();
  void InvalidateWindows();
  void InvalidateRules();
  void InvalidateAddState();
  void TickWindows();
  // Bookmarks 0..9 of the active view.
  bool IsBookmarkSet(int N);
  void SetBookmark(int N);
  void GotoBookmark(int N);
  // Sends controller Controller with Value on Channel through the active
  // view's OnPlayShort while that view plays (255 = default: volume 127,
  // pan 63; values above 127 are sent as 127).
  void SendController(TObject *Sender, uint8_t Channel, uint8_t Controller, uint8_t Value);

  // --- Update lock and recalculation ---
  void BeginUpdate();
  void EndUpdate();
  int UpdateLock() const { return FUpdateLock; }
  int PendingPage() const { return FPendingPage; }
  void SetPendingPage(int Page) { FPendingPage = Page; }
  // The layout driver (src/layout).
  void Recalculate(int FromPage);
  void RecalculatePiece(int PieceIndex);
  // How many recalculations ran and from which page the last one started.
  int RecalculationCount() const { return FRecalculationCount; }
  int LastRecalculationPage() const { return FLastRecalculationPage; }
  // While set, Recalculate does not raise OnRecalculate.
  bool SuppressRecalculateEvent = false;
  // A fault of the pagination goes to the application's handler (the
  // pages laid out so far stay); while a load holds faults, the first one
  // is kept instead, for the load to raise once the layout is done.
  void HoldLayoutFaults(bool Hold) { FHoldLayoutFaults = Hold; }
  std::exception_ptr TakeLayoutFault() { return std::exchange(FLayoutFault, nullptr); }

  // --- Playback steps (forwarded to the playback hooks) ---
  void SetPlaybackHooks(INvPlaybackHooks *Hooks) { FPlaybackHooks = Hooks; }
  INvPlaybackHooks *PlaybackHooks() const;
  void BuildPlayOrder();
  void BuildDynamics();
  void ApplyDynamicsToVelocities();
  void RealizeOrnaments();

  // --- Loading state ---
  uint16_t DocumentVersion = LaidOutVersion;
  bool Importing = false;
  bool LaidOut = false;
  // Set by the MIDI import with its HideEmpty option: the next pagination
  // hides the staves without content in each system, then clears it.
  bool HideEmptyOnce = false;

  // --- Layout results (pooled and freed by the layout) ---
  std::vector<TNvCalcPage *> &PageRecords() { return FPageRecords; }
  // The record pools, made on first use and reused by every recalculation.
  TNvLayoutPools &LayoutPools()
  {
    if (!FLayoutPools)
      FLayoutPools.reset(CreateLayoutPools());
    return *FLayoutPools;
  }
  bool HasLayoutPools() const { return FLayoutPools != nullptr; }
  int PageCount = 0;
  int ColumnCounter1 = 0;
  int ColumnCounter2 = 0;

  // --- Events ---
  TNotifyEvent OnChanged;
  TNvOnChangeItem OnAddItem;
  TNvOnChangeItem OnDeleteItem;
  TNvOnChangeItem OnItemChanged;
  TNvOnChangeItem OnItemMoved;
  TNvGetChordTextEvent GetChordText;
  TNvGetChordLevelEvent GetChordLevel;
  TNotifyEvent OnUndoChanged;
  TNotifyEvent OnRecalculate;
  TNvOnGetDinamicsEvent OnGetDinamics;
  TNvOnGetDinamicsEvent OnGetEffects;
  TNvOnGetTermsEvent OnGetTerms;
  TNotifyEvent OnActiveWindowChanged;
  TNvOnGetInstrument OnGetInstrument;
  TNvOnGetVSTHandle OnGetVSTHandle;
  // Asks OnGetVSTHandle (when assigned) for the plug-in handle of every
  // part's instrument plug-in name (0 for an empty name, without asking);
  // playback sends it with the part's messages (src/playback).
  void RefreshVstHandles();
  TNvOnParceLink OnParceLink;
  TNotifyEvent PageSizeChanged;

  // What the tree classes raise through the score (each when assigned).
  void DoAddItem(TObject *Sender, TObject *Owner);
  // Exceptions of the handler are swallowed.
  void DoDeleteItem(TObject *Sender, TObject *Owner) noexcept;
  void DoItemChanged(TObject *Sender, TObject *Owner);
  void DoChanged(TObject *Sender);

  // TNvItemOwner: the score holds the page objects of the composition view.
  uint8_t OwnerType() const override { return itNone; }
  void ItemCreated(TNvItem &Item) override { FItems.Attach(&Item); }
  void ItemDestroyed(TNvItem &Item) noexcept override { FItems.Remove(&Item); }

private:
  friend class TNvPiece;
  void EnterPiece(TNvPiece *Piece);
  void LeavePiece(TNvPiece *Piece) noexcept;
  // Recalculate from page 0 and repaint: what most writers do.
  void Relayout();
  // Frees the layout records (src/layout).
  void FreeLayout() noexcept;
  // The clef kind in force at the active view's cursor, -1 when none (src/layout).
  int CursorClefKind() const;
  INvScoreView *Active() const;
  void ForEachView(void (INvScoreView::*Operation)());
  void RunPlaybackStep(void (INvPlaybackHooks::*Step)(TNvScore &));
  void SetDefaultSettings();
  void CopyFrom(const TNvScore &Other);

  TNvFixedBlock<SettingsSize> FSettings;
  std::unique_ptr<TNvPage> FPage;
  TNvChildList<TNvPiece> FPieces;
  TNvItemList FItems;
  std::vector<INvScoreView *> FViews;
  int FActiveIndex = -1;

  std::string FNoteNames = "CDEFGAB";
  std::string FFlazholetName = "FL.";
  TNvFrameOrientation FFrameOrientation = foTop;
  TNvTabulatureStyle FTabulatureStyle = tsSpecial;
  std::string FInsertName = "Insert";
  std::string FOverwriteName = "Overwrite";
  bool FPages = true;
  bool FAutoLyric = true;
  bool FAutoMeasure = true;
  TNvAddState FAddState = asOverwrite;
  int32_t FMaxUndo = 16;
  int FFontScale = 100;

  TStringList FStringList;
  TStringList FMusicFonts;
  std::string FCurrentMusicFont;
  TStringList FTextFonts;
  std::array<int32_t, 25> FGlyphWidths{};
  TTextMetric FMusicTextMetric;
  bool FMusicFontMeasured = false;
  std::vector<uint8_t> FBlob;
  std::vector<TNvPercussionKit> FPercussionKits;
  std::vector<TNvPercussionEntry> FPercussionMap;
  // Indexes into the map, -1 = none: per notated key, one cell per kit
  // column; per sounding key one cell.
  std::array<std::vector<int>, 128> FPercussionByKey;
  std::array<int, 128> FPercussionBySound;
  TStringList FUserSymbols{true};
  std::set<std::string> FReportedPaintFaults;

  int FUpdateLock = 0;
  int FPendingPage = -1;
  bool FHoldLayoutFaults = false;
  std::exception_ptr FLayoutFault;
  int FRecalculationCount = 0;
  int FLastRecalculationPage = -1;
  INvPlaybackHooks *FPlaybackHooks = nullptr;
  std::vector<TNvCalcPage *> FPageRecords;
  struct TLayoutPoolsDeleter
  {
    void operator()(TNvLayoutPools *Pools) const noexcept { DestroyLayoutPools(Pools); }
  };
  std::unique_ptr<TNvLayoutPools, TLayoutPoolsDeleter> FLayoutPools;
};

// Holds the playback locks of every view of a score for its scope: no
// playback thread of the score runs a tick meanwhile, so what the threads
// read (layout records, play orders, mute switches) may be replaced.
class TNvPlaybackGuard
{
public:
  explicit TNvPlaybackGuard(const TNvScore &Score);
  ~TNvPlaybackGuard();
  TNvPlaybackGuard(const TNvPlaybackGuard &) = delete;
  TNvPlaybackGuard &operator=(const TNvPlaybackGuard &) = delete;

private:
  std::vector<INvScoreView *> FViews; // the views locked, in order
};

} // namespace nv
