// The page side of the MusicXML import: the header's page texts (work and
// movement titles, creators, rights), the page setup and scaling of the
// defaults, the system and page breaks and distances of print elements, and
// in the finishing the placing of page texts and the staff-line spacing.
//
// Layout lengths of MusicXML are tenths of its staff space; the scaling
// element turns them into tenths of a millimetre (page setup) and the
// spacing arrays of the piece take internal units, round(v x 96 / 254) x 8.
#include <algorithm>

#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/items/NvPageObjects.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "model/import/NvXmlWalk.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

// Spacing words are 16-bit; an index beyond this is no staff line or system
// of any score.
constexpr int kMaxSpacingIndex = 0xFFFF;

// Internal units of a length in tenths of a millimetre.
int TenthsToInternal(double Tenths)
{
  return ClampTo<int16_t>(Round(std::clamp(Tenths, -1e6, 1e6) * 96 / 254) * 8);
}

int PageWidthUnits(const TNvPage &Page)
{
  return Page.PixelWidth() * 8;
}

std::string Trimmed(const TNvTag &Tag)
{
  return std::string(TrimXmlText(Tag.Text));
}

void Centre(TXmlWalk &W, TNvText &Text)
{
  Text.SetX(ClampTo<int16_t>((PageWidthUnits(W.Score.Page()) - PageTextWidth(Text)) / 2));
}

void SetLines(TNvText &Text, const std::string &Line)
{
  Text.Lines().Clear();
  Text.Lines().Add(Line);
}

// --- header ---

// A page text of the header, placed with the others.
void AddHeaderText(TXmlWalk &W, const std::string &Line, int Size, uint8_t Placement)
{
  W.PageTexts.push_back(AddPageText(W, Line, Size, Placement, 0));
  PlacePageTexts(W);
}

bool OnWorkNumber(TXmlWalk &W, const TNvTag &Tag)
{
  AddHeaderText(W, Trimmed(Tag), 12, 2);
  return true;
}

bool OnWorkTitle(TXmlWalk &W, const TNvTag &Tag)
{
  AddHeaderText(W, Trimmed(Tag), 16, 1);
  return true;
}

// Movement number and title share one centred line: the title, a blank,
// the number.
bool OnMovement(TXmlWalk &W, const TNvTag &Tag)
{
  const bool IsTitle = W.Code == xeMovementTitle;
  (IsTitle ? W.MovementTitle : W.MovementNumber) = Trimmed(Tag);
  const std::string &Title = W.MovementTitle;
  const std::string &Number = W.MovementNumber;
  const std::string Line = Title.empty() || Number.empty() ? Title + Number : Title + " " + Number;
  if (!W.MovementText) {
    AddHeaderText(W, Line, 14, 0);
    W.MovementText = W.PageTexts.back();
  } else {
    SetLines(*W.MovementText, Line);
    PlacePageTexts(W);
  }
  return true;
}

bool OnCreatorType(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xeCreator)
    return false;
  if (XmlIs(Tag.Text, "composer")) {
    W.Score.Composer = W.CreatorText;
    AddHeaderText(W, W.CreatorText, 10, 3);
  } else if (XmlIs(Tag.Text, "poet") || XmlIs(Tag.Text, "lyricist")) {
    W.Score.Poet = W.CreatorText;
    AddHeaderText(W, W.CreatorText, 10, 4);
  }
  return true;
}

bool OnCreator(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeIdentification)
    return false;
  W.CreatorText = Trimmed(Tag);
  return true;
}

bool OnRights(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeIdentification)
    return false;
  W.Score.Rights = Trimmed(Tag);
  AddHeaderText(W, W.Score.Rights, 10, 5);
  return true;
}

// --- credits ---

// A file of more pages than any score prints: credits beyond it are its
// own damage.
constexpr int kMaxCreditPage = 1000;

// A credit: the words that the engraver placed on a page; those of page 1
// are the header.
// The defaults' word and lyric fonts: the first family of their lists.
bool OnDefaultFont(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeDefaults || Tag.Attribute)
    return false;
  std::string_view Family = W.AttributeOf(W.Index, "font-family");
  Family = TrimXmlText(Family.substr(0, Family.find(',')));
  (W.Code == xeWordFont ? W.WordFace : W.LyricFace) = std::string(Family);
  return true;
}

