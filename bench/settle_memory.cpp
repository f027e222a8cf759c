// Touches MIB mebibytes of fresh memory in large pages and gives it back, so that
// the run timed right after it finds its memory at hand.
//
//   settle_memory [MIB]    (default 512)
//
// On a virtual machine whose host takes back the memory a guest has freed, the
// first touch of that memory costs several times the usual page fault. Whichever
// command of a comparison runs after an idle spell, or needs more memory than the
// one before it freed, would pay for it; run before every timed run, this gives
// each command the same start.
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const long mib = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 512;
  if (argc > 2 || mib <= 0) {
    std::fprintf(stderr, "usage: settle_memory [MIB]\n");
    return 2;
  }
  const std::size_t size = static_cast<std::size_t>(mib) << 20;
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    std::perror("settle_memory");
    return 1;
  }
  ::madvise(p, size, MADV_HUGEPAGE);
  std::memset(p, 1, size);
  ::munmap(p, size);
  return 0;
}
