/*
 * Builds, copies and loads the objects that stand on pages. Each constructor sizes the item's
 * record to its class's kBlockSize, and the field accessors address that record by byte offset.
 * Texts, images and page marks also keep strings, lines or a picture outside the record, so they
 * extend Assign and LoadFromStream; lines, rectangles and arcs add nothing to the base. Loading
 * goes through ReadRecord, whose callback reads those extra parts in stored order.
 */
#include "model/items/NvPageObjects.h"

#include <fmt/format.h>

#include "model/NvRoutins.h"
#include "model/native/NvRecordReader.h"
#include "platform/rtl/Streams.h"

namespace nv {

void CheckPayloadLength(TNvRecord &Record, int64_t Length, const char *Message)
{
  // Negative lengths must fail here too: the image loader passes Length to Seek, which would
  // otherwise move backwards.
  if (Length < 0 || Length > Record.BytesLeft() || Length > kMaxEmbeddedBytes)
    throw ERecordError(
        fmt::format("{}: {} bytes stated, {} left", Message, Length, Record.BytesLeft()));
}

// ----------------------------------------------------------------- TNvText

TNvText::TNvText(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itText);
  SetRecordSize(kBlockSize);
  SetColor(0);
}

void TNvText::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source); // raises unless Source is a text
  const auto &Text = dynamic_cast<const TNvText &>(Source);
  FFontName = Text.FFontName;
  FLinkText = Text.FLinkText;
  FLines.Assign(Text.FLines);
  // The base Assign has just copied the source's box, so the size is cleared after it, not before.
  SetWidth(0);
  SetHeight(0);
}

void TNvText::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, Record(), [this](TNvRecord &R) {
    TStream &S = R.Stream();
    // The parts follow one another in the stream, so these tests must keep their order.
    if (R.Has(1))
      ReadWideStringList(S, FLines);
    if (R.Has(2))
      ReadShortString(S, FFontName);
    if (R.Has(3))
      ReadShortString(S, FLinkText);
  });
}

// ---------------------------------------------------------------- TNvImage

namespace {

TGraphicKind GraphicKindOf(uint16_t Kind)
{
  switch (Kind) {
  case pkGif:
    return TGraphicKind::Gif;
  case pkJpeg:
    return TGraphicKind::Jpeg;
  case pkIcon:
    return TGraphicKind::Icon;
  case pkMetafile:
    return TGraphicKind::Metafile;
  // Only pkBitmap arrives here, because the caller admits no kind outside 256 to 260.
  default:
    return TGraphicKind::Bitmap;
  }
}

} // namespace

TNvImage::TNvImage(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itImage);
  SetRecordSize(kBlockSize);
}

void TNvImage::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source);
  const auto &Image = dynamic_cast<const TNvImage &>(Source);
  FPicture.Assign(Image.FPicture);
  FText = Image.FText;
}

void TNvImage::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, Record(), [this](TNvRecord &R) {
    TStream &S = R.Stream();
    if (R.Has(1)) {
      const uint16_t Tag = S.ReadU16();
      const uint16_t Kind = S.ReadU16();
      const int32_t Length = S.ReadI32();
      // The data are skipped even when their kind is unknown, so that the
      // text after them is read from its own place.
      CheckPayloadLength(R, Length, "Picture data larger than its record");
      if (Tag == kPictureTag && Kind >= pkBitmap && Kind <= pkMetafile) {
        // All Length bytes are consumed before decoding starts, so a failed decode still leaves
        // the stream at the text.
        const std::vector<uint8_t> Data = S.ReadBytes(Length);
        try {
          FPicture.LoadGraphic(GraphicKindOf(Kind), Data);
        } catch (const EInvalidGraphic &) {
          // Undecodable data leave the picture empty; the record goes on.
        }
      } else {
        S.Seek(Length, soFromCurrent);
      }
    }
    if (R.Has(2))
      ReadShortString(S, FText);
  });
}

// ------------------------------------------------- lines, rectangles, arcs

TNvLine::TNvLine(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itLine);
  SetRecordSize(kBlockSize);
}

TNvRectangle::TNvRectangle(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetRecordSize(kBlockSize);
}

TNvArc::TNvArc(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetRecordSize(kBlockSize);
}

// ------------------------------------------------------------- TNvPageMark

TNvPageMark::TNvPageMark(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itPageMark);
  SetRecordSize(kBlockSize);
}

void TNvPageMark::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source);
  FFontName = dynamic_cast<const TNvPageMark &>(Source).FFontName;
  SetWidth(0);
  SetHeight(0);
}

void TNvPageMark::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, Record(), [this](TNvRecord &R) {
    TStream &S = R.Stream();
    if (R.Has(1))
      ReadShortString(S, FFontName);
    // Runs even when no font name is stored. In a version 1026 document a format byte of 0x03
    // becomes 0x30; the shift also clears bit 0, so such marks stand in front of the music.
    if (R.Stream().DocumentVersion() < kHighNibbleFormatVersion)
      SetFormat(static_cast<uint8_t>(Format() << 4));
  });
}

} // namespace nv
