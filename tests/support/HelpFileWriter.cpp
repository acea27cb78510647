/*
 * Builds a help container in memory: a topic index, an optional picture index, then the topic and
 * picture records. The Add methods only collect entries; Bytes lays them out and SaveToFile writes
 * that result. Markers and the index switch are read when Bytes runs, so set them before it. The
 * Small functions make picture data that can be passed to AddPicture.
 */
#include "support/HelpFileWriter.h"

#include "platform/graphics/PictureEncoders.h"
#include "support/PictureWriter.h"

#include <fstream>

namespace nv::test {
namespace {

void U8(std::vector<std::uint8_t> &Out, std::uint8_t V)
{
  Out.push_back(V);
}
// Low byte first: 0x1234 is written as 34 12.
void U16(std::vector<std::uint8_t> &Out, std::uint16_t V)
{
  Out.push_back(std::uint8_t(V));
  Out.push_back(std::uint8_t(V >> 8));
}
void U32(std::vector<std::uint8_t> &Out, std::uint32_t V)
{
  for (int I = 0; I < 4; ++I)
    Out.push_back(std::uint8_t(V >> (8 * I)));
}
void Put(std::vector<std::uint8_t> &Out, const std::string &S)
{
  Out.insert(Out.end(), S.begin(), S.end());
}

// Colour inside a white frame: the frame is the colour a transparent
// drawing leaves out.
bool OnFrame(int X, int Y, int W, int H)
{
  return X == 0 || Y == 0 || X == W - 1 || Y == H - 1;
}

TRgbaBuffer Filled(int W, int H, std::uint32_t Colour)
{
  // The top byte is alpha, set to opaque whatever Colour holds there.
  TRgbaBuffer B(W, H, 0xFF000000u | Colour);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (OnFrame(X, Y, W, H))
        B.SetPixel(X, Y, 0xFFFFFFFFu);
  return B;
}

} // namespace

void THelpFileWriter::AddTopic(const std::string &Name, const std::string &Text)
{
  FTopics.push_back({Name, Text});
}

void THelpFileWriter::AddPicture(const std::string &Name, const std::vector<std::uint8_t> &Bytes,
                                 std::uint16_t Type, std::uint16_t Version)
{
  FPictures.push_back({Name, Bytes, Type, Version});
}

std::vector<std::uint8_t> THelpFileWriter::Bytes() const
{
  // Offsets count from the start of the file, so the size of the indexes must be known before any
  // record is placed. One topic named "A" and no pictures give 3 + 7 + 3 = 13, the offset of the
  // first record.
  size_t IndexSize = 1 + 2;
  for (const TTopic &T : FTopics)
    IndexSize += 2 + T.Name.size() + 4;
  if (WritePictureIndex) {
    IndexSize += 1 + 2;
    for (const TPictureRecord &P : FPictures)
      IndexSize += 2 + P.Name.size() + 4;
  }
  std::vector<std::uint8_t> Records;
  std::vector<std::uint32_t> TopicOffsets, PictureOffsets;
  for (const TTopic &T : FTopics) {
    TopicOffsets.push_back(std::uint32_t(IndexSize + Records.size()));
    U8(Records, TopicRecordMarker);
    U32(Records, std::uint32_t(T.Text.size()));
    Put(Records, T.Text);
  }
  // Without a picture index these records are still written, but nothing points to them.
  for (const TPictureRecord &P : FPictures) {
    PictureOffsets.push_back(std::uint32_t(IndexSize + Records.size()));
    U16(Records, P.Version);
    U16(Records, P.Type);
    U32(Records, std::uint32_t(P.Bytes.size()));
    Records.insert(Records.end(), P.Bytes.begin(), P.Bytes.end());
  }
  std::vector<std::uint8_t> Out;
  U8(Out, TopicIndexMarker);
  // Counts and name lengths have 16 bits, so more than 65535 would wrap.
  U16(Out, std::uint16_t(FTopics.size()));
  for (size_t I = 0; I < FTopics.size(); ++I) {
    U16(Out, std::uint16_t(FTopics[I].Name.size()));
    Put(Out, FTopics[I].Name);
    U32(Out, TopicOffsets[I]);
  }
  if (WritePictureIndex) {
    U8(Out, 0xF2);
    U16(Out, std::uint16_t(FPictures.size()));
    for (size_t I = 0; I < FPictures.size(); ++I) {
      U16(Out, std::uint16_t(FPictures[I].Name.size()));
      Put(Out, FPictures[I].Name);
      U32(Out, PictureOffsets[I]);
    }
  }
  // The offsets hold only if Out is now exactly IndexSize long; a new index field must be added to
  // both calculations.
  Out.insert(Out.end(), Records.begin(), Records.end());
  return Out;
}

void THelpFileWriter::SaveToFile(const std::string &FileName) const
{
  const std::vector<std::uint8_t> B = Bytes();
  // Binary mode keeps a byte 0x0A from being expanded to a line end on Windows.
  std::ofstream(FileName, std::ios::binary)
      .write(reinterpret_cast<const char *>(B.data()), std::streamsize(B.size()));
}

std::vector<std::uint8_t> SmallBmp(int W, int H, std::uint32_t Colour)
{
  return MakeBmp(Filled(W, H, Colour), 24);
}

std::vector<std::uint8_t> SmallGif(int W, int H, std::uint32_t Colour)
{
  std::vector<std::uint8_t> Indices;
  // Index 0 is the white of the frame, index 1 the colour, matching the palette order below.
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Indices.push_back(OnFrame(X, Y, W, H) ? 0 : 1);
  return EncodeGif(W, H, Indices, {0xFFFFFFu, Colour & 0xFFFFFFu});
}

std::vector<std::uint8_t> SmallJpeg(int W, int H, std::uint32_t Colour)
{
  return EncodeJpeg(Filled(W, H, Colour));
}

} // namespace nv::test
