// Reading the exchange file: the drawing state's defaults, cutting lines into
// tokens, the matching order with its count conditions, the header, layer,
// attribute and state keys, indicated points, and the file as a whole.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "LibrarySupport.h"
#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwProbe.h"
#include "src/exchange/Tokenizer.h"

namespace jww {

namespace {

using P = TJGdataProbe;

// Builds the UTF-16 path that OpenTempFile takes. JWW_TEST_DATA must expand to a string literal,
// since the slash is joined to it by literal concatenation.
std::u16string Fixture(const char* name) { return U16(std::string(JWW_TEST_DATA "/") + name); }

// ---- Defaults

TEST(ReadState, NewObjectHasTheDefaults) {
  TJGdata g;
  // A flag that is still set means its key has not been read yet. The first lc line clears
  // w_FlgCol and gives CurCol its value; later lc lines then move only the working colour.
  EXPECT_TRUE(P::w_FlgLGrp(g) && P::w_FlgLay(g) && P::w_FlgCol(g) && P::w_FlgLtp(g) &&
              P::w_FlgWid(g) && P::w_FlgMjs(g) && P::w_FlgMbs(g) && P::w_FlgFont(g) &&
              P::w_FlgPCol(g) && P::w_FlgSCol(g));
  // The w_ values are the reader's working state, which passes into the entities it stores. The
  // Cur values further down keep what the first line of a key stated, so the two sets start equal
  // and part later.
  EXPECT_EQ(P::w_Col(g), 1);
  EXPECT_EQ(P::w_Ltp(g), 1);
  EXPECT_EQ(P::w_Wid(g), 0);
  EXPECT_EQ(P::w_Mjs(g), 1);
  EXPECT_EQ(P::w_MjsW(g), 2.0);
  EXPECT_EQ(P::w_MjsH(g), 2.0);
  EXPECT_EQ(P::w_MjsD(g), 0.0);
  EXPECT_EQ(P::w_MjsC(g), 1);
  EXPECT_EQ(P::w_Font(g), U16("<ＭＳ ゴシック>"));
  EXPECT_EQ(P::w_PtCol(g), 1);
  EXPECT_EQ(P::w_SlCol(g), 0);
  EXPECT_EQ(P::w_CrvNo(g), 0);
  EXPECT_FALSE(P::w_CrvFl(g) || P::w_DimFl(g));

  EXPECT_FALSE(g.MojiCode);
  EXPECT_EQ(g.ZumenXsize, 1189.0);
  EXPECT_EQ(g.ZumenYsize, 841.0);
  for (double s : g.LGrpScale) EXPECT_EQ(s, 1.0);
  // Text types count from 1 to 10 and index the table directly. Their default size of 3.0 differs
  // from the working free size of 2.0 above, so mixing up the two would show here.
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(g.Mojisyu[k].MjsW, 3.0);
    EXPECT_EQ(g.Mojisyu[k].MjsH, 3.0);
    EXPECT_EQ(g.Mojisyu[k].MjsD, 0.0);
    EXPECT_EQ(g.Mojisyu[k].MjsC, 2);
  }
  EXPECT_EQ(g.CurCol, 1);
  EXPECT_EQ(g.CurLtp, 1);
  EXPECT_EQ(g.CurWid, 0);
  EXPECT_EQ(g.CurMjs, 1);
  EXPECT_EQ(g.CurMjsW, 2.0);
  EXPECT_EQ(g.CurMjsC, 1);
  EXPECT_TRUE(g.CurFont.empty());
  EXPECT_EQ(g.IPoints.size(), 100u);
  EXPECT_EQ(g.LGrpStat.size(), 16u);
  EXPECT_EQ(g.LGrpName.size(), 16u);
  // Sixteen layers for each of sixteen groups in one flat table, indexed group * 16 + layer. Group
  // 10, layer 3 is entry 163, and the last valid entry is 15 * 16 + 15 = 255.
  EXPECT_EQ(g.LayStat.size(), 256u);
  EXPECT_EQ(g.LayName.size(), 256u);
  EXPECT_EQ(g.EntN, 0);
  EXPECT_TRUE(g.EntNo.empty() && g.EntLine.empty() && g.t_Mem.empty() && g.t_PLine.empty());
  // The default dimension line runs from x 0 to x 1, so it has a length even before anything is
  // stored in it.
  const TJwwEntLine& s = g.EntSunLine;
  EXPECT_EQ(s.att.Col, 1);
  EXPECT_EQ(s.att.Ltp, 1);
  EXPECT_EQ(s.att.Wid, 0);
  EXPECT_EQ(s.x1, 0.0);
  EXPECT_EQ(s.x2, 1.0);
  EXPECT_EQ(s.y2, 0.0);
  // The RGB table is used from entry 1 up to 356, matching the token number of each value on an
  // hrgb line.
  for (int k = 1; k <= 356; ++k) EXPECT_EQ(g.RGB[k], 0);
}

TEST(ReadState, DataInitLeavesTheRgbTableAlone) {
  TJGdata g;
  // Gives DataInit something to clear in each place checked below: a colour other than the default
  // 1 and one stored segment. The hrgb values are the part that has to survive.
  Feed(g, {"hrgb 1 2 3 4 5 6 7 8", "lc3", "0 0 1 1"});
  g.DataInit();
  EXPECT_EQ(g.RGB[8], 8);
  EXPECT_EQ(P::w_Col(g), 1);
  EXPECT_EQ(g.EntN, 0);
  EXPECT_EQ(g.EntLineN, 0);
  EXPECT_TRUE(g.EntLine.empty());
}

// ---- Tokens

struct CutCase {
  std::u16string line;
  std::vector<std::u16string> tokens;
};

TEST(ReadTokens, CutsAtBlanksAndTabsUntilAQuoteOrEquals) {
  const std::u16string pair = U16("𠮷");  // one character, two code units
  const std::vector<CutCase> cases = {
      {u"a b", {u"a", u"b"}},
      {u"   a    b", {u"a", u"b"}},  // no empty tokens from runs
      {u"a b ", {u"a", u"b", u""}},  // a blank at the end counts
      {u"a\tb", {u"a", u"b"}},       // a tab separates
      {u"ch 1 \"x\ty\"  z",
       {u"ch", u"1",
        u"x"
        u"y\"  z"}},                                               // quoted: tab dropped, rest kept
      {u"cn\"$A B", {u"cn$A B"}},                                  // the quote itself is not kept
      {u"file=C:\\a b\\c.drawing", {u"file=C:\\a b\\c.drawing"}},  // "=" kept, splitting ends
      {u"x=1 2", {u"x=1 2"}},
      {u"a\x01"
       u"b\x1f c",
       {u"ab", u"c"}},  // other control characters dropped
      {u"ch " + pair + u"z", {u"ch", pair + u"z"}},
      {u"a \xD800 b", {u"a", u"\xD800", u"b"}},  // lone high surrogate kept
      {u"a\xDC00 b", {u"a\xDC00", u"b"}},        // lone low surrogate kept
      {U16("ｶﾀ ｶﾅ"), {U16("ｶﾀ"), U16("ｶﾅ")}},    // half-width katakana kept
      {U16("壁\x7f"
           "　x"),
       {U16("壁\x7f"
            "　x")}},  // ideographic space is no separator
  };
  // One Tokens object serves every case, so each Cut must replace the result of the one before. A
  // token left over from a longer line would break the count check.
  jwwread::Tokens t;
  for (const CutCase& c : cases) {
    SCOPED_TRACE(U8(c.line));
    t.Cut(c.line);
    // Stops at a wrong count, because the loop below indexes by the expected number of tokens.
    ASSERT_EQ(t.n(), static_cast<Integer>(c.tokens.size()));
    for (std::size_t k = 0; k < c.tokens.size(); ++k)
      EXPECT_EQ(std::u16string(t[static_cast<Integer>(k)]), c.tokens[k]) << "token " << k;
    EXPECT_FALSE(t.Blank());
  }
  // Blank must hold for more than empty text. A carriage return is dropped as a control character
  // and a lone quote is not kept, so both leave nothing behind.
  for (const std::u16string blank : {u"", u"   ", u"\t \t", u"\r", u"\""}) {
    t.Cut(blank);
    EXPECT_TRUE(t.Blank()) << U8(blank);
  }
}

TEST(ReadTokens, KeepsTheFirst400TokensOfALongerLine) {
  std::u16string line;
  // Token k is the text of the number k, so a token's content shows at once whether it sits at the
  // right index.
  for (int k = 0; k < 450; ++k) {
    if (k) line += u' ';
    line += U16(std::to_string(k));
  }
  // The quoted tail begins well past the limit. It must neither become a further token nor be
  // appended to the last one kept, which the check on token 399 shows.
  line += u" \"tail text";
  jwwread::Tokens t;
  t.Cut(line);
  ASSERT_EQ(t.n(), 400);
  EXPECT_EQ(std::u16string(t[0]), u"0");
  EXPECT_EQ(std::u16string(t[399]), u"399");
  // An index at the count itself yields an empty token, so a reader asking for a missing value
  // gets empty text.
  EXPECT_TRUE(t[400].empty());

  // An "hrgb" line of that length stores its first 356 values only.
  TJGdata g;
  std::string hrgb = "hrgb";
  // Two limits meet here. The key is token 0, so the 400 tokens kept hold 399 values, still more
  // than the 356 entries of the table; the store has to stop by itself. Value k is k * 10, hence
  // 3560 in the last entry.
  for (int k = 1; k <= 420; ++k) {
    hrgb += ' ';
    hrgb += std::to_string(k * 10);
  }
  Feed(g, {hrgb});
  EXPECT_EQ(g.RGB[1], 10);
  EXPECT_EQ(g.RGB[356], 3560);
  EXPECT_EQ(g.EntN, 0);
}

// ---- Header keys and count conditions

struct LineCase {
  const char* name;
  std::vector<std::string> lines;
  std::function<void(const TJGdata&)> check;
};

// Each case gets a fresh object, so no case depends on the lines of another. Within a case the
// lines are fed in order to the same object, which is what the cases about later lines rely on.
void RunCases(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    Feed(g, c.lines);
    c.check(g);
  }
}

