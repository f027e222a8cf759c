// Faults while the exchange file or the memory file is written: a directory that
// cannot be written, a name taken by a directory, and a disk that fills up part
// way. In every case nothing throws, nothing is shown, and afterwards the
// exchange file of that name is either complete or as it was, never cut short,
// and no half-written file is left beside it; LastFileFailure tells why. And
// why a file is not read.
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "src/platform/Platform.h"
#include "tests/TestSupport.h"
#include "tool/Unit1.h"

namespace jww {

namespace {

namespace fs = std::filesystem;

// A tmpfs of a given size mounted over a directory for one test: the only way to
// make a disk fill up, or a directory refuse root, without touching the machine.
class TinyDisk {
 public:
  TinyDisk(const std::string& dir, std::size_t bytes) : dir_(dir) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    mounted_ = ::geteuid() == 0 &&
               ::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~TinyDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;
  bool mounted() const { return mounted_; }
  bool MakeReadOnly() {
    return ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                   nullptr) == 0;
  }

 private:
  std::string dir_;
  bool mounted_ = false;
};

#define SKIP_UNLESS_MOUNTED(disk) \
  if (!(disk).mounted())          \
  GTEST_SKIP() << "a full disk needs a small tmpfs, which only root can mount"

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Fills the disk under dir until no byte more fits, leaving `spare` bytes free.
void FillDisk(const std::string& dir, std::size_t spare) {
  struct stat st {};
  const std::string filler = dir + "/filler";
  FILE* f = std::fopen(filler.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::setvbuf(f, nullptr, _IONBF, 0);
  const std::string block(512, 'x');
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
  }
  std::fclose(f);
  ASSERT_EQ(::stat(filler.c_str(), &st), 0);
  ASSERT_EQ(::truncate(filler.c_str(), st.st_size > static_cast<off_t>(spare)
                                           ? st.st_size - static_cast<off_t>(spare)
                                           : 0),
            0);
}

// Makes a directory unwritable: a read-only mount for root (whom permissions do not
// stop), the permission bits for everybody else.
bool MakeUnwritable(const std::string& dir, TinyDisk& disk) {
  if (disk.mounted()) return disk.MakeReadOnly();
  if (::chmod(dir.c_str(), 0555) != 0) return false;
  const std::string probe = dir + "/probe";
  FILE* f = std::fopen(probe.c_str(), "wb");
  if (f == nullptr) return true;
  std::fclose(f);
  ::unlink(probe.c_str());
  return false;
}

// A buffer of many segment lines, and the bytes that writing it gives.
void FillBuffer(TJGdata& g, int lines, std::string& bytes) {
  g.S_Init();
  for (int i = 0; i < lines; ++i) {
    g.S_Line(0, i, 100, i);
    bytes += "0 " + std::to_string(i) + " 100 " + std::to_string(i) + "\r\n";
  }
}

const std::string kHostFile = "lg1\r\nly2\r\nlc3\r\n0 0 10 10\r\n";

// The failure expected: fault and code, the system's own text for the code,
// and the name given.
void ExpectFailure(const TJGdata& g, jww::FileFault fault, int code, const std::string& file) {
  const jww::FileFailure& f = g.LastFileFailure();
  EXPECT_EQ(f.fault, fault);
  EXPECT_EQ(f.code, code) << std::strerror(f.code);
  if (code != 0 && code != EILSEQ) {
    EXPECT_EQ(f.message, U16(std::strerror(code)));
  }
  EXPECT_FALSE(f.message.empty());
  EXPECT_EQ(f.file, U16(file));
}

// --- Why the exchange file is not read -------------------------------------------

TEST(OpenTempFileFaults, TheReasonIsTold) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string good = tmp.File("good.txt");
  ASSERT_TRUE(WriteBytes(good, kHostFile));
  const std::string fifo = tmp.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(::symlink("loop", tmp.File("loop").c_str()), 0);
  ASSERT_TRUE(WriteBytes(tmp.File("utf8.txt"), "\xEF\xBB\xBFlc2\r\n\xC3\x28\r\n"));
  ASSERT_TRUE(WriteBytes(tmp.File("utf16.txt"), std::string("\xFF\xFEl\0c", 5)));
  const std::string socket = tmp.File("socket");
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  struct Case {
    std::string file;
    jww::FileFault fault;
    int code;
    const char* says;  // in the message, where the library words it
  };
  using F = jww::FileFault;
  const std::vector<Case> cases = {
      {tmp.File("none.txt"), F::NotFound, ENOENT, ""},
      {good + "/inside", F::NotFound, ENOTDIR, ""},
      {"", F::NotFound, ENOENT, ""},
      {tmp.path(), F::IsDirectory, EISDIR, ""},
      {tmp.File("loop"), F::CannotRead, ELOOP, ""},
      // Not opened at all: opening a pipe would wait for a writer.
      {fifo, F::CannotRead, 0, "pipe"},
      {socket, F::CannotRead, 0, "socket"},
      {"/dev/null", F::CannotRead, 0, "device"},
      {tmp.File("utf8.txt"), F::CannotDecode, EILSEQ, "UTF-8"},
      {tmp.File("utf16.txt"), F::CannotDecode, EILSEQ, "UTF-16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TJGdata g;
    EXPECT_FALSE(g.OpenTempFile(U16(c.file)));
    ExpectFailure(g, c.fault, c.code, c.file);
    EXPECT_NE(U8(g.LastFileFailure().message).find(c.says), std::string::npos);
    // The next success clears it.
    EXPECT_TRUE(g.OpenTempFile(U16(good)));
    EXPECT_EQ(g.LastFileFailure().fault, F::None);
    EXPECT_EQ(g.LastFileFailure().code, 0);
  }
  ::close(s);
}

// --- The exchange file ---------------------------------------------------------

TEST(SaveTempFileFaults, ReadOnlyDirectoryKeepsTheHostsFileWhole) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string dir = tmp.File("tool");
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  TinyDisk disk(dir, 64 * 1024);
  const std::string file = dir + "/JWC_TEMP.TXT";
  ASSERT_TRUE(WriteBytes(file, kHostFile));
  if (!MakeUnwritable(dir, disk)) GTEST_SKIP() << "cannot make a directory unwritable here";
  // A file that may be written would be written in place (see below).
  if (!disk.mounted()) {
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  }

