// Directions and chord symbols in the MusicXML import: dynamics (also as
// notations of a note), wedges, words, pedal marks, directives, tempo from
// sound elements, the offsets and placement of these marks, and harmony
// elements as chord symbols with their structure bytes.
//
// Offsets: MusicXML tenths become internal units (x 24 / 5), its upward y
// the model's downward offset; "below" places a mark 4 line spaces + 48
// lower.
#include <algorithm>

#include "model/items/NvChordText.h"
#include "model/score/NvColumn.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/score/NvMeasure.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/import/NvXmlWalk.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

// The kind of a dynamics mark before its child names it: no glyph.
constexpr uint8_t kNoDynamics = 255;

int Units(const TNvTag &Tag)
{
  return TXmlWalk::TenthsToUnits(XmlInt(Tag.Text, 0));
}

int16_t Offset(int Value)
{
  return ClampTo<int16_t>(Value);
}

// The y offset of a mark above the staff (48 - 5 line spaces) or below it
// (its middle 2.5 line spaces under the staff, above the first verse).
int MarkY(const TXmlWalk &W)
{
  return W.PlacementAbove ? 48 - W.LineSpaces(5) : W.LineSpaces(6) + 24;
}

// A direction's own height keeps it within a few spaces of the staff, where
// the notation's stacking of marks places it: no farther above it than a
// mark above, no farther below it than a mark below.
int NearTheStaff(const TXmlWalk &W, int Y)
{
  return std::clamp(Y, 48 - W.LineSpaces(5), W.LineSpaces(6) + 24);
}

// The top of words over the staff that give no height; a tempo mark
// without words stands on their line.
constexpr int kWordsAboveY = -160;

// A tempo mark's enclosure bits: parentheses.
constexpr uint8_t kTempoParentheses = 0x04;

// The face of a words text at eight times its size, as the layout
// measures it (8 points when it gives none).
TFontData WordsFont(const TNvLyric &Text)
{
  TFontData Font;
  Font.Name = Text.FontName().empty() ? "Arial" : Text.FontName();
  Font.PixelsPerInch = 96;
  Font.Height = -MulDiv((Text.FontSize() ? Text.FontSize() : 8) * 8, 96, 72);
  Font.Style = TFontStyles::FromBits(Text.FontStyle());
  return Font;
}

// The frame bits of a text direction for an enclosure: an oval, a circle,
// none, and a rectangle for the others (the brackets and polygons have no
// frame of their own; a rectangle is the nearest).
uint8_t TextFrameOf(std::string_view Enclosure)
{
  uint8_t Frame = TNvLyric::kRectangleFrame;
  if (Enclosure.empty() || XmlIs(Enclosure, "none"))
    Frame = 0;
  else if (XmlIs(Enclosure, "oval"))
    Frame = TNvLyric::kOvalFrame;
  else if (XmlIs(Enclosure, "circle"))
    Frame = TNvLyric::kCircleFrame;
  return static_cast<uint8_t>(Frame << TNvLyric::kFrameShift);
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
  W.Metronome = nullptr;
  W.DirectionItems.clear();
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
  case xeTrillMark:
    if (W.Mark && XmlIs(Tag.Text, "below"))
      W.Mark->SetYOffset(Offset(W.Mark->YOffset() + W.BelowStaffShift()));
    return true;
  default:
    return false;
  }
}

// A dynamics mark stands at its note's time: a direction's at the cursor
// (the next note), a note's own at that note. The mark takes its kind from
// its child; until then it draws nothing.
bool OnDynamics(TXmlWalk &W, const TNvTag &)
{
  const bool OfNote = W.Parent() == xeNotations;
  if ((W.Parent() != xeDirectionType && !OfNote) || !W.Measure)
    return false;
  W.Mark = AddMeasureMark(W, itDynamics, OfNote ? W.LastStart : W.Cursor);
  W.Mark->SetKind(kNoDynamics);
  if (OfNote && W.Note)
    W.Mark->SetStaffVoice(W.Note->StaffVoice());
  else
    W.AddToDirection(W.Mark);
  W.Mark->SetYOffset(Offset(MarkY(W)));
  return true;
}

