/*
 * Builds the playback controls and keeps them in step with the active view. A moved track or a
 * clicked scale label ends in SetTempoScale or SetTone, which change the view and then read its
 * value back into the track and its hint. FUpdating marks the track moves made by the code itself,
 * so that they don't reach the view again. The constructor creates the controls mostly without
 * places, DoCreate loads the settings and arranges them, and DoShow sizes the form.
 * PreferredClientSize measures the controls where they stand, so ArrangeControls has to run before
 * it.
 */
#include "app/panels/Playing.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "app/documents/FileEditor.h"
#include "app/main/ProgramModule.h"
#include "app/main/ToolbarArt.h"
#include "app/main/WindowPlacement.h"
#include "app/panels/TrackPictures.h"
#include "components/controls/KaCharButton.h"
#include "components/controls/KaImageTrack.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "components/text/Routins.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Settings.h"
#include "render/NvObjectPictures.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

constexpr const char *Section = "FPlaying";
constexpr TColor PanelColor = TColor(15855340);
// The first place of the panel: in from the main window's right edge (clear
// of the scroll bar, the document tabs and the close button), and
// down from its client top past the menu and the tool bar.
constexpr int FirstPlaceMargin = 60;
constexpr int FirstPlaceTop = 64;

// The time boxes, the metronome button above them, the tracks beside them.
constexpr int BoxWidth = 78;
constexpr int BoxHeight = 19;
constexpr int MetronomeHeight = 20;
constexpr int TrackWidth = 16;
constexpr int TrackHeight = 66;
constexpr int ThumbLength = 10;
constexpr int LabelOffset = 18; // a scale label's left from its track's
constexpr int LabelWidth = 28;
constexpr int LabelHeight = 11;

// Callers assign OnChange to the returned track afterwards, so setting the range here cannot reach
// their handlers. The bounds give the size only; the place comes later.
TKaImageTrack *MakeTrack(TComponent *Owner, TWinControl *Parent, const char *Name, int Min, int Max)
{
  auto *T = new TKaImageTrack(Owner);
  T->SetName(Name);
  T->SetParent(Parent);
  T->SetOrientation(toVertical);
  T->SetColor(PanelColor);
  T->SetBounds(0, 0, TrackWidth, TrackHeight);
  // Has to follow SetOrientation, because DrawTrackPictures reads the orientation to choose the
  // axes of the pictures and the thumb's size.
  DrawTrackPictures(*T, TrackWidth, ThumbLength);
  T->SetMin(Min);
  T->SetMax(Max);
  return T;
}

} // namespace

// Multiplies before dividing, as 50 / 100 would be 0 in integers. The result is cut, not rounded:
// 50% of 125 is 6250 / 100 = 62.
std::string TempoHintText(const std::string &Word, int TempoScale, int PieceTempo)
{
  return Word + " = " + std::to_string(TempoScale) + "%" + " * " + std::to_string(PieceTempo) +
         " = " + std::to_string(PieceTempo * TempoScale / 100);
}

