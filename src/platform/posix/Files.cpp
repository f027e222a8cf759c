// Files on POSIX systems: names are UTF-8 byte strings.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "src/platform/LargeBlocks.h"
#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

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

namespace {

using internal::LastSystemFailure;
using internal::SystemFailure;
using jww::FileFault;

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

// The name's bytes, or false with the reason: a name without them cannot be
// the one meant.
bool NameFor(const std::u16string& name, std::string& bytes, FileFault fault,
             jww::FileFailure& why) {
  if (NameBytes(name, bytes)) return true;
  why = name.empty() ? SystemFailure(FileFault::NotFound, ENOENT)
                     : internal::OwnFailure(fault, EINVAL,
                                            u"the name holds a character no file name can hold");
  return false;
}

// Why something that is not a regular file is not read (or written).
jww::FileFailure NotRegular(mode_t mode, FileFault fault = FileFault::CannotRead) {
  if (S_ISDIR(mode)) return SystemFailure(FileFault::IsDirectory, EISDIR);
  const char16_t* what = S_ISFIFO(mode)                   ? u"not a regular file but a pipe"
                         : S_ISSOCK(mode)                 ? u"not a regular file but a socket"
                         : S_ISCHR(mode) || S_ISBLK(mode) ? u"not a regular file but a device"
                                                          : u"not a regular file";
  return internal::OwnFailure(fault, 0, what);
}

// Opens a regular file for reading and tells its size; -1 for anything else,
// with the reason. What the name is, is asked before it is opened: opening a
// device or a pipe could wait for a writer or act on the device.
int OpenRegular(const std::string& path, std::size_t& size, jww::FileFailure& why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = LastSystemFailure(errno == ENOENT || errno == ENOTDIR ? FileFault::NotFound
                                                                : FileFault::CannotRead);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    why = NotRegular(st.st_mode);
    return -1;
  }
  // Not blocking, should the name have become a pipe meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = LastSystemFailure(errno == ENOENT ? FileFault::NotFound : FileFault::CannotRead);
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISREG(st.st_mode) ? LastSystemFailure(FileFault::CannotRead) : NotRegular(st.st_mode);
    ::close(fd);
    return -1;
  }
  size = static_cast<std::size_t>(st.st_size);
  return fd;
}

// Reads into p until n bytes are there or the file ends, going on after a
// signal: the bytes read. `failed` tells a read error, which ends the reading,
// and `why` its reason.
std::size_t ReadUpTo(int fd, char* p, std::size_t n, bool& failed, jww::FileFailure& why) {
  std::size_t done = 0;
  failed = false;
  while (done < n) {
    const ssize_t got = ::read(fd, p + done, n - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      why = LastSystemFailure(FileFault::CannotRead);
      failed = true;
      break;
    }
  }
  return done;
}

bool ReadAllBytes(const std::string& path, std::string& bytes, jww::FileFailure& why) {
  std::size_t size = 0;
  const int fd = OpenRegular(path, size, why);
  if (fd < 0) return false;
  // Read straight into the buffer; a file that grows meanwhile is read whole.
  bytes.resize(size + 1);
  std::size_t done = 0;
  bool failed = false;
  for (;;) {
    done += ReadUpTo(fd, bytes.data() + done, bytes.size() - done, failed, why);
    if (failed || done < bytes.size()) break;
    bytes.resize(bytes.size() * 2);
  }
  ::close(fd);
  bytes.resize(failed ? 0 : done);
  return !failed;
}

// The directory part of a path, "." for a bare name.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The most links followed from a name, as the system itself follows them.
constexpr int kMostLinks = 40;

// Where the bytes of a name finally land: a symbolic link is written through to
// the file it names (a link whose file is not there yet too), so that the link
// stays a link, as writing it in place would keep it.
std::string WriteTarget(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string next(4096, '\0');
    const ssize_t n = ::readlink(at.c_str(), next.data(), next.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= next.size()) return at;
    next.resize(static_cast<std::size_t>(n));
    at = next[0] == '/' ? next : DirectoryOf(at) + "/" + next;
  }
  return at;  // a loop: opening it tells so
}

