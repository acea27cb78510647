// The structure of a MusicXML score in the import: the part list (parts with
// a first staff, identifiers, labels, instrument names, MIDI channel and
// program), the parts and their measures, and the measure attributes:
// divisions, key, time, staves, clefs and staff details (line count and
// tablature tuning).
#include <algorithm>

#include "model/import/NvXmlWalk.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/native/NvDocumentReader.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/FilePaths.h"

namespace nv {

namespace {

// MusicXML staff numbers beyond the staff nibble of the records are clamped.
constexpr int kMaxStaves = 16;
// Time-signature digits: the score's text-font slot 2, bold.
constexpr int kTimeDigitsSlot = 2;
constexpr uint8_t kTimeDigitsStyle = 1;

TNvMark *AddMark(TNvItemOwner &Owner, uint8_t Type)
{
  auto *Mark = new TNvMark(&Owner);
  Mark->SetItemType(Type);
  return Mark;
}

// --- part list ---

bool OnScorePart(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xePartList)
    return false;
  // As many parts as a native document may hold: notes address their part
  // by a byte.
  if (W.Piece.PartCount() >= kMaxPieceParts) {
    W.Part = nullptr;
    ++W.DroppedParts;
    return true;
  }
  W.Part = W.Piece.AddPart();
  W.Part->AddStaff();
  W.AddPartInfo(W.Part);
  return true;
}

bool OnId(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute)
    return false;
  const std::string_view Id = TrimXmlText(Tag.Text);
  if (W.Parent() == xeScorePart) {
    if (TXmlPart *Info = W.PartInfo(W.Part))
      Info->Id = Id;
    else if (!W.Part)
      W.DroppedIds.emplace(Id);
    return true;
  }
  if (W.Parent() != xePart)
    return false;
  if (W.DroppedIds.count(Id)) {
    W.Part = nullptr; // its first measure ends the walk
    return true;
  }
  W.Part = W.Piece.GetPart(0);
  for (const auto &Info : W.Parts)
    if (SameText(Info->Id, Id)) {
      W.Part = Info->Part;
      break;
    }
  return true;
}

constexpr uint8_t kShortLabel = 0x01; // the label later systems show

// The part's label of one kind in its first measure; nullptr when it has
// none.
TNvLyric *PartLabel(TNvPart &Part, bool Short)
{
  if (Part.MeasureCount() == 0)
    return nullptr;
  for (TNvItem *Item : Part.GetMeasure(0)->Items())
    if (Item->ItemType() == itPartLabel &&
        ((static_cast<TNvLyric *>(Item)->Flags() & kShortLabel) != 0) == Short)
      return static_cast<TNvLyric *>(Item);
  return nullptr;
}

// A part label inserted first into the part's first measure (made when
// missing): the full name on the first system, the short one on the later
// ones. A name that the file does not print, or an empty one, makes no
// label.
void AddPartLabel(TXmlWalk &W, TNvPart &Part, std::string_view Text, bool Short)
{
  if (XmlIs(W.AttributeOf(W.Index, "print-object"), "no") || TrimXmlText(Text).empty() ||
      PartLabel(Part, Short))
    return;
  if (Part.MeasureCount() == 0) {
    Part.AddMeasure();
    W.PartInfo(&Part)->MeasureFromPartName = true;
  }
  TNvMeasure &First = *Part.GetMeasure(0);
  TNvLyric *Label;
  {
    TNvListSuspension Hold(First.Items());
    Label = static_cast<TNvLyric *>(CreateItemOfKind(itPartLabel, &First));
  }
  First.InsertItem(0, Label);
  Label->SetFontName("Arial");
  Label->SetFontSize(10);
  if (Short)
    Label->SetFlags(kShortLabel);
  Label->Lines().Add(WithoutMusicSigns(TrimXmlText(Text)));
}

// The part's name (the project tree's) and its label.
bool OnPartName(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeScorePart || !W.Part)
    return false;
  W.Part->SetName(WithoutMusicSigns(TrimXmlText(Tag.Text)));
  AddPartLabel(W, *W.Part, Tag.Text, false);
  return true;
}

