// Text-type, Mbs-code, font, point-colour, solid-colour and flag lines, and the
// text and dimension commands.
#include "CommandCases.h"
#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwProbe.h"

namespace jww {

// Each case pairs a run of calls with the lines they must leave, so a suppressed call shows up
// only as a line missing from the list. Match calls to lines in order when changing either.
TEST(TextCommands, TextTypeAndFreeSize) {
  RunCases({
      {"a type is sent once; a free size whenever one of its values changes",
       [](TJGdata& g) {
         g.S_Mjs(2, 9, 9, 9, 9, 0);
         g.S_Mjs(2, 1, 1, 1, 1, 0);  // size and colour do not count for a type
         g.S_Mjs(0, 3, 3, 0, 2, 0);
         g.S_Mjs(0, 3, 3, 0, 2, 0);
         g.S_Mjs(0, 3, 4, 0, 2, 0);
         g.S_Mjs(0, 3, 4, 0, 5, 0);
         // This is the next double above 3 and is written as 3, so the line looks identical to the
         // one before it. It is still sent because the values are compared, not their printed
         // form.
         g.S_Mjs(0, 3.0000000000000004, 4, 0, 5, 0);  // exact comparison
       },
       {u"cn2", u"cn0 3 3 0 2", u"cn0 3 4 0 2", u"cn0 3 4 0 5", u"cn0 3 4 0 5"}},
      {"the starting type is still sent once after S_Init",
       [](TJGdata& g) {
         g.S_Mjs(1, 0, 0, 0, 0, 0);
         g.S_Mjs(1, 0, 0, 0, 0, 0);
       },
       {u"cn1"}},
      {"a free size is sent again after a type, even when unchanged",
       [](TJGdata& g) {
         g.S_Mjs(0, 3, 3, 0, 2, 0);
         g.S_Mjs(5, 3, 3, 0, 2, 0);
         // The numbers equal those of the first call, but cn5 went out in between and replaced the
         // free size, so cn0 has to be sent again.
         g.S_Mjs(0, 3, 3, 0, 2, 0);
         g.S_Mjs(10, 0, 0, 0, 0, 0);
       },
       {u"cn0 3 3 0 2", u"cn5", u"cn0 3 3 0 2", u"cn10"}},
      {"a type outside 0..10 is the host's; its free size replaces the caller's",
       [](TJGdata& g) {
         g.CurMjs = 0;
         g.CurMjsW = 4;
         g.CurMjsH = 5;
         g.CurMjsD = 0.5;
         g.CurMjsC = 6;
         // With CurMjs at 0, type -1 turns into the host's free size: 4 5 0.5 6 is written and the
         // caller's 9 9 9 3 is dropped.
         g.S_Mjs(-1, 9, 9, 9, 3, 1);
         g.S_Mjs(11, 1, 1, 1, 1, 0);  // the same host size: suppressed
         g.CurMjs = 4;
         // The same call now gives cn4, since the host's type is looked up at each call.
         g.S_Mjs(11, 1, 1, 1, 1, 0);
       },
       {u"cn0 4 5 0.5 6", u"cn4"}},
      {"mode 1 converts the free-size colour",
       [](TJGdata& g) {
         g.CurCol = 7;
         // Under mode 1, colour 10 becomes 101 and colour 0 becomes CurCol, here 7. Mode 2 leaves
         // 10 as it is.
         g.S_Mjs(0, 2.5, 2.5, 0.25, 10, 1);
         g.S_Mjs(0, 2.5, 2.5, 0.25, 0, 1);
         g.S_Mjs(0, 2.5, 2.5, 0.25, 10, 2);
       },
       {u"cn0 2.5 2.5 0.25 101", u"cn0 2.5 2.5 0.25 7", u"cn0 2.5 2.5 0.25 10"}},
      {"Mbs codes outside 0..8 are 0",
       [](TJGdata& g) {
         // Both 9 and -1 turn into 0 before the comparison with what was sent, so the two calls
         // give a single cc0.
         g.S_Mbs(9);
         g.S_Mbs(-1);
         g.S_Mbs(8);
         g.S_Mbs(0);
         g.S_Mbs(0);
       },
       {u"cc0", u"cc8", u"cc0"}},
  });
}

TEST(TextCommands, Fonts) {
  RunCases({
      {"the starting font is still sent once; empty and <> mean the host's font",
       [](TJGdata& g) {
         g.CurFont = U16("ＭＳ 明朝");
         g.S_Font(U16("<ＭＳ ゴシック>"));
         // The empty name, <> and the host font's own name all resolve to the same font, so these
         // three calls give one line.
         g.S_Font(u"");
         g.S_Font(u"<>");
         g.S_Font(U16("ＭＳ 明朝"));
         g.S_Font(u"Arial Black");
         g.S_Font(u"arial black");  // case counts
       },
       {U16("cn\"$<ＭＳ ゴシック>"), U16("cn\"$ＭＳ 明朝"), u"cn\"$Arial Black",
        u"cn\"$arial black"}},
      {"no name at all still gives the line", [](TJGdata& g) { g.S_Font(u""); }, {u"cn\"$"}},
      {"a name stays on one line and never becomes a text head",
       [](TJGdata& g) {
         // CR and LF each become a space, hence the two spaces in the result. Left in, they would
         // put lg5 on a line of its own, where it reads as a layer group command.
         g.S_Font(u"a\r\nlg5");
         g.S_Font(u"a  lg5");  // what was sent: suppressed
         // A line ending in a quote is the form of a text head, whose text follows it. The tab
         // added after the quote keeps the lg1 below from being taken as that text.
         g.S_Font(u"odd\"");
         g.S_Font(u"odd\"");
         g.S_LGrp(1);
       },
       {u"cn\"$a  lg5", u"cn\"$odd\"\t", u"lg1"}},
  });
}

TEST(TextCommands, PointAndSolidColours) {
  RunCases({
      {"point colours",
       [](TJGdata& g) {
         g.CurCol = 5;
         g.S_PCol(1, 0);
         g.S_PCol(1, 0);
         g.S_PCol(10, 1);
         g.S_PCol(0, 1);
         g.S_PCol(-3, 0);  // unchecked
       },
       {u"pn1", u"pn101", u"pn5", u"pn-3"}},
      {"RGB values outside the range are 0",
       [](TJGdata& g) {
         // 16777216 is one past the largest 24-bit value and becomes 0. The -5 after it also
         // becomes 0 and is suppressed as a repeat.
         g.S_SCol(16777216);
         g.S_SCol(-5);
         g.S_SCol(16777215);
       },
       {u"lc10 0", u"lc10 16777215"}},
      {"RGB components",
       [](TJGdata& g) {
         g.S_SColRGB(255, 0, 0);
         g.S_SColRGB(0, 0, 1);
         g.S_SColRGB(256, 0, 0);
         // A component out of range counts as 0 by itself and the others stay: 255 * 256 = 65280.
         // Red is the lowest byte, so 1, 2, 3 gives 1 + 2 * 256 + 3 * 65536 = 197121.
         g.S_SColRGB(0, 255, -1);
         g.S_SColRGB(1, 2, 3);
       },
       {u"lc10 255", u"lc10 65536", u"lc10 0", u"lc10 65280", u"lc10 197121"}},
      {"a plain line colour in between sends the solid colour again, and back",
       [](TJGdata& g) {
         g.S_SCol(255);
         g.S_SCol(255);
         g.S_Col(2, 0);
         g.S_SCol(255);
         g.S_Col(2, 0);
         g.S_SColRGB(255, 0, 0);
       },
       {u"lc10 255", u"lc2", u"lc10 255", u"lc2", u"lc10 255"}},
  });
}

// Bits 1, 2 and 4 give z1, z2 and z3. Bit 16 gives z5 and displaces the z4 of bit 8, so 24 yields
// z5 alone.
TEST(TextCommands, AttributeFlags) {
  RunCases({
      {"bits", [](TJGdata& g) { g.S_Attr(24); }, {u"z5"}},
      {"all bits", [](TJGdata& g) { g.S_Attr(31); }, {u"z1", u"z2", u"z3", u"z5"}},
      {"bit 8 alone", [](TJGdata& g) { g.S_Attr(8); }, {u"z4"}},
      {"no flag bits",
       [](TJGdata& g) {
         g.S_Attr(0);
         g.S_Attr(32);
       },
       {}},
      {"other bits ignored, no suppression",
       [](TJGdata& g) {
         g.S_Attr(-1);
         g.S_Attr(5 | 64);
         g.S_Attr(5);
       },
       {u"z1", u"z2", u"z3", u"z5", u"z1", u"z3", u"z1", u"z3"}},
      {"Booleans",
       [](TJGdata& g) {
         g.S_Attr(true, false, false, true, true);
         g.S_Attr(false, true, false, true, false);
       },
       {u"z1", u"z5", u"z2", u"z4"}},
      {"Integers, non-zero is set",
       [](TJGdata& g) {
         // The position picks the flag, not the value: 2 in first place gives z1. As with the
         // bits, a set fifth flag wins over the fourth.
         g.S_Attr(Integer{2}, Integer{0}, Integer{-1}, Integer{7}, Integer{0});
         g.S_Attr(Integer{0}, Integer{0}, Integer{0}, Integer{1}, Integer{1});
       },
       {u"z1", u"z3", u"z4", u"z5"}},
  });
}

TEST(TextCommands, Texts) {
  RunCases({
      {"keys by text kind",
       [](TJGdata& g) {
         // Kinds 0 to 9 each have their own key, while 10 and -1 fall back to ch. Every text adds
         // two entries, the head ending in a quote and then the text itself.
         for (Integer no : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1}) g.S_Text(no, 0, 0, 10, 0, u"A");
       },
       {u"ch 0 0 10 0 \"", u"A", u"cv 0 0 10 0 \"", u"A", u"cs 0 0 10 0 \"", u"A",
        u"cr 0 0 10 0 \"", u"A", u"co 0 0 10 0 \"", u"A", u"cp 0 0 10 0 \"", u"A",
        u"ct 0 0 10 0 \"", u"A", u"ck 0 0 10 0 \"", u"A", u"cz 0 0 10 0 \"", u"A",
        u"c2 0 0 10 0 \"", u"A", u"ch 0 0 10 0 \"", u"A", u"ch 0 0 10 0 \"", u"A"}},
      {"the direction itself must not be zero",
       [](TJGdata& g) {
         g.S_Text(1, 5, 5, 0, 0, u"none");
         // Each component is tested by itself: the length here is about 1.27e-10, above the 1e-10
         // tolerance, yet the text is dropped. A component of exactly 1e-10 in size is enough to
         // keep it.
         g.S_Text(1, 0, 0, 9e-11, -9e-11, u"none");
         g.S_Text(1, 0, 0, 0, 5, u"up");
         g.S_Text(1, 0, 0, -1e-10, 0, u"at the tolerance");
       },
       {u"cv 0 0 0 5 \"", u"up", u"cv 0 0 -1E-10 0 \"", u"at the tolerance"}},
      {"blank texts are dropped; other texts are sent as they are",
       [](TJGdata& g) {
         g.S_Text(0, 1, 2, 3, 4, u"");
         g.S_Text(0, 1, 2, 3, 4, u"   ");
         // The full-width space counts as blank too, as do tabs and line ends.
         g.S_Text(0, 1, 2, 3, 4, U16("　"));
         g.S_Text(0, 1, 2, 3, 4, u"\t\r\n");
         g.S_Text(0, 1.5, -2, 3, 4, u" lead \"quoted\" ");
       },
       {u"ch 1.5 -2 3 4 \"", u" lead \"quoted\" "}},
      {"a text stays on its line",
       [](TJGdata& g) { g.S_Text(2, 0, 0, 1, 0, u"one\r\ntwo\rthree\nfour"); },
       {u"cs 0 0 1 0 \"", u"one  two three four"}},
  });
}

