/*
 * Converts TVariant values between kinds, and parses and prints the numbers this needs. The
 * readers switch on VarType; AsBoolean and AsInteger pass the kinds they do not settle themselves
 * to AsDouble, so its rules and its EVariantError hold for them too. Strings become numbers
 * through TryStrToFloat, and doubles and dates become text through FloatToStr.
 */
#include "platform/rtl/Variants.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>

namespace nv {

namespace {

std::string Trimmed(const std::string &Text)
{
  const auto First = Text.find_first_not_of(" \t");
  if (First == std::string::npos)
    return {};
  return Text.substr(First, Text.find_last_not_of(" \t") - First + 1);
}

bool SameText(const std::string &A, const char *B)
{
  return A.size() == std::strlen(B) && strncasecmp(A.c_str(), B, A.size()) == 0;
}

[[noreturn]] void CannotConvert(const TVariant &V, const char *To)
{
  throw EVariantError("Could not convert variant of type (" +
                      std::string(V.IsNull() ? "Null" : "String") + ") into type (" + To + ")");
}

} // namespace

TVariant TVariant::Null()
{
  TVariant V;
  V.FValue = TNull{};
  return V;
}

TVariant TVariant::Date(double Value)
{
  TVariant V;
  V.FValue = TDate{Value};
  return V;
}

TVarType TVariant::VarType() const
{
  // TVarType lists its values in the order of FValue's alternatives, so the index is the type; a
  // change to one list must be made in the other at the same place.
  return TVarType(FValue.index());
}

bool TVariant::AsBoolean() const
{
  switch (VarType()) {
  case varEmpty:
    return false;
  case varBoolean:
    return std::get<bool>(FValue);
  case varString: {
    const std::string &S = std::get<std::string>(FValue);
    if (SameText(S, "True"))
      return true;
    if (SameText(S, "False"))
      return false;
    // Any other number counts by its value: "0.0" is False and "2" is True.
    double D = 0;
    if (TryStrToFloat(S, D))
      return D != 0;
    CannotConvert(*this, "Boolean");
  }
  case varNull:
    CannotConvert(*this, "Boolean");
  default:
    return AsDouble() != 0;
  }
}

double TVariant::AsDouble() const
{
  switch (VarType()) {
  case varEmpty:
    return 0;
  case varNull:
    CannotConvert(*this, "Double");
  case varBoolean:
    // True is -1, as the platform's Boolean-to-number rule has it.
    return std::get<bool>(FValue) ? -1 : 0;
  case varInteger:
    return double(std::get<std::int64_t>(FValue));
  case varDouble:
    return std::get<double>(FValue);
  case varDate:
    return std::get<TDate>(FValue).Value;
  case varString: {
    double D = 0;
    if (!TryStrToFloat(std::get<std::string>(FValue), D))
      CannotConvert(*this, "Double");
    return D;
  }
  }
  return 0;
}

std::int64_t TVariant::AsInteger() const
{
  if (VarType() == varInteger)
    return std::get<std::int64_t>(FValue);
  const double D = AsDouble();
  // Written as a negation so that NaN, for which the comparison is false, is refused as well. The
  // bound lies just under 2^63, about 9.223e18, from where the cast would overflow.
  if (!(std::fabs(D) < 9.2e18))
    CannotConvert(*this, "Int64");
  return std::int64_t(D);
}

std::string TVariant::AsString() const
{
  switch (VarType()) {
  case varEmpty:
  case varNull:
    return {};
  case varBoolean:
    return std::get<bool>(FValue) ? "True" : "False";
  case varInteger:
    return std::to_string(std::get<std::int64_t>(FValue));
  case varDouble:
    return FloatToStr(std::get<double>(FValue));
  case varDate:
    return FloatToStr(std::get<TDate>(FValue).Value);
  case varString:
    return std::get<std::string>(FValue);
  }
  return {};
}

std::string FloatToStr(double Value)
{
  if (std::isnan(Value))
    return "NAN";
  if (std::isinf(Value))
    return Value > 0 ? "INF" : "-INF";
  char Buffer[40];
  std::snprintf(Buffer, sizeof Buffer, "%.15G", Value);
  std::string S = Buffer;
  // "1E+20" reads "1E20"; "1E-05" reads "1E-5".
  if (const auto E = S.find('E'); E != std::string::npos) {
    std::string Mantissa = S.substr(0, E);
    std::string Exponent = S.substr(E + 1);
    const bool Negative = Exponent[0] == '-';
    // Strips the sign and leading zeros: "-05" leaves "5", and Negative puts the minus back. With
    // this format %G writes an exponent only below -4 or from 15 up, so a nonzero digit is always
    // left.
    Exponent.erase(0, Exponent.find_first_not_of("+-0"));
    S = Mantissa + "E" + (Negative ? "-" : "") + Exponent;
  }
  return S;
}

bool TryStrToFloat(const std::string &Text, double &Value)
{
  const std::string S = Trimmed(Text);
  if (S.empty())
    return false;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  char *End = nullptr;
  const double D = std::strtod(S.c_str(), &End);
  // Hexadecimal and the names of infinities are not numbers here.
  if (End != S.c_str() + S.size() || errno == ERANGE ||
      S.find_first_of("xXnNiI") != std::string::npos)
    return false;
  Value = D;
  return true;
}

bool TryStrToInt(const std::string &Text, std::int64_t &Value)
{
  const std::string S = Trimmed(Text);
  if (S.empty())
    return false;
  errno = 0;
  char *End = nullptr;
  const long long N = std::strtoll(S.c_str(), &End, 10);
  // End must reach the end of the text: "12abc" stops at "a" and is refused, as is a number beyond
  // 64 bits.
  if (End != S.c_str() + S.size() || errno == ERANGE)
    return false;
  Value = N;
  return true;
}

} // namespace nv
