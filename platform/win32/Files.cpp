// Files on Windows: names are UTF-16 and reach the system unchanged through the
// wide-character calls, so any name the host can give is opened as it is.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace jww {

namespace platform {
namespace {

// An empty name or one with an embedded NUL would address some other file.
bool UsableName(const std::u16string& name) {
  return !name.empty() && name.find(u'\0') == std::u16string::npos;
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

bool ReadWholeFile(const std::u16string& name, std::string& bytes) {
  Handle file(CreateFileW(Wide(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return false;
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  char buf[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buf, sizeof buf, &got, nullptr)) return false;
    if (got == 0) break;
    bytes.append(buf, got);
  }
  return true;
}

// The new content goes into a file of its own beside the old one and replaces it
// in one step, so a failure part way (a full disk) leaves the old file or none,
// never one cut short.
class ReplacingSink final : public internal::FileSink {
 public:
  ReplacingSink(HANDLE file, std::u16string temp, std::u16string target)
      : file_(file), temp_(std::move(temp)), target_(std::move(target)) {}
  ~ReplacingSink() override {
    if (file_.valid()) file_.close();
    if (!placed_) DeleteFileW(Wide(temp_));
  }
  bool Write(std::string_view bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const std::size_t rest = bytes.size() - done;
      const DWORD chunk = rest > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest);
      DWORD put = 0;
      if (!WriteFile(file_.get(), bytes.data() + done, chunk, &put, nullptr) || put == 0)
        return false;
      done += put;
    }
    return true;
  }
  bool Commit() override {
    // A tool often runs from a network share, whose cached writes report a
    // failure only when flushed.
    const bool flushed = FlushFileBuffers(file_.get()) != 0;
    // A failing close can be the first report of a failed write.
    if (!file_.close() || !flushed) return false;
    // A read-only file is not replaced: the move fails as the write would have.
    placed_ = MoveFileExW(Wide(temp_), Wide(target_),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    return placed_;
  }

 private:
  Handle file_;
  std::u16string temp_;
  std::u16string target_;
  bool placed_ = false;
};

}  // namespace

namespace internal {
std::unique_ptr<FileBytes> ReadFileBytes(const std::u16string& path) {
  std::string bytes;
  if (!UsableName(path) || !ReadWholeFile(path, bytes)) return nullptr;
  return HeldBytes(std::move(bytes));
}
// Read whole here: the reader takes a whole file as one part.
std::unique_ptr<FileBytes> ReadFileStart(const std::u16string& path) { return ReadFileBytes(path); }
std::unique_ptr<FileSink> OpenFileSink(const std::u16string& path) {
  if (!UsableName(path)) return nullptr;
  const DWORD old = GetFileAttributesW(Wide(path));
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
  std::u16string temp = path + u".~" +
                        std::u16string(reinterpret_cast<const char16_t*>(
                            std::to_wstring(GetCurrentProcessId()).c_str()));
  const HANDLE file = CreateFileW(Wide(temp), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<ReplacingSink>(file, std::move(temp), path);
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

bool FileDelete(const std::u16string& name) {
  // DeleteFileW never removes a directory.
  return UsableName(name) && DeleteFileW(Wide(name)) != 0;
}

}  // namespace platform

}  // namespace jww