  TJGdata g;
  std::string bytes;
  FillBuffer(g, 3, bytes);
  EXPECT_NO_THROW(g.SaveTempFile(U16(file)));
  ExpectFailure(g, jww::FileFault::CannotWrite, disk.mounted() ? EROFS : EACCES, file);
  // Neither written nor deletable: the host's file stays as it was.
  EXPECT_EQ(ReadBytes(file), kHostFile);
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"JWC_TEMP.TXT"});
  EXPECT_EQ(g.t_MemN, 3);
}

TEST(SaveTempFileFaults, NameTakenByADirectory) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string file = tmp.File("JWC_TEMP.TXT");
  ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);
  ASSERT_TRUE(WriteBytes(file + "/inside", "kept"));

  TJGdata g;
  std::string bytes;
  FillBuffer(g, 3, bytes);
  EXPECT_NO_THROW(g.SaveTempFile(U16(file)));
  ExpectFailure(g, jww::FileFault::IsDirectory, EISDIR, file);
  g.SaveTempFile(U16(file + "/no/such/dir"));
  ExpectFailure(g, jww::FileFault::CannotWrite, ENOENT, file + "/no/such/dir");
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(ReadBytes(file + "/inside"), "kept");
  EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST(SaveTempFileFaults, DiskFullPartWayLeavesNoFileCutShort) {
  // The disk fills in the first part of the file written, and after whole
  // parts of 1 MiB have gone out.
  struct Case {
    std::size_t disk;
    Integer lines;
  };
  for (const Case c : {Case{64 * 1024, 8000}, Case{1536 * 1024, 200000}}) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    const std::string dir = tmp.File("tool");
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    TinyDisk disk(dir, c.disk);
    SKIP_UNLESS_MOUNTED(disk);
    const std::string file = dir + "/JWC_TEMP.TXT";
    ASSERT_TRUE(WriteBytes(file, kHostFile));

    TJGdata g;
    std::string bytes;
    FillBuffer(g, c.lines, bytes);
    ASSERT_GT(bytes.size(), 2 * c.disk);
    EXPECT_NO_THROW(g.SaveTempFile(U16(file)));
    ExpectFailure(g, jww::FileFault::CannotWrite, ENOSPC, file);
    // The library's promise on a failed write: the file as it was.
    EXPECT_EQ(ReadBytes(file), kHostFile) << c.disk;
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"JWC_TEMP.TXT"}) << c.disk;
    EXPECT_EQ(g.t_MemN, c.lines);

    // With room again the same buffer is written whole.
    g.SaveTempFile(U16(tmp.File("again.txt")));
    EXPECT_EQ(ReadBytes(tmp.File("again.txt")), bytes);
  }
}