bool OnCredit(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeScorePartwise)
    return false;
  W.CreditPage = XmlInt(W.AttributeOf(W.Index, "page", "1"), 1);
  W.CreditOpen = false;
  return true;
}

// Credit words stand where the file puts them: default-x and default-y in
// tenths from the page's bottom left, justified and aligned as it says.
// Words without a position continue the credit's line. Once the file has
// credits, they are the page's header: the texts made from the
// identification go.
bool OnCreditWords(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeCredit || Tag.Attribute)
    return false;
  if (W.CreditPage < 1 || W.CreditPage > kMaxCreditPage)
    return true;
  if (W.CreditPage == 1) {
    for (TNvText *Text : W.PageTexts)
      delete Text;
    W.PageTexts.clear();
    W.MovementText = nullptr;
  }
  const std::string_view X = W.AttributeOf(W.Index, "default-x");
  const std::string_view Y = W.AttributeOf(W.Index, "default-y");
  if (W.CreditOpen && X.empty() && Y.empty()) {
    TStringList &Lines = W.Credits.back().Text->Lines();
    if (Lines.Count() > 0)
      Lines.SetString(0, Lines.Strings(0) + WithoutMusicSigns(Tag.Text));
    return true;
  }
  const int Size = std::clamp(XmlInt(W.AttributeOf(W.Index, "font-size"), 12), 4, 96);
  W.Credits.push_back(TXmlCredit{});
  TXmlCredit &Credit = W.Credits.back();
  Credit.Text = AddPageText(W, std::string(Tag.Text), Size, 0, 0);
  Credit.Text->SetPage(static_cast<uint16_t>(W.CreditPage));
  uint8_t Style = 0;
  if (XmlIs(W.AttributeOf(W.Index, "font-weight"), "bold"))
    Style |= 1;
  if (XmlIs(W.AttributeOf(W.Index, "font-style"), "italic"))
    Style |= 2;
  Credit.Text->SetFontStyle(Style);
  Credit.X = W.LayoutTenths(XmlDecimal(X.empty() ? "0" : X));
  Credit.Y = W.LayoutTenths(XmlDecimal(Y.empty() ? "0" : Y));
  // halign places the words at their point; justify only lines them up
  // among themselves, and stands for halign where that is absent.
  const std::string_view Align =
      W.AttributeOf(W.Index, "halign", W.AttributeOf(W.Index, "justify"));
  Credit.Justify = XmlIs(Align, "center") ? 1 : XmlIs(Align, "right") ? 2 : 0;
  const std::string_view Enclosure = W.AttributeOf(W.Index, "enclosure");
  if (XmlIs(Enclosure, "rectangle") || XmlIs(Enclosure, "square"))
    Credit.Boxed = TrimXmlText(WithoutMusicSigns(Tag.Text));
  const std::string_view Valign = W.AttributeOf(W.Index, "valign");
  Credit.Valign = XmlIs(Valign, "top") ? 1 : XmlIs(Valign, "middle") ? 2 : 0;
  W.CreditOpen = true;
  return true;
}

// --- defaults ---

// The file's staff space (ten tenths) sets the size of the notation: the
// score's Scale is that space over the page's line spacing, so a large
// score is engraved smaller on its page instead of pushing the page out.
void ScaleNotation(TXmlWalk &W)
{
  constexpr int kMinScale = 20;
  constexpr int kMaxScale = 400;
  const double StaffSpace = W.Millimeters * 100 / W.TenthsUnit; // tenths of a millimetre
  const double LineSpace = W.Score.Page().Tenths(TNvPageLength::LineSpace);
  if (LineSpace <= 0)
    return;
  const double Percent =
      std::clamp(StaffSpace * 100 / LineSpace, double(kMinScale), double(kMaxScale));
  W.Score.SetScale(static_cast<int32_t>(Round(Percent)));
}

bool OnScalingValue(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeScaling)
    return false;
  // A scale of 0 or below would divide every length by nothing.
  const double Value = XmlDecimal(Tag.Text);
  if (Value > 0) {
    (W.Code == xeMillimeters ? W.Millimeters : W.TenthsUnit) = Value;
    W.ScalingRead |= W.Code == xeMillimeters ? 1 : 2;
  }
  if (W.ScalingRead == 3)
    ScaleNotation(W);
  return true;
}

