/*
 * Minimal test that an integer Variant converts to the text "1".
 */
#include <gtest/gtest.h>
#include "foundation/variant.h"
TEST(Smoke, Builds) { EXPECT_EQ(Variant(1).ToString(), "1"); }
