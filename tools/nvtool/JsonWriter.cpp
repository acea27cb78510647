/*
 * Builds JSON text by appending to one string, while a stack of open containers decides what may
 * come next. Scalars and containers alike pass through BeforeValue, which checks their place and
 * writes the comma and line break of an array element. Inside an object Key has already written
 * those, so a member is Key followed by one value. Begin pushes a frame, End pops it, and a call
 * that raises for misuse does so before it appends anything.
 */
#include "nvtool/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/rtl/Exceptions.h"

namespace nv::tool {

namespace {

void AppendEscape(std::string &Out, uint32_t CodePoint)
{
  char Buffer[8];
  std::snprintf(Buffer, sizeof Buffer, "\\u%04x", static_cast<unsigned>(CodePoint));
  Out += Buffer;
}

// The length of the valid UTF-8 sequence at Text[I], or 0 when the bytes
// there are no valid sequence; Used is then the length of the maximal
// invalid subsequence (at least 1). CodePoint receives the decoded value.
size_t DecodeUtf8(std::string_view Text, size_t I, size_t &Used, uint32_t &CodePoint)
{
  // The cast matters where char is signed: bytes from 0x80 up would otherwise compare as negative
  // numbers.
  const auto Byte = [&](size_t K) { return static_cast<uint8_t>(Text[K]); };
  const uint8_t Lead = Byte(I);
  size_t Length = 0;
  uint8_t Low = 0x80, High = 0xBF; // the range of the first continuation byte
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
    CodePoint = Lead & 0x1F;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    CodePoint = Lead & 0x0F;
    if (Lead == 0xE0)
      Low = 0xA0; // no overlong forms
    else if (Lead == 0xED)
      High = 0x9F; // no surrogates
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    CodePoint = Lead & 0x07;
    if (Lead == 0xF0)
      Low = 0x90;
    else if (Lead == 0xF4)
      High = 0x8F; // nothing above U+10FFFF
  } else {
    // A stray continuation byte or an impossible lead is consumed alone, so the caller still moves
    // on.
    Used = 1;
    return 0;
  }
  for (size_t K = 1; K < Length; ++K) {
    // The length test comes first, so a sequence cut off by the end of Text is not read past it.
    // Used leaves out the offending byte, which is then looked at afresh: E2 82 41 gives Used = 2,
    // and 41 is still written as A.
    if (I + K >= Text.size() || Byte(I + K) < Low || Byte(I + K) > High) {
      Used = K;
      return 0;
    }
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    CodePoint = (CodePoint << 6) | (Byte(I + K) & 0x3F);
    // The narrowed range holds for the second byte only; later ones take the full 80 to BF.
    Low = 0x80;
    High = 0xBF;
  }
  Used = Length;
  return Length;
}

} // namespace

std::string JsonQuote(std::string_view Text)
{
  std::string Out;
  Out.reserve(Text.size() + 2);
  Out += '"';
  // No step in the loop head: ASCII advances by one below, other bytes by what DecodeUtf8 used.
  for (size_t I = 0; I < Text.size();) {
    const auto C = static_cast<uint8_t>(Text[I]);
    if (C < 0x80) {
      switch (C) {
      case '"':
        Out += "\\\"";
        break;
      case '\\':
        Out += "\\\\";
        break;
      case '\b':
        Out += "\\b";
        break;
      case '\f':
        Out += "\\f";
        break;
      case '\n':
        Out += "\\n";
        break;
      case '\r':
        Out += "\\r";
        break;
      case '\t':
        Out += "\\t";
        break;
      default:
        if (C < 0x20 || C == 0x7F)
          AppendEscape(Out, C);
        else
          Out += static_cast<char>(C);
      }
      ++I;
      continue;
    }
    size_t Used = 0;
    uint32_t CodePoint = 0;
    // A decoded value here is at least 0x80, so the test against 0x9F picks out just the C1
    // controls.
    if (DecodeUtf8(Text, I, Used, CodePoint) == 0)
      Out += "\\ufffd";
    else if (CodePoint <= 0x9F || CodePoint == 0x2028 || CodePoint == 0x2029)
      AppendEscape(Out, CodePoint);
    else
      Out.append(Text.substr(I, Used));
    I += Used;
  }
  Out += '"';
  return Out;
}

