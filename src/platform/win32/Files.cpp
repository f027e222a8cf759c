// Files on Windows: names are UTF-16 and reach the system unchanged through the
// wide-character calls, so any name the host can give is opened as it is.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/platform/FileCalls.h"
#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

namespace jww {

namespace platform {

namespace internal {

jww::FileFailure SystemFailure(jww::FileFault fault, int code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message(reinterpret_cast<const char16_t*>(text), text ? n : 0);
  if (text) LocalFree(text);
  // The system's text ends its sentence with a line break.
  while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r'))
    message.pop_back();
  return {fault, code, std::move(message), {}};
}

jww::FileFailure LastSystemFailure(jww::FileFault fault) {
  return SystemFailure(fault, static_cast<int>(GetLastError()));
}

int NoMemoryCode() { return ERROR_NOT_ENOUGH_MEMORY; }
int BadSequenceCode() { return ERROR_NO_UNICODE_TRANSLATION; }

}  // namespace internal

namespace {

using internal::LastSystemFailure;
using internal::SystemFailure;
using jww::FileFault;

// An empty name or one with an embedded NUL would address some other file.
bool UsableName(const std::u16string& name) {
  return !name.empty() && name.find(u'\0') == std::u16string::npos;
}

// The same, with the reason when it is not.
bool UsableName(const std::u16string& name, FileFault fault, jww::FileFailure& why) {
  if (UsableName(name)) return true;
  why = name.empty() ? SystemFailure(FileFault::NotFound, ERROR_FILE_NOT_FOUND)
                     : SystemFailure(fault, ERROR_INVALID_NAME);
  return false;
}

// The fault of a name that could not be opened.
FileFault OpenFault(DWORD error, FileFault otherwise) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileFault::NotFound
                                                                        : otherwise;
}

const wchar_t* Wide(const std::u16string& name) {
  return reinterpret_cast<const wchar_t*>(name.c_str());
}

// The system's file calls through the fault seam (FileCalls.h): an injected
// fault fails a call unmade, as GetLastError() then tells.
template <class Result, class Make>
Result Through(FileCall which, Result failed, Make make) {
  if (const int fault = internal::InjectedFault(which)) {
    SetLastError(static_cast<DWORD>(fault));
    return failed;
  }
  return make();
}

DWORD Attributes(const std::u16string& name) {
  return Through(FileCall::Stat, INVALID_FILE_ATTRIBUTES,
                 [&] { return GetFileAttributesW(Wide(name)); });
}
HANDLE OpenFile(const std::u16string& name, DWORD access, DWORD share, DWORD how, DWORD flags) {
  return Through(FileCall::Open, INVALID_HANDLE_VALUE, [&] {
    return CreateFileW(Wide(name), access, share, nullptr, how, flags, nullptr);
  });
}
BOOL FileSize(HANDLE h, LARGE_INTEGER& size) {
  return Through(FileCall::Stat, FALSE, [&] { return GetFileSizeEx(h, &size); });
}
// A read or write of n bytes at most, which the seam may make move fewer.
template <class Make>
BOOL Moved(FileCall which, DWORD n, Make make) {
  std::size_t bytes = n;
  if (const int fault = internal::InjectedFault(which, bytes)) {
    SetLastError(static_cast<DWORD>(fault));
    return FALSE;
  }
  return make(bytes < n ? static_cast<DWORD>(bytes) : n);
}
BOOL Read(HANDLE h, char* p, DWORD n, DWORD& got) {
  return Moved(FileCall::Read, n, [&](DWORD m) { return ReadFile(h, p, m, &got, nullptr); });
}
BOOL Write(HANDLE h, const char* p, DWORD n, DWORD& put) {
  return Moved(FileCall::Write, n, [&](DWORD m) { return WriteFile(h, p, m, &put, nullptr); });
}
BOOL Rewind(HANDLE h) {
  return Through(FileCall::Seek, FALSE, [&] {
    LARGE_INTEGER start{};
    return SetFilePointerEx(h, start, nullptr, FILE_BEGIN);
  });
}
BOOL EndHere(HANDLE h) {
  return Through(FileCall::Truncate, FALSE, [&] { return SetEndOfFile(h); });
}
BOOL Flush(HANDLE h) {
  return Through(FileCall::Sync, FALSE, [&] { return FlushFileBuffers(h); });
}
BOOL Replace(const std::u16string& from, const std::u16string& to) {
  return Through(FileCall::Rename, FALSE, [&] {
    return MoveFileExW(Wide(from), Wide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  });
}
BOOL Delete(const std::u16string& name) {
  return Through(FileCall::Unlink, FALSE, [&] { return DeleteFileW(Wide(name)); });
}
// The handle is given up whatever the result.
BOOL Close(HANDLE h) {
  const int fault = internal::InjectedFault(FileCall::Close);
  const BOOL closed = CloseHandle(h);
  if (fault == 0) return closed;
  SetLastError(static_cast<DWORD>(fault));
  return FALSE;
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) Close(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  void reset(HANDLE h) {
    if (valid()) Close(h_);
    h_ = h;
  }
  HANDLE release() {
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }
  // Closes now; a failing close can be the first report of a failed write.
  bool close() {
    const bool ok = Close(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

// The rest of an open file, appended; false with the reason.
bool ReadRest(HANDLE file, std::string& bytes, FileFault fault, jww::FileFailure& why) {
  char buf[1 << 16];
  try {
    for (;;) {
      DWORD got = 0;
      if (!Read(file, buf, sizeof buf, got)) {
        why = LastSystemFailure(fault);
        return false;
      }
      if (got == 0) return true;
      bytes.append(buf, got);
    }
  } catch (const std::bad_alloc&) {
    why = SystemFailure(fault, ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

bool ReadAllBytes(const std::u16string& name, std::string& bytes, jww::FileFailure& why) {
  const DWORD attributes = Attributes(name);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    why = LastSystemFailure(OpenFault(GetLastError(), FileFault::CannotRead));
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    why = SystemFailure(FileFault::IsDirectory, ERROR_DIRECTORY);
    return false;
  }
  Handle file(OpenFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL));
  if (!file.valid()) {
    why = LastSystemFailure(OpenFault(GetLastError(), FileFault::CannotRead));
    return false;
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    why = internal::OwnFailure(FileFault::CannotRead, 0, u"not a regular file but a device");
    return false;
  }
  LARGE_INTEGER size{};
  if (!FileSize(file.get(), size) || size.QuadPart < 0) {
    why = LastSystemFailure(FileFault::CannotRead);
    return false;
  }
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  return ReadRest(file.get(), bytes, FileFault::CannotRead, why);
}

bool WriteAll(HANDLE file, std::string_view bytes, jww::FileFailure& why) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t rest = bytes.size() - done;
    const DWORD chunk = rest > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest);
    DWORD put = 0;
    if (!Write(file, bytes.data() + done, chunk, put)) {
      why = LastSystemFailure(FileFault::CannotWrite);
      return false;
    }
    if (put == 0) {  // nothing written without an error: the disk took no more
      why = SystemFailure(FileFault::CannotWrite, ERROR_DISK_FULL);
      return false;
    }
    done += put;
  }
  return true;
}

// The new content goes into a file of its own beside the old one and replaces it
// in one step, so a failure part way (a full disk) leaves the old file, never
// one cut short. Where no such file can be made (a name too long for the
// temp's suffix, a folder that may not be written), the content is written in
// place (no temp), the old bytes kept meanwhile and put back should that fail
// (a file that was not there is removed again).
class ReplacingSink final : public internal::FileSink {
 public:
  ReplacingSink(HANDLE file, std::u16string temp, std::u16string target)
      : file_(file), temp_(std::move(temp)), target_(std::move(target)) {}
  // Written in place over `old`; `made` when there was no file before.
  ReplacingSink(HANDLE file, std::u16string target, std::string old, bool made)
      : file_(file), target_(std::move(target)), old_(std::move(old)), made_(made) {}
  ~ReplacingSink() override {
    if (placed_) return;
    if (!temp_.empty()) {
      file_.reset(INVALID_HANDLE_VALUE);
      Delete(temp_);
    } else {
      PutBack();
    }
  }
  bool Write(std::string_view bytes) override { return WriteAll(file_.get(), bytes, failure_); }
  bool Commit() override {
    // A tool often runs from a network share, whose cached writes report a
    // failure only when flushed.
    const bool flushed = Flush(file_.get()) != 0;
    if (!flushed) failure_ = LastSystemFailure(FileFault::CannotWrite);
    // A failing close can be the first report of a failed write.
    const bool closed = file_.close();
    if (flushed && !closed) failure_ = LastSystemFailure(FileFault::CannotWrite);
    if (!flushed || !closed) return false;
    // Written in place: nothing to move. A read-only file is not replaced: the
    // move fails as the write would have.
    placed_ = temp_.empty() || Replace(temp_, target_) != 0;
    if (!placed_) failure_ = LastSystemFailure(FileFault::CannotWrite);
    return placed_;
  }

 private:
  // The file as it was before; where even that fails, nothing more can be done.
  void PutBack() {
    if (made_) {
      file_.reset(INVALID_HANDLE_VALUE);
      Delete(target_);
      return;
    }
    if (!file_.valid())
      file_.reset(OpenFile(target_, GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    if (!file_.valid()) return;
    jww::FileFailure ignored;
    (void)(Rewind(file_.get()) && EndHere(file_.get()) && WriteAll(file_.get(), old_, ignored) &&
           Flush(file_.get()));
  }

  Handle file_;
  std::u16string temp_;
  std::u16string target_;
  std::string old_;
  bool made_ = false;
  bool placed_ = false;
};

// The temp files of a target: "<target>.~PID".
std::u16string TempPrefix(const std::u16string& target) { return target + u".~"; }

std::u16string Digits(DWORD n) {
  std::u16string d;
  do {
    d.insert(d.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n);
  return d;
}

// Whether the name holds a file on a disk, or nothing: a device or a pipe is
// not written (opening a pipe to write would wait for a reader).
bool RegularOrAbsent(const std::u16string& path) {
  const Handle h(OpenFile(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  // Nothing there, or nothing to tell: the writing then tells.
  return !h.valid() || GetFileType(h.get()) == FILE_TYPE_DISK;
}

// Removes the temp files of this target that a process left behind when it was
// ended before it could remove them: those of a process that no longer runs.
void RemoveStaleTemps(const std::u16string& target) {
  const std::u16string prefix = TempPrefix(target);
  const std::size_t nameAt = FileNameStart(target);
  WIN32_FIND_DATAW found{};
  const HANDLE find = FindFirstFileW(Wide(prefix + u"*"), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
    const std::u16string rest = name.substr(std::min(name.size(), prefix.size() - nameAt));
    if (rest.empty() || rest.size() > 9 || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        rest.find_first_not_of(u"0123456789") != std::u16string::npos)
      continue;
    DWORD pid = 0;
    for (const char16_t c : rest) pid = pid * 10 + static_cast<DWORD>(c - u'0');
    if (pid == GetCurrentProcessId()) continue;
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process) {
      CloseHandle(process);
    } else if (GetLastError() == ERROR_INVALID_PARAMETER) {  // no such process
      Delete(target.substr(0, nameAt) + name);
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

// The target opened to be written in place, its old bytes read and the file
// emptied; null, with the reason, and the file as it was, when that fails.
std::unique_ptr<internal::FileSink> OpenInPlace(const std::u16string& path, jww::FileFailure& why) {
  Handle file(OpenFile(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL));
  if (!file.valid()) {
    why = LastSystemFailure(FileFault::CannotWrite);
    return nullptr;
  }
  const bool made = GetLastError() != ERROR_ALREADY_EXISTS;
  std::string old;
  bool ok = ReadRest(file.get(), old, FileFault::CannotWrite, why);
  if (ok && !(Rewind(file.get()) && EndHere(file.get()))) {
    why = LastSystemFailure(FileFault::CannotWrite);
    ok = false;
  }
  if (ok) return std::make_unique<ReplacingSink>(file.release(), path, std::move(old), made);
  file.reset(INVALID_HANDLE_VALUE);
  if (made) Delete(path);
  return nullptr;
}

}  // namespace

namespace internal {
std::unique_ptr<FileBytes> ReadFileBytes(const std::u16string& path, jww::FileFailure& why) {
  std::string bytes;
  if (!UsableName(path, FileFault::NotFound, why) || !ReadAllBytes(path, bytes, why))
    return nullptr;
  return HeldBytes(std::move(bytes));
}
// Read whole here: the reader takes a whole file as one part.
std::unique_ptr<FileBytes> ReadFileStart(const std::u16string& path, jww::FileFailure& why) {
  return ReadFileBytes(path, why);
}
std::unique_ptr<FileSink> OpenFileSink(const std::u16string& path, jww::FileFailure& why) {
  if (!UsableName(path, FileFault::CannotWrite, why)) return nullptr;
  const DWORD old = Attributes(path);
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY)) {
    why = SystemFailure(FileFault::IsDirectory, ERROR_DIRECTORY);
    return nullptr;
  }
  if (!RegularOrAbsent(path)) {
    why = internal::OwnFailure(FileFault::CannotWrite, 0, u"not a regular file but a device");
    return nullptr;
  }
  RemoveStaleTemps(path);
  std::u16string temp = TempPrefix(path) + Digits(GetCurrentProcessId());
  const HANDLE file = OpenFile(temp, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  if (file != INVALID_HANDLE_VALUE)
    return std::make_unique<ReplacingSink>(file, std::move(temp), path);
  const DWORD error = GetLastError();
  if (error != ERROR_FILENAME_EXCED_RANGE && error != ERROR_ACCESS_DENIED) {
    why = SystemFailure(FileFault::CannotWrite, static_cast<int>(error));
    return nullptr;
  }
  return OpenInPlace(path, why);
}
}  // namespace internal

std::u16string ProgramFilePath() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD len = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (len == 0) return std::u16string();
    // A full buffer means the name may have been cut: try again with more room.
    if (len < buf.size()) return std::u16string(reinterpret_cast<const char16_t*>(buf.data()), len);
    if (buf.size() >= 32768) return std::u16string();
    buf.resize(buf.size() * 2);
  }
}

bool ReadStandardInput(const std::function<void(std::string_view)>& part,
                       jww::FileFailure& why) {
  char buf[1 << 16];
  for (;;) {
    std::cin.read(buf, sizeof buf);
    const std::streamsize got = std::cin.gcount();
    if (got > 0) part({buf, static_cast<std::size_t>(got)});
    if (!std::cin) break;
  }
  // A failed read ends std::cin's input as its end would: the C stream beneath
  // it keeps the error.
  if (!std::cin.bad() && !std::ferror(stdin)) return true;
  why = SystemFailure(FileFault::CannotRead, ERROR_READ_FAULT);
  return false;
}

bool FileExists(const std::u16string& name) {
  if (!UsableName(name)) return false;
  const DWORD attributes = Attributes(name);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

NameHolds WhatIsAt(const std::u16string& name, std::uint64_t& size) {
  size = 0;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!UsableName(name)) return NameHolds::SomethingElse;
  if (!GetFileAttributesExW(Wide(name), GetFileExInfoStandard, &data)) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? NameHolds::Nothing
               : NameHolds::SomethingElse;
  }
  if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
    return NameHolds::SomethingElse;
  size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  return NameHolds::RegularFile;
}

namespace {

// The volume and index that name an open file, whatever name it was opened by.
bool FileIdentity(const std::u16string& name, BY_HANDLE_FILE_INFORMATION& info) {
  if (!UsableName(name)) return false;
  // No access asked: only the file's identity is read.
  Handle file(CreateFileW(Wide(name), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file.valid() && GetFileInformationByHandle(file.get(), &info) != 0;
}

}  // namespace

bool SameFile(const std::u16string& a, const std::u16string& b) {
  BY_HANDLE_FILE_INFORMATION infoA{}, infoB{};
  return FileIdentity(a, infoA) && FileIdentity(b, infoB) &&
         infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
         infoA.nFileIndexHigh == infoB.nFileIndexHigh && infoA.nFileIndexLow == infoB.nFileIndexLow;
}

bool FileDelete(const std::u16string& name) {
  // DeleteFileW never removes a directory.
  return UsableName(name) && Delete(name) != 0;
}

}  // namespace platform

}  // namespace jww
