// The credits of a MIDI file: plain texts of more than one word that stand
// before the music (at its first tick or before its first note - a title,
// a composer, a line about the file) are the page's header, not texts of a
// measure: centred between the margins at the top of the first page, one
// under the other in the order they came, with the first system below them.
// Lyrics, karaoke lines, single words (a syllable, a tempo word) and texts
// within the music stay with the notes.
#include <algorithm>
#include <cstdint>

#include "model/NvTypes.h"
#include "model/import/NvMidiNotation.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvPageObjects.h"
#include "model/score/NvPage.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

constexpr uint8_t kCreditSize = 12;

bool Words(const std::string &Text)
{
  return Text.find(' ') != std::string::npos;
}

// A page text's font at eight times its size, as the page layout measures it.
TFontData CreditFont(const TNvText &Text)
{
  TFontData Font;
  Font.Name = Text.FontName();
  Font.PixelsPerInch = 96;
  Font.Height = -MulDiv(Text.FontSize() * 8, 96, 72);
  return Font;
}

} // namespace

std::vector<TNvText *> TakeMidiCredits(TNvMidiImport &Import)
{
  uint32_t FirstNote = UINT32_MAX;
  for (const auto &Lists : Import.Parts())
    for (const auto &Record : Lists->Finished)
      if (Record->IsNote())
        FirstNote = std::min(FirstNote, Record->Start);
  TNvScore &Score = Import.Score();
  const TNvPage &Page = Score.Page();
  const int Left = Page.PixelLeftMargin() * 8;
  const int Width = (Page.PixelWidth() - Page.PixelLeftMargin() - Page.PixelRightMargin()) * 8;
  int Y = Page.PixelTopMargin() * 8;
  std::vector<TNvText *> Credits;
  for (const auto &Lists : Import.Parts()) {
    TNvMidiRecords Kept;
    for (auto &Record : Lists->Finished) {
      // (A karaoke line's start, marked with a slash, and the rest of a word
      // are lyrics.)
      const bool Credit = Record->Kind == TNvMidiRecordKind::Text && Record->Plain &&
                          !(Record->Flags & (TNvLyric::kSlashLyric | TNvLyric::kContinuesWord)) &&
                          (Record->Start == 0 || Record->Start < FirstNote) && Words(Record->Text);
      if (!Credit) {
        Kept.push_back(std::move(Record));
        continue;
      }
      auto *Text = new TNvText(&Score);
      Text->SetFontName("Arial");
      Text->SetFontSize(kCreditSize);
      Text->SetPage(static_cast<uint16_t>(Score.FrontPages() + 1));
      Text->Lines().Add(Record->Text);
      const TFontData Font = CreditFont(*Text);
      const int TextWide = TextWidth(Font, Record->Text);
      Text->SetX(ClampTo<int16_t>(Left + std::max(0, (Width - TextWide) / 2)));
      Text->SetY(ClampTo<int16_t>(Y));
      Y += TextExtent(Font, "A").cy;
      Credits.push_back(Text);
    }
    Lists->Finished = std::move(Kept);
  }
  return Credits;
}

void FitFirstSystemUnderCredits(TNvScore &Score, TNvPiece &Piece,
                                const std::vector<TNvText *> &Credits, int Room)
{
  if (Credits.empty())
    return;
  const TNvText &Last = *Credits.back();
  const int Bottom = Last.Y() + TextExtent(CreditFont(Last), "A").cy;
  const TNvPage &Page = Score.Page();
  const int Top = Page.PixelTopMargin() * 8;
  // The page puts its first staff a system distance under the top margin;
  // the staff stands under the credits by what its content needs above it.
  const double Distance =
      Score.SystemDistance() > 0 ? Score.SystemDistance() : Page.Tenths(TNvPageLength::Interval);
  const int PageGap = Round(Distance * 96 / 254) * 8;
  std::vector<int16_t> &Above = Piece.Spacing().StaffLineSpace;
  if (Above.empty())
    Above.resize(1);
  Above[0] = static_cast<int16_t>(
      std::clamp(std::max<int>(Above[0], Bottom + Room - Top - PageGap), 0, 0x7FFF));
}

} // namespace nv
