#include "cli/SystemCalls.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>

#include "cli/Common.h"
#include "src/platform/Platform.h"
#include "src/platform/posix/SystemFiles.h"

extern char** environ;

namespace jww {

namespace cli {

namespace {

namespace posix = platform::posix;

// What a file-system entry is, in the words of the messages ("a FIFO").
const char* KindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

// The failure of the system call just made, errno's.
jww::FileFailure LastError() { return platform::SystemError(jww::FileFault::CannotRead, errno); }

// Opens a regular file for reading without blocking on anything else (a FIFO
// with no writer) and, with noLinks, not through a symbolic link: -1 otherwise,
// with the reason.
int OpenRegularFile(const std::string& path, bool noLinks, jww::FileFailure& why) {
  const int fd =
      posix::Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (noLinks ? O_NOFOLLOW : 0));
  if (fd < 0) {
    why = LastError();
    return -1;
  }
  struct stat st {};
  const bool stated = posix::FileStat(fd, st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    why = stated ? posix::NotRegular(st.st_mode) : LastError();
    posix::Close(fd);
    return -1;
  }
  return fd;
}

// Reads into p up to n bytes, as many as the file holds: a read cut short goes
// on (an interrupted one is made again by the call itself). The count read, or
// -1 on a failure.
ssize_t ReadFull(int fd, char* p, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = posix::Read(fd, p + got, n - got);
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// Up to n bytes from the start of the file; false with the reason when they
// cannot be read.
bool FileHead(const std::string& path, std::size_t n, std::string& head, jww::FileFailure& why) {
  const int fd = OpenRegularFile(path, false, why);
  if (fd < 0) return false;
  head.assign(n, '\0');
  const ssize_t got = ReadFull(fd, head.data(), n);
  if (got < 0) why = LastError();
  posix::Close(fd);
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return got >= 0;
}

// The signals that end a program when a user or a system asks it to: the
// host passes them on to the tool it waits for.
constexpr int kPassedOn[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t gWaitedFor = 0;

// Sends the tool a signal: its process group, which holds what it started, and
// the tool itself when it has left that group (kill and getpgid are plain
// system calls, safe in a signal handler).
void SignalTool(pid_t pid, int signal) {
  ::kill(-pid, signal);
  if (::getpgid(pid) != pid) ::kill(pid, signal);
}

extern "C" void PassOn(int signal) {
  if (gWaitedFor > 0) SignalTool(static_cast<pid_t>(gWaitedFor), signal);
}

// The handlers that pass the signals on, for the time of one wait.
class PassingOn {
 public:
  PassingOn() {
    struct sigaction a {};
    a.sa_handler = PassOn;
    sigemptyset(&a.sa_mask);
    for (std::size_t k = 0; k < std::size(kPassedOn); ++k) ::sigaction(kPassedOn[k], &a, &old_[k]);
  }
  ~PassingOn() {
    gWaitedFor = 0;
    for (std::size_t k = 0; k < std::size(kPassedOn); ++k)
      ::sigaction(kPassedOn[k], &old_[k], nullptr);
  }
  PassingOn(const PassingOn&) = delete;
  PassingOn& operator=(const PassingOn&) = delete;

 private:
  struct sigaction old_[std::size(kPassedOn)]{};
};

// How long a tool asked to end (TERM) after its time has to end by itself.
constexpr auto kGrace = std::chrono::seconds(5);
constexpr auto kPoll = std::chrono::milliseconds(10);

// Waits for the child; past the deadline (when there is one) asks it to end,
// then makes it. False when waiting fails.
bool WaitFor(pid_t pid, int& status, double timeoutSeconds, bool& timedOut) {
  using Clock = std::chrono::steady_clock;
  if (timeoutSeconds <= 0) {
    while (::waitpid(pid, &status, 0) < 0)
      if (errno != EINTR) return false;
    return true;
  }
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(timeoutSeconds));
  Clock::time_point asked{};
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno != EINTR) return false;
    const auto now = Clock::now();
    if (!timedOut && now >= deadline) {
      timedOut = true;
      asked = now;
      SignalTool(pid, SIGTERM);
    } else if (timedOut && now >= asked + kGrace) {
      SignalTool(pid, SIGKILL);
    }
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace

std::string WhyNotStartable(const std::string& program) {
  if (::access(program.c_str(), X_OK) != 0) return "is not executable";
  std::string head;
  jww::FileFailure why;
  if (!FileHead(program, 256, head, why))  // the longest #! line the system takes
    return FailureWords(why);
  if (head.compare(0, 4,
                   "\x7f"
                   "ELF") == 0)
    return "";
  if (head.compare(0, 2, "#!") != 0) return "is neither a program nor a script with a #! line";
  std::size_t from = head.find_first_not_of(" \t", 2);
  if (from == std::string::npos) from = head.size();
  const std::string interpreter = head.substr(from, head.find_first_of(" \t\r\n", from) - from);
  if (interpreter.empty()) return "has an empty #! line";
  if (::access(interpreter.c_str(), X_OK) != 0)
    return "its interpreter " + interpreter + " cannot be run";
  return "";
}

bool RunAndWait(const std::string& program, ProgramEnd& end, double timeoutSeconds) {
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  // The signals wait until the tool's number is known; the tool starts with
  // this program's mask as it was, in a process group of its own, so that a
  // signal passed on or the end of its time reaches what it started too.
  sigset_t passed, before;
  sigemptyset(&passed);
  for (const int s : kPassedOn) sigaddset(&passed, s);
  PassingOn passing;
  ::sigprocmask(SIG_BLOCK, &passed, &before);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setsigmask(&attr, &before);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  pid_t pid;
  const bool started = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, environ) == 0;
  posix_spawnattr_destroy(&attr);
  if (started) gWaitedFor = pid;
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (!started) return false;
  int status = 0;
  end.timedOut = false;
  if (!WaitFor(pid, status, timeoutSeconds, end.timedOut)) return false;
  end.signalled = WIFSIGNALED(status);
  end.code = end.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
  return true;
}

LeftFile LookAt(const string& name) {
  std::string path;
  jww::FileFailure why;
  if (!posix::NameFor(name, path, jww::FileFault::CannotRead, why))
    return {LeftKind::Unreadable, "", why};
  struct stat st {};
  if (posix::LinkStat(path.c_str(), st) != 0)
    return errno == ENOENT ? LeftFile{} : LeftFile{LeftKind::Unreadable, "", LastError()};
  if (S_ISLNK(st.st_mode)) {
    std::string target(4096, '\0');
    const ssize_t n = posix::ReadLink(path.c_str(), target.data(), target.size());
    target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return {LeftKind::Link, target};
  }
  if (!S_ISREG(st.st_mode)) return {LeftKind::Other, KindName(st.st_mode)};
  const auto nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                           static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return {LeftKind::File, "", {}, static_cast<std::uint64_t>(st.st_size), nanoseconds};
}

LeftFile InspectLeft(const string& name) {
  LeftFile left = LookAt(name);
  if (left.kind != LeftKind::File) return left;
  std::string path;
  posix::NameBytes(name, path);
  const int fd = OpenRegularFile(path, true, left.why);
  if (fd < 0) return {LeftKind::Unreadable, "", left.why};
  posix::Close(fd);
  return left;
}

bool ReadFileParts(const string& name, const std::function<void(std::string_view)>& part,
                   jww::FileFailure& why) {
  std::string path;
  if (!posix::NameFor(name, path, jww::FileFault::CannotRead, why)) return false;
  const int fd = OpenRegularFile(path, true, why);
  if (fd < 0) return false;
  char buf[65536];
  ssize_t got;
  while ((got = ReadFull(fd, buf, sizeof buf)) > 0)
    part(std::string_view(buf, static_cast<std::size_t>(got)));
  if (got < 0) why = LastError();
  posix::Close(fd);
  return got == 0;
}

const HostHelpLines kHostHelpLines = {
    "                     directory of its own, never this program's (exchange/host\n"
    "                     under XDG_STATE_HOME, else ~/.local/state)\n",
    "  --timeout SECONDS  a tool still running after SECONDS (at most 1000000) is\n"
    "                     asked to end (TERM) and, 5 seconds later, made to (KILL);\n"
    "                     default: no limit\n",
    "TERM, INT or HUP sent to this program are passed on to the tool.\n",
    "The rectangle tool needs a display (DISPLAY, e.g. under Xvfb); a tool with a\n"
    "form needs none when JWW_FORM_ANSWERS answers it (ok,KEY=VALUE,... or cancel).\n"};

std::string ProgramFileName(std::string_view stem) { return std::string(stem); }

std::string OwnProgramFile() {
  std::string bytes;
  return posix::NameBytes(platform::ProgramFilePath(), bytes) ? bytes : std::string();
}

std::string UserStateDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return state;  // a relative one is to be ignored
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) + "/.local/state" : std::string();
}

bool DisplayAvailable() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* s = std::getenv(v);
    if (s && *s) return true;
  }
  return false;
}

}  // namespace cli

}  // namespace jww
