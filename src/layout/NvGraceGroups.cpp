// Grace groups in the tick group: their small notes and rests are laid out
// one member tick after another (heads, tablature frets, ties, accidentals
// stacked in the group's own head table, three-quarter stems and beams),
// with their sounding keys, channels and time slots; the group then stands
// left of the accidentals of its tick, or right of its main note when it
// follows it, and every record made for it moves to its member's place.
#include <algorithm>
#include <string>

#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "layout/NvStaffPitchState.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

// Text-font slot of fret numbers.
constexpr int kFretSlot = 11;

// A score settings bit: grace notes sound with the key's alterations too.
bool GraceKeySwitch(const TNvScore &Score)
{
  return (Score.LayoutFlags() & 0x02) != 0;
}

// A stored size of 0 stands for 100 percent, so later multiplications by the staff size never
// collapse to nothing.
int StaffSize(const TNvStaff &Staff)
{
  return Staff.SizePercent() ? Staff.SizePercent() : 100;
}

// The member tick that a record made for a grace group belongs to: its
// note's or rest's, or for an attached accidental or curve its note's; -1
// for the records that do not move (beams). Anchored: the record moves its
// anchors, not its box.
int MemberTickOf(const TNvCalcItem &Record, bool &Anchored)
{
  Anchored = false;
  // A beam record carries the note that opened it as its item, so its kind must be tested first;
  // otherwise the note lookup below would move the beam with that note.
  if (Record.Kind == kCalcBeam)
    return -1;
  const TNvItem *Item = Record.AsItem();
  if (!Item)
    return -1;
  if (const auto *Rest = ItemCast<const TNvPause>(Item))
    return Rest->Start();
  // An accidental or curve hangs in a list owned by its note, hence the two owner steps. A missing
  // list owner leaves no item, and the record stays where it is.
  if (Item->ItemType() == itAccidental || Item->ItemType() == itLiga) {
    Anchored = Item->ItemType() == itLiga;
    Item = Item->Owner() ? Item->Owner()->OwnerAsItem() : nullptr;
  }
  const auto *Note = ItemCast<const TNvNote>(Item);
  return Note ? Note->Start() : -1;
}

// The string and fret of a grace note on a tablature staff that has none
// yet: the lowest fret wins, between equal frets the lower string; a key
// that fits no string keeps the staff's fret count - 1.
void PickTabString(TNvNote &Note, const TNvStaff &Staff, int Key)
{
  const int Frets = Staff.FretCount();
  uint8_t String = Note.TabString();
  uint8_t FretPlusOne = 0;
  // Frets are kept plus one, so with a fret count of 24 a result of 22 (fret 21) is taken, while
  // 23 or more counts as no fit. The search may have overwritten String, so it is read again from
  // the note before 23 is stored.
  if (!ChooseTabString(Staff, Key, String, FretPlusOne) || FretPlusOne >= Frets - 1) {
    String = Note.TabString();
    FretPlusOne = static_cast<uint8_t>(std::clamp(Frets - 1, 0, 255));
  }
  Note.SetTabString(String);
  Note.SetTabFret(FretPlusOne);
}

} // namespace

