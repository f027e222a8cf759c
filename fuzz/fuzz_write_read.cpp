// A sequence of commands decoded from the input is written as the exchange file
// and read back: every entity that a command put into the buffer must come back
// as one entity of its kind, every polyline bracket as one polyline, and every
// text unchanged.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"

namespace jww {

using namespace fuzzsupport;

namespace {

// The kinds counted on both sides; the three straight solids count together, as
// the reader may merge corners that the writer kept apart.
enum Counted { cLine, cCirc, cArc, cText, cPnt, cMark, cDim, cSld, cSldC, cSldE, cSldO, cSldG, cN };

// Texts holding a unit below 0x20 are sent and counted like the rest but not compared afterwards:
// the line rules drop such units or, for a tab, may split a token there.
bool HasControl(const std::u16string& s) {
  for (char16_t c : s)
    if (c < 0x20) return true;
  return false;
}

std::u16string WithoutBlanks(std::u16string s) {
  std::u16string out;
  for (char16_t c : s)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') out += c;
  return out;
}

}  // namespace

}  // namespace jww

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jww;
  NoEscapeKey();
  Input in(data, size);
  TJGdata g;
  // The first byte fixes the two modes for the whole run, before S_Init: bit 0 the encoding, bit 1
  // WidF. A first byte of 3 sets both. Bit 0 also decides whether the texts are compared at the
  // end.
  const std::uint8_t setup = in.Byte();
  g.MojiCode = setup & 1;
  g.WidF = setup & 2;
  g.S_Init();

  // Tallies of what now stands in the buffer, indexed by Counted; whatever empties the buffer must
  // clear them too.
  std::array<Integer, cN> sent{};
  Integer polylines = 0;
  std::vector<std::u16string> texts;  // texts whose exact read-back is checked
  std::vector<Integer> textIndex;     // their place among the texts sent

  // A command either writes its whole group of entries or nothing, and only a whole group counts
  // as an entity. With 4 entries and t_MemN at 10 before, 14 counts one, 10 means the command
  // declined, and 12 fails the check. It has to run straight after the command, while before still
  // holds the size from the start of the step.
  auto count = [&](Integer before, Integer entries, Counted kind) {
    if (g.t_MemN - before == entries) ++sent[kind];
    FUZZ_CHECK(g.t_MemN - before == 0 || g.t_MemN - before == entries);
  };

  for (int step = 0; step < 200 && !in.empty(); ++step) {
    const Integer before = g.t_MemN;
    // Values 0 to 32 have a case of their own; 33 is the only one left for default, so the buffer
    // is emptied rarely enough for long sequences to build up.
    switch (in.Byte() % 34) {
      case 0:
        g.S_LGrp(in.SmallInt());
        break;
      case 1:
        g.S_Lay(in.SmallInt());
        break;
      case 2:
        g.S_Col(in.SmallInt(), in.Byte() % 3);
        break;
      case 3:
        g.S_Ltp(in.SmallInt(), in.Byte() % 3);
        break;
      case 4:
        g.S_Wid(in.SmallInt());
        break;
      case 5: {
        // Separate declarators are evaluated from left to right, while the order of function
        // arguments is unspecified; reading into locals first lets the same input give the same
        // coordinates with any compiler.
        const double a = in.Real(), b = in.Real(), c = in.Real(), d = in.Real();
        g.S_Line(a, b, c, d);
        count(before, 1, cLine);
        break;
      }
      case 6: {
        const double a = in.Real(), b = in.Real(), c = in.Real();
        g.S_Circle(a, b, c);
        count(before, 1, cCirc);
        break;
      }
      case 7: {
        double v[7];
        for (double& x : v) x = in.Real();
        g.S_Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        count(before, 1, cArc);
        break;
      }
      case 8: {
        const double a = in.Real(), b = in.Real();
        g.S_Ten(a, b);
        count(before, 1, cPnt);
        break;
      }
      case 9: {
        const double a = in.Real(), b = in.Real(), c = in.Real(), d = in.Real();
        g.S_Mark(a, b, c, d, in.SmallInt());
        count(before, 1, cMark);
        break;
      }
      case 10: {
        const Integer no = in.SmallInt();
        const double a = in.Real(), b = in.Real(), c = in.Real(), d = in.Real();
        const std::u16string m = in.Text();
        g.S_Text(no, a, b, c, d, m);
        // The tally before this command is the text's place among those sent. With two texts in
        // the buffer the index is 2; if the command is taken the tally becomes 3 and the text is
        // recorded, otherwise it stays 2 and nothing is kept.
        const Integer index = sent[cText];
        count(before, 2, cText);
        if (sent[cText] > index && !HasControl(m)) {
          texts.push_back(m);
          textIndex.push_back(index);
        }
        break;
      }
      case 11: {
        double v[8];
        for (double& x : v) x = in.Real();
        g.S_Dim(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], in.Text());
        count(before, 4, cDim);
        break;
      }
      case 12: {
        double v[4];
        for (double& x : v) x = in.Real();
        g.S_Solid2(v[0], v[1], v[2], v[3]);
        count(before, 1, cSld);
        break;
      }
      case 13: {
        double v[6];
        for (double& x : v) x = in.Real();
        g.S_Solid3(v[0], v[1], v[2], v[3], v[4], v[5]);
        count(before, 1, cSld);
        break;
      }
      case 14: {
        double v[8];
        for (double& x : v) x = in.Real();
        g.S_Solid4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        count(before, 1, cSld);
        break;
      }
      case 15:
      case 16:
      case 17:
      case 18: {
        // All eight reals and the code are read whichever solid is picked, though each call leaves
        // one of them unused, so the choice does not shift the bytes that later steps get.
        double v[8];
        for (double& x : v) x = in.Real();
        const std::uint8_t sel = in.Byte() % 4;
        // Codes that the circular solids accept come often enough to be sent.
        static constexpr Integer kCodes[] = {100, 5, 0, -1};
        const Integer cod = (in.Byte() & 1) ? kCodes[in.Byte() % 4] : in.SmallInt();
        if (sel == 0) {
          g.S_SolidC(v[0], v[1], v[2], v[3], v[4], v[5], v[6], cod);
          count(before, 1, cSldC);
        } else if (sel == 1) {
          g.S_SolidD(v[0], v[1], v[2], v[3], v[4], v[5], v[6], cod);
          count(before, 1, cSldE);
        } else if (sel == 2) {
          g.S_SolidO(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
          count(before, 1, cSldO);
        } else {
          g.S_SolidG(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
          count(before, 1, cSldG);
        }
        break;
      }
      case 19:
        g.S_PLineStart();
        // The start alone counts the polyline; S_PLineEnd adds nothing to the tally, so a start
        // left without an end is still expected back as one.
        ++polylines;
        break;
      case 20:
        g.S_PLineEnd();
        break;
      case 21:
        g.S_PLineReset();
        break;
      case 22: {
        const double a = in.Real(), b = in.Real(), c = in.Real(), d = in.Real();
        g.S_PLineSet(a, b, c, d);
        break;
      }
      case 23: {
        // Taken before S_PLine runs, since the call may change the count it works from.
        const Integer segments = g.t_PLineN;
        g.S_PLine();
        Integer lines = g.t_MemN - before;
        // From two segments on, two bracket entries surround the lines and are not lines
        // themselves. With 3 segments and 5 new entries, 3 lines and one polyline are counted.
        // Fewer lines than segments are accepted, more are not.
        if (segments >= 2) {
          FUZZ_CHECK(lines >= 2);
          lines -= 2;
          ++polylines;
        }
        FUZZ_CHECK(lines <= segments);
        sent[cLine] += lines;
        break;
      }
      case 24: {
        const Integer mjs = in.SmallInt();
        const double a = in.Real(), b = in.Real(), c = in.Real();
        g.S_Mjs(mjs, a, b, c, in.SmallInt(), in.Byte() % 3);
        break;
      }
      case 25:
        g.S_Mbs(in.SmallInt());
        break;
      case 26:
        g.S_Font(in.Text());
        break;
      case 27:
        g.S_PCol(in.SmallInt(), in.Byte() % 3);
        break;
      case 28:
        g.S_SCol(in.Int());
        break;
      case 29: {
        const Integer r = in.SmallInt(), gr = in.SmallInt(), b = in.SmallInt();
        g.S_SColRGB(r, gr, b);
        break;
      }
      case 30:
        g.S_Attr(in.SmallInt());
        break;
      case 31:
        // A comment of blank-separated words may read as a line of numbers, which
        // the format allows; one word (line breaks become blanks) keeps the count
        // exact.
        g.S_Comment(WithoutBlanks(in.Text()));
        break;
      case 32: {
        // S_Area has no arguments and works from these fields, so they are set first.
        g.AreaX1 = in.Real();
        g.AreaY1 = in.Real();
        g.AreaX2 = in.Real();
        g.AreaY2 = in.Real();
        g.S_Area();
        break;
      }
      default:
        // The buffer is empty after this, so every tally and remembered text goes with it; one
        // left behind would be expected in a file that no longer holds it.
        g.StopJwwGaibu();
        FUZZ_CHECK(g.t_MemN == 0);
        sent.fill(0);
        polylines = 0;
        texts.clear();
        textIndex.clear();
        break;
    }
  }

  const std::string path = ScratchDir() + "/JWC_TEMP.TXT";
  // The scratch file outlives a run. Without the removal, a save that wrote nothing would leave an
  // earlier input's file to be read back.
  std::remove(path.c_str());
  g.SaveTempFile(U16(path));
  TJGdata back;
  back.OpenTempFile(U16(path));
  CheckState(back);
  FUZZ_CHECK(back.MojiCode == g.MojiCode);

  // The order must follow Counted, because read[k] is compared with sent[k]; a new kind needs its
  // place in both.
  const std::array<Integer, cN> read = {
      back.EntLineN, back.EntCircN, back.EntArcN,  back.EntTextN,
      back.EntPntN,  back.EntMarkN, back.EntDimN,  back.EntSld2N + back.EntSld3N + back.EntSld4N,
      back.EntSldCN, back.EntSldEN, back.EntSldON, back.EntSldGN};
  for (int k = 0; k < cN; ++k) {
    if (read[k] != sent[k]) {
      std::fprintf(stderr, "kind %d: %d sent, %d read back from\n", k, sent[k], read[k]);
      std::vector<std::u16string> lines;
      platform::TextEncoding enc;
      platform::ReadTextLines(U16(path), lines, enc);
      // Each line read back, marked with the kind of the entity it added.
      TJGdata again;
      for (const std::u16string& line : lines) {
        // An added entity takes the slot numbered by the old count, so EntNo at n gives its kind;
        // 0 marks a line that added none.
        const Integer n = again.EntN;
        TJGdataProbe::ReadTempLine(again, line);
        const Integer kind = again.EntN > n ? again.EntNo[static_cast<std::size_t>(n)].yn : 0;
        std::string shown;
        for (char c : platform::Utf8Encode(line)) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
          // The cast matters where char is signed: a UTF-8 byte such as 0xE3 would be negative and
          // be shown as an escape.
          shown += static_cast<unsigned char>(c) < 0x20 ? std::string(hex) : std::string(1, c);
        }
        std::fprintf(stderr, "  [%2d] %s\n", kind, shown.c_str());
      }
      Fail("every entity sent is read back");
    }
  }
  // No step sends a block, so one read back would be another line mistaken for it.
  FUZZ_CHECK(back.EntBlkN == 0);
  FUZZ_CHECK(TJGdataProbe::w_CrvNo(back) == polylines);

  if (g.MojiCode) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // The index is valid because the tallies matched above. A lone surrogate has no UTF-8 form,
      // so its replacement is expected.
      FUZZ_CHECK(back.EntText[static_cast<std::size_t>(textIndex[i])].st ==
                 WithLoneSurrogatesReplaced(texts[i]));
    }
  }
  return 0;
}
