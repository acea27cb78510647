// The music-font metrics of the score and its percussion tables: the lookup from a notated key and
// a kit to the map entry that sounds it, and from a sounding key back to its entry. Map entries
// come from documents, so a step below the lowest or a sounding key above 127 never reaches the
// 128-entry tables.
#include <algorithm>

#include "model/score/NvPart.h"
#include "model/score/NvScore.h"

namespace nv {

namespace {

constexpr int kStepKeys[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kLowestStep = 23;

// The glyphs measured at 144 points, then those measured at 112 points; the
// score keeps their widths in this order.
constexpr char kLargeGlyphs[] = "@ABCDEF*45MNOPQR";
constexpr char kSmallGlyphs[] = "*45MNOPQR";
constexpr int kLargeCount = sizeof(kLargeGlyphs) - 1;
constexpr int kSmallCount = sizeof(kSmallGlyphs) - 1;
static_assert(kLargeCount + kSmallCount == 25);

int GlyphSlot(char Glyph, bool Small)
{
  const char *Set = Small ? kSmallGlyphs : kLargeGlyphs;
  for (int I = 0; Set[I]; ++I)
    if (Set[I] == Glyph)
      return Small ? kLargeCount + I : I;
  return -1;
}

} // namespace

void TNvScore::MeasureMusicFont()
{
  TFont Font;
  Font.SetName(FCurrentMusicFont);
  Font.SetPixelsPerInch(96);
  Font.SetSize(144);
  FMusicTextMetric = GetTextMetrics(Font);
  for (int I = 0; I < kLargeCount; ++I)
    FGlyphWidths[static_cast<size_t>(I)] =
        CharWidth(Font, static_cast<unsigned char>(kLargeGlyphs[I]));
  Font.SetSize(112);
  for (int I = 0; I < kSmallCount; ++I)
    FGlyphWidths[static_cast<size_t>(kLargeCount + I)] =
        CharWidth(Font, static_cast<unsigned char>(kSmallGlyphs[I]));
  FMusicFontMeasured = true;
}

const TTextMetric &TNvScore::MusicTextMetric() const
{
  if (!FMusicFontMeasured)
    const_cast<TNvScore *>(this)->MeasureMusicFont();
  return FMusicTextMetric;
}

int TNvScore::MusicGlyphWidth(char Glyph, bool Small) const
{
  const int Slot = GlyphSlot(Glyph, Small);
  if (Slot < 0)
    return 0;
  MusicTextMetric(); // measures on first use
  return FGlyphWidths[static_cast<size_t>(Slot)];
}

int TNvPercussionEntry::NotatedKey() const
{
  const int N = NotatedStep() - kLowestStep;
  if (N < 0)
    return -1;
  return std::min(12 * (N / 7) + kStepKeys[N % 7], 127);
}

void TNvScore::BuildPercussionKeys()
{
  for (std::vector<int> &Cells : FPercussionByKey)
    Cells.clear();
  FPercussionBySound.fill(-1);
  const int Kits = static_cast<int>(FPercussionKits.size());
  for (int I = 0; I < static_cast<int>(FPercussionMap.size()); ++I) {
    const TNvPercussionEntry &Entry = FPercussionMap[static_cast<size_t>(I)];
    if (!Entry.InUse())
      continue;
    const int Key = Entry.NotatedKey();
    if (Key >= 0) {
      const int Column = Entry.Kit() < Kits ? Entry.Kit() : Kits;
      std::vector<int> &Cells = FPercussionByKey[static_cast<size_t>(Key)];
      if (static_cast<int>(Cells.size()) < Column + 1)
        Cells.resize(static_cast<size_t>(Column) + 1, -1);
      Cells[static_cast<size_t>(Column)] = I;
    }
    if (Entry.SoundingKey() < 128)
      FPercussionBySound[Entry.SoundingKey()] = I;
  }
}

const TNvPercussionEntry *TNvScore::PercussionEntry(int NotatedKey, int Kit) const
{
  if (NotatedKey < 0 || NotatedKey > 127 || Kit < 0)
    return nullptr;
  const int Kits = static_cast<int>(FPercussionKits.size());
  const int Column = Kit < Kits ? Kit : Kits;
  const std::vector<int> &Cells = FPercussionByKey[static_cast<size_t>(NotatedKey)];
  if (Column >= static_cast<int>(Cells.size()) || Cells[static_cast<size_t>(Column)] < 0)
    return nullptr;
  return &FPercussionMap[static_cast<size_t>(Cells[static_cast<size_t>(Column)])];
}

const TNvPercussionEntry *TNvScore::PercussionEntryForSound(int SoundingKey) const
{
  if (SoundingKey < 0 || SoundingKey > 127 || FPercussionBySound[SoundingKey] < 0)
    return nullptr;
  return &FPercussionMap[static_cast<size_t>(FPercussionBySound[SoundingKey])];
}

void TNvScore::PercussionKey(int Kit, int &Channel, int &Key) const
{
  Channel = 9;
  if (Kit == 255)
    Kit = static_cast<int>(FPercussionKits.size());
  if (const TNvPercussionEntry *Entry = PercussionEntry(Key, Kit))
    Key = Entry->SoundingKey();
}

void TNvScore::PercussionNote(int Kit, int &Channel, int &Key) const
{
  const TNvPart *Part = CurrentPart();
  if (!Part || !Part->GetMeasure(Active()->Cursor().Measure))
    return;
  const int Clef = CursorClefKind();
  if (Clef != 14 && Clef != 15)
    return;
  PercussionKey(Kit, Channel, Key);
}

} // namespace nv
