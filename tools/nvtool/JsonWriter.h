// A small JSON writer for the developer tool: objects, arrays, strings,
// integers, doubles, booleans and null, written in the order the caller
// gives them, so the same model always gives the same text.
//
// Layout: two-space indentation, one member or element per line, "key": value
// with one space; an empty container is {} or []. A container begun inline
// ([1, 2, 3]) keeps itself and everything inside it on one line.
//
// Strings are UTF-8. Quotes, backslashes and control characters (C0, DEL and
// C1, plus U+2028/U+2029) are escaped; bytes that are not valid UTF-8 are
// written as U+FFFD, one for each maximal invalid subsequence, so the output
// is always valid UTF-8 JSON. Non-finite doubles, which JSON cannot hold,
// are written as the strings "NaN", "Infinity" and "-Infinity".
//
// Misuse (a value where a key is due, closing the wrong container, a second
// top-level value, reading an unfinished text) raises nv::Exception.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nv::tool {

// The JSON string literal of Text, quotes included.
std::string JsonQuote(std::string_view Text);
// The JSON text of a double: the shortest form that reads back exactly,
// with ".0" added to whole numbers so they still read as doubles.
std::string JsonDouble(double Value);

class TJsonWriter
{
public:
  enum TLayout
  {
    jlBlock,  // one member or element per line
    jlInline, // all on one line
  };

  TJsonWriter &BeginObject(TLayout Layout = jlBlock) { return Begin(true, Layout); }
  TJsonWriter &EndObject() { return End(true); }
  TJsonWriter &BeginArray(TLayout Layout = jlBlock) { return Begin(false, Layout); }
  TJsonWriter &EndArray() { return End(false); }
  // The next member's key; only inside an object, before its value.
  TJsonWriter &Key(std::string_view Name);

  TJsonWriter &String(std::string_view Value);
  TJsonWriter &Int(int64_t Value);
  TJsonWriter &UInt(uint64_t Value);
  TJsonWriter &Double(double Value);
  TJsonWriter &Bool(bool Value);
  TJsonWriter &Null();

  // A member: Key(Name) and the value.
  template <std::integral T> TJsonWriter &Field(std::string_view Name, T Value)
  {
    Key(Name);
    if constexpr (std::same_as<T, bool>)
      return Bool(Value);
    else if constexpr (std::signed_integral<T>)
      return Int(Value);
    else
      return UInt(Value);
  }
  TJsonWriter &Field(std::string_view Name, double Value) { return Key(Name).Double(Value); }
  TJsonWriter &Field(std::string_view Name, std::string_view Value)
  {
    return Key(Name).String(Value);
  }
  TJsonWriter &Field(std::string_view Name, const char *Value)
  {
    return Field(Name, std::string_view(Value));
  }
  TJsonWriter &Field(std::string_view Name, const std::string &Value)
  {
    return Field(Name, std::string_view(Value));
  }

  // True once one top-level value is written and every container closed.
  bool Complete() const { return FDone && FStack.empty(); }
  // The finished document with a final line break; raises unless Complete.
  std::string Text() const;

private:
  struct TFrame
  {
    bool Object;
    bool Inline;
    int Count = 0;
    bool KeyPending = false; // a key was written, its value is due
  };

  // Writes what comes before a value and checks that one may come here.
  void BeforeValue();
  // A value of its JSON text.
  TJsonWriter &Scalar(std::string_view Text);
  TJsonWriter &Begin(bool Object, TLayout Layout);
  TJsonWriter &End(bool Object);
  void NewLine(size_t Depth);
  bool InlineHere() const { return !FStack.empty() && FStack.back().Inline; }

  std::string FText;
  std::vector<TFrame> FStack;
  bool FDone = false;
};

} // namespace nv::tool
