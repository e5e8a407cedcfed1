/*
 * Runs the game as a child process on a temporary copy of the edited level. Start checks the level
 * before it touches the disk, writes the file and then launches the game; from there the object
 * owns both file and process. Update rewrites that file for the running game, and HasEnded polls
 * the process without waiting. HasEnded or the destructor collects the ended process, and both
 * hand over to Finish, which deletes the file. Whether there is still a process to deal with is
 * read from process_ and ended_.
 */
#include "editor/core/test_play.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "editor/core/episode.h"
#include "editor/core/level_files.h"
#include "world/grid_units.h"
#include "world/tile_codes.h"

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#define getpid _getpid
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/preview/termination_cleanup.h"
#ifdef __linux__
#include <sys/prctl.h>
#endif
#endif

namespace fs = std::filesystem;

namespace editor {

const char kTestPlayPrefix[] = "_testplay-";
const char kTestPlayFolder[] = "_testplay";

namespace {

// The assets folder of a game folder as it is spelt there (any case).
std::string AssetsFolderName(const std::string& gameFolder) {
  std::error_code ec;
  // A folder that cannot be read sets ec and skips the loop, so the plain name is returned instead
  // of an exception.
  for (fs::directory_iterator it(gameFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "assets" && it->is_directory(ec)) return name;
  }
  return "assets";
}

}  // namespace

namespace {
// The game's launch word that makes it reload its level when the file changes.
constexpr char kWatchLevelWord[] = "--watch-level";
}  // namespace

int RemoveTestPlayLeftovers(const std::string& gameFolder) {
#ifdef _WIN32
  (void)gameFolder;
  return 0;
#else
  const fs::path assets = fs::path(gameFolder) / AssetsFolderName(gameFolder);
  return murok_preview::RemoveLeftoversOfEndedProcesses((assets / kTestPlayFolder).string(), kTestPlayPrefix) +
         murok_preview::RemoveLeftoversOfEndedProcesses(assets.string(), kTestPlayPrefix);
#endif
}

std::string TestPlayGameFolder(const std::string& levelPath, const std::string& fallback) {
  const std::string folder = levelPath.empty() ? "" : GameFolderOf(levelPath);
  return folder.empty() ? fallback : folder;
}

std::unique_ptr<TestPlay> TestPlay::Start(const TestPlayRequest& request, std::string& error) {
  LevelData level = request.level;
  if (request.atCamera) {
    const uint32_t cx = CellOf(request.cameraX), cy = CellOf(request.cameraY);
    if (cx >= kMapSide || cy >= kMapSide || !IsStandableTile(level.Tile(static_cast<int>(cx), static_cast<int>(cy)))) {
      // The cell numbers are unsigned, so the upper bound alone keeps the tile lookup inside the
      // grid.
      error = "the camera is not on a cell the game can start in (an open cell, an open door or a portal)";
      return nullptr;
    }
    level.startX = cx;
    level.startY = cy;
    level.startAngle = ReduceAngle(request.cameraAngle);
  }
  // A level the game rejects would silently play its built-in level instead.
  std::string reason;
  // Checked on the same bytes that are written below, while there is still no file to clean up.
  if (!CheckLevelBytes(SerializeLevel(level), reason)) {
    error = "the game would reject the level: " + reason;
    return nullptr;
  }
  static int counter = 0;
  const std::string assets = AssetsFolderName(request.gameFolder);
  // The process id keeps two editors apart and the counter keeps the tests of one editor apart:
  // the second test of process 4711 gets _testplay-4711-2.dat.
  const std::string name =
      std::string(kTestPlayPrefix) + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".dat";
  const std::string path = (fs::path(request.gameFolder) / assets / kTestPlayFolder / name).string();
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  RemoveTestPlayLeftovers(request.gameFolder);
  if (!WriteFileReplacing(path, SerializeLevel(level), error)) return nullptr;

  // Built before the launch so that each failing return below deletes the file: process_ is still
  // -1 then, and the destructor goes straight to Finish.
  std::unique_ptr<TestPlay> play(new TestPlay());
  play->levelFile_ = path;
#ifndef _WIN32
  play->cleanupSlot_ = murok_preview::RemoveOnTermination(fs::absolute(path, ec).string());
#endif
  play->keepStart_ = request.atCamera;
  play->startX_ = level.startX;
  play->startY_ = level.startY;
  play->startAngle_ = level.startAngle;
  // An absolute path: the installed launcher changes folder before it starts the game.
  const std::string argument = fs::absolute(path, ec).string();
#ifdef _WIN32
  std::string commandLine = "\"" + request.gameExecutable + "\" \"" + argument + "\" " + kWatchLevelWord;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(request.gameExecutable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      request.gameFolder.c_str(), &startup, &info)) {
    error = "cannot start " + request.gameExecutable;
    return nullptr;  // the destructor removes the file
  }
  // Only the process handle is needed later, for waiting and for the exit code; HasEnded or the
  // destructor closes it.
  CloseHandle(info.hThread);
  play->process_ = reinterpret_cast<intptr_t>(info.hProcess);
#else
  // Checked before the fork, so that a missing game is said plainly.
  if (access(request.gameExecutable.c_str(), X_OK) != 0) {
    error = "cannot start " + request.gameExecutable + ": " + std::strerror(errno);
    return nullptr;
  }
  // Taken before the fork so the child can compare it with its parent. If the editor died before
  // the death signal was set up, no signal would come, but the parent id differs and the child
  // exits.
  const pid_t editor = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("cannot start the game: ") + std::strerror(errno);
    return nullptr;
  }
  if (pid == 0) {
#ifdef __linux__
    // The game goes with the editor, however the editor ends.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != editor) _exit(127);
#else
    (void)editor;
#endif
    if (chdir(request.gameFolder.c_str()) != 0) _exit(127);
    execl(request.gameExecutable.c_str(), request.gameExecutable.c_str(), argument.c_str(), kWatchLevelWord,
          static_cast<char*>(nullptr));
    // Reached only when the launch failed. _exit skips the editor's exit handlers and buffered
    // output, which the child holds copies of. Start has returned by its own path, so the failure
    // shows up later as exit code 127.
    _exit(127);
  }
  play->process_ = pid;
