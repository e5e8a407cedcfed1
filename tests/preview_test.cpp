// Preview mode driven the way the level editor drives it: a shared block, the
// game binary started with "--preview:NAME", requests and the frames they
// return, and the exit codes of every way the engine ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "app/screenshot.h"
#include "game/entities.h"
#include "lighting/light_state.h"
#include "preview/preview.h"
#include "render/raycaster.h"
#include "scene/scene_presentation.h"
#include "support/level_builder.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "world/tile_codes.h"

#if defined(MUROK_HAVE_PREVIEW_CLIENT)
#include "tools/preview/preview_client.h"
#endif

// Checks the preview link end to end by comparing frames that a separate game process writes into
// a shared memory block with frames drawn inside the test process. Two tests call the preview
// entry directly, and the rest need the client library and the game binary. The fixture fills the
// block with a valid request and a marker frame, a test alters words in it, then an engine process
// is started and driven through the state word. A reference frame comes from the same level spec,
// written to a file, loaded and rendered here. Each started engine has to end before the next
// start, and its exit code tells a requested end (0) from a refusal (2).
extern char** environ;

// ---- In-process: the prefix rule and the headless refusal -----------------------

TEST(PreviewStart, OtherLetterCaseIsNotPreviewMode) {
  // Reaching the last line is the whole check. Had the differently cased prefix been accepted,
  // RunPreview would end this process, as the death test below shows.
  BootEngineForTest();
  std::strcpy(gEngine.LaunchLevelPath, "--Preview:block");
  RunPreview();  // returns: normal start-up goes on
  std::strcpy(gEngine.LaunchLevelPath, "level.dat");
  RunPreview();
  SUCCEED();
}

TEST(PreviewStartDeathTest, HeadlessBackendHasNoBlockAndExitsWith2) {
  // The threadsafe style runs the statement in a freshly started copy of the test binary, so the
  // exit ends that child and not the test run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BootEngineForTest();
  std::strcpy(gEngine.LaunchLevelPath, "--preview:block");
  EXPECT_EXIT(RunPreview(), testing::ExitedWithCode(2), "");
}

#if defined(MUROK_HAVE_PREVIEW_CLIENT) && defined(MUROK_GAME_EXE)

namespace mp = murok_preview;