bool OnPartAbbreviation(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeScorePart || !W.Part)
    return false;
  AddPartLabel(W, *W.Part, Tag.Text, true);
  return true;
}

// A display form replaces the text of its label: its display texts and
// accidentals follow one another, a line break in them starts a new line.
bool OnNameDisplay(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeScorePart || !W.Part)
    return false;
  if (TNvLyric *Label = PartLabel(*W.Part, W.Code == xePartAbbreviationDisplay)) {
    Label->Lines().Clear();
    Label->Lines().Add("");
  }
  if (W.Code == xePartNameDisplay)
    W.Part->SetName("");
  return true;
}

bool OnDisplayPiece(TXmlWalk &W, const TNvTag &Tag)
{
  const int Parent = W.Parent();
  if ((Parent != xePartNameDisplay && Parent != xePartAbbreviationDisplay) || Tag.Attribute ||
      W.Grand() != xeScorePart || !W.Part)
    return false;
  std::string Text;
  if (W.Code == xeAccidentalText) {
    // U+266D, U+266E, U+266F.
    static constexpr std::pair<std::string_view, std::string_view> kSigns[] = {
        {"flat", "\xE2\x99\xAD"}, {"natural", "\xE2\x99\xAE"}, {"sharp", "\xE2\x99\xAF"}};
    for (const auto &[Name, Sign] : kSigns)
      if (XmlIs(Tag.Text, Name))
        Text = Sign;
  } else {
    Text = Tag.Text;
  }
  if (Parent == xePartNameDisplay) {
    std::string Name = W.Part->Name() + Text;
    std::replace(Name.begin(), Name.end(), '\n', ' ');
    // Blanks between the pieces stay; the name does not begin with one.
    W.Part->SetName(Name.substr(std::min(Name.find_first_not_of(' '), Name.size())));
  }
  TNvLyric *Label = PartLabel(*W.Part, Parent == xePartAbbreviationDisplay);
  if (!Label || Label->Lines().Count() == 0)
    return true;
  TStringList &Lines = Label->Lines();
  size_t From = 0;
  for (size_t Break; (Break = Text.find('\n', From)) != std::string::npos; From = Break + 1) {
    Lines.SetString(Lines.Count() - 1,
                    Lines.Strings(Lines.Count() - 1) + Text.substr(From, Break - From));
    Lines.Add("");
  }
  Lines.SetString(Lines.Count() - 1, Lines.Strings(Lines.Count() - 1) + Text.substr(From));
  return true;
}

// An instrument's name names the part only when the part list gives none.
bool OnInstrumentName(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeScoreInstrument || !W.Part)
    return false;
  if (W.Part->Name().empty())
    W.Part->SetName(std::string(TrimXmlText(Tag.Text)));
  return true;
}

// Channel and program are stored as value - 1, within their MIDI ranges.
bool OnMidiValue(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeMidiInstrument || !W.Part)
    return false;
  const int Value = XmlInt(Tag.Text, 1) - 1;
  if (W.Code == xeMidiChannel)
    W.Part->SetChannel(static_cast<uint8_t>(std::clamp(Value, 0, 15)));
  else
    W.Part->SetInstrument(static_cast<uint8_t>(std::clamp(Value, 0, 127)));
  return true;
}

// Each part counts its systems from 0.
bool OnPart(TXmlWalk &W, const TNvTag &)
{
  W.SystemCounter = 0;
  W.LastBreakColumn = -1;
  return true;
}

// --- measures ---

bool OnMeasure(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xePart)
    return false;
  if (!W.Part) {
    W.Stopped = true;
    return false;
  }
  // A part is cut at the limit; the parts after it are still read.
  if (W.Part->MeasureCount() >= kMaxPartMeasures) {
    ++W.MeasuresCut;
    return false;
  }
  TXmlPart &Info = *W.PartInfo(W.Part);
  if (Info.MeasureFromPartName) {
    Info.MeasureFromPartName = false;
    W.Measure = W.Part->GetMeasure(0);
  } else {
    W.Measure = W.Part->AddMeasure();
  }
  W.Cursor = 0;
  W.LastStart = 0;
  W.BaseTick = 0;
  W.CursorDivisions = 0;
  W.LastStartDivisions = 0;
  W.BeamCarry = 0;
  W.OpenTuplets.clear();
  W.Barline = nullptr;
  W.SetMeasureLength(*W.Measure, W.CurrentMeasureLength);
  return true;
}

