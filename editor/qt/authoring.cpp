/*
 * Adds the authoring docks, the Level menu, Find and Replace and test play to the main window.
 * InstallAuthoring creates the parts with the window as parent and connects them through the
 * shared model; FillLevelMenu then remakes the changing half of the Level menu each time it opens.
 * TestPlayRunner holds the running games: start() adds one, updateRunning() sends them the current
 * level, and poll() drops those that have ended. Level files open through openFile() only after
 * confirmUnsaved() agrees.
 */
#include "editor/qt/authoring.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>

#include "editor/core/edits.h"
#include "editor/core/episode.h"
#include "editor/qt/analysis_dock.h"
#include "editor/qt/find_replace_dialog.h"
#include "editor/qt/inspector_dock.h"
#include "editor/qt/lighting_dock.h"
#include "editor/qt/live_view_dock.h"
#include "editor/qt/main_window.h"
#include "editor/qt/scene_dock.h"
#include "editor/qt/stamps_dock.h"
#include "editor/qt/texture_dock.h"

namespace editor {
namespace fs = std::filesystem;
namespace {

// The portal the selection names, or -1.
int SelectedPortal(MainWindow* window) {
  const Selection& s = window->model().selection();
  // With several portals selected, the first in the selection counts.
  for (const ObjectRef& r : s.objects)
    if (r.kind == ObjectKind::kPortal) return r.index;
  return -1;
}

// The folder the game runs in when the level is in no assets folder: the engine's own.
std::string EngineFolder(const std::string& gameExecutable) {
  std::error_code ec;
  const fs::path p = fs::absolute(gameExecutable, ec).parent_path();
  // If the path cannot be made absolute, the current folder stands in.
  return ec ? "." : p.string();
}

void FillLevelMenu(MainWindow* window, QMenu* menu, QList<QAction*> fixed) {
  // The fixed commands stay; the lists below them are made afresh each time.
  for (QAction* a : menu->actions())
    if (!fixed.contains(a)) {
      // menu->actions() returned a copy of the list, so removing entries does not disturb the
      // loop.
      menu->removeAction(a);
      // A submenu owns the action that shows it, so deleting the submenu removes both; deleting
      // the action as well would free it twice.
      if (QMenu* sub = a->menu()) delete sub;
      else delete a;
    }
  const std::string folder = LevelFolderOf(window);
  const int portal = SelectedPortal(window);
  QMenu* targets = menu->addMenu("Set Portal Tar&get");
  targets->setObjectName("portalTargetMenu");
  targets->setEnabled(portal >= 0 && !folder.empty());
  targets->setToolTip("The level the selected portal leads to, from the level files of this folder");
  for (const std::string& name : PortalTargetsOf(folder)) {
    QAction* a = targets->addAction(QString::fromStdString(name));
    a->setObjectName("target:" + QString::fromStdString(name));
    a->setCheckable(true);
    const LevelData& level = window->model().level();
    a->setChecked(portal >= 0 && static_cast<size_t>(portal) < level.portals.size() &&
                  PortalTarget(level.portals[static_cast<size_t>(portal)]) == name);
    // The portal index dates from when the menu was filled, so it is checked again when the
    // command runs. The record is changed as a copy and handed to SetPortal with the document, as
    // the model gives out its level as const.
    QObject::connect(a, &QAction::triggered, window, [window, portal, name] {
      const LevelData& l = window->model().level();
      if (portal < 0 || static_cast<size_t>(portal) >= l.portals.size()) return;
      PortalRecord p = l.portals[static_cast<size_t>(portal)];
      SetPortalTarget(p, name);
      SetPortal(window->model().document(), portal, p);
    });
  }
  menu->addSeparator();
  QAction* heading = menu->addAction(folder.empty() ? QString("(save the level to see the levels of its folder)")
                                                    : "Levels in " + QDir::toNativeSeparators(QString::fromStdString(folder)));
  heading->setEnabled(false);
  // For a level never saved this is empty, so no file in the list is ticked.
  const std::string current = fs::path(window->model().document().path()).filename().string();
  for (const std::string& name : LevelFilesOf(folder)) {
    QAction* a = menu->addAction(QString::fromStdString(name));
    a->setObjectName("level:" + QString::fromStdString(name));
    a->setCheckable(true);
    a->setChecked(name == current);
    const std::string path = (fs::path(folder) / name).string();
    QObject::connect(a, &QAction::triggered, window, [window, path, name, current] {
      // Choosing the open level does nothing, and the question about unsaved changes is not asked
      // for it.
      if (name == current || !window->confirmUnsaved()) return;
      window->openFile(QString::fromStdString(path));
    });
  }
}

}  // namespace

std::string LevelFolderOf(const MainWindow* window) {
  // The cast gives a const window access to model(); nothing is changed through it.
  const std::string path = const_cast<MainWindow*>(window)->model().document().path();
  // An empty result means that there is no folder, and callers test for it before they build a
  // path.
  if (path.empty()) return "";
  std::error_code ec;
  const fs::path dir = fs::absolute(path, ec).parent_path();
  return ec ? "" : dir.string();
}

bool OpenPortalTarget(MainWindow* window, int portal) {
  const LevelData& level = window->model().level();
  if (portal < 0 || static_cast<size_t>(portal) >= level.portals.size()) {
    window->model().report("Select a portal to open the level it leads to");
    return false;
  }
  // The name is copied out of the record, so it does not depend on the level that openFile() is
  // about to replace.
  const std::string name = PortalTarget(level.portals[static_cast<size_t>(portal)]);
  const std::string folder = LevelFolderOf(window);
  const std::string path = folder.empty() ? "" : FindLevelFile(folder, name);
  if (path.empty()) {
    window->model().report(QString::fromStdString("The target " + name + " is not in the level's folder"));
    return false;
  }
  // Asked only once the target file has been found, so nobody has to decide about unsaved work for
  // a portal that leads nowhere.
  if (!window->confirmUnsaved()) return false;
  return window->openFile(QString::fromStdString(path));
}

// ---- Test play ---------------------------------------------------------------------

TestPlayRunner::TestPlayRunner(MainWindow* window, std::string gameExecutable)
    : QObject(window), window_(window), gameExecutable_(std::move(gameExecutable)) {
  // Four looks a second, and only while games run: start() starts the timer and poll() stops it
  // when the last game is gone.
  watch_.setInterval(250);
  connect(&watch_, &QTimer::timeout, this, [this] { poll(); });
  // A save (the unsaved mark going) follows into the running games.
  connect(&window_->model(), &EditorModel::fileChanged, this, [this] {
    const Document& doc = window_->model().document();
    // Sends only a saved state whose revision the games have not been given. A save right after a
    // manual reload, with no edit between, is therefore not sent again.
    if (!plays_.empty() && !doc.modified() && doc.revision() != sentRevision_) updateRunning();
  });
}

bool TestPlayRunner::updateRunning() {
  // Removes games that ended since the last tick, so that the level is not sent to them and the
  // empty test below is up to date.
  poll();
  if (plays_.empty()) {
    lastError_ = "No test game is running (F9 starts one)";
    window_->model().report(lastError_);
    return false;
  }
  std::string error;
  for (const std::unique_ptr<TestPlay>& play : plays_) {
    // The first failure ends the loop: games before it already have the new level and those after
    // it are not tried. sentRevision_ keeps its old value, so a later save can send again.
    if (!play->Update(window_->model().level(), error)) {
      lastError_ = "The test game keeps its level: " + QString::fromStdString(error);
      window_->model().report(lastError_);
      return false;
    }
  }
  sentRevision_ = window_->model().document().revision();
  lastError_.clear();
  window_->model().report("The test game reloads the level where the player stands");
  return true;
}

std::string TestPlayRunner::gameFolder() const {
  return TestPlayGameFolder(window_->model().document().path(), EngineFolder(gameExecutable_));
}

bool TestPlayRunner::start(bool atCamera) {
  TestPlayRequest request;
  // Taken from the model, not from the file, so unsaved edits are played too.
  request.level = window_->model().level();
  request.gameFolder = gameFolder();
  request.gameExecutable = gameExecutable_;
  request.atCamera = atCamera;
  request.cameraX = static_cast<uint32_t>(window_->model().view().cameraX);
  request.cameraY = static_cast<uint32_t>(window_->model().view().cameraY);
  request.cameraAngle = static_cast<uint32_t>(window_->model().view().cameraAngle);
  std::string error;
  std::unique_ptr<TestPlay> play = TestPlay::Start(request, error);
  // A failed start leaves the games already running, and sentRevision_, as they were.
  if (!play) {
    lastError_ = "Cannot test play: " + QString::fromStdString(error);
    window_->model().report(lastError_);
    return false;
  }
  lastError_.clear();
  // The file name has to be read here, before the move below empties play.
  window_->model().report(QString("Playing %1 in the game%2").arg(QFileInfo(QString::fromStdString(play->levelFile())).fileName())
                              .arg(atCamera ? " from the camera" : ""));
  plays_.push_back(std::move(play));
  // The new game starts with this revision, so saving the same state does not make it reload.
  sentRevision_ = window_->model().document().revision();
  watch_.start();
  return true;
}

// start() appends and poll() keeps the order, so the last entry is the latest game still held.
std::string TestPlayRunner::newestLevelFile() const { return plays_.empty() ? "" : plays_.back()->levelFile(); }

void TestPlayRunner::poll() {
  // The index moves on only past a game that stays; erasing brings the next one to the same index.
  for (size_t i = 0; i < plays_.size();) {
    if (!plays_[i]->HasEnded()) {
      ++i;
      continue;
    }
    // Read before the erase, which destroys the TestPlay object.
    const int code = plays_[i]->exitCode();
    plays_.erase(plays_.begin() + static_cast<std::ptrdiff_t>(i));
    window_->model().report(code == 0 ? QString("The test game has ended") : QString("The test game ended with exit code %1").arg(code));
    // Sent after the removal, so a listener no longer finds the ended game in the runner.
    emit ended(code);
  }
  if (plays_.empty()) watch_.stop();
}

// ---- Installing ----------------------------------------------------------------------

namespace {

// Asks about imported textures not saved yet before the window closes; the
// window's own question about the level follows.
class CloseGuard : public QObject {
 public:
  CloseGuard(MainWindow* window, TextureDock* textures) : QObject(window), textures_(textures) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // Other events pass straight through, and the question is asked for a close event alone.
    if (event->type() != QEvent::Close || textures_->confirmUnsaved()) return false;
    // Ignoring the event keeps the window open, and returning true stops it here, so the window
    // does not go on to ask about the level.
    event->ignore();
    return true;
  }

