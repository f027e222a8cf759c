// The run helper's two steps that need the library.
#include "exchange/JwwRun.h"

namespace jww {

string ExchangeFile() { return ProgramDir() + u"JWC_TEMP.TXT"; }

Boolean StartRun(TJGdata& jg, const string& file) {
  const Boolean read = jg.OpenTempFile(file);
  jg.S_Init();
  return read;
}

}  // namespace jww