std::string JsonDouble(double Value)
{
  if (std::isnan(Value))
    return "\"NaN\"";
  if (std::isinf(Value))
    return Value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  char Buffer[64];
  // to_chars writes no terminating zero; Result.ptr marks the end of the text.
  const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  std::string Text(Buffer, Result.ptr);
  // 3 is written as 3.0, while 0.5 and 1e+20 already read as doubles and stay as they are.
  if (Text.find_first_of(".e") == std::string::npos)
    Text += ".0";
  return Text;
}

void TJsonWriter::NewLine(size_t Depth)
{
  FText += '\n';
  FText.append(2 * Depth, ' ');
}

void TJsonWriter::BeforeValue()
{
  if (FStack.empty()) {
    if (FDone)
      throw Exception("JSON writer: a second top-level value");
    // Set as soon as the top-level value starts, which is why Complete also asks for an empty
    // stack.
    FDone = true;
    return;
  }
  TFrame &Top = FStack.back();
  if (Top.Object) {
    if (!Top.KeyPending)
      throw Exception("JSON writer: a member value without a key");
    Top.KeyPending = false;
    return;
  }
  if (Top.Count > 0)
    FText += Top.Inline ? ", " : ",";
  // The stack size is the depth, so elements of a top-level array are indented by two spaces.
  if (!Top.Inline)
    NewLine(FStack.size());
  ++Top.Count;
}

TJsonWriter &TJsonWriter::Key(std::string_view Name)
{
  if (FStack.empty() || !FStack.back().Object)
    throw Exception("JSON writer: a key outside an object");
  TFrame &Top = FStack.back();
  if (Top.KeyPending)
    throw Exception("JSON writer: a key where a value is due");
  if (Top.Count > 0)
    FText += Top.Inline ? ", " : ",";
  if (!Top.Inline)
    NewLine(FStack.size());
  ++Top.Count;
  Top.KeyPending = true;
  FText += JsonQuote(Name);
  FText += ": ";
  return *this;
}

TJsonWriter &TJsonWriter::Begin(bool Object, TLayout Layout)
{
  // Taken before the push, while the top frame is still the enclosing container.
  const bool Inline = Layout == jlInline || InlineHere();
  BeforeValue();
  FText += Object ? '{' : '[';
  FStack.push_back({Object, Inline});
  return *this;
}

TJsonWriter &TJsonWriter::End(bool Object)
{
  if (FStack.empty() || FStack.back().Object != Object)
    throw Exception(Object ? "JSON writer: no object to end" : "JSON writer: no array to end");
  // A copy, because the frame is gone after pop_back but its Count and Inline are still needed.
  const TFrame Top = FStack.back();
  if (Top.KeyPending)
    throw Exception("JSON writer: an object ends after a key");
  FStack.pop_back();
  // After the pop the depth is the parent's, which lines the bracket up with the line that opened
  // the container.
  if (Top.Count > 0 && !Top.Inline)
    NewLine(FStack.size());
  FText += Object ? '}' : ']';
  return *this;
}

TJsonWriter &TJsonWriter::Scalar(std::string_view Text)
{
  // Text goes in unescaped, so it must already be valid JSON.
  BeforeValue();
  FText += Text;
  return *this;
}

TJsonWriter &TJsonWriter::String(std::string_view Value)
{
  return Scalar(JsonQuote(Value));
}

TJsonWriter &TJsonWriter::Int(int64_t Value)
{
  return Scalar(std::to_string(Value));
}

TJsonWriter &TJsonWriter::UInt(uint64_t Value)
{
  return Scalar(std::to_string(Value));
}

TJsonWriter &TJsonWriter::Double(double Value)
{
  return Scalar(JsonDouble(Value));
}

TJsonWriter &TJsonWriter::Bool(bool Value)
{
  return Scalar(Value ? "true" : "false");
}

TJsonWriter &TJsonWriter::Null()
{
  return Scalar("null");
}

std::string TJsonWriter::Text() const
{
  if (!Complete())
    throw Exception("JSON writer: the document is not complete");
  // The line break is added to a copy, so repeated calls give the same text.
  return FText + '\n';
}

} // namespace nv::tool
