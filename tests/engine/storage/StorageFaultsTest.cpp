// Storage faults, one row each: the fault made for real (a full or read-only file system in a
// private mount, two processes at once, a damaged page), and what the store or queue must do.
#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/storage/PrefStore.h"
#include "engine/storage/ReportQueue.h"
#include "tests/engine/storage/StorageFixture.h"

namespace haunt {
namespace {

namespace fs = std::filesystem;

// Exit status with which the child says that private mounts are refused. It has to differ from the
// others used below: 0 for all held, 1 for a failed check, 2 for a message that could not be sent.
constexpr int kSkip = 77;

class StorageFaultsTest : public test::StorageFixture {
 protected:
  std::string Store() const { return (dir / "prefs.sqlite3").string(); }
};

// Runs `body` in a child process with a small tmpfs mounted at `at` in a mount namespace of its
// own; `body` returns what went wrong (empty when all held). Skips where namespaces are refused.
std::optional<std::string> InPrivateMount(const fs::path& at, const std::function<std::string()>& body) {
  // The child works on a copy of the parent's memory, so its message has to come back through a
  // pipe.
  int fds[2];
  if (pipe(fds) != 0) return "pipe";
  pid_t pid = fork();
  if (pid < 0) return "fork";
  if (pid == 0) {
    close(fds[0]);
    // The mount tree is made private before the tmpfs goes on; with shared propagation the new
    // mount could show up outside the child's namespace as well. The small size lets a test fill
    // the file system quickly.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", at.c_str(), "tmpfs", 0, "size=512k") != 0)
      _exit(kSkip);
    const std::string failure = body();
    if (!failure.empty() && write(fds[1], failure.data(), failure.size()) < 0) _exit(2);
    // _exit leaves without running the static destructors and stdio flushes that the child
    // inherited from the test program, so buffered output is not printed twice.
    _exit(failure.empty() ? 0 : 1);
  }
  // The parent's own write end must be closed first, or the read loop below would never see the
  // end of the pipe.
  close(fds[1]);
  std::string out;
  char buf[512];
  // Reads to the end before waiting: a child blocked on a full pipe could not exit while the
  // parent sat in waitpid.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Tested before the general failure check, which would otherwise take the skip status for a
  // failed child.
  if (WIFEXITED(status) && WEXITSTATUS(status) == kSkip) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return out.empty() ? "child failed" : out;
  return std::string();
}

// Counts the recent log lines of exactly this level; lines of a more severe level are not
// included.
int Lines(const Logger& log, LogLevel level) {
  int n = 0;
  for (auto& line : log.Recent()) n += line.level == level;
  return n;
}

// Fills the file system at `dir` to the last byte.
void Fill(const fs::path& dir) {
  int fd = open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
  std::string block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // When a 4096-byte block no longer fits, smaller writes from 512 bytes down to 1 use up the
  // rest. The file stays behind, so deleting "filler" is what gives the room back.
  for (size_t n = 512; n >= 1; n /= 2)
    while (write(fd, block.data(), n) > 0) {
    }
  close(fd);
}

// Runs a table of faults. A row returns its failure as text instead of using test assertions,
// because a row with a mount runs in a forked child, where a failed assertion would not reach the
// parent's results.
TEST_F(StorageFaultsTest, EachFaultHasItsOutcome) {
  struct Row {
    const char* fault;
    bool mounts;  // needs a private file system
    std::function<std::string()> run;
  };
  const std::vector<Row> rows = {
      {"full disk: the session keeps the new value, logs once and writes it with the next change", true,
       [&] {
         Logger l;
         PrefStore s(l, Store());
         // Written while there is still room, so the store's file exists before the disk fills.
         s.SetInt("CurrentLevelIndex", 1);
         std::vector<std::string> reported;
         // Attached after the first write, so the list holds only what is reported from here on.
         s.onWrite = [&](const std::string& key, std::optional<int>) { reported.push_back(key); };
         Fill(dir);
         s.SetInt("CurrentLevelIndex", 2);
         s.SetInt("Resource_Coins", 5);
         if (s.GetInt("CurrentLevelIndex") != 2 || s.GetInt("Resource_Coins") != 5)
           return std::string("the session lost the values it could not write");
         // Two writes failed, but only the first failure may be logged.
         if (Lines(l, LogLevel::Error) != 1)
           return "logged " + std::to_string(Lines(l, LogLevel::Error)) + " errors";
         if (!reported.empty()) return std::string("reported a write that did not happen");
         fs::remove(dir / "filler");
         s.SetInt("SoundOn", 1);
         // The next change carries the two held values with it: CurrentLevelIndex, Resource_Coins
         // and SoundOn make three reports.
         if (reported.size() != 3)
           return "reported " + std::to_string(reported.size()) + " writes after room came back";
         // A second store on the same path has to get its values from the file, not from the
         // memory of the first.
         PrefStore again(l, Store());
         if (again.GetInt("CurrentLevelIndex") != 2 || again.GetInt("Resource_Coins") != 5 ||
             again.GetInt("SoundOn") != 1)
           return std::string("the retried values are not on disk");
         return std::string();
       }},
      {"read-only file system: the store is read and its values used, with a warning", true,
       [&] {
         {
           // This store must be closed before the remount, since Linux refuses to make a file
           // system read-only while a file on it is open for writing.
           Logger l;
           PrefStore s(l, Store());
           s.SetInt("CurrentLevelIndex", 3);
           s.SetInt("Resource_Coins", 40);
         }
         // Remounting changes the flags of the tmpfs already there and keeps its files; a fresh
         // mount would hide them.
         if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
           return std::string("cannot remount read-only");
         Logger l;
         PrefStore s(l, Store());
         if (s.GetInt("CurrentLevelIndex") != 3 || s.GetInt("Resource_Coins") != 40)
           return std::string("the stored values were forgotten");
         if (Lines(l, LogLevel::Warning) != 1 || Lines(l, LogLevel::Error) != 0)
           return std::string("expected exactly one warning");
         s.SetInt("CurrentLevelIndex", 4);
         if (s.GetInt("CurrentLevelIndex") != 4) return std::string("the session cannot change a value");
         return std::string();
       }},
      {"two processes create one fresh store at once: both use it, nothing is reported damaged", false,
       [&] {
         // A race depends on timing, so it is tried ten times, each in an emptied directory so
         // that both processes again find no store.
         for (int trial = 0; trial < 10; ++trial) {
           fs::remove_all(dir / "race");
           fs::create_directories(dir / "race");
           const std::string path = (dir / "race" / "prefs.sqlite3").string();
           // The pipe is a starting gate: nothing is ever written to it, and the children wait in
           // read until its last write end closes.
           int go[2];
           if (pipe(go) != 0) return std::string("pipe");
           std::vector<pid_t> kids;
           for (int k = 0; k < 2; ++k) {
             pid_t pid = fork();
             if (pid == 0) {
               // The child's own copy of the write end would keep its read waiting forever.
               close(go[1]);
               char c;
               if (read(go[0], &c, 1) < 0) _exit(3);
               Logger l;
               PrefStore s(l, path);
               ReportQueue q(l, ReportQueue::PathBeside(path));
               s.SetInt("k" + std::to_string(k), 1);
               q.Append("r");
               // Success needs both files in use and an empty log, so even a warning about a busy
               // database fails the trial.
               _exit(s.persistent() && q.persistent() && l.Recent().empty() ? 0 : 1);
             }
             kids.push_back(pid);
           }
           close(go[0]);
           close(go[1]);  // both start now
           for (pid_t pid : kids) {
             int status = 0;
             waitpid(pid, &status, 0);
             if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
               return "trial " + std::to_string(trial) + ": a process fell back or logged";
           }
           Logger l;
           PrefStore s(l, path);
           if (s.GetInt("k0") != 1 || s.GetInt("k1") != 1) return std::string("a write is missing");
           if (ReportQueue(l, ReportQueue::PathBeside(path)).size() != 2)
             return std::string("a report is missing");
           for (auto& e : fs::directory_iterator(dir / "race"))
             if (e.path().filename().string().find("damaged") != std::string::npos ||
                 e.path().filename().string().find("corrupt") != std::string::npos)
               return "kept aside: " + e.path().filename().string();
         }
         return std::string();
       }},
      {"a path that looks like a SQLite URI is a plain file name", false,
       [&] {
         // The name is relative, so the test moves into its directory. It moves back before any
         // check can return, or later rows would run from a directory that gets deleted.
         const fs::path old = fs::current_path();
         fs::current_path(dir);
         {
           Logger l;
           // Read as a URI, this name would mean an in-memory database and the value would be gone
           // with the store.
           PrefStore s(l, "file:x?mode=memory");
           s.SetInt("k", 7);
         }
         Logger l;
         const bool kept = PrefStore(l, "file:x?mode=memory").GetInt("k") == 7;
         const bool plain = fs::is_regular_file(dir / "file:x?mode=memory");
         fs::current_path(old);
         if (!kept) return std::string("the value was not saved");
         if (!plain) return std::string("no file of that name");
         return std::string();
       }},
      {"a damaged page in the queue: moved aside once, later reports kept", false,
       [&] {
         const std::string path = (dir / "reports.sqlite3").string();
         {
           Logger l;
           ReportQueue q(l, path);
           // 300 reports of 200 bytes are 60,000 bytes of payload, enough for the file to reach
           // well past the part overwritten below.
           for (int i = 0; i < 300; ++i) q.Append(std::string(200, char('a' + i % 26)));
         }
         {
           std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
           // Overwrites bytes 8200 to 11199, inside the third 4096-byte block. SQLite's file
           // header at the start stays whole, so the file still looks like a database.
           f.seekp(4096 * 2 + 8);
           f.write(std::string(3000, '\x5a').data(), 3000);
         }
         Logger l;
         ReportQueue q(l, path);
         for (int i = 0; i < 5; ++i) q.Append("after");
         if (!q.persistent()) return std::string("the queue went to memory");
         if (Lines(l, LogLevel::Warning) != 1 || Lines(l, LogLevel::Error) != 0)
           return std::string("expected one warning and no lost report");
         // Exactly five: the new file starts empty and takes over none of the 300 earlier reports.
         if (ReportQueue(l, path).size() != 5) return std::string("the later reports are not on disk");
         int aside = 0;
         // A write-ahead log moved along with the database belongs to the same event and is not
         // counted.
         for (auto& e : fs::directory_iterator(dir))
           aside += e.path().filename().string().starts_with("reports.sqlite3.corrupt-") &&
                    !e.path().filename().string().ends_with("-wal");
         if (aside != 1) return "moved aside " + std::to_string(aside) + " files";
         return std::string();
       }},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // Starts each row without the files of the one before. The directory has to exist, as it is
    // also the mount point.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!row.mounts) {
      EXPECT_EQ(row.run(), "");
      continue;
    }
    auto failure = InPrivateMount(dir, row.run);
    // No value means the mount was refused, which is printed and does not fail the test; an empty
    // string means the row held.
    if (!failure) {
      std::cout << "skipped (no private mounts here): " << row.fault << "\n";
      continue;
    }
    EXPECT_EQ(*failure, "");
  }
}

}  // namespace
}  // namespace haunt
