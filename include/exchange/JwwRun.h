// A tool's run in one call, as the host expects it:
//
//   int main() {
//     jww::Run([](TJGdata& jg) {       // JWC_TEMP.TXT beside this program, S_Init done
//       jg.S_Circle(0, 0, 25);
//       return true;                    // OK: write the commands back; false: Cancel
//     });
//   }
//
// The exchange file is always the one beside the program (never one in the
// working directory), S_Init always comes first, and the file is written back
// exactly when the tool says the run succeeded: a Cancel leaves it as the host
// wrote it.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "exchange/JwwGaibu.h"

namespace jww {

// The exchange file of this run: JWC_TEMP.TXT in the running program's own
// directory (ProgramDir()).
JWW_API string ExchangeFile();

// Starts a run on jg: OpenTempFile(file), then S_Init. A missing file is no
// error (the host's contract): jg then holds the defaults. The result is
// OpenTempFile's: false for a file missing, unreadable or undecodable.
JWW_API Boolean StartRun(TJGdata& jg, const string& file);

// What a run tells the tool's user after its save, a line each (each ending in
// a line break), empty when all went back whole: the block insertions that the
// last re-emission could not write back (NotReemitted: "3 block insertions of
// the selection could not be written back: a host that replaces the selection
// loses them"), then the characters the file's encoding could not hold
// (SaveLostChars, in the lines SaveLostLines: "2 characters that CP932 cannot
// hold were written as "?" in lines 3 and 7").
JWW_API std::string RunReport(const TJGdata& jg);

// Ends a run on jg: SaveTempFile(file), and after a save that succeeded
// RunReport on standard error. The result is SaveTempFile's.
JWW_API Boolean FinishRun(TJGdata& jg, const string& file);

// A whole run on ExchangeFile(): StartRun, then tool(jg), which returns true to
// write the commands back (OK) or false to leave the file as the host wrote it
// (Cancel); a tool returning nothing always writes back. The result: true when
// the file was written (SaveTempFile succeeded), false for a Cancel or a failed
// write. An exception from tool leaves the file untouched and goes on to the
// caller. After the save, what did not go back whole is said on standard
// error (RunReport). A tool's exit status means nothing to the host: main may
// return 0 whatever this gives.
template <class Tool>
Boolean Run(Tool&& tool) {
  TJGdata jg;
  const string file = ExchangeFile();
  StartRun(jg, file);
  if constexpr (std::is_void_v<std::invoke_result_t<Tool&, TJGdata&>>) {
    std::forward<Tool>(tool)(jg);
  } else if (!std::forward<Tool>(tool)(jg)) {
    return false;
  }
  return FinishRun(jg, file);
}

}  // namespace jww