// The dynamics the notation draws take their kind (sffz the extra forzato's
// glyph); those of the music font's letters (pppp ... ffffff, sfp, rfz, n,
// ffz, ...) their composed kind; any other text of those letters (fzp) is
// spelled in the same letters, on the glyphs' baseline and centred where the
// mark stood; any other text (other-dynamics) is printed as its own text in
// bold italics.
bool OnDynamicsKind(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeDynamics || !W.Mark || W.Mark->ItemType() != itDynamics)
    return false;
  static constexpr std::pair<int, uint8_t> kKinds[] = {
      {xeP, 0},  {xePp, 1},  {xePpp, 2}, {xeMp, 3},   {xeFp, 4},  {xeMf, 5},   {xeF, 6},
      {xeFf, 7}, {xeFff, 8}, {xeSf, 9},  {xeEsf, 10}, {xeFz, 11}, {xeSfz, 12}, {xeSffz, 10},
  };
  const int Code = W.Code;
  for (const auto &[Element, Kind] : kKinds)
    if (Element == Code) {
      W.Mark->SetKind(Kind);
      return true;
    }
  const std::string Text = Code == xeOtherDynamics ? std::string(TrimXmlText(Tag.Text))
                                                   : std::string(XmlElementName(Code));
  if (Text.empty())
    return true;
  if (const uint8_t Composed = ComposedDynamicsKind(Text)) {
    W.Mark->SetKind(Composed);
    return true;
  }
  TNvMark &Mark = *W.Mark;
  auto *Words = static_cast<TNvLyric *>(CreateItemOfKind(itWords, W.Measure));
  Words->SetStart(Mark.Start());
  Words->SetStaffVoice(Mark.StaffVoice());
  Words->SetXOffset(Mark.XOffset());
  Words->SetYOffset(Mark.YOffset());
  if (const std::string Glyphs = DynamicsLetterGlyphs(Text); !Glyphs.empty()) {
    SetMusicGlyphs(W, *Words, Glyphs, kMarkGlyphSize, Mark.XOffset(), Mark.YOffset());
  } else {
    Words->SetFontStyle(3); // bold italic
    Words->Lines().Add(Text);
  }
  W.MoveDirectionStaff(&Mark, Words);
  delete W.Mark;
  W.Mark = nullptr;
  W.TextItem = Words;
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
    // The wedge starts at its own time (after a backup too); its default-x
    // is the engraver's position of the same time, not a move from it.
    TNvMark *Wedge = AddMeasureMark(W, itDynamics, W.Cursor);
    Wedge->SetKind(Crescendo ? 50 : 51);
    // default-y counts from the staff's top line whatever the placement, as
    // the wedge's offset does.
    Wedge->SetYOffset(Offset(W.DefaultY != 0 ? -W.DefaultY : MarkY(W)));
    W.AddToDirection(Wedge);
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

// Words of any part: playing instructions (pizz., arco, solo, a 2) belong to
// their own staves.
bool OnWords(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeDirectionType || !W.Measure)
    return false;
  auto *Words = static_cast<TNvLyric *>(CreateItemOfKind(itWords, W.Measure));
  Words->SetStart(static_cast<uint16_t>(W.Cursor));
  Words->SetFontName(W.WordFace);
  Words->Lines().Add(WithoutMusicSigns(TrimXmlText(Tag.Text)));
  Words->SetYOffset(Offset(W.PlacementAbove ? kWordsAboveY : W.BelowStaffShift()));
  Words->SetFlags(
      static_cast<uint8_t>(Words->Flags() | TextFrameOf(W.AttributeOf(W.Index, "enclosure"))));
  // Words after words of the same direction run on along their line.
  const auto Before = std::find_if(W.DirectionItems.rbegin(), W.DirectionItems.rend(),
                                   [](const TNvItem *Item) { return Item->ItemType() == itWords; });
  if (Before != W.DirectionItems.rend()) {
    const auto &Text = static_cast<const TNvLyric &>(**Before);
    const std::string Line = Text.Lines().Count() > 0 ? Text.Lines().Strings(0) : "";
    Words->SetXOffset(Offset(Text.XOffset() + TextWidth(WordsFont(Text), Line)));
    Words->SetYOffset(Text.YOffset());
  }
  W.AddToDirection(Words);
  W.TextItem = Words;
  W.Mark = nullptr;
  return true;
}

// A pedal mark at the cursor, at most the measure length - 1: down (kind
// 0) or up (1); a pedal drawn by its line plays without a sign of its own.
TNvMark &AddPedal(TXmlWalk &W, uint8_t Kind, bool UnderLine)
{
  const int Start = std::clamp(W.Cursor, 0, std::max(W.MeasureLength(*W.Measure) - 1, 0));
  TNvMark *Pedal = AddMeasureMark(W, itPedal, Start);
  W.AddToDirection(Pedal);
  Pedal->SetKind(Kind);
  Pedal->SetFlags(UnderLine ? kPedalDrawnByLine : 0);
  Pedal->SetYOffset(Offset(W.PlacementAbove ? 0 : W.BelowStaffShift()));
  return *Pedal;
}

