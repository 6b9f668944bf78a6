// The buffered reader: the bytes, lines and positions of the file itself,
// whatever the buffer's capacity, and one reader at a time.
#include <fstream>

#include "help_fixture.h"

namespace helptest {
namespace {

class Reader : public HelpTest {
 protected:
  HFILE Open(const std::string& bytes, const char* name = "read.txt") {
    std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    HFILE f = _lopen(path.c_str(), READ);
    EXPECT_NE(f, HFILE_ERROR);
    return f;
  }
  void Close(HFILE f) {
    CLOSEFILEBUFFER(f);
    _lclose(f);
  }
};

// 300 bytes of lines of every length from 0 to 23, LF and CR LF, and no
// line end at the end.
std::string Lines300() {
  std::string s;
  for (int i = 0; s.size() < 290; i++) {
    s += std::string(size_t(i % 24), char('a' + i % 26));
    s += i % 3 ? "\n" : "\r\n";
  }
  s.resize(290);
  return s + "last line!";
}

TEST_F(Reader, BytesAndPositionsAreTheFilesAtEveryCapacity) {
  const std::string bytes = Lines300();
  for (int capacity : {21, 22, 64, 299, 300, 301, 0}) {
    HFILE f = Open(bytes);
    int got = OPENFILEBUFFER(f, capacity);
    EXPECT_EQ(got, capacity ? capacity : 4096);
    for (size_t i = 0; i < bytes.size(); i++) {
      ASSERT_EQ(FILEBUFFGETPOS(f), LONG(i)) << "capacity " << capacity;
      ASSERT_EQ(FILEBUFFGETC(f), int(BYTE(bytes[i]))) << "capacity " << capacity << " at " << i;
    }
    EXPECT_EQ(FILEBUFFGETPOS(f), LONG(bytes.size()));
    EXPECT_EQ(FILEBUFFGETC(f), -1);
    EXPECT_EQ(FILEBUFFGETC(f), -1) << "the end stays the end";

    // A seek anywhere, even back into what the buffer held.
    for (LONG to : {LONG(7), LONG(250), LONG(0), LONG(bytes.size() - 1)}) {
      ASSERT_EQ(FILEBUFFSEEK(f, to, 0), 0);
      EXPECT_EQ(FILEBUFFGETPOS(f), to);
      EXPECT_EQ(FILEBUFFGETC(f), int(BYTE(bytes[size_t(to)])));
    }
    EXPECT_EQ(FILEBUFFSEEK(f, -5, 0), -1) << "before the start";
    Close(f);
  }
}

TEST_F(Reader, LinesKeepTheirLineFeedAndAreCutAtTheBuffer) {
  HFILE f = Open("ab\r\ncdefgh\n\nxyz");
  ASSERT_TRUE(OPENFILEBUFFER(f, 32));
  char buf[8];
  struct Step {
    int n;
    const char* line;  // null: the end
  };
  const Step steps[] = {{8, "ab\r\n"}, {4, "cde"}, {8, "fgh\n"}, {8, "\n"},
                        {1, ""},       {8, "xyz"}, {8, nullptr}};
  for (const Step& s : steps) {
    char* got = FILEBUFFGETS(buf, s.n, f);
    if (!s.line) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_EQ(got, buf) << s.line;
      EXPECT_STREQ(buf, s.line);
    }
  }
  Close(f);
}

TEST_F(Reader, OneReaderAtATimeAndASmallerBufferWhenMemoryIsShort) {
  HFILE f = Open(Lines300());
  HFILE g = Open("other", "other.txt");
  ASSERT_EQ(OPENFILEBUFFER(f, 100), 100);
  EXPECT_EQ(OPENFILEBUFFER(g, 100), 0) << "a reader is open";
  EXPECT_EQ(FILEBUFFGETC(g), -1) << "a file without the reader reads nothing";
  CLOSEFILEBUFFER(f);
  EXPECT_EQ(OPENFILEBUFFER(g, 100), 100);
  Close(g);

  // Capacities of 20 bytes or less are refused.
  EXPECT_EQ(OPENFILEBUFFER(f, 20), 0);

  // With most of the local heap taken, the capacity is halved until it fits.
  HANDLE big = LocalAlloc(LMEM_FIXED, 60000);
  ASSERT_TRUE(big);
  int got = OPENFILEBUFFER(f, 8192);
  EXPECT_GT(got, 20);
  EXPECT_LT(got, 8192);
  EXPECT_EQ(8192 % got, 0) << got;
  const std::string bytes = Lines300();
  std::string read;
  for (int c; (c = FILEBUFFGETC(f)) >= 0;) read += char(c);
  EXPECT_EQ(read, bytes);
  Close(f);
  LocalFree(big);
}

}  // namespace
}  // namespace helptest