TEST(TextCommands, Dimensions) {
  RunCases({
      {"a blank text is the measured length",
       [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 1, 10, 0, u" "); },
       {u"msg", u"0 0 3 4", u"cs 1 1 10 0 \"", u"5"}},
      {"the length to ten decimals, a half going up",
       [](TJGdata& g) {
         g.S_Dim(0, 0, 1, 1, 0, 0, 1, 0, u"");
         // The eleventh decimal decides: 1.00000000005 is written as 1.0000000001, while
         // 1.00000000004999 falls back to 1. The rounding touches the text alone, and the line
         // keeps its full coordinates.
         g.S_Dim(0, 0, 1.00000000005, 0, 0, 0, 1, 0, u"");
         g.S_Dim(0, 0, 1.00000000004999, 0, 0, 0, 1, 0, u"");
         g.S_Dim(2, 2, 2, 2.0000000001, 0, 0, 1, 0, U16("　"));
       },
       {u"msg", u"0 0 1 1", u"cs 0 0 1 0 \"", u"1.4142135624", u"msg", u"0 0 1.00000000005 0",
        u"cs 0 0 1 0 \"", u"1.0000000001", u"msg", u"0 0 1.00000000004999 0", u"cs 0 0 1 0 \"",
        u"1", u"msg", u"2 2 2 2.0000000001", u"cs 0 0 1 0 \"", u"1E-10"}},
      {"a given text is used, on one line",
       [](TJGdata& g) {
         g.S_Dim(0, 0, 3, 4, 1, 1, 10, 0, u"12 mm");
         // The newline becomes a space, but the closing quote gets no tab here, unlike in a font
         // name, because this entry is already the text of a head.
         g.S_Dim(0, 0, 3, 4, 1, 1, 0, 2, u"a\nb\"");
       },
       {u"msg", u"0 0 3 4", u"cs 1 1 10 0 \"", u"12 mm", u"msg", u"0 0 3 4", u"cs 1 1 0 2 \"",
        u"a b\""}},
      {"no dimension line or no text direction: nothing, whatever the text",
       [](TJGdata& g) {
         // Both differences are below 1e-10, so the line has no extent and the whole dimension is
         // dropped, including its msg line.
         g.S_Dim(0, 0, 5e-11, -5e-11, 1, 1, 10, 0, u"x");
         g.S_Dim(0, 0, 3, 4, 1, 1, 0, 0, u"x");
         g.S_Dim(0, 0, 3, 4, 1, 1, 1e-10 / 2, 0, u"");
       },
       {}},
  });
}

// In memory a dimension is four entries, but saving joins the cs head and its text into one line.
// A closing quote alone must not trigger the join, or lg2 would be glued to the text before it.
TEST(TextCommands, DimensionIsThreeLinesInTheFile) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  TJGdata g;
  g.S_Init();
  g.S_Dim(0, 0, 3, 4, 1, 1, 10, 0, u"");
  g.S_Text(1, 0, 0, 1, 0, u"q\"");  // a text ending in a quote keeps the next line
  g.S_LGrp(2);
  const auto fn = dir.U16File("JWC_TEMP.TXT");
  ASSERT_TRUE(g.SaveTempFile(fn));
  EXPECT_EQ(ReadBytes(fn),
            "msg\r\n0 0 3 4\r\ncs 1 1 10 0 \"5\r\n"
            "cv 0 0 1 0 \"q\"\r\nlg2\r\n");
}

}  // namespace jww
