// Directions and chord symbols in the MusicXML import: dynamics (also as
// notations of a note), wedges, words, pedal marks, directives, tempo from
// sound elements, the offsets and placement of these marks, and harmony
// elements as chord symbols with their structure bytes.
//
// Offsets: MusicXML tenths become internal units (x 24 / 5), its upward y
// the model's downward offset; "below" places a mark 4 line spaces + 48
// lower.
#include <algorithm>

#include "model/NvChordText.h"
#include "model/NvColumn.h"
#include "model/NvLyricItems.h"
#include "model/NvMark.h"
#include "model/NvMeasure.h"
#include "model/NvNotes.h"
#include "model/NvPiece.h"
#include "model/NvScore.h"
#include "model/import/NvXmlWalk.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

int Units(const TNvTag &Tag)
{
  return TXmlWalk::TenthsToUnits(XmlInt(Tag.Text, 0));
}

int16_t Offset(int Value)
{
  return ClampTo<int16_t>(Value);
}

// The y offset of a mark above the staff (48 - 5 line spaces) or below it
// (7 line spaces + 48).
int MarkY(const TXmlWalk &W)
{
  return W.PlacementAbove ? 48 - W.LineSpaces(5) : W.LineSpaces(7) + 48;
}

int BelowShift(const TXmlWalk &W)
{
  return W.LineSpaces(4) + 48;
}

TNvMark *AddMeasureMark(TXmlWalk &W, uint8_t Type, int Start)
{
  auto *Mark = new TNvMark(W.Measure);
  Mark->SetItemType(Type);
  Mark->SetStart(static_cast<uint16_t>(std::clamp(Start, 0, 0xFFFF)));
  return Mark;
}

// --- directions ---

// A direction's placement and what it made start anew, so that a staff
// element moves only this direction's mark or text.
bool OnDirection(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeMeasure || !W.Measure)
    return false;
  W.PlacementAbove = false;
  W.Mark = nullptr;
  W.TextItem = nullptr;
  return true;
}

bool OnPlacement(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute)
    return false;
  switch (W.Parent()) {
  case xeDirection:
    W.PlacementAbove = XmlIs(Tag.Text, "above");
    return true;
  case xeDynamics:
  case xePedal:
  case xeTurn:
    if (W.Mark && XmlIs(Tag.Text, "below"))
      W.Mark->SetYOffset(Offset(W.Mark->YOffset() + BelowShift(W)));
    return true;
  default:
    return false;
  }
}

bool OnDynamics(TXmlWalk &W, const TNvTag &)
{
  if ((W.Parent() != xeDirectionType && W.Parent() != xeNotations) || !W.Measure)
    return false;
  W.Mark = AddMeasureMark(W, itDynamics, W.Cursor);
  if (W.Note)
    W.Mark->SetStaffVoice(W.Note->StaffVoice());
  W.Mark->SetYOffset(Offset(MarkY(W)));
  return true;
}

bool OnDynamicsKind(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeDynamics || !W.Mark || W.Mark->ItemType() != itDynamics)
    return false;
  static constexpr std::pair<int, uint8_t> kKinds[] = {
      {xeP, 0},  {xePp, 1},  {xePpp, 2}, {xeMp, 3},   {xeFp, 4},  {xeMf, 5},   {xeF, 6},
      {xeFf, 7}, {xeFff, 8}, {xeSf, 9},  {xeEsf, 10}, {xeFz, 11}, {xeSfz, 12},
  };
  const int Code = W.Code;
  for (const auto &[Element, Kind] : kKinds)
    if (Element == Code)
      W.Mark->SetKind(Kind);
  return true;
}

bool OnWedge(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeDirectionType || !W.Measure)
    return false;
  W.DefaultX = W.DefaultY = 0;
  return true;
}

// The offsets that an element's default-x and default-y attributes give,
// wherever the attributes stand among the others.
void ReadDefaults(TXmlWalk &W, int Element)
{
  W.DefaultX = TXmlWalk::TenthsToUnits(XmlInt(W.AttributeOf(Element, "default-x"), 0));
  W.DefaultY = TXmlWalk::TenthsToUnits(XmlInt(W.AttributeOf(Element, "default-y"), 0));
}