bool WriteAll(int fd, std::string_view bytes, jww::FileFailure& why) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else {
      // Nothing written without an error: the disk took no more.
      why = put < 0 ? LastSystemFailure(FileFault::CannotWrite)
                    : SystemFailure(FileFault::CannotWrite, ENOSPC);
      return false;
    }
  }
  return true;
}

// A file's bytes go to a new file beside it (temp), which is renamed over the
// old one (target) once every byte has been written. A failure part way (a full
// disk, a cut write) therefore never leaves a file cut short under the name: the
// old file stays as it was, and the half-written one is removed. The new file is
// not forced to the disk first: it is handed to a program on the same machine,
// which reads it back at once. A full disk shows at write on the local file
// systems (they set the room aside then), a network one reports at close, and
// replacing by rename leaves the old file or the new one after a crash.
// Where no new file can be made beside the old one (a name too long for the
// temp's suffix, a directory that may not be written but a file in it that
// may), the bytes are written in place instead; a failure part way then
// empties the file, so that it is still never cut short.
class FdSink final : public internal::FileSink {
 public:
  explicit FdSink(int fd, std::string temp = {}, std::string target = {})
      : fd_(fd), temp_(std::move(temp)), target_(std::move(target)) {}
  ~FdSink() override {
    if (fd_ >= 0) {
      if (temp_.empty()) (void)::ftruncate(fd_, 0);  // in place, not finished: nothing half
      ::close(fd_);
    }
    if (!temp_.empty() && !placed_) ::unlink(temp_.c_str());
  }
  bool Write(std::string_view bytes) override { return WriteAll(fd_, bytes, failure_); }
  bool Commit() override {
    if (temp_.empty()) return CommitInPlace();
    // A failing close can be the first report of a failed write.
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    if (!ok) {
      failure_ = LastSystemFailure(FileFault::CannotWrite);
      return false;
    }
    placed_ = ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!placed_) failure_ = LastSystemFailure(FileFault::CannotWrite);
    return placed_;
  }

 private:
  // In place the file is forced to the disk before it counts as written: a
  // failure found only at close would leave it cut short, beyond emptying.
  bool CommitInPlace() {
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
      failure_ = LastSystemFailure(FileFault::CannotWrite);
      return false;  // the destructor empties it
    }
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    if (!ok) failure_ = LastSystemFailure(FileFault::CannotWrite);
    return ok;
  }

  int fd_;
  std::string temp_;
  std::string target_;
  bool placed_ = false;
};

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
  const std::string dir = DirectoryOf(target);
  const std::string prefix = TempPrefix(target).substr(target.rfind('/') + 1);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    const pid_t owner = TempOwner(name.substr(prefix.size()));
    if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
    const std::string path = dir + "/" + std::string(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(d);
}

// A new temp file beside the target, or -1 with errno from the last attempt.
int OpenTemp(const std::string& target, std::string& temp) {
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = TempPrefix(target) + std::to_string(::getpid()) + "." + std::to_string(attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
  const std::string target = WriteTarget(path);
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  // Only a regular file is replaced: opening a pipe to write would wait for a
  // reader, and a device is no file to hand to the host.
  if (replacing && !S_ISREG(old.st_mode)) {
    why = NotRegular(old.st_mode, FileFault::CannotWrite);
    return nullptr;
  }
  RemoveStaleTemps(target);
  std::string temp;
  const int fd = OpenTemp(target, temp);
  if (fd >= 0) {
    auto sink = std::make_unique<FdSink>(fd, std::move(temp), target);
    // The new file keeps the permissions of the one it replaces.
    if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) {
      why = LastSystemFailure(FileFault::CannotWrite);
      return nullptr;
    }
    return sink;
  }
  if (!TempNameRefused(errno)) {
    why = LastSystemFailure(FileFault::CannotWrite);
    return nullptr;
  }
  const int inPlace =
      ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
  struct stat st {};
  if (inPlace < 0 || ::fstat(inPlace, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::ftruncate(inPlace, 0) != 0) {
    why = inPlace < 0 || S_ISREG(st.st_mode) ? LastSystemFailure(FileFault::CannotWrite)
                                             : NotRegular(st.st_mode, FileFault::CannotWrite);
    if (inPlace >= 0) ::close(inPlace);
    return nullptr;
  }
  return std::make_unique<FdSink>(inPlace);
}

}  // namespace

