// Our stand-in for the Windows services the library and the tool use: text files
// and their encodings, the program's own path, the keyboard and the beep.
// Every function here is total: failures are reported by the result, never thrown.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// Reads a whole text file: a byte-order mark selects UTF-8, UTF-16 LE or BE, no mark
// means the ANSI code page. Lines end at CR LF, lone CR or lone LF; a final break adds
// no empty line. False (and no lines) when the file cannot be opened, read or decoded.
bool ReadTextLines(const std::u16string& path, std::vector<std::u16string>& lines,
                   TextEncoding& encoding);

// Creates or truncates the file and writes every line followed by CR LF, either in
// UTF-8 behind its byte-order mark or in the ANSI code page. False on any failure.
bool WriteTextLines(const std::u16string& path, const std::vector<std::u16string>& lines,
                    bool utf8WithMark);

// The same for a file's bytes already in memory (standard input, say).
bool DecodeTextLines(std::string_view bytes, std::vector<std::u16string>& lines,
                     TextEncoding& encoding);

// A whole text file read at once and then decoded one line at a time into a
// reused buffer, so that a large file never exists as a list of texts. Marks,
// encodings and line breaks are those of ReadTextLines.
namespace internal {
class FileBytes;
}

class TextFileReader {
 public:
  TextFileReader();
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // Reads and checks the whole file. False when it cannot be opened, read or
  // decoded; then no line is given.
  bool Open(const std::u16string& path);
  // The same for a file's bytes already in memory.
  bool OpenBytes(std::string bytes);
  TextEncoding Encoding() const { return encoding_; }
  // The next line, valid until the next call; false after the last line.
  bool NextLine(std::u16string_view& line);
  // In UTF-8 and the ANSI code page, where lines are cut in the bytes: the next
  // line's bytes undecoded (valid until the next call), for a reader that can
  // take a plain-ASCII line as it stands — ASCII reads the same in both.
  // DecodeLine then gives the text of such a line, valid until the next call.
  bool LinesAreBytes() const {
    return encoding_ == TextEncoding::Ansi || encoding_ == TextEncoding::Utf8;
  }
  bool NextLineBytes(std::string_view& bytes);
  // The bytes from the next line on, as far as they are in memory (more is read
  // when none are), for a reader that takes whole lines straight from them;
  // SkipBytes then passes the bytes it took, line breaks included. AheadIsAll:
  // the file ends where those bytes end.
  std::string_view BytesAhead();
  bool AheadIsAll() const { return !more_; }
  void SkipBytes(std::size_t n);
  // At least the number of lines still to come (one more than the line breaks
  // left), so that a reader can make room for what they hold at once.
  std::size_t LinesLeftBound() const;
  std::size_t BytesLeft() const;
  std::u16string_view DecodeLine(std::string_view bytes);

 private:
  bool Take();      // checks the bytes just read and finds the encoding
  void GiveBack();  // hands back the memory of the bytes passed
  void Refill();    // moves the line at pos_ to the front and reads on

  std::unique_ptr<internal::FileBytes> file_;
  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t released_ = 0;   // bytes before this have been given back
  std::size_t nextBreak_ = 0;  // where the next LF (or, for UTF-16, CR or LF) lies
  TextEncoding encoding_ = TextEncoding::Ansi;
  bool more_ = false;  // bytes_ holds only a part: the file goes on behind it
  std::u16string line_;
};

// A text file written line by line, in UTF-8 behind its mark or in the ANSI
// code page, each line followed by CR LF: the form WriteTextLines writes,
// without a list of texts. The bytes go out in parts as they come, into a new
// file that takes the old one's place only at Commit, so that a file of any
// size costs one part's memory and a failure never leaves a file cut short.
namespace internal {
class FileSink;
}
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
  void EndLine();
  // Writes the rest and puts the file in place. False when any part of the
  // writing failed (or the file could not be made at all).
  bool Commit();

 private:
  void WritePart();
  std::unique_ptr<internal::FileSink> sink_;
  bool utf8_;
  bool failed_ = false;
  std::string bytes_;  // the part not yet written
};

// The ANSI code page (CP932 here). Decoding never fails: an undecodable byte becomes
// U+FFFD. Encoding writes "?" for a character the code page cannot hold.
std::u16string AnsiDecode(std::string_view bytes);
std::string AnsiEncode(std::u16string_view text);

// UTF-8 <-> UTF-16. Utf8Decode fails on malformed input; Utf8Encode writes a lone
// surrogate as U+FFFD's bytes.
bool Utf8Decode(std::string_view bytes, std::u16string& text);
std::string Utf8Encode(std::u16string_view text);

// The running program's own file, as an absolute path (not the working directory).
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

// The live state of the Escape key. Tests replace the source with a script.
bool EscapeKeyDown();
void SetEscapeKeySource(std::function<bool()> source);  // empty: the live keyboard again

// The system's message beep (sound type 0xFFFF).
void MessageBeep();

}  // namespace platform
