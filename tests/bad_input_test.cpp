// Exchange files without limits: a line of 100 MB, a line of a million tokens, a
// million polylines, random bytes, broken UTF-16 and UTF-8. Each must be read in
// linear time with memory bounded by a small multiple of the file size, and must
// leave a consistent object that can still be written. The files are made by the
// test, never committed.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwProbe.h"
#include "src/platform/Platform.h"
#include "tests/TestSupport.h"

namespace jww {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr double kMiB = 1024.0 * 1024.0;

}  // namespace

// The heap in use and its peak, counted by the program's own operator new: what
// reading holds at most, independent of what the test made before.
namespace heap {
std::size_t live = 0;
std::size_t peak = 0;
void* Take(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  live += malloc_usable_size(p);
  if (live > peak) peak = live;
  return p;
}
void Give(void* p) {
  if (!p) return;
  live -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace heap

}  // namespace jww

void* operator new(std::size_t n) { return jww::heap::Take(n); }
void* operator new[](std::size_t n) { return jww::heap::Take(n); }
void operator delete(void* p) noexcept { jww::heap::Give(p); }
void operator delete[](void* p) noexcept { jww::heap::Give(p); }
void operator delete(void* p, std::size_t) noexcept { jww::heap::Give(p); }
void operator delete[](void* p, std::size_t) noexcept { jww::heap::Give(p); }

namespace jww {

namespace {

// Writes a file piece by piece, so that the test itself never holds it whole.
class FileWriter {
 public:
  explicit FileWriter(const std::string& path) : f_(std::fopen(path.c_str(), "wb")) {}
  ~FileWriter() { Close(); }
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  void Put(std::string_view bytes) {
    if (f_ && std::fwrite(bytes.data(), 1, bytes.size(), f_) == bytes.size()) {
      size_ += bytes.size();
    }
  }
  std::size_t Close() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
    return size_;
  }

 private:
  FILE* f_;
  std::size_t size_ = 0;
};

// The file read by a fresh object, with the time taken and the most heap it took
// beyond what was in use before. Reading may take a few seconds plus a little per
// megabyte (more under the sanitizers), and at most eight times the file's size:
// the file's bytes, its text in UTF-16, one line's tokens and what the entities
// keep of them.
struct Reading {
  double seconds;
  std::size_t heapBytes;
};

Reading Read(TJGdata& g, const std::string& path, std::size_t size) {
  const std::size_t before = heap::live;
  heap::peak = before;
  const auto start = std::chrono::steady_clock::now();
  g.OpenTempFile(U16(path));
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const Reading r{took.count(), heap::peak - before};
  const double mib = static_cast<double>(size) / kMiB;
  const double timeLimit = (kSanitized ? 4.0 : 1.0) * (3.0 + 0.05 * mib);
  const double heapLimit = 8.0 * static_cast<double>(size) + 16.0 * kMiB;
  std::printf("read %.1f MiB in %.2f s, heap peak %.1f MiB\n", mib, r.seconds,
              static_cast<double>(r.heapBytes) / kMiB);
  EXPECT_LT(r.seconds, timeLimit) << mib << " MiB read in " << r.seconds << " s";
  EXPECT_LT(static_cast<double>(r.heapBytes), heapLimit)
      << mib << " MiB read with a heap peak of " << static_cast<double>(r.heapBytes) / kMiB
      << " MiB";
  return r;
}

// The drawing-order list names every record once, in the order added, and every
// array has the slots of its count.
void ExpectConsistent(const TJGdata& g) {
  const Integer counts[16] = {0,          g.EntLineN, g.EntCircN, g.EntArcN,
                              g.EntTextN, g.EntPntN,  g.EntMarkN, g.EntDimN,
                              g.EntBlkN,  g.EntSld2N, g.EntSld3N, g.EntSld4N,
                              g.EntSldCN, g.EntSldEN, g.EntSldON, g.EntSldGN};
  Integer seen[16] = {};
  Integer sum = 0;
  for (int k = 1; k <= 15; ++k) sum += counts[k];
  ASSERT_EQ(g.EntN, sum);
  for (Integer i = 0; i < g.EntN; ++i) {
    const TJwwEntNo& e = g.EntNo[static_cast<std::size_t>(i)];
    ASSERT_TRUE(e.yn >= 1 && e.yn <= 15);
    ASSERT_EQ(e.no, seen[e.yn]++);
  }
  EXPECT_GE(TJGdataProbe::w_LGrp(g), 0);
  EXPECT_LE(TJGdataProbe::w_LGrp(g), 15);
  EXPECT_GE(TJGdataProbe::w_Lay(g), 0);
  EXPECT_LE(TJGdataProbe::w_Lay(g), 15);
  EXPECT_FALSE(TJGdataProbe::w_CrvFl(g) && TJGdataProbe::w_DimFl(g));
}

// After any input the object can still re-emit what it holds and write the file.
void ExpectWritable(TJGdata& g, const TempDir& dir) {
  platform::SetEscapeKeySource([] { return false; });
  g.S_Init();
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  const std::string out = dir.File("written.txt");
  g.SaveTempFile(U16(out));
  std::vector<std::u16string> lines;
  platform::TextEncoding enc;
  EXPECT_TRUE(platform::ReadTextLines(U16(out), lines, enc));
  EXPECT_FALSE(lines.empty());
  platform::SetEscapeKeySource(nullptr);
}

TEST(BadInput, TextLineOf100MegabytesIsKeptWhole) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.File("JWC_TEMP.TXT");
  FileWriter w(path);
  w.Put("lg1\r\nch 0 0 1 0 \"");
  const std::string chunk = [] {
    std::string s;
    for (int i = 0; s.size() < 1024 * 1024; ++i) s += "word\"" + std::to_string(i % 10) + " ";
    return s.substr(0, 1024 * 1024);
  }();
  for (int i = 0; i < 100; ++i) w.Put(chunk);
  w.Put("\r\n0 0 5 5\r\n");
  const std::size_t size = w.Close();