bool OnNumber(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute)
    return false;
  switch (W.Parent()) {
  case xeMeasure:
    if (W.Measure && W.Measure->GetIndex() == 0 && XmlInt(Tag.Text, 0) == 0)
      W.FirstMeasureNumberZero = true;
    return true;
  case xeClef:
    if (W.ClefMark)
      W.ClefMark->SetStaffVoice(MakeStaffVoice(
          static_cast<uint8_t>(std::clamp(XmlInt(Tag.Text, 0), 1, kMaxStaves) - 1), 0));
    return true;
  default:
    return false;
  }
}

// --- attributes ---

bool OnDivisions(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeAttributes)
    return false;
  // A division of 0 or below would divide every duration by nothing.
  W.RebaseCursor();
  W.Divisions = std::max(1, XmlInt(Tag.Text, 1));
  return true;
}

// A key that the part already has in force makes no mark: the signature
// is drawn where it changes (and at system starts), not at every bar that
// repeats it.
bool OnFifths(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeKey || !W.Measure)
    return false;
  const int Fifths = std::clamp(XmlInt(Tag.Text, 1), -7, 7);
  const int Kind = Fifths >= 0 ? Fifths : 10 - Fifths;
  TXmlPart *Info = W.PartInfo(W.Part);
  W.KeyMark = nullptr;
  if (Info && Info->KeyKind == Kind)
    return true;
  if (Info)
    Info->KeyKind = Kind;
  W.KeyMark = AddMark(*W.Measure, itKeySignature);
  W.KeyMark->SetKind(static_cast<uint8_t>(Kind));
  W.KeyMark->SetStart(static_cast<uint16_t>(W.Cursor));
  return true;
}

bool OnMode(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeKey || !W.KeyMark)
    return false;
  W.KeyMark->SetFlags(XmlIs(Tag.Text, "minor") ? 0 : 1);
  return true;
}

// The symbol of the time: 1 common, 2 cut, in the mark's low flag bits.
bool OnTime(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeAttributes || !W.Measure)
    return false;
  const std::string_view Symbol = W.AttributeOf(W.Index, "symbol");
  W.TimeSymbol = XmlIs(Symbol, "common")          ? 1
                 : XmlIs(Symbol, "cut")           ? 2
                 : XmlIs(Symbol, "single-number") ? kTimeNumeratorAlone
                                                  : 0;
  W.TimeMarkMade = false;
  W.TimeComponents.clear();
  W.TimeSummed = false;
  return true;
}

// A signature of more components than the mark keeps stops at its last.
constexpr size_t kMaxTimeComponents = 3;

// The numerators of a beats text: "3+2" is 3 and 2, each 1 to 255.
std::vector<int> BeatNumbers(std::string_view Text)
{
  std::vector<int> Numbers;
  while (Numbers.size() < kMaxTimeComponents) {
    const size_t Plus = Text.find('+');
    Numbers.push_back(std::clamp(XmlInt(Text.substr(0, Plus), 4), 1, 255));
    if (Plus == std::string_view::npos)
      break;
    Text.remove_prefix(Plus + 1);
  }
  return Numbers;
}

bool OnBeats(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeTime || !W.Measure)
    return false;
  TNvColumn &Column = *W.ColumnAt(W.Measure->GetIndex());
  if (!W.TimeMarkMade) {
    W.TimeMark = nullptr;
    for (TNvItem *Item : Column.Items())
      if (Item->ItemType() == itTimeSignature) {
        W.TimeMark = static_cast<TNvMark *>(Item);
        break;
      }
  }
  if (!W.TimeMark) {
    W.TimeMark = AddMark(Column, itTimeSignature);
    W.TimeMark->SetValue(static_cast<uint16_t>(BeatNumbers(Tag.Text).front() * 256 + 4));
    W.TimeMark->SetFontStyle(kTimeDigitsStyle);
    W.TimeMark->SetFlags(static_cast<uint8_t>((W.TimeMark->Flags() & ~3) | W.TimeSymbol));
    W.TimeMarkMade = true;
  }
  if (W.TimeMarkMade) {
    const std::vector<int> Numbers = BeatNumbers(Tag.Text);
    W.TimeSummed = W.TimeSummed || Numbers.size() > 1;
    for (int Number : Numbers)
      if (W.TimeComponents.size() < kMaxTimeComponents)
        W.TimeComponents.emplace_back(Number, 0);
  }
  return true;
}