void SetPageLength(TXmlWalk &W, TNvPageLength Length, const TNvTag &Tag)
{
  TNvPage &Page = W.Score.Page();
  if (Length == TNvPageLength::Width || Length == TNvPageLength::Height)
    Page.SetPaperSize(TNvPaperSize::Custom);
  Page.SetTempMetrix(rmMM);
  Page.SetLength(Length, W.LayoutTenths(XmlDecimal(Tag.Text)) / 10);
  Page.RestoreMetrix();
}

bool OnPageSize(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xePageLayout)
    return false;
  SetPageLength(W, W.Code == xePageWidth ? TNvPageLength::Width : TNvPageLength::Height, Tag);
  return true;
}

// Adds Value to word Index of a spacing array, growing it as needed.
void AddSpacing(std::vector<int16_t> &Array, int Index, int Value, bool Absolute)
{
  if (Index < 0 || Index > kMaxSpacingIndex)
    return;
  if (Array.size() <= static_cast<size_t>(Index))
    Array.resize(static_cast<size_t>(Index) + 1, 0);
  int16_t &Word = Array[static_cast<size_t>(Index)];
  Word = Absolute ? static_cast<int16_t>(Value) : WrapI16(Word + Value);
}

bool OnMargin(TXmlWalk &W, const TNvTag &Tag)
{
  const int Code = W.Code;
  if (W.Parent() == xePageMargins) {
    static constexpr TNvPageLength kMargins[] = {
        TNvPageLength::LeftMargin, TNvPageLength::TopMargin, TNvPageLength::RightMargin,
        TNvPageLength::BottomMargin};
    SetPageLength(W, kMargins[Code - xeLeftMargin], Tag);
    return true;
  }
  // A system's margins are the score's, once per system: a part after the
  // first repeats them. The right one narrows the system.
  if (W.Parent() == xeSystemMargins && (Code == xeLeftMargin || Code == xeRightMargin)) {
    if (W.Part && !W.InFirstPart())
      return true;
    TNvSpacingArrays &Spacing = W.Piece.Spacing();
    const int Value = TenthsToInternal(Round(W.LayoutTenths(XmlDecimal(Tag.Text))));
    if (Code == xeLeftMargin)
      AddSpacing(Spacing.SystemIndent, W.SystemCounter, Value, true);
    else
      AddSpacing(Spacing.SystemRightAdjust, W.SystemCounter, -Value, true);
    // Under <defaults> (no part yet) the margins are every system's.
    if (W.Part)
      (Code == xeLeftMargin ? W.SystemsWithIndent : W.SystemsWithRightAdjust)
          .insert(W.SystemCounter);
    else
      (Code == xeLeftMargin ? W.DefaultIndent : W.DefaultRightAdjust) =
          static_cast<int16_t>(Code == xeLeftMargin ? Value : -Value);
    return true;
  }
  return false;
}

bool OnSystemLayout(TXmlWalk &W, const TNvTag &)
{
  return W.Parent() == xeDefaults || W.Parent() == xePrint;
}

void AddLayoutRecord(TXmlWalk &W, int Kind, const TNvTag &Tag)
{
  const double Tenths = static_cast<double>(Round(W.LayoutTenths(XmlDecimal(Tag.Text))));
  if (W.Part)
    W.LayoutRecords.push_back({W.Part, W.SystemCounter, Kind, Tenths});
}

bool OnSystemDistance(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeSystemLayout)
    return false;
  if (W.Grand() == xeDefaults) {
    // The layout scales the distance with the notation; the top-system
    // distance is left to the page's own first system.
    if (W.Code == xeSystemDistance)
      W.Score.Settings().SetExtended(
          72, std::max(0.0, W.LayoutTenths(XmlDecimal(Tag.Text)) * 100 / W.Score.Scale()));
    return true;
  }
  if (W.Grand() != xePrint)
    return false;
  AddLayoutRecord(W, W.Code == xeSystemDistance ? -1 : 0, Tag);
  return true;
}

// The staff number is read here, from the element's attributes.
bool OnStaffLayout(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xePrint)
    return false;
  W.StaffLayoutNumber = std::clamp(XmlInt(W.AttributeOf(W.Index, "number"), 1), 1, 16);
  return true;
}

