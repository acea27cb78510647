// Pictures of page objects on the recording canvas: enhanced and Windows
// metafiles played record by record (pens, brushes, stock objects, the
// window mapping, bitmaps), damaged metafiles that stop where they break,
// and the presentation picture of an embedded object read from its
// compound file, with damaged storages drawing nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/items/NvOleContainer.h"
#include "model/items/NvPageObjects.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "render/NvFreeObjectPainter.h"
#include "render/NvMetafilePlayer.h"
#include "render/NvObjectPictures.h"
#include "render/PaintRecordFixture.h"
#include "support/PictureWriter.h"

namespace nv::test {
namespace {

struct TWriter
{
  std::vector<uint8_t> B;
  TWriter &U16(uint32_t V)
  {
    B.push_back(uint8_t(V));
    B.push_back(uint8_t(V >> 8));
    return *this;
  }
  TWriter &U32(uint32_t V) { return U16(V & 0xFFFF).U16(V >> 16); }
  TWriter &Bytes(const std::vector<uint8_t> &More)
  {
    B.insert(B.end(), More.begin(), More.end());
    return *this;
  }
  void Pad(size_t To)
  {
    while (B.size() < To)
      B.push_back(0);
  }
};

// An enhanced metafile: its header (frame 100 x 50 mm on a reference device
// of one pixel a millimetre) and the records given, each a type and its
// 32-bit parameters, then the end record.
std::vector<uint8_t> MakeEmf(const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> &Records)
{
  TWriter W;
  W.U32(1).U32(88);
  W.U32(0).U32(0).U32(100).U32(50);     // bounds
  W.U32(0).U32(0).U32(10000).U32(5000); // frame, hundredths of a millimetre
  W.U32(0x464D4520).U32(0x10000).U32(0).U32(0);
  W.U16(8).U16(0).U32(0).U32(0).U32(0);
  W.U32(254).U32(254).U32(254).U32(254); // device pixels and millimetres
  for (const auto &[Type, Params] : Records) {
    W.U32(Type).U32(uint32_t(8 + 4 * Params.size()));
    for (uint32_t P : Params)
      W.U32(P);
  }
  W.U32(14).U32(20).U32(0).U32(0).U32(20);
  return W.B;
}

// Two 16-bit values in one parameter word.
uint32_t Pair(int16_t A, int16_t B)
{
  return uint16_t(A) | (uint32_t(uint16_t(B)) << 16);
}

class ObjectPictures : public PaintRecordFixture
{
protected:
  const TRect Dest{10, 20, 110, 70}; // the 100 x 50 frame one to one
};

TEST_F(ObjectPictures, AnEnhancedMetafilePlaysItsFiguresInItsPensAndBrushes)
{
  const std::vector<uint8_t> Emf = MakeEmf({
      {38, {1, 1, 2, 0, 0x0000FF}}, // a red dashed pen 2 wide in slot 1
      {37, {1}},
      {39, {2, 2, 0x00FF00, 4}}, // a green cross-hatched brush in slot 2
      {37, {2}},
      {43, {10, 10, 50, 30}},                                       // rectangle
      {87, {0, 0, 0, 0, 3, Pair(0, 0), Pair(20, 0), Pair(20, 20)}}, // polyline
      {37, {0x80000005}},                                           // the hollow stock brush
      {42, {60, 0, 100, 40}},                                       // ellipse
      {47, {60, 0, 100, 40, 100, 20, 80, 0}}, // a pie from the right to the top
      {27, {0, 50}},                          // move to
      {54, {100, 50}},                        // line to
  });
  PlayEnhancedMetafile(Canvas, Dest, Emf);
  const std::vector<TCanvasRecord> S = Shapes();
  ASSERT_EQ(S.size(), 5u);
  EXPECT_EQ(S[0].Shape.Kind, TShapeKind::Rectangle);
  EXPECT_EQ(S[0].Rect(), (TRect{20, 30, 60, 50}));
  EXPECT_EQ(S[0].Pen.Color, 0x0000FF);
  EXPECT_EQ(S[0].Pen.Style, psDash);
  EXPECT_EQ(S[0].Pen.Width, 2);
  EXPECT_EQ(S[0].Brush.Style, bsCross);
  EXPECT_EQ(S[0].Brush.Color, 0x00FF00);
  EXPECT_EQ(S[1].Shape.Kind, TShapeKind::Polyline);
  EXPECT_EQ(S[1].Shape.Points, (std::vector<TPoint>{{10, 20}, {30, 20}, {30, 40}}));
  EXPECT_EQ(S[2].Shape.Kind, TShapeKind::Ellipse);
  EXPECT_FALSE(S[2].Filled);
  EXPECT_EQ(S[3].Shape.Kind, TShapeKind::Pie);
  EXPECT_EQ(S[3].Rect(), (TRect{70, 20, 110, 60}));
  EXPECT_EQ(S[3].Shape.Points, (std::vector<TPoint>{{110, 40}, {90, 20}}));
  EXPECT_EQ(S[4].Shape.Points, (std::vector<TPoint>{{10, 70}, {110, 70}}));
  // The canvas gets its own pen and brush back.
  EXPECT_EQ(Canvas.Pen().Style(), psSolid);
}

TEST_F(ObjectPictures, TheWindowAndViewportMapTheMetafilesUnits)
{
  // Anisotropic: 200 logical units on 100 of the reference device.
  const std::vector<uint8_t> Emf = MakeEmf({
      {17, {8}},
      {9, {200, 200}},
      {11, {100, 100}},
      {10, {100, 0}},
      {43, {100, 0, 180, 40}},
  });
  PlayEnhancedMetafile(Canvas, TRect{0, 0, 200, 100}, Emf); // twice the frame
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(Shapes()[0].Rect(), (TRect{0, 0, 80, 40}));
}

TEST_F(ObjectPictures, MetafileBitmapsAreStretchedIntoPlace)
{
  std::vector<uint8_t> Bmp = MakeBmp(MakeTestImage(4, 2, 0xFF112233, 0xFF445566), 24);
  const std::vector<uint8_t> Info(Bmp.begin() + 14, Bmp.begin() + 54);
  const std::vector<uint8_t> Bits(Bmp.begin() + 54, Bmp.end());
  TWriter Record;
  Record.U32(81).U32(uint32_t(80 + Info.size() + Bits.size()));
  Record.U32(0).U32(0).U32(0).U32(0);        // bounds
  Record.U32(20).U32(10).U32(0).U32(0);      // destination, source origin
  Record.U32(4).U32(2);                      // source size
  Record.U32(80).U32(uint32_t(Info.size())); // the header
  Record.U32(uint32_t(80 + Info.size())).U32(uint32_t(Bits.size()));
  Record.U32(0).U32(0x00CC0020).U32(40).U32(20); // usage, copy, destination size
  Record.Bytes(Info).Bytes(Bits);
  std::vector<uint8_t> Emf = MakeEmf({});
  Emf.insert(Emf.end() - 20, Record.B.begin(), Record.B.end());
  PlayEnhancedMetafile(Canvas, Dest, Emf);
  const std::vector<TCanvasRecord> G = Of(TCanvasRecordKind::Graphic);
  ASSERT_EQ(G.size(), 1u);
  EXPECT_EQ(G[0].Rect(), (TRect{30, 30, 70, 50}));
  EXPECT_EQ(G[0].SourceSize, (TSize{4, 2}));
}

TEST_F(ObjectPictures, ADamagedMetafileStopsWhereItBreaks)
{
  const std::vector<uint8_t> Emf = MakeEmf({
      {43, {10, 10, 50, 30}},
      {86, {0, 0, 0, 0, 1000, Pair(0, 0)}}, // a polygon of more points than it holds
      {42, {60, 0, 100, 40}},
  });
  PlayEnhancedMetafile(Canvas, Dest, Emf);
  EXPECT_EQ(Shapes().size(), 1u);
  // Cut anywhere, it draws what it holds and nothing more.
  for (size_t Size = 0; Size < Emf.size(); Size += 3) {
    Canvas.Clear();
    PlayEnhancedMetafile(Canvas, Dest, std::span(Emf).first(Size));
    EXPECT_LE(Shapes().size(), 1u);
  }
  // Slots beyond the table and stock objects we do not know change nothing.
  Canvas.Clear();
  PlayEnhancedMetafile(
      Canvas, Dest,
      MakeEmf(
          {{38, {99999, 0, 3, 0, 0xFF}}, {37, {99999}}, {37, {0x800000FF}}, {43, {0, 0, 10, 10}}}));
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(Shapes()[0].Pen.Color, clBlack);
}

TEST_F(ObjectPictures, APlaceableWindowsMetafilePlaysInItsBox)
{
  TWriter W;
  W.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(1000).U16(500).U16(1000).U32(0).U16(0);
  W.U16(1).U16(9).U16(0x300).U32(0).U16(2).U32(0).U16(0); // header, two objects
  auto Rec = [&](uint16_t Function, std::vector<uint16_t> Params) {
    W.U32(uint32_t(3 + Params.size())).U16(Function);
    for (uint16_t P : Params)
      W.U16(P);
  };
  Rec(0x02FA, {2, 20, 0, 0x00FF, 0}); // a dotted red pen 20 units wide
  Rec(0x012D, {0});
  Rec(0x02FC, {0, 0xFF00, 0x00, 0}); // a solid green brush
  Rec(0x012D, {1});
  Rec(0x041B, {300, 400, 100, 200});        // rectangle: bottom, right, top, left
  Rec(0x0324, {3, 0, 0, 500, 0, 500, 250}); // polygon
  Rec(0x01F0, {0});                         // the pen deleted, then a pen again
  Rec(0x02FA, {0, 0, 0, 0, 0});
  Rec(0x0000, {});
  PlayWindowsMetafile(Canvas, Dest, W.B);
  const std::vector<TCanvasRecord> S = Shapes();
  ASSERT_EQ(S.size(), 2u);
  EXPECT_EQ(S[0].Rect(), (TRect{30, 30, 50, 50}));
  EXPECT_EQ(S[0].Pen.Style, psDot);
  EXPECT_EQ(S[0].Pen.Width, 2);
  EXPECT_EQ(S[0].Brush.Color, 0x00FF00);
  EXPECT_EQ(S[1].Shape.Points, (std::vector<TPoint>{{10, 20}, {60, 20}, {60, 45}}));
}

TEST_F(ObjectPictures, MetafileTextsInTheirFontsAndColours)
{
  // A font of 20 logical units, bold, "Times New Roman"; blue text on its
  // own background, then transparent and centred on its baseline.
  std::vector<uint32_t> Font{3, uint32_t(-20), 0, 0, 0, 700, 0, 0};
  const std::u16string Face = u"Times New Roman";
  std::vector<uint16_t> Chars(Face.begin(), Face.end());
  Chars.resize(32, 0);
  for (size_t I = 0; I < Chars.size(); I += 2)
    Font.push_back(Chars[I] | (uint32_t(Chars[I + 1]) << 16));
  // Wide text: bounds, mode, scales, reference point (30, 10), 5 characters
  // at offset 76, options, rectangle, offsets.
  std::vector<uint32_t> Text{0, 0, 0, 0, 1, 0, 0, 30, 10, 5, 76, 0, 0, 0, 0, 0, 0};
  Text.push_back('H' | ('e' << 16));
  Text.push_back('l' | ('l' << 16));
  Text.push_back('o');
  std::vector<uint32_t> Centred = Text;
  Centred[7] = 50;
  PlayEnhancedMetafile(Canvas, TRect{0, 0, 200, 100},
                       MakeEmf({{82, Font},
                                {37, {3}},
                                {24, {0xFF0000}},
                                {84, Text},
                                {18, {1}},
                                {22, {24 | 6}},
                                {84, Centred}}));
  const std::vector<TCanvasRecord> T = Texts();
  ASSERT_EQ(T.size(), 2u);
  EXPECT_EQ(T[0].Text, "Hello");
  EXPECT_EQ(T[0].Font.Name, "Times New Roman");
  EXPECT_EQ(T[0].Font.Height, -40); // 20 units at twice the frame
  EXPECT_TRUE(T[0].Font.Style.Contains(fsBold));
  EXPECT_EQ(T[0].Font.Color, 0xFF0000);
  EXPECT_EQ(T[0].Brush.Style, bsSolid);
  EXPECT_EQ((TPoint{T[0].X1, T[0].Y1}), (TPoint{60, 20}));
  EXPECT_EQ(T[0].TextAlign, 0u);
  EXPECT_EQ(T[1].Brush.Style, bsClear);
  EXPECT_EQ(T[1].TextAlign, unsigned(TA_BASELINE | TA_CENTER));
  EXPECT_EQ(T[1].X1, 100);
  // The canvas's font and alignment come back.
  EXPECT_EQ(Canvas.TextAlign(), unsigned(TA_LEFT | TA_TOP));

  // Windows metafile text: a font, then "Ab" at (100, 200).
  Canvas.Clear();
  TWriter W;
  W.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(1000).U16(500).U16(1000).U32(0).U16(0);
  W.U16(1).U16(9).U16(0x300).U32(0).U16(1).U32(0).U16(0);
  W.U32(3 + 9 + 16).U16(0x02FB).U16(uint16_t(-100)).U16(0).U16(0).U16(0).U16(400).U16(1).U16(0);
  W.U16(0).U16(0);
  const std::string Arial = "Arial";
  for (size_t I = 0; I < 32; ++I)
    W.B.push_back(I < Arial.size() ? uint8_t(Arial[I]) : 0);
  W.U32(4).U16(0x012D).U16(0);
  W.U32(7).U16(0x0521).U16(2).U16('A' | ('b' << 8)).U16(200).U16(100);
  W.U32(3).U16(0);
  PlayWindowsMetafile(Canvas, Dest, W.B);
  ASSERT_EQ(Texts().size(), 1u);
  const TCanvasRecord Ab = Texts()[0];
  EXPECT_EQ(Ab.Text, "Ab");
  EXPECT_EQ(Ab.Font.Name, "Arial");
  EXPECT_EQ(Ab.Font.Height, -10);
  EXPECT_TRUE(Ab.Font.Style.Contains(fsItalic));
  EXPECT_EQ((TPoint{Ab.X1, Ab.Y1}), (TPoint{20, 40}));
}

TEST_F(ObjectPictures, APictureItemPlaysItsMetafile)
{
  TNvImage *Image = new TNvImage(&Score);
  Image->SetItemType(itImage);
  Image->SetFlags(TNvImage::kStretch);
  Image->SetX(80);
  Image->SetY(160);
  Image->SetWidth(800);
  Image->SetHeight(400);
  Image->Picture().LoadGraphic(TGraphicKind::Metafile, MakeEmf({{43, {0, 0, 100, 50}}}));
  DrawFreeObject(Context, *Image, nullptr, 0, 0, false);
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(Shapes()[0].Rect(), (TRect{10, 20, 110, 70}));
}

// A compound file of 512-byte sectors with one stream "\002OlePres000"; in
// the mini stream when Mini is set. Loop makes the stream's chain point at
// itself.
std::vector<uint8_t> MakeCompoundFile(const std::vector<uint8_t> &Stream, bool Mini, bool Loop)
{
  const uint32_t End = 0xFFFFFFFE, Free = 0xFFFFFFFF;
  std::vector<uint8_t> Data = Stream;
  Data.resize((Data.size() + (Mini ? 63 : 511)) / (Mini ? 64 : 512) * (Mini ? 64 : 512));
  const uint32_t DataSectors = uint32_t((Data.size() + 511) / 512);
  // Sectors: 0 FAT, 1 directory, 2 mini FAT (when Mini), then the data.
  const uint32_t First = Mini ? 3 : 2;
  TWriter W;
  const uint8_t Signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  W.Bytes(std::vector<uint8_t>(std::begin(Signature), std::end(Signature)));
  W.Pad(24);
  W.U16(0x3E).U16(3).U16(0xFFFE).U16(9).U16(6);
  W.Pad(44);
  W.U32(1).U32(1).U32(0).U32(4096).U32(Mini ? 2 : End).U32(Mini ? 1 : 0).U32(End).U32(0);
  W.U32(0);
  for (int I = 1; I < 109; ++I)
    W.U32(Free);
  // FAT
  W.U32(0xFFFFFFFD).U32(End);
  if (Mini)
    W.U32(End);
  for (uint32_t I = 0; I < DataSectors; ++I)
    W.U32(Loop ? First + I : I + 1 < DataSectors ? First + I + 1 : End);
  W.Pad(1024);
  // Directory: the root (holding the mini stream) and the stream.
  auto Entry = [&](const std::u16string &Name, uint8_t Type, uint32_t Start, uint32_t Size) {
    const size_t At = W.B.size();
    for (char16_t C : Name)
      W.U16(C);
    W.Pad(At + 64);
    W.U16(uint32_t(2 * (Name.size() + 1)));
    W.B.push_back(Type);
    W.B.push_back(1);
    W.U32(Free).U32(Free).U32(Type == 5 ? 1 : Free);
    W.Pad(At + 116);
    W.U32(Start).U32(Size).U32(0);
  };
  Entry(u"Root Entry", 5, Mini ? First : End, Mini ? uint32_t(Data.size()) : 0);
  Entry(u"\002OlePres000", 2, Mini ? 0 : First, uint32_t(Stream.size()));
  W.Pad(1536);
  if (Mini) {
    const uint32_t MiniSectors = uint32_t(Data.size() / 64);
    for (uint32_t I = 0; I < MiniSectors; ++I)
      W.U32(Loop ? I : I + 1 < MiniSectors ? I + 1 : End);
    W.Pad(2048);
  }
  W.Bytes(Data);
  W.Pad(512 * (First + DataSectors + 1));
  return W.B;
}

// A presentation stream of a clipboard format and its data.
std::vector<uint8_t> MakePresentation(uint32_t Format, const std::vector<uint8_t> &Data)
{
  TWriter W;
  W.U32(0xFFFFFFFF).U32(Format).U32(4); // no target device
  W.U32(1).U32(0xFFFFFFFF).U32(2).U32(0).U32(2540).U32(1270).U32(uint32_t(Data.size()));
  W.Bytes(Data);
  return W.B;
}

class EmbeddedObjects : public ObjectPictures
{
protected:
  TNvOleObject *ObjectWith(const std::vector<uint8_t> &Storage)
  {
    TWriter W;
    W.U32(TOleContainer::kStreamSignature).U32(1).U32(uint32_t(Storage.size())).Bytes(Storage);
    TMemoryStream Stream;
    Stream.Write(W.B.data(), int64_t(W.B.size()));
    Stream.Seek(0, soFromBeginning);
    TNvOleObject *Object = new TNvOleObject(&Score);
    try {
      Object->Container().LoadFromStream(Stream);
    } catch (const Exception &) {
      // kept without an object, as the reader keeps it
    }
    Object->SetX(80);
    Object->SetY(160);
    Object->SetWidth(800);
    Object->SetHeight(400);
    return Object;
  }
};

TEST_F(EmbeddedObjects, TheStoredBitmapIsDrawnInTheObjectsBox)
{
  const std::vector<uint8_t> Bmp = MakeBmp(MakeTestImage(48, 30, 0xFF0000FF, 0xFF00FF00), 24);
  const std::vector<uint8_t> Dib(Bmp.begin() + 14, Bmp.end());
  for (bool Mini : {false, true}) {
    Canvas.Clear();
    // A large bitmap lives in the file's sectors; a small one in the mini
    // stream.
    const std::vector<uint8_t> Picture =
        Mini ? std::vector<uint8_t>(Dib.begin(), Dib.begin() + 40 + 3 * 48 * 2) : Dib;
    std::vector<uint8_t> Small = Picture;
    if (Mini) {
      Small[8] = 2; // two rows high
      for (int I = 20; I < 24; ++I)
        Small[I] = 0; // the image size counted anew
    }
    TNvOleObject *Object = ObjectWith(MakeCompoundFile(MakePresentation(8, Small), Mini, false));
    ASSERT_TRUE(Object->Container().HasObject());
    PaintFreeObject(Context, RecordOf(Object));
    const std::vector<TCanvasRecord> G = Of(TCanvasRecordKind::Graphic);
    ASSERT_EQ(G.size(), 1u) << Mini;
    EXPECT_EQ(G[0].Rect(), (TRect{10, 20, 110, 70}));
    EXPECT_EQ(G[0].SourceSize, (TSize{48, Mini ? 2 : 30}));
  }
}

TEST_F(EmbeddedObjects, AStoredMetafileIsPlayed)
{
  // An enhanced metafile, and a Windows metafile without its placeable
  // header that sets its own window.
  TWriter Wmf;
  Wmf.U16(1).U16(9).U16(0x300).U32(0).U16(0).U32(0).U16(0);
  Wmf.U32(5).U16(0x020B).U16(0).U16(0);    // window origin
  Wmf.U32(5).U16(0x020C).U16(50).U16(100); // window extent: height, width
  Wmf.U32(7).U16(0x041B).U16(50).U16(100).U16(0).U16(0);
  Wmf.U32(3).U16(0);
  const std::pair<uint32_t, std::vector<uint8_t>> Cases[] = {{14, MakeEmf({{43, {0, 0, 100, 50}}})},
                                                             {3, Wmf.B}};
  for (const auto &[Format, Data] : Cases) {
    Canvas.Clear();
    PaintFreeObject(Context, RecordOf(ObjectWith(
                                 MakeCompoundFile(MakePresentation(Format, Data), true, false))));
    ASSERT_EQ(Shapes().size(), 1u) << Format;
    EXPECT_EQ(Shapes()[0].Rect(), (TRect{10, 20, 110, 70}));
  }
}

TEST_F(EmbeddedObjects, DamagedStoragesDrawNothing)
{
  const std::vector<uint8_t> Bmp = MakeBmp(MakeTestImage(48, 30, 0xFF0000FF, 0xFF00FF00), 24);
  const std::vector<uint8_t> Presentation =
      MakePresentation(8, std::vector<uint8_t>(Bmp.begin() + 14, Bmp.end()));
  // Sector chains that run in a circle, in the file and in the mini stream.
  PaintFreeObject(Context, RecordOf(ObjectWith(MakeCompoundFile(Presentation, false, true))));
  PaintFreeObject(Context,
                  RecordOf(ObjectWith(MakeCompoundFile(
                      MakePresentation(14, MakeEmf({{43, {0, 0, 100, 50}}})), true, true))));
  // A format we do not draw, and a stored size beyond the stream.
  PaintFreeObject(
      Context, RecordOf(ObjectWith(MakeCompoundFile(MakePresentation(2, {1, 2, 3}), true, false))));
  std::vector<uint8_t> Short = MakePresentation(8, {1, 2, 3});
  Short[36] = 0xFF;
  PaintFreeObject(Context, RecordOf(ObjectWith(MakeCompoundFile(Short, true, false))));
  EXPECT_TRUE(Canvas.Records().empty());
  // Cut short anywhere and filled up with zeros: whatever still reads
  // is drawn, and nothing is read beyond the storage.
  const std::vector<uint8_t> File = MakeCompoundFile(Presentation, false, false);
  for (size_t Size = 512; Size < File.size(); Size += 97) {
    std::vector<uint8_t> Cut(File.begin(), File.begin() + Size);
    Cut.resize(Size - Size % 512 + 512);
    PaintFreeObject(Context, RecordOf(ObjectWith(Cut)));
  }
}

} // namespace
} // namespace nv::test