 private:
  TextureDock* textures_;
};

}  // namespace

Authoring InstallAuthoring(MainWindow* window, const std::string& gameExecutable) {
  Authoring a;
  EditorModel* model = &window->model();
  a.lighting = new LightingDock(model, window->mapView(), window);
  a.scene = new SceneDock(model, QString::fromStdString(EngineFolder(gameExecutable)), window);
  a.textures = new TextureDock(model, window->liveView(), window->mapView(), window);
  a.analysis = new AnalysisDock(model, window);
  a.testPlay = new TestPlayRunner(window, gameExecutable);
  a.stamps = new StampsDock(model, window->mapView(), window);
  window->installEventFilter(new CloseGuard(window, a.textures));
  window->AddDock(a.analysis, Qt::LeftDockWidgetArea);  // below the tile palette
  window->AddDock(a.scene, Qt::RightDockWidgetArea);
  window->AddDock(a.lighting, Qt::RightDockWidgetArea);
  window->AddDock(a.textures, Qt::RightDockWidgetArea);
  window->AddDock(a.stamps, Qt::RightDockWidgetArea);
  // Each dock is tabbed onto the one before it, so the calls form a chain that starts at the
  // inspector. Raising the inspector last leaves it in front. Without an inspector the docks stay
  // where AddDock put them.
  if (window->inspector()) {
    window->tabifyDockWidget(window->inspector(), a.scene);
    window->tabifyDockWidget(a.scene, a.lighting);
    window->tabifyDockWidget(a.lighting, a.textures);
    window->tabifyDockWidget(a.textures, a.stamps);
    window->inspector()->raise();
  }

  // The Level menu, before Help.
  a.levelMenu = new QMenu("&Level", window);
  a.levelMenu->setObjectName("levelMenu");
  // Found by its exact text, ampersand included. If there is no such menu, help stays null and
  // insertMenu puts the Level menu at the end.
  QAction* help = nullptr;
  for (QAction* m : window->menuBar()->actions())
    if (m->text() == "&Help") help = m;
  window->menuBar()->insertMenu(help, a.levelMenu);
  // The commands capture this pointer by value, as the local a is gone once the function returns.
  TestPlayRunner* runner = a.testPlay;
  // Everything permanent in the Level menu has to be in this list, the separator included:
  // FillLevelMenu deletes the entries it does not find here.
  QList<QAction*> fixed;
  fixed << window->addAction(a.levelMenu, "testPlay", "&Test Play", QKeySequence("F9"), [runner] { runner->start(false); },
                             "Play the level as it is in the real game (a temporary copy; your file is not touched)");
  fixed << window->addAction(a.levelMenu, "testPlayAtCamera", "Test Play from the &Camera", QKeySequence("Ctrl+F9"),
                             [runner] { runner->start(true); },
                             "Play the level in the game with the player where the live view's camera is");
  fixed << window->addAction(a.levelMenu, "reloadTestPlay", "&Reload in the Test Game", QKeySequence("Ctrl+R"),
                             [runner] { runner->updateRunning(); },
                             "Send the level as it is to the running test game, which reloads it where the player stands "
                             "(every save does this too)");
  fixed << a.levelMenu->addSeparator();
  // The selected portal is looked up when the command runs, so it follows the selection without
  // the menu being filled again.
  fixed << window->addAction(a.levelMenu, "openPortalTarget", "&Open Portal Target", QKeySequence("Ctrl+Shift+O"),
                             [window] { OpenPortalTarget(window, SelectedPortal(window)); },
                             "Open the level the selected portal leads to");
  // Edit > Find and Replace.
  a.findReplace = new FindReplaceDialog(model, window);
  for (QAction* m : window->menuBar()->actions()) {
    // The Edit menu must already exist; without it the dialog is made but gets no command here.
    if (m->text() != "&Edit" || !m->menu()) continue;
    m->menu()->addSeparator();
    FindReplaceDialog* dialog = a.findReplace;
    window->addAction(m->menu(), "findReplace", "&Find and Replace...", QKeySequence("Ctrl+F"),
                      [dialog] { dialog->show(); dialog->raise(); },
                      "Find every cell of a tile, every entity of a kind, every portal to a file; replace a tile");
  }
  QMenu* menu = a.levelMenu;
  // Filling on each opening picks up new files in the folder, a changed selection and a level
  // saved under another name. The list fixed is captured by value because it is local.
  QObject::connect(menu, &QMenu::aboutToShow, window, [window, menu, fixed] { FillLevelMenu(window, menu, fixed); });
  // Filled once now as well, so the lists exist before the menu is first opened.
  FillLevelMenu(window, menu, fixed);
  return a;
}

}  // namespace editor
