// The run helper's steps that need the library, and what a run tells its user.
#include "exchange/JwwRun.h"

#include <cstdio>

#include "src/exchange/LossWords.h"

namespace jww {

// StartRun reads the exchange file and resets the writing state, the caller then adds its
// commands, and FinishRun saves them and reports to stderr what was lost.
string ExchangeFile() { return ProgramDir() + u"JWC_TEMP.TXT"; }

Boolean StartRun(TJGdata& jg, const string& file) {
  const Boolean read = jg.OpenTempFile(file);
  // Runs even after a failed read, whose result is kept for the caller.
  jg.S_Init();
  return read;
}

std::string RunReport(const TJGdata& jg) {
  std::string report;
  if (const Integer blocks = jg.NotReemitted(); blocks > 0) {
    report += blocks == 1 ? "1 block insertion of the selection could not be written back: a "
                            "host that replaces the selection loses it\n"
                          : std::to_string(blocks) +
                                " block insertions of the selection could not be written back: "
                                "a host that replaces the selection loses them\n";
  }
  if (const std::string lost = DescribeSaveLoss(jg); !lost.empty()) report += lost + "\n";
  return report;
}

Boolean FinishRun(TJGdata& jg, const string& file) {
  // A failed save returns before the report, so the caller has to announce the failure itself.
  if (!jg.SaveTempFile(file)) return false;
  std::fputs(RunReport(jg).c_str(), stderr);
  return true;
}

}  // namespace jww