// A composite signature (3+2/8, or 3/8 2/8 3/4) is its total over the
// largest denominator, with its components listed: the measure holds the
// total, and the signature shows the components alone, as the file writes
// it.
uint16_t CompositeTime(TXmlWalk &W)
{
  TNvMark &Mark = *W.TimeMark;
  int Denominator = 1;
  for (const auto &[Number, Of] : W.TimeComponents)
    Denominator = std::max(Denominator, Of);
  int Total = 0;
  for (const auto &[Number, Of] : W.TimeComponents)
    Total += Number * Denominator / std::max(Of, 1);
  Mark.Words().clear();
  for (const auto &[Number, Of] : W.TimeComponents)
    Mark.Words().push_back(static_cast<uint16_t>(Number * 256 + Of));
  Mark.SetFlags(static_cast<uint8_t>((Mark.Flags() & ~kTimeSumFlag) |
                                     (W.TimeSummed ? kTimeSumFlag : 0) | kTimeComponentsAlone));
  return static_cast<uint16_t>(std::clamp(Total, 1, 255) * 256 + Denominator);
}

bool OnBeatType(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeTime || !W.Measure || !W.TimeMark)
    return false;
  // A denominator of 0 would make the measure endless; it counts as 4.
  int Denominator = XmlInt(Tag.Text, 4);
  if (Denominator <= 0 || Denominator > 255)
    Denominator = 4;
  for (auto &[Number, Of] : W.TimeComponents)
    if (Of == 0)
      Of = Denominator;
  uint16_t Word = static_cast<uint16_t>((W.TimeMark->Value() & 0xFF00) | Denominator);
  if (W.TimeMarkMade && W.TimeComponents.size() > 1)
    Word = CompositeTime(W);
  else if (!W.TimeMarkMade && !W.TimeMark->Words().empty())
    Word = W.TimeMark->Value(); // another part's composite signature
  W.TimeMark->SetValue(Word);
  // The common-time symbol of 2/2 is the alla breve's.
  constexpr uint16_t kTwoTwo = 0x0202;
  if (Word == kTwoTwo && (W.TimeMark->Flags() & 3) == 1)
    W.TimeMark->SetFlags(static_cast<uint8_t>((W.TimeMark->Flags() & ~3) | 2));
  if (W.Measure->GetIndex() == 0)
    W.FirstTimeWord = Word;
  W.CurrentMeasureLength = std::max(1, (Word >> 8)) * 512 / (Word & 0xFF);
  W.SetMeasureLength(*W.Measure, W.CurrentMeasureLength);
  return true;
}

bool OnStaves(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeAttributes || !W.Part)
    return false;
  const int Count = std::clamp(XmlInt(Tag.Text, 1), 1, kMaxStaves);
  while (W.Part->StaffCount() < Count)
    W.Part->AddStaff();
  if (Count >= 2) {
    if (W.Part->MeasureCount() == 0)
      W.Part->AddMeasure();
    TNvMeasure &First = *W.Part->GetMeasure(0);
    // The part's own brace, beside the brackets of the groups it opens.
    const bool HasBrace =
        std::any_of(First.Items().begin(), First.Items().end(), [](TNvItem *Item) {
          return Item->ItemType() == itBrace && static_cast<TNvMark *>(Item)->Value() == 0;
        });
    if (!HasBrace)
      AddMark(First, itBrace);
  }
  return true;
}

bool OnClef(TXmlWalk &W, const TNvTag &)
{
  if ((W.Parent() != xeAttributes && W.Parent() != xeMeasure) || !W.Measure)
    return false;
  W.ClefMark = AddMark(*W.Measure, itClef);
  W.ClefMark->SetKind(1);
  W.ClefMark->SetStart(static_cast<uint16_t>(W.Cursor));
  W.Clef = TXmlClef{};
  return true;
}

