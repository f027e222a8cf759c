// The seam through which the platform layer makes its file calls: a test sets
// a FileCallFaults and every call asks it first, so that any call can be made
// to fail with a code of the test's choosing, or a read or write to move fewer
// bytes. Without one (the normal run) the calls go to the system at the cost
// of one load and compare each.
#pragma once

#include <atomic>
#include <cstddef>

namespace jww {

namespace platform {

// The file calls by what they do; each system's layer maps its own calls onto
// these (POSIX stat and Windows' GetFileAttributesW are both Stat).
enum class FileCall {
  Open,
  Stat,      // a name's kind and size: stat, fstat, GetFileAttributesW, GetFileSizeEx
  LinkStat,  // a name's kind without following a link: lstat
  ReadLink,
  Read,
  Write,
  Seek,
  Truncate,
  Sync,  // fsync, FlushFileBuffers
  Close,
  Rename,
  Unlink,
  Chmod,
  ListDir,  // opening a directory to list it
  Map,      // memory for a file's bytes: mmap
};

class FileCallFaults {
 public:
  virtual ~FileCallFaults() = default;
  // Asked before each call. 0 lets the call be made; any other value is the
  // system's error code (errno, GetLastError()) that the call then fails with,
  // unmade. For a Read or Write `bytes` is what the call would move, and may
  // be lowered to make the call move fewer (a short count).
  virtual int Before(FileCall call, std::size_t& bytes) = 0;
};

// Sets the faults every file call asks first; null: the system's calls as they
// are. For tests only: not for use while another thread makes file calls.
void SetFileCallFaults(FileCallFaults* faults);

namespace internal {

extern std::atomic<FileCallFaults*> fileCallFaults;

// The fault a call is to have: 0 for none (always without a FileCallFaults).
inline int InjectedFault(FileCall call, std::size_t& bytes) {
  FileCallFaults* const faults = fileCallFaults.load(std::memory_order_relaxed);
  return faults ? faults->Before(call, bytes) : 0;
}
inline int InjectedFault(FileCall call) {
  std::size_t none = 0;
  return InjectedFault(call, none);
}

}  // namespace internal

}  // namespace platform

}  // namespace jww
