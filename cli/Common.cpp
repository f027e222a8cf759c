#include "cli/Common.h"

#include <iostream>

#include "platform/Platform.h"

namespace cli {

int UsageError(const std::string& sub, const std::string& message) {
  std::cerr << "exchange " << sub << ": " << message << "\n"
            << "Try 'exchange " << sub << " --help'.\n";
  return 2;
}

bool PathToText(const std::string& path, string& text) { return platform::Utf8Decode(path, text); }

bool LoadDrawing(TJGdata& g, const std::string& path, const std::string& sub) {
  string name;
  if (!PathToText(path, name)) {
    std::cerr << "exchange " << sub << ": " << path << ": the file name is not UTF-8\n";
    return false;
  }
  if (!platform::FileExists(name)) {
    std::cerr << "exchange " << sub << ": " << path << ": no such file\n";
    return false;
  }
  if (!g.OpenTempFile(name)) {
    std::cerr << "exchange " << sub << ": " << path << ": cannot be read or decoded\n";
    return false;
  }
  return true;
}

const char* EncodingName(platform::TextEncoding e) {
  switch (e) {
    case platform::TextEncoding::Ansi:
      return "CP932";
    case platform::TextEncoding::Utf8:
      return "UTF-8 with mark";
    case platform::TextEncoding::Utf16LE:
      return "UTF-16 LE with mark";
    case platform::TextEncoding::Utf16BE:
      return "UTF-16 BE with mark";
  }
  return "?";
}

std::string TextToUtf8(const string& s) { return platform::Utf8Encode(s); }

}  // namespace cli