TFPlaying::TFPlaying(TFProgramModule &Main, TSettingsStore &Store)
    : TForm(&Main), FMain(Main), FStore(Store)
{
  SetCaption("Playback");
  SetBorderIcons({biSystemMenu, biMinimize});
  SetFormStyle(fsStayOnTop);
  SetDragKind(dkDock);
  // Lets the form's OnKeyDown see keys while one of its controls has the focus.
  SetKeyPreview(true);
  SetColor(PanelColor);
  SetClientWidth(180);
  SetClientHeight(82);
  FLPlaying = new TKaFormLanguage(this);
  FLPlaying->SetName("FLPlaying");

  PClient = new TPanel(this);
  PClient->SetName("PClient");
  PClient->SetParent(this);
  PClient->SetAlign(alClient);
  PClient->SetBevelOuter(bvNone);
  PClient->SetCaption("");
  // Only a docked arrangement depends on the panel's height; a floating one has fixed places and
  // needs no new pass when the size changes.
  PClient->OnResize = [this](TObject *) {
    if (Docked())
      ArrangeControls();
  };

  CBMetronome = new TKaCharButton(this);
  CBMetronome->SetName("CBMetronome");
  CBMetronome->SetParent(PClient);
  CBMetronome->SetBounds(2, 2, BoxWidth, MetronomeHeight);
  // A group of one button that may also be up works as a switch, whose Down state CBMetronomeClick
  // passes on.
  CBMetronome->SetGroupIndex(1);
  CBMetronome->SetAllowAllUp(true);
  CBMetronome->SetFlat(true);
  CBMetronome->SetHint("Metronome <O>");
  CBMetronome->SetShowHint(true);
  TBitmap Glyph;
  DrawToolbarPicture(Glyph, tiTempo);
  CBMetronome->SetGlyph(Glyph);
  CBMetronome->OnClick = [this](TObject *) { CBMetronomeClick(); };

  // Takes the member pointers by reference and fills them in. Frame, face and transparent label
  // are created in the order in which they lie over one another; PlaceBox in ArrangeControls moves
  // the three together.
  auto TimeBox = [this](const char *Outer, const char *Inner, const char *Text, TShape *&Box,
                        TShape *&Face, TLabel *&Label) {
    Box = new TShape(this);
    Box->SetName(Outer);
    Box->SetParent(PClient);
    Box->SetBounds(0, 0, BoxWidth, BoxHeight);
    Box->Brush().SetColor(TColor(0xF8F8F8));
    Box->Pen().SetColor(TColor(0x8A847E));
    Face = new TShape(this);
    Face->SetName(Inner);
    Face->SetParent(PClient);
    Face->SetBounds(0, 0, BoxWidth - 6, BoxHeight - 4);
    Face->Brush().SetColor(TColor(0x3A3430));
    Face->Pen().SetColor(TColor(0x3A3430));
    Label = new TLabel(this);
    Label->SetName(Text);
    Label->SetParent(PClient);
    Label->SetTransparent(true);
    Label->SetBounds(0, 0, BoxWidth - 14, BoxHeight - 4);
    Label->SetAlignment(taCenter);
    Label->SetLayout(tlCenter);
    Label->Font().SetColor(TColor(0x90F0B0));
    Label->Font().SetStyle({fsBold});
    Label->SetCaption("00:00:00");
  };
  TimeBox("SFullTime", "SFullTime1", "LFullTime", SFullTime, SFullTime1, LFullTime);
  TimeBox("SPlayTime", "SPlayTime1", "LPlayTime", SPlayTime, SPlayTime1, LPlayTime);

  // A click calls the setter directly and not through the track, which follows when the setter
  // updates the hint.
  auto ScaleLabel = [this](const char *Name, const char *Caption, std::function<void()> Click) {
    auto *L = new TLabel(this);
    L->SetName(Name);
    L->SetParent(PClient);
    L->SetCaption(Caption);
    L->SetBounds(0, 0, LabelWidth, LabelHeight);
    L->Font().SetHeight(-9);
    L->SetCursor(crHandPoint);
    L->OnClick = [Click = std::move(Click)](TObject *) { Click(); };
    return L;
  };
  // The range is the negated scale, so that 200% is the track's minimum and stands at the top,
  // beside LTempo200. The transposition track is turned round in the same way.
  TBTempo = MakeTrack(this, PClient, "TBTempo", -200, -25);
  TBTempo->SetShowHint(true);
  TBTempo->OnChange = [this](TObject *) { TBTempoChange(); };
  LTempo200 = ScaleLabel("LTempo200", "200%", [this] { SetTempoScale(200); });
  LTempo100 = ScaleLabel("LTempo100", "100%", [this] { SetTempoScale(100); });
  LTempo25 = ScaleLabel("LTempo25", "25%", [this] { SetTempoScale(25); });
  TBTone = MakeTrack(this, PClient, "TBTone", -12, 12);
  TBTone->SetShowHint(true);
  TBTone->OnChange = [this](TObject *) { TBToneChange(); };
  LTone12 = ScaleLabel("LTone12", "+12", [this] { SetTone(12); });
  LTone0 = ScaleLabel("LTone0", "0", [this] { SetTone(0); });
  LTone_12 = ScaleLabel("LTone_12", "-12", [this] { SetTone(-12); });

  // Built with the panel but never shown: nothing acts on it.
  PEqualizer = new TPanel(this);
  PEqualizer->SetName("PEqualizer");
  PEqualizer->SetParent(PClient);
  PEqualizer->SetVisible(false);
  PEqualizer->SetBounds(0, 0, 10 * (TrackWidth + 2), TrackHeight);
  for (std::size_t I = 0; I < TBEqualizer.size(); ++I) {
    const std::string Name = "TBEqualizer" + std::to_string(I + 1);
    TBEqualizer[I] = MakeTrack(this, PEqualizer, Name.c_str(), -127, 127);
    // Tracks are 18 pixels apart: the tenth starts at 162 and ends at 178, within the panel's 180.
    TBEqualizer[I]->SetLeft(int(I) * (TrackWidth + 2));
  }

  OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState Shift) { FormKeyDown(Key, Shift); };
}