bool OnStaffDistance(TXmlWalk &W, const TNvTag &Tag)
{
  if (W.Parent() != xeStaffLayout || W.Grand() != xePrint)
    return false;
  AddLayoutRecord(W, std::clamp(W.StaffLayoutNumber - 1, 0, 15), Tag);
  return true;
}

// --- print ---

// The blank pages before the first measure are the score's front pages:
// the music starts after them.
bool OnPrint(TXmlWalk &W, const TNvTag &)
{
  if (W.Parent() != xeMeasure)
    return false;
  constexpr int kMaxFrontPages = 99;
  const int Blank = XmlInt(W.AttributeOf(W.Index, "blank-page", "0"), 0);
  if (W.Measure && W.Measure->GetIndex() == 0 && Blank > W.Score.FrontPages())
    W.Score.Settings().SetU16(38, static_cast<uint16_t>(std::min(Blank, kMaxFrontPages)));
  return true;
}

bool OnBreak(TXmlWalk &W, const TNvTag &Tag)
{
  if (!Tag.Attribute || W.Parent() != xePrint)
    return false;
  const int Index = W.Measure ? W.Measure->GetIndex() : 0;
  if (Index <= 0 || !XmlIs(Tag.Text, "yes"))
    return true;
  TNvColumn &Before = *W.ColumnAt(Index - 1);
  if (W.Code == xeNewSystem)
    Before.Block().SetU8(12, 1);
  else
    Before.Block().SetU16(10, 1);
  if (Index != W.LastBreakColumn + 1) {
    ++W.SystemCounter;
    W.LastBreakColumn = Index - 1;
  }
  return true;
}

} // namespace

TNvText *AddPageText(TXmlWalk &W, const std::string &Line, int Size, uint8_t Placement, int Y)
{
  auto *Text = new TNvText(&W.Score);
  Text->SetFontName(W.WordFace.empty() ? std::string("Arial") : W.WordFace);
  Text->SetFontSize(static_cast<uint8_t>(Size));
  Text->SetPlacement(Placement);
  Text->SetPage(1);
  Text->SetY(ClampTo<int16_t>(Y));
  Text->Lines().Add(WithoutMusicSigns(Line));
  return Text;
}

namespace {

// A page text's font at eight times its size, as the page layout measures it.
TFontData PageTextFont(const TNvText &Text)
{
  TFontData Font;
  Font.Name = Text.FontName();
  Font.PixelsPerInch = 96;
  Font.Height = -MulDiv(Text.FontSize() * 8, 96, 72);
  Font.Style = TFontStyles::FromBits(Text.FontStyle());
  return Font;
}

} // namespace

int PageTextWidth(const TNvText &Text)
{
  const TFontData Font = PageTextFont(Text);
  int Width = 0;
  for (int I = 0; I < Text.Lines().Count(); ++I)
    Width = std::max(Width, TextWidth(Font, Text.Lines().Strings(I)));
  return Width;
}

// Every page text follows the page size and margins in force (the defaults
// of a file come after its header): the work title at the top margin, the
// work number 288 below it, the creators 768 below it (the composer at the
// right margin, the lyricist at the left one), the movement line at 256 and
// the rights above the bottom margin; all but the creators centred.
void PlacePageTexts(TXmlWalk &W)
{
  const TNvPage &Page = W.Score.Page();
  const int Top = Page.PixelTopMargin() * 8;
  for (TNvText *Text : W.PageTexts) {
    int Y = 256;
    switch (Text->Placement()) {
    case 1:
      Y = Top;
      break;
    case 2:
      Y = Top + 288;
      break;
    case 3:
    case 4:
      Y = Top + 768;
      break;
    case 5:
      Y = (Page.PixelHeight() - Page.PixelBottomMargin()) * 8 - 80;
      break;
    default:
      break;
    }
    Text->SetY(ClampTo<int16_t>(Y));
    if (Text->Placement() == 3)
      Text->SetX(ClampTo<int16_t>(PageWidthUnits(Page) - Page.PixelRightMargin() * 8 -
                                  PageTextWidth(*Text)));
    else if (Text->Placement() == 4)
      Text->SetX(ClampTo<int16_t>(Page.PixelLeftMargin() * 8));
    else
      Centre(W, *Text);
  }
}

