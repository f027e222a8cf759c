// File-system paths to and from the UTF-8 of the command line and of messages.
// Always through the UTF-8 form: a narrow std::string would be read in the ANSI
// code page on Windows, which cannot hold every name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace jww {

namespace cli {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// With the system's own separator throughout ("C:\\a\\b" on Windows, even for a
// path given as "C:/a/b"), so that a path shown reads as one.
inline std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string s = std::filesystem::path(path).make_preferred().u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace cli

}  // namespace jww