TFPlaying::~TFPlaying()
{
  // The base form still exists here, so its bounds can be read. Once they are stored, the next
  // DoCreate restores them and DoShow no longer picks a first place.
  WriteRegString(Section, "Bounds", FormatStoredBounds({Left(), Top(), Width(), Height()}), FStore);
}

void TFPlaying::DoCreate()
{
  if (TKaFormDesigner *Look = ApplyFormSkin(this, 3)) {
    // Buttons 1 and 2 are used below, so the skin must have at least three.
    if (Look->Buttons().Count() > 2) {
      Look->Buttons().Items(1)->OnClick = [this](TObject *) {
        // Tested at the click and not now, since the main window may set OnAttach after the panel
        // is created.
        if (OnAttach)
          OnAttach();
      };
      Look->Buttons().Items(2)->SetVisible(true);
      Look->Buttons().Items(2)->OnClick = [this](TObject *) { ToggleButtonAlign(); };
    }
  }
  // Set again after the skin, so that the panel colour holds whatever the skin did to the form.
  SetColor(PanelColor);
  PClient->SetColor(Color());
  const std::string Bounds = ReadRegString(Section, "Bounds", "", FStore);
  FPlaceOnShow = Bounds.empty();
  if (!Bounds.empty()) {
    const TStoredBounds B = ParseStoredBounds(Bounds, {Left(), Top(), Width(), Height()});
    SetBounds(B.Left, B.Top, B.Width, B.Height);
  }
  CBMetronome->SetDown(FMain.PlayMetronome());
  {
    // Puts the track at 100% without the change handler passing that on to an open view.
    FUpdating = true;
    TBTempo->SetPosition(-100);
    FUpdating = false;
  }
  // Any stored value other than 1 becomes 0, so the field is 0 or 1, as ToggleButtonAlign needs to
  // flip it.
  FButtonAlign = ReadRegInteger(Section, "ButtonAlign", 0, FStore) == 1 ? 1 : 0;
  ArrangeControls();
  TForm::DoCreate();
}

void TFPlaying::DoShow()
{
  // Sized before it is placed, because the first place is worked out from the form's width.
  const TSize Size = PreferredClientSize();
  SetClientWidth(std::min(Size.cx, FMain.ClientWidth()));
  SetClientHeight(std::min(Size.cy, FMain.ClientHeight()));
  // The flag is cleared before Docked is asked, so a first show while docked uses it up too.
  if (std::exchange(FPlaceOnShow, false) && !Docked()) {
    // Never placed before: the main window's top right corner, under its
    // menu and tool bar, rather than over them at the screen's corner.
    const TPoint Corner = FMain.ClientToScreen(TPoint{FMain.ClientWidth(), 0});
    // With the corner at 1200 and a width of 190 the left edge is 950; on a narrow main window it
    // stops at 0.
    SetLeft(std::max(0, Corner.X - Width() - FirstPlaceMargin));
    SetTop(Corner.Y + FirstPlaceTop);
  }
  if (TNvWindow *View = ActiveView())
    ShowTotalTime(View->GetTotalTime());
  TForm::DoShow();
}

