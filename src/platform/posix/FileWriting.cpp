// Writing files on POSIX systems, so that a failure never costs the user the
// file that was there: the bytes go into a new file beside it, which replaces
// it only once it is whole; where no such file can be made, the file is
// written in place and its old bytes put back should that fail.
#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"
#include "src/platform/posix/SystemFiles.h"

namespace jww {

namespace platform {

namespace {

using internal::LastSystemFailure;
using internal::SystemFailure;
using jww::FileFault;

// The most links followed from a name, as the system itself follows them.
constexpr int kMostLinks = 40;

// What the symbolic link at `path` names, or false with the reason.
bool LinkText(const std::string& path, std::string& text, jww::FileFailure& why) {
  text.assign(4096, '\0');  // a link's text is shorter than the longest path
  const ssize_t n = posix::ReadLink(path.c_str(), text.data(), text.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) {
    why = n < 0 ? LastSystemFailure(FileFault::CannotWrite)
                : SystemFailure(FileFault::CannotWrite, ENAMETOOLONG);
    return false;
  }
  text.resize(static_cast<std::size_t>(n));
  return true;
}

// Where the bytes of a name finally land (`at`): a symbolic link is written
// through to the file it names (a link whose file is not there yet too), so
// that the link stays a link, as writing it in place would keep it. False, with
// the reason, when what the name is cannot be told.
bool WriteTarget(const std::string& path, std::string& at, jww::FileFailure& why) {
  at = path;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat st {};
    if (posix::LinkStat(at.c_str(), st) != 0) {
      // Nothing there (yet): the file is made under this name.
      if (errno == ENOENT) return true;
      why = LastSystemFailure(FileFault::CannotWrite);
      return false;
    }
    if (!S_ISLNK(st.st_mode)) return true;
    std::string next;
    if (!LinkText(at, next, why)) return false;
    at = next[0] == '/' ? next : posix::DirectoryOf(at) + "/" + next;
  }
  return true;  // a loop: opening it tells so
}

bool WriteAll(int fd, std::string_view bytes, jww::FileFailure& why) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = posix::Write(fd, bytes.data() + done, bytes.size() - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
    } else {
      // Nothing written without an error: the disk took no more.
      why = put < 0 ? LastSystemFailure(FileFault::CannotWrite)
                    : SystemFailure(FileFault::CannotWrite, ENOSPC);
      return false;
    }
  }
  return true;
}

// Forces a file's bytes to the disk; a file system that cannot (EINVAL, EROFS)
// has nothing to force.
bool Synced(int fd) { return posix::Sync(fd) == 0 || errno == EINVAL || errno == EROFS; }

// A file's bytes go to a new file beside it (temp), which is renamed over the
// old one (target) once every byte has been written. A failure part way (a full
// disk, a cut write) therefore never leaves a file cut short under the name: the
// old file stays as it was, and the half-written one is removed. The new file is
// not forced to the disk first: it is handed to a program on the same machine,
// which reads it back at once. A full disk shows at write on the local file
// systems (they set the room aside then), a network one reports at close, and
// replacing by rename leaves the old file or the new one after a crash.
class TempSink final : public internal::FileSink {
 public:
  TempSink(int fd, std::string temp, std::string target)
      : fd_(fd), temp_(std::move(temp)), target_(std::move(target)) {}
  ~TempSink() override {
    if (fd_ >= 0) posix::Close(fd_);
    if (!placed_) posix::Unlink(temp_.c_str());
  }
  TempSink(const TempSink&) = delete;
  TempSink& operator=(const TempSink&) = delete;

  bool Write(std::string_view bytes) override { return WriteAll(fd_, bytes, failure_); }
  bool Commit() override {
    // A failing close can be the first report of a failed write.
    const bool closed = posix::Close(fd_) == 0;
    fd_ = -1;
    placed_ = closed && posix::Rename(temp_.c_str(), target_.c_str()) == 0;
    if (!placed_) failure_ = LastSystemFailure(FileFault::CannotWrite);
    return placed_;
  }

 private:
  int fd_;
  std::string temp_;
  std::string target_;
  bool placed_ = false;
};

// Where no new file can be made beside the old one (a name too long for the
// temp's suffix, a directory that may not be written but a file in it that
// may), the bytes are written in place. The old bytes are kept in memory
// meanwhile: a failure part way puts them back (or removes a file that was
// not there before), so that the file is never left cut short or lost. In
// place the file is forced to the disk before it counts as written: a failure
// found only at close would leave it cut short.
class InPlaceSink final : public internal::FileSink {
 public:
  InPlaceSink(int fd, std::string target, std::string old, bool made)
      : fd_(fd), target_(std::move(target)), old_(std::move(old)), made_(made) {}
  ~InPlaceSink() override {
    if (!done_) PutBack();
  }
  InPlaceSink(const InPlaceSink&) = delete;
  InPlaceSink& operator=(const InPlaceSink&) = delete;

  bool Write(std::string_view bytes) override { return WriteAll(fd_, bytes, failure_); }
  bool Commit() override {
    if (!Synced(fd_)) {
      failure_ = LastSystemFailure(FileFault::CannotWrite);
      return false;  // the destructor puts the old bytes back
    }
    const bool closed = posix::Close(fd_) == 0;
    fd_ = -1;
    if (!closed) {
      failure_ = LastSystemFailure(FileFault::CannotWrite);
      return false;
    }
    done_ = true;
    return true;
  }

