/*
 * Pins down the variant type's value rules: which kinds count as equal, and what each conversion
 * accepts, rounds or refuses. Equality compares the kind before the value, while a conversion
 * crosses kinds and throws EVariantError when it can't.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Variants.h"

namespace nv {
namespace {

TEST(Variants, KindsAndEquality)
{
  EXPECT_TRUE(TVariant().IsEmpty());
  EXPECT_TRUE(TVariant::Null().IsNull());
  EXPECT_NE(TVariant(1), TVariant("1")) << "another kind";
  EXPECT_NE(TVariant(1), TVariant(1.0));
  EXPECT_NE(TVariant::Date(3), TVariant(3.0));
  EXPECT_EQ(TVariant("a"), TVariant(std::string("a")));
  EXPECT_NE(TVariant(), TVariant::Null());
}

TEST(Variants, Conversions)
{
  EXPECT_FALSE(TVariant().AsBoolean());
  EXPECT_TRUE(TVariant("true").AsBoolean());
  EXPECT_FALSE(TVariant("False").AsBoolean());
  EXPECT_TRUE(TVariant(" 2 ").AsBoolean());
  EXPECT_FALSE(TVariant(0).AsBoolean());
  // AsString must take each of these without throwing, as Null gives an empty text.
  for (const TVariant &Bad : {TVariant(""), TVariant("yes"), TVariant::Null()})
    EXPECT_THROW(Bad.AsBoolean(), EVariantError) << Bad.AsString();
  EXPECT_EQ(TVariant(2.9).AsInteger(), 2);
  EXPECT_EQ(TVariant("-7").AsInteger(), -7);
  EXPECT_THROW(TVariant("0x10").AsInteger(), EVariantError);
  EXPECT_THROW((void)TVariant("1e999").AsDouble(), EVariantError);
  // True counts as -1, not 1, when it becomes a number.
  EXPECT_EQ(TVariant(true).AsDouble(), -1);
  struct TCase
  {
    TVariant V;
    const char *Text;
  };
  // Doubles are written with at most 15 significant digits: 1.0 / 3 stops after fifteen threes,
  // and 100.0 loses its fraction.
  const TCase Texts[] = {{TVariant(0.5), "0.5"},   {TVariant(1e20), "1E20"},
                         {TVariant(1e-5), "1E-5"}, {TVariant(100.0), "100"},
                         {TVariant(true), "True"}, {TVariant::Null(), ""},
                         {TVariant(-12), "-12"},   {TVariant(1.0 / 3), "0.333333333333333"}};
  for (const TCase &C : Texts)
    EXPECT_EQ(C.V.AsString(), C.Text);
}

} // namespace
} // namespace nv