// The clef code of a sign on a line with an octave change, among the
// notation's clefs: G on line 2 with 8 or 15 above or below, G on line 1
// (the French violin clef); F on line 4 (and 5) with 8 or 15 above or below,
// F on line 3; C on lines 1 to 5; tablature and percussion. A clef without
// its own code is the plain one of its sign.
uint8_t ClefCode(const TXmlClef &Clef)
{
  const int Kind = XmlClefKind(Clef.Sign);
  switch (Kind) {
  case 1: {
    if (XmlIs(Clef.Sign, "none"))
      return 0;
    if (Clef.Line == 1)
      return 19;
    static constexpr uint8_t kByOctave[] = {17, 5, 1, 4, 16}; // -2 .. +2
    return Clef.Octave >= -2 && Clef.Octave <= 2 ? kByOctave[Clef.Octave + 2] : 1;
  }
  case 2: {
    if (Clef.Line == 3)
      return 7;
    static constexpr uint8_t kByOctave[] = {18, 6, 2, 20, 21}; // -2 .. +2
    return Clef.Octave >= -2 && Clef.Octave <= 2 ? kByOctave[Clef.Octave + 2] : 2;
  }
  case 3: {
    static constexpr uint8_t kByLine[] = {9, 10, 3, 8, 11}; // lines 1 .. 5
    return Clef.Line >= 1 && Clef.Line <= 5 ? kByLine[Clef.Line - 1] : 3;
  }
  default:
    return static_cast<uint8_t>(Kind);
  }
}

bool OnClefPart(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeClef || !W.ClefMark || Tag.Attribute)
    return false;
  switch (W.Code) {
  case xeSign:
    W.Clef.Sign = std::string(TrimXmlText(Tag.Text));
    break;
  case xeLine:
    W.Clef.Line = XmlInt(Tag.Text, 0);
    break;
  default: // clef-octave-change
    W.Clef.Octave = XmlInt(Tag.Text, 0);
    break;
  }
  W.ClefMark->SetKind(ClefCode(W.Clef));
  return true;
}

// --- measure styles ---

// A multiple rest stands for its measures: the column shows one rest with
// their count and the layout skips the others (once per column, whichever
// part says so).
bool OnMultipleRest(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeMeasureStyle || !W.Measure)
    return false;
  TNvColumn &Column = *W.ColumnAt(W.Measure->GetIndex());
  const bool Has = std::any_of(Column.Items().begin(), Column.Items().end(),
                               [](const TNvItem *Item) { return Item->ItemType() == itMultiRest; });
  const int Count = std::clamp(XmlInt(Tag.Text, 1), 1, 0xFFFF);
  if (!Has && Count > 1) {
    TNvMark *Rest = AddMark(Column, itMultiRest);
    Rest->SetValue(static_cast<uint16_t>(Count));
    // Church-rest blocks only where the file asks for its symbols.
    if (!XmlIs(W.AttributeOf(W.Index, "use-symbols"), "yes"))
      Rest->SetKind(TNvMark::kMultiRestBar);
    // Its count in the time signature's numerals, as engravers print it.
    Rest->SetFontName(W.Score.TextFont(kTimeDigitsSlot));
    Rest->SetFontStyle(kTimeDigitsStyle);
  }
  return true;
}

// --- part groups ---

// The players' numbers that a label alone gives ("1", "1, 2", "1" and "2"
// on two lines, "II"), one line; empty for a label that names its part.
std::string PlayerNumbers(const TNvLyric &Label)
{
  std::string Numbers;
  bool Digit = false;
  for (int I = 0; I < Label.Lines().Count(); ++I) {
    const std::string Text = Label.Lines().Strings(I);
    const std::string_view Line = TrimXmlText(Text);
    if (Line.empty())
      continue;
    for (const char C : Line) {
      const bool Numeral = std::string_view("0123456789IVX").find(C) != std::string_view::npos;
      if (!Numeral && std::string_view(", .&+-").find(C) == std::string_view::npos)
        return {};
      Digit = Digit || Numeral;
    }
    Numbers += (Numbers.empty() ? "" : ", ") + std::string(Line);
  }
  return Digit ? Numbers : std::string();
}

