// The presentation picture of an embedded object: the compound file that
// the container keeps holds, beside the object's own data, a stream
// "\002OlePres000" with the picture the object last showed. It is read here
// without running anything: the compound file's sector chains, directory and
// mini stream are followed with every index, chain and size checked against
// the file, and the picture is taken when it is a device-independent bitmap,
// an enhanced metafile or a Windows metafile.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/items/NvOleContainer.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PictureDecoders.h"
#include "render/NvMetafilePlayer.h"
#include "render/NvObjectPictures.h"

namespace nv {

namespace {

// Table entry that closes a sector chain. A chain that starts with it is empty, not an error.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
// Windows clipboard format numbers, compared with the format field of a presentation stream.
constexpr uint32_t kFormatMetafilePict = 3;
constexpr uint32_t kFormatDib = 8;
constexpr uint32_t kFormatEnhMetafile = 14;

constexpr const char *kBadStorage = "Embedded object storage is not valid";

uint32_t ReadU32(const std::vector<uint8_t> &B, uint64_t At)
{
  return picture::TByteView(B, kBadStorage).U32(At);
}

uint16_t ReadU16(const std::vector<uint8_t> &B, uint64_t At)
{
  return picture::TByteView(B, kBadStorage).U16(At);
}

// Reads named streams out of a compound file held in memory. The constructor loads the sector
// table and the directory, and Stream then searches that directory and follows the chain of the
// entry it finds. Structural damage raises EInvalidGraphic, while a name that is not there gives
// an empty result.
class TCompoundFile
{
public:
  explicit TCompoundFile(const std::vector<uint8_t> &Bytes) : B(Bytes)
  {
    static constexpr uint8_t Signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (B.size() < 512 || !std::equal(std::begin(Signature), std::end(Signature), B.begin()))
      throw EInvalidGraphic(kBadStorage);
    const uint16_t Shift = ReadU16(B, 30), MiniShift = ReadU16(B, 32);
    // Sector sizes are stored as powers of two: 9 gives 512 bytes and 12 gives 4096. The mini
    // shift must be 6 because Stream uses 64-byte mini sectors as a fixed size.
    if ((Shift != 9 && Shift != 12) || MiniShift != 6)
      throw EInvalidGraphic(kBadStorage);
    SectorSize = 1u << Shift;
    SectorCount = uint32_t((B.size() - SectorSize) / SectorSize);
    MiniCutoff = ReadU32(B, 56);
    // The table must be filled before the directory is read, since Chain looks up each next sector
    // in it.
    ReadFat();
    Directory = Chain(ReadU32(B, 48), Fat, SectorSize, nullptr);
  }