namespace {

// A large file's bytes in memory of their own (anonymous pages, not a mapping
// of the file), so that the part a reader has passed can be given back page by
// page. They stay in small pages, as the large blocks do (LargeBlocks.cpp).
class PagedBytes final : public internal::FileBytes {
 public:
  PagedBytes(char* base, std::size_t length) : base_(base), length_(length) { data_ = base; }
  ~PagedBytes() override { ::munmap(base_, length_); }
  PagedBytes(const PagedBytes&) = delete;
  PagedBytes& operator=(const PagedBytes&) = delete;

  void SetSize(std::size_t size) { size_ = size; }

  void Release(std::size_t offset) override {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t upTo = offset / page * page;
    if (upTo <= released_ || upTo > length_) return;
    // Fails only for a bad range; the bytes then simply stay.
    ::madvise(base_ + released_, upTo - released_, MADV_DONTNEED);
    released_ = upTo;
  }

 private:
  char* base_;
  std::size_t length_;
  std::size_t released_ = 0;
};

// Files below this size are read into a string: mapping them gains nothing.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;

std::unique_ptr<internal::FileBytes> ReadPlain(const std::string& path, jww::FileFailure& why) {
  std::string bytes;
  if (!ReadAllBytes(path, bytes, why)) return nullptr;
  return internal::HeldBytes(std::move(bytes));
}

std::unique_ptr<internal::FileBytes> ReadPaged(const std::string& path, jww::FileFailure& why) {
  std::size_t size = 0;
  const int fd = OpenRegular(path, size, why);
  if (fd < 0) return nullptr;
  if (size < kMapFrom) {
    ::close(fd);
    return ReadPlain(path, why);
  }
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // A page more than the file, so that a file that grew meanwhile is noticed.
  const std::size_t length = (size / page + 2) * page;
  void* mem = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) {
    ::close(fd);
    return ReadPlain(path, why);
  }
  auto bytes = std::make_unique<PagedBytes>(static_cast<char*>(mem), length);
  bool failed = false;
  const std::size_t got = ReadUpTo(fd, static_cast<char*>(mem), length, failed, why);
  ::close(fd);
  if (failed) return nullptr;
  if (got < length) {
    bytes->SetSize(got);
    return bytes;
  }
  // It grew beyond the room: read it whole the plain way.
  bytes.reset();
  return ReadPlain(path, why);
}

// A large file read in parts through one reused buffer: its bytes never stand
// in memory whole, so reading it touches a buffer's worth of fresh memory
// instead of the file's size.
class StreamedBytes final : public internal::FileBytes {
 public:
  StreamedBytes(int fd, std::size_t size) : fd_(fd), unread_(size) {}
  ~StreamedBytes() override {
    FreeLargeBlock(buf_, cap_);
    ::close(fd_);
  }
  StreamedBytes(const StreamedBytes&) = delete;
  StreamedBytes& operator=(const StreamedBytes&) = delete;

  // False when the first part cannot be read, with the reason.
  bool Start(jww::FileFailure& why) {
    buf_ = static_cast<char*>(AllocateLargeBlock(internal::kReadPart));
    if (!buf_) {
      why = SystemFailure(FileFault::CannotRead, ENOMEM);
      return false;
    }
    cap_ = internal::kReadPart;
    data_ = buf_;
    return Fill(why);
  }