// Lays out the members in list order, each adding to the widths in one shared Grace state, then
// moves the finished records by a single group offset. That offset depends on the total width, so
// it cannot be applied while the members are being made. Answers the left extent in units of 8 and
// returns 0 without a group or a current staff.
int TNvColumnBuild::LayoutGraceGroup(TNvCalcItem &Record, int D, int R)
{
  auto *Group = ItemCast<TNvVorschlag>(Record.AsItem());
  if (!Group || !CurrentStaff)
    return 0;
  TNvVoice *Voice = CurrentStaff->GetVoice(VoiceOfByte(Group->StaffVoice()));
  if (!Voice)
    Voice = CurrentStaff->GetVoice(0);
  Group->VoiceAddress.Part = static_cast<uint8_t>(CurrentStaff->Part()->GetIndex());
  Group->VoiceAddress.Voice = static_cast<uint16_t>(Voice ? Voice->FlatIndex() : 0);
  Group->VoiceAddress.Staff = static_cast<uint8_t>(CurrentStaff->GetIndex());
  Group->VoiceAddress.StaffVoice = VoiceOfByte(Group->StaffVoice());
  Group->SetCalcItem(nullptr);
  SetContentKind(kContentNotes);

  TNvGraceState Grace;
  Grace.Group = Group;
  Grace.Record = &Record;
  Grace.Tick = Group->Start();
  // One offset per member tick; members may start anywhere in 16 bits.
  int LastStart = 0;
  for (const TNvItem *Member : Group->Items())
    if (const int Start = ItemTime(*Member); Start > LastStart)
      LastStart = Start;
  // At least one entry exists even for an empty group or one whose members start at 0, so the
  // clamped lookups below have something to read.
  Grace.TickOffsets.assign(static_cast<size_t>(LastStart) + 1, 0);
  // Records from this index on were made for this group; earlier ones belong to other items of the
  // column and must not be shifted.
  const int FirstRecord = Column->Records.Count();

  // Members sharing a start must follow one another in the list: a change of start closes the
  // current member tick, and coming back to an earlier start would open a new place and overwrite
  // the old offset.
  for (TNvItem *Member : Group->Items()) {
    if (auto *Note = ItemCast<TNvNote>(Member))
      LayoutNote(*Note, Grace);
    else if (auto *Rest = ItemCast<TNvPause>(Member))
      LayoutRest(*Rest, Grace);
  }

  const int Spacing = 8 * Group->Spacing();
  // A member tick is added to RunningWidth only when the next one opens, so the last one's widths
  // are added here.
  int Width =
      Grace.RunningWidth + Grace.WidestLeft + Grace.WidestRight + TwoThirdsNoteInterval + Spacing;
  const bool After = (Group->Flags() & TNvVorschlag::gfAfter) != 0;
  int Offset = 0;
  if (After) {
    Offset = 8 * HeadOffset + Spacing;
    Width += Offset;
  } else {
    // For a width so far of 300, a Spacing of 16 and D + R = 5, the width becomes 40 + 300 + 16 =
    // 356. The group then starts at -356 and the extent below is 356 / 8 = 44.
    Width = (D + R) * 8 + Width + Spacing;
    Offset = -Width;
  }
  for (int I = Column->Records.Count() - 1; I >= FirstRecord; --I) {
    TNvCalcItem &Made = *Column->Records.Items(I);
    bool Anchored = false;
    const int Tick = MemberTickOf(Made, Anchored);
    if (Tick < 0)
      continue;
    const int At = Grace.TickOffsets[static_cast<size_t>(
        std::clamp(Tick, 0, static_cast<int>(Grace.TickOffsets.size()) - 1))];
    // Scale and size are both percentages, hence the division by 10000: an offset of 200 at scale
    // 90 and size 60 moves a record by 108. The group offset is added unscaled. Only Left changes
    // because a box's Right holds its width, and a curve's right anchor belongs to its end tick.
    const int Shift = static_cast<int>(int64_t{At} * Score.Scale() * Made.Size / 10000) + Offset;
    (Anchored ? Made.Anchors.Left : Made.Bounds.Left) += Shift;
  }
  const uint16_t Extent = static_cast<uint16_t>(std::clamp(Width / 8, 0, 0xFFFF));
  if (After) {
    // A group after its main note needs room on the right only, so the left extent already in the
    // record is handed back unchanged.
    Record.RightExtent = ClampTo<int16_t>(Extent);
    return Record.LeftExtent;
  }
  Record.LeftExtent = Extent;
  return Extent;
}

