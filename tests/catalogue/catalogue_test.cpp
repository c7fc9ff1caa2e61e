/*
 * Checks that looking up Facebook among the built-in sites gives 0.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue.h"

TEST(Catalogue, Placeholder) { EXPECT_EQ(FindBuiltinSite("Facebook"), 0); }
