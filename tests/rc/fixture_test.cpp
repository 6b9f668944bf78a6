// The resource fixture, compiled at build time into a loadable driver:
// the generated source registers exactly what the compiler read, and a
// library's module handle finds its own resources.
#include <gtest/gtest.h>

#include "kernel.h"
#include "parser.h"
#include "platform/resources.h"

using namespace platform;

namespace {

HANDLE LoadDriver() {
  HANDLE h = LoadLibrary("RCTEST.DRV");
  EXPECT_GE(WORD(h), 32) << "rctest.drv not found beside the test";
  return h;
}

}  // namespace

TEST(RcFixture, GeneratedSourceRegistersWhatTheScriptSays) {
  HANDLE h = LoadDriver();
  const ResourceModule* loaded = FindResourceModule("rctest");
  ASSERT_NE(loaded, nullptr);
  rc::ParseResult parsed =
      rc::CompileScript(LIMNAR_SOURCE_DIR "/tests/rc/data/fixture.rc", {}, {}, "RCTEST", false);
  EXPECT_FALSE(loaded->program);
  EXPECT_EQ(loaded->strings, parsed.module.strings);
  ASSERT_EQ(loaded->resources.size(), parsed.module.resources.size());
  for (size_t i = 0; i < parsed.module.resources.size(); ++i)
    EXPECT_TRUE(loaded->resources[i] == parsed.module.resources[i])
        << "resource " << parsed.module.resources[i].id.ToString();
  EXPECT_TRUE(*loaded == parsed.module);
  // Spot checks, so that an error both sides share shows too.
  EXPECT_EQ(*loaded->FindString(301), "say \"hi\"\tto caf\xE9");
  const Resource* raw = loaded->Find(10, ResourceId(WORD(7)));
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(std::get<std::vector<BYTE>>(raw->data),
            (std::vector<BYTE>{'a', 'b', 0x34, 0x12, 0x78, 0x56, 0x34, 0x12}));
  FreeLibrary(h);
}

TEST(RcFixture, ALibraryFindsItsResourcesByItsModuleHandle) {
  HANDLE h = LoadDriver();
  const DialogTemplate* d = FindDialogResource(h, MAKEINTRESOURCE(3));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->caption, "Setup \"RCTEST\"");
  EXPECT_EQ(d->menu.name, "MAIN");
  EXPECT_EQ(d->faceName, "Helv");
  EXPECT_EQ(d->FindItem(150)->className, "Meter");
  EXPECT_NE(FindMenuResource(h, "Main"), nullptr);
  const Image* arrow = FindCursorResource(h, "ARROW");
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->MonoBits(), (std::vector<BYTE>{0, 0, 0, 0, 0x40, 0, 0x60, 0, 0xC0, 0}));
  EXPECT_EQ(arrow->MaskBits(), (std::vector<BYTE>{0x70, 0, 0x30, 0, 0x10, 0, 0, 0, 0xF0, 0}));
  char buf[40];
  EXPECT_EQ(LoadString(h, 300, buf, sizeof buf), 14);
  EXPECT_STREQ(buf, "RC test driver");
  // A library is not a program: the process's own instance does not fall
  // back to its table.
  EXPECT_EQ(ResourceModuleOf(GetModuleHandle("nosuchprogram")), nullptr);
  FreeLibrary(h);
}
