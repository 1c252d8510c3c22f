/*
 * Checks that a queue of report strings keeps its order, its limit and its contents across
 * restarts. The queue lives in a file beside the preference store, or in memory when that store
 * does. Durability is tested by opening a second queue on the same path once the first has been
 * destroyed, or once the process that wrote it has been killed. Each test gets a directory named
 * after itself, so the files of one test do not reach another.
 */
#include "engine/storage/ReportQueue.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "engine/log/Logger.h"
#include "tests/TempPath.h"

namespace haunt {
namespace {

namespace fs = std::filesystem;

struct ReportQueueTest : ::testing::Test {
  fs::path dir = test::TempPath("haunt-reports-" +
                                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  Logger log;
  // The directory is removed and not made again, so a queue that opens a file here has to create
  // it.
  void SetUp() override { fs::remove_all(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path() const { return ReportQueue::PathBeside((dir / "prefs.sqlite3").string()); }
};

TEST_F(ReportQueueTest, LivesBesideThePreferenceStoreOrInMemoryWithIt) {
  EXPECT_EQ(ReportQueue::PathBeside("/a/b/prefs.sqlite3"), "/a/b/reports.sqlite3");
  EXPECT_EQ(ReportQueue::PathBeside(":memory:"), ":memory:");
  ReportQueue memory(log, ":memory:");
  memory.Append("x");
  EXPECT_FALSE(memory.persistent());
  EXPECT_EQ(memory.size(), 1u);
}

TEST_F(ReportQueueTest, ReportsComeBackInOrderUntilAcknowledged) {
  {
    ReportQueue q(log, Path());
    EXPECT_TRUE(q.persistent());
    for (const char* r : {"a", "b", "c"}) q.Append(r);
  }
  // The first queue was destroyed with its scope, so what is read here came from the file.
  ReportQueue q(log, Path());
  auto pending = q.Pending();
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0].payload, "a");
  EXPECT_EQ(pending[2].payload, "c");
  // Acknowledging an id also removes the reports before it: naming "b" takes "a" along and leaves
  // "c".
  q.Acknowledge(pending[1].id);
  ASSERT_EQ(q.Pending().size(), 1u);
  EXPECT_EQ(q.Pending()[0].payload, "c");
}

// Nothing uploads yet, so a queue that only grew took the heap (and the disk) without end.
TEST_F(ReportQueueTest, KeepsTheNewestReportsUpToItsCapacityOnDiskAndInMemory) {
  auto payloads = [](const ReportQueue& q) {
    std::vector<std::string> out;
    for (auto& e : q.Pending()) out.push_back(e.payload);
    return out;
  };
  const std::vector<std::string> newest = {"c", "d", "e"};
  for (const std::string& path : {Path(), std::string(":memory:")}) {
    SCOPED_TRACE(path);
    Logger l;
    ReportQueue q(l, path, 3);
    // Five reports into room for three push out "a" and "b"; two drops, yet one warning.
    for (const char* r : {"a", "b", "c", "d", "e"}) q.Append(r);
    EXPECT_EQ(payloads(q), newest);
    int warnings = 0;
    for (auto& line : l.Recent()) warnings += line.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1) << "the first drop is reported, once";
  }
  EXPECT_EQ(payloads(ReportQueue(log, Path(), 3)), newest) << "the drops are durable too";
}

TEST_F(ReportQueueTest, AReportWrittenBeforeAKillIsStillQueued) {
  const std::string path = Path();
  // The parent opens its own queue only after the child has died, so no SQLite connection is
  // carried across the fork.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Logger childLog;
    ReportQueue q(childLog, path);
    q.Append(R"({"report":"started","level":"1"})");
    raise(SIGKILL);  // no destructor, no close: only what Append made durable survives
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ReportQueue q(log, path);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q.Pending()[0].payload, R"({"report":"started","level":"1"})");
}

}  // namespace
}  // namespace haunt
