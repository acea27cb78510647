// Lines of the MusicXML import: brackets, dashes and pedal lines of
// directions, which run from their start to their stop over or under the
// staff; glissandos and slides, which join two notes; and the bracket of a
// chord that is not to be spread.
//
// Directions' lines are bracket lines: hooks down or up as their ends ask,
// an end without a hook told by the mark's flags, the file's line type as
// the pen. A line between notes is a plain line (a glyph line without its
// glyph), or a wavy line for a wavy glissando; the finishing puts its ends
// at the notes' heads once the clefs are known.
#include <algorithm>

#include "model/items/NvMark.h"
#include "model/notation/NvNotation.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/import/NvXmlWalk.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

constexpr uint8_t kHooksDown = 0;
constexpr uint8_t kHooksUp = 1;
constexpr uint8_t kSolid = 0;
constexpr uint8_t kDashed = 1;
constexpr uint8_t kDotted = 2;

uint8_t PenOf(std::string_view LineType, uint8_t Default)
{
  return XmlIs(LineType, "dashed")   ? kDashed
         : XmlIs(LineType, "dotted") ? kDotted
         : XmlIs(LineType, "solid")  ? kSolid
                                     : Default;
}

int LineNumber(const TXmlWalk &W)
{
  return XmlInt(W.AttributeOf(W.Index, "number", "1"), 1);
}

TXmlWalk::TLineKey KeyOf(const TXmlWalk &W, int Code)
{
  return {W.Part, Code, LineNumber(W)};
}

// A bracket line of the direction being read at the cursor: over the staff
// or under it as the direction is placed, or at the file's height.
TNvMark &OpenDirectionLine(TXmlWalk &W, int Code, int Y)
{
  auto *Line = new TNvMark(W.Measure);
  Line->SetItemType(itBracketLine);
  Line->SetStart(static_cast<uint16_t>(std::clamp(W.Cursor, 0, 0xFFFF)));
  Line->SetYOffset(ClampTo<int16_t>(Y));
  W.AddToDirection(Line);
  W.OpenLines[KeyOf(W, Code)] = Line;
  return *Line;
}

// The open line of this element and number ends at the cursor, just before
// what stands there; answers it (nullptr when none is open in this part).
TNvMark *CloseDirectionLine(TXmlWalk &W, int Code)
{
  const auto It = W.OpenLines.find(KeyOf(W, Code));
  if (It == W.OpenLines.end())
    return nullptr;
  TNvMark *Line = It->second;
  W.OpenLines.erase(It);
  if (!Line->OwnerMeasure())
    return nullptr;
  int Ticks = W.TicksBetween(*Line->OwnerMeasure(), Line->Start(), *W.Measure, W.Cursor);
  if (Ticks > 2)
    Ticks -= 2;
  Line->SetValue(static_cast<uint16_t>(std::clamp(Ticks, 0, 0xFFFF)));
  return Line;
}

// The height of a direction's line: the file's default-y from the top line,
// else over or under the staff.
int DirectionLineY(TXmlWalk &W)
{
  const int DefaultY = TXmlWalk::TenthsToUnits(XmlInt(W.AttributeOf(W.Index, "default-y"), 0));
  if (DefaultY != 0)
    return -DefaultY;
  return W.PlacementAbove ? -W.LineSpaces(2) : W.LineSpaces(6);
}

// A hook's direction, or none.
bool HookOf(std::string_view End, uint8_t &Kind)
{
  if (XmlIs(End, "down") || XmlIs(End, "both") || XmlIs(End, "arrow"))
    Kind = kHooksDown;
  else if (XmlIs(End, "up"))
    Kind = kHooksUp;
  else
    return false;
  return true;
}

// <bracket> and <dashes>: a bracket with its hooks, dashes without any.
bool OnDirectionLine(TXmlWalk &W, const TNvTag &Tag)
{
  if (Tag.Attribute || W.Parent() != xeDirectionType || !W.Measure || !W.Part)
    return false;
  const std::string_view Type = W.AttributeOf(W.Index, "type");
  const bool Dashes = W.Code == xeDashes;
  if (XmlIs(Type, "start")) {
    TNvMark &Line = OpenDirectionLine(W, W.Code, DirectionLineY(W));
    uint8_t Kind = W.PlacementAbove ? kHooksDown : kHooksUp;
    const bool Hook = !Dashes && HookOf(W.AttributeOf(W.Index, "line-end"), Kind);
    Line.SetKind(Kind);
    Line.SetFlags(static_cast<uint8_t>((Hook ? 0 : kLineWithoutStartHook) |
                                       (Dashes ? kLineWithoutEndHook : 0)));
    Line.SetLineStyle(PenOf(W.AttributeOf(W.Index, "line-type"), Dashes ? kDashed : kSolid));
  } else if (XmlIs(Type, "stop")) {
    TNvMark *Line = CloseDirectionLine(W, W.Code);
    if (!Line || Dashes)
      return true;
    uint8_t Kind = Line->Kind();
    if (!HookOf(W.AttributeOf(W.Index, "line-end"), Kind))
      Line->SetFlags(Line->Flags() | kLineWithoutEndHook);
    else if (Line->Flags() & kLineWithoutStartHook)
      Line->SetKind(Kind); // the only hook names the side
  }
  return true;
}