bool OnWedgeType(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeWedge || !W.Measure)
    return false;
  const bool Crescendo = XmlIs(Tag.Text, "crescendo");
  if (Crescendo || XmlIs(Tag.Text, "diminuendo")) {
    ReadDefaults(W, W.ElementOf(W.Index));
    TNvMark *Wedge = AddMeasureMark(W, itDynamics, W.LastStart);
    Wedge->SetKind(Crescendo ? 50 : 51);
    Wedge->SetXOffset(Offset(-W.DefaultX));
    // default-y counts from the staff's top line whatever the placement, as
    // the wedge's offset does.
    Wedge->SetYOffset(Offset(W.DefaultY != 0 ? -W.DefaultY : MarkY(W)));
    W.Wedge = Wedge;
    W.Mark = Wedge;
  } else if (XmlIs(Tag.Text, "stop") && W.Wedge && W.Wedge->OwnerMeasure() &&
             W.Wedge->OwnerMeasure()->Part() == W.Part) {
    int Ticks = W.TicksBetween(*W.Wedge->OwnerMeasure(), W.Wedge->Start(), *W.Measure, W.Cursor);
    if (Ticks != 0)
      Ticks -= 2;
    W.Wedge->SetValue(static_cast<uint16_t>(std::clamp(Ticks, 0, 0xFFFF)));
    W.Wedge = nullptr;
  }
  return true;
}

bool OnWords(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeDirectionType || !W.Measure || !W.InFirstPart())
    return false;
  auto *Words = static_cast<TNvLyric *>(CreateItemOfKind(itWords, W.Measure));
  Words->SetStart(static_cast<uint16_t>(W.Cursor));
  Words->Lines().Add(std::string(TrimXmlText(Tag.Text)));
  Words->SetYOffset(Offset(W.PlacementAbove ? -160 : W.LineSpaces(4) + 48));
  W.TextItem = Words;
  W.Mark = nullptr;
  return true;
}

bool OnPedal(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeDirectionType || !W.Measure)
    return false;
  const int Start = std::clamp(W.Cursor, 0, std::max(W.MeasureLength(*W.Measure) - 1, 0));
  W.Mark = AddMeasureMark(W, itPedal, Start);
  W.Mark->SetKind(1);
  W.Mark->SetYOffset(Offset(W.PlacementAbove ? 0 : BelowShift(W)));
  return true;
}

bool OnPedalType(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xePedal || !W.Mark || W.Mark->ItemType() != itPedal)
    return false;
  W.Mark->SetKind(XmlIs(Tag.Text, "start") ? 0 : 1);
  return true;
}

// default-x, default-y, relative-x and relative-y of the direction marks,
// the words, wedges and slurs.
bool OnPosition(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute)
    return false;
  const int Code = W.Code;
  const bool X = Code == xeDefaultX || Code == xeRelativeX;
  const bool Relative = Code == xeRelativeX || Code == xeRelativeY;
  const int Value = Units(Tag);
  const int Parent = W.Parent();
  if (Parent == xeWords) {
    if (TNvLyric *Text = W.TextItem) {
      if (X)
        Text->SetXOffset(Offset(Text->XOffset() + (Relative ? Value : -Value)));
      else
        Text->SetYOffset(Offset(Text->YOffset() + (Relative ? Value : -Value)));
    }
    return true;
  }
  if (Parent == xeWedge) {
    if (!Relative)
      (X ? W.DefaultX : W.DefaultY) = Value;
    else if (W.Wedge)
      X ? W.Wedge->SetXOffset(Offset(W.Wedge->XOffset() + Value))
        : W.Wedge->SetYOffset(Offset(W.Wedge->YOffset() + Value));
    return true;
  }
  const bool Marked = Parent == xeDynamics || Parent == xePedal ||
                      (Relative ? Parent == xeArpeggiate : Parent == xeTurn);
  if (!Marked)
    return false;
  if (TNvMark *Mark = W.Mark) {
    if (X)
      Mark->SetXOffset(Offset(Relative ? Mark->XOffset() + Value : -Value));
    else
      Mark->SetYOffset(Offset(Relative ? Mark->YOffset() + Value : -Value));
  }
  return true;
}

