// The POSIX file calls of the platform layer, each through the fault seam
// (FileCalls.h), and what its reading and writing halves share. Not for use
// outside src/platform/posix/, but for the exchange program's own file calls
// (cli/posix/), which the seam reaches too.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "src/platform/FileCalls.h"
#include "support/JwwFileFailure.h"

namespace jww {

namespace platform::posix {

// How often a call the system could not make at once (EAGAIN) is tried again
// before its failure stands; a call cut off by a signal (EINTR) always is.
inline constexpr int kMostAgains = 8;

inline bool TryAgain(int error, int& agains) {
  return error == EINTR || (error == EAGAIN && agains++ < kMostAgains);
}

// A call made through the seam: an injected fault fails it unmade, with that
// errno; `failed` is the call's result on failure.
template <class Result, class Make>
Result Through(FileCall which, Result failed, Make make) {
  int agains = 0;
  for (;;) {
    const int fault = internal::InjectedFault(which);
    Result result = failed;
    if (fault != 0)
      errno = fault;
    else
      result = make();
    if (result != failed || !TryAgain(errno, agains)) return result;
  }
}

// A read or write of n bytes at most, which the seam may make move fewer.
template <class Make>
ssize_t Moved(FileCall which, std::size_t n, Make make) {
  int agains = 0;
  for (;;) {
    std::size_t bytes = n;
    const int fault = internal::InjectedFault(which, bytes);
    ssize_t result = -1;
    if (fault != 0)
      errno = fault;
    else
      result = make(bytes < n ? bytes : n);
    if (result >= 0 || !TryAgain(errno, agains)) return result;
  }
}

inline int Open(const char* path, int flags, mode_t mode = 0) {
  return Through(FileCall::Open, -1, [&] { return ::open(path, flags, mode); });
}
inline int Stat(const char* path, struct stat& st) {
  return Through(FileCall::Stat, -1, [&] { return ::stat(path, &st); });
}
inline int FileStat(int fd, struct stat& st) {
  return Through(FileCall::Stat, -1, [&] { return ::fstat(fd, &st); });
}
inline int LinkStat(const char* path, struct stat& st) {
  return Through(FileCall::LinkStat, -1, [&] { return ::lstat(path, &st); });
}
inline ssize_t ReadLink(const char* path, char* buf, std::size_t n) {
  return Through(FileCall::ReadLink, ssize_t{-1}, [&] { return ::readlink(path, buf, n); });
}
inline ssize_t Read(int fd, char* p, std::size_t n) {
  return Moved(FileCall::Read, n, [&](std::size_t m) { return ::read(fd, p, m); });
}
inline ssize_t Write(int fd, const char* p, std::size_t n) {
  return Moved(FileCall::Write, n, [&](std::size_t m) { return ::write(fd, p, m); });
}
inline off_t Seek(int fd, off_t to) {
  return Through(FileCall::Seek, off_t{-1}, [&] { return ::lseek(fd, to, SEEK_SET); });
}
inline int Truncate(int fd, off_t size) {
  return Through(FileCall::Truncate, -1, [&] { return ::ftruncate(fd, size); });
}
inline int Sync(int fd) {
  return Through(FileCall::Sync, -1, [&] { return ::fsync(fd); });
}
inline int Rename(const char* from, const char* to) {
  return Through(FileCall::Rename, -1, [&] { return ::rename(from, to); });
}
inline int Unlink(const char* path) {
  return Through(FileCall::Unlink, -1, [&] { return ::unlink(path); });
}
inline int Chmod(int fd, mode_t mode) {
  return Through(FileCall::Chmod, -1, [&] { return ::fchmod(fd, mode); });
}
inline DIR* OpenDir(const char* path) {
  return Through(FileCall::ListDir, static_cast<DIR*>(nullptr), [&] { return ::opendir(path); });
}
inline void* Map(std::size_t length) {
  return Through(FileCall::Map, MAP_FAILED, [&] {
    return ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  });
}
// The descriptor is given up whatever the result (as Linux does), so a close
// is never tried again: a failure is the last report of a failed write.
inline int Close(int fd) {
  const int fault = internal::InjectedFault(FileCall::Close);
  const int result = ::close(fd);
  if (fault == 0) return result;
  errno = fault;
  return -1;
}

// The file-system name of a text, or false with the reason: a name that has
// no exact byte form (a lone surrogate that stands for no byte, an embedded
// NUL) would address some other file.
bool NameFor(const std::u16string& name, std::string& bytes, FileFault fault,
             jww::FileFailure& why);
// The same without the reason.
bool NameBytes(const std::u16string& name, std::string& bytes);
// Why something that is not a regular file is not read (or written).
jww::FileFailure NotRegular(mode_t mode, FileFault fault = FileFault::CannotRead);
// The directory part of a path, "." for a bare name.
std::string DirectoryOf(const std::string& path);

}  // namespace platform::posix

}  // namespace jww