namespace {

constexpr int kRequestTimeoutMs = 20000;
constexpr int kExitTimeoutMs = 20000;
// Marks pixels nobody has drawn. Tests look at pixel 0 to tell whether the engine wrote a frame at
// all.
constexpr uint32_t kUntouched = 0xDEADBEEF;

// A level with something of everything the view draws: walls of several
// codes, a door, glass, a portal cell, sprites, coloured and animated lights.
TestLevel ViewLevel() {
  TestLevel spec;
  spec.startX = 3;
  spec.startY = 16;
  spec.startAngle = 0;
  spec.ceilingColour = 0x304050;
  spec.floorColour = 0x403020;
  // A wall across the view in column 12, rows 8 to 23, cycling through codes 2, 3 and 4. Row 8
  // gets 2 + 8 % 3 = 4, row 9 gets 2.
  for (int cy = 8; cy < 24; ++cy) spec.SetCell(12, cy, static_cast<uint8_t>(2 + cy % 3));
  // Opens the wall in the camera's own row, so that the portal cell at (20, 16) lies in the line
  // of sight from cell (3, 16).
  spec.SetCell(12, 16, 0);
  spec.SetCell(8, 14, kTileGlass);
  spec.SetCell(8, 18, kTileClosedDoor);
  spec.SetCell(20, 16, kTilePortal);
  spec.portals.push_back(MakePortal(20, 16, "other.dat", 2, 2));
  spec.entities.push_back(MakeEntity(6 * 64 + 32, 16 * 64 + 20, 10));
  spec.entities.push_back(MakeEntity(10 * 64, 15 * 64, 12, 0, 0x18000));
  spec.entities.push_back(MakeEntity(9 * 64, 17 * 64 + 40, 14));
  spec.lighting.mode = 2;
  spec.lights.push_back(MakeLight(6 * 64, 14 * 64, 300, 200, kLightPulse, kLightActive | kLightNeedsSight, 0xFF8040));
  spec.lights.push_back(MakeLight(9 * 64, 18 * 64, 250, 180, kLightSteady, kLightActive | kLightFlicker, 0x40A0FF));
  spec.lights.push_back(MakeLight(4 * 64, 16 * 64, 200, 150, kLightStatic, kLightActive, 0xFFFFFF));
  // Greys from 0x101010 to 0x3F3F3F. Cell 5 gives 35, and 0x10 + 35 = 0x33 makes 0x333333. A
  // channel stays below 256, so nothing carries into its neighbour or above 24 bits.
  for (int i = 0; i < kMapCells; ++i) spec.lightmap[i] = 0x101010 + static_cast<uint32_t>((i * 7) % 48) * 0x010101;
  return spec;
}

// Goes through the level file bytes and the client's own parser instead of copying fields from the
// spec. Frame comparisons therefore also cover how the client reads a level and turns it into a
// request.
mp::Request RequestFor(const TestLevel& spec) {
  mp::Level level;
  std::string error;
  EXPECT_TRUE(mp::ParseLevel(BuildLevelBytes(spec), &level, &error)) << error;
  return mp::RequestForLevel(level);
}

// Position in world units with 64 to a cell, angle in 512 steps to the turn, and the number of
// light steps to run before drawing.
struct Camera {
  uint32_t x, y, angle, tick;
};

// The frame the game draws for the level after loading it, standing at the
// camera once the lights have run for tick frames. `extra` runs before the
// world is drawn, `after` between drawing and copying the frame.
std::vector<uint32_t> GameFrame(const TestLevel& spec, const Camera& cam, const std::function<void()>& extra = {},
                                const std::function<void()>& after = {}) {
  ScopedWorkDir dir;
  BootEngineForTest();
  WriteLevel(dir, "assets/view.dat", spec);
  EXPECT_EQ(LoadLevel("view.dat", -1, -1, 0), 1);
  // The camera is set after the load so that it replaces the start position the level brings
  // along.
  gEngine.player.x = static_cast<int32_t>(cam.x);
  gEngine.player.y = static_cast<int32_t>(cam.y);
  // Wraps the angle as the preview does: 1000 & 511 = 488.
  gEngine.player.angle = static_cast<int32_t>(cam.angle & 511);
  // The light state for a tick is reached by stepping from the freshly loaded level, one call per
  // tick.
  for (uint32_t t = 0; t < cam.tick; ++t) AnimateLights();
  if (extra) extra();
  RenderWorld();
  if (after) after();
  // A copy, because the next reference frame is drawn into the same engine buffer.
  return std::vector<uint32_t>(gEngine.frame.pixels, gEngine.frame.pixels + kScreenPixels);
}

// Holds one block and at most one running engine per test. SetUp leaves a request that would be
// accepted as it stands, so a test changes just the words it is about.
class PreviewLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    block_ = mp::Block::Create(&error);
    ASSERT_NE(block_, nullptr) << error;
    // The test process plays the editor. Its own id names a process that lives as long as the
    // test, so the engine does not end for want of an editor.
    block_->WriteHeader(static_cast<uint32_t>(getpid()));
    // The initial generation, with which a new engine keeps its procedural textures.
    block_->SetWord(kPreviewTextureGeneration, 0xFFFFFFFF);
    request_ = RequestFor(ViewLevel());
    block_->WriteRequest(request_);
    MarkFrame();
  }

  void MarkFrame() {
    auto* frame = reinterpret_cast<uint32_t*>(block_->bytes() + kPreviewFrame);
    for (uint32_t i = 0; i < kPreviewFramePixels; ++i) frame[i] = kUntouched;
  }

  void StartEngine() {
    std::string error;
    engine_ = mp::Engine::Start(MUROK_GAME_EXE, block_->name(), &error);
    ASSERT_NE(engine_, nullptr) << error;
  }

  // Sends the request now in the block and expects a frame back.
  std::vector<uint32_t> Frame() {
    // The wait comes before the copy, so the pixels belong to this request. The caller gets its
    // own copy and can compare it with later frames.
    EXPECT_EQ(mp::SendRequest(*block_, *engine_, kRequestTimeoutMs), mp::Outcome::kDone);
    return block_->CopyFrame();
  }

  int ExitCode() {
    EXPECT_TRUE(engine_->WaitForEnd(kExitTimeoutMs)) << "engine still running";
    return engine_->exitCode();
  }

  // Waits for the process to end, so afterwards its output file is complete and a new engine can
  // take over the block.
  void Quit() {
    block_->SetState(kPreviewQuit);
    EXPECT_EQ(ExitCode(), 0);
  }

  std::unique_ptr<mp::Block> block_;
  std::unique_ptr<mp::Engine> engine_;
  mp::Request request_;
};