void TFPlaying::Resize()
{
  TForm::Resize();
  // Acts only when the whole window is past the edge: at a width of 180, a left of -200 becomes 0
  // while -180 stays.
  if (Left() < -Width())
    SetLeft(0);
  if (Top() + ClientHeight() < 0)
    SetTop(0);
}

void TFPlaying::Activate()
{
  TForm::Activate();
  FMain.ToolSheetActivated(FMain.ToolPanelSheet(tpPlaying));
}

void TFPlaying::Deactivate()
{
  TForm::Deactivate();
  FMain.ToolSheetDeactivated(FMain.ToolPanelSheet(tpPlaying));
}

void TFPlaying::DoClose(TCloseAction &Action)
{
  TForm::DoClose(Action);
  FMain.ToolSheetActivated(nullptr);
}

TNvWindow *TFPlaying::ActiveView() const
{
  TFFileEditor *E = FMain.GetActiveEditor();
  return E ? E->GetActiveView() : nullptr;
}

// Read from PClient's parent and not from a flag, so it changes as soon as the panel is moved; the
// controls follow when ArrangeControls next runs.
bool TFPlaying::Docked() const
{
  return PClient->Parent() != this;
}

int TFPlaying::TempoScale() const
{
  return -TBTempo->Position();
}

int TFPlaying::Tone() const
{
  return -TBTone->Position();
}

void TFPlaying::ShowTotalTime(double Milliseconds)
{
  LFullTime->SetCaption(MillisecondsToTime(std::int64_t(Milliseconds)));
}

void TFPlaying::ShowPlayTime(double Milliseconds)
{
  LPlayTime->SetCaption(MillisecondsToTime(std::int64_t(Milliseconds)));
}

void TFPlaying::UpdateTempoHint()
{
  TNvWindow *View = ActiveView();
  if (!View)
    return;
  // Moving the track can call TBTempoChange, which would set the view's scale and come back here.
  FUpdating = true;
  // Taken from the view and not from the caller, so track and hint show what the view really
  // holds.
  TBTempo->SetPosition(-View->TempoScale());
  FUpdating = false;
  TBTempo->SetHint(
      TempoHintText(FLPlaying->GetString(0), View->TempoScale(), View->GetPieceTempo()));
}

void TFPlaying::UpdateToneHint()
{
  TNvWindow *View = ActiveView();
  if (!View)
    return;
  FUpdating = true;
  TBTone->SetPosition(-View->Tone());
  FUpdating = false;
  TBTone->SetHint(FLPlaying->GetString(1) + " " + std::to_string(View->Tone()));
}

void TFPlaying::ShowTrackHint(TKaImageTrack &Track)
{
  // A hint is popped up only over a track that can be seen, for example not for a change made
  // while the panel is hidden.
  if (Track.Showing())
    Application().ShowHint(Track, Track.ClientToScreen(TPoint{20, 20}));
}

void TFPlaying::TBTempoChange()
{
  if (!FUpdating)
    SetTempoScale(-TBTempo->Position());
}

void TFPlaying::SetTempoScale(int Scale)
{
  if (TNvWindow *View = ActiveView()) {
    // The view comes first, since UpdateTempoHint reads the scale from it, and the hint is shown
    // last so that it has the new text.
    View->SetTempoScale(Scale);
    UpdateTempoHint();
    ShowTrackHint(*TBTempo);
  }
}

void TFPlaying::TBToneChange()
{
  if (!FUpdating)
    SetTone(-TBTone->Position());
}