// A key counts only with enough values behind it. A line that fails its count condition goes on to
// the later rules, where four tokens make a segment and the key word itself is read as the number
// 0.
TEST(ReadHeader, KeysAndCountConditions) {
  RunCases({
      {"hk alone is ignored",
       {"hk"},
       [](const TJGdata& g) {
         EXPECT_EQ(g.Jikukaku, 0.0);
         EXPECT_EQ(g.EntN, 0);
       }},
      {"hk", {"hk 0.5"}, [](const TJGdata& g) { EXPECT_EQ(g.Jikukaku, 0.5); }},
      {"hzs with a blank at the end",
       {"hzs 420 297 "},
       [](const TJGdata& g) {
         // The blank at the end adds an empty fourth token, so the condition must be a minimum
         // count and not an exact one. It also shows that the key is matched before the four
         // tokens can be taken for a segment.
         EXPECT_EQ(g.ZumenXsize, 420.0);
         EXPECT_EQ(g.ZumenYsize, 297.0);
       }},
      {"hzs with one value is ignored",
       {"hzs 420"},
       [](const TJGdata& g) { EXPECT_EQ(g.ZumenXsize, 1189.0); }},
      {"hs with fifteen values is ignored",
       {"hs 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2"},
       [](const TJGdata& g) {
         // Fifteen values must not fill part of the table. Checking every entry catches a reader
         // that stores values first and counts them afterwards.
         for (double s : g.LGrpScale) EXPECT_EQ(s, 1.0);
         EXPECT_EQ(g.EntN, 0);
       }},
      {"hs with sixteen values",
       {"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"},
       [](const TJGdata& g) {
         for (int k = 0; k < 16; ++k) EXPECT_EQ(g.LGrpScale[k], k + 1.0);
       }},
      {"hs with three values is a segment",
       {"hs 5 6 7"},
       [](const TJGdata& g) {
         ASSERT_EQ(g.EntLineN, 1);
         // The four tokens are "hs", 5, 6 and 7. The word is no number and reads as 0, which gives
         // the segment from (0, 5) to (6, 7).
         EXPECT_EQ(g.EntLine[0].x1, 0.0);
         EXPECT_EQ(g.EntLine[0].y1, 5.0);
         EXPECT_EQ(g.EntLine[0].x2, 6.0);
         EXPECT_EQ(g.EntLine[0].y2, 7.0);
         EXPECT_EQ(g.LGrpScale[0], 1.0);
       }},
      {"text types",
       {"hcw 1 2 3 4 5 6 7 8 9 10", "hch 1 1 1 1 1 1 1 1 1 9", "hcd 0 0.5 0 0 0 0 0 0 0 0",
        "hcc 9 8 7 6 5 4 3 2 1 0", "hcw 7 7 7 7 7 7 7 7 7"},
       [](const TJGdata& g) {
         EXPECT_EQ(g.Mojisyu[1].MjsW, 1.0);
         EXPECT_EQ(g.Mojisyu[10].MjsW, 10.0);  // the short "hcw" changed nothing
         EXPECT_EQ(g.Mojisyu[10].MjsH, 9.0);
         EXPECT_EQ(g.Mojisyu[2].MjsD, 0.5);
         EXPECT_EQ(g.Mojisyu[1].MjsC, 9);
         EXPECT_EQ(g.Mojisyu[10].MjsC, 0);
       }},
      {"bz and hn",
       {"bz", "hn -1 -2 3.5 4"},
       [](const TJGdata& g) {
         EXPECT_TRUE(g.Zusun);
         EXPECT_EQ(g.AreaX1, -1.0);
         EXPECT_EQ(g.AreaY1, -2.0);
         EXPECT_EQ(g.AreaX2, 3.5);
         EXPECT_EQ(g.AreaY2, 4.0);
       }},
      {"hn with three values is a segment",
       {"hn 1 2 3"},
       [](const TJGdata& g) {
         EXPECT_EQ(g.AreaX1, 0.0);
         EXPECT_EQ(g.EntLineN, 1);
       }},
      {"hrgb needs eight values",
       {"hrgb 1 2 3 4 5 6 7", "hrgb 5 6 7 8 9 10 11 12 13"},
       [](const TJGdata& g) {
         // The line with seven values is ignored as a whole, so entry 1 holds 5 from the second
         // line. That line has nine values, which fill entries 1 to 9 and leave entry 10 at 0.
         EXPECT_EQ(g.RGB[1], 5);
         EXPECT_EQ(g.RGB[9], 13);
         EXPECT_EQ(g.RGB[10], 0);
       }},
      {"file= anywhere in token 0",
       {"file=C:\\図面\\a b.drawing"},
       [](const TJGdata& g) { EXPECT_EQ(g.ZumenFile, U16("C:\\図面\\a b.drawing")); }},
      {"malformed numbers read as 0",
       {"hzs 4x2 1e"},
       [](const TJGdata& g) {
         // Zero instead of the default 1189 shows that the line was accepted and its values
         // stored. A number with a bad tail counts as 0 altogether: "4x2" does not become 4.
         EXPECT_EQ(g.ZumenXsize, 0.0);
         EXPECT_EQ(g.ZumenYsize, 0.0);
       }},
      {"keys are case sensitive",
       {"HK 0.5", "Hk 2"},
       [](const TJGdata& g) { EXPECT_EQ(g.Jikukaku, 0.0); }},
  });
}