// Makes the head, attached curves and accidentals, stem and beam of one member, then its sounding
// key and time slot. Horizontal places are left relative to the member tick; LayoutGraceGroup adds
// the tick's offset afterwards. Heights are final here.
void TNvColumnBuild::LayoutNote(TNvNote &Note, TNvGraceState &Grace)
{
  const TNvVorschlag &Group = *Grace.Group;
  // A new member tick closes the one before (before this note counts).
  if (Grace.MemberTick >= 0 && Note.Start() != Grace.MemberTick) {
    Grace.RunningWidth +=
        Grace.WidestLeft + Grace.WidestRight + TwoThirdsNoteInterval + 8 * Group.Spacing();
    Grace.WidestLeft = Grace.WidestRight = 0;
    // Accidentals stack only against heads of their own member tick, so the table starts afresh
    // with each one.
    Grace.HeadExtents = {};
  }
  Grace.MemberTick = Note.Start();

  TNvStaff &Staff = *CurrentStaff;
  const uint8_t StaffVoice = Note.StaffVoice();
  TNvVoice *Voice = Staff.GetVoice(VoiceOfByte(StaffVoice));
  if (!Voice)
    Voice = Staff.GetVoice(0);
  CurrentVoice = Voice;
  Note.VoiceAddress.Part = static_cast<uint8_t>(Staff.Part()->GetIndex());
  Note.VoiceAddress.Voice = static_cast<uint16_t>(Voice ? Voice->FlatIndex() : 0);
  Note.VoiceAddress.Staff = static_cast<uint8_t>(Staff.GetIndex());
  Note.VoiceAddress.StaffVoice = VoiceOfByte(StaffVoice);
  // Head is still used after further records are made, and the note keeps its address, so records
  // must stay in place when the column's list grows.
  TNvCalcItem &Head = NewCalcItem(&Note);
  ApplyItemSize(Head, Note.Size());
  Note.SetCalcItem(&Head);

  const int Size = StaffSize(Staff);
  const int Space = StaffSpaceOf(Score, Size);
  const int Lines = TablatureLineDistanceOf(Score, Size);
  const bool Tablature = Staff.Tablature() != 0;
  const uint8_t Pitch = ClampPitch(Note.Pitch());
  // The low four bits of the pitch hold the step and the high four the octave, so 0x42 is step 2
  // in octave 4, and the octave gives 48 semitones of the key.
  const int Step = Pitch & 0x0F;
  const int Octave = Pitch >> 4;
  const int Index = DiatonicIndex(Pitch);
  const bool StemDown = (Note.Flags() & TNvNote::nfStemDown) != 0;
  const auto ByStaff = [&](int Value) {
    return static_cast<int>(int64_t{Value} * Score.Scale() * Size / 10000);
  };

  // The sounding key before accidentals; on tablature staves they make no
  // records and the string is chosen for this key.
  int Key = kStepSemitones[Step] + Octave * 12 + Staff.Part()->TotalTranspose();
  // The index check keeps the lookup inside the key's part of PitchState; a pitch beyond it sounds
  // without the key's alteration.
  if (GraceKeySwitch(Score) && Index < kPitchIndexes)
    Key += PitchState[static_cast<size_t>(kKeySteps + Index)];

  int HeadWidth = 0;
  int Vertical = 0;
  int Height = 48;
  if (Tablature) {
    if (Note.TabFret() == 0)
      PickTabString(Note, Staff, std::clamp(Key, 0, 127));
    // A stored 1 prints as "0" and 13 as "12"; a 0 left after the choice still means no fret and
    // prints as "N".
    const std::string Text = Note.TabFret() == 0 ? "N" : std::to_string(Note.TabFret() - 1);
    HeadWidth = MeasureText(Score.TextFont(kFretSlot), 40, 0, Text);
    // Strings count from the bottom line. With six lines, string 5 gives minus half a line
    // distance, which centres the figure on the top line, and string 0 lies five distances lower.
    Vertical = (Staff.LineCount() - Note.TabString() - 1) * Lines - Lines / 2;
    Height = Lines;
  } else {
    const int Position =
        PositionOnStaff(Staff, GetClefOffsetAt(StaffVoice, Grace.Tick) + 45 - Index);
    SetNoteStaffPosition(Note, Position);
    // Positions count half spaces downward, and half a space is taken off so that the box starts
    // above the head's centre.
    Vertical = Position * Space / 2 - Space / 2;
    const char Glyph = Note.Value() == 256 ? '4' : Note.Value() == 512 ? '*' : '5';
    HeadWidth = Score.MusicGlyphWidth(Glyph, true);
  }
  int Shift = 0;
  if (Note.Flags() & TNvNote::nfSecond) {
    // A head displaced by a second moves to the far side of the stem, less the stem's width of 6,
    // so that both heads touch it. A head 56 wide moves 50, to the left with the stem down and to
    // the right with it up, and the room is reserved on that side.
    if (StemDown) {
      Head.LeftExtent = static_cast<uint16_t>(HeadWidth);
      Shift = -(HeadWidth - 6);
    } else {
      Grace.WidestRight = std::max(Grace.WidestRight, 2 * HeadWidth);
      Shift = HeadWidth - 6;
    }
  }
  Head.Bounds = ScaleColumnRect(TRect{Group.XShift() + Shift, 0, HeadWidth, Height}, Head.Size);
  // Vertical already includes the staff's scale, so it is added after the rectangle is scaled. Top
  // and Bottom are both positions and move together.
  Head.Bounds.Top += Vertical;
  Head.Bounds.Bottom += Vertical;
  Grace.WidestLeft = std::max<int>(Grace.WidestLeft, Head.LeftExtent);
  WidenHeadExtent(Grace.HeadExtents, Index, Head.LeftExtent, Head.LeftExtent);

  // Attached ties, slurs and accidentals.
  int Alteration = 0;
  for (TNvItem *Attached : Note.Items()) {
    if (auto *Curve = ItemCast<TNvLiga>(Attached)) {
      TNvCalcItem &Record = NewCalcItem(Curve);
      Curve->SetCalcItem(&Record);
      // A curve's span counts from the tick of the group, not from the member's own start.
      const int End = Grace.Tick + Curve->Span();
      Record.Tick = End;
      int EndOffset = 0;
      // A curve ending at or past the column's end is handed on in Carried, and no clef offset is
      // looked up for an end tick outside this column.
      if (End >= Column->Length)
        Column->Carried.push_back(&Record);
      else
        EndOffset = GetClefOffsetAt(Curve->EndStaffVoice(), End) * Space / 2;
      const uint8_t Flags = Curve->Flags();
      const bool FromTop = (Flags & 0x0C) == 0x08;
      const bool Stemmed = (Flags & TNvLiga::lfFromStemEnd) && Note.Value() < 512;
      const int Top = Head.Bounds.Top;
      const int Stem = Note.StemLength() * 8;
      const int StartY = Curve->StartY();
      int Y1 = 0;
      if (FromTop)
        Y1 = Top + ByStaff(StartY);
      else if (Flags & TNvLiga::lfBelow)
        Y1 = Stemmed ? Top + Space + 6 + ByStaff(Stem + StartY) * 2 / 3
                     : Top + Space + 6 + ByStaff(StartY);
      else
        Y1 = Stemmed ? Top - 16 + ByStaff(StartY - Stem) * 2 / 3 : Top - 16 + ByStaff(StartY);
      // A tie is level, so its end takes the start's height; other curves have an end height of
      // their own, corrected by the clef at the end tick.
      const int Y2 = (Flags & TNvLiga::lfTie) ? Y1 : ByStaff(Curve->EndY() + EndOffset);
      const int Inset = ByStaff(FromTop ? 64 : 24);
      Record.Anchors =
          TRect{Scaled(Group.XShift() + Curve->StartX()) + Inset, Y1, Scaled(Curve->EndX()), Y2};
      continue;
    }
    auto *Accidental = ItemCast<TNvMark>(Attached);
    if (!Accidental || Accidental->ItemType() != itAccidental || Tablature)
      continue;
    const TNvAccidentalForm Form = AccidentalForm(Accidental->Kind());
    TNvCalcItem &Record = NewCalcItem(Accidental);
    Record.Flags |= kCalcNominalSpacing;
    ApplyItemSize(Record, Accidental->Size());
    const int GlyphWidth = MusicGlyphWidth(Accidental->FontIndex(), Form.Glyph, 112);
    // Passes the range of three steps either side of the note, and the result is the distance to
    // the accidental's left edge. That distance also widens the member tick's left side, which
    // pushes its heads to the right.
    const int Left = StackAccidental(Grace.HeadExtents, Index + 3, Index - 3,
                                     Score.AccidentalSpace() + GlyphWidth);
    const TRect Box = Form.Placed ? TRect{-Left, Form.Top, GlyphWidth, Form.Bottom}
                                  : TRect{-Left, -72, GlyphWidth, 72};
    Record.Bounds = ScaleColumnRect(Box, Record.Size);
    Record.Bounds.Top += Vertical;
    Record.Bounds.Bottom += Vertical;
    Record.LeftExtent = static_cast<uint16_t>(Left);
    Grace.WidestLeft = std::max(Grace.WidestLeft, Left);
    const TNvAccidentalEffect Effect = AccidentalEffect(Accidental->Kind());
    // An absolute effect discards what came before and a relative one adds to it, so the order of
    // the attached accidentals matters: absolute -1 followed by relative +1 gives 0.
    Alteration =
        Effect.Kind == TNvAccidentalEffect::Absolute ? Effect.Step : Alteration + Effect.Step;
  }
  Key += Alteration;
  // Keys beyond the MIDI range are held at its ends, not wrapped.
  Key = std::clamp(Key, 0, 127);

  if (Note.Value() < 512) {
    // The head box is 48 high before scaling, so 24 reaches its middle, where stems begin.
    const int Centre = Vertical + ByStaff(24);
    const TNvNote *ChordNote =
        Grace.ChordStem ? ItemCast<const TNvNote>(Grace.ChordStem->AsItem()) : nullptr;
    // A stem is shared only by chord notes with the same start; anything else drops it, and the
    // note gets a stem of its own below.
    if (!(Note.Flags() & TNvNote::nfChord) || !ChordNote || ChordNote->Start() != Note.Start())
      Grace.ChordStem = nullptr;
    if (Grace.ChordStem) {
      // Only Top is rewritten and Bottom stays as the first chord note set it, so the stem
      // stretches properly only when later chord notes lie higher.
      Grace.ChordStem->Bounds.Top =
          StemDown ? Centre : Centre - ByStaff(Score.StemLength() * 8 + Score.StemExtra());
    } else {
      // Six units per step instead of eight gives three quarters of a full stem: a length of 28
      // with an extra of 8 makes 168 + 6 = 174, against 232 at full size.
      const int Length = 6 * Note.StemLength() + (3 * Score.StemExtra()) / 4;
      const int Tip = StemDown ? Centre + ByStaff(Length) : Centre - ByStaff(Length);
      const uint8_t BeamGroup = Note.BeamGroup;
      TNvCalcItem *Beam = nullptr;
      bool NewBeam = false;
      // Group 0 means unbeamed, and a number outside the table is treated the same way.
      if (BeamGroup != 0 && BeamGroup < BeamGroups.size()) {
        Beam = BeamGroups[BeamGroup];
        if (!Beam) {
          Beam = &NewCalcItem(&Note);
          Beam->Kind = kCalcBeam;
          // A beam's Top and Bottom hold the tip heights of its first and its latest stem, not the
          // edges of a box. Each later stem overwrites Bottom, so the last one decides the slope.
          Beam->Bounds.Top = Tip;
          BeamGroups[BeamGroup] = Beam;
          NewBeam = true;
        }
      }
      TNvCalcItem &Stem = NewCalcItem(&Note);
      Stem.Kind = kCalcStem;
      ApplyItemSize(Stem, Note.Size());
      const int X = Group.XShift();
      const int Half = (HeadWidth + 1) / 2;
      TRect Box = StemDown ? TRect{Tablature ? X - Half : X, 0, 6, Length}
                           : TRect{Tablature ? X + Half : X + HeadWidth - 6, -Length, 6, 0};
      Box = ScaleColumnRect(Box, Size);
      Box.Top += Centre;
      Box.Bottom += Centre;
      Stem.Bounds = Box;
      if (Beam) {
        Beam->Points.push_back(&Stem);
        if (!NewBeam)
          Beam->Bounds.Bottom = Tip;
      }
      if (Note.Flags() & TNvNote::nfChord)
        Grace.ChordStem = &Stem;
    }
  }
  // An unbeamed short note with its stem up needs room for a flag right of the head: a head 56
  // wide asks for 28 + 56 = 84.
  if (Note.Value() < 128 && Note.BeamGroup == 0 && !StemDown)
    Grace.WidestRight = std::max(Grace.WidestRight, HeadWidth / 2 + 56);
  Grace.WidestRight = std::max(Grace.WidestRight, HeadWidth);
  // Each note of a chord writes this entry again with the left width known so far, so the last one
  // leaves the widest, and all records of the tick move by that same offset.
  Grace.TickOffsets[std::min<size_t>(Note.Start(), Grace.TickOffsets.size() - 1)] =
      Grace.RunningWidth + Grace.WidestLeft;

  bool Percussion = false;
  GetClefOffsetAt(StaffVoice, Grace.Tick, &Percussion);
  Note.Play.Voice = Voice;
  if (Percussion) {
    const int Kits = static_cast<int>(Score.PercussionKits().size());
    const int Kind = Note.HeadKind();
    // Head kinds from 5 select a kit by number; others fall back to the index just past the last
    // kit. With three kits, kind 6 gives kit 1, while kinds 4, 9 and 255 give 3.
    const int Kit = Kind > 4 && Kind != 255 && Kind - 5 <= Kits ? Kind - 5 : Kits;
    if (const TNvPercussionEntry *Entry = Score.PercussionEntry(Key, Kit))
      Key = std::min<int>(Entry->SoundingKey(), 127);
    // Channel 9, counted from 0, is the General MIDI percussion channel.
    Note.Play.Channel = 9;
    Note.Play.Program = 0;
    for (TNvItem *Attached : Note.Items())
      if (auto *Effect = ItemCast<TNvEffect>(Attached)) {
        Effect->Play.Channel = 9;
        Effect->Play.Program = 0;
        Effect->Play.Key = static_cast<uint8_t>(Key);
        Effect->Play.Voice = Voice;
      }
  } else {
    // Program 255 marks a voice without a sound of its own, which then takes channel, program and
    // bank from the part.
    const bool Own = Voice && Voice->Program() != 255;
    const uint8_t Channel = Own ? Voice->Channel() : Staff.Part()->Channel();
    Note.Play.Channel = Channel > 15 ? 0 : Channel;
    // The bank sits above the program's eight bits: bank 2 with program 5 gives 517.
    Note.Play.Program = Own ? Voice->Program() + (uint32_t{Voice->Bank()} << 8)
                            : Staff.Part()->Program() + (uint32_t{Staff.Part()->Bank()} << 8);
  }
  // Stored only now because a percussion entry may have replaced the key.
  Note.Play.Key = static_cast<uint8_t>(Key);

  // Slots count from the group's tick plus the note's play offset; the member's start is used for
  // its place on the page only. The first length that is not zero wins: the note's play length,
  // the group's grace length, then the written length.
  TNvTimeSlot &Slot = InsertTimeSlot(&Note, Grace.Tick + Note.PlayOffset(), true);
  Slot.Value = Note.PlayLength()     ? Note.PlayLength()
               : Group.GraceLength() ? Group.GraceLength()
                                     : Note.Length();
}