// A change lifts the pedal and presses it again at once: the sign of the
// release, then the press beside it.
bool OnPedal(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeDirectionType || !W.Measure)
    return false;
  const std::string_view Type = W.AttributeOf(W.Index, "type");
  const bool UnderLine = ReadPedalLine(W);
  const bool Down = XmlIs(Type, "start") || XmlIs(Type, "resume");
  if (XmlIs(Type, "change")) {
    AddPedal(W, 1, UnderLine);
    TNvMark &Again = AddPedal(W, 0, UnderLine);
    Again.SetXOffset(Offset(W.LineSpaces(2)));
    W.Mark = &Again;
  } else if (!XmlIs(Type, "continue")) {
    W.Mark = &AddPedal(W, Down ? 0 : 1, UnderLine);
  }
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
  // A direction's default-x is where the engraver put the mark of its time,
  // which the layout places itself: only relative-x moves it (to the
  // right). Vertical offsets count upwards in MusicXML.
  const bool Direction = Parent == xeWords || Parent == xeDynamics || Parent == xePedal;
  if (Direction && X && !Relative)
    return true;
  if (Parent == xeWords) {
    if (TNvLyric *Text = W.TextItem) {
      if (X)
        Text->SetXOffset(Offset(Text->XOffset() + Value));
      else if (Relative)
        Text->SetYOffset(Offset(Text->YOffset() - Value));
      else // default-y is the baseline's; the layout places the text's top
        Text->SetYOffset(Offset(-Value - GetTextMetrics(WordsFont(*Text)).tmAscent));
    }
    return true;
  }
  if (Parent == xeWedge) {
    if (!Relative)
      (X ? W.DefaultX : W.DefaultY) = Value;
    else if (W.Wedge)
      X ? W.Wedge->SetXOffset(Offset(W.Wedge->XOffset() + Value))
        : W.Wedge->SetYOffset(Offset(W.Wedge->YOffset() - Value));
    return true;
  }
  const bool Marked = Parent == xeDynamics || Parent == xePedal ||
                      (Relative ? Parent == xeArpeggiate : Parent == xeTurn);
  if (!Marked)
    return false;
  if (TNvMark *Mark = W.Mark) {
    if (X)
      Mark->SetXOffset(Offset(Relative ? Mark->XOffset() + Value : -Value));
    else if (Relative)
      Mark->SetYOffset(Offset(Mark->YOffset() - Value));
    else
      Mark->SetYOffset(Offset(NearTheStaff(W, -Value)));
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

// A words text's size: points, or one of the CSS names, which stand in
// their CSS ratios to the words' default 8 points.
bool OnWordsFontSize(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeWords || !W.TextItem)
    return false;
  static constexpr std::pair<std::string_view, int> kNamedSizes[] = {
      {"xx-small", 5}, {"x-small", 6}, {"small", 7},   {"medium", 8},
      {"large", 10},   {"x-large", 12}, {"xx-large", 16}};
  const std::string_view Text = TrimXmlText(Tag.Text);
  int Points = 0;
  for (const auto &[Name, Size] : kNamedSizes)
    if (XmlIs(Text, Name))
      Points = Size;
  if (Points == 0)
    Points = XmlInt(Text, 0); // rounded; 0 for anything else
  if (Points > 0)
    W.TextItem->SetFontSize(static_cast<uint8_t>(std::clamp(Points, 4, 96)));
  return true;
}

// A direction's staff element puts what the direction made on that staff
// of the part (the finishing gives it the staff's first voice).
bool OnDirectionStaff(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeDirection)
    return false;
  const int Staff = std::clamp(XmlInt(Tag.Text, 1), 1, 16) - 1;
  for (TNvItem *Item : W.DirectionItems)
    W.DirectionStaves[Item] = Staff;
  return true;
}

