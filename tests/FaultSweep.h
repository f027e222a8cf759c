// Every file call of an operation failed in turn: the operation is run once
// clean, its calls counted, then again for every call N with call N failed by
// each error of kErrors, and (for a read or a write) cut short. Each run must
// give the clean result exactly, or fail with the error injected as its reason;
// the files it touches are whole, as after the clean run when it succeeds and
// as before it when it fails, and so are the directories' listings (no temp
// file left).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/FaultInjector.h"
#include "tests/TestSupport.h"

namespace jww {

namespace faultsweep {

// What a run gave: whether it succeeded, and if not the system's code and
// words it told; `result` is what it made (a digest of the state read, an
// output), compared with the clean run's.
struct Outcome {
  bool ok = false;
  int code = 0;
  std::string says;
  std::string result;
  bool tells = true;  // false for an operation that answers only true or false
};

struct ErrorCase {
  int error;  // kShort for a short count
  const char* name;
  // The system asks for the call again (EINTR, EAGAIN) or moves the rest
  // itself (a short count): the result must be the clean one.
  bool transient;
};
inline const ErrorCase kErrors[] = {
    {EIO, "EIO", false},       {ENOSPC, "ENOSPC", false}, {EDQUOT, "EDQUOT", false},
    {EACCES, "EACCES", false}, {EPERM, "EPERM", false},   {EEXIST, "EEXIST", false},
    {ENOMEM, "ENOMEM", false}, {EINTR, "EINTR", true},    {EAGAIN, "EAGAIN", true},
    {kShort, "short count", true},
};

// One operation of the sweep.
struct Operation {
  std::string name;
  // Puts the files in their starting state; run before every run.
  std::function<void()> setUp;
  std::function<Outcome()> run;
  // The files that must be whole after every run, and the directories that
  // must hold what the clean run left and nothing else.
  std::vector<std::string> files;
  std::vector<std::string> dirs;
  // What a failed run may have made of the clean result: by default nothing
  // is asked of it.
  std::function<void(const std::string& clean, const std::string& failed)> partial;
  // An operation that writes several files one after the other, some of them
  // more than once: every run must leave each file whole (as before, as after,
  // or one of `alsoWhole`) and the directories only what was there before or
  // after; a transient fault must still give the clean result, and a failure
  // must name the fault.
  bool filesOneByOne = false;
  std::vector<std::string> alsoWhole;
};

// The sweep's size: operations, calls swept and runs.
struct Size {
  std::size_t operations = 0, calls = 0, runs = 0;
};

inline std::optional<std::string> Content(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return std::nullopt;
  return ReadBytes(path);
}

inline std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

using Snapshot = std::map<std::string, std::optional<std::string>>;

inline Snapshot Contents(const std::vector<std::string>& files) {
  Snapshot s;
  for (const std::string& f : files) s[f] = Content(f);
  return s;
}

inline const char* CallName(FileCall c) {
  static const char* const kNames[] = {"open",  "stat",     "lstat",  "readlink", "read",
                                       "write", "seek",     "truncate", "sync",   "close",
                                       "rename", "unlink",  "chmod",  "opendir",  "mmap"};
  return kNames[static_cast<int>(c)];
}

// Runs one operation's sweep, adding to `size`.
inline void Sweep(const Operation& op, Size& size) {
  SCOPED_TRACE(op.name);
  op.setUp();
  const Snapshot before = Contents(op.files);
  std::map<std::string, std::vector<std::string>> there, left;
  for (const std::string& d : op.dirs) there[d] = Listing(d);
  Outcome clean;
  std::vector<FileCall> calls;
  {
    Injector counting(0, 0);
    clean = op.run();
    calls = counting.calls();
  }
  ASSERT_FALSE(calls.empty());
  const Snapshot after = Contents(op.files);
  for (const std::string& d : op.dirs) left[d] = Listing(d);
  ++size.operations;
  size.calls += calls.size();

  for (std::size_t at = 1; at <= calls.size(); ++at) {
    const FileCall call = calls[at - 1];
    const bool moves = call == FileCall::Read || call == FileCall::Write;
    for (const ErrorCase& e : kErrors) {
      if (e.error == kShort && !moves) continue;
      SCOPED_TRACE(std::string("call ") + std::to_string(at) + " (" + CallName(call) + ") " +
                   e.name);
      op.setUp();
      Outcome got;
      {
        Injector faulty(at, e.error);
        got = op.run();
        ASSERT_EQ(faulty.hit(), call);  // the same calls as the clean run up to the fault
      }
      ++size.runs;
      // A close is never made again: a failure there is the last report of a
      // failed write, so even a transient one may fail the operation.
      const bool mustBeClean = e.transient && call != FileCall::Close;
      const bool likeClean = got.ok || mustBeClean;
      if (op.filesOneByOne) {
        if (mustBeClean) {
          EXPECT_EQ(got.ok, clean.ok) << got.says;
          EXPECT_EQ(got.result, clean.result);
        } else if (!got.ok && got.tells) {
          EXPECT_NE(got.says.find(std::strerror(e.error)), std::string::npos) << got.says;
        }
        for (const auto& [file, now] : Contents(op.files)) {
          const bool also =
              now && std::find(op.alsoWhole.begin(), op.alsoWhole.end(), *now) != op.alsoWhole.end();
          EXPECT_TRUE(now == before.at(file) || now == after.at(file) || also) << file << " is cut";
        }
        for (const std::string& d : op.dirs) {
          for (const std::string& name : Listing(d)) {
            const auto& b = there[d];
            const auto& a = left[d];
            EXPECT_TRUE(std::find(b.begin(), b.end(), name) != b.end() ||
                        std::find(a.begin(), a.end(), name) != a.end())
                << name << " left in " << d;
          }
        }
        continue;
      }
      if (likeClean) {
        EXPECT_EQ(got.ok, clean.ok);
        EXPECT_EQ(got.result, clean.result);
        EXPECT_EQ(Contents(op.files), after);
      } else {
        if (got.tells) {
          if (got.code != 0) {
            EXPECT_EQ(got.code, e.error) << got.says;
          }
          EXPECT_NE(got.says.find(std::strerror(e.error)), std::string::npos) << got.says;
        }
        // A failed operation leaves the files as they were.
        EXPECT_EQ(Contents(op.files), before);
        if (op.partial) op.partial(clean.result, got.result);
      }
      // No temp file left, nor anything else the run would not leave.
      for (const std::string& d : op.dirs) EXPECT_EQ(Listing(d), (likeClean ? left : there)[d]) << d;
    }
  }
}

}  // namespace faultsweep

}  // namespace jww
