/*
 * Builds, copies and loads measure items that combine a fixed-size record with strings and lists.
 * Constructors set the type, the record size and defaults. Loading goes through ReadRecord, whose
 * callback reads the variable parts behind numbered gates, in the order they lie in the stream.
 * Counts and the staff-voice byte come from the record, so whatever depends on them is worked out
 * after it has been read. Assign lets the base copy first, then takes over the subclass's own
 * members, and leaves VoiceAddress as it was.
 */
#include "model/items/NvLyricItems.h"

#include <algorithm>

#include "model/NvRoutins.h"
#include "model/native/NvRecordReader.h"
#include "platform/rtl/Streams.h"

namespace nv {

// ---------------------------------------------------------------- TNvLyric

TNvLyric::TNvLyric(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itLyric);
  SetRecordSize(kBlockSize);
  SetColor(0);
}

void TNvLyric::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source); // raises unless Source is a lyric
  const auto &Lyric = dynamic_cast<const TNvLyric &>(Source);
  FFontName = Lyric.FFontName;
  Extender = Lyric.Extender;
  FLines.Assign(Lyric.FLines);
  // The instruction is held by unique_ptr, so it cannot be shared with the source and has to be
  // copied.
  FPlayInstruction = CopyPlayInstruction(Lyric.FPlayInstruction.get());
}

void TNvLyric::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, Record(), [this](TNvRecord &R) {
    TStream &S = R.Stream();
    // The gates must stay in this order, or one part's bytes would be read as another's. A part
    // that is absent leaves its member unchanged.
    if (R.Has(1))
      ReadWideStringList(S, FLines);
    if (R.Has(2))
      ReadShortString(S, FFontName);
    if (R.Has(3))
      ReadPlayInstruction(S, FPlayInstruction);
  });
  // StaffVoice is a record field, so this has to follow ReadRecord.
  VoiceAddress = LoadedVoiceAddress(StaffVoice());
}

// ---------------------------------------------------------------- TNvChord

TNvChord::TNvChord(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itChord);
  SetRecordSize(kBlockSize);
  SetColor(0);
}

void TNvChord::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source);
  const auto &Chord = dynamic_cast<const TNvChord &>(Source);
  FRuns = Chord.FRuns;
  FStructure = Chord.FStructure;
  FFontName = Chord.FFontName;
}

void TNvChord::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, Record(), [this](TNvRecord &R) {
    TStream &S = R.Stream();
    if (R.Has(1)) {
      // A run is at least its byte count and its text's count.
      const uint16_t Count = ReadCount(S, 4, "Error reading chord runs");
      // Loading into a chord that already has runs replaces them instead of appending.
      FRuns.clear();
      for (uint16_t I = 0; I < Count; ++I) {
        TNvChordRun Run;
        const uint16_t Stored = S.ReadU16();
        // A stored run may be longer or shorter than Data. With 8 stored bytes, 5 are kept and the
        // Seek skips 3; with 3 stored, the last two bytes of Data stay zero and the Seek moves
        // nothing. Either way the stream ends up at the run's text.
        const int64_t Taken = std::min<int64_t>(Stored, TNvChordRun::kDataSize);
        S.ReadBuffer(Run.Data.data(), Taken);
        S.Seek(Stored - Taken, soFromCurrent);
        ReadShortString(S, Run.Text);
        FRuns.push_back(std::move(Run));
      }
    }
    if (R.Has(2))
      FStructure = ReadByteList(S);
    if (R.Has(3))
      ReadShortString(S, FFontName);
  });
  VoiceAddress = LoadedVoiceAddress(StaffVoice());
}

// ---------------------------------------------------------------- TNvFrame

TNvFrame::TNvFrame(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itFrame);
  SetRecordSize(kBlockSize);
  SetColor(0);
  SetFretCount(kDefaultFrets);
  // No named field covers offset 9, so it is written by its position.
  SetU8(9, 24);
  // Keeps one byte per fret, in step with the count set above.
  FFretValues.assign(kDefaultFrets, 0);
}

TNvFrame::TStringEntry TNvFrame::GetEntry(int Index) const
{
  // Must come first: with an empty list even the fallback index 0 would be out of bounds.
  if (FStrings.empty())
    return {};
  if (Index < 0 || static_cast<size_t>(Index) >= FStrings.size())
    Index = 0;
  return FStrings[static_cast<size_t>(Index)];
}

uint8_t TNvFrame::GetLineValue(int Index) const
{
  if (FFretValues.empty())
    return 0;
  if (Index < 0 || static_cast<size_t>(Index) >= FFretValues.size())
    Index = 0;
  return FFretValues[static_cast<size_t>(Index)];
}

void TNvFrame::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source);
  const auto &Frame = dynamic_cast<const TNvFrame &>(Source);
  FRawBlock = Frame.FRawBlock;
  FFretValues = Frame.FFretValues;
  FStrings = Frame.FStrings;
  FFontName = Frame.FFontName;
}

void TNvFrame::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, Record(), [this](TNvRecord &R) {
    TStream &S = R.Stream();
    // Parts 2 and 3 are read without a count of their own, so the lists take their sizes from the
    // record first: 5 frets and 6 strings mean 5 bytes, then 6 entries of 3 bytes. Resizing
    // outside the gates keeps lists and counts in agreement even when a part is absent.
    FFretValues.resize(FretCount(), 0);
    FStrings.resize(StringCount(), TStringEntry{});
    if (R.Has(1))
      FRawBlock = ReadByteList(S);
    if (R.Has(2))
      S.ReadBuffer(FFretValues.data(), static_cast<int64_t>(FFretValues.size()));
    if (R.Has(3))
      for (TStringEntry &Entry : FStrings)
        S.ReadBuffer(Entry.data(), static_cast<int64_t>(Entry.size()));
    if (R.Has(4))
      ReadShortString(S, FFontName);
  });
  VoiceAddress = LoadedVoiceAddress(StaffVoice());
}

// ----------------------------------------------------------------- TNvBend

TNvBend::TNvBend(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itBend);
  SetRecordSize(kBlockSize);
  SetColor(0);
  SetSize(100);
}

void TNvBend::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source);
  const auto &Bend = dynamic_cast<const TNvBend &>(Source);
  FFontName = Bend.FFontName;
  FText = Bend.FText;
}

void TNvBend::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, Record(), [this](TNvRecord &R) {
    TStream &S = R.Stream();
    // Both parts are short strings, so swapping the reads would go unnoticed and exchange font
    // name and text.
    if (R.Has(1))
      ReadShortString(S, FFontName);
    if (R.Has(2))
      ReadShortString(S, FText);
  });
  VoiceAddress = LoadedVoiceAddress(StaffVoice());
}

} // namespace nv