// A direction's offset moves what it made by that many divisions.
bool OnDirectionOffset(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeDirection || !W.Measure)
    return false;
  const int Shift = W.TickAt(W.CursorDivisions + XmlInt(Tag.Text, 0)) - W.Cursor;
  const int Last = std::max(W.MeasureLength(*W.Measure) - 1, 0);
  for (TNvItem *Item : W.DirectionItems) {
    if (auto *Mark = dynamic_cast<TNvMark *>(Item))
      Mark->SetStart(static_cast<uint16_t>(std::clamp(Mark->Start() + Shift, 0, Last)));
    else if (auto *Text = dynamic_cast<TNvLyric *>(Item))
      Text->SetStart(static_cast<uint16_t>(std::clamp(Text->Start() + Shift, 0, Last)));
  }
  return true;
}

bool OnDirective(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeMeasure || !W.Measure)
    return false;
  auto *Text = static_cast<TNvLyric *>(CreateItemOfKind(itWords, W.Measure));
  Text->SetStart(static_cast<uint16_t>(W.Cursor));
  Text->Lines().Add(WithoutMusicSigns(TrimXmlText(Tag.Text)));
  W.TextItem = Text;
  W.Mark = nullptr;
  return true;
}

bool OnSound(TXmlWalk &W, const TNvTag &)
{
  return W.Parent() == xeMeasure || W.Parent() == xeDirection;
}

// The tempo mark of the column at the cursor (one per tick, whichever part
// names it), made when missing: a quarter and its beats per minute.
TNvMark &TempoMarkAtCursor(TXmlWalk &W)
{
  TNvColumn &Column = *W.ColumnAt(W.Measure->GetIndex());
  // A tempo after the measure's last note stands at its last tick.
  const int Tick = std::clamp(W.Cursor, 0, std::max(W.MeasureLength(*W.Measure) - 1, 0));
  for (TNvItem *Item : Column.Items())
    if (Item->ItemType() == itTempo && static_cast<TNvMark *>(Item)->Start() == Tick)
      return static_cast<TNvMark &>(*Item);
  auto *Mark = new TNvMark(&Column);
  Mark->SetItemType(itTempo);
  Mark->SetKind(2);
  Mark->SetStart(static_cast<uint16_t>(Tick));
  Mark->SetYOffset(-100);
  return *Mark;
}

// The first tempo is the piece's; each later one a tempo mark in the column.
// A metronome mark shows its tempo where it stands, the first one too.
bool OnTempo(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeSound)
    return false;
  const auto Tempo = static_cast<uint16_t>(std::clamp(XmlInt(Tag.Text, 60), 1, 0xFFFF));
  const bool First = !W.TempoSeen;
  if (First) {
    W.TempoSeen = true;
    W.Piece.Block().SetU16(4, Tempo);
  }
  if (!W.Measure || (First && !W.Metronome))
    return true;
  TNvMark &Mark = W.Metronome ? *W.Metronome : TempoMarkAtCursor(W);
  // A metronome's own number stands as written; the sound plays it.
  if (!W.Metronome || Mark.Value() == 0)
    Mark.SetValue(Tempo);
  return true;
}

bool OnMetronome(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeDirectionType || !W.Measure)
    return false;
  W.Metronome = &TempoMarkAtCursor(W);
  // After the words of its direction, on their line and in parentheses, as
  // one mark: "Moderato (crotchet = 85)". The file may ask for them too.
  bool Parenthesised = XmlIs(W.AttributeOf(W.Index, "parentheses"), "yes");
  const auto Words = std::find_if(W.DirectionItems.begin(), W.DirectionItems.end(),
                                  [](const TNvItem *Item) { return Item->ItemType() == itWords; });
  if (Words != W.DirectionItems.end()) {
    const auto &Text = static_cast<const TNvLyric &>(**Words);
    const std::string Line = Text.Lines().Count() > 0 ? Text.Lines().Strings(0) : "";
    W.Metronome->SetXOffset(
        Offset(Text.XOffset() + TextWidth(WordsFont(Text), Line) + W.LineSpaces(2)));
    W.Metronome->SetYOffset(Offset(W.Metronome->YOffset() + Text.YOffset() - kWordsAboveY));
    Parenthesised = true;
  }
  W.Metronome->SetKind(2);
  W.MetronomeUnits = 0;
  // Dots cleared; the enclosure (bits 2-3) 1 for parentheses.
  W.Metronome->SetFlags(static_cast<uint8_t>((W.Metronome->Flags() & ~(0x3C | kTempoEquation)) |
                                             (Parenthesised ? kTempoParentheses : 0)));
  return true;
}

