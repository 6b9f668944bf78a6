#include <gtest/gtest.h>

#include <string>

#include "kernel.h"

TEST(Atoms, CountedCaseInsensitiveAndIntegers) {
  ATOM a = GlobalAddAtom("lns");
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtom("LNS"), a);  // same atom, second reference
  EXPECT_EQ(GlobalFindAtom("Lns"), a);
  char name[16];
  EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 3);
  EXPECT_STREQ(name, "lns");                    // as first added
  EXPECT_EQ(GlobalGetAtomName(a, name, 3), 2);  // cut to the buffer
  EXPECT_STREQ(name, "ln");
  ATOM b = GlobalAddAtom("scan");
  EXPECT_NE(b, a);
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtom("lns"), a);  // one reference left
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtom("lns"), 0);
  EXPECT_EQ(GlobalDeleteAtom(a), a);  // no longer an atom
  EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 0);
  EXPECT_EQ(GlobalDeleteAtom(b), 0);
  // Integer atoms: "#123" and MAKEINTATOM, no table entry.
  EXPECT_EQ(GlobalAddAtom("#123"), 123);
  EXPECT_EQ(GlobalFindAtom("#123"), 123);
  EXPECT_EQ(GlobalAddAtom(MAKEINTATOM(77)), 77);
  EXPECT_EQ(GlobalGetAtomName(123, name, sizeof name), 4);
  EXPECT_STREQ(name, "#123");
  EXPECT_EQ(GlobalDeleteAtom(123), 0);
  EXPECT_EQ(GlobalAddAtom("#49152"), 0);     // beyond the integer range
  EXPECT_GE(GlobalAddAtom("#12a"), 0xC000);  // not a number: a string atom
  EXPECT_EQ(GlobalAddAtom(""), 0);
  EXPECT_EQ(GlobalAddAtom(std::string(256, 'x').c_str()), 0);
}

TEST(Strings, AnsiCaseAndComparison) {
  char s[] = "abc \xE0\xE9\xFF\x9A\xF7\xDF z";
  AnsiUpper(s);
  EXPECT_STREQ(s, "ABC \xC0\xC9\x9F\x8A\xF7\xDF Z");  // division sign and sharp s stay
  AnsiLower(s);
  EXPECT_STREQ(s, "abc \xE0\xE9\xFF\x9A\xF7\xDF z");
  // A character passed in place of a pointer is converted and given back.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t(0xE0)))),
            0xC0u);
  EXPECT_EQ(AnsiLowerChar('\xD7'), '\xD7');  // multiplication sign
  EXPECT_EQ(AnsiUpperChar('q'), 'Q');
  EXPECT_EQ(lstrcmpi("\xC9t\xC9", "\xE9T\xE9"), 0);
  EXPECT_LT(lstrcmpi("abc", "ABD"), 0);
  EXPECT_GT(lstrcmp("b", "a"), 0);
  EXPECT_LT(lstrcmp("A", "a"), 0);
  EXPECT_EQ(lstrcmp("same", "same"), 0);
  char buf[16];
  EXPECT_EQ(lstrcpy(buf, "foo"), buf);
  EXPECT_EQ(lstrcat(buf, "bar"), buf);
  EXPECT_STREQ(buf, "foobar");
  EXPECT_EQ(lstrlen(buf), 6);
  EXPECT_EQ(lstrlen(nullptr), 0);
}