// ---- Layers

TEST(ReadHeader, LayerGroupAndLayerAreOneHexDigit) {
  // Either case of a hex digit is accepted and only the first character after the key counts, so
  // "lg12" means group 1. Anything that is no hex digit gives group 0.
  struct Case {
    const char* line;
    Integer value;
  };
  for (const Case& c : std::vector<Case>{
           {"lgA 1", 10}, {"lgf 1", 15}, {"lg12 1", 1}, {"lgZ 1", 0}, {"lg 1", 0}, {"lg- 1", 0}}) {
    SCOPED_TRACE(c.line);
    TJGdata g;
    // Starts away from the expected results, so that a 0 must have been written by the line and
    // cannot be left over from the default.
    P::w_LGrp(g) = 7;
    Feed(g, {c.line});
    EXPECT_EQ(P::w_LGrp(g), c.value);
    EXPECT_EQ(g.LGrpStat[c.value], 1);
    EXPECT_EQ(g.CurLGrp, c.value);
  }
  TJGdata g;
  // The order matters. The two name lines apply to group 10 and layer 3, set just before them,
  // while "lyB" and "lgC" carry no number and so move the working state without storing a status.
  Feed(g, {"lgA 1", "ly3 2", "lyn壁", "lgnＡ棟  1階 ", "lyB", "lgC"});
  EXPECT_EQ(g.LGrpStat[10], 1);
  EXPECT_EQ(g.LayStat[163], 2);
  EXPECT_EQ(g.LayName[163], U16("壁"));
  EXPECT_EQ(g.LGrpName[10], U16("Ａ棟 1階 "));  // runs of blanks become one
  EXPECT_EQ(P::w_LGrp(g), 12);
  EXPECT_EQ(P::w_Lay(g), 11);
  // "lyB" came while group 10 was still in force, so the entry to look at is 171.
  EXPECT_EQ(g.LayStat[10 * 16 + 11], 0);  // no number after "lyB"
  EXPECT_EQ(g.CurLGrp, 10);
  EXPECT_EQ(g.CurLay, 3);
}

