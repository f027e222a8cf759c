// Files on Windows: names are UTF-16 and reach the system unchanged through the
// wide-character calls, so any name the host can give is opened as it is.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  // Closes now; a failing close can be the first report of a failed write.
  bool close() {
    const bool ok = CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

bool ReadAllBytes(const std::u16string& name, std::string& bytes, jww::FileFailure& why) {
  const DWORD attributes = GetFileAttributesW(Wide(name));
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    why = LastSystemFailure(OpenFault(GetLastError(), FileFault::CannotRead));
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    why = SystemFailure(FileFault::IsDirectory, ERROR_DIRECTORY);
    return false;
  }
  Handle file(CreateFileW(Wide(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    why = LastSystemFailure(OpenFault(GetLastError(), FileFault::CannotRead));
    return false;
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    why = internal::OwnFailure(FileFault::CannotRead, 0, u"not a regular file but a device");
    return false;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) {
    why = LastSystemFailure(FileFault::CannotRead);
    return false;
  }
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  char buf[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buf, sizeof buf, &got, nullptr)) {
      why = LastSystemFailure(FileFault::CannotRead);
      return false;
    }
    if (got == 0) break;
    bytes.append(buf, got);
  }
  return true;
}

// The new content goes into a file of its own beside the old one and replaces it
// in one step, so a failure part way (a full disk) leaves the old file or none,
// never one cut short. Where no such file can be made (a name too long for the
// temp's suffix, a folder that may not be written), the content is written in
// place (no temp); a failure part way then empties the file.
class ReplacingSink final : public internal::FileSink {
 public:
  ReplacingSink(HANDLE file, std::u16string temp, std::u16string target)
      : file_(file), temp_(std::move(temp)), target_(std::move(target)) {}
  ~ReplacingSink() override {
    if (file_.valid()) {
      if (temp_.empty()) {  // in place, not finished: nothing half
        LARGE_INTEGER start{};
        SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN);
        SetEndOfFile(file_.get());
      }
      file_.close();
    }
    if (!placed_ && !temp_.empty()) DeleteFileW(Wide(temp_));
  }
  bool Write(std::string_view bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const std::size_t rest = bytes.size() - done;
      const DWORD chunk = rest > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest);
      DWORD put = 0;
      if (!WriteFile(file_.get(), bytes.data() + done, chunk, &put, nullptr)) {
        failure_ = LastSystemFailure(FileFault::CannotWrite);
        return false;
      }
      if (put == 0) {  // nothing written without an error: the disk took no more
        failure_ = SystemFailure(FileFault::CannotWrite, ERROR_DISK_FULL);
        return false;
      }
      done += put;
    }
    return true;
  }
  bool Commit() override {
    // A tool often runs from a network share, whose cached writes report a
    // failure only when flushed.
    const bool flushed = FlushFileBuffers(file_.get()) != 0;
    if (!flushed) failure_ = LastSystemFailure(FileFault::CannotWrite);
    // A failing close can be the first report of a failed write.
    const bool closed = file_.close();
    if (flushed && !closed) failure_ = LastSystemFailure(FileFault::CannotWrite);
    if (!flushed || !closed) return false;
    if (temp_.empty()) return true;  // written in place: nothing to move
    // A read-only file is not replaced: the move fails as the write would have.
    placed_ = MoveFileExW(Wide(temp_), Wide(target_),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!placed_) failure_ = LastSystemFailure(FileFault::CannotWrite);
    return placed_;
  }

 private:
  Handle file_;
  std::u16string temp_;
  std::u16string target_;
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
  const HANDLE h =
      CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return true;  // nothing there, or nothing to tell
  const bool disk = GetFileType(h) == FILE_TYPE_DISK;
  CloseHandle(h);
  return disk;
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
      DeleteFileW(Wide(target.substr(0, nameAt) + name));
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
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
  const DWORD old = GetFileAttributesW(Wide(path));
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
  const HANDLE file = CreateFileW(Wide(temp), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE)
    return std::make_unique<ReplacingSink>(file, std::move(temp), path);
  const DWORD error = GetLastError();
  if (error != ERROR_FILENAME_EXCED_RANGE && error != ERROR_ACCESS_DENIED) {
    why = SystemFailure(FileFault::CannotWrite, static_cast<int>(error));
    return nullptr;
  }
  const HANDLE inPlace = CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (inPlace == INVALID_HANDLE_VALUE || !SetEndOfFile(inPlace)) {
    why = LastSystemFailure(FileFault::CannotWrite);
    if (inPlace != INVALID_HANDLE_VALUE) CloseHandle(inPlace);
    return nullptr;
  }
  return std::make_unique<ReplacingSink>(inPlace, std::u16string(), path);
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

bool FileExists(const std::u16string& name) {
  if (!UsableName(name)) return false;
  const DWORD attributes = GetFileAttributesW(Wide(name));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string WrittenFile(const std::u16string& name) { return name; }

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
  return UsableName(name) && DeleteFileW(Wide(name)) != 0;
}

}  // namespace platform

}  // namespace jww
