// The editor's main window: menus, the tool bar, the map in the middle and
// the docks around it. Further docks (in their own files) are added with
// AddDock and follow the shared EditorModel.
#pragma once
#include <QMainWindow>
#include <QMap>
#include <functional>
#include <string>

#include "editor/core/tile_tools.h"
#include "editor/qt/editor_model.h"

class QActionGroup;
class QLabel;
class QMenu;

namespace editor {

class Autosave;
class FileWatch;
class InspectorDock;
class LiveViewDock;
class MapView;
class PaletteDock;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  struct Options {
    std::string enginePath;  // the murok program that serves the live view
    bool startEngine = true;
  };
  // What to do with unsaved changes before they would be lost.
  enum class Unsaved { kSave, kDiscard, kCancel };
  // Yes-or-no questions the window asks: restore a crashed editor's work,
  // reload a file another program changed, save over such a file.
  enum class Question { kRestore, kReload, kOverwrite };

  explicit MainWindow(Options options, QWidget* parent = nullptr);
  ~MainWindow() override;

  EditorModel& model() { return model_; }
  MapView* mapView() { return map_; }
  LiveViewDock* liveView() { return liveView_; }
  InspectorDock* inspector() { return inspector_; }

  // Adds a dock and a menu item in View that shows and hides it.
  void AddDock(QDockWidget* dock, Qt::DockWidgetArea area);
  // An action by its object name ("undo", "toolRectangle", ...), for tests and docks.
  QAction* action(const QString& name) const { return actions_.value(name); }

  // The start of the program: shows the window, opens file ("" for a new
  // level; when it cannot be opened, a dialog says why and a new level is
  // there), then offers work a crashed editor left. False when file failed.
  bool startWith(const QString& file);
  // File commands without dialogs; false with the reason shown.
  bool openFile(const QString& path);
  bool saveFileAs(const QString& path);
  bool save();
  void newLevel();
  QString lastError() const { return lastError_; }

  // A command with its shortcut, in a menu, in Help > Keys and found by action(name).
  QAction* addAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys,
                     std::function<void()> run, const QString& tip = QString());
  // Asks about unsaved changes before they would be lost; false when the user cancels.
  bool confirmUnsaved();

  // Replaces the question asked before unsaved changes are lost (tests answer it).
  void setUnsavedPrompt(std::function<Unsaved()> prompt) { unsavedPrompt_ = std::move(prompt); }
  // Replaces the yes-or-no question boxes (tests answer them).
  void setQuestionPrompt(std::function<bool(Question, const QString& text)> ask) { ask_ = std::move(ask); }
  // Offers the work of editors that crashed or were killed (their recovery
  // files), newest first; true when one was restored.
  bool offerRecovery();
  Autosave* autosave() { return autosave_; }
  FileWatch* fileWatch() { return fileWatch_; }

  // Replaces the message box that says why a file could not be opened or saved.
  void setErrorSink(std::function<void(const QString& title, const QString& text)> sink) { errorSink_ = std::move(sink); }
  // The list shown by Help > Keys: pairs of keys and what they do.
  QList<QPair<QString, QString>> keyList() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildMenus();
  void buildToolBar();
  void updateTitle();
  void updateHistoryActions();
  void loadTextures();
  void addRecent(const QString& path);
  void rebuildRecentMenu();
  void showKeys();
  void report(const QString& message, int ms = 6000);
  // Keeps the reason a file could not be opened or saved, shows it, and gives false.
  bool fileCommandFailed(const QString& title, const std::string& error);
  // The file on disk changed behind the editor's back.
  void fileChangedOnDisk();
  // Turns the live view's camera to the player's start, keeping the rest of the view.
  void putCameraAtStart();

  // Edit commands on the selection.
  // The selected cells; when there are none, an empty rectangle and a hint in the status bar.
  CellRect selectedCells();
  void copySelection();
  void cutSelection();
  void paste();
  void deleteSelection();
  void duplicateSelection();
  void transformSelection(TileClip (*transform)(const TileClip&), const QString& verb);
  void selectAll();

  Options options_;
  EditorModel model_;
  MapView* map_ = nullptr;
  PaletteDock* palette_ = nullptr;
  InspectorDock* inspector_ = nullptr;
  LiveViewDock* liveView_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QLabel* hover_ = nullptr;
  QActionGroup* tools_ = nullptr;
  QMap<QString, QAction*> actions_;
  QList<QAction*> keyedActions_;
  TileClip clipboard_;
  QString lastError_;
  std::function<Unsaved()> unsavedPrompt_;
  std::function<bool(Question, const QString&)> ask_;
  Autosave* autosave_ = nullptr;
  FileWatch* fileWatch_ = nullptr;
  bool laidOut_ = false;
  std::function<void(const QString&, const QString&)> errorSink_;
};

}  // namespace editor