// Provides a process id the test can end at a moment of its choosing. The caller has to kill and
// reap it; the 60 seconds only bound its life if a test stops early.
pid_t SpawnSleeper() {
  char program[] = "/bin/sleep";
  char seconds[] = "60";
  char* argv[] = {program, seconds, nullptr};
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
  return pid;
}

}  // namespace

// ---- Handshake ------------------------------------------------------------------

TEST_F(PreviewLinkTest, ServesRequestsUntilAskedToQuitAndPrintsNothing) {
  ScopedWorkDir dir;
  std::string error;
  engine_ = mp::Engine::StartWithArgument(MUROK_GAME_EXE, "--preview:" + block_->name(), &error, dir.path() + "/out.txt");
  ASSERT_NE(engine_, nullptr) << error;
  std::vector<uint32_t> first = Frame();
  EXPECT_NE(first[0], kUntouched);
  EXPECT_EQ(block_->State(), kPreviewDone);

  // The engine does nothing more until the next request.
  MarkFrame();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(engine_->HasEnded());
  EXPECT_EQ(block_->State(), kPreviewDone);
  EXPECT_EQ(block_->Frame()[0], kUntouched);

  // 256 of 512 steps is half a turn, so the camera looks the other way along x.
  block_->SetWord(kPreviewCameraAngle, 256);
  std::vector<uint32_t> turned = Frame();
  EXPECT_NE(turned, first);
  block_->SetWord(kPreviewCameraAngle, request_.cameraAngle);
  // Going back to the old angle must give the first frame pixel for pixel, so nothing of the
  // turned request may linger in the engine.
  EXPECT_EQ(Frame(), first);
  Quit();
  // Read after Quit, when the process can no longer add output.
  EXPECT_TRUE(dir.ReadFile("out.txt").empty());
}

TEST_F(PreviewLinkTest, OtherStateValuesLeaveTheEnginePolling) {
  for (uint32_t state : {0u, 2u, 7u}) {
    SCOPED_TRACE(state);
    // Set before the start, so the engine's very first look at the state word already finds this
    // value.
    block_->SetState(state);
    StartEngine();
    // Has to cover process start as well as some polling, hence longer than the 30 ms used for an
    // engine known to be serving.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(engine_->HasEnded());
    EXPECT_EQ(block_->State(), state);
    EXPECT_EQ(block_->Frame()[0], kUntouched);
    Quit();
  }
}

TEST_F(PreviewLinkTest, EndsWith0WhenTheEditorProcessEnds) {
  pid_t editor = SpawnSleeper();
  ASSERT_GT(editor, 0);
  block_->SetWord(kPreviewEditorProcessId, static_cast<uint32_t>(editor));
  StartEngine();
  // A served frame proves that the start checks are over. If the editor were gone before them, the
  // engine would end with 2 instead of 0.
  Frame();
  EXPECT_FALSE(engine_->HasEnded());
  kill(editor, SIGKILL);
  int status = 0;
  // A killed child keeps its process id until it is reaped, so without this wait the id would
  // still name a process.
  waitpid(editor, &status, 0);
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(block_->State(), kPreviewDone);
}