// Commands and builders may leave any layer group or layer in the working state
// before a file is read; a name or number line must not reach outside the tables.
TEST(ReadHeader, StaleLayerGroupOrLayerLeavesTheTablesAlone) {
  struct Case {
    Integer grp, lay;
  };
  // The pairs cover different ways to miss the tables. Group 16 with layer 3 gives 259, past the
  // end. Group 2 with layer 16 gives 48, which is inside the table but belongs to group 3, layer
  // 0, so checking the final index alone would not be enough. INT_MAX would overflow in the
  // multiplication.
  for (const Case& c :
       std::vector<Case>{{-1, 0}, {16, 3}, {0, -5}, {2, 16}, {INT_MAX, INT_MAX}, {INT_MIN, 0}}) {
    SCOPED_TRACE(std::to_string(c.grp) + "/" + std::to_string(c.lay));
    TJGdata g;
    P::w_LGrp(g) = c.grp;
    P::w_Lay(g) = c.lay;
    // Only the group's validity is kept, because "ly3" below replaces the layer with a valid one
    // while the group stays as it was.
    const bool grpValid = c.grp >= 0 && c.grp <= 15;
    Feed(g, {"lgnName", "lynName"});
    for (int k = 0; k < 16; ++k) EXPECT_EQ(g.LGrpName[k].empty(), !grpValid || k != c.grp);
    // In each pair at least one of the two numbers is out of range, so no layer name may be stored
    // anywhere.
    for (const auto& s : g.LayName) EXPECT_TRUE(s.empty());
    Feed(g, {"ly3 5", "lyn壁"});
    EXPECT_EQ(P::w_Lay(g), 3);
    // The working and current layers follow the line even when the group is unusable; only the
    // writes to the tables are held back.
    EXPECT_EQ(g.CurLay, 3);
    if (grpValid) {
      EXPECT_EQ(g.LayStat[c.grp * 16 + 3], 5);
      EXPECT_EQ(g.LayName[c.grp * 16 + 3], U16("壁"));
    } else {
      for (Integer s : g.LayStat) EXPECT_EQ(s, 0);
      for (const auto& s : g.LayName) EXPECT_TRUE(s.empty());
    }
    Feed(g, {"lg4 9", "lgnG"});  // a layer group line makes the tables usable again
    EXPECT_EQ(g.LGrpStat[4], 9);
    EXPECT_EQ(g.LGrpName[4], u"G");
  }
  // The same through the command that leaves -1 behind.
  TJGdata g;
  g.S_Init();
  g.S_LGrp(-1);
  // Confirms that the command really leaves -1 in the working state, which is the condition the
  // lines below are meant to meet.
  ASSERT_EQ(P::w_LGrp(g), -1);
  Feed(g, {"lgnX", "ly2 1", "lynY"});
  for (const auto& s : g.LGrpName) EXPECT_TRUE(s.empty());
  for (Integer s : g.LayStat) EXPECT_EQ(s, 0);
}

