// A tool that cannot start without a DLL of its own, as a tool built without
// -static needs the compiler's: the loader ends it before main.
extern "C" __declspec(dllimport) int NeededValue();

int main() { return NeededValue() == 7 ? 0 : 1; }
