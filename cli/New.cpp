// `exchange new`: writes a new tool project that builds against the installed
// SDK: a source with a two-field form, its build (C++) or launcher (Python), a
// README and a test that runs the tool under `exchange host` with the form
// answered headless. The files are templates built into the program.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/Args.h"
#include "cli/Common.h"
#include "cli/Json.h"
#include "cli/NewTemplates.h"
#include "cli/Paths.h"
#include "exchange/JwwText.h"
#include "src/platform/Platform.h"
#include "support/ToolServices.h"

namespace jww {

namespace cli {

namespace fs = std::filesystem;

namespace {

struct ProjectFile {
  std::string_view name;  // {{NAME}} stands for the tool's name (see Fill)
  std::string_view text;
  bool program;  // started by the host or the shell: executable
};

const std::array<ProjectFile, 4> kCppProject = {{
    {"{{NAME}}.cpp", newproject::kCppSource, false},
    {"CMakeLists.txt", newproject::kCppCMakeLists, false},
    {"test_{{NAME}}.cmake", newproject::kCppTest, false},
    {"README.md", newproject::kCppReadme, false},
}};

const std::array<ProjectFile, 4> kPythonProject = {{
    {"{{NAME}}.py", newproject::kPythonSource, true},
    {"{{NAME}}", newproject::kPythonLauncher, true},
    {"test_{{NAME}}.py", newproject::kPythonTest, false},
    {"README.md", newproject::kPythonReadme, false},
}};

// What the templates' placeholders stand for.
struct Filling {
  std::string_view placeholder;
  std::string text;
};

std::string Replaced(std::string_view text, std::string_view placeholder, const std::string& by) {
  std::string out;
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find(placeholder, at);
    out += text.substr(at, next - at);
    if (next == std::string_view::npos) return out;
    out += by;
    at = next + placeholder.size();
  }
}

std::string Fill(std::string_view text, const std::vector<Filling>& fillings) {
  std::string out(text);
  for (const Filling& f : fillings) out = Replaced(out, f.placeholder, f.text);
  return out;
}

// A text as a Python string literal (the file is UTF-8).
std::string PythonLiteral(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

// This program, and the SDK it belongs to: the directory above the one it
// lies in (PREFIX/bin/exchange).
fs::path OwnFile() { return PathFromUtf8(ToUtf8(ProgramFile())); }
fs::path OwnPrefix() { return OwnFile().parent_path().parent_path(); }

// A name that serves as a file name, a CMake target and a Python module's:
// ASCII letters, digits and _, beginning with a letter.
bool ToolNameWellFormed(const std::string& name) {
  if (name.empty() || !((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')))
    return false;
  for (char c : name) {
    const bool word =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!word) return false;
  }
  return true;
}

bool WriteFile(const fs::path& path, const std::string& text, bool program) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return false;
  }
  if (!program) return true;
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, ec);
  return !ec;
}

// Whether UTF-8 text holds a character a terminal acts on: C0, DEL or C1.
bool HoldsControls(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    const bool c1 = u == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (u < 0x20 || u == 0x7F || c1) return true;
  }
  return false;
}

// A word of a command line printed for pasting into a POSIX shell (Linux's, or
// MSYS2's on Windows), quoted where it needs to be so that the shell takes it
// as that one word, as it stands: "dir/tool" as it is, "my dir/$(x)" as
// 'my dir/$(x)'; a word with control characters as $'...' with escapes, so
// that printing it acts on no terminal.
std::string ShellWord(std::string_view word) {
  // Letters, digits and these stand for themselves in every POSIX shell.
  constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./,:+@%";
  if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos)
    return std::string(word);
  const bool printable =
      !HoldsControls(word) && platform::Utf8FormOf(word) != platform::Utf8Form::NotUtf8;
  std::string quoted;
  if (printable) {
    // Inside single quotes nothing is special but the quote itself, which is
    // closed, given escaped, and opened again.
    quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  // A control character (or a byte that is no UTF-8) would act on the terminal
  // it is shown on: written as an escape of $'...', which the shell undoes.
  quoted = "$'";
  for (const char c : word) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\'' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (u < 0x20 || u >= 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      quoted += hex;
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The launcher's line that finds the SDK's Python module, where this SDK has
// one installed; else none (the module is then Python's own to find).
std::string ModuleLine(const fs::path& prefix) {
  const std::string_view site = JWW_PYTHON_SITE;
  std::error_code ec;
  if (site.empty() || !fs::is_directory(prefix / PathFromUtf8(std::string(site)) / "jwwgaibu", ec))
    return "";
  std::string line = "PYTHONPATH=";
  line += ShellWord(PathToUtf8(prefix / PathFromUtf8(std::string(site))));
  line += "\"${PYTHONPATH:+:$PYTHONPATH}\"\nexport PYTHONPATH\n";
  return line;
}

// How the project is built and tested on Windows: in MSYS2's MINGW64 shell
// against the SDK's own folder (this program's bin\..), the paths with "/",
// which that shell and CMake both read. Only a Windows build calls it.
[[maybe_unused]] void PrintWindowsBuildHint(const fs::path& dir) {
  const fs::path sdk = OwnPrefix();
  const auto slashed = [](const fs::path& p) {
    const std::u8string s = p.generic_u8string();
    return std::string(s.begin(), s.end());
  };
  const std::string where = ShellWord(slashed(dir)), build = ShellWord(slashed(dir / "build"));
  std::cout << "Build and test it (in MSYS2's MINGW64 shell):\n"
            << "  cmake -S " << where << " -B " << build << " -G Ninja"
            << " -DCMAKE_PREFIX_PATH=" << ShellWord(slashed(sdk)) << "\n"
            << "  cmake --build " << build << " && ctest --test-dir " << build << "\n";
}

template <std::size_t N>
int WriteProject(const fs::path& dir, const std::string& name,
                 const std::array<ProjectFile, N>& files, bool python) {
  const fs::path prefix = OwnPrefix();
  const std::vector<Filling> fillings = {
      {"{{NAME}}", name},
      {"{{MODULE}}", ModuleLine(prefix)},
      {"{{EXCHANGE}}", PythonLiteral(PathToUtf8(OwnFile()))},
  };
  std::error_code ec;
  if (fs::exists(fs::symlink_status(dir, ec)) || !fs::create_directories(dir, ec)) {
    std::cerr << "exchange new: " << ShownBytes(PathToUtf8(dir))
              << (ec ? ": cannot be made" : ": already exists") << "; nothing written\n";
    return 1;
  }
  std::string written;
  for (const ProjectFile& f : files) {
    const std::string fileName = Fill(f.name, fillings);
    if (!WriteFile(dir / PathFromUtf8(fileName), Fill(f.text, fillings), f.program)) {
      std::cerr << "exchange new: " << ShownBytes(PathToUtf8(dir / PathFromUtf8(fileName)))
                << ": cannot be written; nothing kept\n";
      fs::remove_all(dir, ec);
      return 1;
    }
    written += (written.empty() ? "" : ", ") + fileName;
  }
  const std::string where = PathToUtf8(dir);
  std::cout << "exchange new: wrote " << ShownBytes(where) << ": " << written << "\n";
  // Lines to paste into the shell: the directory quoted as one word, whatever
  // it holds.
  const std::string build = ShellWord(PathToUtf8(dir / "build"));
  if (python) {
    std::cout << "Test it:  cd " << ShellWord(where) << " && python3 -m unittest -v test_" << name
              << "\n";
  } else if (newproject::kWindows) {
    PrintWindowsBuildHint(dir);
  } else {
    std::cout << "Build and test it:\n"
              << "  cmake -S " << ShellWord(where) << " -B " << build
              << " -DCMAKE_PREFIX_PATH=" << ShellWord(PathToUtf8(prefix)) << "\n"
              << "  cmake --build " << build << " && ctest --test-dir " << build << "\n";
  }
  return 0;
}

}  // namespace

std::string NewHelp() {
  return "Usage: exchange new [--python] DIR\n"
         "Writes a new tool project into the directory DIR (which must not exist);\n"
         "the tool is named after DIR's last part (ASCII letters, digits and _,\n"
         "from a letter). The tool asks a radius and a count in a form and draws\n"
         "that many circles; the project builds against the installed SDK and its\n"
         "test runs the tool under `exchange host` with the form answered headless\n"
         "(JWW_FORM_ANSWERS).\n"
         "  (C++)     NAME.cpp, CMakeLists.txt (Linux, and Windows with the SDK's\n"
         "            toolchain file), test_NAME.cmake (run by ctest), README.md\n"
         "  --python  NAME.py, the launcher NAME the host starts, test_NAME.py\n"
         "            (python3 -m unittest), README.md; the launcher finds the\n"
         "            module jwwgaibu of the SDK this program belongs to, the test\n"
         "            this program: no PATH or PYTHONPATH to set; not on Windows,\n"
         "            whose SDK has no Python module\n"
         "Exit status: 0 when the project was written, 1 when DIR exists or a file\n"
         "could not be written (then nothing is kept), 2 for bad usage.\n";
}

int NewMain(const std::vector<std::string>& args) {
  ParsedArgs a;
  int status = 0;
  if (!ParseArgs("new", args, {{"--python", ""}}, 1, NewHelp, a, status)) return status;
  if (a.files.empty()) return UsageError("new", "expects the project's directory DIR");
  fs::path dir = PathFromUtf8(a.files[0]).lexically_normal();
  if (dir.filename().empty()) dir = dir.parent_path();  // "tool/" is the directory tool
  const std::string name = PathToUtf8(dir.filename());
  if (!ToolNameWellFormed(name))
    return UsageError("new", "the tool's name \"" + ShownBytes(name) +
                                 "\" must be ASCII letters, digits and _, beginning with a letter");
  const bool python = a.Has("--python");
  if (python && newproject::kWindows)
    return UsageError("new",
                      "--python: the SDK for Windows has no Python module; "
                      "a tool for Windows is written in C++ (exchange new DIR)");
  return python ? WriteProject(dir, name, kPythonProject, true)
                : WriteProject(dir, name, kCppProject, false);
}

}  // namespace cli

}  // namespace jww
