// Our stand-in for the Windows services the library and the tool use: text files
// and their encodings, the program's own path, the keyboard and the beep.
// Every function here is total: failures are reported by the result, never thrown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/JwwFileFailure.h"

namespace jww {

namespace platform {

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// Reads a whole text file: a byte-order mark selects UTF-8, UTF-16 LE or BE, no mark
// means the ANSI code page. Lines end at CR LF, lone CR or lone LF; a final break adds
// no empty line. False (and no lines) when the file cannot be opened, read to its
// end or decoded.
bool ReadTextLines(const std::u16string& path, std::vector<std::u16string>& lines,
                   TextEncoding& encoding);

// Creates or replaces the file and writes every line followed by CR LF, either in
// UTF-8 behind its byte-order mark or in the ANSI code page. False on any failure.
bool WriteTextLines(const std::u16string& path, const std::vector<std::u16string>& lines,
                    bool utf8WithMark);

namespace internal {
class FileBytes;
}

// The bytes of a text file from the reader's place on, cut into lines in the
// bytes themselves, which is sound where CR and LF never stand inside a
// character (UTF-8, the ANSI code page): a reader can take a plain-ASCII line
// as it stands, ASCII reading the same in both. A large file may be in memory
// a part at a time; its bytes are read on as the reader goes.
class LineBytes {
 public:
  LineBytes();
  ~LineBytes();
  LineBytes(const LineBytes&) = delete;
  LineBytes& operator=(const LineBytes&) = delete;

  // The next line's bytes without its break, valid until the next call; false
  // after the last line.
  bool NextLine(std::string_view& bytes);
  // The bytes from the next line on, as far as they are in memory (more is read
  // when none are left), valid until the next call.
  std::string_view Ahead();
  // The file ends where the bytes of Ahead end.
  bool AheadIsAll() const { return !more_; }
  // Passes n bytes of Ahead: whole lines, their breaks included.
  void Skip(std::size_t n);
  // At least the number of lines still to come (one more than the line breaks
  // left), and the bytes still to come, so that a reader can make room for
  // what they hold at once.
  std::size_t LinesLeftBound() const;
  std::size_t BytesLeft() const;
  // The file could not be read to its end: the lines stopped before it (the
  // line the failure cut was not given), and Failure tells why.
  bool ReadFailed() const { return failure_.fault != jww::FileFault::None; }
  const jww::FileFailure& Failure() const { return failure_; }

 private:
  friend class TextFileReader;
  void Start(std::unique_ptr<internal::FileBytes> file, std::size_t from);
  void GiveBack();  // hands back the memory of the bytes passed
  bool Refill();    // moves the line at pos_ to the front and reads on; false when that fails
  void End();       // every byte has been read: the memory goes back at once

  std::unique_ptr<internal::FileBytes> file_;
  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t released_ = 0;   // bytes before this have been given back
  std::size_t nextBreak_ = 0;  // where the next LF lies
  bool more_ = false;          // bytes_ holds only a part: the file goes on behind it
  jww::FileFailure failure_;   // why the bytes ended before the file did
};

// A text file decoded one line at a time into a reused buffer, so that a large
// file never exists as a list of texts. Marks, encodings and line breaks are
// those of ReadTextLines.
class TextFileReader {
 public:
  TextFileReader();
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // Opens the file and checks what must be checked before the first line: a
  // UTF-8 file whole, a UTF-16 file for a whole number of code units. False
  // when it cannot be opened, read or decoded (Failure tells which); then no
  // line is given.
  bool Open(const std::u16string& path);
  // The same for a file's bytes already in memory.
  bool OpenBytes(std::string bytes);
  // Why the last Open or OpenBytes gave false, or why the lines then stopped
  // before the file's end (its file name left empty).
  const jww::FileFailure& Failure() const {
    return bytes_.ReadFailed() ? bytes_.Failure() : failure_;
  }
  // The lines stopped before the file's end: a read failed part way, and the
  // line it cut was not given. A reader that took lines must count the file
  // as not read.
  bool ReadFailed() const { return bytes_.ReadFailed(); }
  TextEncoding Encoding() const { return encoding_; }
  // The next line, valid until the next call; false after the last line.
  bool NextLine(std::u16string_view& line);
  // In UTF-8 and the ANSI code page, the lines undecoded, for a reader that
  // takes some of them as they stand and the rest through DecodeLine (and then
  // not through NextLine); null in UTF-16.
  LineBytes* Bytes() { return LinesAreBytes() ? &bytes_ : nullptr; }
  // The text of a line taken from Bytes, valid until the next call.
  std::u16string_view DecodeLine(std::string_view bytes);