// The editor may write the block while a request is served. Whatever the
// engine reads must either pass the checks as read or end the engine with 2;
// a value fetched again after its check would get past it some of the time.
TEST_F(PreviewLinkTest, BlockChangingDuringRequestsNeverGetsPastTheChecks) {
  // One word of the block with a value that passes the checks and one that fails them.
  struct Field {
    uint32_t offset, good, bad;
  };
  // The good values suit the level in the block, which has three lights and three entities. The
  // last field is a word of four map cells, so the bad value sets four bytes to 255 at once.
  const Field fields[] = {
      {kPreviewLightCount, 3, 200},
      {kPreviewEntityCount, 3, 5000},
      {kPreviewCameraX, 300, 0x7FFFFFFF},
      {kPreviewMap + 600, 0, 0xFFFFFFFF},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.offset);
    std::atomic<bool> stop{false};
    std::thread editor([&] {
      // Stores the word in one piece, so the engine reads either the good or the bad value and no
      // mixture of bytes. Relaxed order is enough, as no other data depends on this store.
      std::atomic_ref<uint32_t> word(*reinterpret_cast<uint32_t*>(block_->bytes() + f.offset));
      for (uint32_t i = 0; !stop.load(std::memory_order_relaxed); ++i) {
        word.store((i & 1) ? f.bad : f.good, std::memory_order_relaxed);
      }
    });
    // A double fetch is as likely to trip the check as to slip past it, so
    // the engine is restarted after each refusal.
    int requests = 0;
    // Up to ten engines share a target of 100 served requests. The count runs on across restarts,
    // and ten refusals end the field early.
    for (int start = 0; start < 10 && requests < 100; ++start) {
      // A refused request stays pending in the block. Without this reset the new engine would pick
      // it up on its own before SendRequest is called.
      block_->SetState(0);
      StartEngine();
      while (requests < 100 && mp::SendRequest(*block_, *engine_, kRequestTimeoutMs) == mp::Outcome::kDone) {
        ++requests;
      }
      // Fewer than 100 means that the inner loop ended on a request that was not served, and a
      // refusal with code 2 is the only outcome allowed for that.
      if (requests < 100) {
        EXPECT_EQ(ExitCode(), 2);
      }
    }
    stop = true;
    // The thread has to be gone before the good value is restored, or it could overwrite it again.
    // It also uses the block and the stop flag by reference.
    editor.join();
    block_->SetWord(f.offset, f.good);
    // The last engine may have ended by refusal already, in which case it would not answer a quit
    // with 0.
    if (!engine_->HasEnded()) Quit();
  }
}

// ---- Start failures -------------------------------------------------------------

