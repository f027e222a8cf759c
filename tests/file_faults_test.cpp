// The library's file operations under injected faults: reading the exchange
// file (small, large in parts, large and marked), saving it (over an old file,
// where there is none, through a link, large, in place) and the memory files
// through the services the rectangle and the form kit use. See FaultSweep.h.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "support/ToolServices.h"
#include "tests/FaultSweep.h"
#include "tests/TestSupport.h"

namespace jww {

namespace {

using faultsweep::Operation;
using faultsweep::Outcome;

// The state a read leaves that a fault could change: the encoding, then every
// segment in order, then the host's current attributes.
std::string Digest(const TJGdata& g) {
  std::ostringstream s;
  s.precision(17);
  s << "moji " << int(g.MojiCode) << "\n";
  for (Integer i = 0; i < g.EntLineN; ++i) {
    const TJwwEntLine& e = g.EntLine[static_cast<std::size_t>(i)];
    s << "seg " << e.x1 << " " << e.y1 << " " << e.x2 << " " << e.y2 << "\n";
  }
  s << "cur " << g.CurLGrp << " " << g.CurLay << " " << g.CurCol << " " << g.EntN << "\n";
  return s.str();
}

Outcome Told(bool ok, const jww::FileFailure& why, std::string result) {
  return {ok, why.code, U8(why.message), std::move(result)};
}

// A failed read keeps only whole lines read before the failure: its segments
// are the first of the clean run's.
void SegmentsArePrefix(const std::string& clean, const std::string& failed) {
  const auto segments = [](const std::string& digest) {
    std::string only;
    std::istringstream in(digest);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("seg ", 0) == 0) only += line + "\n";
    return only;
  };
  const std::string all = segments(clean), some = segments(failed);
  EXPECT_EQ(all.compare(0, some.size(), some), 0) << "a segment the clean read does not have";
}

// A drawing of n segments whose last numbers are long, so that a line cut
// anywhere reads as another segment.
std::string Drawing(int n, const std::string& mark) {
  std::string bytes = mark + "lg1\r\nly2\r\nlc3\r\n";
  for (int i = 0; i < n; ++i) bytes += std::to_string(i) + " 0 1 123456789\r\n";
  return bytes;
}

Operation Reading(const std::string& name, const std::string& file, std::string bytes) {
  return {name,
          [file, bytes] { ASSERT_TRUE(WriteBytes(file, bytes)); },
          [file] {
            TJGdata g;
            const bool ok = g.OpenTempFile(U16(file));
            return Told(ok, g.LastFileFailure(), Digest(g));
          },
          {file},
          {},
          SegmentsArePrefix,
          false,
          {}};
}

std::string Mode(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return "none";
  char octal[8];
  std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(st.st_mode & 07777));
  return octal;
}

// Saves `lines` segments over `name`; `setUp` makes what is there first.
Operation Saving(const std::string& what, const std::string& dir, const std::string& name,
                 int lines, std::function<void()> setUp, std::vector<std::string> files) {
  return {what,
          [dir, setUp] {
            std::filesystem::remove_all(dir);
            std::filesystem::create_directory(dir);
            setUp();
          },
          [name, lines] {
            TJGdata g;
            g.S_Init();
            for (Integer i = 0; i < lines; ++i) g.S_Line(0, i, 100, i);
            const bool ok = g.SaveTempFile(U16(name));
            return Told(ok, g.LastFileFailure(), Mode(name));
          },
          std::move(files),
          {dir},
          {},
          false,
          {}};
}

TEST(FileFaults, EveryCallOfEveryFileOperationFailedInTurn) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string host = "lg1\r\nly2\r\nlc3\r\n0 0 10 10\r\n";
  const std::string small = tmp.File("small.txt"), large = tmp.File("large.txt"),
                    marked = tmp.File("marked.txt");
  const std::string saved = tmp.File("save"), file = saved + "/JWC_TEMP.TXT";
  const std::string real = saved + "/real.txt", link = saved + "/link.txt";
  const std::string inPlace = saved + "/" + std::string(250, 'n');
  const auto old = [file, host] {
    ASSERT_TRUE(WriteBytes(file, host));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  };
  const std::string memory = tmp.File("tool.dat");
  const std::vector<string> memoryLines = {u"120", u"80", u"12.5", u"寸法"};

  const std::vector<Operation> operations = {
      Reading("OpenTempFile, small", small,
              "lg1\r\nly2\r\n\x90\x7D\x96\xCA\r\n0 0 1 123456789\r\n"),
      // Read in parts of 256 KiB, and whole behind a mark (its own memory).
      Reading("OpenTempFile, 1.4 MiB in parts", large, Drawing(80000, "")),
      Reading("OpenTempFile, 1.4 MiB marked", marked, Drawing(80000, "\xEF\xBB\xBF")),
      Saving("SaveTempFile over an old file", saved, file, 4, old, {file}),
      Saving("SaveTempFile, no old file", saved, file, 4, [] {}, {file}),
      Saving("SaveTempFile through a link", saved, link, 4,
             [real, link, host] {
               ASSERT_TRUE(WriteBytes(real, host));
               ASSERT_EQ(::symlink("real.txt", link.c_str()), 0);
             },
             {real, link}),
      // Several parts of 1 MiB.
      Saving("SaveTempFile, 2.4 MiB over an old file", saved, file, 150000, old, {file}),
      // No temp name fits beside it: written in place.
      Saving("SaveTempFile in place", saved, inPlace, 4,
             [inPlace, host] { ASSERT_TRUE(WriteBytes(inPlace, host)); }, {inPlace}),
      {"memory file written",
       [memory] {
         ASSERT_TRUE(WriteBytes(memory,
                                "\xEF\xBB\xBF"
                                "50\r\n50\r\n\r\n\r\n"));
       },
       [memory, memoryLines] {
         // Its own memory file is replaced: the check of what is there runs too.
         const bool ok = WriteMemoryFile(U16(memory), memoryLines, [](std::string_view bytes) {
           return bytes.starts_with("\xEF\xBB\xBF");
         });
         return Outcome{ok, 0, "", "", false};
       },
       {memory},
       {tmp.path()},
       {},
       false,
       {}},
      {"memory file read",
       [memory] {
         ASSERT_TRUE(WriteBytes(memory,
                                "\xEF\xBB\xBF"
                                "120\r\n80\r\n12.5\r\n"));
       },
       [memory] {
         std::vector<string> lines;
         const bool ok = ReadMemoryFile(U16(memory), lines);
         std::string all;
         for (const string& l : lines) all += U8(l) + "\n";
         return Outcome{ok, 0, "", all, false};
       },
       {memory},
       {tmp.path()},
       {},
       false,
       {}},
  };
  faultsweep::Size size;
  for (const Operation& op : operations) faultsweep::Sweep(op, size);
  std::printf("file faults: %zu operations, %zu calls, %zu runs\n", size.operations, size.calls,
              size.runs);
}

}  // namespace

}  // namespace jww