bool OnFontStyle(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeWords || !W.TextItem)
    return false;
  if (W.Code == xeFontStyle && XmlIs(Tag.Text, "italic"))
    W.TextItem->SetFontStyle(W.TextItem->FontStyle() | 2);
  else if (W.Code == xeFontWeight && XmlIs(Tag.Text, "bold"))
    W.TextItem->SetFontStyle(W.TextItem->FontStyle() | 1);
  return true;
}

// A direction on the second staff moves this direction's mark, or its
// text, down by a staff and a system interval.
bool OnDirectionStaff(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeDirection)
    return false;
  if (XmlInt(Tag.Text, 1) == 2) {
    const int Shift = W.LineSpaces(4) + W.SystemIntervalUnits();
    if (W.Mark)
      W.Mark->SetYOffset(Offset(W.Mark->YOffset() + Shift));
    else if (W.TextItem)
      W.TextItem->SetYOffset(Offset(W.TextItem->YOffset() + Shift));
  }
  return true;
}

bool OnDirective(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeMeasure || !W.Measure)
    return false;
  auto *Text = static_cast<TNvLyric *>(CreateItemOfKind(itWords, W.Measure));
  Text->SetStart(static_cast<uint16_t>(W.Cursor));
  Text->Lines().Add(std::string(TrimXmlText(Tag.Text)));
  W.TextItem = Text;
  W.Mark = nullptr;
  return true;
}

bool OnSound(TXmlWalk &W, const TNvTag &)
{
  return W.Parent() == xeMeasure || W.Parent() == xeDirection;
}

// The first tempo is the piece's; each later one a tempo mark in the column
// (one per tick, whichever part names it).
bool OnTempo(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeSound)
    return false;
  const auto Tempo = static_cast<uint16_t>(std::clamp(XmlInt(Tag.Text, 60), 1, 0xFFFF));
  if (!W.TempoSeen) {
    W.TempoSeen = true;
    W.Piece.Block().SetU16(4, Tempo);
    return true;
  }
  if (!W.Measure)
    return true;
  TNvColumn &Column = *W.ColumnAt(W.Measure->GetIndex());
  TNvMark *Mark = nullptr;
  for (TNvItem *Item : Column.Items())
    if (Item->ItemType() == itTempo && static_cast<TNvMark *>(Item)->Start() == W.LastStart)
      Mark = static_cast<TNvMark *>(Item);
  if (!Mark) {
    Mark = new TNvMark(&Column);
    Mark->SetItemType(itTempo);
    Mark->SetKind(2);
    Mark->SetStart(static_cast<uint16_t>(W.LastStart));
    Mark->SetYOffset(-100);
  }
  Mark->SetValue(Tempo);
  return true;
}

// --- chord symbols ---

void WriteStructure(TXmlHarmony &H)
{
  std::vector<uint8_t> &S = H.Chord->Structure();
  S.clear();
  S.push_back(static_cast<uint8_t>(1 + H.KindBytes.size()));
  S.push_back(H.HasBass ? 1 : 0);
  S.push_back(H.Root);
  S.insert(S.end(), H.KindBytes.begin(), H.KindBytes.end());
  if (H.HasBass)
    S.push_back(H.Bass);
}

uint8_t Altered(uint8_t Byte, std::string_view Alter)
{
  const int Value = XmlInt(Alter, 0);
  return static_cast<uint8_t>(Byte | (Value == 1 ? 16 : Value == -1 ? 32 : 0));
}

bool OnHarmony(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeMeasure || !W.Measure)
    return false;
  W.Harmony = TXmlHarmony{};
  return true;
}

bool OnRoot(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeHarmony || !W.Measure)
    return false;
  TXmlHarmony &H = W.Harmony;
  H = TXmlHarmony{};
  H.Chord = new TNvChord(W.Measure);
  H.Chord->SetStart(static_cast<uint16_t>(W.Cursor));
  H.Chord->SetYOffset(-128);
  WriteStructure(H);
  return true;
}