  void Next(std::size_t keep) override {
    if (keep > size_) keep = size_;
    const std::size_t kept = size_ - keep;
    if (kept == cap_) {
      // One line longer than the buffer: the buffer grows to hold it.
      auto* bigger = static_cast<char*>(AllocateLargeBlock(cap_ * 2));
      if (!bigger) throw std::bad_alloc();
      std::memcpy(bigger, buf_, kept);
      FreeLargeBlock(buf_, cap_);
      buf_ = bigger;
      cap_ *= 2;
    } else if (keep > 0) {
      std::memmove(buf_, buf_ + keep, kept);
    }
    data_ = buf_;
    size_ = kept;
    // A part cut short by a read failure ends the file there.
    jww::FileFailure ignored;
    Fill(ignored);
  }

  std::size_t Unread() const override { return unread_; }

 private:
  // Tops the buffer up behind size_; More stays true until the end is read.
  bool Fill(jww::FileFailure& why) {
    bool failed = false;
    const std::size_t got = ReadUpTo(fd_, buf_ + size_, cap_ - size_, failed, why);
    size_ += got;
    unread_ -= std::min(unread_, got);
    more_ = !failed && size_ == cap_;
    return !failed;
  }

  int fd_;
  char* buf_ = nullptr;
  std::size_t cap_ = 0;
  std::size_t unread_;
};

std::unique_ptr<internal::FileBytes> ReadStart(const std::string& path, jww::FileFailure& why) {
  std::size_t size = 0;
  const int fd = OpenRegular(path, size, why);
  if (fd < 0) return nullptr;
  if (size < kMapFrom) {
    ::close(fd);
    return ReadPlain(path, why);
  }
  auto part = std::make_unique<StreamedBytes>(fd, size);
  if (!part->Start(why)) return nullptr;
  return part;
}

}  // namespace

namespace internal {

std::unique_ptr<FileBytes> ReadFileStart(const std::u16string& path, jww::FileFailure& why) {
  std::string name;
  if (!NameFor(path, name, FileFault::NotFound, why)) return nullptr;
  return ReadStart(name, why);
}

std::unique_ptr<FileBytes> ReadFileBytes(const std::u16string& path, jww::FileFailure& why) {
  std::string name;
  if (!NameFor(path, name, FileFault::NotFound, why)) return nullptr;
  return ReadPaged(name, why);
}

std::unique_ptr<FileSink> OpenFileSink(const std::u16string& path, jww::FileFailure& why) {
  std::string name;
  if (!NameFor(path, name, FileFault::CannotWrite, why)) return nullptr;
  return OpenSink(name, why);
}

}  // namespace internal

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

std::u16string WrittenFile(const std::u16string& name) {
  std::string bytes;
  std::u16string target;
  if (!NameBytes(name, bytes) || !Utf8Decode(WriteTarget(bytes), target)) return name;
  return target;
}

NameHolds WhatIsAt(const std::u16string& name, std::uint64_t& size) {
  size = 0;
  std::string bytes;
  struct stat st {};
  if (!NameBytes(name, bytes)) return NameHolds::SomethingElse;
  if (::stat(bytes.c_str(), &st) != 0)
    return errno == ENOENT ? NameHolds::Nothing : NameHolds::SomethingElse;
  if (!S_ISREG(st.st_mode)) return NameHolds::SomethingElse;
  size = static_cast<std::uint64_t>(st.st_size);
  return NameHolds::RegularFile;
}

bool SameFile(const std::u16string& a, const std::u16string& b) {
  std::string bytesA, bytesB;
  struct stat stA {
  }, stB{};
  return NameBytes(a, bytesA) && NameBytes(b, bytesB) && ::stat(bytesA.c_str(), &stA) == 0 &&
         ::stat(bytesB.c_str(), &stB) == 0 && stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

bool FileDelete(const std::u16string& name) {
  std::string bytes;
  if (!NameBytes(name, bytes)) return false;
  struct stat st {};
  // Only what FileExists calls a file (or a link): never a directory, a device
  // or a socket, even when the program runs with the rights to remove one.
  if (::lstat(bytes.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
    return false;
  }
  return ::unlink(bytes.c_str()) == 0;
}

}  // namespace platform

}  // namespace jww