// ---- Attributes and the Cur rule

TEST(ReadHeader, FirstLineOfEachKeyGivesTheHostsCurrentValue) {
  // The flag cases near the end of the list expect zN to set bit N - 1. z1, z5 and z3 give 1 + 16
  // + 4 = 21, and a repeated z1 stays 1, so the bits are combined and not added up.
  RunCases({
      {"lc",
       {"lc5", "lc7"},
       [](const TJGdata& g) {
         EXPECT_EQ(g.CurCol, 5);
         EXPECT_EQ(P::w_Col(g), 7);
         EXPECT_FALSE(P::w_FlgCol(g));
       }},
      {"lt",
       {"lt2", "lt-3"},
       [](const TJGdata& g) {
         EXPECT_EQ(g.CurLtp, 2);
         EXPECT_EQ(P::w_Ltp(g), -3);  // no range check
       }},
      {"lw",
       {"lw0"},
       [](const TJGdata& g) {
         EXPECT_EQ(g.CurWid, 0);
         // WidF tells a file that states width 0 apart from one with no width line at all; CurWid
         // is 0 in both.
         EXPECT_TRUE(g.WidF);  // any width line, also 0
       }},
      {"lg and ly",
       {"lg2", "ly5", "lg3", "ly6"},
       [](const TJGdata& g) {
         EXPECT_EQ(g.CurLGrp, 2);
         EXPECT_EQ(g.CurLay, 5);
         EXPECT_EQ(P::w_LGrp(g), 3);
         EXPECT_EQ(P::w_Lay(g), 6);
       }},
      {"no such lines",
       {"hk 1"},
       [](const TJGdata& g) {
         EXPECT_EQ(g.CurCol, 1);
         EXPECT_EQ(g.CurLtp, 1);
         EXPECT_EQ(g.CurLGrp, 0);
         EXPECT_FALSE(g.WidF);
         EXPECT_TRUE(P::w_FlgCol(g) && P::w_FlgMjs(g) && P::w_FlgLGrp(g));
       }},
      {"lc10 carries the RGB value",
       {"lc10 255"},
       [](const TJGdata& g) {
         EXPECT_EQ(P::w_Col(g), 10);
         EXPECT_EQ(P::w_SlCol(g), 255);
       }},
      {"lc10 alone",
       {"lc10 255", "lc10", "lc3 77"},
       [](const TJGdata& g) { EXPECT_EQ(P::w_SlCol(g), 255); }},
      {"cn0 with the free size",
       {"cn0 3 4 0.5 6", "cn2"},
       [](const TJGdata& g) {
         EXPECT_EQ(g.CurMjs, 0);
         EXPECT_EQ(g.CurMjsW, 3.0);
         EXPECT_EQ(g.CurMjsH, 4.0);
         EXPECT_EQ(g.CurMjsD, 0.5);
         EXPECT_EQ(g.CurMjsC, 6);
         EXPECT_EQ(P::w_Mjs(g), 2);
         // "cn2" changes the type alone. The free size from the earlier cn0 stays in the working
         // state for later use.
         EXPECT_EQ(P::w_MjsW(g), 3.0);
         EXPECT_EQ(P::w_MjsC(g), 6);
       }},
      {"cn0 with one number changes the type only",
       {"cn0 5"},
       [](const TJGdata& g) {
         EXPECT_EQ(g.CurMjs, 0);
         EXPECT_EQ(g.CurMjsW, 2.0);
         EXPECT_EQ(P::w_Mjs(g), 0);
         EXPECT_EQ(P::w_MjsW(g), 2.0);
         EXPECT_EQ(P::w_MjsC(g), 1);
       }},
      {"a later cn0 sets the working free size only",
       {"cn3", "cn0 7 8 1 9"},
       [](const TJGdata& g) {
         EXPECT_EQ(g.CurMjs, 3);
         // The first text line was "cn3", so the host's current type is settled. The later cn0
         // size must not reach the Cur values, which stay at their defaults.
         EXPECT_EQ(g.CurMjsW, 2.0);
         EXPECT_EQ(P::w_MjsW(g), 7.0);
         EXPECT_EQ(P::w_MjsC(g), 9);
       }},
      {"quoted font keeps its blank",
       {"cn\"$ＭＳ 明朝", "cn$Second Font"},
       [](const TJGdata& g) {
         // The quote ends the splitting, so the blank stays inside token 0 and the whole name is
         // found there.
         EXPECT_EQ(g.CurFont, U16("ＭＳ 明朝"));
         EXPECT_EQ(P::w_Font(g), u"Second");  // unquoted: first word only
       }},
      {"CurFont takes the first non-empty name",
       {"cn$", "cn$A", "cn$B"},
       [](const TJGdata& g) {
         // An empty name does not use up the first-line rule: CurFont waits for "A", and "B" then
         // changes the working font only.
         EXPECT_EQ(g.CurFont, u"A");
         EXPECT_EQ(P::w_Font(g), u"B");
       }},
      {"Mbs code", {"cc5"}, [](const TJGdata& g) { EXPECT_EQ(P::w_Mbs(g), 5); }},
      {"Mbs code 9 is out of range",
       {"cc5", "cc9"},
       [](const TJGdata& g) { EXPECT_EQ(P::w_Mbs(g), 0); }},
      {"Mbs code missing", {"cc5", "cc"}, [](const TJGdata& g) { EXPECT_EQ(P::w_Mbs(g), 0); }},
      {"point colour", {"pn7"}, [](const TJGdata& g) { EXPECT_EQ(P::w_PtCol(g), 7); }},
      {"z1 twice", {"z1", "z1"}, [](const TJGdata& g) { EXPECT_EQ(P::w_Attr(g), 1); }},
      {"z1 and z5", {"z1", "z5", "z3"}, [](const TJGdata& g) { EXPECT_EQ(P::w_Attr(g), 21); }},
      {"z6 is no flag", {"z6", "z1x"}, [](const TJGdata& g) { EXPECT_EQ(P::w_Attr(g), 0); }},
  });
}

