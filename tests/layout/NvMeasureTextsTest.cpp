// Texts, chord diagrams and user symbols in the column-level pass: a tempo
// text that splits the column's play time, what the host's OnGetTerms
// makes of a text without an instruction, raw MIDI messages from
// hexadecimal text (malformed text refused), lyric boxes, slots and lists,
// chord-symbol runs at their levels, chord diagram sizes by orientation,
// part labels taken from the pool, a turned text's box and user symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ColumnTestHelpers.h"
#include "PartColumnFixture.h"
#include "layout/NvColumnBuild.h"
#include "layout/NvRawMidi.h"
#include "model/NvRoutins.h"
#include "model/NvTypes.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvPlayInstruction.h"
#include "model/items/NvUserSymbols.h"

namespace nv {
namespace {

using test::MakePitch;

// Bounds mixes two conventions that the expected tuples below depend on: Right holds the width
// counted from Left, while Bottom is an edge. A lyric of size W by H at Top 200 therefore gives
// (Left, 200, W, 200 + H).
auto BoxOf(const TNvCalcItem &R)
{
  return std::make_tuple(R.Bounds.Left, R.Bounds.Top, R.Bounds.Right, R.Bounds.Bottom);
}

using test::MeasuredHeightOfA;
using test::MeasuredWidth;

// Label carries the hexadecimal text of MIDI instructions. A negative Value wraps in the unsigned
// field, so -20 is stored as 65516, and the tempo cases expect it to act as -20 again.
std::unique_ptr<TNvPlayInstruction> Instruction(uint8_t Kind, int Target, int Value,
                                                const std::string &Label = "")
{
  auto P = std::make_unique<TNvPlayInstruction>();
  P->Kind = Kind;
  P->Target = static_cast<int16_t>(Target);
  P->Value = static_cast<uint16_t>(Value);
  P->Label = Label;
  return P;
}

class MeasureTextsTest : public test::PartColumnFixture
{
protected:
  // The columns as the build leaves them, before pagination places them.
  void Build() { test::LayOutColumnsOnly(Score(), Part().MeasureCount()); }
  // Writes the starting tempo straight into the piece's block, as 16 bits at offset 4. It is the
  // tempo the column keeps when no text changes it.
  void SetTempo(int Tempo) { Piece().Block().SetU16(4, static_cast<uint16_t>(Tempo)); }

  // The cast is unchecked, so Type has to be a kind whose item is a TNvLyric; the tests pass
  // itWords, itLyric and itPartLabel. An empty Lines gives a text without lines, which several
  // tests need.
  TNvLyric &AddText(uint8_t Type, int Tick, std::vector<std::string> Lines, int Staff = 0,
                    int Voice = 0)
  {
    auto *Text = static_cast<TNvLyric *>(CreateItemOfKind(Type, &Measure()));
    Text->SetStart(static_cast<uint16_t>(Tick));
    Text->SetStaffVoice(MakeStaffVoice(static_cast<uint8_t>(Staff), static_cast<uint8_t>(Voice)));
    // The expected boxes are measured with the same face, so a change here has to be made in the
    // MeasuredWidth and MeasuredHeightOfA calls too.
    Text->SetFontName("Arial");
    for (const std::string &Line : Lines)
      Text->Lines().Add(Line);
    return *Text;
  }

