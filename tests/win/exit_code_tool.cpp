// A stand-in tool for `exchange.exe host`: it ends with the code that the
// environment variable JWW_EXIT_CODE gives (decimal or 0x...), as an exception
// or the loader would end a tool, without the system's crash handling.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>

int main() {
  char value[32];
  const DWORD n = GetEnvironmentVariableA("JWW_EXIT_CODE", value, sizeof value);
  const auto code =
      n > 0 && n < sizeof value ? static_cast<UINT>(std::strtoul(value, nullptr, 0)) : 0u;
  ExitProcess(code);
}