// --- Where no new file can be made beside the old one ------------------------------

// The process number of a process that has ended.
pid_t EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

TEST(SaveTempFileNames, WrittenInPlaceWhereNoTempNameCanBeMade) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  // A name the system takes, but not with the temp's suffix behind it.
  const std::string file = tmp.File(std::string(250, 'n'));
  ASSERT_TRUE(WriteBytes(file, kHostFile));
  TJGdata g;
  std::string bytes;
  FillBuffer(g, 3, bytes);
  EXPECT_TRUE(g.SaveTempFile(U16(file)));
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{std::string(250, 'n')});

  // Written in place, a disk that fills part way leaves the file as it was.
  const std::string dir = tmp.File("disk");
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  TinyDisk disk(dir, 64 * 1024);
  SKIP_UNLESS_MOUNTED(disk);
  const std::string full = dir + "/" + std::string(250, 'n');
  ASSERT_TRUE(WriteBytes(full, kHostFile));
  TJGdata big;
  std::string more;
  FillBuffer(big, 200000, more);
  EXPECT_FALSE(big.SaveTempFile(U16(full)));
  EXPECT_EQ(ReadBytes(full), kHostFile);
  EXPECT_EQ(Entries(dir), std::vector<std::string>{std::string(250, 'n')});
}

TEST(SaveTempFileNames, AWritableFileInADirectoryThatIsNotIsWrittenInPlace) {
  // Root may write every directory: the writing is done by a process that has
  // given up root, in a directory it may not write, on a file that it owns.
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const uid_t nobody = 65534;
  const std::string dir = tmp.File("tool"), file = dir + "/JWC_TEMP.TXT";
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  ASSERT_TRUE(WriteBytes(file, kHostFile));
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
  } else {
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
  }
  std::string bytes;
  {
    TJGdata g;
    FillBuffer(g, 3, bytes);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(3);
    TJGdata g;
    std::string ignored;
    FillBuffer(g, 3, ignored);
    ::_exit(g.SaveTempFile(U16(file)) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 3) << "cannot give up root here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST(SaveTempFileNames, ThroughALinkTheLinkStays) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string dir = tmp.File("tool"), real = tmp.File("real.txt");
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  const std::string link = dir + "/JWC_TEMP.TXT";
  // A link whose file is not there yet: the file is made, the link kept.
  ASSERT_EQ(::symlink("../real.txt", link.c_str()), 0);
  TJGdata g;
  std::string bytes;
  FillBuffer(g, 3, bytes);
  EXPECT_TRUE(g.SaveTempFile(U16(link)));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), bytes);

  // A failure through the link leaves the file it names as it was, and the link.
  TJGdata big;
  std::string more;
  FillBuffer(big, 200000, more);
  const std::string disk = tmp.File("disk");
  ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
  TinyDisk tiny(disk, 64 * 1024);
  SKIP_UNLESS_MOUNTED(tiny);
  const std::string onDisk = disk + "/real.txt", link2 = dir + "/other.txt";
  ASSERT_TRUE(WriteBytes(onDisk, kHostFile));
  ASSERT_EQ(::symlink(onDisk.c_str(), link2.c_str()), 0);
  EXPECT_FALSE(big.SaveTempFile(U16(link2)));
  EXPECT_TRUE(fs::is_symlink(link2));
  EXPECT_EQ(ReadBytes(onDisk), kHostFile);
  EXPECT_EQ(Entries(disk), std::vector<std::string>{"real.txt"});
}