  TJGdata g;
  Read(g, path, size);
  ExpectConsistent(g);
  ASSERT_EQ(g.EntTextN, 1);
  // Everything after the quote is the text, blanks and later quotes included.
  EXPECT_EQ(g.EntText[0].st.size(), 100u * chunk.size());
  EXPECT_EQ(g.EntText[0].st.substr(0, 8), u"word\"0 w");
  // The lines around it are read as usual.
  EXPECT_EQ(g.CurLGrp, 1);
  ASSERT_EQ(g.EntLineN, 1);
  EXPECT_EQ(g.EntLine[0].x2, 5.0);
}

TEST(BadInput, LinesOfAMillionTokens) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.File("JWC_TEMP.TXT");
  FileWriter w(path);
  std::string many;
  for (int i = 0; i < 1000000; ++i) many += " 7";
  w.Put("hrgb" + many + "\r\n");
  w.Put("lgn" + many + "\r\n");
  w.Put("ci" + many + "\r\n");
  w.Put("lg2\r\n0 0 1 1\r\n");
  const std::size_t size = w.Close();

  TJGdata g;
  Read(g, path, size);
  ExpectConsistent(g);
  // The table takes the values it has room for, the rest go nowhere.
  for (int k = 1; k <= 356; ++k) ASSERT_EQ(g.RGB[k], 7) << k;
  // The circle line of a million values is an arc, and the lines after are read.
  EXPECT_EQ(g.EntArcN, 1);
  EXPECT_EQ(g.CurLGrp, 2);
  EXPECT_EQ(TJGdataProbe::w_LGrp(g), 2);
  EXPECT_EQ(g.EntLineN, 1);
  ExpectWritable(g, dir);
}

TEST(BadInput, AMillionPolylines) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.File("JWC_TEMP.TXT");
  FileWriter w(path);
  // A million bare brackets, then a hundred thousand polylines of one segment each.
  std::string bare;
  for (int i = 0; i < 1000000; ++i) bare += "pl\r\n";
  w.Put(bare);
  std::string curves;
  for (int i = 0; i < 100000; ++i) curves += "pl\r\n0 0 " + std::to_string(i + 1) + " 1\r\n";
  w.Put(curves);
  const std::size_t size = w.Close();

  TJGdata g;
  Read(g, path, size);
  ExpectConsistent(g);
  EXPECT_EQ(TJGdataProbe::w_CrvNo(g), 1100000);
  ASSERT_EQ(g.EntLineN, 100000);
  EXPECT_EQ(g.EntLine[0].CrvNo, 1000001);
  EXPECT_EQ(g.EntLine[99999].CrvNo, 1100000);

  // Regrouping a hundred thousand curves, and querying the key once per curve
  // number, stays within seconds too.
  platform::SetEscapeKeySource([] { return false; });
  g.S_Init();
  const auto start = std::chrono::steady_clock::now();
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  platform::SetEscapeKeySource(nullptr);
  EXPECT_LT(took.count(), kSanitized ? 20.0 : 5.0);
  // Each curve is one block: "pl", its segment, "#".
  Integer blocks = 0;
  for (Integer i = 0; i < g.t_MemN; ++i) blocks += g.t_Mem[static_cast<std::size_t>(i)] == u"pl";
  EXPECT_EQ(blocks, 100000);
}