#endif
  return play;
}

bool TestPlay::Update(const LevelData& edited, std::string& error) {
  // Comes first because an ended game's file has been deleted, and writing would bring it back.
  if (HasEnded()) {
    error = "the test game has ended";
    return false;
  }
  LevelData level = edited;
  // Without this, a test begun at the camera would take over the edited level's own start with the
  // first update.
  if (keepStart_) {
    level.startX = startX_;
    level.startY = startY_;
    level.startAngle = startAngle_;
  }
  std::string reason;
  if (!CheckLevelBytes(SerializeLevel(level), reason)) {
    error = "the game would reject the level: " + reason;
    return false;
  }
  return WriteFileReplacing(levelFile_, SerializeLevel(level), error);
}

bool TestPlay::HasEnded() {
  // Once ended, the pid is collected or the handle closed, so neither may be asked again.
  if (ended_ || process_ == -1) return true;
#ifdef _WIN32
  HANDLE h = reinterpret_cast<HANDLE>(process_);
  if (WaitForSingleObject(h, 0) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  GetExitCodeProcess(h, &code);
  CloseHandle(h);
  Finish(static_cast<int>(code));
#else
  int status = 0;
  const pid_t r = waitpid(static_cast<pid_t>(process_), &status, WNOHANG);
  if (r == 0) return false;
  // A game ended by a signal reports 128 plus its number, so SIGTERM (15) gives 143; a failed wait
  // gives -1.
  Finish(r < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
#endif
  return true;
}

// Setting ended_ first stops later calls from using the process again. The file is deleted before
// its termination cleanup is dropped, so a signal in between still finds it registered.
void TestPlay::Finish(int exitCode) {
  ended_ = true;
  exitCode_ = exitCode;
  std::error_code ec;
  fs::remove(levelFile_, ec);
  fs::remove(fs::path(levelFile_).parent_path(), ec);  // the folder, when no other test file is left in it
#ifndef _WIN32
  murok_preview::ForgetOnTermination(cleanupSlot_);
  cleanupSlot_ = -1;
#endif
}

TestPlay::~TestPlay() {
  if (!ended_ && process_ != -1) {
#ifdef _WIN32
    HANDLE h = reinterpret_cast<HANDLE>(process_);
    TerminateProcess(h, 1);
    WaitForSingleObject(h, 5000);
    CloseHandle(h);
#else
    // Asked to close first; a game that does not end within 3 s is killed.
    const pid_t pid = static_cast<pid_t>(process_);
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 300 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
    // If the loop already collected the game, this call returns -1 rather than 0, so SIGKILL is
    // not sent to a pid that may belong to another process by now.
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
#endif
  }
  Finish(exitCode_);
}

}  // namespace editor