TEST(SaveTempFileNames, WhatIsNoRegularFileIsRefusedAtOnce) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string fifo = tmp.File("JWC_TEMP.TXT");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);  // no reader: opening it to write would wait
  for (const std::string& name : {fifo, std::string("/dev/null")}) {
    SCOPED_TRACE(name);
    TJGdata g;
    std::string bytes;
    FillBuffer(g, 3, bytes);
    EXPECT_FALSE(g.SaveTempFile(U16(name)));
    ExpectFailure(g, jww::FileFault::CannotWrite, 0, name);
  }
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SaveTempFileNames, TempFilesOfEndedProcessesAreRemoved) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string file = tmp.File("JWC_TEMP.TXT");
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool stays;
  };
  const std::vector<Case> cases = {
      {"JWC_TEMP.TXT.~" + ended + ".0", false},  // left by a process killed while writing
      {"JWC_TEMP.TXT.~" + ended + ".17", false},
      {"JWC_TEMP.TXT.~" + running + ".0", true},  // still being written
      {"JWC_TEMP.TXT.~" + ended, true},           // not our pattern
      {"JWC_TEMP.TXT.~x.0", true},
      {"OTHER.TXT.~" + ended + ".0", true},  // another file's
  };
  for (const Case& c : cases) ASSERT_TRUE(WriteBytes(tmp.File(c.name), "half"));
  TJGdata g;
  std::string bytes;
  FillBuffer(g, 3, bytes);
  EXPECT_TRUE(g.SaveTempFile(U16(file)));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(tmp.File(c.name)), c.stays) << c.name;
  EXPECT_EQ(ReadBytes(file), bytes);
}

// --- The platform's write, which both files go through ---------------------------

TEST(WriteTextLinesFaults, DiskFullPartWayKeepsTheOldFile) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string dir = tmp.File("disk");
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  TinyDisk disk(dir, 64 * 1024);
  SKIP_UNLESS_MOUNTED(disk);
  const std::string file = dir + "/JWC_TEMP.TXT";
  ASSERT_TRUE(WriteBytes(file, kHostFile));
  FillDisk(dir, 8192);

  const std::vector<std::u16string> lines(4000, u"0 0 100 100");
  EXPECT_FALSE(platform::WriteTextLines(U16(file), lines, true));
  EXPECT_EQ(ReadBytes(file), kHostFile);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"JWC_TEMP.TXT", "filler"}));
}

TEST(WriteTextLinesFaults, ReplacingKeepsPermissionsAndWritesThroughALink) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string file = tmp.File("JWC_TEMP.TXT");
  ASSERT_TRUE(WriteBytes(file, kHostFile));
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(platform::WriteTextLines(U16(file), {u"hq"}, false));
  EXPECT_EQ(ReadBytes(file), "hq\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const std::string link = tmp.File("link.txt");
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  ASSERT_TRUE(platform::WriteTextLines(U16(link), {u"lg1"}, false));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(file), "lg1\r\n");
  EXPECT_EQ(Entries(tmp.path()), (std::vector<std::string>{"JWC_TEMP.TXT", "link.txt"}));
}

// --- The memory file, through the dialog's own handlers ------------------------

class FakeView : public TFormView {
 public:
  Integer Left() const override { return 120; }
  Integer Top() const override { return 80; }
  void SetPosition(Integer, Integer) override {}
  string Edit1Text() const override { return edit1; }
  void SetEdit1Text(const string& text) override { edit1 = text; }
  string Edit2Text() const override { return edit2; }
  void SetEdit2Text(const string& text) override { edit2 = text; }
  void ShowMessage(const string&) override { ++messages; }
  void Close() override { ++closes; }

  string edit1, edit2;
  int messages = 0;
  int closes = 0;
};

// The dialog, started in a directory of the test's own as if the program lay there.
class MemoryFileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.ok());
    dir = tmp.File("tool");
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    platform::SetProgramFilePathForTesting(U16(dir + "/rectangle"));
  }
  void TearDown() override { platform::SetProgramFilePathForTesting(u""); }

  // Runs the dialog from show to close; OK with the given sizes, else Cancel.
  void Run(bool ok, const string& a, const string& b) {
    TForm1 form(view);
    form.FormShow();
    view.edit1 = a;
    view.edit2 = b;
    if (ok) {
      form.Button1Click();
      ASSERT_EQ(view.closes, 1);
    }
    EXPECT_NO_THROW(form.FormClose());
  }

  TempDir tmp;
  std::string dir;
  FakeView view;
};

