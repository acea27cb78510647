// `TVariant`: a value of one of a few kinds, as property cells and value
// editors hold it: unassigned (never set), Null, a Boolean, an integer, a
// floating-point number, a date-time (days since 30 December 1899) or a
// string. Two variants are equal only with the same kind and value.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <string>
#include <variant>

namespace nv {

enum TVarType
{
  varEmpty,
  varNull,
  varBoolean,
  varInteger,
  varDouble,
  varDate,
  varString
};

// A value that does not convert to the kind asked for.
class EVariantError : public Exception
{
public:
  using Exception::Exception;
};

class TVariant
{
public:
  TVariant() = default;
  TVariant(bool Value) : FValue(Value) {}
  TVariant(int Value) : FValue(std::int64_t(Value)) {}
  TVariant(std::int64_t Value) : FValue(Value) {}
  TVariant(double Value) : FValue(Value) {}
  TVariant(std::string Value) : FValue(std::move(Value)) {}
  TVariant(const char *Value) : FValue(std::string(Value)) {}
  static TVariant Null();
  static TVariant Date(double Value);

  TVarType VarType() const;
  bool IsEmpty() const { return VarType() == varEmpty; }
  bool IsNull() const { return VarType() == varNull; }

  // Conversions raise EVariantError for what does not convert: Null, a
  // string that is not a number (for AsBoolean also not "True"/"False").
  // Unassigned reads as False, 0 and "".
  bool AsBoolean() const;
  std::int64_t AsInteger() const; // a number is truncated
  double AsDouble() const;
  // Null and unassigned read as "", numbers in their shortest exact form.
  std::string AsString() const;

  friend bool operator==(const TVariant &, const TVariant &) = default;

private:
  struct TNull
  {
    friend bool operator==(TNull, TNull) = default;
  };
  struct TDate
  {
    double Value;
    friend bool operator==(TDate, TDate) = default;
  };
  std::variant<std::monostate, TNull, bool, std::int64_t, double, TDate, std::string> FValue;
};

// The shortest text that reads back as the same number ("0.5", "1E20").
std::string FloatToStr(double Value);
// A number in that form (or an integer); false when the text is none.
bool TryStrToFloat(const std::string &Text, double &Value);
bool TryStrToInt(const std::string &Text, std::int64_t &Value);

} // namespace nv