void TFPlaying::SetTone(int Tone)
{
  if (TNvWindow *View = ActiveView()) {
    // Same order as in SetTempoScale: view, then track and hint text, then the hint window.
    View->SetTone(Tone);
    UpdateToneHint();
    ShowTrackHint(*TBTone);
  }
}

void TFPlaying::CBMetronomeClick()
{
  FMain.SetPlayMetronome(CBMetronome->Down());
}

void TFPlaying::FormKeyDown(std::uint16_t &Key, TShiftState)
{
  switch (Key) {
  case 'O':
    // Turns the switch over and then reports its new state through the same handler as a mouse
    // click. The key code is that of the letter key, so Shift makes no difference.
    CBMetronome->SetDown(!CBMetronome->Down());
    CBMetronomeClick();
    break;
  case ' ':
  case 178: // media stop
  case 179: // media play/pause
    FMain.AStopExecute();
    break;
  default:
    break;
  }
}

namespace {

// Bottom of the row layout's lowest control (the "-12" and "25%" labels) plus the margin.
constexpr int RowLayoutHeight = TrackHeight + 7;
// The column's elapsed-time box, and its tracks below the boxes.
constexpr int ColumnPlayTop = MetronomeHeight + BoxHeight + 4;
// ColumnPlayTop is 20 + 19 + 4 = 43, which puts the tracks at 43 + 19 + 1 = 63.
constexpr int ColumnTrackTop = ColumnPlayTop + BoxHeight + 1;

} // namespace

// Chooses one of three layouts: compact for a low docked sheet, a row for a floating row or a
// higher sheet, and a column when floating only. It sets bounds alone and never the form's size,
// which DoShow and ToggleButtonAlign do.
void TFPlaying::ArrangeControls()
{
  CBMetronome->SetBounds(2, 2, BoxWidth, MetronomeHeight);
  const bool Row = FButtonAlign == 0 || Docked();
  // A panel that has no height yet counts as not compact, through the test for more than 0.
  const int Room = PClient->ClientHeight();
  // A docked sheet lower than the row layout gets everything side by side, in the same order.
  const bool Compact = Docked() && Room > 0 && Room < RowLayoutHeight;
  const int FullTop = MetronomeHeight + 3;
  // The four without a value are set in each branch below; a new layout has to set them as well.
  int BoxLeft = 2, FullBoxTop = FullTop, PlayLeft = 2, PlayTop, TempoLeft, TempoTop, ToneLeft;
  int Track = TrackHeight;
  if (Compact) {
    BoxLeft = PlayLeft = BoxWidth + 4;
    FullBoxTop = 2;
    PlayTop = 2 + BoxHeight + 1;
    // Stacked boxes need 22 + 19 + 2 = 43 pixels. A lower sheet gets the elapsed time beside the
    // total, at 82 + 78 + 2 = 162, and the tracks move right with it.
    if (PlayTop + BoxHeight + 2 > Room) {
      PlayTop = 2;
      PlayLeft = BoxLeft + BoxWidth + 2;
    }
    TempoLeft = PlayLeft + BoxWidth + 4;
    TempoTop = 2;
    ToneLeft = TempoLeft + 48;
    // Room for the thumb is kept even on a very low sheet: a height of 40 gives a track of 36, and
    // 10 gives 14.
    Track = std::max(ThumbLength + 4, Room - 4);
  } else if (Row) {
    PlayTop = FullTop + BoxHeight + 1;
    TempoLeft = BoxWidth + 4;
    TempoTop = 2;
    ToneLeft = BoxWidth + 52;
  } else {
    PlayTop = ColumnPlayTop;
    TempoLeft = 2;
    TempoTop = ColumnTrackTop;
    ToneLeft = TempoLeft + 48;
  }
  auto PlaceBox = [](TShape *Box, TShape *Face, TLabel *Label, int Left, int Top) {
    Box->SetBounds(Left, Top, BoxWidth, BoxHeight);
    Face->SetBounds(Left + 3, Top + 2, BoxWidth - 6, BoxHeight - 4);
    Label->SetBounds(Left + 7, Top + 2, BoxWidth - 14, BoxHeight - 4);
  };
  PlaceBox(SFullTime, SFullTime1, LFullTime, BoxLeft, FullBoxTop);
  PlaceBox(SPlayTime, SPlayTime1, LPlayTime, PlayLeft, PlayTop);
  TBTempo->SetBounds(TempoLeft, TempoTop, TrackWidth, Track);
  TBTone->SetBounds(ToneLeft, TempoTop, TrackWidth, Track);
  // The scale labels sit beside their tracks at the marks' heights, shrunk with a shorter track.
  const int Base = Row ? 0 : ColumnTrackTop;
  auto LabelTop = [&](int Offset) {
    // Multiplied before dividing to keep precision. At a height of 40 the track is 36, so offset
    // 58 becomes 58 * 30 / 60 = 29 and the top 31; the limit below pulls it up to 40 - 11 = 29 to
    // keep the label whole.
    const int Top = Base + 2 + Offset * (Track - 6) / (TrackHeight - 6);
    return Compact ? std::min(Top, Room - LabelHeight) : Top;
  };
  LTempo200->SetBounds(TempoLeft + LabelOffset, LabelTop(0), LabelWidth, LabelHeight);
  // 100% lies 100 of the range's 175 steps below 200%, so its label stands below the middle, while
  // tone 0 is midway at 29.
  LTempo100->SetBounds(TempoLeft + LabelOffset, LabelTop(34), LabelWidth, LabelHeight);
  LTempo25->SetBounds(TempoLeft + LabelOffset, LabelTop(58), LabelWidth, LabelHeight);
  LTone12->SetBounds(ToneLeft + LabelOffset, LabelTop(0), LabelWidth, LabelHeight);
  LTone0->SetBounds(ToneLeft + LabelOffset, LabelTop(29), LabelWidth, LabelHeight);
  LTone_12->SetBounds(ToneLeft + LabelOffset, LabelTop(58), LabelWidth, LabelHeight);
}

