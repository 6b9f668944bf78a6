// A script compiled among a target's own sources (limnar_resources_source)
// registers its module like a resource library does.
#include <gtest/gtest.h>

#include "platform/resources.h"

TEST(RcDirect, SourceCompiledIntoTheTargetRegisters) {
  const platform::ResourceModule* m = platform::FindResourceModule("RCDIRECT");
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->program);
  ASSERT_NE(m->FindString(300), nullptr);
  EXPECT_EQ(*m->FindString(300), "RC test driver");
}
