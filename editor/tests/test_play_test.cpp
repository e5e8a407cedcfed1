// Test play: the temporary level file in the level's assets folder, the
// real game started on it, the start moved to the camera, and the file gone
// when the game ends.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "editor/core/episode.h"
#include "editor/core/test_play.h"
#include "support/level_builder.h"
#include "support/run_process.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using namespace editor;

LevelData Room() {
  LevelData level;
  std::string error;
  EXPECT_TRUE(ParseLevelBytes(BuildLevelBytes(TestLevel()), level, error)) << error;
  return level;
}

long long TraceInt(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  return at == std::string::npos ? -999999 : std::stoll(line.substr(at + key.size() + 3));
}

// Files in the folder, for "nothing left behind".
size_t FileCount(const std::string& folder) {
  std::error_code ec;
  size_t n = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

#ifdef MUROK_GAME_EXE
TEST(TestPlay, AtTheCameraTheGameStartsThereAndTheFileGoesWithTheGame) {
  ScopedWorkDir dir;
  fs::create_directories(dir.path() + "/assets");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TestPlayRequest request;
  request.level = Room();
  request.gameFolder = dir.path();
  request.gameExecutable = MUROK_GAME_EXE;
  request.atCamera = true;
  request.cameraX = 7 * 64 + 10;
  request.cameraY = 9 * 64 + 50;
  request.cameraAngle = 300;
  std::string error;
  std::unique_ptr<TestPlay> play = TestPlay::Start(request, error);
  ASSERT_TRUE(play) << error;
  const std::string file = play->levelFile();
  EXPECT_EQ(fs::path(file).parent_path(), fs::path(dir.path()) / "assets" / kTestPlayFolder);
  EXPECT_EQ(fs::path(file).filename().string().rfind(kTestPlayPrefix, 0), 0u);
  EXPECT_TRUE(LevelFilesOf(dir.path() + "/assets").empty());  // the Level menu leaves it out

  // The temporary file starts the player at the camera's cell, with its angle.
  const std::string name = "assets/" + std::string(kTestPlayFolder) + "/" + fs::path(file).filename().string();
  ProcessResult r = RunProcess(MUROK_HEADLESS_EXE, {"--frames", "1", "--trace", "-", "--dir", dir.path(), name});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(TraceInt(r.out, "x"), 7 * 64 + 32);
  EXPECT_EQ(TraceInt(r.out, "y"), 9 * 64 + 32);
  EXPECT_EQ(TraceInt(r.out, "angle"), 300);
  EXPECT_NE(r.out.find("_testplay-"), std::string::npos);  // the level the game loaded

  // The game runs (with SDL's dummy video driver) until it is ended.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(play->HasEnded());
  EXPECT_TRUE(fs::exists(file));
  play.reset();  // the editor closes: the game is ended, the file removed
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(FileCount(dir.path() + "/assets/" + kTestPlayFolder), 0u);
}
#endif

TEST(TestPlay, TheFileIsRemovedWhenTheGameEndsByItself) {
  ScopedWorkDir dir;
  dir.WriteText("game.sh", "#!/bin/sh\nsleep 0.2\nexit 3\n");
  fs::permissions(dir.path() + "/game.sh", fs::perms::owner_all);
  fs::create_directories(dir.path() + "/Assets");
  TestPlayRequest request;
  request.level = Room();
  request.gameFolder = dir.path();
  request.gameExecutable = dir.path() + "/game.sh";
  std::string error;
  std::unique_ptr<TestPlay> play = TestPlay::Start(request, error);
  ASSERT_TRUE(play) << error;
  EXPECT_EQ(fs::path(play->levelFile()).parent_path().parent_path().filename(), "Assets");  // as it is spelt
  EXPECT_TRUE(fs::exists(play->levelFile()));
  for (int i = 0; i < 500 && !play->HasEnded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(play->HasEnded());
  EXPECT_EQ(play->exitCode(), 3);
  EXPECT_FALSE(fs::exists(play->levelFile()));
}

TEST(TestPlay, RefusalsLeaveNothingBehind) {
  ScopedWorkDir dir;
  fs::create_directories(dir.path() + "/assets");
  TestPlayRequest request;
  request.level = Room();
  request.gameFolder = dir.path();
  request.gameExecutable = dir.path() + "/no-such-game";
  std::string error;
  EXPECT_FALSE(TestPlay::Start(request, error));
  EXPECT_NE(error.find("cannot start"), std::string::npos) << error;
  request.gameExecutable = "/bin/true";
  request.atCamera = true;
  request.cameraX = 10;  // in the border wall
  request.cameraY = 100;
  EXPECT_FALSE(TestPlay::Start(request, error));
  EXPECT_EQ(error, "the camera is not on a cell the game can start in (an open cell, an open door or a portal)");
  EXPECT_EQ(FileCount(dir.path() + "/assets"), 0u);
}

TEST(TestPlay, TheGameRunsInTheFolderAboveTheLevelsAssets) {
  ScopedWorkDir dir;
  fs::create_directories(dir.path() + "/game/ASSETS");
  fs::create_directories(dir.path() + "/levels");
  EXPECT_EQ(TestPlayGameFolder(dir.path() + "/game/ASSETS/a.dat", "/fallback"), dir.path() + "/game");
  EXPECT_EQ(TestPlayGameFolder(dir.path() + "/levels/a.lvl", "/fallback"), "/fallback");
  EXPECT_EQ(TestPlayGameFolder("", "/fallback"), "/fallback");
}

}  // namespace

// The game gets the level's absolute path (the installed launcher changes
// folder first), and a level the game would reject is refused, not played
// as the game's built-in level.
TEST(TestPlay, TheGameGetsAnAbsolutePathAndARejectedLevelIsRefused) {
  ScopedWorkDir dir;
  dir.WriteText("game.sh", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/argument.txt\"\n");
  fs::permissions(dir.path() + "/game.sh", fs::perms::owner_all);
  fs::create_directories(dir.path() + "/assets");
  TestPlayRequest request;
  request.level = Room();
  request.gameFolder = dir.path();
  request.gameExecutable = dir.path() + "/game.sh";
  std::string error;
  std::unique_ptr<TestPlay> play = TestPlay::Start(request, error);
  ASSERT_TRUE(play) << error;
  for (int i = 0; i < 500 && !play->HasEnded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(dir.path() + "/argument.txt");
  const std::string argument((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(argument, play->levelFile() + "\n");
  EXPECT_TRUE(fs::path(play->levelFile()).is_absolute());

  request.level.startX = 0;  // the start in the border wall
  play = TestPlay::Start(request, error);
  EXPECT_FALSE(play);
  EXPECT_EQ(error.rfind("the game would reject the level: ", 0), 0u) << error;
  EXPECT_EQ(FileCount(dir.path() + "/assets"), 0u);
}

namespace {

// A zombie has ended too (whoever adopted it may not reap it at once).
bool ProcessRuns(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// The test game ends with the editor, however the editor ends, and the next
// editor removes the file the killed one left.
TEST(TestPlay, TheGameEndsWithAKilledEditorAndTheNextEditorRemovesItsFile) {
  ScopedWorkDir dir;
  // A "game" that writes its pid and waits; SIGTERM ends it.
  dir.WriteText("game.sh", "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/game.pid\"\nexec sleep 30\n");
  fs::permissions(dir.path() + "/game.sh", fs::perms::owner_all);
  fs::create_directories(dir.path() + "/assets");
  const pid_t editorPid = fork();
  if (editorPid == 0) {
    TestPlayRequest request;
    request.level = Room();
    request.gameFolder = dir.path();
    request.gameExecutable = dir.path() + "/game.sh";
    std::string error;
    std::unique_ptr<TestPlay> play = TestPlay::Start(request, error);
    if (!play) _exit(3);
    for (;;) pause();
  }
  const std::string pidFile = dir.path() + "/game.pid";
  for (int i = 0; i < 500 && FileCount(dir.path() + "/assets/" + kTestPlayFolder) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (int i = 0; i < 500 && !fs::exists(pidFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(pidFile);
  pid_t gamePid = 0;
  in >> gamePid;
  ASSERT_GT(gamePid, 0);
  ASSERT_TRUE(ProcessRuns(gamePid));

  kill(editorPid, SIGKILL);  // no handler runs
  waitpid(editorPid, nullptr, 0);
  // The game got the parent-death signal (it is reaped by init, not by us).
  for (int i = 0; i < 500 && ProcessRuns(gamePid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(ProcessRuns(gamePid));
  EXPECT_EQ(FileCount(dir.path() + "/assets/" + kTestPlayFolder), 1u);  // what the killed editor left

  // The file of an editor that runs (this one) stays.
  dir.WriteText("assets/" + std::string(kTestPlayFolder) + "/" + kTestPlayPrefix + std::to_string(getpid()) + "-9.dat",
                "mine");
  EXPECT_EQ(RemoveTestPlayLeftovers(dir.path()), 1);
  EXPECT_EQ(FileCount(dir.path() + "/assets/" + kTestPlayFolder), 1u);
}

}  // namespace