// A named group's parts that are only numbered take the group's name
// before their numbers ("Horn in F 1"), the short labels its abbreviation:
// the label says which instrument plays, as a name at the group's bracket
// would.
void NameGroupParts(TXmlWalk &W, const TXmlPartGroup &Group, int LastPart)
{
  if (Group.Name.empty())
    return;
  for (int P = Group.FirstPart; P <= LastPart; ++P) {
    TNvPart *Part = W.Piece.GetPart(P);
    TNvLyric *Label = Part ? PartLabel(*Part, false) : nullptr;
    const std::string Numbers = Label ? PlayerNumbers(*Label) : std::string();
    if (Numbers.empty())
      continue;
    Label->Lines().Clear();
    Label->Lines().Add(Group.Name + " " + Numbers);
    Part->SetName(Group.Name + " " + Numbers);
    if (Group.Abbreviation.empty())
      continue;
    if (TNvLyric *Short = PartLabel(*Part, true)) {
      const std::string Own = PlayerNumbers(*Short);
      if (Own.empty())
        continue;
      Short->Lines().Clear();
      Short->Lines().Add(Group.Abbreviation + " " + Own);
    } else {
      AddPartLabel(W, *Part, Group.Abbreviation + " " + Numbers, true);
    }
  }
}

// A group of parts is a bracket or a brace in the first measure of its first
// part, spanning the parts to its last; a line is the thin bracket.
bool OnPartGroup(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xePartList)
    return false;
  const int Number = XmlInt(W.AttributeOf(W.Index, "number", "1"), 1);
  const std::string_view Type = W.AttributeOf(W.Index, "type");
  const int Next = W.Piece.PartCount();
  if (XmlIs(Type, "start")) {
    W.PartGroups[Number] = TXmlPartGroup{Next, -1};
    W.GroupBeingRead = Number;
    return true;
  }
  W.GroupBeingRead = 0;
  const auto It = W.PartGroups.find(Number);
  if (!XmlIs(Type, "stop") || It == W.PartGroups.end())
    return true;
  const TXmlPartGroup Group = It->second;
  W.PartGroups.erase(It);
  NameGroupParts(W, Group, Next - 1);
  TNvPart *First = W.Piece.GetPart(Group.FirstPart);
  if (Group.Barline && First && Next - 1 > Group.FirstPart)
    W.JoinedGroups.emplace_back(Group.FirstPart, Next - 1);
  if (!First || Group.Kind < 0 || Next - 1 < Group.FirstPart)
    return true;
  if (First->MeasureCount() == 0) {
    First->AddMeasure();
    W.PartInfo(First)->MeasureFromPartName = true;
  }
  TNvMark *Brace = AddMark(*First->GetMeasure(0), itBrace);
  Brace->SetKind(static_cast<uint8_t>(Group.Kind));
  Brace->SetValue(static_cast<uint16_t>(Next - 1 - Group.FirstPart));
  return true;
}

bool OnGroupSymbol(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xePartGroup || Tag.Attribute)
    return false;
  const auto It = W.PartGroups.find(W.GroupBeingRead);
  if (It == W.PartGroups.end())
    return true;
  It->second.Kind = XmlIs(Tag.Text, "brace")                                  ? 0
                    : XmlIs(Tag.Text, "bracket") || XmlIs(Tag.Text, "square") ? 1
                    : XmlIs(Tag.Text, "line")                                 ? 2
                                                                              : -1;
  return true;
}

bool OnGroupName(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xePartGroup || Tag.Attribute)
    return false;
  if (const auto It = W.PartGroups.find(W.GroupBeingRead); It != W.PartGroups.end())
    (W.Code == xeGroupName ? It->second.Name : It->second.Abbreviation) =
        WithoutMusicSigns(TrimXmlText(Tag.Text));
  return true;
}

bool OnGroupBarline(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xePartGroup || Tag.Attribute)
    return false;
  if (const auto It = W.PartGroups.find(W.GroupBeingRead); It != W.PartGroups.end())
    It->second.Barline = XmlIs(Tag.Text, "yes");
  return true;
}

