// Files on POSIX systems: names are UTF-8 byte strings.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace platform {
namespace {

// The file-system name of a text. A name that has no exact byte form (a lone
// surrogate, an embedded NUL) would address some other file, so it is refused.
bool NameBytes(const std::u16string& name, std::string& bytes) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c == 0) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  bytes = Utf8Encode(name);
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Read straight into the buffer; a file that grows meanwhile is read whole.
  std::size_t size = static_cast<std::size_t>(st.st_size);
  bytes.resize(size + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      ::close(fd);
      bytes.clear();
      return false;
    }
  }
  ::close(fd);
  bytes.resize(done);
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else {
      ::close(fd);
      return false;
    }
  }
  // A failing close can be the first report of a failed write.
  return ::close(fd) == 0;
}

}  // namespace

bool ReadTextLines(const std::u16string& path, std::vector<std::u16string>& lines,
                   TextEncoding& encoding) {
  lines.clear();
  std::string name;
  std::string bytes;
  if (!NameBytes(path, name) || !ReadWholeFile(name, bytes)) return false;
  return internal::DecodeTextFile(bytes, lines, encoding);
}

bool WriteTextLines(const std::u16string& path, const std::vector<std::u16string>& lines,
                    bool utf8WithMark) {
  std::string name;
  if (!NameBytes(path, name)) return false;
  return WriteWholeFile(name, internal::EncodeTextFile(lines, utf8WithMark));
}

std::u16string ProgramFilePath() {
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t len = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (len < 0) return std::u16string();
    if (static_cast<std::size_t>(len) < buf.size()) {
      const std::string_view bytes(buf.data(), static_cast<std::size_t>(len));
      std::u16string path;
      if (Utf8Decode(bytes, path)) return path;
      // Not UTF-8: keep the path recognisable; such a name cannot be opened
      // again, which leaves the program's files alone rather than others.
      path.clear();
      for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        path.push_back(b < 0x80 ? static_cast<char16_t>(b) : u'\uFFFD');
      }
      return path;
    }
    if (buf.size() >= (1u << 20)) return std::u16string();
    buf.resize(buf.size() * 2);
  }
}

bool FileExists(const std::u16string& name) {
  std::string bytes;
  if (!NameBytes(name, bytes)) return false;
  struct stat st {};
  return ::stat(bytes.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileDelete(const std::u16string& name) {
  std::string bytes;
  if (!NameBytes(name, bytes)) return false;
  struct stat st {};
  // Only files: a directory of that name is never removed.
  if (::lstat(bytes.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(bytes.c_str()) == 0;
}

}  // namespace platform