 private:
  bool Take(std::unique_ptr<internal::FileBytes> file);
  bool LinesAreBytes() const {
    return encoding_ == TextEncoding::Ansi || encoding_ == TextEncoding::Utf8;
  }
  bool NextUtf16Line(std::u16string_view& line);

  LineBytes bytes_;
  TextEncoding encoding_ = TextEncoding::Ansi;
  std::u16string line_;
  jww::FileFailure failure_;
};

// A text file written line by line, in UTF-8 behind its mark or in the ANSI
// code page, each line followed by CR LF: the form WriteTextLines writes,
// without a list of texts. The bytes go out in parts as they come, into a new
// file that takes the old one's place only at Commit, so that a file of any
// size costs one part's memory and a failure never leaves a file cut short.
namespace internal {
class FileSink;
}
// Characters a text file's encoding could not hold, and the lines that held
// them (numbered from 1, in order).
struct TextLosses {
  std::size_t characters = 0;
  std::vector<std::size_t> lines;
};
class TextFileWriter {
 public:
  TextFileWriter(const std::u16string& path, bool utf8WithMark);
  // Without a successful Commit the old file stays as it was.
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;
  // Appends part of the current line; EndLine closes it with CR LF.
  void Append(std::u16string_view part);
  // The same for a part known to hold only ASCII characters, one byte each: the
  // same bytes in every encoding the file can have.
  void AppendAscii(std::string_view part) { bytes_ += part; }
  // Bytes as they stand, for a file that is not made of text lines (a
  // picture): written out in parts as they come, as lines are.
  void AppendBytes(std::string_view bytes);
  void EndLine();
  // Writes the rest and puts the file in place. False when any part of the
  // writing failed (or the file could not be made at all); Failure tells why.
  bool Commit();
  // Why Commit gave false (its file name left empty): the first failure.
  const jww::FileFailure& Failure() const { return failure_; }
  // The characters of the lines ended so far that the file's encoding cannot
  // hold: in the ANSI code page each written as "?" (as AnsiEncode counts them),
  // in UTF-8 a lone surrogate written as U+FFFD.
  const TextLosses& Losses() const { return losses_; }