// A pedal line under the staff: a hook up where the pedal goes down, a
// notch (the end of one line and the start of the next) where it changes,
// and a hook up where it comes up.
void OnPedalLineType(TXmlWalk &W, std::string_view Type)
{
  const bool Ends = XmlIs(Type, "stop") || XmlIs(Type, "change") || XmlIs(Type, "discontinue");
  const bool Starts = XmlIs(Type, "start") || XmlIs(Type, "change") || XmlIs(Type, "resume");
  if (Ends)
    if (TNvMark *Line = CloseDirectionLine(W, xePedal); Line && XmlIs(Type, "discontinue"))
      Line->SetFlags(Line->Flags() | kLineWithoutEndHook);
  if (Starts) {
    const int Y = W.PlacementAbove ? -W.LineSpaces(2) : W.LineSpaces(6);
    TNvMark &Line = OpenDirectionLine(W, xePedal, Y);
    Line.SetKind(W.PlacementAbove ? kHooksDown : kHooksUp);
    Line.SetLineStyle(kSolid);
    if (XmlIs(Type, "resume"))
      Line.SetFlags(kLineWithoutStartHook);
  }
}

// A glissando or slide opens at its first note and closes at the next note
// of its number; the finishing places its ends.
bool OnNoteLine(TXmlWalk &W, const TNvTag &Tag)
{
  if (Tag.Attribute || W.Parent() != xeNotations || !W.Note || !W.Measure || !W.Part)
    return false;
  const std::string_view Type = W.AttributeOf(W.Index, "type");
  const TXmlWalk::TLineKey Key = KeyOf(W, xeGlissando); // slides and glissandos pair alike
  if (XmlIs(Type, "start")) {
    const std::string_view LineType = W.AttributeOf(W.Index, "line-type", "solid");
    auto *Line = new TNvMark(W.Measure);
    const bool Wavy = XmlIs(LineType, "wavy");
    Line->SetItemType(Wavy ? itWavyLine : itGlyphLine);
    Line->SetKind(0);
    Line->SetStart(static_cast<uint16_t>(std::clamp(W.LastStart, 0, 0xFFFF)));
    Line->SetStaffVoice(W.Note->StaffVoice());
    Line->SetFlags(kLineBetweenNotes);
    Line->SetLineStyle(PenOf(LineType, kSolid));
    W.NoteLines.push_back({Line, W.Measure, W.Note->Pitch(), nullptr, 0, 0});
    W.OpenNoteLines[Key] = W.NoteLines.size() - 1;
  } else if (XmlIs(Type, "stop")) {
    const auto It = W.OpenNoteLines.find(Key);
    if (It == W.OpenNoteLines.end())
      return true;
    TXmlNoteLine &Line = W.NoteLines[It->second];
    W.OpenNoteLines.erase(It);
    const int Ticks =
        W.TicksBetween(*Line.StartMeasure, Line.Line->Start(), *W.Measure, W.LastStart);
    Line.Line->SetValue(static_cast<uint16_t>(std::clamp(Ticks, 0, 0xFFFF)));
    Line.EndMeasure = W.Measure;
    Line.EndTick = W.LastStart;
    Line.EndPitch = W.Note->Pitch();
  }
  return true;
}

// A chord that is not to be spread has a bracket at its left from its top
// note to its bottom one: one per chord.
bool OnNonArpeggiate(TXmlWalk &W, const TNvTag &Tag)
{
  if (Tag.Attribute || W.Parent() != xeNotations || !W.Note || !W.Measure)
    return false;
  for (const TXmlNoteLine &Line : W.NoteLines)
    if (Line.Line->ItemType() == itChordBracket && Line.StartMeasure == W.Measure &&
        Line.Line->Start() == W.LastStart && Line.Line->StaffVoice() == W.Note->StaffVoice()) {
      SpanChord(W, *Line.Line);
      return true;
    }
  auto *Bracket = new TNvMark(W.Measure);
  Bracket->SetItemType(itChordBracket);
  Bracket->SetStart(static_cast<uint16_t>(std::clamp(W.LastStart, 0, 0xFFFF)));
  Bracket->SetStaffVoice(W.Note->StaffVoice());
  SpanChord(W, *Bracket);
  return true;
}