// Steps and alterations of the root and the bass.
bool OnChordPart(TXmlWalk &W, const TNvTag &Tag)
{
  TXmlHarmony &H = W.Harmony;
  const int Code = W.Code;
  const bool Root = Code == xeRootStep || Code == xeRootAlter;
  if (!H.Chord || W.Parent() != (Root ? xeRoot : xeBass))
    return false;
  uint8_t &Byte = Root ? H.Root : H.Bass;
  H.HasBass = H.HasBass || !Root;
  if (Code == xeRootStep || Code == xeBassStep)
    Byte = static_cast<uint8_t>((Byte & 0xF0) | XmlStep(Tag.Text));
  else
    Byte = Altered(Byte, Tag.Text);
  if (Code == xeRootAlter)
    H.RootAlter = XmlInt(Tag.Text, 0);
  WriteStructure(H);
  return true;
}

// The bytes after the root per chord kind (index of the kind table); the
// root's own bits mark augmented (sharp) and diminished (flat).
bool OnKind(TXmlWalk &W, const TNvTag &Tag)
{
  TXmlHarmony &H = W.Harmony;
  if (W.Parent() != xeHarmony || !H.Chord)
    return false;
  static const std::vector<uint8_t> kBytes[21] = {
      {48, 16}, {32, 16}, {},       {},       {18},     {18, 48}, {32, 18},
      {},       {},       {},       {48, 17}, {32, 17}, {19},     {48, 19},
      {32, 19}, {20},     {48, 20}, {32, 20}, {21},     {48, 21}, {32, 21},
  };
  const int Kind = XmlChordKind(Tag.Text);
  H.KindBytes = kBytes[Kind];
  if (Kind == 2)
    H.Root |= 16;
  else if (Kind == 3)
    H.Root |= 32;
  WriteStructure(H);
  return true;
}

bool OnKindText(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeKind || !W.Harmony.Chord)
    return false;
  // A chord with its kind's own text is drawn from its runs alone: the root
  // goes first, so that the text follows its letter.
  TXmlHarmony &H = W.Harmony;
  std::vector<TNvChordRun> &Runs = H.Chord->Runs();
  if (Runs.empty()) {
    TNvChordRun Root;
    // The alteration as the file writes it (the kind may have set the
    // root's bits for augmented and diminished).
    const int Alteration = H.RootAlter > 0 ? 16 : H.RootAlter < 0 ? 32 : 0;
    Root.Text = ChordNoteName(static_cast<uint8_t>(std::min(H.Root & 0x0F, 6) | Alteration));
    Runs.push_back(Root);
  }
  TNvChordRun Run;
  Run.Text = Tag.Text;
  Runs.push_back(Run);
  return true;
}

} // namespace

void AddDirectionHandlers(TXmlHandlerTable &Table)
{
  static constexpr std::pair<int, TXmlHandler> kHandlers[] = {
      {xeDirection, OnDirection},  {xePlacement, OnPlacement}, {xeDynamics, OnDynamics},
      {xeP, OnDynamicsKind},       {xePp, OnDynamicsKind},     {xePpp, OnDynamicsKind},
      {xeMp, OnDynamicsKind},      {xeFp, OnDynamicsKind},     {xeMf, OnDynamicsKind},
      {xeF, OnDynamicsKind},       {xeFf, OnDynamicsKind},     {xeFff, OnDynamicsKind},
      {xeSf, OnDynamicsKind},      {xeEsf, OnDynamicsKind},    {xeFz, OnDynamicsKind},
      {xeSfz, OnDynamicsKind},     {xeWedge, OnWedge},         {xeType, OnWedgeType},
      {xeType, OnPedalType},       {xeWords, OnWords},         {xePedal, OnPedal},
      {xeDefaultX, OnPosition},    {xeDefaultY, OnPosition},   {xeRelativeX, OnPosition},
      {xeRelativeY, OnPosition},   {xeFontStyle, OnFontStyle}, {xeFontWeight, OnFontStyle},
      {xeStaff, OnDirectionStaff}, {xeDirective, OnDirective}, {xeSound, OnSound},
      {xeTempo, OnTempo},          {xeHarmony, OnHarmony},     {xeRoot, OnRoot},
      {xeRootStep, OnChordPart},   {xeRootAlter, OnChordPart}, {xeBassStep, OnChordPart},
      {xeBassAlter, OnChordPart},  {xeKind, OnKind},           {xeText, OnKindText},
  };
  for (const auto &[Code, Handler] : kHandlers)
    AddHandler(Table, Code, Handler);
}

} // namespace nv