// The beat note (its value code: 0 whole ... 7 a 128th), its dots and the
// beats per minute of a metronome mark. A second beat note makes the mark
// an equation of the two (a metric modulation), which keeps the tempo.
bool OnMetronomePart(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeMetronome || !W.Metronome || Tag.Attribute)
    return false;
  TNvMark &Mark = *W.Metronome;
  const bool Second = W.MetronomeUnits > 1;
  switch (W.Code) {
  case xeBeatUnit: {
    int Code = 0;
    for (int Value = 512; Value > XmlNoteTypeValue(Tag.Text, 128) && Code < 7; Value /= 2)
      ++Code;
    if (++W.MetronomeUnits == 1) {
      Mark.SetKind(static_cast<uint8_t>(Code));
    } else if (W.MetronomeUnits == 2) {
      Mark.SetFlags(Mark.Flags() | kTempoEquation);
      Mark.SetRightExtension(static_cast<int16_t>(Code));
      Mark.SetValue(0);
    }
    break;
  }
  case xeBeatUnitDot: {
    const int Field = Second ? Mark.RightExtension() : Mark.Flags();
    const int Dots = std::min(((Field >> 4) & 3) + 1, 2);
    if (Second)
      Mark.SetRightExtension(static_cast<int16_t>((Field & ~0x30) | Dots << 4));
    else if (W.MetronomeUnits == 1)
      Mark.SetFlags(static_cast<uint8_t>((Field & ~0x30) | Dots << 4));
    break;
  }
  default: // per-minute
    if (!(Mark.Flags() & kTempoEquation))
      Mark.SetValue(static_cast<uint16_t>(std::clamp(XmlInt(Tag.Text, 0), 0, 0xFFFF)));
    break;
  }
  return true;
}

// A column mark of the current measure at the cursor.
TNvMark *AddColumnMark(TXmlWalk &W, uint8_t Type)
{
  auto *Mark = new TNvMark(W.ColumnAt(W.Measure->GetIndex()));
  Mark->SetItemType(Type);
  Mark->SetStart(static_cast<uint16_t>(W.Cursor));
  return Mark;
}

// Rehearsal marks, segno and coda stand over the system, once per tick
// whichever part names them; a measure has one rehearsal mark (the layout
// letters them by measure), the first.
bool ColumnHasMarkAt(TXmlWalk &W, uint8_t Type)
{
  TNvColumn &Column = *W.ColumnAt(W.Measure->GetIndex());
  return std::any_of(Column.Items().begin(), Column.Items().end(), [&](const TNvItem *Item) {
    return Item->ItemType() == Type &&
           (Type == itRehearsal || static_cast<const TNvMark *>(Item)->Start() == W.Cursor);
  });
}

// A rehearsal mark counts its own letters or numbers (the layout numbers
// them in order); framed as the file says, in a box unless told otherwise.
// The number of a rehearsal mark's text: its value as a number, or as
// letters ("A" 1 ... "Z" 26, "AA" 27); 0 for any other text.
int RehearsalNumber(std::string_view Text, bool &Digits)
{
  Digits = !Text.empty() &&
           std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; });
  if (Digits)
    return std::clamp(XmlInt(Text, 0), 0, 0x7FFF);
  const char First =
      static_cast<char>(std::toupper(static_cast<unsigned char>(Text.empty() ? 0 : Text[0])));
  if (First < 'A' || First > 'Z' || Text.size() > 3 ||
      !std::all_of(Text.begin(), Text.end(),
                   [&](char C) { return std::toupper(static_cast<unsigned char>(C)) == First; }))
    return 0;
  return static_cast<int>(Text.size() - 1) * 26 + (First - 'A') + 1;
}

