// The form kit without a display: numbers as typed, checks and their messages,
// the memory file, the headless answers, the layout and the way back on screen.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "exchange/JwwExtents.h"
#include "src/form/FormLogic.h"
#include "src/platform/Platform.h"
#include "support/ToolServices.h"

namespace f = jww::detail::form;
namespace fs = std::filesystem;
using jww::Form;
using jww::FormCheck;
using jww::FormOutcome;

namespace {

// The form of the examples: a radius above 0, a count from 1 to 100, a name,
// a choice and a check box.
Form::Declaration SampleSpec() {
  Form::Declaration declared;
  declared.title = u"同心円";
  declared.fields = {
      {f::FieldKind::Real,
       "radius",
       u"半径：",
       u"mm",
       u"10",
       FormCheck::GreaterThan(0, u"0 より大きい数値を入力して下さい。"),
       {}},
      {f::FieldKind::Integer, "count", u"本数", u"", u"3", FormCheck::Between(1, 100, u""), {}},
      {f::FieldKind::Text, "name", u"名前", u"", u"", {}, {}},
      {f::FieldKind::Choice, "side", u"向き", u"", u"左", {}, {u"左", u"右"}},
      {f::FieldKind::CheckBox, "mark", u"印を付ける", u"", u"0", {}, {}},
  };
  return declared;
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("form-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

}  // namespace

TEST(FormNumbers, RealsAsTyped) {
  const struct {
    std::u16string_view text;
    std::optional<double> value;
  } cases[] = {
      {u"12.5", 12.5}, {u" 3 ", 3},  {u"1e3", 1000},  {u"-2", -2},  {u"+4", 4},
      {u".5", 0.5},    {u"5.", 5},   {u"1E-5", 1e-5}, {u"abc", {}}, {u"", {}},
      {u"  ", {}},     {u"1,5", {}}, {u"inf", {}},    {u"nan", {}}, {u"1e400", {}},
      {u"--1", {}},    {u"+-1", {}}, {u"１２", {}},   {u"1 2", {}}, {u"0x10", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f::ReadReal(c.text), c.value) << f::TextToUtf8(c.text);
  }
}

TEST(FormNumbers, IntegersAsTyped) {
  const struct {
    std::u16string_view text;
    std::optional<int> value;
  } cases[] = {
      {u"42", 42},
      {u" -7 ", -7},
      {u"+3", 3},
      {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},
      {u"2147483648", {}},
      {u"1.0", {}},
      {u"0x10", {}},
      {u"", {}},
      {u"+-3", {}},
      {u"3a", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f::ReadInteger(c.text), c.value) << f::TextToUtf8(c.text);
  }
}

TEST(FormChecks, BoundsAreAsNamed) {
  const FormCheck above = FormCheck::GreaterThan(0, u"");
  const FormCheck atLeast = FormCheck::AtLeast(1, u"");
  const FormCheck between = FormCheck::Between(1, 100, u"");
  const struct {
    const FormCheck& check;
    double value;
    bool passes;
  } cases[] = {
      {above, 0, false},           {above, 1e-300, true},     {above, -1, false},
      {atLeast, 1, true},          {atLeast, 0.999, false},   {between, 1, true},
      {between, 100, true},        {between, 0, false},       {between, 100.5, false},
      {FormCheck(), -1e300, true}, {FormCheck(), NAN, false}, {above, INFINITY, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.check.Passes(c.value), c.passes) << c.value;
}

TEST(FormChecks, FirstFailingFieldIsNamedWithItsMessage) {
  const Form::Declaration declared = SampleSpec();
  const struct {
    f::Texts texts;
    std::optional<std::size_t> field;
    std::u16string message;
  } cases[] = {
      {{u"10", u"3", u"", u"左", u"0"}, {}, u""},
      // The label's colon goes; the check's own message follows.
      {{u"0", u"0", u"", u"左", u"0"}, 0, u"半径: 0 より大きい数値を入力して下さい。"},
      {{u"abc", u"3", u"", u"左", u"0"}, 0, u"半径: 0 より大きい数値を入力して下さい。"},
      // A check without a message: the kit's own, naming the bounds, or what the
      // text lacks.
      {{u"1", u"101", u"", u"左", u"0"}, 1, u"本数: 1 から 100 までの数値を入力して下さい。"},
      {{u"1", u"1.5", u"", u"左", u"0"}, 1, u"本数: 整数を入力して下さい。"},
      {{u"1", u"2", u"a\nb", u"左", u"0"}, 2, u"名前: 改行は入力できません。"},
  };
  for (const auto& c : cases) {
    const auto r = f::FirstRejection(declared, c.texts);
    ASSERT_EQ(r.has_value(), c.field.has_value()) << f::TextToUtf8(c.texts[0]);
    if (!r) continue;
    EXPECT_EQ(r->field, *c.field);
    EXPECT_EQ(f::TextToUtf8(r->message), f::TextToUtf8(c.message));
  }
}

TEST(FormMemory, LinesRoundTripAndDamageIsIgnored) {
  const Form::Declaration declared = SampleSpec();
  f::Memory m;
  m.position = f::Position{-20, 300};
  m.values = {u"2.5", std::nullopt, u"a b  c", u"右", u"1"};
  const auto lines = f::MemoryLines(declared, m);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], u"JwwForm 1");
  EXPECT_EQ(lines[1], u"fields radius:real count:integer name:text side:choice mark:check");
  EXPECT_EQ(lines[2], u"position -20 300");
  EXPECT_EQ(lines[3], u"value radius 2.5");
  const f::Memory back = f::MemoryFromLines(declared, lines);
  ASSERT_TRUE(back.position);
  EXPECT_EQ(back.position->left, -20);
  EXPECT_EQ(back.position->top, 300);
  EXPECT_EQ(back.values, m.values);

  auto with = [&](std::size_t index, std::u16string line) {
    auto copy = lines;
    copy[index] = std::move(line);
    return copy;
  };
  const std::vector<std::u16string> damaged[] = {
      with(0, u"JwwForm 0"),                         // an older format
      with(0, u"50"),                                // the rectangle's memory file
      with(1, u"fields radius:real count:integer"),  // another form's
      with(2, u"position 10"),                       // a line cut short
      with(3, u"value nokey 1"),
      with(4, u"value radius 3"),  // a value given twice
      with(5, u"something else"),
      {},
  };
  for (const auto& d : damaged) {
    const f::Memory none = f::MemoryFromLines(declared, d);
    EXPECT_FALSE(none.position);
    EXPECT_EQ(none.values, std::vector<std::optional<std::u16string>>(5));
  }
  // A value its field no longer takes is dropped alone.
  const f::Memory partly = f::MemoryFromLines(declared, with(3, u"value radius -1"));
  EXPECT_TRUE(partly.position);
  EXPECT_FALSE(partly.values[0]);
  EXPECT_EQ(partly.values[2], u"a b  c");
}

TEST_F(TempDir, MemoryFileIsUtf8WithMarkAndWrittenWhole) {
  Form::Declaration declared = SampleSpec();
  declared.memoryFile = (dir_ / "tool.dat").u16string();
  f::Memory m;
  m.position = f::Position{7, 8};
  m.values = {u"2.5", std::nullopt, u"名", std::nullopt, std::nullopt};
  ASSERT_TRUE(f::SaveMemory(declared, m));
  EXPECT_EQ(ReadBytes(dir_ / "tool.dat"),
            "\xEF\xBB\xBFJwwForm 1\r\n"
            "fields radius:real count:integer name:text side:choice mark:check\r\n"
            "position 7 8\r\nvalue radius 2.5\r\nvalue name \xE5\x90\x8D\r\n");
  const f::Memory back = f::LoadMemory(declared);
  EXPECT_EQ(back.values, m.values);
  EXPECT_EQ(f::OfferedTexts(declared, back), (f::Texts{u"2.5", u"3", u"名", u"左", u"0"}));

  // Damaged on disk: bytes that are no UTF-8, a file cut before its form's
  // line, nothing at all.
  for (const std::string& bytes : {std::string("\xEF\xBB\xBF\xFF\xFE"),
                                   std::string("\xEF\xBB\xBFJwwForm 1\r\n"), std::string()}) {
    WriteBytes(dir_ / "tool.dat", bytes);
    EXPECT_FALSE(f::LoadMemory(declared).position);
  }
  // Where nothing can be written, the old file stays and no part is left.
  declared.memoryFile = (dir_ / "missing" / "tool.dat").u16string();
  EXPECT_FALSE(f::SaveMemory(declared, m));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST(FormHeadless, AnswersAreTakenOrRefused) {
  const Form::Declaration declared = SampleSpec();
  const f::Texts offered = f::InitialTexts(declared);
  const struct {
    std::string_view answers;
    FormOutcome outcome;
    f::Texts texts;         // for Ok
    std::string_view says;  // part of the refusal
  } cases[] = {
      {"cancel", FormOutcome::Cancel, {}, ""},
      {"ok", FormOutcome::Ok, offered, ""},
      {"ok,radius=2.5,mark=1,side=右", FormOutcome::Ok, {u"2.5", u"3", u"", u"右", u"1"}, ""},
      {"ok,name=a\\,b\\\\c,mark=false", FormOutcome::Ok, {u"10", u"3", u"a,b\\c", u"左", u"0"}, ""},
      {"ok,name=", FormOutcome::Ok, offered, ""},
      {"", FormOutcome::Refused, {}, "must begin with ok or cancel, not \"\""},
      {"OK", FormOutcome::Refused, {}, "must begin with ok or cancel"},
      {"cancel,radius=1", FormOutcome::Refused, {}, "cancel takes no values"},
      {"ok,radius", FormOutcome::Refused, {}, "\"radius\" is not key=value"},
      {"ok,width=1", FormOutcome::Refused, {}, "no field width (its keys: radius, count, name"},
      {"ok,radius=1,radius=2", FormOutcome::Refused, {}, "radius is given twice"},
      {"ok,radius=0", FormOutcome::Refused, {}, "radius=0 is refused: 半径: 0 より大きい"},
      {"ok,count=1.5", FormOutcome::Refused, {}, "count=1.5 is refused"},
      {"ok,side=上", FormOutcome::Refused, {}, "(the items: \"左\" \"右\")"},
      {"ok,mark=yes", FormOutcome::Refused, {}, "mark is a check box: 1 or 0"},
      {"ok,name=a\\b", FormOutcome::Refused, {}, "a \\ must be followed by , or \\"},
      {"ok,name=\xFF", FormOutcome::Refused, {}, "name: the value is not UTF-8"},
  };
  for (const auto& c : cases) {
    f::Texts texts = offered;
    const f::Headless h = f::AnswerHeadless(declared, c.answers, texts);
    EXPECT_EQ(h.outcome, c.outcome) << c.answers << ": " << h.refusal;
    if (c.outcome == FormOutcome::Ok) {
      EXPECT_EQ(texts, c.texts) << c.answers;
    }
    if (c.outcome == FormOutcome::Refused) {
      EXPECT_NE(h.refusal.find(c.says), std::string::npos) << h.refusal;
      EXPECT_EQ(h.refusal.rfind("JWW_FORM_ANSWERS: ", 0), 0u) << h.refusal;
    }
  }
}

TEST(FormLayout, ColumnsAlignAndButtonsSitBottomRight) {
  f::NaturalSizes s;
  s.labels = {{0, 0, 40, 16}, {0, 0, 60, 16}, {0, 0, 0, 0}};
  s.fields = {{0, 0, 100, 24}, {0, 0, 120, 22}, {0, 0, 80, 20}};
  s.units = {{0, 0, 20, 16}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  s.ok = {0, 0, 70, 30};
  s.cancel = {0, 0, 90, 28};
  s.margin = 10;
  s.gap = 6;
  const f::Layout l = f::LayOut(s);
  // Labels at the margin; fields after the widest label; units after the widest field.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l.labels[i].x, 10);
    EXPECT_EQ(l.fields[i].x, 10 + 60 + 6);
    EXPECT_EQ(l.fields[i].width, 120);
  }
  EXPECT_EQ(l.units[0].x, 76 + 120 + 6);
  EXPECT_EQ(l.units[1].width, 0);
  // Each row as high as its highest part, the parts centred on it.
  EXPECT_EQ(l.fields[0].y, 10);
  EXPECT_EQ(l.labels[0].y, 10 + 4);
  EXPECT_EQ(l.fields[1].y, 10 + 24 + 6);
  EXPECT_EQ(l.fields[2].y, 40 + 22 + 6);
  EXPECT_EQ(l.width, 202 + 20 + 10);
  // Buttons of one width, Cancel at the right margin, a gap above them.
  EXPECT_EQ(l.ok.width, 90);
  EXPECT_EQ(l.cancel.x + l.cancel.width, l.width - 10);
  EXPECT_EQ(l.ok.x + l.ok.width + 6, l.cancel.x);
  EXPECT_EQ(l.ok.y, 68 + 20 + 6 + 6);
  EXPECT_EQ(l.height, l.ok.y + 30 + 10);
}

TEST(FormLayout, NoFieldsStillFitsTheButtons) {
  f::NaturalSizes s;
  s.ok = {0, 0, 70, 30};
  s.cancel = {0, 0, 70, 30};
  s.margin = 10;
  s.gap = 6;
  const f::Layout l = f::LayOut(s);
  EXPECT_EQ(l.width, 10 + 70 + 6 + 70 + 10);
  EXPECT_EQ(l.ok.x, 10);
  EXPECT_EQ(l.height, 10 + 30 + 10);
}

// A form taller than the screen leaves room for: its rows scroll in a view as
// tall as the buttons leave, a scroll bar wider; the buttons stay in sight.
TEST(FormLayout, TallerThanTheScreenTheRowsScroll) {
  f::NaturalSizes s;
  s.labels.assign(100, {0, 0, 40, 16});
  s.fields.assign(100, {0, 0, 100, 24});
  s.units.assign(100, {});
  s.ok = s.cancel = {0, 0, 70, 30};
  s.margin = 10;
  s.gap = 6;
  s.scrollBar = 17;
  // The rows: the margin, 100 rows of 24 and a gap each, the gap above the
  // buttons; below them the buttons and the margin.
  const int rows = 10 + 100 * 30 + 6, below = 30 + 10, natural = 166;
  for (const int most : {0, rows + below}) {
    s.mostHeight = most;
    const f::Layout l = f::LayOut(s);
    EXPECT_FALSE(l.scrolls) << most;
    EXPECT_EQ(l.height, rows + below);
    EXPECT_EQ(l.viewHeight, rows);
    EXPECT_EQ(l.width, natural);
  }
  s.mostHeight = 700;
  const f::Layout l = f::LayOut(s);
  EXPECT_TRUE(l.scrolls);
  EXPECT_EQ(l.rowsHeight, rows);
  EXPECT_EQ(l.viewHeight, 700 - below);
  EXPECT_EQ(l.height, 700);
  EXPECT_EQ(l.width, natural + 17);
  EXPECT_EQ(l.ok.y, 700 - below);
  EXPECT_EQ(l.cancel.x + l.cancel.width, natural + 17 - 10);
  EXPECT_EQ(l.fields[99].y, 10 + 99 * 30);  // in the rows' own area
  // A screen too small even for the buttons keeps a view a button tall.
  s.mostHeight = 50;
  EXPECT_EQ(f::LayOut(s).viewHeight, 30);
}

TEST(FormPosition, OffEveryScreenComesBackCentred) {
  const std::vector<f::Box> screens = {{0, 0, 1024, 768}, {1024, 0, 800, 600}};
  const struct {
    f::Box window;
    int left, top;
  } cases[] = {
      {{100, 50, 300, 200}, 100, 50},
      {{-200, 50, 300, 200}, -200, 50},    // 100 pixels of the title bar on screen
      {{-250, 50, 300, 200}, 362, 284},    // 50 are too few to take it by
      {{1500, 100, 300, 200}, 1500, 100},  // on the second screen
      {{1900, 100, 300, 200}, 362, 284},   // beyond both: centred on the first
      {{100, -30, 300, 200}, 362, 284},    // title bar above the screen
      {{100, 768, 300, 200}, 362, 284},
      {{-400, 50, 300, 200}, 362, 284},
      // Remembered far out: the edges must not wrap round onto a screen.
      {{INT_MAX - 100, 50, 300, 200}, 362, 284},
      {{INT_MAX, INT_MAX, 300, 200}, 362, 284},
      {{INT_MIN, 50, 300, 200}, 362, 284},
  };
  for (const auto& c : cases) {
    const f::Position p = f::OnScreen(c.window, screens);
    EXPECT_EQ(p.left, c.left) << c.window.x << "," << c.window.y;
    EXPECT_EQ(p.top, c.top) << c.window.x << "," << c.window.y;
  }
}

// Where the window was left, brought back on screen; else centred on the
// primary screen; at the origin with no screen at all.
TEST(FormPosition, RestoredElseCentred) {
  const std::vector<f::Box> screens = {{0, 0, 1024, 768}, {1024, 0, 800, 600}};
  const f::Box window{0, 0, 300, 200};
  const struct {
    std::optional<f::Position> left;
    std::vector<f::Box> screens;
    int x, y;
  } cases[] = {
      {f::Position{1500, 100}, screens, 1500, 100},
      {f::Position{1900, 100}, screens, 362, 284},
      {std::nullopt, screens, 362, 284},
      {std::nullopt, {{1024, 0, 800, 600}}, 1024 + 250, 200},
      {std::nullopt, {}, 0, 0},
      {f::Position{40, 30}, {}, 40, 30},
  };
  for (const auto& c : cases) {
    const f::Position p = f::Placement(window, c.left, c.screens);
    EXPECT_EQ(p.left, c.x);
    EXPECT_EQ(p.top, c.y);
  }
}

TEST(FormTexts, MemoryFileBesideTheProgram) {
  const struct {
    std::u16string_view program, memory;
  } cases[] = {
      {u"/opt/tools/rings", u"/opt/tools/rings.dat"},
      {u"/opt/tools/rings.exe", u"/opt/tools/rings.dat"},
      {u"/opt/tools/rings.dat", u"/opt/tools/rings.dat"},
      {u"/opt/v1.2/rings", u"/opt/v1.2/rings.dat"},  // a dot in the folder is no extension
      {u"/opt/tools/pytool.tar.py", u"/opt/tools/pytool.tar.dat"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jww::MemoryFileFor(std::u16string(c.program)), c.memory) << f::TextToUtf8(c.program);
  }
  EXPECT_EQ(f::Utf8ToText("半径"), u"半径");
  EXPECT_EQ(f::Utf8ToText(""), u"");
  EXPECT_EQ(f::Utf8ToText("\xE5\x8D"), std::nullopt);  // a character cut short
  EXPECT_EQ(f::TextToUtf8(u"半径"), "半径");
}

// Refusals quote what came from outside on one line, harmless to a terminal.
TEST(FormTexts, ShownOnOneLine) {
  const struct {
    std::string_view text, shown;
  } cases[] = {
      {"半径=2.5", "半径=2.5"},
      {"a\nb\r\tc", "a\\nb\\r\\tc"},
      {"\x1b[31m\x07", "\\u001b[31m\\u0007"},
      {"\x7f\xc2\x85", "\\u007f\\u0085"},              // DEL and a C1 control (NEL)
      {"\xff\xc3(\xe5\x8d", "\\xff\\xc3(\\xe5\\x8d"},  // no UTF-8: a byte at a time
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},             // an encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(f::ShownOnOneLine(c.text), c.shown) << c.text;
}

// Under the memory file's name the kit replaces only a memory file of its own
// (any form's, any version's), after OK and Cancel alike; anything else stays.
TEST_F(TempDir, OnlyTheKitsOwnMemoryFileIsReplaced) {
  const std::u16string memory = (dir_ / "rings.dat").u16string();
  const struct {
    const char* what;
    std::string bytes;
    bool replaced;
  } cases[] = {
      // (a value it no longer takes, which even Cancel does not write again)
      {"its own", "\xEF\xBB\xBFJwwForm 1\r\nfields radius:real\r\nvalue radius x\r\n", true},
      {"another form's", "\xEF\xBB\xBFJwwForm 1\r\nfields width:real\r\n", true},
      {"another version's, damaged", "\xEF\xBB\xBFJwwForm 2\r\n\xFF\xFE", true},
      {"someone's settings", "my own settings: 42\n", false},
      {"the rectangle's",
       "\xEF\xBB\xBF"
       "30\r\n40\r\n1\r\n2\r\n",
       false},
      {"a script", "#!/usr/bin/env python3\nimport jwwgaibu\n", false},
  };
  for (const auto& c : cases) {
    for (const char* answers : {"ok,radius=2", "cancel"}) {
      for (const bool viaLink : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + ", " + answers + (viaLink ? ", through a link" : ""));
        const fs::path file = viaLink ? dir_ / "elsewhere.txt" : dir_ / "rings.dat";
        fs::remove(dir_ / "rings.dat");
        WriteBytes(file, c.bytes);
        if (viaLink) fs::create_symlink("elsewhere.txt", dir_ / "rings.dat");
        setenv("JWW_FORM_ANSWERS", answers, 1);
        Form form(u"同心円");
        form.AddReal("radius", u"半径", u"mm", 1).SetMemoryFile(memory);
        EXPECT_NE(form.Ask().outcome, FormOutcome::Refused);
        const std::string after = ReadBytes(file);
        EXPECT_EQ(after == c.bytes, !c.replaced) << after;
        if (c.replaced) {
          EXPECT_TRUE(f::IsKitMemory(after));
        }
        EXPECT_EQ(fs::is_symlink(dir_ / "rings.dat"), viaLink);
      }
    }
  }
  // A link that names nothing is not followed to make a file.
  fs::remove(dir_ / "rings.dat");
  fs::create_symlink("made.txt", dir_ / "rings.dat");
  setenv("JWW_FORM_ANSWERS", "ok", 1);
  Form form(u"同心円");
  form.AddReal("radius", u"半径", u"mm", 1).SetMemoryFile(memory);
  EXPECT_EQ(form.Ask().outcome, FormOutcome::Ok);
  EXPECT_FALSE(fs::exists(dir_ / "made.txt"));
  unsetenv("JWW_FORM_ANSWERS");
}

// A memory file far beyond any form's is ignored, neither read whole nor
// replaced; a form whose program is named like its memory file keeps it.
TEST_F(TempDir, AHugeMemoryFileOrTheProgramItselfIsLeftAlone) {
  const fs::path huge = dir_ / "huge.dat";
  WriteBytes(huge, "\xEF\xBB\xBFJwwForm 1\r\nfields radius:real\r\nvalue radius 7\r\n");
  fs::resize_file(huge, std::uintmax_t{100} << 30);  // 100 GiB, sparse
  setenv("JWW_FORM_ANSWERS", "ok", 1);
  Form form(u"同心円");
  form.AddReal("radius", u"半径", u"mm", 1).SetMemoryFile(huge.u16string());
  const jww::FormResult r = form.Ask();
  EXPECT_EQ(r.answers.GetReal("radius"), 1);
  EXPECT_EQ(fs::file_size(huge), std::uintmax_t{100} << 30);

  const fs::path program = dir_ / "rings.dat";
  const std::string bytes = "\xEF\xBB\xBFJwwForm 1\r\n";  // even when it looks like one
  WriteBytes(program, bytes);
  jww::platform::SetProgramFilePathForTesting(program.u16string());
  Form own(u"同心円");
  own.AddReal("radius", u"半径", u"mm", 1);
  EXPECT_EQ(own.Ask().outcome, FormOutcome::Ok);
  jww::platform::SetProgramFilePathForTesting(u"");
  EXPECT_EQ(ReadBytes(program), bytes);
  unsetenv("JWW_FORM_ANSWERS");
}

// A declaration's rules, each refused by name; a real's default is kept
// exactly, so it passes every check the number passes.
TEST(FormDeclaration, RulesAreKeptAndDefaultsExact) {
  const double twoThirds = 2.0 / 3.0;
  const struct {
    const char* what;
    std::function<void(Form&)> declare;
    std::string_view refusal;  // empty: accepted
  } cases[] = {
      {"NaN", [](Form& f) { f.AddReal("r", u"", u"", std::nan("")); },
       "field r: the default is not a finite number"},
      {"infinity", [](Form& f) { f.AddReal("r", u"", u"", -HUGE_VAL); },
       "field r: the default is not a finite number"},
      {"an item twice",
       [](Form& f) {
         f.AddChoice("c", u"", {u"左", u"右", u"左"});
       },
       "field c: the item \"左\" is listed twice"},
      {"an item on two lines",
       [](Form& f) {
         f.AddChoice("c", u"", {u"a\nb", u"c"}, 1);
       },
       "field c: the item \"a\\nb\" holds a line break"},
      {"a key with ESC", [](Form& f) { f.AddReal("\x1b[2J", u"", u"", 1); },
       "field \\u001b[2J: a key is ASCII letters"},
      {"too many fields",
       [](Form& f) {
         for (std::size_t i = 0; i <= jww::kFormMostFields; ++i)
           f.AddCheckBox("f" + std::to_string(i), u"", false);
       },
       "field f500: a form holds at most 500 fields"},
      {"two thirds within two thirds",
       [&](Form& f) { f.AddReal("r", u"", u"", twoThirds, FormCheck::Between(0, twoThirds, u"")); },
       ""},
  };
  setenv("JWW_FORM_ANSWERS", "ok", 1);
  for (const auto& c : cases) {
    Form form(u"t");
    c.declare(form.SetMemoryFile(u""));
    const jww::FormResult r = form.Ask();
    if (c.refusal.empty()) {
      EXPECT_EQ(r.outcome, FormOutcome::Ok) << c.what << ": " << r.refusal;
    } else {
      EXPECT_EQ(r.outcome, FormOutcome::Refused) << c.what;
      EXPECT_NE(r.refusal.find(c.refusal), std::string::npos) << c.what << ": " << r.refusal;
    }
  }
  for (const double exact : {twoThirds, 9007199254740992.0, 0.1, 1e300, -5e-324}) {
    Form form(u"t");
    form.AddReal("r", u"", u"", exact).SetMemoryFile(u"");
    EXPECT_EQ(form.Ask().answers.GetReal("r"), exact);
  }
  unsetenv("JWW_FORM_ANSWERS");
}

// Answers that refuse the form are quoted on one line, whatever they hold.
TEST(FormHeadless, RefusalsAreOneLineWhateverTheAnswers) {
  const struct {
    const char* answers;
    std::string_view quoted;
  } cases[] = {
      {"ok\x1b]0;owned\x07", "not \"ok\\u001b]0;owned\\u0007\""},
      {"ok,r=1\nrm", "r=1\\nrm is refused"},
      {"ok,\xff=1", "the form has no field \\xff"},
      {"\xc3", "not \"\\xc3\""},
  };
  for (const auto& c : cases) {
    setenv("JWW_FORM_ANSWERS", c.answers, 1);
    Form form(u"t");
    form.AddReal("r", u"", u"", 1).SetMemoryFile(u"");
    const jww::FormResult r = form.Ask();
    EXPECT_EQ(r.outcome, FormOutcome::Refused);
    EXPECT_NE(r.refusal.find(c.quoted), std::string::npos) << r.refusal;
    EXPECT_EQ(r.refusal.find_first_of("\n\r\x1b\x07"), std::string::npos) << r.refusal;
    EXPECT_TRUE(f::Utf8ToText(r.refusal)) << r.refusal;  // UTF-8 throughout
  }
  unsetenv("JWW_FORM_ANSWERS");
}

// A form moved from is empty: it takes no fields and is refused, never crashes.
TEST(FormDeclaration, MovedFromIsEmptyAndRefused) {
  Form form(u"t");
  form.AddReal("r", u"", u"", 1).SetMemoryFile(u"");
  Form taken(std::move(form));
  form.AddReal("s", u"", u"", 2).AddChoice("c", u"", {u"a"}).SetMemoryFile(u"x.dat");
  setenv("JWW_FORM_ANSWERS", "ok", 1);
  const jww::FormResult r = form.Ask();
  EXPECT_EQ(r.outcome, FormOutcome::Refused);
  EXPECT_EQ(r.refusal, "form: moved from, it has no fields to ask");
  EXPECT_EQ(taken.Ask().answers.GetReal("r"), 1);
  form = std::move(taken);
  EXPECT_EQ(form.Ask().answers.GetReal("r"), 1);
  unsetenv("JWW_FORM_ANSWERS");
  EXPECT_FALSE(fs::exists("x.dat"));
}

// Form::Ask answered headless, as a tool's test answers it: values, the memory
// file written, and a broken declaration refused by name.
TEST_F(TempDir, AskAnsweredHeadless) {
  const std::u16string memory = (dir_ / "rings.dat").u16string();
  auto form = [&] {
    Form form(u"同心円");
    form.AddReal("radius", u"半径：", u"mm", 10, FormCheck::GreaterThan(0, u"正の数"))
        .AddInteger("count", u"本数：", u"", 3)
        .AddChoice("side", u"向き", {u"左", u"右"}, 1)
        .SetMemoryFile(memory);
    return form;
  };
  setenv("JWW_FORM_ANSWERS", "ok,radius=2.5", 1);
  jww::FormResult r = form().Ask();
  ASSERT_EQ(r.outcome, FormOutcome::Ok) << r.refusal;
  EXPECT_EQ(r.answers.GetReal("radius"), 2.5);
  EXPECT_EQ(r.answers.GetInteger("count"), 3);
  EXPECT_EQ(r.answers.GetChoice("side"), 1);
  EXPECT_EQ(r.answers.GetText("side"), u"右");
  EXPECT_EQ(r.answers.GetReal("nothing"), 0);

  // Remembered: the next OK offers 2.5 again; Cancel keeps what was accepted.
  setenv("JWW_FORM_ANSWERS", "cancel", 1);
  EXPECT_EQ(form().Ask().outcome, FormOutcome::Cancel);
  setenv("JWW_FORM_ANSWERS", "ok", 1);
  r = form().Ask();
  EXPECT_EQ(r.answers.GetReal("radius"), 2.5);

  setenv("JWW_FORM_ANSWERS", "ok,radius=-1", 1);
  r = form().Ask();
  EXPECT_EQ(r.outcome, FormOutcome::Refused);
  EXPECT_NE(r.refusal.find("form \"同心円\": JWW_FORM_ANSWERS: radius=-1 is refused: 半径: 正の数"),
            std::string::npos)
      << r.refusal;

  Form broken(u"x");
  broken.AddReal("a b", u"", u"", 1).SetMemoryFile(memory);
  r = broken.Ask();
  EXPECT_EQ(r.outcome, FormOutcome::Refused);
  EXPECT_NE(r.refusal.find("field a b: a key is ASCII letters, digits and _"), std::string::npos)
      << r.refusal;
  Form refusing(u"x");
  refusing.AddReal("a", u"", u"", 0, FormCheck::GreaterThan(0, u"")).SetMemoryFile(memory);
  EXPECT_EQ(refusing.Ask().outcome, FormOutcome::Refused);
  unsetenv("JWW_FORM_ANSWERS");
}

// RunTool headless on an exchange file of our own: the fields and checks of the
// drawing, what is remembered of them, texts the file's encoding cannot hold,
// draw functions that cancel, and a file that cannot be read.
class RunToolHeadless : public TempDir {
 protected:
  // A drawing of two lines spanning (0, 0) to (40, 10): its centre is (20, 5).
  std::string Drawing(bool utf8) const {
    return std::string(utf8 ? "\xEF\xBB\xBF" : "") + "lc2\r\n0 0 40 0\r\n0 10 40 10\r\n";
  }
  struct Run {
    int status;
    std::string file;    // the exchange file afterwards
    std::string stderr;  // what the run said
  };
  Run RunWith(const char* answers, const std::string& exchange, jww::FormOffer offer,
              const jww::DrawFunction& draw) {
    const fs::path file = dir_ / "JWC_TEMP.TXT";
    WriteBytes(file, exchange);
    Form form(u"移動");
    form.AddReal(
            "dx", u"X：", u"mm", [](const TJGdata& jg) { return jww::Extents(jg).CentreX(); },
            FormCheck::WithDrawing([](const TJGdata& jg, double v) -> std::u16string {
              return v <= jww::Extents(jg).Width() ? u"" : u"幅を超えています。";
            }),
            offer)
        .AddText("title", u"表題：", u"")
        .SetMemoryFile((dir_ / "tool.dat").u16string());
    setenv("JWW_FORM_ANSWERS", answers, 1);
    TJGdata jg;
    testing::internal::CaptureStderr();
    const int status = jww::RunTool(form, jg, file.u16string(), draw);
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv("JWW_FORM_ANSWERS");
    return {status, ReadBytes(file), said};
  }
  std::string Memory() const { return ReadBytes(dir_ / "tool.dat"); }
};

// The draw function of the cases: a line to the answer, the title as a text.
jww::DrawResult LineTo(TJGdata& jg, const jww::FormAnswers& a) {
  jg.S_Line(0, 0, a.GetReal("dx"), 0);
  jg.S_Text(0, 0, 0, 1, 0, a.GetText("title"));
  return true;
}

TEST_F(RunToolHeadless, FieldsTakeTheSelectionAndOnlyTypedValuesAreRemembered) {
  const auto remembered = jww::FormOffer::Remembered;
  Run r = RunWith("ok,title=A", Drawing(false), remembered, LineTo);
  ASSERT_EQ(r.status, 0) << r.stderr;
  EXPECT_EQ(r.file, "0 0 20 0\r\nch 0 0 1 0 \"A\r\n");  // the centre offered and taken
  EXPECT_EQ(Memory().find("value dx"), std::string::npos) << "the drawing's value is not kept";

  r = RunWith("ok,dx=7,title=A", Drawing(false), remembered, LineTo);
  EXPECT_EQ(r.file, "0 0 7 0\r\nch 0 0 1 0 \"A\r\n");
  EXPECT_NE(Memory().find("value dx 7\r\n"), std::string::npos);
  r = RunWith("ok", Drawing(false), remembered, LineTo);  // what was typed is offered again
  EXPECT_EQ(r.file, "0 0 7 0\r\nch 0 0 1 0 \"A\r\n");
  r = RunWith("ok", Drawing(false), jww::FormOffer::Drawing, LineTo);  // the drawing's, always
  EXPECT_EQ(r.file, "0 0 20 0\r\nch 0 0 1 0 \"A\r\n");

  // The check sees the selection: 41 is wider than it.
  r = RunWith("ok,dx=41", Drawing(false), remembered, LineTo);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.file, Drawing(false));
  EXPECT_NE(r.stderr.find("dx=41 is refused: X: 幅を超えています。"), std::string::npos)
      << r.stderr;
}

