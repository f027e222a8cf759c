/*
 * Reads one line while a local record is installed for the reader to fill.
 */
#include "exchange/LineMatch.h"

#include "exchange/JwwProbe.h"

namespace jwwread {

LineMatch*& CurrentLineMatch() {
  // Kept per thread, so observing a line here leaves other threads' reading unrecorded.
  thread_local LineMatch* current = nullptr;
  return current;
}

LineMatch ReadLineObserved(TJGdata& g, const string& line) {
  LineMatch m;
  struct Installed {  // uninstalled on every way out
    explicit Installed(LineMatch* m) { CurrentLineMatch() = m; }
    ~Installed() { CurrentLineMatch() = nullptr; }
  } installed(&m);
  TJGdataProbe::ReadTempLine(g, line);
  return m;
}

}  // namespace jwwread