TEST_F(MemoryFileFaults, ReadOnlyDirectory) {
  TinyDisk disk(dir, 64 * 1024);
  const std::string memory =
      "\xEF\xBB\xBF"
      "50\r\n60\r\n10\r\n20\r\n";
  ASSERT_TRUE(WriteBytes(dir + "/rectangle.dat", memory));
  ASSERT_TRUE(WriteBytes(dir + "/JWC_TEMP.TXT", kHostFile));
  if (!MakeUnwritable(dir, disk)) GTEST_SKIP() << "cannot make a directory unwritable here";

  Run(true, u"100", u"50");
  EXPECT_EQ(view.messages, 0);
  EXPECT_EQ(ReadBytes(dir + "/rectangle.dat"), memory);
  EXPECT_EQ(ReadBytes(dir + "/JWC_TEMP.TXT"), kHostFile);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"JWC_TEMP.TXT", "rectangle.dat"}));
}

TEST_F(MemoryFileFaults, NameTakenByADirectory) {
  ASSERT_EQ(::mkdir((dir + "/rectangle.dat").c_str(), 0755), 0);
  Run(false, u"100", u"50");
  EXPECT_EQ(view.messages, 0);
  EXPECT_TRUE(fs::is_directory(dir + "/rectangle.dat"));
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"rectangle.dat"});
}

TEST_F(MemoryFileFaults, DiskFullPartWay) {
  TinyDisk disk(dir, 64 * 1024);
  SKIP_UNLESS_MOUNTED(disk);
  const std::string memory =
      "\xEF\xBB\xBF"
      "50\r\n60\r\n10\r\n20\r\n";
  ASSERT_TRUE(WriteBytes(dir + "/rectangle.dat", memory));
  // A restored text is kept whole, however long: here longer than the disk. A
  // memory file that cannot be written keeps the old one.
  Run(false, string(100 * 1024, u'7'), u"50");
  EXPECT_EQ(view.messages, 0);
  EXPECT_EQ(ReadBytes(dir + "/rectangle.dat"), memory);
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"rectangle.dat"});
}

// What lies under the memory file's name is replaced only when it is a memory
// file of the rectangle's shape: someone's own file, a program, a link to either
// or to nothing, and a file too large to be one stay as they are.
TEST_F(MemoryFileFaults, OnlyItsOwnMemoryFileIsReplaced) {
  const std::string written =
      "\xEF\xBB\xBF"
      "120\r\n80\r\n12\r\n34\r\n";
  const struct {
    const char* what;
    std::string bytes;
    bool replaced;
  } cases[] = {
      {"its own",
       "\xEF\xBB\xBF"
       "50\r\n60\r\n10\r\n20\r\n",
       true},
      {"edited by hand", "-5\n +7\nabc", true},
      {"two lines", "30\r\n40\r\n", true},
      {"empty", "", true},
      {"someone's settings", "my own settings: 42\n", false},
      {"a first line that is no number", "abc\r\n60\r\n10\r\n20\r\n", false},
      {"five lines", "1\r\n2\r\n3\r\n4\r\n5\r\n", false},
      {"a script", "#!/bin/sh\necho hello\n", false},
      {"in UTF-16",
       "\xFF\xFE"
       "5\0"
       "0\0\r\0\n\0",
       false},
  };
  for (const auto& c : cases) {
    for (const bool viaLink : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (viaLink ? ", through a link" : ""));
      const std::string file = viaLink ? dir + "/elsewhere.txt" : dir + "/rectangle.dat";
      fs::remove(dir + "/rectangle.dat");
      ASSERT_TRUE(WriteBytes(file, c.bytes));
      if (viaLink) {
        ASSERT_EQ(::symlink("elsewhere.txt", (dir + "/rectangle.dat").c_str()), 0);
      }
      Run(false, u"12", u"34");
      EXPECT_EQ(ReadBytes(file), c.replaced ? written : c.bytes);
      EXPECT_EQ(fs::is_symlink(dir + "/rectangle.dat"), viaLink);
    }
  }
}

