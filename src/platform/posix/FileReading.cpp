// Reading files on POSIX systems: a regular file's bytes whole, in memory of
// their own for a large one, or in parts through one buffer. A read that fails
// part way fails the whole: no bytes of a file cut short are given.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "src/platform/LargeBlocks.h"
#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"
#include "src/platform/posix/SystemFiles.h"

namespace jww {

namespace platform {

namespace {

using internal::LastSystemFailure;
using internal::SystemFailure;
using jww::FileFault;

// Opens a regular file for reading and tells its size; -1 for anything else,
// with the reason. What the name is, is asked before it is opened: opening a
// device or a pipe could wait for a writer or act on the device.
int OpenRegular(const std::string& path, std::size_t& size, jww::FileFailure& why) {
  struct stat st {};
  if (posix::Stat(path.c_str(), st) != 0) {
    why = LastSystemFailure(errno == ENOENT || errno == ENOTDIR ? FileFault::NotFound
                                                                : FileFault::CannotRead);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    why = posix::NotRegular(st.st_mode);
    return -1;
  }
  // Not blocking, should the name have become a pipe meanwhile.
  const int fd = posix::Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = LastSystemFailure(errno == ENOENT ? FileFault::NotFound : FileFault::CannotRead);
    return -1;
  }
  if (posix::FileStat(fd, st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISREG(st.st_mode) ? LastSystemFailure(FileFault::CannotRead)
                              : posix::NotRegular(st.st_mode);
    posix::Close(fd);
    return -1;
  }
  size = static_cast<std::size_t>(st.st_size);
  return fd;
}

// Reads into p until n bytes are there or the file ends: the bytes read. A
// short count reads on; `failed` tells a read error, which ends the reading,
// and `why` its reason.
std::size_t ReadUpTo(int fd, char* p, std::size_t n, bool& failed, jww::FileFailure& why) {
  std::size_t done = 0;
  failed = false;
  while (done < n) {
    const ssize_t got = posix::Read(fd, p + done, n - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else {
      why = LastSystemFailure(FileFault::CannotRead);
      failed = true;
      break;
    }
  }
  return done;
}

// The rest of an open file into a string, `size` bytes expected (one that
// grows meanwhile is read whole): false with the reason when it cannot be read
// to its end, or there is no memory for it; then no bytes are given.
bool ReadToEnd(int fd, std::size_t size, std::string& bytes, jww::FileFailure& why) {
  bool failed = false;
  try {
    // Read straight into the buffer, a byte beyond the size telling the end.
    bytes.resize(size + 1);
    std::size_t done = 0;
    for (;;) {
      done += ReadUpTo(fd, bytes.data() + done, bytes.size() - done, failed, why);
      if (failed || done < bytes.size()) break;
      bytes.resize(bytes.size() * 2);
    }
    bytes.resize(failed ? 0 : done);
  } catch (const std::bad_alloc&) {
    failed = true;
    why = SystemFailure(FileFault::CannotRead, ENOMEM);
    bytes.clear();
  }
  return !failed;
}

// A whole file into a string, as ReadToEnd reads it.
bool ReadAllBytes(const std::string& path, std::string& bytes, jww::FileFailure& why) {
  std::size_t size = 0;
  const int fd = OpenRegular(path, size, why);
  if (fd < 0) return false;
  const bool read = ReadToEnd(fd, size, bytes, why);
  posix::Close(fd);
  return read;
}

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

// Opens a file to be read the large way (mapped, or in parts) and tells its
// size. A file below kMapFrom bytes gains nothing that way: it is read whole
// into `small` instead, and -1 given, as on failure (`small` then null).
int OpenLarge(const std::string& path, std::size_t& size,
              std::unique_ptr<internal::FileBytes>& small, jww::FileFailure& why) {
  const int fd = OpenRegular(path, size, why);
  if (fd < 0 || size >= kMapFrom) return fd;
  std::string bytes;
  if (ReadToEnd(fd, size, bytes, why)) small = internal::HeldBytes(std::move(bytes));
  posix::Close(fd);
  return -1;
}

std::unique_ptr<internal::FileBytes> ReadPaged(const std::string& path, jww::FileFailure& why) {
  std::size_t size = 0;
  std::unique_ptr<internal::FileBytes> small;
  const int fd = OpenLarge(path, size, small, why);
  if (fd < 0) return small;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // A page more than the file, so that a file that grew meanwhile is noticed.
  const std::size_t length = (size / page + 2) * page;
  void* mem = posix::Map(length);
  if (mem == MAP_FAILED) {
    posix::Close(fd);
    return ReadPlain(path, why);
  }
  auto bytes = std::make_unique<PagedBytes>(static_cast<char*>(mem), length);
  bool failed = false;
  const std::size_t got = ReadUpTo(fd, static_cast<char*>(mem), length, failed, why);
  posix::Close(fd);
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
    posix::Close(fd_);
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

  bool Next(std::size_t keep, jww::FileFailure& why) override {
    if (keep > size_) keep = size_;
    const std::size_t kept = size_ - keep;
    if (kept == cap_) {
      // One line longer than the buffer: the buffer grows to hold it.
      auto* bigger = static_cast<char*>(AllocateLargeBlock(cap_ * 2));
      if (!bigger) {
        why = SystemFailure(FileFault::CannotRead, ENOMEM);
        return Stop();
      }
      std::memcpy(bigger, buf_, kept);
      FreeLargeBlock(buf_, cap_);
      buf_ = bigger;
      cap_ *= 2;
    } else if (keep > 0) {
      std::memmove(buf_, buf_ + keep, kept);
    }
    data_ = buf_;
    size_ = kept;
    return Fill(why) || Stop();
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
  // A part that cannot be read ends the file with no bytes: none of a line cut
  // short is given.
  bool Stop() {
    size_ = 0;
    more_ = false;
    return false;
  }

  int fd_;
  char* buf_ = nullptr;
  std::size_t cap_ = 0;
  std::size_t unread_;
};

std::unique_ptr<internal::FileBytes> ReadStart(const std::string& path, jww::FileFailure& why) {
  std::size_t size = 0;
  std::unique_ptr<internal::FileBytes> small;
  const int fd = OpenLarge(path, size, small, why);
  if (fd < 0) return small;
  auto part = std::make_unique<StreamedBytes>(fd, size);
  if (!part->Start(why)) return nullptr;
  return part;
}

}  // namespace

namespace internal {

std::unique_ptr<FileBytes> ReadFileStart(const std::u16string& path, jww::FileFailure& why) {
  std::string name;
  if (!posix::NameFor(path, name, FileFault::NotFound, why)) return nullptr;
  return ReadStart(name, why);
}

std::unique_ptr<FileBytes> ReadFileBytes(const std::u16string& path, jww::FileFailure& why) {
  std::string name;
  if (!posix::NameFor(path, name, FileFault::NotFound, why)) return nullptr;
  return ReadPaged(name, why);
}

}  // namespace internal

bool ReadStandardInput(const std::function<void(std::string_view)>& part,
                       jww::FileFailure& why) {
  char buf[std::size_t{1} << 16];
  for (;;) {
    bool failed = false;
    const std::size_t got = ReadUpTo(STDIN_FILENO, buf, sizeof buf, failed, why);
    if (failed) return false;
    if (got > 0) part({buf, got});
    if (got < sizeof buf) return true;
  }
}

}  // namespace platform

}  // namespace jww