namespace {

// A rectangle round the words at the start of a placed text, on the text's
// page: the line's height (its leading keeps the box off the letters) and an
// eighth of it clear on either side, short of the words that run on.
void EncloseWords(TXmlWalk &W, const TNvText &Text, const std::string &Words)
{
  const TSize Extent = TextExtent(PageTextFont(Text), Words);
  const int Gap = Extent.cy / 8;
  auto *Box = new TNvRectangle(&W.Score);
  Box->SetItemType(itRectangle);
  Box->SetX(ClampTo<int16_t>(Text.X() - Gap));
  Box->SetY(Text.Y());
  Box->SetWidth(ClampTo<uint16_t>(Extent.cx + 2 * Gap));
  Box->SetHeight(ClampTo<uint16_t>(Extent.cy));
  Box->SetPage(Text.Page());
  Box->SetPenWidth(1);
  Box->SetBrushStyle(1); // no fill
}

} // namespace

void SpreadDefaultSystemMargins(TXmlWalk &W)
{
  TNvSpacingArrays &Spacing = W.Piece.Spacing();
  // A piece has no more systems than measures.
  int Measures = W.Piece.ColumnCount();
  for (int P = 0; P < W.Piece.PartCount(); ++P)
    Measures = std::max(Measures, W.Piece.GetPart(P)->MeasureCount());
  const int Systems = std::min(Measures, kMaxSpacingIndex + 1);
  const auto Spread = [Systems](std::vector<int16_t> &Array, const std::set<int> &Own,
                                std::optional<int16_t> Default) {
    if (!Default || *Default == 0)
      return;
    for (int N = 1; N < Systems; ++N)
      if (!Own.count(N))
        AddSpacing(Array, N, *Default, true);
  };
  Spread(Spacing.SystemIndent, W.SystemsWithIndent, W.DefaultIndent);
  Spread(Spacing.SystemRightAdjust, W.SystemsWithRightAdjust, W.DefaultRightAdjust);
}

void PlaceCredits(TXmlWalk &W)
{
  const TNvPage &Page = W.Score.Page();
  const int Height = Page.PixelHeight() * 8;
  const auto Units = [](double Tenths) { return static_cast<int>(Round(Tenths * 96 / 254)) * 8; };
  for (TXmlCredit &Credit : W.Credits) {
    TNvText &Text = *Credit.Text;
    if (Text.Lines().Count() > 0)
      Text.Lines().SetString(0, std::string(TrimXmlText(Text.Lines().Strings(0))));
    const int Width = PageTextWidth(Text);
    const int TextHeight = TextExtent(PageTextFont(Text), "A").cy;
    int X = Units(Credit.X);
    if (Credit.Justify == 1)
      X -= Width / 2;
    else if (Credit.Justify == 2)
      X -= Width;
    int Top = Height - Units(Credit.Y);
    if (Credit.Valign == 0)
      Top -= TextHeight; // bottom or baseline
    else if (Credit.Valign == 2)
      Top -= TextHeight / 2;
    Text.SetX(ClampTo<int16_t>(std::max(X, 0)));
    Text.SetY(ClampTo<int16_t>(std::clamp(Top, 0, std::max(Height - TextHeight, 0))));
    if (!Credit.Boxed.empty())
      EncloseWords(W, Text, Credit.Boxed);
  }
}

