// Test-only writer of ".xcf" help containers from topics and pictures, with
// switches for the damaged forms the reader must survive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nv::test {

class THelpFileWriter
{
public:
  void AddTopic(const std::string &Name, const std::string &Text);
  // A picture record; version 1 and types 256..260 are the valid ones.
  void AddPicture(const std::string &Name, const std::vector<std::uint8_t> &Bytes,
                  std::uint16_t Type, std::uint16_t Version = 1);

  std::uint8_t TopicIndexMarker = 0xF0;
  // Without it no picture index is written.
  bool WritePictureIndex = true;
  std::uint8_t TopicRecordMarker = 0xF1;

  std::vector<std::uint8_t> Bytes() const;
  void SaveToFile(const std::string &FileName) const;

private:
  struct TTopic
  {
    std::string Name, Text;
  };
  struct TPictureRecord
  {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
    std::uint16_t Type, Version;
  };
  std::vector<TTopic> FTopics;
  std::vector<TPictureRecord> FPictures;
};

// A small picture of each raster kind, W x H of Colour (0xRRGGBB) inside a
// one-pixel white frame.
std::vector<std::uint8_t> SmallBmp(int W, int H, std::uint32_t Colour);
std::vector<std::uint8_t> SmallGif(int W, int H, std::uint32_t Colour);
std::vector<std::uint8_t> SmallJpeg(int W, int H, std::uint32_t Colour);

} // namespace nv::test