// --- staff details ---

TNvStaff *FirstStaff(TXmlWalk &W)
{
  return W.Part ? W.Part->GetStaff(0) : nullptr;
}

// The staff a staff-details element names by its number (the part's first
// without one); nullptr for a number the part has no staff for.
TNvStaff *DetailsStaff(TXmlWalk &W)
{
  const int Number = XmlInt(W.AttributeOf(W.ElementOf(W.Index), "number"), 1);
  return W.Part && Number >= 1 && Number <= W.Part->StaffCount() ? W.Part->GetStaff(Number - 1)
                                                                 : nullptr;
}

// The reading point's tick in its measure.
uint16_t ReadingTick(const TXmlWalk &W)
{
  return static_cast<uint16_t>(std::clamp(W.Cursor, 0, 0xFFFF));
}

// The lines a staff shows at the reading point: the change in force there
// (answered in Change, nullptr for none), else the staff's own count.
TNvStaffLines LinesInForce(const TXmlWalk &W, const TNvStaff &Staff,
                           const TNvStaffLines **Change = nullptr)
{
  const TNvStaffLines *InForce = Staff.LinesAt(W.Measure->GetIndex(), ReadingTick(W));
  if (Change)
    *Change = InForce;
  return InForce ? *InForce : TNvStaffLines{0, 0, Staff.LineCount(), 0};
}

// The lines a staff shows from the reading point on. The part's first
// measure gives the staff its line count; a later change (or hidden lines)
// becomes a change of the lines shown from there, where the model can
// show it, and else leaves the staff as it starts.
void ShowLinesFrom(TXmlWalk &W, TNvStaff &Staff, TNvStaffLines Lines)
{
  Lines.Measure = static_cast<uint16_t>(W.Measure->GetIndex());
  Lines.Tick = ReadingTick(W);
  const TNvStaffLines *InForce = nullptr;
  const TNvStaffLines Before = LinesInForce(W, Staff, &InForce);
  if (Before.Lines == Lines.Lines && Before.Hidden == Lines.Hidden)
    return;
  // A staff holds at least one line; its changes may show none.
  if (!InForce && Lines.Measure == 0 && Lines.Tick == 0 && Lines.Hidden == 0) {
    Staff.Block().SetU8(1, std::max<uint8_t>(Lines.Lines, 1));
    return;
  }
  Staff.ChangeLinesFrom(Lines);
}

bool OnStaffLines(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeStaffDetails)
    return false;
  TNvStaff *Staff = DetailsStaff(W);
  if (!Staff || !W.Measure)
    return true;
  // The tablature tables hold one string per line, at most 24.
  const int Lines = std::clamp(XmlInt(Tag.Text, 5), 0, TNvStaff::MaxStrings);
  ShowLinesFrom(W, *Staff, TNvStaffLines{0, 0, static_cast<uint8_t>(Lines), 0});
  return true;
}

// <line-detail line="n" print-object="no">: line n from the bottom is not
// drawn (from the staff details' point on, as a change of the lines shown).
bool OnLineDetail(TXmlWalk &W, const TNvTag &Tag)
{
  if (Tag.Attribute || W.Parent() != xeStaffDetails)
    return false;
  TNvStaff *Staff = DetailsStaff(W);
  const int Line = XmlInt(W.AttributeOf(W.Index, "line"), 0);
  if (!Staff || !W.Measure || Line < 1 || Line > TNvStaffLines::kBody)
    return true;
  TNvStaffLines Lines = LinesInForce(W, *Staff);
  const auto Bit = static_cast<uint8_t>(1 << (Line - 1));
  Lines.Hidden = XmlIs(W.AttributeOf(W.Index, "print-object"), "no") ? Lines.Hidden | Bit
                                                                     : Lines.Hidden & ~Bit;
  ShowLinesFrom(W, *Staff, Lines);
  return true;
}

bool OnStaffTuning(TXmlWalk &W, const TNvTag &)
{
  TNvStaff *Staff = FirstStaff(W);
  if (W.Parent() != xeStaffDetails || !Staff)
    return false;
  W.StringIndex = 0;
  Staff->Block().SetU8(2, 1);
  return true;
}

