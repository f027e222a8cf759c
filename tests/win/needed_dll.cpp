// A DLL that needs_dll_tool.exe imports, left out beside it on purpose.
extern "C" __declspec(dllexport) int NeededValue() { return 7; }
