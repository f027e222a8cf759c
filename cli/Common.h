// What the sub-commands of `exchange` share: usage errors, loading a drawing from
// a file or standard input, paths between the command line's bytes and the
// library's UTF-16 texts.
#pragma once

#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "src/exchange/LineGrammar.h"
#include "src/platform/Platform.h"

namespace jww {

namespace cli {

// "exchange SUB: message" and a pointer to the help on standard error; returns 2.
int UsageError(const std::string& sub, const std::string& message);

// A command-line path as the library's text; false when it is not UTF-8.
bool PathToText(const std::string& path, string& text);

// FILE given as "-": the drawing comes from standard input.
bool IsStandardInput(const std::string& path);

// All of standard input into `bytes`. When it cannot be read to its end:
// "exchange SUB: standard input: cannot be read" and the system's reason on
// standard error, false, and no bytes. Memory run out throws std::bad_alloc,
// which Main tells.
bool StandardInputBytes(const std::string& sub, std::string& bytes);

// Reads FILE (or standard input for "-") into g as OpenTempFile reads, telling
// `seen` (when given) how each line was taken. A file that cannot be read:
// the library's reason on standard error, false.
bool LoadDrawing(TJGdata& g, const std::string& path, const std::string& sub,
                 linegrammar::LineObserver* seen = nullptr);

// A file operation's failure as a message says it after the file's name: "no
// such file", "is a directory", or the fault and the system's words ("cannot
// be read: Permission denied").
std::string FailureWords(const jww::FileFailure& f);

// A text of the library for the terminal (UTF-8; a lone surrogate shows as U+FFFD).
std::string TextToUtf8(const string& s);

// The encoding of an exchange file, in the words the sub-commands print: the
// ANSI code page by its name (CP932; "code page 1252" on such a Windows).
std::string EncodingName(platform::TextEncoding e);

// The note on a file read in the ANSI code page whose bytes are well-formed
// UTF-8 with characters beyond ASCII: "reads as CP932; it looks like UTF-8
// without a byte-order mark". Reading stays as it is.
std::string LooksLikeUtf8Note();

// Sub-commands: their help texts and their mains.
std::string MainHelp();
std::string DumpHelp();
std::string CallHelp();
std::string AuditHelp();
std::string RenderHelp();
std::string HostHelp();
std::string NewHelp();

int DumpMain(const std::vector<std::string>& args);
int CallMain(const std::vector<std::string>& args);
int AuditMain(const std::vector<std::string>& args);
int RenderMain(const std::vector<std::string>& args);
int HostMain(const std::vector<std::string>& args);
int NewMain(const std::vector<std::string>& args);

}  // namespace cli

}  // namespace jww