bool OnLine(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeStaffTuning)
    return false;
  W.StringIndex = XmlInt(Tag.Text, 1) - 1;
  return true;
}

// The open string of the line being read; nullptr for a line outside the
// tuning table, which is skipped.
uint8_t *TuningEntry(TXmlWalk &W)
{
  TNvStaff *Staff = FirstStaff(W);
  if (!Staff || W.StringIndex < 0 || W.StringIndex >= TNvStaff::MaxStrings)
    return nullptr;
  return &Staff->Tuning()[static_cast<size_t>(W.StringIndex)];
}

bool OnTuningStep(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeStaffTuning)
    return false;
  if (uint8_t *Entry = TuningEntry(W))
    *Entry = static_cast<uint8_t>(kXmlSemitones[XmlStep(Tag.Text)]);
  return true;
}

// The tuning holds MIDI keys: octave 4 begins at key 60.
bool OnTuningOctave(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeStaffTuning)
    return false;
  if (uint8_t *Entry = TuningEntry(W)) {
    const int Octave = std::clamp(XmlInt(Tag.Text, 0), -1, 9);
    *Entry = static_cast<uint8_t>(std::clamp(*Entry + (Octave + 1) * 12, 0, 127));
  }
  return true;
}

} // namespace

void JoinGroupBarlines(TXmlWalk &W)
{
  const int Count = W.Piece.PartCount();
  if (W.JoinedGroups.empty() || Count == 0)
    return;
  std::vector<bool> JoinsNext(static_cast<size_t>(Count), false);
  for (const auto &[First, Last] : W.JoinedGroups)
    for (int P = std::max(First, 0); P < std::min(Last, Count - 1); ++P)
      JoinsNext[static_cast<size_t>(P)] = true;
  int Word = 0;
  for (int P = 0; P < Count; ++P) {
    if (P == 0 || !JoinsNext[static_cast<size_t>(P) - 1])
      Word = P;
    TNvPart &Part = *W.Piece.GetPart(P);
    for (int S = 0; S < Part.StaffCount(); ++S)
      Part.GetStaff(S)->Block().SetI16(4, static_cast<int16_t>(Word));
  }
}

void AddAttributeHandlers(TXmlHandlerTable &Table)
{
  static constexpr std::pair<int, TXmlHandler> kHandlers[] = {
      {xeScorePart, OnScorePart},
      {xeId, OnId},
      {xePartName, OnPartName},
      {xePartAbbreviation, OnPartAbbreviation},
      {xePartNameDisplay, OnNameDisplay},
      {xePartAbbreviationDisplay, OnNameDisplay},
      {xeDisplayText, OnDisplayPiece},
      {xeAccidentalText, OnDisplayPiece},
      {xeInstrumentName, OnInstrumentName},
      {xeMidiChannel, OnMidiValue},
      {xeMidiProgram, OnMidiValue},
      {xePart, OnPart},
      {xeMeasure, OnMeasure},
      {xeNumber, OnNumber},
      {xeDivisions, OnDivisions},
      {xeFifths, OnFifths},
      {xeMode, OnMode},
      {xeTime, OnTime},
      {xeBeats, OnBeats},
      {xeBeatType, OnBeatType},
      {xeStaves, OnStaves},
      {xeClef, OnClef},
      {xeSign, OnClefPart},
      {xeLine, OnClefPart},
      {xeClefOctaveChange, OnClefPart},
      {xeMultipleRest, OnMultipleRest},
      {xePartGroup, OnPartGroup},
      {xeGroupSymbol, OnGroupSymbol},
      {xeGroupBarline, OnGroupBarline},
      {xeGroupName, OnGroupName},
      {xeGroupAbbreviation, OnGroupName},
      {xeStaffLines, OnStaffLines},
      {xeLineDetail, OnLineDetail},
      {xeStaffTuning, OnStaffTuning},
      {xeLine, OnLine},
      {xeTuningStep, OnTuningStep},
      {xeTuningOctave, OnTuningOctave},
  };
  for (const auto &[Code, Handler] : kHandlers)
    AddHandler(Table, Code, Handler);
}

} // namespace nv