// Takes its turn in the same Grace state as the notes, so a rest closes the member tick before it
// and opens its own. It makes no stem, key or time slot.
void TNvColumnBuild::LayoutRest(TNvPause &Rest, TNvGraceState &Grace)
{
  if (Grace.MemberTick >= 0 && Rest.Start() != Grace.MemberTick) {
    Grace.RunningWidth +=
        Grace.WidestLeft + Grace.WidestRight + TwoThirdsNoteInterval + 8 * Grace.Group->Spacing();
    Grace.WidestLeft = Grace.WidestRight = 0;
    Grace.HeadExtents = {};
  }
  Grace.MemberTick = Rest.Start();
  TNvCalcItem &Record = NewCalcItem(&Rest);
  ApplyItemSize(Record, Rest.Size());
  const int Space = StaffSpaceOf(Score, CurrentStaff ? StaffSize(*CurrentStaff) : 100);
  const int Value = Rest.Value();
  int Width = 0;
  if (Value == 512) {
    Width = Space;
    // As with heads, the third value is a width and the fourth a bottom position.
    Record.Bounds = TRect{HeadOffset - 24, 0, Space, Space / 2};
    Record.Bounds.Top += Rest.VerticalOffset();
    Record.Bounds.Bottom += Rest.VerticalOffset();
  } else if (Value == 256) {
    Width = 48;
    Record.Bounds = TRect{HeadOffset - 24, -Space / 2, 48, 0};
  } else {
    const char Glyph = Value == 4    ? 'R'
                       : Value == 8  ? 'Q'
                       : Value == 16 ? 'P'
                       : Value == 32 ? 'O'
                       : Value == 64 ? 'N'
                                     : 'M';
    Width = static_cast<int>(int64_t{Score.MusicGlyphWidth(Glyph, true)} * Score.Scale() *
                             Record.Size / 10000);
    Record.Bounds = TRect{HeadOffset, -2 * Space, Width, 2 * Space};
    Record.Bounds.Top += 2 * Rest.VerticalOffset();
    Record.Bounds.Bottom += 2 * Rest.VerticalOffset();
  }
  // A rest asks for room on the right only; the left width keeps what the member tick already has,
  // 0 for a rest alone.
  Grace.WidestRight = std::max(Grace.WidestRight, Width);
  Grace.TickOffsets[std::min<size_t>(Rest.Start(), Grace.TickOffsets.size() - 1)] =
      Grace.RunningWidth + Grace.WidestLeft;
}

} // namespace nv