namespace {

// The page the music starts on, 1-based: the first after the front pages.
int FirstMusicPage(const TXmlWalk &W)
{
  return W.Score.FrontPages() + 1;
}

// The lowest of the header's texts in internal units: the page texts and
// the credits above the page's lowest quarter (its footers). The rights at
// the foot of the page do not count.
int HeaderBottom(const TXmlWalk &W)
{
  int Bottom = 0;
  const auto Below = [&Bottom](const TNvText &Text) {
    const int Lines = std::max(Text.Lines().Count(), 1);
    Bottom = std::max(Bottom, Text.Y() + TextExtent(PageTextFont(Text), "A").cy * Lines);
  };
  const int Page = FirstMusicPage(W);
  for (const TNvText *Text : W.PageTexts)
    if (Text->Placement() != 5 && Text->Page() == Page)
      Below(*Text);
  const int Footer = W.Score.Page().PixelHeight() * 6;
  for (const TXmlCredit &Credit : W.Credits)
    if (Credit.Text->Y() < Footer && Credit.Text->Page() == Page)
      Below(*Credit.Text);
  return Bottom;
}

// The header's texts stand above the first system: the space above the
// piece's first staff line grows until that staff starts below the lowest of
// them by the same distance as it does below the top margin.
void KeepFirstSystemBelowHeader(TXmlWalk &W)
{
  const int Need = HeaderBottom(W) - W.Score.Page().PixelTopMargin() * 8;
  if (Need <= 0)
    return;
  std::vector<int16_t> &Above = W.Piece.Spacing().StaffLineSpace;
  if (Above.empty())
    Above.resize(1);
  Above[0] = static_cast<int16_t>(std::max<int>(Above[0], std::min(Need, 0x7FFF)));
}

} // namespace

// A distance of a system goes above the first staff line of that system (the
// first system has the top-system distance instead); a staff's distance (or
// the top-system distance, as the first staff's) above that staff of the
// part. Staff lines are counted over all staves of all parts, system after
// system.
void ApplyLayoutRecords(TXmlWalk &W)
{
  int Total = 0;
  for (int P = 0; P < W.Piece.PartCount(); ++P)
    Total += W.Piece.GetPart(P)->StaffCount();
  for (const TXmlLayoutRecord &Record : W.LayoutRecords) {
    const TNvPart &Part = *Record.Part;
    int FirstStaff = 0;
    for (int P = 0; P < Part.GetIndex(); ++P)
      FirstStaff += W.Piece.GetPart(P)->StaffCount();
    if (Record.Kind < 0 && Record.System == 0)
      continue;
    const int64_t Line =
        int64_t(Total) * Record.System + (Record.Kind < 0 ? 0 : FirstStaff + Record.Kind);
    if (Line <= kMaxSpacingIndex)
      AddSpacing(W.Piece.Spacing().StaffLineSpace, static_cast<int>(Line),
                 TenthsToInternal(Record.Tenths), true);
  }
  KeepFirstSystemBelowHeader(W);
}

void FitFirstSystemUnderHeader(TXmlWalk &W, int Room)
{
  const int Bottom = HeaderBottom(W);
  const TNvPage &Page = W.Score.Page();
  const int Top = Page.PixelTopMargin() * 8;
  if (Bottom <= Top)
    return;
  // The page puts its first staff a system distance (unscaled) under the
  // top margin; the staff stands under the header by what its content
  // needs, at least by the scaled gap between staves.
  const double Distance = W.Score.SystemDistance() > 0 ? W.Score.SystemDistance()
                                                       : Page.Tenths(TNvPageLength::Interval);
  const int PageGap = TenthsToInternal(Distance);
  const int Gap = std::max(Room, W.SystemIntervalUnits() * W.Score.Scale() / 100);
  std::vector<int16_t> &Above = W.Piece.Spacing().StaffLineSpace;
  if (Above.empty())
    Above.resize(1);
  Above[0] = static_cast<int16_t>(std::clamp(Bottom + Gap - Top - PageGap, 0, 0x7FFF));
}