  // Returns copies in the column's order. In these tests kind 2 is the slot of a tempo change and
  // kind 3 that of a raw MIDI message.
  std::vector<TNvTimeSlot> SlotsOfKind(uint8_t Kind)
  {
    std::vector<TNvTimeSlot> Result;
    for (const TNvTimeSlot &Slot : Column().TimeSlots)
      if (Slot.Kind == Kind)
        Result.push_back(Slot);
    return Result;
  }
};

TEST_F(MeasureTextsTest, TempoTextChangesTheRateFromItsTick)
{
  struct Case
  {
    const char *Name;
    // Passed as the instruction's Target. The cases pin down the rule: 0 and -1 add Value to the
    // tempo, 1 and 256 replace the tempo by it, so the whole number counts and not its low byte.
    int Mode;
    int Value;
    int Tempo;
    // Value plus 100, cut to 16 bits: -20 gives 80, 60 gives 160, and -500 gives -400 even though
    // the tempo itself stopped at 1.
    uint16_t SlotValue;
    uint8_t Flag;
  };
  const Case Cases[] = {
      {"relative -20", 0, -20, 100, 80, 0},
      {"absolute 60", 1, 60, 60, 160, 1},
      {"absolute by a mode whose low byte is 0", 256, 60, 60, 160, 1},
      {"relative below 1 stops at 1", -1, -500, 1, static_cast<uint16_t>(-400), 0},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    Make({1}, 1);
    SetTempo(120);
    M->AddNote(0, 512, MakePitch(4, 4));
    TNvLyric &Words = AddText(itWords, 256, {"rit."});
    Words.SetPlayInstruction(Instruction(piTempoChange, C.Mode, C.Value));
    Build();
    const TNvCalcColumn &Col = Column();
    // A beat has 128 ticks, so at tempo 120 a tick lasts 60000 / 120 / 128 = 3.90625 ms and 256
    // ticks last 1000 ms.
    const double Old = 60000.0 / 120 / 128;
    const double New = 60000.0 / C.Tempo / 128;
    EXPECT_EQ(Col.Tempo, C.Tempo);
    EXPECT_DOUBLE_EQ(Col.MsPerTick, New);
    // Only the stretch before the change becomes a segment, at the old rate. The rate after the
    // text's tick is the column's own MsPerTick, checked above.
    ASSERT_EQ(Col.TempoSegments.size(), 1u);
    EXPECT_EQ(Col.TempoSegments[0].EndTick, 256);
    EXPECT_EQ(Col.TempoSegments[0].HoldTicks, 0);
    EXPECT_DOUBLE_EQ(Col.TempoSegments[0].MsPerTick, Old);
    EXPECT_DOUBLE_EQ(Col.Duration, 256 * Old + 256 * New);
    const auto Slots = SlotsOf(Words);
    ASSERT_EQ(Slots.size(), 1u);
    EXPECT_EQ(Slots[0].Tick, 256);
    EXPECT_EQ(Slots[0].Kind, 2);
    EXPECT_EQ(Slots[0].Value, C.SlotValue);
    EXPECT_EQ(Slots[0].Flag, C.Flag);
    EXPECT_EQ(std::count(Col.ColumnMarks.begin(), Col.ColumnMarks.end(), &Words), 1);
  }
  // The case of the -20 change: 1000 ms up to the tick, 1200 after it.
  Make({1}, 1);
  SetTempo(120);
  AddText(itWords, 256, {"rit."}).SetPlayInstruction(Instruction(piTempoChange, 0, -20));
  Build();
  EXPECT_DOUBLE_EQ(Column().Duration, 2200.0);
}

// The host's result selects the meaning: 1 makes a column event, 2 a tempo change, 3 a MIDI
// message, and 0 leaves the text without effect. Each case checks that the effects of the other
// results stay absent.
TEST_F(MeasureTextsTest, TermsOfATextWithoutInstructionComeFromTheHost)
{
  struct Case
  {
    const char *Name;
    int Result;
    int Value1;
    int Value2;
    std::string Data;
  };
  const Case Cases[] = {
      {"no meaning", 0, 0, 0, ""},
      {"a column event", 1, 0, 0, ""},
      {"a tempo change by Value2", 2, 0, 30, ""},
      {"a MIDI message on the part's channel", 3, 1, 0, "C005"},
      {"a malformed MIDI message", 3, 0, 0, "C0 5"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    Make({1}, 1);
    SetTempo(120);
    Part().SetChannel(3);
    TNvLyric &Words = AddText(itWords, 128, {"accel."});
    TNvLyric &Silent = AddText(itWords, 0, {});
    int Asked = 0;
    // The callback refers to locals of this pass, so every pass installs its own before it builds.
    Score().OnGetTerms = [&](TObject *, int Kind, const void *Text, int &V1, int &V2,
                             std::string &Data) {
      // The dynamics builder asks again, with kind 1, for the events.
      if (Kind != 0)
        return 0;
      ++Asked;
      // Comparing addresses shows that the lines of Words are what is offered, and that Silent
      // never gets here.
      EXPECT_EQ(Text, &Words.Lines());
      V1 = C.Value1;
      V2 = C.Value2;
      Data = C.Data;
      return C.Result;
    };
    Build();
    EXPECT_GE(Asked, 1); // once per build; a text without lines is not offered
    int Events = 0;
    for (const TNvColumnEvent &Event : Column().Events)
      if (Event.Item == &Words) {
        ++Events;
        EXPECT_EQ(Event.Tick, 128);
      }
    EXPECT_EQ(Events, C.Result == 1 ? 1 : 0);
    // Value2 is added to the running tempo: 120 + 30 = 150. The other results leave it at 120.
    EXPECT_EQ(Column().Tempo, C.Result == 2 ? 150 : 120);
    // Result 3 alone is not enough: the space in "C0 5" makes the message malformed, which leaves
    // neither a slot nor bytes.
    const bool Midi = C.Result == 3 && C.Data == "C005";
    EXPECT_EQ(SlotsOfKind(3).size(), Midi ? 1u : 0u);
    // Value1 of 1 puts the message on the part's channel 3, so the status byte C0 becomes C3 and
    // the data byte 05 stays.
    EXPECT_EQ(Words.MIDIData, Midi ? std::vector<uint8_t>({0xC3, 0x05}) : std::vector<uint8_t>());
    // A text without lines is still listed among the column's marks, although the host is not
    // asked about it.
    EXPECT_EQ(std::count(Column().ColumnMarks.begin(), Column().ColumnMarks.end(), &Silent), 1);
  }
}

TEST(RawMidi, HexTextDecodesOrIsRefusedWhole)
{
  struct Case
  {
    std::string Hex;
    // When set, the channel passed to the decoder (5 here) goes into the low half of the status
    // byte, so 90 becomes 95. When clear, the byte stays as written.
    bool Channel;
    bool Ok;
    // Left empty for refused texts and for Longest, where only the number of bytes is compared.
    std::vector<uint8_t> Bytes;
  };
  // F0 followed by kMaxRawMidiBytes - 1 bytes of 77, so exactly the longest message accepted. Two
  // more digits make it one byte too long.
  const std::string Longest = "F0" + std::string(2 * (kMaxRawMidiBytes - 1), '7');
  const Case Cases[] = {
      {"903C64", false, true, {0x90, 0x3C, 0x64}},
      {"903c64", false, true, {0x90, 0x3C, 0x64}},
      {"903C6", false, true, {0x90, 0x3C}}, // the odd digit is dropped
      {"903C64", true, true, {0x95, 0x3C, 0x64}},
      {"F07E7F", true, true, {0xF0, 0x7E, 0x7F}}, // no channel in a system message
      {Longest, false, true, {}},
      {Longest + "77", false, false, {}}, // one byte too many
      {"90 3C", false, false, {}},
      {"9G3C64", false, false, {}},
      {"903CZ", false, false, {}},
      {"3C64", false, false, {}}, // no status byte
      {"", false, false, {}},
      {"9", false, false, {}},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Hex.substr(0, 16));
    // Starts filled, to show that a success replaces the old contents and a refusal empties them.
    std::vector<uint8_t> Bytes{1, 2};
    EXPECT_EQ(DecodeRawMidi(C.Hex, C.Channel, 5, Bytes), C.Ok);
    if (!C.Ok)
      EXPECT_TRUE(Bytes.empty());
    else if (C.Hex == Longest)
      EXPECT_EQ(Bytes.size(), kMaxRawMidiBytes);
    else
      EXPECT_EQ(Bytes, C.Bytes);
  }
}

TEST_F(MeasureTextsTest, MidiInstructionsGiveASlotOnlyForSoundText)
{
  Part().SetChannel(5);
  TNvLyric &Good = AddText(itWords, 64, {"pizz."});
  // Target 1 asks for the part's channel, so 90 becomes 95 on channel 5.
  Good.SetPlayInstruction(Instruction(piMIDIMessage, 1, 0, "903C64"));
  TNvLyric &Bad = AddText(itWords, 64, {"arco"});
  Bad.SetPlayInstruction(Instruction(piMIDIMessage, 0, 0, "90XX64"));
  Build();
  EXPECT_EQ(Good.MIDIData, (std::vector<uint8_t>{0x95, 0x3C, 0x64}));
  EXPECT_TRUE(Bad.MIDIData.empty());
  const auto Slots = SlotsOfKind(3);
  ASSERT_EQ(Slots.size(), 1u);
  EXPECT_EQ(Slots[0].Item, &Good);
  EXPECT_EQ(Slots[0].Tick, 64);
  // A text that became malformed keeps no bytes of its earlier form.
  Good.SetPlayInstruction(Instruction(piMIDIMessage, 1, 0, "zz"));
  Build();
  EXPECT_TRUE(Good.MIDIData.empty());
  EXPECT_TRUE(SlotsOfKind(3).empty());
}

TEST_F(MeasureTextsTest, LyricOfTwoLinesIsMeasuredPlacedAndListed)
{
  Make({1}, 1);
  M->AddNote(0, 128, MakePitch(4, 4));
  TNvLyric &Lyric = AddText(itLyric, 0, {"Ah", "Ooh"}, 0, 3);
  Lyric.SetFontSize(8);
  Lyric.SetXOffset(10);
  Lyric.SetYOffset(200);
  Build();
  // Each line is measured at 64, the font size of 8 times 8. The wider line sets the width, which
  // is never less than 64.
  const int W = std::max({MeasuredWidth("Arial", 64, "Ah"), MeasuredWidth("Arial", 64, "Ooh"), 64});
  // Two line heights, plus 24 once for the whole text and not per line.
  const int H = 2 * MeasuredHeightOfA("Arial", 64) + 24;
  const PNvCalcItem R = FirstCalcItem(Lyric);
  ASSERT_NE(R, nullptr);
  // The lyric is centred on its X offset of 10, while its Y offset gives the top edge directly.
  EXPECT_EQ(BoxOf(*R), std::make_tuple(10 - W / 2, 200, W, 200 + H));
  EXPECT_EQ(Lyric.CachedWidth(), W);
  EXPECT_EQ(Lyric.CachedHeight(), H);
  EXPECT_EQ(VoiceOfByte(Lyric.StaffVoice()), 0); // the staff has one voice
  EXPECT_EQ(R->Marker, kMarkerSpanning);
  EXPECT_EQ(Column().Lyrics, std::vector<PNvCalcItem>{R});
  EXPECT_EQ(Column().Parts.Items(0)->Staves.Items(0)->Content & 1, 1);
  EXPECT_EQ(SlotsOf(Lyric).size(), 1u);
  // The next layout takes the cached size.
  Build();
  EXPECT_EQ(BoxOf(*FirstCalcItem(Lyric)), std::make_tuple(10 - W / 2, 200, W, 200 + H));
}

TEST_F(MeasureTextsTest, TextWithoutLinesMeasuresEmptyAndATurnedTextKeepsAnUprightBox)
{
  TNvLyric &Empty = AddText(itWords, 0, {});
  TNvLyric &Turned = AddText(itWords, 0, {"dolce"});
  Turned.SetAngle(90);
  Turned.SetXOffset(16);
  Build();
  const int HA = MeasuredHeightOfA("Arial", 64);
  // A text without lines is measured as if it held the single word "Empty", so its box is not
  // zero.
  EXPECT_EQ(BoxOf(*FirstCalcItem(Empty)),
            std::make_tuple(0, 0, MeasuredWidth("Arial", 64, "Empty"), HA + 24));
  const int W = std::max(MeasuredWidth("Arial", 64, "dolce"), 64);
  const int H = HA + 24;
  // Turned by 90 degrees about its left-top corner: h wide, w above it.
  EXPECT_EQ(BoxOf(*FirstCalcItem(Turned)), std::make_tuple(16, -W, H, 0));
  // The cached width of a turned text stays 0, unlike that of the upright lyric in the test above.
  EXPECT_EQ(Turned.CachedWidth(), 0);
}

TEST_F(MeasureTextsTest, ChordSymbolRunsFollowEachOtherAtTheirLevels)
{
  auto *Chord = static_cast<TNvChord *>(CreateItemOfKind(itChord, &Measure()));
  Chord->SetFontName("Arial");
  Chord->SetYOffset(-100);
  TNvChordRun Root;
  Root.Text = "C";
  TNvChordRun Seventh;
  Seventh.Text = "7";
  // Bytes 3 and 4 together form a signed 16-bit level, so both have to be FF for -1.
  Seventh.Data[3] = 0xFF; // level -1
  Seventh.Data[4] = 0xFF;
  Chord->Runs() = {Root, Seventh};
  Build();
  const int C = MeasuredWidth("Arial", 64, "C");
  const int Seven = MeasuredWidth("Arial", 64, "7");
  const int HA = MeasuredHeightOfA("Arial", 64);
  const auto &Runs = Chord->Runs();
  // The build writes the positions back into the chord's own runs. Level 0 stands at 32 and level
  // -1 at 0, so one level up raises a run by 32, half the size of 64.
  EXPECT_EQ(std::make_tuple(Runs[0].XStart, Runs[0].XEnd, Runs[0].Y), std::make_tuple(0, C, 32));
  EXPECT_EQ(std::make_tuple(Runs[1].XStart, Runs[1].XEnd, Runs[1].Y),
            std::make_tuple(C, C + Seven, 0));
  const int U = C + Seven;
  // The box is centred over both runs together. The raised run adds 32 at the top only: the height
  // is HA + 32, all of it shifted by -48 and the Y offset of -100.
  EXPECT_EQ(BoxOf(*FirstCalcItem(*Chord)),
            std::make_tuple(-U / 2, -32 - 48 - 100, U, HA - 48 - 100));
}

TEST_F(MeasureTextsTest, ChordDiagramSizeByOrientationAndFirstFret)
{
  struct Case
  {
    TNvFrameOrientation Orientation;
    uint8_t FirstFret;
  };
  for (const Case C : {Case{foTop, 0}, Case{foTop, 3}, Case{foLeft, 0}, Case{foLeft, 3}}) {
    // FirstFret is a uint8_t and would be printed as a character without the cast.
    SCOPED_TRACE(testing::Message() << int(C.Orientation) << " fret " << int(C.FirstFret));
    Make({1}, 1);
    Score().SetFrameOrientation(C.Orientation);
    auto *Frame = static_cast<TNvFrame *>(CreateItemOfKind(itFrame, &Measure()));
    Frame->SetStringCount(6);
    Frame->SetFretCount(4);
    Frame->SetFirstFret(C.FirstFret);
    Build();
    const std::string Face = Score().TextFont(12);
    int W = 0;
    int H = 0;
    if (C.Orientation == foTop) {
      // Six strings of 48 give 288. A first fret adds its Roman numeral, "III" for 3, measured at
      // size 8 and scaled by 8 with one unit of space: (width + 1 + 36) * 8, where 36 * 8 is the
      // same 288.
      W = C.FirstFret ? (MeasuredWidth(Face, 8, IntToRoman(C.FirstFret)) + 1 + 36) * 8 : 288;
      // Four frets of 48 plus 80 give 272. Without a first fret 16 more are added, which makes
      // 288.
      H = C.FirstFret ? 4 * 48 + 80 : 288;
    } else {
      // Turned to the left, the fret direction runs along the width, so the 272 or 288 appears
      // here, and the strings and the numeral's height make up H.
      W = 4 * 48 + 80 + (C.FirstFret ? 0 : 16);
      H = C.FirstFret ? (MeasuredHeightOfA(Face, 8) + 36) * 8 : 288;
    }
    EXPECT_EQ(BoxOf(*FirstCalcItem(*Frame)), std::make_tuple(-W / 2, -48, W, H - 48));
  }
}

TEST_F(MeasureTextsTest, PartLabelsArePooledAndTheShortOneIsNotDrawnInTheColumn)
{
  Make({1, 1}, 1);
  TNvLyric &Full = AddText(itPartLabel, 0, {"Violin"}, 1);
  TNvLyric &Short = AddText(itPartLabel, 0, {"Vl."}, 1);
  // This flag marks the label as the short one, which is laid out like the full one but hidden in
  // the column.
  Short.SetFlags(0x01);
  Build();
  // Taken after the first build. Equal numbers after later builds show that the records are used
  // again instead of piling up.
  const int Used = Column().RecordCount();
  const int Capacity = Column().Records.Capacity();
  for (int Pass = 0; Pass < 3; ++Pass) {
    SCOPED_TRACE(Pass);
    // Looked up anew in each pass, because every build lays the labels out again.
    const PNvCalcItem F = FirstCalcItem(Full);
    const PNvCalcItem S = FirstCalcItem(Short);
    ASSERT_NE(F, nullptr);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(Column().PartLabels, (std::vector<PNvCalcItem>{F, S}));
    for (const PNvCalcItem R : {F, S}) {
      EXPECT_EQ(R->OwnerColumn(), &Column());
      EXPECT_TRUE(R->IsLive());
      EXPECT_EQ(R->StaffIndex, 0); // labels stand at the part's first staff
    }
    EXPECT_EQ(F->Flags & kCalcHidden, 0);
    EXPECT_EQ(S->Flags & kCalcHidden, kCalcHidden);
    EXPECT_EQ(std::get<0>(BoxOf(*F)), 0);
    EXPECT_EQ(Column().RecordCount(), Used);
    EXPECT_EQ(Column().Records.Capacity(), Capacity);
    Build();
  }
}

TEST_F(MeasureTextsTest, UserSymbolsTakeTheirSymbolsSizeAndActOnTheirInstruction)
{
  auto *Symbol = new TNvUserSymbol;
  Symbol->SetWidth(100);
  Symbol->SetHeight(60);
  Score().UserSymbols().AddObject("sym", Symbol);
  // The last argument is the index into the user symbols. Only index 0 exists, so Missing with
  // index 1 gets no calc item.
  TNvMark &Placed = M->AddMark(itUserSymbol, 128, 0);
  Placed.SetXOffset(5);
  Placed.SetYOffset(-20);
  Placed.SetPlayInstruction(Instruction(piJump, 0, 0));
  TNvMark &Event = M->AddMark(itUserSymbol, 256, 0);
  Event.SetPlayInstruction(Instruction(piColumnEvent, 0, 0));
  TNvMark &Missing = M->AddMark(itUserSymbol, 0, 1);
  Build();
  // The width of 100 is centred on the X offset, giving a left edge of -45. The height of 60 hangs
  // from the Y offset, from -20 to 40.
  EXPECT_EQ(BoxOf(*FirstCalcItem(Placed)), std::make_tuple(-50 + 5, -20, 100, 60 - 20));
  EXPECT_EQ(FirstCalcItem(Missing), nullptr);
  const auto &Marks = Column().ColumnMarks;
  EXPECT_EQ(std::count(Marks.begin(), Marks.end(), &Placed), 1);
  // A column event instruction moves the symbol from the marks to the events, so it must not
  // appear in both. The jump above stays a mark.
  EXPECT_EQ(std::count(Marks.begin(), Marks.end(), &Event), 0);
  ASSERT_EQ(Column().EventCount(), 1);
  EXPECT_EQ(Column().Events[0].Item, &Event);
  EXPECT_EQ(Column().Events[0].Tick, 256);
}

} // namespace
} // namespace nv