 private:
  void WritePart();
  jww::FileFailure failure_;  // before sink_, which the constructor makes with it
  std::unique_ptr<internal::FileSink> sink_;
  bool utf8_;
  bool failed_ = false;
  std::string bytes_;         // the part not yet written
  std::size_t lines_ = 0;     // ended so far
  std::size_t lineLost_ = 0;  // in the current line
  TextLosses losses_;
};

// A regular file's bytes, whole; false with the reason when there are none to
// be had (a device or a pipe is not even opened).
bool ReadWholeFile(const std::u16string& path, std::string& bytes, jww::FileFailure& why);

// The program's standard input to its end, handed to `part` a part at a time;
// false with the reason when a read fails on the way, the parts given then not
// the whole of it. What `part` throws reaches the caller. On Windows it comes
// through std::cin, so that a console's text arrives in the form the program
// gave std::cin (UTF-8).
bool ReadStandardInput(const std::function<void(std::string_view)>& part,
                       jww::FileFailure& why);

// The failure of running out of memory, in the system's words.
jww::FileFailure OutOfMemory(jww::FileFault fault);
// A failure the system reported with `code` (errno, GetLastError()), in the
// system's words, for the program's own file calls.
jww::FileFailure SystemError(jww::FileFault fault, int code);

// The ANSI code page: on POSIX always 932, the code page the host writes its
// files in; on Windows the system's active code page (GetACP), fixed for the run.
unsigned AnsiCodePage();
// The ANSI code page as messages name it: "CP932" for 932, else "code page N"
// ("code page 1252"). The one place that names it.
std::string AnsiCodePageName();

// The ANSI code page's text. Decoding never fails: an undecodable byte becomes
// U+FFFD. Encoding writes "?" for a character the code page cannot hold (a
// surrogate pair, or a lone surrogate, is one such character); `lost` is set to
// how many were.
std::u16string AnsiDecode(std::string_view bytes);
std::string AnsiEncode(std::u16string_view text);
std::string AnsiEncode(std::u16string_view text, std::size_t& lost);

// UTF-8 <-> UTF-16. Utf8Decode fails on malformed input; Utf8Encode writes a lone
// surrogate as U+FFFD's bytes.
bool Utf8Decode(std::string_view bytes, std::u16string& text);
// The same, never failing: each byte that begins no well-formed sequence
// becomes U+FFFD.
std::u16string Utf8DecodeReplacing(std::string_view bytes);
// The same, keeping every byte: each byte that begins no well-formed sequence
// becomes the lone surrogate U+DC00 + the byte (U+DC80 to U+DCFF), which a
// POSIX file name turns back into that byte, so that a name read from the
// system opens the very file it names.
std::u16string Utf8DecodeEscaping(std::string_view bytes);
std::string Utf8Encode(std::u16string_view text);

// What bytes read without a mark hold, judged as UTF-8: only ASCII (the same in
// every encoding), well-formed UTF-8 with other characters too, or bytes that
// are no UTF-8. Ordered so that the form of bytes cut into parts is the
// greatest of the parts' forms (cut anywhere but inside a character, such as at
// line breaks).
enum class Utf8Form { Ascii, Utf8, NotUtf8 };
Utf8Form Utf8FormOf(std::string_view bytes);

// The running program's own file, as an absolute path (not the working
// directory). On POSIX a path that is not UTF-8 keeps its bytes (in the form of
// Utf8DecodeEscaping), so that the files beside the program are the ones opened.
std::u16string ProgramFilePath();

// Tests point the program's path at a file in a directory of their own; an empty
// path removes the override. Code that tests run this way (the tool's dialog) reads
// the path through EffectiveProgramFilePath(): the override while one is set, else
// ProgramFilePath().
void SetProgramFilePathForTesting(std::u16string path);
std::u16string EffectiveProgramFilePath();
// The position just past the last path separator of `path` ("/"; on Windows
// also "\\" and ":"): where its file name begins, 0 when it has no directory.
std::size_t FileNameStart(std::u16string_view path);

bool FileExists(const std::u16string& name);  // a file, not a directory
bool FileDelete(const std::u16string& name);
// What a name holds, through symbolic links: nothing (not even a link), a
// regular file (its size in `size`), or anything else, which includes a link
// that names nothing and what cannot be told (a failing stat, a name no file
// can have).
enum class NameHolds { Nothing, RegularFile, SomethingElse };
NameHolds WhatIsAt(const std::u16string& name, std::uint64_t& size);
// Whether both names, through links, are one and the same existing file.
bool SameFile(const std::u16string& a, const std::u16string& b);

// The live state of the Escape key. Tests replace the source with a script.
bool EscapeKeyDown();
void SetEscapeKeySource(std::function<bool()> source);  // empty: the live keyboard again

// The system's message beep (sound type 0xFFFF).
void MessageBeep();

}  // namespace platform

}  // namespace jww
