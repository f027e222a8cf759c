// Why reading or writing the exchange file failed. OpenTempFile and
// SaveTempFile answer only true or false, as the host's tools expect; after a
// false one, TJGdata::LastFileFailure() tells what went wrong, in the words of
// FileFaultWords and with the system's own error code and message, so that a
// tool can say so without looking at the file system again (by then it may
// have changed).
#pragma once

#include <string>

#include "support/JwwExport.h"  // the check of the language standard

namespace jww {

enum class FileFault {
  None,          // the last operation succeeded (or none was made yet)
  NotFound,      // no file of that name, or a folder on its path is missing
  IsDirectory,   // the name is a directory
  CannotRead,    // it exists but could not be opened or read: no permission, not a
                 // regular file (a device, a pipe), a read error, no memory for it
  CannotDecode,  // read, but its bytes are not text of the encoding its
                 // byte-order mark names (malformed UTF-8, UTF-16 cut short)
  CannotWrite,   // the file (or the new one beside it) could not be made, written
                 // whole or put in place: no permission, a full disk
};

struct FileFailure {
  FileFault fault = FileFault::None;
  // The system's error code: errno on POSIX systems, GetLastError() on
  // Windows. For a fault the library found in the bytes themselves, the
  // system's code for that kind of fault (EILSEQ, ERROR_NO_UNICODE_TRANSLATION);
  // 0 where the system has none (a name that is no regular file).
  int code = 0;
  std::u16string message;  // the system's text for code, or the library's where it found the fault
  std::u16string file;     // the name the operation was given
};

// The fault in a few words, as a message shows it after the file's name:
// "no such file", "is a directory", "cannot be read", "cannot be decoded",
// "cannot be written"; empty for None.
constexpr const char* FileFaultWords(FileFault f) {
  switch (f) {
    case FileFault::None:
      return "";
    case FileFault::NotFound:
      return "no such file";
    case FileFault::IsDirectory:
      return "is a directory";
    case FileFault::CannotRead:
      return "cannot be read";
    case FileFault::CannotDecode:
      return "cannot be decoded";
    case FileFault::CannotWrite:
      return "cannot be written";
  }
  return "";
}

}  // namespace jww