// ---- Reader states

TEST(ReadHeader, PolylineAndDimensionStates) {
  TJGdata g;
  Feed(g, {"pl"});
  EXPECT_TRUE(P::w_CrvFl(g));
  // The number goes up with each polyline started. After the dimension in between, the next one
  // gets 2, so lines of separate polylines cannot share a number.
  EXPECT_EQ(P::w_CrvNo(g), 1);
  Feed(g, {"msg"});
  EXPECT_FALSE(P::w_CrvFl(g));
  EXPECT_TRUE(P::w_DimFl(g));
  Feed(g, {"pl"});
  EXPECT_TRUE(P::w_CrvFl(g));
  EXPECT_FALSE(P::w_DimFl(g));
  EXPECT_EQ(P::w_CrvNo(g), 2);
  Feed(g, {"#"});
  EXPECT_FALSE(P::w_CrvFl(g) || P::w_DimFl(g));

  // The attribute keys end a polyline but not a dimension; the name, flag and
  // indicated-point keys end neither.
  for (const char* key : {"lg1", "ly1", "lc1", "lt1", "lw1", "cn$F", "cn1", "cc1", "pn1"}) {
    SCOPED_TRACE(key);
    TJGdata p;
    Feed(p, {"pl", key});
    EXPECT_FALSE(P::w_CrvFl(p));
    // The same object now enters the dimension state, and the same key must leave that state open.
    Feed(p, {"msg", key});
    EXPECT_TRUE(P::w_DimFl(p));
  }
  for (const char* key : {"lgnA", "lynA", "z1", "hhp3", "hp1 2 3", "hk 1", "bz", "unknown"}) {
    SCOPED_TRACE(key);
    TJGdata p;
    Feed(p, {"pl", key});
    EXPECT_TRUE(P::w_CrvFl(p));
    Feed(p, {"msg", key});
    EXPECT_TRUE(P::w_DimFl(p));
  }
}

// ---- Indicated points

TEST(ReadHeader, IndicatedPoints) {
  struct Case {
    const char* line;
    // Entry 0 is no valid point number, as the hp0 case shows, so 0 is free to mean that nothing
    // is set. Numbers 1 to 99 are accepted.
    int k;  // entry set, or 0 for none
    // The marker behind the number decides this code: none gives 0, "-" 1, "ln" 2, "ci" 3 and "ch"
    // 4.
    int sta;
  };
  const std::vector<Case> cases = {
      {"hp5ln 10 20", 5, 2},  {"hp12- 10 20", 12, 1}, {"hp7 10 20", 7, 0}, {"hp3ci 10 20", 3, 3},
      {"hp4ch 10 20", 4, 4},  {"hp99 10 20", 99, 0},  {"hp0 10 20", 0, 0}, {"hp100 10 20", 0, 0},
      {"hp-1 10 20", 0, 0},   {"hpx 10 20", 0, 0},    {"hp5 10", 0, 0},  // too few tokens: ignored
      {"hp6ln- 10 20", 6, 2},  // the later marker cuts and decides
      {"hp6-ln 10 20", 0, 0},  // "6-" is no number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TJGdata g;
    Feed(g, {c.line});
    EXPECT_EQ(g.IPointN, c.k ? 1 : 0);
    for (int k = 0; k < 100; ++k) {
      const TJwwIndPoint& p = g.IPoints[k];
      // The second condition keeps entry 0 from being expected as set in the cases where c.k is 0.
      if (k == c.k && c.k) {
        EXPECT_TRUE(p.flg);
        EXPECT_EQ(p.x, 10.0);
        EXPECT_EQ(p.y, 20.0);
        EXPECT_EQ(p.sta, c.sta);
      } else {
        EXPECT_FALSE(p.flg) << k;
      }
    }
    // A refused point line must not fall through and turn into an entity either.
    EXPECT_EQ(g.EntN, 0);
  }
  TJGdata g;
  Feed(g, {"hp5 1 2", "hp5ch 3 4"});
  EXPECT_EQ(g.IPointN, 2);  // a repeated number still counts
  EXPECT_EQ(g.IPoints[5].x, 3.0);
  EXPECT_EQ(g.IPoints[5].sta, 4);
}