// A rehearsal mark of letters or a number is the column's, numbered as the
// file says; any other text, or a second mark in one measure (the notation
// letters by measure), stands as bold words over the staff, in the frame
// the file names (a rectangle unless told otherwise).
bool OnRehearsal(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeDirectionType || !W.Measure)
    return false;
  const std::string_view Text = TrimXmlText(Tag.Text);
  bool Digits = false;
  const int Number = RehearsalNumber(Text, Digits);
  if (Number == 0 || ColumnHasMarkAt(W, itRehearsal)) {
    if (Text.empty() || !W.InFirstPart())
      return true;
    auto *Words = static_cast<TNvLyric *>(CreateItemOfKind(itWords, W.Measure));
    Words->SetStart(static_cast<uint16_t>(W.Cursor));
    Words->Lines().Add(WithoutMusicSigns(Text));
    Words->SetFontStyle(1); // bold
    Words->SetFontSize(10);
    Words->SetYOffset(Offset(kWordsAboveY - W.LineSpaces(2)));
    Words->SetFlags(static_cast<uint8_t>(
        Words->Flags() | TextFrameOf(W.AttributeOf(W.Index, "enclosure", "square"))));
    W.AddToDirection(Words);
    W.TextItem = Words;
    return true;
  }
  const std::string_view Enclosure = W.AttributeOf(W.Index, "enclosure", "square");
  uint8_t Flags = XmlIs(Enclosure, "circle") ? 8 : XmlIs(Enclosure, "none") ? 0 : 4;
  if (Digits)
    Flags |= 128;
  TNvMark *Mark = AddColumnMark(W, itRehearsal);
  Mark->SetFlags(Flags);
  Mark->SetValue(static_cast<uint16_t>(Number));
  // Over the measure number that the first measure of a system shows.
  Mark->SetYOffset(static_cast<int16_t>(-W.LineSpaces(3)));
  return true;
}

bool OnSegnoCoda(TXmlWalk &W, const TNvTag &)
{
  const uint8_t Type = W.Code == xeSegno ? itSegno : itCoda;
  if (W.Parent() != xeDirectionType || !W.Measure || ColumnHasMarkAt(W, Type))
    return false;
  // Over the staff, clear of its top line.
  AddColumnMark(W, Type)->SetYOffset(static_cast<int16_t>(-W.LineSpaces(3)));
  return true;
}

// An octave shift: a line over the notes it displaces, which the notes stand
// under as written (an octave from their sounding pitch); the layout makes
// them sound where the file says.
bool OnOctaveShift(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeDirectionType || !W.Measure || !W.Part)
    return false;
  const std::string_view Type = W.AttributeOf(W.Index, "type");
  const int Size = XmlInt(W.AttributeOf(W.Index, "size", "8"), 8);
  TXmlOctaveShift &Shift = W.OctaveShifts[W.Part];
  if (XmlIs(Type, "up") || XmlIs(Type, "down")) {
    const bool Down = XmlIs(Type, "down"); // displayed lower: 8va
    const bool Fifteen = Size >= 15;
    W.Mark = AddMeasureMark(W, itOctaveLine, W.Cursor);
    W.Mark->SetKind(static_cast<uint8_t>((Down ? 0 : 1) + (Fifteen ? 2 : 0)));
    W.AddToDirection(W.Mark);
    Shift = TXmlOctaveShift{W.Mark, (Down ? -1 : 1) * (Fifteen ? 2 : 1)};
  } else if (XmlIs(Type, "stop") && Shift.Line && Shift.Line->OwnerMeasure() &&
             Shift.Line->OwnerMeasure()->Part() == W.Part) {
    const int Ticks =
        W.TicksBetween(*Shift.Line->OwnerMeasure(), Shift.Line->Start(), *W.Measure, W.Cursor);
    Shift.Line->SetValue(static_cast<uint16_t>(std::clamp(Ticks, 0, 0xFFFF)));
    Shift = TXmlOctaveShift{};
  }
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
  // The root letter starts where the note's head does, as engravers set it.
  H.Chord->SetAlignment(TNvChord::kAlignHeadsLeft);
  WriteStructure(H);
  return true;
}

// The text a kind is shown with after its root.
std::string_view KindSuffix(std::string_view Kind)
{
  static constexpr std::pair<std::string_view, std::string_view> kSuffixes[] = {
      {"major", ""},
      {"minor", "m"},
      {"augmented", "+"},
      {"diminished", "dim"},
      {"dominant", "7"},
      {"major-seventh", "maj7"},
      {"minor-seventh", "m7"},
      {"diminished-seventh", "dim7"},
      {"augmented-seventh", "+7"},
      {"half-diminished", "m7\xE2\x99\xAD"
                          "5"},
      {"major-minor", "m(maj7)"},
      {"major-sixth", "6"},
      {"minor-sixth", "m6"},
      {"dominant-ninth", "9"},
      {"major-ninth", "maj9"},
      {"minor-ninth", "m9"},
      {"dominant-11th", "11"},
      {"major-11th", "maj11"},
      {"minor-11th", "m11"},
      {"dominant-13th", "13"},
      {"major-13th", "maj13"},
      {"minor-13th", "m13"},
      {"suspended-second", "sus2"},
      {"suspended-fourth", "sus4"},
      {"power", "5"},
      {"Neapolitan", "N6"},
      {"Italian", "It+6"},
      {"French", "Fr+6"},
      {"German", "Ger+6"},
      {"pedal", "ped"},
      {"Tristan", "Tristan"},
  };
  for (const auto &[Name, Suffix] : kSuffixes)
    if (XmlIs(Kind, Name))
      return Suffix;
  return {};
}

