// The live view's blocks against other processes: shrunk under a running
// session (before the first frame, while the engine runs, while it is
// stopped), the session reports an ended engine instead of dying of SIGBUS,
// and starts again; the request check's block is no shared object at all;
// blocks of ended processes are removed; a termination signal leaves none.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "editor/core/level_data.h"
#include "editor/core/preview_session.h"
#include "support/shared_blocks.h"
#include "tools/preview/preview_client.h"

#ifdef MUROK_GAME_EXE
namespace {
using namespace editor;
using Result = PreviewSession::Result;
namespace mp = murok_preview;

PreviewSession::Options EngineOptions() {
  PreviewSession::Options o;
  o.enginePath = MUROK_GAME_EXE;
  return o;
}

Result RenderOnce(PreviewSession& session, std::string& message) {
  std::vector<uint32_t> frame;
  const LevelData level = NewLevelData();
  return session.Render(level, ViewFromStart(level), frame, message);
}

// A process id that no process has now: a child that has ended and been reaped.
pid_t EndedProcessId() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(SharedBlock, AShrunkBlockEndsTheViewWithAReasonAndTheViewStartsAgain) {
  enum class When { kBeforeTheFirstFrame, kWhileTheEngineRuns, kWhileTheEngineIsStopped };
  for (const When when : {When::kBeforeTheFirstFrame, When::kWhileTheEngineRuns, When::kWhileTheEngineIsStopped}) {
    SCOPED_TRACE(static_cast<int>(when));
    PreviewSession session(EngineOptions());
    std::string error, message;
    ASSERT_TRUE(session.Start(error)) << error;
    if (when != When::kBeforeTheFirstFrame) {
      ASSERT_EQ(RenderOnce(session, message), Result::kFrame) << message;
      EXPECT_TRUE(PreviewBlockNamesOf(getpid()).empty());  // no name once the engine has it
    }
    if (when == When::kWhileTheEngineIsStopped) kill(session.enginePid(), SIGSTOP);
    // Through /proc/PID/fd, as any process of the user can (and, before the
    // first frame, by its name as well).
    ASSERT_GE(ShrinkPreviewBlocksOf(getpid(), 4096), 1);
    EXPECT_EQ(RenderOnce(session, message), Result::kEngineFailed);
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(session.Running());
    // Restart: a new block, a new engine, a frame.
    ASSERT_TRUE(session.Start(error)) << error;
    EXPECT_EQ(RenderOnce(session, message), Result::kFrame) << message;
  }
}

TEST(SharedBlock, AShrunkMappingReadsZerosInsteadOfRaisingSigbus) {
  std::string error;
  std::unique_ptr<mp::Block> block = mp::Block::Create(&error);
  ASSERT_NE(block, nullptr) << error;
  block->WriteHeader(1);
  ASSERT_EQ(ShrinkPreviewBlocksOf(getpid(), 0), 1);
  EXPECT_TRUE(block->Shrunk());
  EXPECT_EQ(block->State(), 0u);         // would be SIGBUS
  block->SetWord(kPreviewFrame, 7);      // likewise
  EXPECT_EQ(block->CopyFrame()[0], 7u);  // the zero pages are this process's own now
}

TEST(SharedBlock, TheRequestCheckUsesMemoryNoOtherProcessCanReach) {
  const LevelData level = NewLevelData();
  std::string problem;
  EXPECT_TRUE(CheckPreviewRequest(BuildPreviewRequest(level, ViewFromStart(level)), problem)) << problem;
  EXPECT_TRUE(PreviewBlockNamesOf(getpid()).empty());
  EXPECT_EQ(ShrinkPreviewBlocksOf(getpid(), 0), 0);
}

TEST(SharedBlock, BlocksOfEndedProcessesAreRemovedAndOthersKept) {
  const pid_t ended = EndedProcessId();
  const std::string stale = "/murok-preview-" + std::to_string(ended) + "-0";
  const std::string live = "/murok-preview-" + std::to_string(getppid()) + "-999";
  for (const std::string& name : {stale, live}) {
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
  PreviewSession session(EngineOptions());
  std::string error;
  ASSERT_TRUE(session.Start(error)) << error;  // a start clears what ended editors left
  EXPECT_TRUE(PreviewBlockNamesOf(ended).empty());
  EXPECT_EQ(PreviewBlockNamesOf(getppid()).size(), 1u);
  shm_unlink(live.c_str());
}

TEST(SharedBlock, TerminationSignalsLeaveNoBlock) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      std::string error;
      std::unique_ptr<mp::Block> block = mp::Block::Create(&error);
      if (write(ready[1], "x", 1) != 1) _exit(3);
      for (;;) pause();
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(PreviewBlockNamesOf(pid).size(), 1u);
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);  // the signal's own end
    EXPECT_TRUE(PreviewBlockNamesOf(pid).empty());
  }
}

}  // namespace
#endif
