// Stored records of the page objects: texts, pictures of every kind (and
// damaged ones), lines, rectangles, arcs and page marks, their copies and
// the page-mark format of older documents.
#include <gtest/gtest.h>

#include "model/NvRoutins.h"
#include "model/items/NvPageObjects.h"
#include "model/native/NvRecordReader.h"
#include "platform/graphics/PictureEncoders.h"
#include "support/FakeItemOwner.h"
#include "support/PageItemWriters.h"
#include "support/PictureWriter.h"

namespace nv {
namespace {

using namespace nv::test;

// Builds a text record whose fields each carry a value that can be told apart after loading: X -16
// at offset 0, Y 400 at 2, page 2 at 8, angle 90 at 20 and placement 3 at 22. The single byte 0x11
// at offset 10 supplies both BehindMusic and alignment 1.
TTextRecord SampleText()
{
  TTextRecord T;
  T.Block.I16(0, -16).I16(2, 400).U16(4, 900).U16(6, 120).U16(8, 2).U8(10, 0x11).U8(11, 14);
  T.Block.U32(16, 0x0000FF).I16(20, 90).U8(22, 3);
  T.Lines = {"Title", "Ünter"};
  T.FontName = "Arial";
  T.LinkText = "DOC://title";
  return T;
}

// Each part of the record has its own gate: the block is read from version 1, the lines from 2,
// the font name from 3 and the link from 4. The writer gets the same sample every time, so only
// the version decides what comes back, and version 6 shows that later records keep all four parts.
TEST(TextRecord, EveryVersionGateAndCopy)
{
  for (uint16_t Version : {0, 1, 2, 3, 4, 6}) {
    SCOPED_TRACE("version " + std::to_string(Version));
    auto TextItem = LoadWritten<TNvText>(Version, SampleText(), WriteTextRecord);
    TNvText &Text = *TextItem;
    EXPECT_EQ(Text.Lines().Count(), Version > 1 ? 2 : 0);
    EXPECT_EQ(Text.FontName(), Version > 2 ? "Arial" : "");
    EXPECT_EQ(Text.LinkText(), Version > 3 ? "DOC://title" : "");
    EXPECT_EQ(Text.Page(), Version >= 1 ? 2 : 0);
    if (Version >= 1) {
      EXPECT_TRUE(Text.BehindMusic());
      EXPECT_EQ(Text.Alignment(), 1);
      EXPECT_EQ(Text.Angle(), 90);
      EXPECT_EQ(Text.Placement(), 3);
      EXPECT_EQ(Text.X(), -16);
    }
  }
  TRecordWriter W;
  WriteTextRecord(W, 4, SampleText());
  TNvText Source(nullptr);
  ASSERT_TRUE(ReadBack(Source, W));
  TNvText Copy(nullptr);
  Copy.Assign(Source);
  EXPECT_EQ(Copy.Lines().Text(), Source.Lines().Text());
  EXPECT_EQ(Copy.FontName(), "Arial");
  EXPECT_EQ(Copy.LinkText(), "DOC://title");
  // Assign copies position and text but not the measured size, so Y is still 400 while width and
  // height start again at 0.
  EXPECT_EQ(Copy.Width(), 0) << "until the next layout";
  EXPECT_EQ(Copy.Height(), 0);
  EXPECT_EQ(Copy.Y(), 400);
}

// Reads two picture records in a row: the first as given, the second a
// plain one, to show that the first leaves the stream at its end.
struct PictureCase
{
  const char *Name;
  TImageRecord Record;
  int Width; // 0: an empty picture
  int Height;
  // What the item must hold after loading, which is not always what was written: it is empty where
  // a bad length makes the reader lose the rest of the record.
  std::string Text;
};

std::vector<PictureCase> PictureCases()
{
  // Width and height differ, so a decoder that swapped them would fail.
  const TRgbaBuffer Pixels = MakeTestImage(5, 3, MakeArgb(1, 2, 3), MakeArgb(200, 0, 0));
  // The caption is stored after the picture data. Getting it back therefore proves that the reader
  // passed over exactly the stated number of data bytes, even when it could make no picture of
  // them.
  auto Make = [](uint16_t Tag, uint16_t Kind, std::vector<uint8_t> Data) {
    TImageRecord R;
    R.Block.I16(0, 10).U16(8, 1).U8(10, 0x40);
    R.Tag = Tag;
    R.Kind = Kind;
    R.Data = std::move(Data);
    R.Text = "caption";
    return R;
  };
  // The kind alone picks the decoder, so a valid bitmap under pkJpeg gives an empty picture, as do
  // tag 0 and the unknown kind 300; all of them keep their caption. The metafile's size is in
  // hundredths of a millimetre: 2540 is one inch, 96 pixels at 96 per inch, and 1270 is half of
  // that, 48.
  std::vector<PictureCase> Cases = {
      {"bitmap", Make(1, pkBitmap, MakeBmp(Pixels, 24)), 5, 3, "caption"},
      {"gif", Make(1, pkGif, EncodeGif(4, 2, {0, 1, 0, 1, 1, 0, 1, 0}, {0, 0xFFFFFF})), 4, 2,
       "caption"},
      {"jpeg", Make(1, pkJpeg, EncodeJpeg(Pixels)), 5, 3, "caption"},
      {"icon", Make(1, pkIcon, MakeIco({TRgbaBuffer(16, 16, MakeArgb(9, 9, 9))})), 16, 16,
       "caption"},
      {"metafile", Make(1, pkMetafile, MakeEmf(2540, 1270)), 96, 48, "caption"},
      {"tag 0", Make(0, pkBitmap, MakeBmp(Pixels, 24)), 0, 0, "caption"},
      {"kind 300", Make(1, 300, MakeBmp(Pixels, 24)), 0, 0, "caption"},
      {"damaged jpeg", Make(1, pkJpeg, {0xFF, 0xD8, 0xFF, 0xC0, 0, 0}), 0, 0, "caption"},
      {"bitmap in the jpeg slot", Make(1, pkJpeg, MakeBmp(Pixels, 24)), 0, 0, "caption"}};
  // Lengths the record cannot hold: nothing is allocated, the rest is lost.
  PictureCase Huge{"length beyond the record", Make(1, pkBitmap, MakeBmp(Pixels, 24)), 0, 0, ""};
  // Still positive as a signed 32-bit number, so a test for negative lengths does not catch it;
  // the length has to be held against what the record contains.
  Huge.Record.StatedLength = 0x7FFFFFF0;
  // Tag 0 means no picture, yet its length is still read and checked: the caption is lost here,
  // while the plain tag 0 case above keeps it.
  PictureCase Negative{"negative length", Make(0, 0, {}), 0, 0, ""};
  Negative.Record.StatedLength = -4;
  Cases.push_back(Huge);
  Cases.push_back(Negative);
  return Cases;
}

TEST(ImageRecord, EveryPictureKindAndDamagedData)
{
  for (const PictureCase &C : PictureCases()) {
    SCOPED_TRACE(C.Name);
    TRecordWriter W;
    WriteImageRecord(W, 3, C.Record);
    TImageRecord Next;
    // Page 7 differs from the page 1 of the first record, so the last check cannot pass on bytes
    // left over from the first.
    Next.Block.U16(8, 7);
    Next.Tag = 0;
    WriteImageRecord(W, 3, Next);
    TMemoryStream S = W.Stream();
    TFakeItemOwner Page(itNone, false);
    auto *First = new TNvImage(&Page);
    First->LoadFromStream(S);
    auto *Second = new TNvImage(&Page);
    Second->LoadFromStream(S);
    // Both records together use up the stream exactly. A first record that stopped early or ran on
    // would shift the second and leave the position wrong.
    EXPECT_EQ(S.Position(), S.Size());
    EXPECT_EQ(First->Picture().Width(), C.Width);
    EXPECT_EQ(First->Picture().Height(), C.Height);
    EXPECT_EQ(First->Picture().Empty(), C.Width == 0);
    EXPECT_EQ(First->Text(), C.Text);
    EXPECT_EQ(First->X(), 10) << "the block stays whatever the picture";
    EXPECT_EQ(First->Flags(), 0x40);
    EXPECT_EQ(Second->Page(), 7) << "the next record reads normally";
  }
}

// The picture is read from version 2 and the text from version 3. Tag and kind are left at the
// defaults of TImageRecord, which must describe a present bitmap for the width of 6 to come back.
TEST(ImageRecord, GatesAndDeepCopy)
{
  TImageRecord R;
  R.Data = MakeBmp(TRgbaBuffer(6, 2, MakeArgb(4, 5, 6)), 24);
  R.Text = "t";
  for (uint16_t Version : {1, 2, 3}) {
    auto ImageItem = LoadWritten<TNvImage>(Version, R, WriteImageRecord);
    TNvImage &Image = *ImageItem;
    EXPECT_EQ(Image.Picture().Width(), Version > 1 ? 6 : 0);
    EXPECT_EQ(Image.Text(), Version > 2 ? "t" : "");
  }
  TRecordWriter W;
  WriteImageRecord(W, 3, R);
  // Held by pointer so that it can be destroyed before the copy is looked at; a graphic shared
  // between the two would then be gone.
  auto Source = std::make_unique<TNvImage>(nullptr);
  ASSERT_TRUE(ReadBack(*Source, W));
  TNvImage Copy(nullptr);
  Copy.Assign(*Source);
  ASSERT_NE(Copy.Picture().Graphic(), nullptr);
  EXPECT_NE(Copy.Picture().Graphic(), Source->Picture().Graphic());
  Source.reset();
  EXPECT_EQ(Copy.Picture().Width(), 6) << "the copy owns its own picture";
  EXPECT_EQ(Copy.Text(), "t");
}

// In documents before 1027 the low nibble of the format byte moves to the high one and the old
// high nibble drops out: 0x15 becomes 0x50. From 1027 on the byte stays 0x15. The document version
// decides this, not the record version, which only gates the font name.
TEST(PageMarkRecord, FormatOfOlderDocumentsMovesToTheHighNibble)
{
  struct Case
  {
    uint16_t DocumentVersion;
    uint16_t RecordVersion;
    uint8_t Format;
  };
  for (const Case &C :
       {Case{1026, 2, 0x50}, Case{1026, 1, 0x50}, Case{1027, 2, 0x15}, Case{1028, 2, 0x15}}) {
    SCOPED_TRACE(std::to_string(C.DocumentVersion) + "/" + std::to_string(C.RecordVersion));
    TPageMarkRecord R;
    R.Block.U8(8, 1).U16(10, 3).U8(12, 0x15).U8(13, 9).U16(22, 4).U8(24, 6);
    R.FontName = "Arial";
    TRecordWriter W;
    WritePageMarkRecord(W, C.RecordVersion, R);
    TNvPageMark Mark(nullptr);
    EXPECT_TRUE(ReadBack(Mark, W, C.DocumentVersion));
    EXPECT_EQ(Mark.Format(), C.Format);
    EXPECT_EQ(Mark.Page(), 3);
    EXPECT_EQ(Mark.NumberOffset(), 4);
    EXPECT_EQ(Mark.FontName(), C.RecordVersion > 1 ? "Arial" : "");
  }
  // As with texts, a copy keeps the kind and font but not the width and height.
  TNvPageMark Source(nullptr);
  Source.SetWidth(300);
  Source.SetHeight(80);
  Source.SetKind(1);
  Source.SetFontName("Arial");
  TNvPageMark Copy(nullptr);
  Copy.Assign(Source);
  EXPECT_EQ(Copy.Kind(), 1);
  EXPECT_EQ(Copy.FontName(), "Arial");
  EXPECT_EQ(Copy.Width(), 0);
  EXPECT_EQ(Copy.Height(), 0);
}

// Entries are read back to back into one owner, which lists them in stream order. An ellipse loads
// as a TNvRectangle and a pie as a TNvArc, each keeping its own item type, so the type and not the
// class tells the shapes apart.
TEST(ShapeRecords, BlocksOfLinesRectanglesAndArcs)
{
  TFakeItemOwner Page(itNone, false);
  TRecordWriter W;
  W.Bytes(BlockEntry(itLine, 1, TFixedBlock(kLineBlock).I16(4, -5).U8(10, 0x20).U32(12, 7)));
  W.Bytes(BlockEntry(itEllipse, 1, TFixedBlock(kRectangleBlock).U16(4, 50).U8(24, 1)));
  W.Bytes(BlockEntry(itPie, 1, TFixedBlock(kArcBlock).I16(14, -3).U16(16, 2).U8(32, 4)));
  W.Bytes(BlockEntry(itLine, 1, TFixedBlock(kLineBlock).U8(10, 0x13)));
  TMemoryStream S = W.Stream();
  for (int I = 0; I < 4; ++I)
    ReadItemEntry(S, Page);
  ASSERT_EQ(Page.Items.Count(), 4);
  auto *Line = dynamic_cast<TNvLine *>(Page.Items.Items(0));
  auto *Ellipse = dynamic_cast<TNvRectangle *>(Page.Items.Items(1));
  auto *Pie = dynamic_cast<TNvArc *>(Page.Items.Items(2));
  auto *Arrow = dynamic_cast<TNvLine *>(Page.Items.Items(3));
  ASSERT_TRUE(Line && Ellipse && Pie && Arrow);
  // The arrow byte holds the start arrow in its high nibble and the end arrow in the low one: 0x20
  // gives 2 and 0, and the 0x13 of the last line ends in 3.
  EXPECT_EQ(Line->StartArrow(), 2);
  EXPECT_EQ(Line->EndArrow(), 0);
  EXPECT_FALSE(Line->BehindMusic());
  EXPECT_EQ(Line->X2(), -5);
  EXPECT_EQ(Line->Color(), 7u);
  EXPECT_EQ(Arrow->EndArrow(), 3);
  EXPECT_FALSE(Arrow->BehindMusic()) << "an arrowed line stays in front";
  EXPECT_EQ(Ellipse->ItemType(), itEllipse);
  EXPECT_EQ(Ellipse->Width(), 50);
  EXPECT_EQ(Ellipse->BrushStyle(), 1);
  EXPECT_EQ(Pie->ItemType(), itPie);
  EXPECT_EQ(Pie->Y4(), -3);
  EXPECT_EQ(Pie->BrushStyle(), 4);
  EXPECT_EQ(GetObjectPage(*Pie), 2);

  TNvArc Copy(nullptr);
  Copy.Assign(*Pie);
  EXPECT_EQ(Copy.Y4(), -3);
}

TEST(PageItemBlocks, ShortAndLongBlocksOfEveryClassKeepDefaultsAndSkipTheRest)
{
  struct Case
  {
    uint8_t Type;
    size_t Size;
  };
  const Case Cases[] = {
      {itChord, kChordBlock}, {itLyric, kLyricBlock},         {itFrame, kFrameBlock},
      {itBend, kBendBlock},   {itOleObject, kOleObjectBlock}, {itText, kTextBlock},
      {itImage, kImageBlock}, {itLine, kLineBlock},           {itRectangle, kRectangleBlock},
      {itArc, kArcBlock},     {itPageMark, kPageMarkBlock},   {itSound, kSoundBlock}};
  // (MIDI data: their length word follows the bytes kept; tested on its own.)
  for (const Case &C : Cases) {
    // Half the class's block, the exact block and one with six bytes too many: for a class block
    // of 40 bytes, that is 20, 40 and 46.
    for (size_t Stored : {C.Size / 2, C.Size, C.Size + 6}) {
      SCOPED_TRACE(std::to_string(C.Type) + ", block of " + std::to_string(Stored));
      // Each byte gets a value derived from its offset, so a byte that lands in the wrong place
      // shows up. The cast wraps round to 0 at offset 96.
      TFixedBlock Block(Stored);
      for (size_t I = 0; I < Stored; ++I)
        Block.U8(I, uint8_t(0xA0 + I));
      TRecordWriter W;
      W.Bytes(BlockEntry(C.Type, 1, Block));
      // A line on page 5 follows directly. It reads correctly only if the item before it consumed
      // its stored size, not the size of its class.
      W.Bytes(BlockEntry(itLine, 1, TFixedBlock(kLineBlock).U16(8, 5)));
      TMemoryStream S = W.Stream();
      TFakeItemOwner Page(itNone, false);
      TNvItem *Item = ReadItemEntry(S, Page);
      TNvItem *Next = ReadItemEntry(S, Page);
      ASSERT_TRUE(Item && Next);
      // A new item of the same kind supplies the expected values for the bytes that a short block
      // does not reach.
      const std::unique_ptr<TNvItem> Fresh(CreateItemOfKind(C.Type, nullptr));
      ASSERT_EQ(Item->RecordSize(), C.Size);
      // Offsets below Stored come from the stream and the others keep their defaults. The loop
      // ends at the class size, so the six surplus bytes are never compared; the next record shows
      // that they were skipped.
      for (size_t I = 0; I < C.Size; ++I)
        ASSERT_EQ(Item->GetU8(I), I < Stored ? uint8_t(0xA0 + I) : Fresh->GetU8(I)) << I;
      EXPECT_EQ(GetObjectPage(*Next), 5) << "the next record reads from its own start";
    }
  }
}

} // namespace
} // namespace nv