// Takes the larger of a wanted size and what the controls need. For a floating column the label
// LTone12 ends at 50 + 18 + 28 = 96, so the width is at least 98, and the height is at least 63 +
// 66 + 25 = 154.
TSize TFPlaying::PreferredClientSize() const
{
  const bool Row = FButtonAlign == 0 || Docked();
  const TSize Wanted = Row ? TSize{SFullTime->Width() + 100, 64 + Height() - ClientHeight()}
                           : TSize{64 + Width() - ClientWidth(),
                                   ColumnTrackTop + TBTempo->Height() + 25};
  // The column's width leaves out the transposition track; what is shown
  // keeps a margin of 2.
  int Right = 0, Bottom = 0;
  // These reach farthest right or down in one layout or another. A control that reaches farther
  // has to be added here, or the form may cut it.
  const std::initializer_list<const TControl *> Shown = {CBMetronome, SFullTime, SPlayTime, TBTone,
                                                         LTone12,     LTone_12,  LTempo25};
  for (const TControl *C : Shown) {
    Right = std::max(Right, C->Left() + C->Width());
    Bottom = std::max(Bottom, C->Top() + C->Height());
  }
  return TSize{std::max(Wanted.cx, Right + 2), std::max(Wanted.cy, Bottom + 2)};
}

void TFPlaying::ToggleButtonAlign()
{
  // A docked panel is a row whatever the setting, so the stored choice is left as it is.
  if (Docked())
    return;
  FButtonAlign = 1 - FButtonAlign;
  // Has to come before the size is asked for, which is measured from the new places.
  ArrangeControls();
  const TSize Size = PreferredClientSize();
  SetClientWidth(Size.cx);
  SetClientHeight(Size.cy);
  // Stored at once, unlike the bounds, which wait for the destructor.
  WriteRegInteger(Section, "ButtonAlign", FButtonAlign, FStore);
}

} // namespace nv