// A chord's bracket or arpeggio reaches half a space beyond its outer
// heads (an arpeggio in whole waves of 64 units).
void PlaceChordMark(const TXmlNoteLine &Line, int Space)
{
  TNvMark &Mark = *Line.Line;
  const int Staff = StaffOfByte(Mark.StaffVoice());
  const int Clef = ClefOffsetAt(*Line.StartMeasure, Staff, Mark.Start());
  const int Top = Clef + 45 - DiatonicIndex(Line.StartPitch);
  const int Bottom = Clef + 45 - DiatonicIndex(Line.EndPitch);
  // The layout's box runs from 24 over the offset to the height under it.
  Mark.SetYOffset(ClampTo<int16_t>(Mark.YOffset() + Top * Space / 2 - Space / 2 + 24));
  const int Height = (Bottom - Top) * Space / 2 + Space;
  if (Mark.ItemType() == itArpeggio)
    Mark.SetValue(ClampTo<uint16_t>(std::max((Height + 63) / 64, 1)));
  else
    Mark.SetValue(ClampTo<uint16_t>(Height));
}

} // namespace

void SpanChord(TXmlWalk &W, TNvMark &Mark)
{
  const uint8_t Pitch = W.Note->Pitch();
  for (TXmlNoteLine &Line : W.NoteLines)
    if (Line.Line == &Mark) {
      if (DiatonicIndex(Pitch) > DiatonicIndex(Line.StartPitch))
        Line.StartPitch = Pitch;
      if (DiatonicIndex(Pitch) < DiatonicIndex(Line.EndPitch))
        Line.EndPitch = Pitch;
      return;
    }
  W.NoteLines.push_back({&Mark, W.Measure, Pitch, W.Measure, W.LastStart, Pitch});
}

bool ReadPedalLine(TXmlWalk &W)
{
  if (!XmlIs(W.AttributeOf(W.Index, "line"), "yes") || !W.Part)
    return false;
  OnPedalLineType(W, W.AttributeOf(W.Index, "type"));
  return true;
}

void PlaceNoteLines(TXmlWalk &W)
{
  const int Space = W.LineSpaces(1);
  for (const TXmlNoteLine &Line : W.NoteLines) {
    TNvMark &Mark = *Line.Line;
    if (Mark.ItemType() == itChordBracket || Mark.ItemType() == itArpeggio) {
      PlaceChordMark(Line, Space);
      continue;
    }
    if (!Line.EndMeasure || Mark.Value() == 0 || !Mark.OwnerMeasure()) {
      Mark.SetValue(0); // a line without its second note draws nothing
      continue;
    }
    const int Staff = StaffOfByte(Mark.StaffVoice());
    const auto Position = [&](const TNvMeasure &Measure, int Tick, uint8_t Pitch) {
      return ClefOffsetAt(Measure, Staff, Tick) + 45 - DiatonicIndex(Pitch);
    };
    const int From = Position(*Mark.OwnerMeasure(), Mark.Start(), Line.StartPitch);
    const int To = Position(*Line.EndMeasure, Line.EndTick, Line.EndPitch);
    // From the first head's right to the second head's left, through their
    // middles; a wave hangs from its axis, so it starts half its height up.
    const int Wave = Mark.ItemType() == itWavyLine ? Space / 4 : 0;
    Mark.SetYOffset(ClampTo<int16_t>(From * Space / 2 - Wave));
    Mark.SetRise(ClampTo<int16_t>((To - From) * Space / 2));
    // The line's box reaches half a unit before its start and a unit past
    // its end (units of 32).
    Mark.SetXOffset(ClampTo<int16_t>(16 + Space * 5 / 4));
    Mark.SetRightExtension(ClampTo<int16_t>(-32 - Space / 4));
  }
}

void AddLineHandlers(TXmlHandlerTable &Table)
{
  AddHandler(Table, xeBracket, OnDirectionLine);
  AddHandler(Table, xeDashes, OnDirectionLine);
  AddHandler(Table, xeGlissando, OnNoteLine);
  AddHandler(Table, xeSlide, OnNoteLine);
  AddHandler(Table, xeNonArpeggiate, OnNonArpeggiate);
}

} // namespace nv