TEST(BadInput, RandomBytesUnderEveryMark) {
  struct Case {
    const char* name;
    std::string mark;
  };
  const Case cases[] = {{"no mark", ""},
                        {"UTF-8 mark", "\xEF\xBB\xBF"},
                        {"UTF-16 LE mark", "\xFF\xFE"},
                        {"UTF-16 BE mark", "\xFE\xFF"}};
  std::mt19937_64 random(20261222);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.File("JWC_TEMP.TXT");
    FileWriter w(path);
    w.Put(c.mark);
    std::string block(1024 * 1024, '\0');
    for (int mib = 0; mib < 8; ++mib) {
      for (std::size_t i = 0; i < block.size(); i += 8) {
        const std::uint64_t v = random();
        for (int k = 0; k < 8; ++k) block[i + k] = static_cast<char>(v >> (8 * k));
      }
      // Some line breaks and keys among the noise, so that lines are matched too.
      for (std::size_t i = 0; i + 16 < block.size(); i += 997) {
        block.replace(i, 12, "\r\nsl 1 2 3 4");
      }
      w.Put(block);
    }
    const std::size_t size = w.Close();
    TJGdata g;
    Read(g, path, size);
    ExpectConsistent(g);
    EXPECT_EQ(g.MojiCode, false) << "random bytes are no valid UTF-8";
    ExpectWritable(g, dir);
  }
}

// UTF-16 that cannot be decoded whole, and UTF-8 behind its mark that is not
// UTF-8: the file is not read, so no line of it is carried out and the object keeps
// its defaults (MojiCode stays false). Large forms of each make sure that finding
// the fault does not cost more than reading.
TEST(BadInput, UndecodableFilesAreNotRead) {
  const std::string lines = "lg5\r\nlc7\r\n0 0 1 1\r\n";
  std::string utf16le = "\xFF\xFE";
  for (char c : lines) utf16le += std::string{c, '\0'};
  std::string bigUtf8 = "\xEF\xBB\xBF";
  while (bigUtf8.size() < 32 * 1024 * 1024) bigUtf8 += "0 0 1 1 \xE7\x9F\xA9\xE5\xBD\xA2\r\n";
  std::string bigUtf16 = utf16le;
  while (bigUtf16.size() < 32 * 1024 * 1024)
    bigUtf16 += std::string(
        "0\0 \0"
        "1\0\r\0\n\0",
        10);

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"UTF-16 with an odd byte count", utf16le + "l"},
      {"32 MB of UTF-16 with an odd byte count", bigUtf16 + "x"},
      {"UTF-8 mark, then a stray continuation byte", "\xEF\xBB\xBF" + lines + "\x80\r\n"},
      {"UTF-8 mark, then an overlong form", "\xEF\xBB\xBF" + lines + "\xC0\xAF\r\n"},
      {"UTF-8 mark, then an encoded surrogate", "\xEF\xBB\xBF" + lines + "\xED\xA0\x80\r\n"},
      {"UTF-8 mark, then a code beyond U+10FFFF", "\xEF\xBB\xBF" + lines + "\xF4\x90\x80\x80"},
      {"UTF-8 mark, then a sequence cut by the end", "\xEF\xBB\xBF" + lines + "\xE7\x9F"},
      {"32 MB of UTF-8 with one bad byte at the end", bigUtf8 + "\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.File("JWC_TEMP.TXT");
    ASSERT_TRUE(WriteBytes(path, c.bytes));
    TJGdata g;
    Read(g, path, c.bytes.size());
    EXPECT_FALSE(g.MojiCode);
    EXPECT_EQ(g.EntN, 0);
    EXPECT_EQ(g.CurLGrp, 0);
    EXPECT_EQ(g.CurCol, 1);
  }
}

// Surrogates that pair with nothing stay in the text unchanged; they never join a
// neighbour or swallow the characters around them.
TEST(BadInput, UnpairedSurrogatesInUtf16) {
  const std::u16string texts[] = {
      u"a\xD800z",            // a high surrogate alone
      u"a\xDC00z",            // a low surrogate alone
      u"\xDC00\xD800z",       // a pair in the wrong order
      u"z\xD800",             // a high surrogate at the end of the line
      u"\xD83D\xDE00\xD800",  // a proper pair, then a lone high one
  };
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::u16string file;
    for (const std::u16string& t : texts) file += u"ch 0 0 1 0 \"" + t + u"\r\n";
    // A long line of nothing but lone surrogates, read in linear time like any other.
    file += u"ch 0 0 1 0 \"" + std::u16string(4 * 1024 * 1024, u'\xDBFF') + u"\r\n";
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : file) {
      const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
      bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    const std::string path = dir.File("JWC_TEMP.TXT");
    ASSERT_TRUE(WriteBytes(path, bytes));
    TJGdata g;
    Read(g, path, bytes.size());
    ExpectConsistent(g);
    ASSERT_EQ(g.EntTextN, 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.EntText[i].st, texts[i]) << i;
    EXPECT_EQ(g.EntText[5].st.size(), 4u * 1024 * 1024);
    ExpectWritable(g, dir);
  }
}

}  // namespace

}  // namespace jww