namespace {

// The lowest the first page's music may reach, tenths of a millimetre: the
// bottom margin, or higher where a footer credit (one in the page's lowest
// quarter) stands above it, so that the music never runs over it.
double MusicBottom(const TXmlWalk &W)
{
  const TNvPage &Page = W.Score.Page();
  double Bottom = Page.Tenths(TNvPageLength::Height) - Page.Tenths(TNvPageLength::BottomMargin);
  const int Footer = Page.PixelHeight() * 6;
  for (const TXmlCredit &Credit : W.Credits)
    if (Credit.Text->Y() >= Footer && Credit.Text->Page() == FirstMusicPage(W))
      Bottom = std::min(Bottom, Credit.Text->Y() * 254.0 / 96 / 8);
  return Bottom;
}

// The first system's extent on the first page down to its last staff's
// bottom line, tenths of a millimetre, as pagination places it: what stays
// fixed when the notation's size changes (the top, and the extra space
// above the first staff, which the header sets) and what follows the size
// (staves, their gaps and the extra space between them).
struct TFirstSystem
{
  double Fixed = 0;
  double Scaled = 0;
};

TFirstSystem MeasureFirstSystem(const TXmlWalk &W)
{
  const TNvScore &Score = W.Score;
  const TNvPage &Page = Score.Page();
  const double LineSpace = Page.Tenths(TNvPageLength::LineSpace);
  const double Interval = Page.Tenths(TNvPageLength::Interval);
  const double SystemDistance = Score.SystemDistance();
  const double Scale = Score.Scale() / 100.0;
  const std::vector<int16_t> &Above = W.Piece.Spacing().StaffLineSpace;
  const auto Extra = [&Above](size_t Line) {
    return Line < Above.size() ? Above[Line] * 254.0 / 96 / 8 : 0.0;
  };
  TFirstSystem System;
  System.Fixed = Page.Tenths(TNvPageLength::TopMargin) +
                 (SystemDistance != 0 ? SystemDistance : Interval) + Extra(0);
  size_t Line = 0;
  for (int P = 0; P < W.Piece.PartCount(); ++P) {
    const TNvPart &Part = *W.Piece.GetPart(P);
    for (int S = 0; S < Part.StaffCount(); ++S, ++Line) {
      const TNvStaff &Staff = *Part.GetStaff(S);
      const int Size = Staff.SizePercent() ? Staff.SizePercent() : 100;
      const bool LastOfPart = S + 1 == Part.StaffCount();
      const bool LastOfSystem = LastOfPart && P + 1 == W.Piece.PartCount();
      // The gap under the last staff may run into the bottom margin.
      double Gap = LastOfSystem ? 0.0 : Interval;
      if (Part.StaffDistance() != 0 && !LastOfPart)
        Gap = Part.StaffDistance();
      System.Scaled += (Line > 0 ? Extra(Line) : 0.0) + Scale * 4 * LineSpace * Size / 100 +
                       Scale * Gap;
    }
  }
  return System;
}

} // namespace

int NotationScaleForPage(const TXmlWalk &W, double Headroom)
{
  const TFirstSystem System = MeasureFirstSystem(W);
  const double Room = MusicBottom(W) - System.Fixed;
  const int Scale = W.Score.Scale();
  // Where the top and the header leave no room, no size would fit.
  if (System.Scaled <= Room || Room <= 0)
    return Scale;
  // A little under the proportion: the space between the staves, measured
  // again at the new size, does not shrink in exact proportion.
  const double Factor = Room / System.Scaled * 0.97 * Headroom;
  if (Factor < kLeastFittedShare)
    return kNoFittedScale;
  return std::clamp(static_cast<int>(Scale * Factor), 1, Scale);
}

void AddLayoutHandlers(TXmlHandlerTable &Table)
{
  static constexpr std::pair<int, TXmlHandler> kHandlers[] = {
      {xeWorkNumber, OnWorkNumber},
      {xeWorkTitle, OnWorkTitle},
      {xeMovementNumber, OnMovement},
      {xeMovementTitle, OnMovement},
      {xeCreator, OnCreator},
      {xeType, OnCreatorType},
      {xeRights, OnRights},
      {xeMillimeters, OnScalingValue},
      {xeTenths, OnScalingValue},
      {xePageHeight, OnPageSize},
      {xePageWidth, OnPageSize},
      {xeLeftMargin, OnMargin},
      {xeTopMargin, OnMargin},
      {xeRightMargin, OnMargin},
      {xeBottomMargin, OnMargin},
      {xeSystemLayout, OnSystemLayout},
      {xeSystemDistance, OnSystemDistance},
      {xeTopSystemDistance, OnSystemDistance},
      {xeStaffLayout, OnStaffLayout},
      {xeStaffDistance, OnStaffDistance},
      {xePrint, OnPrint},
      {xeNewSystem, OnBreak},
      {xeNewPage, OnBreak},
      {xeWordFont, OnDefaultFont},
      {xeLyricFont, OnDefaultFont},
      {xeCredit, OnCredit},
      {xeCreditWords, OnCreditWords},
  };
  for (const auto &[Code, Handler] : kHandlers)
    AddHandler(Table, Code, Handler);
}

} // namespace nv