  // The stream of the directory entry named Name (UTF-16 units), or empty.
  std::vector<uint8_t> Stream(const std::u16string &Name)
  {
    // Directory entries are 128 bytes each and are scanned in stored order, without walking the
    // tree, so the first stream with a matching name wins at whatever level it sits.
    for (uint64_t At = 0; At + 128 <= Directory.size(); At += 128) {
      const uint16_t Length = ReadU16(Directory, At + 64);
      // Type 2 marks a stream. The stored length is in bytes and counts the terminating zero, so a
      // name of 11 units must have length 24.
      if (Directory[At + 66] != 2 || Length != 2 * (Name.size() + 1))
        continue;
      bool Same = true;
      for (size_t I = 0; I < Name.size() && Same; ++I)
        Same = ReadU16(Directory, At + 2 * I) == Name[I];
      if (!Same)
        continue;
      const uint32_t Start = ReadU32(Directory, At + 116);
      const uint32_t Size = ReadU32(Directory, At + 120);
      // A stream cannot be larger than the file that holds it, so an absurd size is refused before
      // a chain is followed.
      if (Size > B.size())
        throw EInvalidGraphic(kBadStorage);
      std::vector<uint8_t> Data;
      // Streams below the cutoff lie in 64-byte pieces inside the mini stream. That stream is
      // itself an ordinary chain starting at the sector named in the first directory entry, and
      // its pieces are linked by a separate table whose start is in the header.
      if (Size < MiniCutoff) {
        const std::vector<uint8_t> MiniStream =
            Chain(ReadU32(Directory, 116), Fat, SectorSize, nullptr);
        const std::vector<uint8_t> MiniFatBytes = Chain(ReadU32(B, 60), Fat, SectorSize, nullptr);
        std::vector<uint32_t> MiniFat;
        for (uint64_t I = 0; I + 4 <= MiniFatBytes.size(); I += 4)
          MiniFat.push_back(ReadU32(MiniFatBytes, I));
        Data = Chain(Start, MiniFat, 64, &MiniStream);
      } else {
        Data = Chain(Start, Fat, SectorSize, nullptr);
      }
      // Chains yield whole sectors, so the result is cut to the stated size: 100 bytes in mini
      // sectors arrive as 128. A chain that ends too early is an error.
      if (Data.size() < Size)
        throw EInvalidGraphic(kBadStorage);
      Data.resize(Size);
      return Data;
    }
    return {};
  }

private:
  // Collects the numbers of the sectors that hold the table, then joins their entries in that
  // order, so that Fat[N] is the sector following sector N.
  void ReadFat()
  {
    std::vector<uint32_t> FatSectors;
    const uint32_t FatCount = ReadU32(B, 44);
    if (FatCount > SectorCount)
      throw EInvalidGraphic(kBadStorage);
    // The header has room for 109 table sector numbers, from byte 76 to its end at 512. Further
    // ones come from the linked sectors below.
    for (uint32_t I = 0; I < std::min<uint32_t>(FatCount, 109); ++I)
      FatSectors.push_back(ReadU32(B, 76 + 4 * I));
    uint32_t Difat = ReadU32(B, 68);
    for (uint32_t Steps = 0; FatSectors.size() < FatCount && Difat < SectorCount; ++Steps) {
      if (Steps > SectorCount)
        throw EInvalidGraphic(kBadStorage);
      const uint64_t At = Offset(Difat);
      // The last entry of such a sector links to the next one, so a 512-byte sector lists 127
      // table sectors and not 128.
      for (uint32_t I = 0; I + 1 < SectorSize / 4 && FatSectors.size() < FatCount; ++I)
        FatSectors.push_back(ReadU32(B, At + 4 * I));
      Difat = ReadU32(B, At + SectorSize - 4);
    }
    for (uint32_t Sector : FatSectors) {
      if (Sector >= SectorCount)
        throw EInvalidGraphic(kBadStorage);
      for (uint32_t I = 0; I < SectorSize / 4; ++I)
        Fat.push_back(ReadU32(B, Offset(Sector) + 4 * I));
    }
  }

  // Sector 0 follows the header, which takes up one whole sector: with 512-byte sectors, sector 2
  // starts at byte 1536.
  uint64_t Offset(uint32_t Sector) const { return (uint64_t(Sector) + 1) * SectorSize; }

  // The bytes of a chain of sectors of Size bytes, in the file or (with
  // Source) in the mini stream; a chain never runs longer than the sectors
  // there are.
  std::vector<uint8_t> Chain(uint32_t Start, const std::vector<uint32_t> &Table, uint32_t Size,
                             const std::vector<uint8_t> *Source) const
  {
    std::vector<uint8_t> Out;
    const uint64_t Available = Source ? Source->size() / Size : SectorCount;
    for (uint32_t Sector = Start, Steps = 0; Sector != kEndOfChain; ++Steps) {
      // The step limit stops a chain that loops back on itself, which the two index checks alone
      // would let run forever.
      if (Sector >= Available || Sector >= Table.size() || Steps > Available)
        throw EInvalidGraphic(kBadStorage);
      const uint64_t At = Source ? uint64_t(Sector) * Size : Offset(Sector);
      const std::vector<uint8_t> &From = Source ? *Source : B;
      if (At + Size > From.size())
        throw EInvalidGraphic(kBadStorage);
      Out.insert(Out.end(), From.begin() + At, From.begin() + At + Size);
      Sector = Table[Sector];
    }
    return Out;
  }