// Markers after the number are cut off, even two in a row as in "hhp9chci". Unlike the hp keys
// there is no range check: -4 and 123456 pass through unchanged, and a missing number gives 0.
TEST(ReadHeader, IndicatedPointTagOfTheNextEntity) {
  struct Case {
    const char* line;
    Integer ipno;
  };
  for (const Case& c : std::vector<Case>{{"hhp12ci", 12},
                                         {"hhp7", 7},
                                         {"hhp8ln", 8},
                                         {"hhp9chci", 9},
                                         {"hhp", 0},
                                         {"hhp-4", -4},
                                         {"hhp123456", 123456}}) {
    SCOPED_TRACE(c.line);
    TJGdata g;
    Feed(g, {c.line});
    EXPECT_EQ(P::w_IPNo(g), c.ipno);
  }
}

// ---- The file as a whole

// The same drawing header in each of the encodings the host may write.
TEST(ReadFile, HeaderFixtureInEveryEncoding) {
  struct Case {
    const char* file;
    // Set only for the UTF-8 file. Both UTF-16 forms leave it false, although they hold the same
    // characters.
    bool mojiCode;
    bool supplementary;  // CP932 cannot hold the last character of the text
  };
  for (const Case& c : std::vector<Case>{{"read_header_cp932.txt", false, false},
                                         {"read_header_utf8.txt", true, true},
                                         {"read_header_utf16le.txt", false, true},
                                         {"read_header_utf16be.txt", false, true}}) {
    SCOPED_TRACE(c.file);
    TJGdata g;
    EXPECT_TRUE(g.OpenTempFile(Fixture(c.file)));
    EXPECT_EQ(g.MojiCode, c.mojiCode);
    EXPECT_EQ(g.ZumenFile, U16("C:\\図面\\平面 図.drawing"));
    EXPECT_EQ(g.Jikukaku, 0.5);
    EXPECT_EQ(g.LGrpScale[15], 16.0);
    EXPECT_EQ(g.ZumenXsize, 420.0);
    EXPECT_EQ(g.ZumenYsize, 297.0);
    EXPECT_EQ(g.Mojisyu[3].MjsW, 3.0);
    EXPECT_EQ(g.Mojisyu[3].MjsH, 3.5);
    EXPECT_EQ(g.Mojisyu[3].MjsD, 0.5);
    EXPECT_EQ(g.Mojisyu[3].MjsC, 3);
    EXPECT_TRUE(g.Zusun);
    EXPECT_EQ(g.AreaX1, -10.0);
    EXPECT_EQ(g.AreaY2, 40.0);
    EXPECT_EQ(g.CurLGrp, 10);
    EXPECT_EQ(g.LGrpStat[10], 1);
    EXPECT_EQ(g.LGrpName[10], U16("Ａ棟 1階"));
    EXPECT_EQ(g.CurLay, 3);
    EXPECT_EQ(g.LayStat[163], 2);
    EXPECT_EQ(g.LayName[163], U16("壁"));
    EXPECT_EQ(g.CurCol, 5);
    EXPECT_EQ(g.CurLtp, 2);
    EXPECT_EQ(g.CurWid, 3);
    EXPECT_TRUE(g.WidF);
    EXPECT_EQ(g.CurFont, U16("ＭＳ 明朝"));
    EXPECT_EQ(g.CurMjs, 0);
    EXPECT_EQ(g.CurMjsH, 4.0);
    EXPECT_EQ(P::w_Mbs(g), 5);
    EXPECT_EQ(P::w_PtCol(g), 7);
    EXPECT_EQ(g.IPointN, 1);
    EXPECT_EQ(g.IPoints[5].sta, 2);

    ASSERT_EQ(g.EntN, 2);
    ASSERT_EQ(g.EntLineN, 1);
    const TJwwEntLine& l = g.EntLine[0];
    // The tag applies to one entity: the line takes 12, and the text that follows is back at 0.
    EXPECT_EQ(l.att.IPNo, 12);
    EXPECT_EQ(l.att.LGrp, 10);
    EXPECT_EQ(l.att.Lay, 3);
    EXPECT_EQ(l.att.Col, 5);
    EXPECT_EQ(l.x2, 100.0);
    EXPECT_EQ(l.y2, 50.0);
    ASSERT_EQ(g.EntTextN, 1);
    const TJwwEntText& t = g.EntText[0];
    EXPECT_EQ(t.att.IPNo, 0);
    EXPECT_EQ(t.att.Col, 6);  // the free size's colour
    EXPECT_EQ(t.cc, 5);
    EXPECT_EQ(t.mh, 4.0);
    EXPECT_EQ(t.fo, U16("ＭＳ 明朝"));
    EXPECT_EQ(t.st, c.supplementary ? U16("寸法 ｶﾀｶﾅ 𠮷") : U16("寸法 ｶﾀｶﾅ"));
  }
}

