// What `exchange` asks of Windows: standard input through std::cin (a console's
// text arrives as UTF-8 too), directories, and a tool started with
// CreateProcessW. Names reach the system in UTF-16.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <iostream>
#include <iterator>
#include <string>

#include "cli/SystemCalls.h"
#include "platform/Platform.h"

namespace jww {

namespace cli {

bool ReadStandardInput(std::string& bytes) {
  // Through std::cin, so that a console's text arrives as UTF-8 too.
  bytes.assign(std::istreambuf_iterator<char>(std::cin), {});
  return !std::cin.bad();
}

bool IsDirectory(const string& name) {
  const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(name.c_str()));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RunAndWait(const std::string& program, ProgramEnd& end) {
  string file;
  if (!platform::Utf8Decode(program, file)) return false;
  // The command line names the program only; a Windows file name holds no
  // quotation mark, so quoting it whole keeps blanks inside it.
  std::u16string commandLine = u"\"" + file + u"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(reinterpret_cast<const wchar_t*>(file.c_str()),
                      reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  DWORD code = 0;
  const bool waited = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                      GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  if (!waited) return false;
  end.signalled = false;
  end.code = static_cast<int>(code);
  return true;
}

std::string ProgramFileName(std::string_view stem) { return std::string(stem) + ".exe"; }

bool DisplayAvailable() { return true; }  // the desktop is always there

}  // namespace cli

}  // namespace jww
