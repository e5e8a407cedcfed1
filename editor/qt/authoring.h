// The lighting, scene, texture and map analysis docks, the Level menu
// (the level files of the folder, portal targets) and test play, added to
// the editor's main window.
#pragma once
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/test_play.h"

class QMenu;

namespace editor {

class StampsDock;
class FindReplaceDialog;

class AnalysisDock;
class LightingDock;
class MainWindow;
class SceneDock;
class TextureDock;

// The games started by test play; each one's temporary level goes when it ends.
class TestPlayRunner : public QObject {
  Q_OBJECT
 public:
  TestPlayRunner(MainWindow* window, std::string gameExecutable);
  // F9 (atCamera false) and Ctrl+F9 (true). False with the reason shown.
  bool start(bool atCamera);
  size_t running() const { return plays_.size(); }
  // The temporary file of the newest game still running ("" for none).
  std::string newestLevelFile() const;
  // The newest game still running, or null.
  const TestPlay* newest() const { return plays_.empty() ? nullptr : plays_.back().get(); }
  QString lastError() const { return lastError_; }
  // The folder the game runs in for the document.
  std::string gameFolder() const;
  // Sends the level as it is to every running test game, which reloads it
  // where the player stands (after each save, and Ctrl+R). False with the
  // reason shown when there is none or the game would reject the level.
  bool updateRunning();

 signals:
  void ended(int exitCode);

 private:
  void poll();
  MainWindow* window_;
  std::string gameExecutable_;
  std::vector<std::unique_ptr<TestPlay>> plays_;
  uint64_t sentRevision_ = 0;
  QTimer watch_;
  QString lastError_;
};

struct Authoring {
  LightingDock* lighting = nullptr;
  SceneDock* scene = nullptr;
  TextureDock* textures = nullptr;
  AnalysisDock* analysis = nullptr;
  TestPlayRunner* testPlay = nullptr;
  StampsDock* stamps = nullptr;
  FindReplaceDialog* findReplace = nullptr;
  QMenu* levelMenu = nullptr;
};

// Adds everything to the window; the game is the engine program of the live view.
Authoring InstallAuthoring(MainWindow* window, const std::string& gameExecutable);

// The folder of the document's file (where its portal targets are), or "".
std::string LevelFolderOf(const MainWindow* window);
// Opens the level a portal leads to (asking first about unsaved changes).
bool OpenPortalTarget(MainWindow* window, int portal);

}  // namespace editor