// A file with nothing to take is still read (true); one that is missing or
// cannot be decoded is not (false). Neither changes the state.
TEST(ReadFile, WhatHoldsNoLineChangesNothing) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  struct Case {
    const char* name;
    std::string bytes;  // name "missing": no file at all
    bool read;
    bool mojiCode;
  };
  // The last entry gives its length explicitly because the bytes contain a zero, at which a plain
  // literal would end. Its five bytes are the two of the mark, a complete "h" and half of the next
  // code unit.
  const std::vector<Case> cases = {
      {"missing", "", false, false},
      {"empty", "", true, false},
      {"blank lines", "\r\n   \r\n\t\n\r", true, false},
      {"a UTF-8 mark only", "\xEF\xBB\xBF", true, true},
      {"malformed UTF-8 behind its mark", "\xEF\xBB\xBFhk 5\r\n\xC3\x28\r\nlc3\r\n", false, false},
      {"an odd byte behind a UTF-16 mark", std::string("\xFF\xFEh\0k", 5), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".txt");
    if (std::string(c.name) != "missing") {
      ASSERT_TRUE(WriteBytes(path, c.bytes));
    }
    TJGdata g;
    g.MojiCode = true;  // reading starts by clearing it
    EXPECT_EQ(g.OpenTempFile(U16(path)), c.read);
    // With malformed text behind the mark the flag ends up false, so finding the mark is not
    // enough to set it; the text must decode as well.
    EXPECT_EQ(g.MojiCode, c.mojiCode);
    // The malformed UTF-8 case has a good "hk 5" line before the bad bytes. Zero here means that
    // the whole file is decoded before any line is taken, so a failure leaves no half-read state.
    EXPECT_EQ(g.Jikukaku, 0.0);
    EXPECT_EQ(P::w_Col(g), 1);
    EXPECT_TRUE(P::w_FlgCol(g));
    EXPECT_EQ(g.EntN, 0);
  }
  TJGdata g;
  EXPECT_FALSE(g.OpenTempFile(u""));
  EXPECT_FALSE(g.OpenTempFile(U16(dir.path())));  // a directory is no file
  EXPECT_EQ(g.EntN, 0);
}

// The mark alone decides on UTF-8; the bytes are not examined to guess the encoding. The name
// therefore comes out as other characters, and the test asks only that it is different and not
// empty.
TEST(ReadFile, Utf8WithoutMarkIsReadInTheAnsiCodePage) {
  TempDir dir;
  const std::string path = dir.File("JWC_TEMP.TXT");
  ASSERT_TRUE(WriteBytes(path, "hk 2\r\nlyn\xE5\xA3\x81\r\n"));  // "壁" in UTF-8
  TJGdata g;
  g.OpenTempFile(U16(path));
  EXPECT_FALSE(g.MojiCode);
  EXPECT_EQ(g.Jikukaku, 2.0);
  EXPECT_NE(g.LayName[0], U16("壁"));
  EXPECT_FALSE(g.LayName[0].empty());
}

TEST(ReadFile, ReadingTwiceAddsEntitiesAndKeepsTheFirstCurrentValues) {
  TempDir dir;
  const std::string second = dir.File("second.txt");
  ASSERT_TRUE(WriteBytes(second, "hk 2\r\nlc7\r\nlg1\r\n1 1 2 2\r\n"));
  TJGdata g;
  g.OpenTempFile(Fixture("read_header_utf8.txt"));
  g.OpenTempFile(Fixture("read_header_utf8.txt"));
  EXPECT_EQ(g.EntN, 4);
  EXPECT_EQ(g.EntLineN, 2);
  EXPECT_EQ(g.EntTextN, 2);
  EXPECT_EQ(g.IPointN, 2);
  // The drawing order runs over all kinds, while no is an index within one kind. The third entry
  // is the line from the second read, so it points to entry 1 of EntLine.
  EXPECT_EQ(g.EntNo[2].yn, kLine);
  EXPECT_EQ(g.EntNo[2].no, 1);
  g.OpenTempFile(U16(second));
  EXPECT_FALSE(g.MojiCode);
  EXPECT_EQ(g.Jikukaku, 2.0);      // header values as the last file states them
  EXPECT_EQ(g.ZumenXsize, 420.0);  // and the rest as before
  // The flags were cleared by the first read and stay cleared, so "lc7" and "lg1" in the later
  // file change the working state and the new segment but not the host's current values.
  EXPECT_EQ(g.CurCol, 5);
  EXPECT_EQ(g.CurLGrp, 10);
  EXPECT_EQ(P::w_Col(g), 7);
  EXPECT_EQ(g.EntLine[2].att.Col, 7);
  EXPECT_EQ(g.EntLine[2].att.LGrp, 1);
  EXPECT_EQ(g.EntN, 5);
}

}  // namespace

}  // namespace jww