 private:
  // The file as it was before; where even that fails, nothing more can be done.
  void PutBack() {
    if (made_) {
      if (fd_ >= 0) posix::Close(fd_);
      posix::Unlink(target_.c_str());
      return;
    }
    if (fd_ < 0) fd_ = posix::Open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) return;
    jww::FileFailure ignored;
    (void)(posix::Truncate(fd_, 0) == 0 && posix::Seek(fd_, 0) == 0 &&
           WriteAll(fd_, old_, ignored) && Synced(fd_));
    posix::Close(fd_);
  }

  int fd_;
  std::string target_;
  std::string old_;
  bool made_;
  bool done_ = false;
};

// The whole of an open file from its start, or false with the reason.
bool ReadAll(int fd, std::string& bytes, jww::FileFailure& why) {
  try {
    char part[1 << 16];
    for (;;) {
      const ssize_t got = posix::Read(fd, part, sizeof part);
      if (got == 0) return true;
      if (got < 0) {
        why = LastSystemFailure(FileFault::CannotWrite);
        return false;
      }
      bytes.append(part, static_cast<std::size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    why = SystemFailure(FileFault::CannotWrite, ENOMEM);
    return false;
  }
}

// The target opened to be written in place, its old bytes read and the file
// emptied; null, with the reason, and the file as it was, when that fails.
std::unique_ptr<internal::FileSink> OpenInPlace(const std::string& target, jww::FileFailure& why) {
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  bool made = false;
  int fd = posix::Open(target.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = posix::Open(target.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    made = fd >= 0;
  }
  if (fd < 0) {
    why = LastSystemFailure(FileFault::CannotWrite);
    return nullptr;
  }
  struct stat st {};
  std::string old;
  bool ok = posix::FileStat(fd, st) == 0;
  if (!ok) {
    why = LastSystemFailure(FileFault::CannotWrite);
  } else if (!S_ISREG(st.st_mode)) {
    why = posix::NotRegular(st.st_mode, FileFault::CannotWrite);
    ok = false;
  }
  ok = ok && ReadAll(fd, old, why);
  // Back to the start first: a failure then has changed nothing.
  if (ok && (posix::Seek(fd, 0) != 0 || posix::Truncate(fd, 0) != 0)) {
    why = LastSystemFailure(FileFault::CannotWrite);
    ok = false;
  }
  if (ok) return std::make_unique<InPlaceSink>(fd, target, std::move(old), made);
  posix::Close(fd);
  if (made) posix::Unlink(target.c_str());
  return nullptr;
}

// The temp files of a target: "<target>.~PID.N".
std::string TempPrefix(const std::string& target) { return target + ".~"; }

// The process number of a temp file's name after its prefix ("PID.N"), or 0
// when the rest is not of that form.
pid_t TempOwner(std::string_view rest) {
  const std::size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == rest.size()) return 0;
  const auto digits = [](std::string_view d) {
    return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1)) || dot > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dot))));
}

// Removes the temp files of this target that a process left behind when it was
// killed before it could remove them: those of a process that no longer runs.
// Only regular files of exactly the temp's pattern are touched.
void RemoveStaleTemps(const std::string& target) {
  const std::string dir = posix::DirectoryOf(target);
  const std::string prefix = TempPrefix(target).substr(target.rfind('/') + 1);
  DIR* d = posix::OpenDir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    const pid_t owner = TempOwner(name.substr(prefix.size()));
    if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
    const std::string path = dir + "/" + std::string(name);
    struct stat st {};
    if (posix::LinkStat(path.c_str(), st) == 0 && S_ISREG(st.st_mode)) posix::Unlink(path.c_str());
  }
  ::closedir(d);
}

// A new temp file beside the target, or -1 with errno from the last attempt.
int OpenTemp(const std::string& target, std::string& temp) {
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = TempPrefix(target) + std::to_string(::getpid()) + "." + std::to_string(attempt);
    fd = posix::Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

// Whether a temp file could not be made for a reason that writing the target
// in place may not share.
bool TempNameRefused(int error) {
  return error == ENAMETOOLONG || error == EACCES || error == EPERM || error == EROFS;
}

std::unique_ptr<internal::FileSink> OpenSink(const std::string& path, jww::FileFailure& why) {
  std::string target;
  if (!WriteTarget(path, target, why)) return nullptr;
  struct stat old {};
  const bool replacing = posix::Stat(target.c_str(), old) == 0;
  // A file that is there but cannot be asked about is not taken for none: its
  // permissions would be lost.
  if (!replacing && errno != ENOENT) {
    why = LastSystemFailure(FileFault::CannotWrite);
    return nullptr;
  }
  // Only a regular file is replaced: opening a pipe to write would wait for a
  // reader, and a device is no file to hand to the host.
  if (replacing && !S_ISREG(old.st_mode)) {
    why = posix::NotRegular(old.st_mode, FileFault::CannotWrite);
    return nullptr;
  }
  RemoveStaleTemps(target);
  std::string temp;
  const int fd = OpenTemp(target, temp);
  if (fd >= 0) {
    auto sink = std::make_unique<TempSink>(fd, std::move(temp), target);
    // The new file keeps the permissions of the one it replaces.
    if (replacing && posix::Chmod(fd, old.st_mode & 07777) != 0) {
      why = LastSystemFailure(FileFault::CannotWrite);
      return nullptr;
    }
    return sink;
  }
  if (!TempNameRefused(errno)) {
    why = LastSystemFailure(FileFault::CannotWrite);
    return nullptr;
  }
  return OpenInPlace(target, why);
}

}  // namespace

namespace internal {

std::unique_ptr<FileSink> OpenFileSink(const std::u16string& path, jww::FileFailure& why) {
  std::string name;
  if (!posix::NameFor(path, name, FileFault::CannotWrite, why)) return nullptr;
  return OpenSink(name, why);
}

}  // namespace internal

}  // namespace platform

}  // namespace jww
