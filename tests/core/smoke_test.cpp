/*
 * Builds a default kespa::TComData and expects it to start unconnected.
 */
#include "core/comdata.h"
#include <gtest/gtest.h>
TEST(Skeleton, ComDataConstructs) { kespa::TComData d; EXPECT_FALSE(d.Connected); }
