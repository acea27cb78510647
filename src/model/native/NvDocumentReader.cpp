// The native document reader, top level: the header, the sixteen sections
// in their order, the view settings they carry and the fix-ups after
// reading. The records of the tree are in NvDocumentRecords.cpp.
#include "model/native/NvDocumentReader.h"

#include <algorithm>
#include <array>

#include "model/NvPartlyRead.h"
#include "model/NvRoutins.h"
#include "model/items/NvUserSymbols.h"
#include "model/native/NvOldDocumentReader.h"
#include "model/score/NvPage.h"
#include "model/score/NvScore.h"
#include "platform/rtl/StringList.h"

namespace nv {

namespace {

// The view setting ranges: zoom as the view's writer clamps it; a tempo scale
// is a divisor of playback, so it stays well above 0.
constexpr int kMinZoom = 25;
constexpr int kMaxZoom = 975;
constexpr int kStoredZoomLimit = 1000;
constexpr int kMinTempoScale = 10;
constexpr int kMaxTempoScale = 1000;

// A minimum column width below this marks a document of an older layout,
// whose spacing settings are replaced by the current defaults.
constexpr uint16_t kOlderLayoutColumnWidth = 160;
struct TSettingValue
{
  size_t Offset;
  uint16_t Value;
};
constexpr TSettingValue kCurrentLayoutSpacing[] = {
    {40, 192}, {42, 448}, {44, 128}, {46, 256}, {48, 64},
    {56, 0},   {58, 0},   {60, 0},   {62, 0},   {66, 0},
};

} // namespace

void RaiseReadError(const TNvScore &Score, const std::string &Message)
{
  if (Score.PieceCount() > 0)
    throw ENvPartlyRead(Message);
  throw Exception(Message);
}

std::string UnknownItemsMessage(int Count)
{
  return Count == 1 ? std::string("The document holds an item of a kind this program does not "
                                  "know: it is left out")
                    : "The document holds " + std::to_string(Count) +
                          " items of kinds this program does not know: they are left out";
}

TNvDocumentReader::TNvDocumentReader(TNvScore &Score, TStream &Stream, int64_t ObjectBudget)
    : FScore(Score), FStream(Stream), FObjectBudget(ObjectBudget)
{
}

// ------------------------------------------------------------------ header

// The fix-ups apply to whatever settings were read, also when a later
// section fails.
void TNvDocumentReader::Read()
{
  ReadHeader();
  try {
    ReadSections(std::min(FSectionCount, kDocumentSections));
  } catch (...) {
    ApplyFixUps();
    throw;
  }
  ApplyFixUps();
  if (FBudgetSpent)
    RaiseReadError(FScore, kTooManyObjectsMessage);
  // Bytes after the last section belong to nothing, unless the header names
  // sections beyond those this program reads.
  const bool Unread = FSectionCount <= kDocumentSections && FStream.Position() < FStream.Size();
  if (FStream.Damaged() || Unread)
    RaiseReadError(FScore, kDamagedDocumentMessage);
  if (FStream.UnknownItems() > 0)
    RaiseReadError(FScore, UnknownItemsMessage(FStream.UnknownItems()));
}

void TNvDocumentReader::ReadHeader()
{
  uint8_t First = 0;
  if (!FStream.TryReadU8(First))
    throw Exception(kNotDocumentMessage);
  // The older formats have a reader of their own; no section follows.
  if (First == kOlderDocumentMark1 || First == kOlderDocumentMark2) {
    LoadLegacyStream(FScore, FStream, First);
    return;
  }
  if (First != kDocumentMark)
    throw Exception(kNotDocumentMessage);
  std::string Signature;
  bool Read = false;
  try {
    Read = ReadShortString(FStream, Signature);
  } catch (const EReadError &) {
  }
  if (!Read || Signature != kDocumentSignature)
    throw Exception(kNotDocumentMessage);
  uint16_t Version = 0;
  uint16_t Sections = 0;
  if (!FStream.TryReadU16(Version) || !FStream.TryReadU16(Sections))
    throw Exception(kDamagedDocumentMessage);
  FScore.DocumentVersion = Version;
  FStream.SetDocumentVersion(Version);
  FSectionCount = Sections;
}

// Sections in file order. A section that fails leaves the sections before it
// loaded; the pieces and page objects say which of them failed, unless the
// file ended or a record before was damaged: then, as for every other
// section, the document is damaged.
void TNvDocumentReader::ReadSections(int Count)
{
  static constexpr std::array<TSection, kDocumentSections> kSections = {
      &TNvDocumentReader::ReadSettings,       &TNvDocumentReader::ReadPageSection,
      &TNvDocumentReader::ReadPieces,         &TNvDocumentReader::ReadScoreItems,
      &TNvDocumentReader::ReadComposer,       &TNvDocumentReader::ReadPoet,
      &TNvDocumentReader::ReadRights,         &TNvDocumentReader::ReadStrings,
      &TNvDocumentReader::ReadPercussionKits, &TNvDocumentReader::ReadPercussionMap,
      &TNvDocumentReader::ReadUserSymbols,    &TNvDocumentReader::ReadZoom,
      &TNvDocumentReader::ReadTempoScale,     &TNvDocumentReader::ReadFrontPages,
      &TNvDocumentReader::ReadBlob,           &TNvDocumentReader::ReadTextFonts,
  };
  for (int I = 0; I < Count; ++I) {
    try {
      (this->*kSections[static_cast<size_t>(I)])();
    } catch (const EReadError &) {
      RaiseReadError(FScore, FBudgetSpent ? kTooManyObjectsMessage : kDamagedDocumentMessage);
    } catch (const Exception &) {
      if (FBudgetSpent)
        RaiseReadError(FScore, kTooManyObjectsMessage);
      if (FStream.Damaged())
        RaiseReadError(FScore, kDamagedDocumentMessage);
      if (I == 2)
        RaiseReadError(FScore, kPiecesErrorMessage);
      if (I == 3)
        RaiseReadError(FScore, kScoreItemsErrorMessage);
      RaiseReadError(FScore, kDamagedDocumentMessage);
    }
  }
}

// ---------------------------------------------------------------- sections

void TNvDocumentReader::ReadSettings()
{
  const uint16_t Size = FStream.ReadU16();
  const std::vector<uint8_t> Block = FStream.ReadBytes(Size);
  FScore.Settings().CopyFrom(Block);
  FScore.ValidateSettings();
  FSettingsRead = true;
}

void TNvDocumentReader::ReadPageSection()
{
  ReadPage(FScore.Page());
}

void TNvDocumentReader::ReadPieces()
{
  ReadChildren(
      kPiecesErrorMessage, [this] { return FScore.AddPiece(); },
      [this](TNvPiece &Piece) { ReadPiece(Piece); });
}

// Only page objects stand on pages: every other entry (a lyric syllable, a
// note) is skipped. The list is kept in page order.
void TNvDocumentReader::ReadScoreItems()
{
  try {
    ReadItems(FScore, kScoreItemsErrorMessage, IsPageObjectType);
  } catch (...) {
    SortPageObjects();
    throw;
  }
  SortPageObjects();
}

void TNvDocumentReader::SortPageObjects()
{
  TNvItemList &Items = FScore.Items();
  std::vector<TNvItem *> Sorted(Items.begin(), Items.end());
  const auto ByPage = [](const TNvItem *A, const TNvItem *B) {
    return GetObjectPage(*A) < GetObjectPage(*B);
  };
  if (std::is_sorted(Sorted.begin(), Sorted.end(), ByPage))
    return;
  std::stable_sort(Sorted.begin(), Sorted.end(), ByPage);
  for (TNvItem *Item : Sorted) {
    Items.Remove(Item);
    Items.Add(Item);
  }
}

void TNvDocumentReader::ReadComposer()
{
  FScore.Composer = ReadText();
}

void TNvDocumentReader::ReadPoet()
{
  FScore.Poet = ReadText();
}

void TNvDocumentReader::ReadRights()
{
  FScore.Rights = ReadText();
}

// A list longer than any list the program keeps leaves nothing after its
// count to read: the document is damaged there.
void TNvDocumentReader::ReadStrings()
{
  uint16_t Count = 0;
  const int64_t At = FStream.Position();
  if (!FStream.TryReadU16(Count) || Count > kMaxStringList) {
    FScore.StringList().Clear();
    throw EReadError("String list of the document is damaged");
  }
  FStream.SetPosition(At);
  ReadStringList(FStream, FScore.StringList());
}

namespace {

// u8 k, then k bytes: those that fit fill the front of Bytes (which a
// shorter entry leaves 0), the rest are skipped.
template <size_t N> void ReadShortBlock(TStream &Stream, std::array<uint8_t, N> &Bytes)
{
  const std::vector<uint8_t> Data = Stream.ReadBytes(Stream.ReadU8());
  std::copy_n(Data.begin(), std::min(Data.size(), N), Bytes.begin());
}

} // namespace

template <class T, class TRead>
void TNvDocumentReader::ReadTable(std::vector<T> &Table, int64_t MinEntryBytes, TRead Read)
{
  const uint16_t Count =
      ReadCount(FStream, MinEntryBytes, "Table longer than the document", UINT16_MAX);
  for (uint16_t I = 0; I < Count; ++I) {
    TakeObject();
    T Entry;
    Read(Entry);
    Table.push_back(std::move(Entry));
  }
}

// Per kit: its 12 data bytes, its name and its font face.
void TNvDocumentReader::ReadPercussionKits()
{
  ReadTable(FScore.PercussionKits(), 5, [this](TNvPercussionKit &Kit) {
    ReadShortBlock(FStream, Kit.Data);
    Kit.Name = ReadText();
    Kit.FontFace = ReadText();
  });
}

// Per entry: its 9-byte record, then its name.
void TNvDocumentReader::ReadPercussionMap()
{
  ReadTable(FScore.PercussionMap(), 3, [this](TNvPercussionEntry &Entry) {
    ReadShortBlock(FStream, Entry.Bytes);
    Entry.Name = ReadText();
  });
}

// Per symbol: its name, then its record.
void TNvDocumentReader::ReadUserSymbols()
{
  const uint16_t Count = ReadCount(FStream, 6, "User symbols longer than the document", UINT16_MAX);
  for (uint16_t I = 0; I < Count; ++I) {
    const std::string Name = ReadText();
    CheckNextLength(0, "Error reading user symbols");
    TakeObject();
    auto *Symbol = new TNvUserSymbol;
    FScore.UserSymbols().AddObject(Name, Symbol);
    Symbol->LoadFromStream(FStream);
  }
}

void TNvDocumentReader::ReadZoom()
{
  const int32_t Zoom = FStream.ReadI32();
  if (INvScoreView *View = FScore.ActiveWindow(); View && Zoom < kStoredZoomLimit)
    View->SetZoom(std::clamp<int32_t>(Zoom, kMinZoom, kMaxZoom));
}

// A tempo scale of 0 or below cannot be right and is not applied.
void TNvDocumentReader::ReadTempoScale()
{
  const int32_t Scale = FStream.ReadI32();
  if (INvScoreView *View = FScore.ActiveWindow(); View && Scale > 0)
    View->SetTempoScale(std::clamp<int32_t>(Scale, kMinTempoScale, kMaxTempoScale));
}

void TNvDocumentReader::ReadFrontPages()
{
  FScore.Settings().SetU16(38, FStream.ReadU16());
}

// The opaque block has the size the settings give; without all its bytes
// there is none.
void TNvDocumentReader::ReadBlob()
{
  const uint16_t Size = FScore.BlobSize();
  FScore.Blob().clear();
  FScore.Settings().SetU16(50, 0);
  FScore.Blob() = FStream.ReadBytes(Size);
  FScore.Settings().SetU16(50, Size);
}

// The list of text fonts grows to the slots the document names.
void TNvDocumentReader::ReadTextFonts()
{
  const uint16_t Count = ReadCount(FStream, 6, "Text fonts longer than the document", UINT16_MAX);
  TStringList &Fonts = FScore.TextFonts();
  for (int Slot = 0; Slot < Count; ++Slot) {
    const std::string Face = ReadText();
    const int32_t Tag = FStream.ReadI32();
    if (Slot >= kMaxTextFontSlots)
      continue;
    while (Fonts.Count() <= Slot)
      Fonts.Add("");
    Fonts.SetString(Slot, Face);
    Fonts.SetTag(Slot, Tag);
  }
}

void TNvDocumentReader::ApplyFixUps()
{
  if (!FSettingsRead || FScore.MinColumnWidth() >= kOlderLayoutColumnWidth)
    return;
  for (const TSettingValue &Setting : kCurrentLayoutSpacing)
    FScore.Settings().SetU16(Setting.Offset, Setting.Value);
}

// ----------------------------------------------------------------- loading

void LoadNativeDocument(TNvScore &Score, TStream &Stream)
{
  Score.BeginUpdate();
  // The percussion lookup is rebuilt before the lock is released, so the one
  // recalculation of the load already sees the new map.
  const auto Finish = [&Score] {
    Score.BuildPercussionKeys();
    Score.EndUpdate();
  };
  try {
    Score.Settings().SetU8(68, Score.LayoutFlags() & ~3u);
    Score.DocumentVersion = 0;
    Score.ClearDocument();
    // The cleared document is laid out again even when nothing can be read.
    Score.Recalculate(0);
    TNvDocumentReader(Score, Stream).Read();
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

} // namespace nv