TEST_F(MemoryFileFaults, ALinkToNothingIsNotFollowed) {
  ASSERT_EQ(::symlink("made.txt", (dir + "/rectangle.dat").c_str()), 0);
  Run(false, u"12", u"34");
  EXPECT_FALSE(fs::exists(dir + "/made.txt"));
}

// A program named like its own memory file is never written over.
TEST_F(MemoryFileFaults, TheProgramsOwnFileIsNotReplaced) {
  const std::string program = dir + "/rectangle.dat";
  const std::string bytes = "1\n2\n";  // even one of a memory file's shape
  ASSERT_TRUE(WriteBytes(program, bytes));
  platform::SetProgramFilePathForTesting(U16(program));
  Run(false, u"12", u"34");
  EXPECT_EQ(ReadBytes(program), bytes);
}

// A memory file beyond the largest one a tool keeps is neither read (no
// running out of memory) nor replaced.
TEST_F(MemoryFileFaults, AHugeMemoryFileIsIgnored) {
  const std::string memory = dir + "/rectangle.dat";
  ASSERT_TRUE(WriteBytes(memory,
                         "\xEF\xBB\xBF"
                         "30\r\n40\r\n"));
  ASSERT_EQ(::truncate(memory.c_str(), off_t{100} << 30), 0);  // 100 GiB, sparse
  TForm1 form(view);
  EXPECT_NO_THROW(form.FormShow());
  EXPECT_EQ(view.edit1, u"");
  view.edit1 = u"12";
  form.FormClose();
  struct stat st {};
  ASSERT_EQ(::stat(memory.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, off_t{100} << 30);
}

TEST_F(MemoryFileFaults, DiskFullOnOkLosesNeitherFileHalfWay) {
  TinyDisk disk(dir, 64 * 1024);
  SKIP_UNLESS_MOUNTED(disk);
  ASSERT_TRUE(WriteBytes(dir + "/JWC_TEMP.TXT", kHostFile));
  FillDisk(dir, 0);
  Run(true, u"100", u"50");
  EXPECT_EQ(view.messages, 0);
  // Each file is complete or gone; the exchange file is the host's or the new one.
  const std::string exchange = ReadBytes(dir + "/JWC_TEMP.TXT");
  if (fs::exists(dir + "/JWC_TEMP.TXT")) {
    EXPECT_TRUE(exchange == kHostFile ||
                exchange ==
                    "lg1\r\nly2\r\nlc3\r\nlt1\r\n0 0 100 0\r\n100 0 100 50\r\n"
                    "100 50 0 50\r\n0 50 0 0\r\n")
        << exchange;
  }
  if (fs::exists(dir + "/rectangle.dat")) {
    EXPECT_EQ(ReadBytes(dir + "/rectangle.dat"),
              "\xEF\xBB\xBF"
              "120\r\n80\r\n100\r\n50\r\n");
  }
  for (const std::string& name : Entries(dir)) {
    EXPECT_TRUE(name == "JWC_TEMP.TXT" || name == "rectangle.dat" || name == "filler") << name;
  }
}

}  // namespace

// --- Closing, however often the toolkit reports it -------------------------------

using FormClosing = MemoryFileFaults;

TEST_F(FormClosing, OnlyTheFirstReportAfterShowingWritesTheFiles) {
  const std::string temp = dir + "/JWC_TEMP.TXT", memory = dir + "/rectangle.dat";
  ASSERT_TRUE(WriteBytes(temp, "lg1\r\n"));
  TForm1 form(view);
  form.FormClose();  // before the dialog was shown: nothing to close
  EXPECT_FALSE(fs::exists(memory));
  form.FormShow();
  view.edit1 = u"10";
  view.edit2 = u"20";
  form.Button1Click();
  form.FormClose();
  EXPECT_TRUE(fs::exists(memory));
  EXPECT_NE(ReadBytes(temp), "lg1\r\n");
  // A second report, as when the window goes away after OK, writes nothing more.
  fs::remove(memory);
  ASSERT_TRUE(WriteBytes(temp, "lg1\r\n"));
  form.FormClose();
  EXPECT_FALSE(fs::exists(memory));
  EXPECT_EQ(ReadBytes(temp), "lg1\r\n");
}

}  // namespace jww