// Whether the structure bytes say all that the chord shows: a kind of the
// table, no degrees, and no augmented or diminished chord on an altered root
// (whose bits the kind takes).
bool StructureSaysAll(const TXmlHarmony &H)
{
  if (H.HasText || !H.Degrees.empty())
    return false;
  const int Index = XmlChordKind(H.Kind);
  if (Index == 1 && !XmlIs(H.Kind, "minor"))
    return false; // a kind outside the table
  if (Index >= 7 && Index <= 9)
    return false; // diminished-seventh, half-diminished and major-minor
  return !((Index == 2 || Index == 3) && H.RootAlter != 0);
}

// The sharp and flat signs of a chord symbol (U+266F, U+266D), which the
// music font draws.
std::string AlterSign(int Alter)
{
  return Alter > 0 ? "\xE2\x99\xAF" : Alter < 0 ? "\xE2\x99\xAD" : "";
}

std::string DegreeText(const TXmlHarmony::TDegree &Degree)
{
  const std::string Sign = AlterSign(Degree.Alter);
  const std::string Value = std::to_string(Degree.Value);
  if (XmlIs(Degree.Type, "subtract"))
    return "no" + Value;
  // An added degree that is altered reads as its alteration (maj7#11).
  if (XmlIs(Degree.Type, "alter") || !Sign.empty())
    return Sign + Value;
  return "add" + Value;
}

// The runs of a chord symbol whose structure cannot say what it shows: the
// root as written, the kind's text (the file's own, or the kind's usual
// one) with its degrees, and the bass. Otherwise no runs: the host is asked for the text, and the
// structure gives it when the host gives none.
void WriteRuns(TXmlHarmony &H)
{
  if (!H.Chord)
    return;
  std::vector<TNvChordRun> &Runs = H.Chord->Runs();
  Runs.clear();
  if (StructureSaysAll(H))
    return;
  // Each run follows the one before it.
  const auto Add = [&Runs](const std::string &Text) {
    TNvChordRun Run;
    Run.Text = Text;
    if (!Runs.empty())
      Run.Data[2] = static_cast<uint8_t>(Runs.size() - 1);
    Runs.push_back(Run);
  };
  if (XmlIs(H.Kind, "none")) {
    Add("N.C.");
    return;
  }
  const auto Name = [](uint8_t Byte, int Alter) {
    const int Bits = Alter > 0 ? 16 : Alter < 0 ? 32 : 0;
    return ChordNoteName(static_cast<uint8_t>(std::min(Byte & 0x0F, 6) | Bits));
  };
  Add(Name(H.Root, H.RootAlter));
  std::string Kind = H.HasText ? H.Text : std::string(KindSuffix(H.Kind));
  for (const TXmlHarmony::TDegree &Degree : H.Degrees)
    Kind += DegreeText(Degree);
  if (!Kind.empty())
    Add(Kind);
  if (H.HasBass)
    Add("/" + Name(H.Bass, (H.Bass & 16) ? 1 : (H.Bass & 32) ? -1 : 0));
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
  WriteRuns(H);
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
  H.Kind = std::string(TrimXmlText(Tag.Text));
  H.KindBytes = kBytes[Kind];
  if (Kind == 2)
    H.Root |= 16;
  else if (Kind == 3)
    H.Root |= 32;
  WriteStructure(H);
  WriteRuns(H);
  return true;
}

// The kind's own text is what the file shows after the root.
bool OnKindText(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeKind || !W.Harmony.Chord)
    return false;
  TXmlHarmony &H = W.Harmony;
  H.HasText = true;
  H.Text = Tag.Text;
  WriteRuns(H);
  return true;
}

bool OnDegree(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeHarmony || !W.Harmony.Chord)
    return false;
  W.Harmony.Degrees.emplace_back();
  return true;
}

