// Language files byte by byte, for the cases the program's writer refuses
// to make: records beyond the limits, unknown value types, wrong format
// bytes. One form's record behind a tree of one key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nv::test {

class TRawRecord
{
public:
  TRawRecord &Text(const std::string &Path, const std::string &Value, std::uint8_t Type = 1)
  {
    Begin(Path, Type);
    Str(FEntries, Value);
    return *this;
  }
  TRawRecord &Lines(const std::string &Path, const std::vector<std::string> &Values)
  {
    Begin(Path, 2);
    U16(FEntries, std::uint16_t(Values.size()));
    for (const std::string &V : Values)
      Str(FEntries, V);
    return *this;
  }
  TRawRecord &Font(const std::string &Path, const std::string &Face, std::uint16_t Charset,
                   std::uint16_t Size)
  {
    Begin(Path, 3);
    Str(FEntries, Face);
    U16(FEntries, Charset);
    U16(FEntries, Size);
    return *this;
  }
  // An entry of a type that carries no value.
  TRawRecord &Typed(const std::string &Path, std::uint8_t Type)
  {
    Begin(Path, Type);
    return *this;
  }
  TRawRecord &String(const std::string &Value)
  {
    FStrings.push_back(Value);
    return *this;
  }
  // The entry count as the record states it (the real count without one).
  TRawRecord &StatedCount(int Count)
  {
    FStatedCount = Count;
    return *this;
  }

  std::vector<std::uint8_t> Bytes() const
  {
    std::vector<std::uint8_t> R;
    U32(R, std::uint32_t(2 + FEntries.size()));
    U16(R, std::uint16_t(FStatedCount >= 0 ? FStatedCount : FCount));
    R.insert(R.end(), FEntries.begin(), FEntries.end());
    U16(R, std::uint16_t(FStrings.size()));
    std::uint32_t Offset = std::uint32_t(R.size() + 4 * FStrings.size());
    for (const std::string &S : FStrings) {
      U32(R, Offset);
      Offset += std::uint32_t(2 + S.size());
    }
    for (const std::string &S : FStrings)
      Str(R, S);
    return R;
  }

  static void U16(std::vector<std::uint8_t> &B, std::uint16_t V)
  {
    B.push_back(std::uint8_t(V));
    B.push_back(std::uint8_t(V >> 8));
  }
  static void U32(std::vector<std::uint8_t> &B, std::uint32_t V)
  {
    U16(B, std::uint16_t(V));
    U16(B, std::uint16_t(V >> 16));
  }
  static void Str(std::vector<std::uint8_t> &B, const std::string &S)
  {
    U16(B, std::uint16_t(S.size()));
    B.insert(B.end(), S.begin(), S.end());
  }

private:
  void Begin(const std::string &Path, std::uint8_t Type)
  {
    Str(FEntries, Path);
    FEntries.push_back(Type);
    ++FCount;
  }
  std::vector<std::uint8_t> FEntries;
  std::vector<std::string> FStrings;
  int FCount = 0;
  int FStatedCount = -1;
};

// The data block of one form: a chain of equal links down its name, then
// the record.
inline std::vector<std::uint8_t> OneFormBlock(const std::string &FormName, const TRawRecord &Record)
{
  std::vector<std::uint8_t> B;
  const std::uint32_t RecordAt = std::uint32_t(11 * FormName.size());
  for (std::size_t I = 0; I < FormName.size(); ++I) {
    B.push_back(std::uint8_t(FormName[I]));
    TRawRecord::U32(B, I + 1 == FormName.size() ? RecordAt : 0);
    TRawRecord::U16(B, 0);
    TRawRecord::U16(B, I + 1 == FormName.size() ? 0 : 4); // the next node follows
    TRawRecord::U16(B, 0);
  }
  const std::vector<std::uint8_t> R = Record.Bytes();
  B.insert(B.end(), R.begin(), R.end());
  return B;
}

// A whole file: the two header strings around the format byte, the block.
inline std::vector<std::uint8_t> LanguageFileOf(const std::vector<std::uint8_t> &Block,
                                                std::uint8_t Format = 0x10)
{
  std::vector<std::uint8_t> F;
  TRawRecord::Str(F, "raw");
  F.push_back(Format);
  TRawRecord::Str(F, "");
  F.insert(F.end(), Block.begin(), Block.end());
  return F;
}

} // namespace nv::test