TEST_F(PreviewLinkTest, StartFailuresExitWith2) {
  // Ended and reaped at once, which leaves an id that belonged to a real process but names none
  // now.
  pid_t gone = SpawnSleeper();
  kill(gone, SIGKILL);
  int status = 0;
  waitpid(gone, &status, 0);

  struct Case {
    const char* what;
    std::function<void(mp::Block&)> change;
    std::string argument;  // empty: the block's own name
  };
  // Ids 0 and 0xFFFFFFFF have cases of their own because POSIX kill takes 0 and -1 as groups of
  // processes, not as one process that could be the editor.
  const Case cases[] = {
      {"bad magic", [](mp::Block& b) { b.bytes()[3] = 'X'; }, ""},
      {"version 1", [](mp::Block& b) { b.SetWord(kPreviewVersion, 1); }, ""},
      {"version 3", [](mp::Block& b) { b.SetWord(kPreviewVersion, 3); }, ""},
      {"editor pid names no process",
       [gone](mp::Block& b) { b.SetWord(kPreviewEditorProcessId, static_cast<uint32_t>(gone)); }, ""},
      {"editor pid 0", [](mp::Block& b) { b.SetWord(kPreviewEditorProcessId, 0); }, ""},
      {"editor pid reads as -1", [](mp::Block& b) { b.SetWord(kPreviewEditorProcessId, 0xFFFFFFFF); }, ""},
      {"missing block", {}, "--preview:murok-no-such-block"},
      {"empty name", {}, "--preview:"},
      {"name with a slash", {}, "--preview:a/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes what the previous case did to the header, so each case fails for its own reason
    // alone.
    block_->WriteHeader(static_cast<uint32_t>(getpid()));
    // Leaves a request pending. An engine that got past the start checks would draw it, which
    // gives the untouched frame below its meaning.
    block_->SetState(kPreviewRequest);
    // Cases that only vary the argument have an empty function here, and calling that would throw.
    if (c.change) c.change(*block_);
    std::string error;
    std::string argument = c.argument.empty() ? "--preview:" + block_->name() : c.argument;
    engine_ = mp::Engine::StartWithArgument(MUROK_GAME_EXE, argument, &error);
    ASSERT_NE(engine_, nullptr) << error;
    EXPECT_EQ(ExitCode(), 2);
    EXPECT_EQ(block_->Frame()[0], kUntouched);
  }
}

TEST_F(PreviewLinkTest, ShortBlockExitsWith2) {
  // A shorter object would fault on the first access beyond its end.
  int fd = shm_open(("/" + block_->name()).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  // One byte short is the closest size that must still be refused.
  ASSERT_EQ(ftruncate(fd, kPreviewBlockSize - 1), 0);
  close(fd);
  std::string error;
  engine_ = mp::Engine::Start(MUROK_GAME_EXE, block_->name(), &error);
  ASSERT_NE(engine_, nullptr) << error;
  EXPECT_EQ(ExitCode(), 2);
}

TEST_F(PreviewLinkTest, BlockShrunkAfterTheStartExitsWith2WithoutOutput) {
  ScopedWorkDir dir;
  std::string error;
  engine_ = mp::Engine::StartWithArgument(MUROK_GAME_EXE, "--preview:" + block_->name(), &error, dir.path() + "/out.txt");
  ASSERT_NE(engine_, nullptr) << error;
  // Waiting for a frame makes sure the engine has accepted and mapped the full block before it is
  // cut.
  EXPECT_EQ(Frame()[0] == kUntouched, false);
  // The editor cuts the object to one page while the engine has it mapped:
  // the next request reads the map and writes the frame beyond the end.
  int fd = shm_open(("/" + block_->name()).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 4096), 0);
  close(fd);
  // Only the state word is touched from here on. The test has the same object mapped, and reading
  // the frame through it would fault in this process too.
  block_->SetState(kPreviewRequest);  // the first page is still there
  // Access to a mapped page beyond the end of the object raises SIGBUS, and the engine has to turn
  // that into a quiet exit with 2.
  EXPECT_EQ(ExitCode(), 2);
  EXPECT_EQ(dir.ReadFile("out.txt").size(), 0u);
}

// ---- Request rules --------------------------------------------------------------

struct RuleCase {
  const char* what;
  std::function<void(mp::Block&)> change;
  bool accepted;
};
// Found by GoogleTest through argument-dependent lookup. Without it a failing case would be shown
// as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.what; }

class PreviewRequestRules : public PreviewLinkTest, public testing::WithParamInterface<RuleCase> {};

TEST_P(PreviewRequestRules, RejectedValuesExitWith2AndLeaveTheRequestPending) {
  const RuleCase& c = GetParam();
  // Applied before the start, so the engine cannot see the unaltered request first.
  c.change(*block_);
  StartEngine();
  mp::Outcome outcome = mp::SendRequest(*block_, *engine_, kRequestTimeoutMs);
  if (c.accepted) {
    EXPECT_EQ(outcome, mp::Outcome::kDone);
    Quit();
  } else {
    EXPECT_EQ(outcome, mp::Outcome::kEngineEnded);
    EXPECT_EQ(ExitCode(), 2);
    // The state must not become done, and the marker must survive: the checks have to be complete
    // before a pixel is written.
    EXPECT_EQ(block_->State(), kPreviewRequest);
    EXPECT_EQ(block_->Frame()[0], kUntouched);
  }
}

namespace {
// Entity records are 24 bytes, six words each. Words 0 and 1 are the position, 2 the texture and 3
// the scale. Entity 2, word 2 lies 48 + 8 = 56 bytes into the table.
void SetEntityWord(mp::Block& b, int entity, int word, uint32_t value) {
  b.SetWord(kPreviewEntities + 24 * static_cast<uint32_t>(entity) + 4 * static_cast<uint32_t>(word), value);
}
// Light records are 40 bytes, ten words each, with the type in word 5. Light 1, word 5 lies 40 +
// 20 = 60 bytes into the table.
void SetLightWord(mp::Block& b, int light, int word, uint32_t value) {
  b.SetWord(kPreviewLights + 40 * static_cast<uint32_t>(light) + 4 * static_cast<uint32_t>(word), value);
}
}  // namespace

// Several cases sit on both sides of a limit: 2047 is the last unit of a 32-cell axis (32 * 64 =
// 2048), 32 entities pass and 33 do not. The base request counts three entities and three lights,
// so entity 5 and light 7 lie past the counts and may hold bad values.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewRequestRules,
    testing::Values(
        RuleCase{"camera x 2048", [](mp::Block& b) { b.SetWord(kPreviewCameraX, 2048); }, false},
        RuleCase{"camera y 2048", [](mp::Block& b) { b.SetWord(kPreviewCameraY, 2048); }, false},
        RuleCase{"camera x 2047, angle 1000", [](mp::Block& b) {
                   b.SetWord(kPreviewCameraX, 2047);
                   // Unlike the position, the angle has no upper limit because it is wrapped.
                   b.SetWord(kPreviewCameraAngle, 1000);
                 }, true},
        RuleCase{"entity count 33", [](mp::Block& b) { b.SetWord(kPreviewEntityCount, 33); }, false},
        RuleCase{"entity count 32 of valid records", [](mp::Block& b) {
                   // The level fills only three records, so each of the 32 gets a position and
                   // texture within range. The largest y is 100 + 40 * 31 = 1340.
                   for (int i = 0; i < 32; ++i) {
                     SetEntityWord(b, i, 0, 100);
                     SetEntityWord(b, i, 1, 100 + 40 * static_cast<uint32_t>(i));
                     SetEntityWord(b, i, 2, 10);
                   }
                   b.SetWord(kPreviewEntityCount, 32);
                 }, true},
        RuleCase{"map byte 16", [](mp::Block& b) { b.bytes()[kPreviewMap + 700] = 16; }, false},
        RuleCase{"counted entity with texture 16", [](mp::Block& b) { SetEntityWord(b, 2, 2, 16); }, false},
        RuleCase{"counted entity at x 2048", [](mp::Block& b) { SetEntityWord(b, 0, 0, 2048); }, false},
        RuleCase{"counted entity at negative y", [](mp::Block& b) { SetEntityWord(b, 1, 1, 0xFFFFFFFF); }, false},
        RuleCase{"counted entity with scale 0x100001", [](mp::Block& b) { SetEntityWord(b, 1, 3, 0x100001); }, false},
        RuleCase{"uncounted entity with texture 16", [](mp::Block& b) { SetEntityWord(b, 5, 2, 16); }, true},
        RuleCase{"entity count 0 over bad records", [](mp::Block& b) {
                   SetEntityWord(b, 0, 2, 99);
                   // With a count of 0 the bad texture in record 0 must not be looked at.
                   b.SetWord(kPreviewEntityCount, 0);
                 }, true},
        RuleCase{"light count 14", [](mp::Block& b) { b.SetWord(kPreviewLightCount, 14); }, false},
        RuleCase{"lighting mode 3", [](mp::Block& b) { b.SetWord(kPreviewLightingMode, 3); }, false},
        RuleCase{"flashlight cone 0", [](mp::Block& b) { b.SetWord(kPreviewFlashlightCone, 0); }, false},
        RuleCase{"counted light of type 3", [](mp::Block& b) { SetLightWord(b, 1, 5, 3); }, false},
        RuleCase{"uncounted light of type 3", [](mp::Block& b) { SetLightWord(b, 7, 5, 3); }, true},
        RuleCase{"lightmap value 0x1000000", [](mp::Block& b) {
                   // The last of the 1024 cells, so the check has to cover the whole lightmap. The
                   // value is the first one that needs more than 24 bits.
                   b.SetWord(kPreviewLightmap + 4 * 1023, 0x1000000);
                 }, false},
        RuleCase{"fade 17 with the scene flag", [](mp::Block& b) {
                   b.SetWord(kPreviewSceneFlag, 1);
                   b.SetWord(kPreviewFadeLevel, 17);
                 }, false},
        RuleCase{"fade 17 without the scene flag", [](mp::Block& b) {
                   b.SetWord(kPreviewSceneFlag, 0);
                   b.SetWord(kPreviewFadeLevel, 17);
                 }, true},
        RuleCase{"fade 16 with the scene flag", [](mp::Block& b) {
                   b.SetWord(kPreviewSceneFlag, 1);
                   b.SetWord(kPreviewFadeLevel, 16);
                 }, true}),
    [](const testing::TestParamInfo<RuleCase>& param) {
      std::string name;
      // GoogleTest accepts only letters, digits and underscores in these names, so "camera x 2048"
      // becomes camera_x_2048. The cast keeps negative char values away from isalnum, where they
      // are undefined.
      for (const char* p = param.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// ---- Frames ---------------------------------------------------------------------

TEST_F(PreviewLinkTest, FrameEqualsTheGameFrameForTheSameLevelCameraAndLighting) {
  TestLevel spec = ViewLevel();
  StartEngine();
  const Camera cameras[] = {
      {3 * 64 + 32, 16 * 64 + 32, 0, 1},
      {5 * 64 + 10, 15 * 64 + 50, 1000, 37},  // the angle is taken AND 511
      {11 * 64 + 20, 12 * 64 + 8, 140, 200},
  };
  for (const Camera& cam : cameras) {
    for (uint32_t mode : {0u, 1u, 2u}) {
      SCOPED_TRACE(testing::Message() << "camera " << cam.x << "," << cam.y << " mode " << mode);
      TestLevel lit = spec;
      lit.lighting.mode = mode;
      mp::Request r = RequestFor(lit);
      r.cameraX = cam.x;
      r.cameraY = cam.y;
      r.cameraAngle = cam.angle;
      // Three requests in a row carry the same tick and are compared with a fresh load each time.
      // Light steps must not add up between requests: a second request with tick 37 has to show
      // step 37, not 74.
      r.lightTick = cam.tick;
      block_->WriteRequest(r);
      EXPECT_EQ(Frame(), GameFrame(lit, cam));
    }
  }
  Quit();
}

TEST_F(PreviewLinkTest, ColoursAreUsedWithTheirTopByte) {
  TestLevel spec = ViewLevel();
  spec.lighting.mode = 0;
  mp::Request r = RequestFor(spec);
  r.ceilingColour = 0xFF123456;
  r.floorColour = 0x80654321;
  block_->WriteRequest(r);
  StartEngine();
  const Camera cam{r.cameraX, r.cameraY, r.cameraAngle, 0};
  // The reference sets the full 32-bit colours after the load, since the level it loads has the
  // plain colours of the spec.
  EXPECT_EQ(Frame(), GameFrame(spec, cam, [] {
              gEngine.world.ceilingColour = 0xFF123456;
              gEngine.world.floorColour = 0x80654321;
            }));
  Quit();
}

TEST_F(PreviewLinkTest, SceneOverlayWithSubtitleCutTo95BytesAndFade) {
  TestLevel spec = ViewLevel();
  mp::Request r = RequestFor(spec);
  // 96 non-zero bytes: the last one must not be drawn.
  std::string text(95, 'A');
  // A different letter, so a subtitle drawn one byte too long would change the picture.
  text += 'W';
  r.subtitle = text;
  r.sceneFlag = 1;
  r.fadeLevel = 6;
  r.lightTick = 5;
  block_->WriteRequest(r);
  StartEngine();
  const Camera cam{r.cameraX, r.cameraY, r.cameraAngle, 5};
  // The overlay goes over the finished world and the fade comes last, so it darkens the bars and
  // the subtitle as well.
  EXPECT_EQ(Frame(), GameFrame(spec, cam, {}, [] {
              std::memset(gEngine.sceneTables.texts[0].bytes, 'A', 95);
              // Index 95 holds the terminator, which leaves the 95 letters A that the engine may
              // draw.
              gEngine.sceneTables.texts[0].bytes[95] = 0;
              gEngine.scene.textCount = 1;
              gEngine.scene.subtitle = 0;
              DrawSceneOverlay();
              gEngine.scene.fadeLevel = 6;
              ApplySceneFade();
            }));

  // An empty subtitle: bars and hint only, no fade at level 0.
  block_->bytes()[kPreviewSubtitle] = 0;
  block_->SetWord(kPreviewFadeLevel, 0);
  EXPECT_EQ(Frame(), GameFrame(spec, cam, {}, [] {
              gEngine.scene.subtitle = -1;
              DrawSceneOverlay();
            }));
  Quit();
}

TEST_F(PreviewLinkTest, TextureAreaIsTakenOnlyWhenItsGenerationChanges) {
  TestLevel spec = ViewLevel();
  spec.lighting.mode = 0;
  block_->WriteRequest(RequestFor(spec));
  const Camera cam{request_.cameraX, request_.cameraY, request_.cameraAngle, 0};
  // One flat colour per texture set makes it plain from the frame which set was in use.
  auto solid = [](uint32_t colour) { return std::vector<uint32_t>(kPreviewTextureTexels, colour); };
  auto gameFrameWith = [&](uint32_t colour) {
    return GameFrame(spec, cam, [colour] {
      for (auto& slot : gEngine.textures.slots)
        for (uint32_t& texel : slot) texel = colour;
      BuildRenderTextures();  // the renderer's copies follow the bank
    });
  };
  const std::vector<uint32_t> procedural = GameFrame(spec, cam);
  const std::vector<uint32_t> green = gameFrameWith(0x00C000);
  const std::vector<uint32_t> red = gameFrameWith(0xC00000);
  // If the sets drew alike, the comparisons below would pass without showing anything.
  ASSERT_NE(procedural, green);

  // The first request with the initial generation keeps the procedural textures.
  block_->WriteTextures(0xFFFFFFFF, solid(0x00C000).data());
  StartEngine();
  EXPECT_EQ(Frame(), procedural);
  block_->WriteTextures(7, solid(0x00C000).data());
  EXPECT_EQ(Frame(), green);
  // The block now holds red texels, but the expected frame stays green until the generation moves
  // on.
  block_->WriteTextures(7, solid(0xC00000).data());  // same generation: not taken
  EXPECT_EQ(Frame(), green);
  block_->WriteTextures(8, solid(0xC00000).data());
  EXPECT_EQ(Frame(), red);
  Quit();

  // Any other generation on the first request is taken at once.
  block_->WriteHeader(static_cast<uint32_t>(getpid()));
  // Generation 0 is lower than the 8 used before, yet it is taken: a new engine only asks whether
  // the value differs from the initial one.
  block_->WriteTextures(0, solid(0x00C000).data());
  StartEngine();
  EXPECT_EQ(Frame(), green);
  Quit();
}

// ---- The murok-preview command ----------------------------------------------------

namespace {
// The first element is the program and the rest its arguments, so the list must not be empty.
int RunCommand(const std::vector<std::string>& args) {
  return RunProcess(args[0], std::vector<std::string>(args.begin() + 1, args.end())).exitCode;
}
}  // namespace

TEST(PreviewCommand, WritesTheFrameOfALevelFileAsABmp) {
  const std::string command = std::string(MUROK_BINARY_DIR) + "/murok-preview";
  // The command is a separate program that may not have been built, so the test is skipped then.
  if (access(command.c_str(), X_OK) != 0) GTEST_SKIP() << "no murok-preview";

  TestLevel v5 = ViewLevel();
  // Version 1: positions in 16.16, no portals, no lighting section.
  TestLevel v1 = ViewLevel();
  v1.version = 1;
  v1.portals.clear();
  // Without a portal list the portal cell becomes an ordinary wall.
  v1.SetCell(20, 16, 1);
  for (EntityRecord& e : v1.entities) {
    // Moves whole units into the upper 16 bits: 416 becomes 0x01A00000. The shift is done unsigned
    // to keep clear of signed overflow.
    e.x = static_cast<int32_t>(static_cast<uint32_t>(e.x) << 16);
    e.y = static_cast<int32_t>(static_cast<uint32_t>(e.y) << 16);
  }

  ScopedWorkDir dir;
  WriteLevel(dir, "v5.dat", v5);
  WriteLevel(dir, "v1.dat", v1);
  // A cell stands for its centre: 4,15 is x 4 * 64 + 32 = 288 and y 992, the camera of the
  // reference frame below.
  EXPECT_EQ(RunCommand({command, "--cell", "4,15", "--angle", "40", "--tick", "9", dir.path() + "/v5.dat",
                        dir.path() + "/v5.bmp"}),
            0);
  EXPECT_EQ(RunCommand({command, "--pos", "300,1000", "--lighting", "1", dir.path() + "/v1.dat", dir.path() + "/v1.bmp"}),
            0);
  // A value out of range ends with 2 and a level that cannot be found with 1. Both name the same
  // output, which must not exist at the end.
  EXPECT_EQ(RunCommand({command, "--pos", "2048,1000", dir.path() + "/v1.dat", dir.path() + "/bad.bmp"}), 2);
  EXPECT_EQ(RunCommand({command, dir.path() + "/missing.dat", dir.path() + "/bad.bmp"}), 1);
  EXPECT_EQ(RunCommand({command, "--help"}), 0);

  auto pixelsOf = [&](const std::string& name) {
    std::vector<uint8_t> bytes = dir.ReadFile(name);
    // A 54 byte header and 320 * 240 pixels of 4 bytes: 54 + 307200 = 307254.
    EXPECT_EQ(bytes.size(), 307254u);
    // The size check above does not stop the test, so this keeps the reads below within the buffer
    // when the file was short.
    bytes.resize(307254);
    EXPECT_TRUE(std::equal(kScreenshotHeader, kScreenshotHeader + 54, bytes.begin()));
    std::vector<uint32_t> pixels(kScreenPixels);
    // Pixels are taken in file order without flipping rows, so the file has to hold them in the
    // order of the engine's frame.
    std::memcpy(pixels.data(), bytes.data() + 54, pixels.size() * 4);
    return pixels;
  };
  EXPECT_EQ(pixelsOf("v5.bmp"), GameFrame(v5, Camera{4 * 64 + 32, 15 * 64 + 32, 40, 9}));
  // The version 1 file has no lighting section, so the reference sets the mode by hand where the
  // command was given it as an option.
  EXPECT_EQ(pixelsOf("v1.bmp"), GameFrame(v1, Camera{300, 1000, 0, 0}, [] { gEngine.light.LightingMode = 1; }));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/bad.bmp"));
}

#endif  // MUROK_HAVE_PREVIEW_CLIENT && MUROK_GAME_EXE
