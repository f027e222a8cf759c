// Files on POSIX systems: names are UTF-8 byte strings, and a byte that is no
// UTF-8 stands in a name's text as the lone surrogate U+DC00 + the byte. What
// reading (FileReading.cpp) and writing (FileWriting.cpp) share, and the
// questions asked of a name.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"
#include "src/platform/posix/SystemFiles.h"

namespace jww {

namespace platform {

namespace internal {

jww::FileFailure SystemFailure(jww::FileFault fault, int code) {
  const std::string text = std::generic_category().message(code);
  std::u16string message;
  if (!Utf8Decode(text, message)) message = AnsiDecode(text);
  return {fault, code, std::move(message), {}};
}

jww::FileFailure LastSystemFailure(jww::FileFault fault) { return SystemFailure(fault, errno); }

int NoMemoryCode() { return ENOMEM; }
int BadSequenceCode() { return EILSEQ; }

}  // namespace internal

namespace posix {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// A lone surrogate that stands for a byte that is no UTF-8 (Utf8DecodeEscaping).
bool IsEscapedByte(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

}  // namespace

bool NameBytes(const std::u16string& name, std::string& bytes) {
  if (name.empty()) return false;
  bytes.clear();
  std::size_t from = 0;  // the text not yet encoded
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c == 0) return false;
    if (IsHigh(c)) {
      if (i + 1 >= name.size() || !IsLow(name[i + 1])) return false;
      ++i;
    } else if (IsLow(c)) {
      if (!IsEscapedByte(c)) return false;
      internal::AppendUtf8(bytes, std::u16string_view(name).substr(from, i - from));
      bytes.push_back(static_cast<char>(c - 0xDC00));
      from = i + 1;
    }
  }
  internal::AppendUtf8(bytes, std::u16string_view(name).substr(from));
  return true;
}

bool NameFor(const std::u16string& name, std::string& bytes, FileFault fault,
             jww::FileFailure& why) {
  if (NameBytes(name, bytes)) return true;
  why = name.empty() ? internal::SystemFailure(FileFault::NotFound, ENOENT)
                     : internal::OwnFailure(fault, EINVAL,
                                            u"the name holds a character no file name can hold");
  return false;
}

jww::FileFailure NotRegular(mode_t mode, FileFault fault) {
  if (S_ISDIR(mode)) return internal::SystemFailure(FileFault::IsDirectory, EISDIR);
  const char16_t* what = S_ISFIFO(mode)                   ? u"not a regular file but a pipe"
                         : S_ISSOCK(mode)                 ? u"not a regular file but a socket"
                         : S_ISCHR(mode) || S_ISBLK(mode) ? u"not a regular file but a device"
                                                          : u"not a regular file";
  return internal::OwnFailure(fault, 0, what);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace posix

std::u16string ProgramFilePath() {
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t len = posix::ReadLink("/proc/self/exe", buf.data(), buf.size());
    if (len < 0) return std::u16string();
    if (static_cast<std::size_t>(len) < buf.size())
      return Utf8DecodeEscaping(std::string_view(buf.data(), static_cast<std::size_t>(len)));
    if (buf.size() >= (1u << 20)) return std::u16string();
    buf.resize(buf.size() * 2);
  }
}

bool FileExists(const std::u16string& name) {
  std::string bytes;
  if (!posix::NameBytes(name, bytes)) return false;
  struct stat st {};
  return posix::Stat(bytes.c_str(), st) == 0 && S_ISREG(st.st_mode);
}

NameHolds WhatIsAt(const std::u16string& name, std::uint64_t& size) {
  size = 0;
  std::string bytes;
  struct stat st {};
  if (!posix::NameBytes(name, bytes)) return NameHolds::SomethingElse;
  if (posix::Stat(bytes.c_str(), st) != 0) {
    if (errno != ENOENT) return NameHolds::SomethingElse;
    // A link that names nothing is something, not nothing.
    return posix::LinkStat(bytes.c_str(), st) != 0 && errno == ENOENT ? NameHolds::Nothing
                                                                      : NameHolds::SomethingElse;
  }
  if (!S_ISREG(st.st_mode)) return NameHolds::SomethingElse;
  size = static_cast<std::uint64_t>(st.st_size);
  return NameHolds::RegularFile;
}

bool SameFile(const std::u16string& a, const std::u16string& b) {
  std::string bytesA, bytesB;
  struct stat stA {
  }, stB{};
  return posix::NameBytes(a, bytesA) && posix::NameBytes(b, bytesB) &&
         posix::Stat(bytesA.c_str(), stA) == 0 && posix::Stat(bytesB.c_str(), stB) == 0 &&
         stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

bool FileDelete(const std::u16string& name) {
  std::string bytes;
  if (!posix::NameBytes(name, bytes)) return false;
  struct stat st {};
  // Only what FileExists calls a file (or a link): never a directory, a device
  // or a socket, even when the program runs with the rights to remove one.
  if (posix::LinkStat(bytes.c_str(), st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
    return false;
  }
  return posix::Unlink(bytes.c_str()) == 0;
}

}  // namespace platform

}  // namespace jww