bool OnDegreePart(TXmlWalk &W, const TNvTag &Tag)
{
  TXmlHarmony &H = W.Harmony;
  if (W.Parent() != xeDegree || !H.Chord || H.Degrees.empty() || Tag.Attribute)
    return false;
  TXmlHarmony::TDegree &Degree = H.Degrees.back();
  if (W.Code == xeDegreeValue)
    Degree.Value = std::clamp(XmlInt(Tag.Text, 0), 0, 99);
  else if (W.Code == xeDegreeAlter)
    Degree.Alter = XmlInt(Tag.Text, 0);
  else
    Degree.Type = std::string(TrimXmlText(Tag.Text));
  WriteRuns(H);
  return true;
}

} // namespace

void SetMusicGlyphs(const TXmlWalk &W, TNvLyric &Text, const std::string &Glyphs, int Size,
                    int CentreX, int Baseline)
{
  TFontData Font;
  Font.Name = W.Score.CurrentMusicFont();
  Font.PixelsPerInch = 96;
  Font.Height = -MulDiv(Size * 8, 96, 72);
  Text.SetFontName(Font.Name);
  Text.SetFontSize(static_cast<uint8_t>(Size));
  Text.SetXOffset(Offset(CentreX - TextWidth(Font, Glyphs) / 2));
  Text.SetYOffset(Offset(Baseline - GetTextMetrics(Font).tmAscent));
  Text.Lines().Clear();
  Text.Lines().Add(Glyphs);
}

void AddDirectionHandlers(TXmlHandlerTable &Table)
{
  static constexpr std::pair<int, TXmlHandler> kHandlers[] = {
      {xeDirection, OnDirection},
      {xePlacement, OnPlacement},
      {xeDynamics, OnDynamics},
      {xeP, OnDynamicsKind},
      {xePp, OnDynamicsKind},
      {xePpp, OnDynamicsKind},
      {xeMp, OnDynamicsKind},
      {xeFp, OnDynamicsKind},
      {xeMf, OnDynamicsKind},
      {xeF, OnDynamicsKind},
      {xeFf, OnDynamicsKind},
      {xeFff, OnDynamicsKind},
      {xeSf, OnDynamicsKind},
      {xeEsf, OnDynamicsKind},
      {xeFz, OnDynamicsKind},
      {xeSfz, OnDynamicsKind},
      {xePppp, OnDynamicsKind},
      {xePpppp, OnDynamicsKind},
      {xeFfff, OnDynamicsKind},
      {xeFffff, OnDynamicsKind},
      {xePppppp, OnDynamicsKind},
      {xeFfffff, OnDynamicsKind},
      {xeSfp, OnDynamicsKind},
      {xeSfpp, OnDynamicsKind},
      {xeRf, OnDynamicsKind},
      {xeRfz, OnDynamicsKind},
      {xeSffz, OnDynamicsKind},
      {xeN, OnDynamicsKind},
      {xePf, OnDynamicsKind},
      {xeSfzp, OnDynamicsKind},
      {xeOtherDynamics, OnDynamicsKind},
      {xeWedge, OnWedge},
      {xeType, OnWedgeType},
      {xeWords, OnWords},
      {xePedal, OnPedal},
      {xeDefaultX, OnPosition},
      {xeDefaultY, OnPosition},
      {xeRelativeX, OnPosition},
      {xeRelativeY, OnPosition},
      {xeFontStyle, OnFontStyle},
      {xeFontWeight, OnFontStyle},
      {xeFontSize, OnWordsFontSize},
      {xeStaff, OnDirectionStaff},
      {xeOffset, OnDirectionOffset},
      {xeDirective, OnDirective},
      {xeSound, OnSound},
      {xeTempo, OnTempo},
      {xeMetronome, OnMetronome},
      {xeBeatUnit, OnMetronomePart},
      {xeBeatUnitDot, OnMetronomePart},
      {xePerMinute, OnMetronomePart},
      {xeRehearsal, OnRehearsal},
      {xeSegno, OnSegnoCoda},
      {xeCoda, OnSegnoCoda},
      {xeOctaveShift, OnOctaveShift},
      {xeHarmony, OnHarmony},
      {xeRoot, OnRoot},
      {xeRootStep, OnChordPart},
      {xeRootAlter, OnChordPart},
      {xeBassStep, OnChordPart},
      {xeBassAlter, OnChordPart},
      {xeKind, OnKind},
      {xeText, OnKindText},
      {xeDegree, OnDegree},
      {xeDegreeValue, OnDegreePart},
      {xeDegreeAlter, OnDegreePart},
      {xeDegreeType, OnDegreePart},
  };
  for (const auto &[Code, Handler] : kHandlers)
    AddHandler(Table, Code, Handler);
}

} // namespace nv