TEST_F(RunToolHeadless, TextsTheFileCannotHoldAreRefusedUnlessItIsUtf8) {
  // U+2300 and U+1F600 have no place in CP932; "あ" has.
  const char* answers = "ok,title=⌀ 100 あ😀⌀";
  Run r = RunWith(answers, Drawing(false), jww::FormOffer::Remembered, LineTo);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.file, Drawing(false));
  EXPECT_NE(r.stderr.find("表題: 「⌀😀」は図面の文字コードで書けません。"), std::string::npos)
      << r.stderr;
  r = RunWith(answers, Drawing(true), jww::FormOffer::Remembered, LineTo);
  EXPECT_EQ(r.status, 0) << r.stderr;
  EXPECT_EQ(r.file,
            "\xEF\xBB\xBF"
            "0 0 20 0\r\nch 0 0 1 0 \"⌀ 100 あ😀⌀\r\n");
}

TEST_F(RunToolHeadless, DrawMayCancelAndAFileThatCannotBeReadIsNoDrawing) {
  const struct {
    const char* name;
    jww::DrawFunction draw;
    std::string says;
  } cancels[] = {
      {"false",
       [](TJGdata& jg, const jww::FormAnswers&) {
         jg.S_Line(0, 0, 1, 1);
         return false;
       },
       ""},
      {"with a message",
       [](TJGdata&, const jww::FormAnswers&) {
         return jww::DrawResult::Cancel(u"図形を選択して下さい。");
       },
       "図形を選択して下さい。\n"},
  };
  for (const auto& c : cancels) {
    const Run r = RunWith("ok", Drawing(false), jww::FormOffer::Remembered, c.draw);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.file, Drawing(false)) << c.name;
    EXPECT_EQ(r.stderr, c.says) << c.name;
  }
  // A UTF-8 mark before bytes that are no UTF-8: exit 1, the file untouched.
  const std::string undecodable =
      "\xEF\xBB\xBF"
      "0 0 \xFF 1\r\n";
  const Run r = RunWith("ok", undecodable, jww::FormOffer::Remembered, LineTo);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.file, undecodable);
  EXPECT_NE(r.stderr.find("JWC_TEMP.TXT: cannot be decoded"), std::string::npos) << r.stderr;
}

// A drawing's field asked without a drawing refuses the form by name.
TEST(FormDrawing, AskedWithoutADrawingIsRefused) {
  Form form(u"x");
  form.AddReal("dx", u"", u"", [](const TJGdata&) { return 1.0; }).SetMemoryFile(u"");
  setenv("JWW_FORM_ANSWERS", "ok", 1);
  const jww::FormResult r = form.Ask();
  unsetenv("JWW_FORM_ANSWERS");
  EXPECT_EQ(r.outcome, FormOutcome::Refused);
  EXPECT_NE(r.refusal.find("takes its value from the drawing"), std::string::npos) << r.refusal;
  TJGdata drawing;
  setenv("JWW_FORM_ANSWERS", "ok", 1);
  const jww::FormResult asked = form.Ask(drawing);
  unsetenv("JWW_FORM_ANSWERS");
  EXPECT_EQ(asked.answers.GetReal("dx"), 1.0);
}
