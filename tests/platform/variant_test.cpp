#include "platform/variant.h"

#include <gtest/gtest.h>

#include <string>

// A text assigned in place replaces whatever the value held, also when it is a piece of the value's
// own text (which must be read before the room is reused).
TEST(VariantAssignText, ReplacesAnyValueAlsoFromItsOwnText) {
  TVariant value = TVariant::Integer(7);
  value.AssignString("a text longer than the short room");
  EXPECT_EQ(value, TVariant::String("a text longer than the short room"));
  value.AssignDecimal("12.5");
  EXPECT_EQ(value, TVariant::Decimal("12.5"));

  value.AssignString("abcdefghijklmnopqrstuvwxyz");
  const std::string& own = value.AsStringRaw();
  value.AssignString(std::string_view(own).substr(3, 5));
  EXPECT_EQ(value, TVariant::String("defgh"));
  value.AssignString(std::string_view(value.AsStringRaw()));
  EXPECT_EQ(value, TVariant::String("defgh"));

  value.Clear();
  EXPECT_TRUE(value.IsNull());
  value.AssignString("");
  EXPECT_EQ(value, TVariant::String(""));
}
