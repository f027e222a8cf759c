// The system's services a dialog tool uses beside MyFunc: its own program file,
// text files read and written as lines, its memory file beside the program,
// and the message beep; and what every dialog of a tool shows alike, whatever
// its toolkit. Every function is total: a failure is the result, never thrown.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "support/JwwExport.h"
#include "support/MyFunc.h"

namespace jww {

// The running program's own file as an absolute path (not the working
// directory): ProgramDir() is its directory. Empty when it cannot be found.
JWW_API string ProgramFile();
// The position just past the last path separator of `path` ("/"; on Windows
// also "\\" and ":"): where its file name begins; 0 when it has no directory.
JWW_API std::size_t FileNameStart(std::u16string_view path);
// Reads a whole text file into `lines`: a byte-order mark selects UTF-8, UTF-16
// LE or BE, no mark means the ANSI code page. Lines end at CR LF, a lone CR or a
// lone LF; a final break adds no empty line. False, and no lines, when the file
// cannot be opened, read or decoded.
JWW_API Boolean ReadTextFile(const string& path, std::vector<string>& lines);
// Creates or replaces the file with every line followed by CR LF, in UTF-8
// behind its byte-order mark when `utf8WithMark`, else in the ANSI code page
// (a character it cannot hold becomes "?"). False on any failure; the old file
// then stays as it was.
JWW_API Boolean WriteTextFile(const string& path, const std::vector<string>& lines,
                              Boolean utf8WithMark);
// The characters of `text` that a file in UTF-8 (`utf8`) or else in the ANSI
// code page cannot hold, each once, in the order they first appear: in the
// code page those SaveTempFile would write as "?" (a surrogate pair is one
// character), in UTF-8 a lone surrogate. Empty when the file holds them all.
JWW_API string CharactersNotHeld(std::u16string_view text, Boolean utf8);
// The system's message beep (sound type 0xFFFF); nothing where there is no
// sound to make.
JWW_API void MessageBeep();

// The captions of a dialog's OK and Cancel buttons, as the host's own tools
// show them; "&" marks the mnemonic (Alt+Y presses OK, Alt+N Cancel) in Qt
// and Win32 alike.
inline constexpr std::u16string_view kOkCaption = u"ＯＫ (&Y)";
inline constexpr std::u16string_view kCancelCaption = u"キャンセル (&N)";

// ---- The memory file: a dialog tool's small file beside its program, where it
// keeps what was typed and where the window was. Both the rectangle and the
// form kit keep theirs through these, so every tool treats the file alike.

// The memory file of the program whose file is `programFile`: the same path
// with the file name's extension replaced by ".dat" (".dat" appended when the
// name has none). Empty for an empty path.
JWW_API string MemoryFileFor(const string& programFile);

// The largest memory file a tool reads or writes. A larger file is none of a
// tool's own: reading ignores it and writing leaves it alone.
inline constexpr std::size_t kMemoryFileMostBytes = std::size_t{1} << 20;

// Reads the memory file as ReadTextFile does. False, and no lines, when it is
// missing, no regular file, larger than kMemoryFileMostBytes, or cannot be read
// or decoded.
JWW_API Boolean ReadMemoryFile(const string& path, std::vector<string>& lines);

// Whether the bytes of a file found under a memory file's name are a memory
// file of the tool's own, by its format (a form's header line, say). Only such
// a file is ever replaced.
using MemoryFileTest = bool (*)(std::string_view bytes);

// Writes the memory file: every line followed by CR LF, in UTF-8 behind its
// byte-order mark. A file already there is replaced only when it is the tool's
// own: a regular file of at most kMemoryFileMostBytes whose bytes `isOwn`
// takes, and not the running program's own file. Through a symbolic link the
// file it names must be such a file; a link that names nothing is not followed.
// False when the file was left alone for these reasons, when the lines come to
// more than kMemoryFileMostBytes, or when writing failed; in every case what
// was there before stays as it was.
JWW_API Boolean WriteMemoryFile(const string& path, const std::vector<string>& lines,
                                MemoryFileTest isOwn);

}  // namespace jww
