// Any bytes as the exchange file: reading, resetting for writing, re-emitting
// everything and writing the file back must neither crash nor lose a line.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"

namespace jww {

using namespace fuzzsupport;

}  // namespace jww

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jww;
  NoEscapeKey();
  const std::string in = ScratchDir() + "/JWC_TEMP.TXT";
  const std::string out = ScratchDir() + "/written.txt";
  WriteBytes(in, data, size);

  TJGdata g;
  g.OpenTempFile(U16(in));
  CheckState(g);
  CheckStampedLayers(g);
  // Only a file that began with the UTF-8 mark is answered in UTF-8.
  if (g.MojiCode) {
    FUZZ_CHECK(size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF);
  }

  g.S_Init();
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  const Integer entries = g.t_MemN;
  g.SaveTempFile(U16(out));
  // Writing leaves the buffer alone.
  FUZZ_CHECK(g.t_MemN == entries);

  // The written file reads back whole: one line per written line, in the encoding
  // the host's file came in, and in UTF-8 with every character.
  std::vector<std::u16string> lines;
  platform::TextEncoding enc;
  FUZZ_CHECK(platform::ReadTextLines(U16(out), lines, enc));
  const std::vector<std::u16string> expected = JoinedLines(g);
  FUZZ_CHECK(lines.size() == expected.size());
  const std::string bytes = ReadBytes(out);
  FUZZ_CHECK(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0);
  if (g.MojiCode) {
    FUZZ_CHECK(enc == platform::TextEncoding::Utf8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      FUZZ_CHECK(lines[i] == WithLoneSurrogatesReplaced(expected[i]));
    }
  } else {
    FUZZ_CHECK(enc == platform::TextEncoding::Ansi);
  }
  return 0;
}
