// The MusicXML tag reader on arbitrary bytes, read from a memory stream as
// the import reads a file. Checks what the walk relies on: depths within
// 0..MaxDepth, MaxDepth within the limit, records in proportion to the
// input, texts and names in UTF-8, and the same records (or the same error)
// when the bytes come in small pieces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/import/NvXmlTables.h"
#include "model/import/NvXmlTags.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"

namespace {

bool IsUtf8(const std::string &Text)
{
  return nv::Utf16ToUtf8(nv::Utf8ToUtf16(Text)) == Text;
}

bool SameRecords(const std::vector<nv::TNvTag> &A, const std::vector<nv::TNvTag> &B)
{
  if (A.size() != B.size())
    return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (A[I].Name != B[I].Name || A[I].Text != B[I].Text || A[I].Depth != B[I].Depth ||
        A[I].Attribute != B[I].Attribute)
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  nv::TMemoryStream Stream(data, size);
  std::optional<nv::TNvTagList> List;
  try {
    List = nv::ReadMusicXMLTags(Stream);
  } catch (const nv::EMusicXMLError &) {
  }

  // The same bytes in pieces of 1 to 7 bytes.
  nv::TNvTagReader Pieces;
  bool PiecesFailed = false;
  try {
    for (size_t At = 0, Step = 1; At < size; At += Step, Step = Step % 7 + 1)
      Pieces.Feed({data + At, std::min(Step, size - At)});
  } catch (const nv::EMusicXMLError &) {
    PiecesFailed = true;
  }
  if (PiecesFailed != !List.has_value())
    __builtin_trap();
  if (!List)
    return 0;
  if (!SameRecords(List->Tags, Pieces.Tags()))
    __builtin_trap();

  if (List->MaxDepth < 0 || List->MaxDepth > nv::kMaxTagDepth ||
      static_cast<size_t>(List->Count()) > size / 2 + 1)
    __builtin_trap();
  for (const nv::TNvTag &Tag : List->Tags) {
    if (Tag.Depth < 0 || Tag.Depth > List->MaxDepth || Tag.EndTag || !IsUtf8(Tag.Name) ||
        !IsUtf8(Tag.Text))
      __builtin_trap();
    nv::XmlElementCode(Tag.Name);
    nv::XmlNoteTypeValue(Tag.Text);
    nv::XmlChordKind(Tag.Text);
    nv::XmlClefKind(Tag.Text);
    nv::XmlStep(Tag.Text);
  }
  try {
    nv::CheckXMLDeclaration(*List);
  } catch (const nv::EMusicXMLError &) {
  }
  const int Root = nv::FindScorePartwise(*List);
  if (Root < -1 || Root >= List->Count())
    __builtin_trap();
  return 0;
}
