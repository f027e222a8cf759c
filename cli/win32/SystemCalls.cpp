// What `exchange` asks of Windows: a tool started with CreateProcessW, and what
// it left. Names reach the system in UTF-16.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "cli/SystemCalls.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "cli/Common.h"
#include "src/platform/Platform.h"

namespace jww {

namespace cli {

std::string WhyNotStartable(const std::string& program) {
  (void)program;  // the system tells at the start: nothing is known before
  return "";
}

bool RunAndWait(const std::string& program, ProgramEnd& end, double timeoutSeconds) {
  string file;
  if (!platform::Utf8Decode(program, file)) return false;
  // The command line names the program only; a Windows file name holds no
  // quotation mark, so quoting it whole keeps blanks inside it.
  std::u16string commandLine = u"\"" + file + u"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The tool inherits the error mode: a DLL that is missing or a crash ends it
  // with its code, which is reported, instead of a dialog that waits for a click.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  if (!CreateProcessW(reinterpret_cast<const wchar_t*>(file.c_str()),
                      reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  const DWORD wait =
      timeoutSeconds > 0 ? static_cast<DWORD>(std::min(timeoutSeconds * 1000, 4e9)) : INFINITE;
  end.timedOut = WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT;
  if (end.timedOut) TerminateProcess(process.hProcess, 1);
  DWORD code = 0;
  const bool waited = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                      GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  if (!waited) return false;
  end.signalled = false;
  end.code = static_cast<int>(code);
  return true;
}

LeftFile LookAt(const string& name) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(reinterpret_cast<const wchar_t*>(name.c_str()), GetFileExInfoStandard,
                            &data)) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return {LeftKind::Unreadable, "",
            platform::SystemError(jww::FileFault::CannotRead, static_cast<int>(error))};
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return {LeftKind::Link, ""};
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {LeftKind::Other, "a directory"};
  const auto size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  const auto time = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime);
  return {LeftKind::File, "", {}, size, time};
}

LeftFile InspectLeft(const string& name) {
  LeftFile left = LookAt(name);
  if (left.kind != LeftKind::File) return left;
  if (!ReadFileParts(
          name, [](std::string_view) {}, left.why))
    return {LeftKind::Unreadable, "", left.why};
  return left;
}

bool ReadFileParts(const string& name, const std::function<void(std::string_view)>& part,
                   jww::FileFailure& why) {
  const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  const auto failed = [&why] {
    why = platform::SystemError(jww::FileFault::CannotRead, static_cast<int>(GetLastError()));
    return false;
  };
  if (h == INVALID_HANDLE_VALUE) return failed();
  BY_HANDLE_FILE_INFORMATION info{};
  bool ok = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
            !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  if (!ok) why = {jww::FileFault::CannotRead, 0, u"not a regular file", {}};
  char buf[65536];
  DWORD got = 0;
  while (ok) {
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      ok = failed();
    } else if (got == 0) {
      break;
    } else {
      part(std::string_view(buf, got));
    }
  }
  CloseHandle(h);
  return ok;
}

const HostHelpLines kHostHelpLines = {
    "                     directory of its own, never this program's\n"
    "                     (%LOCALAPPDATA%\\exchange\\host)\n",
    "  --timeout SECONDS  a tool still running after SECONDS (at most 1000000) is\n"
    "                     ended (its process is terminated); default: no limit\n",
    "",  // no signals here
    "A tool with a form shows no window when JWW_FORM_ANSWERS answers it\n"
    "(ok,KEY=VALUE,... or cancel).\n"};

std::string ProgramFileName(std::string_view stem) { return std::string(stem) + ".exe"; }

std::string OwnProgramFile() { return TextToUtf8(platform::ProgramFilePath()); }

std::string UserStateDirectory() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  return local && *local ? TextToUtf8(reinterpret_cast<const char16_t*>(local)) : std::string();
}

bool DisplayAvailable() { return true; }  // the desktop is always there

}  // namespace cli

}  // namespace jww