  // Refers to the caller's bytes, which must outlive this object.
  const std::vector<uint8_t> &B;
  uint32_t SectorSize = 512;
  uint32_t SectorCount = 0;
  uint32_t MiniCutoff = 4096;
  std::vector<uint32_t> Fat;
  std::vector<uint8_t> Directory;
};

// A placeable header for a metafile of Width x Height hundredths of a
// millimetre, so that it plays at its stated size.
std::vector<uint8_t> PlaceableMetafile(const std::vector<uint8_t> &Metafile, uint32_t Width,
                                       uint32_t Height)
{
  // The words are written low byte first: the two-word key, a zero handle, the box from 0,0 to
  // Width,Height, the units per inch and two reserved words. With 2540 units per inch a width of
  // 5080 is two inches. The box fields are signed 16-bit values, hence the cap at 32767.
  const uint16_t Words[] = {0xCDD7,
                            0x9AC6,
                            0,
                            0,
                            0,
                            uint16_t(std::min<uint32_t>(Width, 32767)),
                            uint16_t(std::min<uint32_t>(Height, 32767)),
                            2540,
                            0,
                            0};
  // The header ends with the XOR of its ten words, which brings it to 22 bytes before the
  // metafile's own data.
  uint16_t Sum = 0;
  std::vector<uint8_t> Out;
  for (uint16_t W : Words) {
    Sum ^= W;
    Out.push_back(uint8_t(W));
    Out.push_back(uint8_t(W >> 8));
  }
  Out.push_back(uint8_t(Sum));
  Out.push_back(uint8_t(Sum >> 8));
  Out.insert(Out.end(), Metafile.begin(), Metafile.end());
  return Out;
}

// Turns the contents of one presentation stream into a graphic. A format that is not handled gives
// nullptr, so that the caller can try the next stream; inconsistent sizes raise EInvalidGraphic.
std::unique_ptr<TGraphic> PresentationPicture(const std::vector<uint8_t> &P)
{
  if (ReadU32(P, 0) != 0xFFFFFFFF)
    return nullptr; // no standard clipboard format
  const uint32_t Format = ReadU32(P, 4);
  const uint32_t Target = ReadU32(P, 8);
  // The target device size counts its own four bytes, so 4 means that no device data follows.
  if (Target < 4 || Target > P.size())
    throw EInvalidGraphic(kBadStorage);
  // The fixed fields start after the device data. With Target 4, At is 12, the width is at 28, the
  // height at 32, the data size at 36 and the data at 40.
  const uint64_t At = 8 + uint64_t(Target);
  const uint32_t Width = ReadU32(P, At + 16), Height = ReadU32(P, At + 20);
  const uint32_t Size = ReadU32(P, At + 24);
  // The first test must come first: it keeps the unsigned subtraction in the second from wrapping.
  if (At + 28 > P.size() || Size > P.size() - (At + 28))
    throw EInvalidGraphic(kBadStorage);
  const std::vector<uint8_t> Data(P.begin() + At + 28, P.begin() + At + 28 + Size);
  if (Format == kFormatEnhMetafile || Format == kFormatMetafilePict) {
    auto Metafile = std::make_unique<TMetafile>();
    // Only the Windows metafile gets a header built here, from the extent stored in the stream;
    // enhanced metafile data is passed on as it is.
    Metafile->LoadFromBytes(Format == kFormatMetafilePict ? PlaceableMetafile(Data, Width, Height)
                                                          : Data);
    return Metafile;
  }
  if (Format == kFormatDib)
    return std::make_unique<TPixelGraphic>(DecodePackedDib(Data));
  return nullptr;
}

} // namespace

// Tries the streams numbered 000 to 009 and returns the first picture that one of them yields.
std::unique_ptr<TGraphic> OlePresentation(const TOleContainer &Container)
{
  if (!Container.HasObject())
    return nullptr;
  try {
    TCompoundFile File(Container.Storage());
    for (char Digit = '0'; Digit <= '9'; ++Digit) {
      const std::u16string Name = u"\002OlePres00" + std::u16string(1, char16_t(Digit));
      const std::vector<uint8_t> Stream = File.Stream(Name);
      // A missing stream and an empty one look the same here, so a gap in the numbering does not
      // end the search.
      if (Stream.empty())
        continue;
      if (std::unique_ptr<TGraphic> Picture = PresentationPicture(Stream))
        return Picture;
    }
  } catch (const EInvalidGraphic &) {
  }
  return nullptr;
}

} // namespace nv
