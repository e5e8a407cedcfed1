// Test play: the level as it is in the editor, saved to a temporary file in
// a folder of its own in the level's assets folder ("assets/_testplay/") and
// played in the real game. The user's own file is not touched; the temporary
// file goes when the game ends, and the game ends when the editor does (on
// Linux). Files that a killed editor left there are removed by the next one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/level_data.h"

namespace editor {

// Temporary level files are named "_testplay-PID-N.dat", in the folder
// kTestPlayFolder of the assets folder (the Level menu leaves both out).
extern const char kTestPlayPrefix[];
extern const char kTestPlayFolder[];

// Removes the test play files of editors that no longer run from the game
// folder's assets (their folder, and the assets folder itself where older
// editors put them). Returns how many.
int RemoveTestPlayLeftovers(const std::string& gameFolder);

struct TestPlayRequest {
  LevelData level;
  // The folder the game runs in; the level goes into its assets folder.
  std::string gameFolder;
  std::string gameExecutable;
  // Start at the editor's camera instead of the level's start.
  bool atCamera = false;
  uint32_t cameraX = 0, cameraY = 0, cameraAngle = 0;
};

// The folder the game runs in for a level: the parent of the level's assets
// folder, else (a level saved elsewhere or not yet) the fallback.
std::string TestPlayGameFolder(const std::string& levelPath, const std::string& fallback);

class TestPlay {
 public:
  // Writes the temporary file and starts the game on it. False with the
  // reason (and nothing left behind) when the camera is not on a cell the
  // game can start in, the file cannot be written or the game cannot start.
  static std::unique_ptr<TestPlay> Start(const TestPlayRequest& request, std::string& error);
  // Ends the game if it still runs and removes the file.
  ~TestPlay();
  TestPlay(const TestPlay&) = delete;
  TestPlay& operator=(const TestPlay&) = delete;

  // Writes the level again over the temporary file, which the running game
  // watches and reloads where the player stands (started with the launch
  // word --watch-level). False with the reason, and the file as it was, when
  // the game would reject the level or the file cannot be written.
  bool Update(const LevelData& level, std::string& error);
  // The temporary file (removed once the game has ended).
  const std::string& levelFile() const { return levelFile_; }
  // True once the game has ended; the file is removed then.
  bool HasEnded();
  int exitCode() const { return exitCode_; }
  // The game's process id (POSIX), -1 before it started.
  int64_t processId() const { return static_cast<int64_t>(process_); }

 private:
  TestPlay() = default;
  void Finish(int exitCode);
  std::string levelFile_;
  // The start the game was given (the camera's, for a test from the camera).
  bool keepStart_ = false;
  uint32_t startX_ = 0, startY_ = 0, startAngle_ = 0;
  intptr_t process_ = -1;  // pid, or the process handle on Windows
  bool ended_ = false;
  int exitCode_ = -1;
  int cleanupSlot_ = -1;  // the file's removal should the editor be ended by a signal
};

}  // namespace editor
