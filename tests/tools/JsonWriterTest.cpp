// The developer tool's JSON writer: escaping of every kind of string, the
// layout of nested containers, numbers, and refusal of malformed documents.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "nvtool/JsonWriter.h"
#include "platform/rtl/Exceptions.h"

namespace nv::tool {
namespace {

// One row of the quoting table: the raw bytes to quote and the exact JSON text expected, quotes
// included. Name only labels a failure.
struct TQuoteCase
{
  const char *Name;
  std::string Input;
  std::string Expected;
};

// Compares whole quoted strings, so a wrong number of replacement characters fails as surely as a
// wrong escape.
TEST(JsonWriterTest, QuotesEscapeControlsAndReplaceInvalidUtf8)
{
  // The C0 row gives its length because a plain literal would end at the leading null. The
  // replacement count follows where a sequence first breaks: E0 cannot be followed by 80, so the
  // overlong form yields three, one per byte, while E2 82 is a good start cut short and yields
  // one.
  const TQuoteCase Cases[] = {
      {"plain", "Allegro", R"("Allegro")"},
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other C0 controls", std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"delete", "\x7f", R"("\u007f")"},
      {"slash stays", "1/4", R"("1/4")"},
      {"valid two to four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e",
       "\"\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e\""},
      {"C1 control", "\xc2\x85", R"("\u0085")"},
      {"line and paragraph separators", "\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
      {"lone continuation byte", "a\x80z", R"("a\ufffdz")"},
      {"invalid lead bytes", "\xc0\xc1\xf5\xff", R"("\ufffd\ufffd\ufffd\ufffd")"},
      {"overlong three-byte form", "\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},
      {"surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
      // A truncated sequence is one maximal subpart: one replacement.
      {"truncated before ASCII", "\xe2\x82z", R"("\ufffdz")"},
      {"truncated at the end", "ok\xf0\x9d\x84", R"("ok\ufffd")"},
      {"highest code point", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
  };
  for (const TQuoteCase &Case : Cases)
    EXPECT_EQ(JsonQuote(Case.Input), Case.Expected) << Case.Name;
}

// Covers both layouts in one document. Block containers put each element on its own line, two
// spaces deeper per level, yet empty ones stay closed up as [] or {}. An inline container stays on
// one line and passes that on to what it holds.
TEST(JsonWriterTest, LaysOutNestedContainersWithTwoSpaces)
{
  // The uint8_t field must come out as the number 3, not as a character, and the int16_t one must
  // keep its sign.
  TJsonWriter W;
  W.BeginObject()
      .Field("name", "Flute")
      .Field("channel", uint8_t(3))
      .Field("offset", int16_t(-96))
      .Field("mute", false)
      .Key("none")
      .Null()
      .Key("empty")
      .BeginArray()
      .EndArray()
      .Key("blank")
      .BeginObject()
      .EndObject()
      .Key("words")
      .BeginArray(TJsonWriter::jlInline)
      .Int(1)
      .Int(-2)
      .EndArray()
      .Key("staves")
      .BeginArray()
      .BeginObject()
      .Field("lines", 5)
      .Key("box")
      .BeginObject(TJsonWriter::jlInline)
      .Field("x", 1)
      .Key("inner")
      .BeginArray() // inside an inline container, inline too
      .Int(7)
      .EndArray()
      .EndObject()
      .EndObject()
      .EndArray()
      .EndObject();
  // The raw string includes the line break after the last brace, so the text must end in exactly
  // one newline.
  EXPECT_EQ(W.Text(), R"({
  "name": "Flute",
  "channel": 3,
  "offset": -96,
  "mute": false,
  "none": null,
  "empty": [],
  "blank": {},
  "words": [1, -2],
  "staves": [
    {
      "lines": 5,
      "box": {"x": 1, "inner": [7]}
    }
  ]
}
)");
}

TEST(JsonWriterTest, WritesNumbersExactlyAndDeterministically)
{
  // A whole value keeps its .0, which tells it from an integer, and 0.1 must not print as the
  // longer expansion of its binary value.
  EXPECT_EQ(JsonDouble(1000.0), "1000.0");
  EXPECT_EQ(JsonDouble(15.875), "15.875");
  EXPECT_EQ(JsonDouble(0.1), "0.1");
  // Compared as text because -0.0 equals 0.0 as a number, which would hide a lost sign.
  EXPECT_EQ(JsonDouble(-0.0), "-0.0");
  EXPECT_EQ(JsonDouble(1e300), "1e+300");
  // JSON has no literals for NaN and the infinities, so they are expected as quoted strings.
  EXPECT_EQ(JsonDouble(std::nan("")), "\"NaN\"");
  EXPECT_EQ(JsonDouble(std::numeric_limits<double>::infinity()), "\"Infinity\"");
  EXPECT_EQ(JsonDouble(-std::numeric_limits<double>::infinity()), "\"-Infinity\"");

  // Both integer limits need more digits than a double holds exactly, so a writer that converted
  // them to double would fail here.
  TJsonWriter W;
  W.BeginArray(TJsonWriter::jlInline)
      .Int(std::numeric_limits<int64_t>::min())
      .UInt(std::numeric_limits<uint64_t>::max())
      .Double(2.5)
      .Bool(true)
      .EndArray();
  EXPECT_EQ(W.Text(), "[-9223372036854775808, 18446744073709551615, 2.5, true]\n");
}

TEST(JsonWriterTest, RefusesMalformedDocuments)
{
  // Each case gets its own writer, so one refusal cannot affect the next. The exception may come
  // from any call in the chain, not necessarily the last.
  const auto Refuses = [](auto Write) {
    TJsonWriter W;
    EXPECT_THROW(Write(W), Exception);
  };
  Refuses([](TJsonWriter &W) { W.BeginObject().Int(1); });            // value without a key
  Refuses([](TJsonWriter &W) { W.BeginObject().Key("a").Key("b"); }); // key without a value
  Refuses([](TJsonWriter &W) { W.BeginArray().Key("a"); });           // key in an array
  Refuses([](TJsonWriter &W) { W.Key("a"); });                        // key at the top
  Refuses([](TJsonWriter &W) { W.BeginObject().EndArray(); });        // wrong closer
  // The closer matches here, but the key still waits for its value.
  Refuses([](TJsonWriter &W) { W.BeginObject().Key("a").EndObject(); });
  Refuses([](TJsonWriter &W) { W.EndObject(); });
  Refuses([](TJsonWriter &W) { W.Int(1).Int(2); }); // two top-level values

  // An unfinished document is refused without spoiling the writer: after Text throws, closing the
  // object still gives the complete text.
  TJsonWriter Open;
  Open.BeginObject();
  EXPECT_FALSE(Open.Complete());
  EXPECT_THROW(Open.Text(), Exception);
  Open.EndObject();
  EXPECT_TRUE(Open.Complete());
  EXPECT_EQ(Open.Text(), "{}\n");

  // With nothing written there is no top-level value, so Text must throw and not return an empty
  // string.
  TJsonWriter Empty;
  EXPECT_THROW(Empty.Text(), Exception);
}

} // namespace
} // namespace nv::tool
