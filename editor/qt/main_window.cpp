/*
 * Builds the editor's main window around one model: the map in the centre, the docks, the menus,
 * the tool bar, and the file and selection commands. Actions call methods here that change the
 * model or its document, and the model's signals come back to refresh the title, the undo texts
 * and the checked tool. Opening, starting anew and restoring share the same follow-up: track the
 * file, clear the selection, move the camera to the start and load the textures. openFile and
 * newLevel replace the level without asking, so their callers must first deal with unsaved
 * changes.
 */
#include "editor/qt/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "editor/core/edits.h"
#include "editor/core/texture_bank.h"
#include "editor/core/vocabulary.h"
#include "editor/qt/autosave.h"
#include "editor/qt/file_watch.h"
#include "editor/qt/inspector_dock.h"
#include "editor/qt/live_view_dock.h"
#include "editor/qt/map_view.h"
#include "editor/qt/palette_dock.h"

namespace editor {
namespace {

constexpr int kRecentLimit = 8;
// The dialogs split this at the double semicolons and start with the first entry, which shows both
// level formats.
const char kFileFilter[] = "Levels (*.lvl *.dat);;Level sources (*.lvl);;Level files (*.dat);;All files (*)";

}  // namespace

MainWindow::MainWindow(Options options, QWidget* parent) : QMainWindow(parent), options_(std::move(options)) {
  setObjectName("mainWindow");
  // The map comes first because the palette dock takes a pointer to it.
  map_ = new MapView(&model_, this);
  setCentralWidget(map_);
  palette_ = new PaletteDock(&model_, map_, this);
  inspector_ = new InspectorDock(&model_, this);
  liveView_ = new LiveViewDock(&model_, options_.enginePath, this);
  setDockNestingEnabled(true);

  hover_ = new QLabel(this);
  statusBar()->addPermanentWidget(hover_);
  connect(map_, &MapView::hoverChanged, hover_, &QLabel::setText);
  connect(inspector_, &InspectorDock::editingDone, map_, [this] { map_->setFocus(); });
  connect(&model_, &EditorModel::message_, this, [this](const QString& m) { report(m); });
  connect(&model_, &EditorModel::fileChanged, this, [this] { updateTitle(); });
  connect(&model_, &EditorModel::historyChanged, this, [this] { updateHistoryActions(); });

  // The order matters: the tool bar reuses the tool group and the undo and redo actions made by
  // buildMenus, and AddDock appends to the View menu created there.
  buildMenus();
  buildToolBar();
  AddDock(palette_, Qt::LeftDockWidgetArea);
  // Added before the Inspector, so the live view takes the upper place in the right-hand area.
  AddDock(liveView_, Qt::RightDockWidgetArea);
  AddDock(inspector_, Qt::RightDockWidgetArea);
  resize(1560, 980);

  // confirmUnsaved calls this. Whatever is neither Save nor Discard counts as Cancel, so closing
  // the box keeps the level.
  unsavedPrompt_ = [this] {
    const auto answer = QMessageBox::question(
        this, "Unsaved changes",
        QString("The level %1 has changes that are not saved. Save them?")
            .arg(model_.document().path().empty() ? QString("(new)") : QFileInfo(QString::fromStdString(model_.document().path())).fileName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    return answer == QMessageBox::Save ? Unsaved::kSave : answer == QMessageBox::Discard ? Unsaved::kDiscard : Unsaved::kCancel;
  };
  // Reached through fileCommandFailed, and only while the window is visible.
  errorSink_ = [this](const QString& title, const QString& text) { QMessageBox::warning(this, title, text); };
  ask_ = [this](Question q, const QString& text) {
    const QString title = q == Question::kRestore ? "Restore unsaved work" : q == Question::kReload ? "File changed" : "Save over changes";
    return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
  };
  autosave_ = new Autosave(&model_.document(), this);
  fileWatch_ = new FileWatch(this);
  connect(fileWatch_, &FileWatch::changed, this, [this] { fileChangedOnDisk(); });
  // Runs even without a level file, so the map, the palette and the live view have their textures
  // before the engine is started below.
  loadTextures();
  updateTitle();
  updateHistoryActions();
  if (options_.startEngine) liveView_->restart();
  map_->setFocus();
}

MainWindow::~MainWindow() {
  // The autosave listens to the document, which goes with the model before
  // the window's children are deleted.
  delete autosave_;
  autosave_ = nullptr;
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A window can be shown more than once; the flag keeps later shows from undoing the dock sizes
  // the user has set since.
  if (laidOut_) return;
  laidOut_ = true;
  // Once every dock is in (other parts add theirs after construction): room
  // for the live view at twice the engine's size, the rest for the docks below it.
  resizeDocks({liveView_}, {664}, Qt::Horizontal);
  // The lower dock gets what the height leaves, but at least 200: a height of 980 gives 340, while
  // 700 would leave 60 and is raised to 200.
  resizeDocks({liveView_, inspector_}, {560, std::max(200, height() - 640)}, Qt::Vertical);
  resizeDocks({palette_}, {std::max(250, palette_->neededWidth())}, Qt::Horizontal);
}

void MainWindow::AddDock(QDockWidget* dock, Qt::DockWidgetArea area) {
  // A dock whose contents need more room than it has scrolls, so that no
  // dock's minimum squeezes the live view below twice the engine's size.
  if (QWidget* contents = dock->widget(); contents && dock != liveView_ && !qobject_cast<QAbstractScrollArea*>(contents)) {
    // The contents move into the scroll area before that area becomes the dock's widget, so
    // ownership passes from dock to scroll area to contents. The live view and contents that
    // scroll by themselves are not wrapped.
    auto* scroll = new QScrollArea(dock);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(contents);
    dock->setWidget(scroll);
  }
  addDockWidget(area, dock);
  // The dock's own toggle action follows its visibility, so the View menu entry stays right when
  // the dock is closed by its title bar.
  QAction* toggle = dock->toggleViewAction();
  viewMenu_->addAction(toggle);
}

// The one way commands are made here: besides creating the action it records it by name for later
// lookups and, when it has keys, for the key list. An empty tip falls back to the text without its
// ampersands; a null menu leaves the action reachable by its keys alone.
QAction* MainWindow::addAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys,
                               std::function<void()> run, const QString& tip) {
  auto* a = new QAction(text, this);
  a->setObjectName(name);
  if (!keys.isEmpty()) {
    a->setShortcut(keys);
    // The order of these calls is the order of the rows in Help > Keys.
    keyedActions_.push_back(a);
  }
  QString plain = text;
  plain.remove('&');
  const QString base = tip.isEmpty() ? plain : tip;
  a->setToolTip(keys.isEmpty() ? base : QString("%1 (%2)").arg(base, keys.toString(QKeySequence::NativeText)));
  a->setStatusTip(base);
  a->setProperty("plainName", plain);  // for Help > Keys; the text of Undo and Redo changes
  connect(a, &QAction::triggered, this, [run] { run(); });
  if (menu) menu->addAction(a);
  QMainWindow::addAction(a);  // shortcuts work with the menu bar hidden, too
  // Later code looks actions up by this name. A misspelt name in actions_[...] yields a null
  // pointer, not an error, so renaming one means changing its uses too.
  actions_.insert(name, a);
  return a;
}

void MainWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  addAction(file, "new", "&New", QKeySequence::New, [this] {
    if (confirmUnsaved()) newLevel();
  });
  addAction(file, "open", "&Open...", QKeySequence::Open, [this] {
    // Asks before the file dialog opens, so a Cancel here spares the user from choosing a file in
    // vain.
    if (!confirmUnsaved()) return;
    const QString start = model_.document().path().empty() ? QString() : QFileInfo(QString::fromStdString(model_.document().path())).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, "Open level", start, kFileFilter);
    if (!path.isEmpty()) openFile(path);
  });
  recentMenu_ = file->addMenu("Open &Recent");
  rebuildRecentMenu();
  file->addSeparator();
  addAction(file, "save", "&Save", QKeySequence::Save, [this] { save(); });
  addAction(file, "saveAs", "Save &As...", QKeySequence("Ctrl+Shift+S"), [this] {
    QString start = QString::fromStdString(model_.document().path());
    if (start.isEmpty()) start = "untitled.lvl";
    const QString path = QFileDialog::getSaveFileName(this, "Save level", start, kFileFilter);
    if (!path.isEmpty()) saveFileAs(path);
  }, "Save as a level source (.lvl) or a level file of version 5 (.dat)");
  file->addSeparator();
  addAction(file, "quit", "&Quit", QKeySequence("Ctrl+Q"), [this] { close(); });

  QMenu* edit = menuBar()->addMenu("&Edit");
  addAction(edit, "undo", "&Undo", QKeySequence::Undo, [this] { model_.document().Undo(); });
  addAction(edit, "redo", "&Redo", QKeySequence("Ctrl+Shift+Z"), [this] { model_.document().Redo(); });
  // setShortcuts replaces the whole list, so the first key is given again beside the second. The
  // first one is also what the tool tip shows.
  actions_["redo"]->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
  edit->addSeparator();
  addAction(edit, "cut", "Cu&t", QKeySequence::Cut, [this] { cutSelection(); }, "Cut the selected cells");
  addAction(edit, "copy", "&Copy", QKeySequence::Copy, [this] { copySelection(); }, "Copy the selected cells");
  addAction(edit, "paste", "&Paste", QKeySequence::Paste, [this] { paste(); }, "Paste cells at the pointer");
  addAction(edit, "delete", "&Delete", QKeySequence::Delete, [this] { deleteSelection(); },
            "Delete the selected objects, or empty the selected cells");
  addAction(edit, "duplicate", "D&uplicate", QKeySequence("Ctrl+D"), [this] { duplicateSelection(); },
            "Duplicate the selected entities and lights");
  addAction(edit, "selectAll", "Select &All", QKeySequence::SelectAll, [this] { selectAll(); });
  edit->addSeparator();
  addAction(edit, "flipHorizontally", "Flip &Horizontally", QKeySequence("H"),
            [this] { transformSelection(FlipClipHorizontally, "Flip"); }, "Mirror the selected cells left to right");
  addAction(edit, "flipVertically", "Flip &Vertically", QKeySequence("V"),
            [this] { transformSelection(FlipClipVertically, "Flip"); }, "Mirror the selected cells top to bottom");
  addAction(edit, "rotate", "R&otate Clockwise", QKeySequence("]"),
            [this] { transformSelection(RotateClipClockwise, "Rotate"); }, "Turn the selected cells a quarter clockwise");

  QMenu* tools = menuBar()->addMenu("&Tools");
  tools_ = new QActionGroup(this);
  struct ToolEntry {
    Tool tool;
    const char* name;
    const char* text;
    const char* keys;
    const char* tip;
  };
  // The order of this table is the order in both the Tools menu and the tool bar.
  const ToolEntry entries[] = {
      {Tool::kSelect, "toolSelect", "&Select", "S", "Select and move objects (click, Shift+click, drag) and cells (drag a band)"},
      {Tool::kPencil, "toolPencil", "&Pencil", "B", "Paint cells with the chosen tile; the right button paints empty"},
      {Tool::kRectangle, "toolRectangle", "&Rectangle", "R", "Drag a rectangle outline of the chosen tile"},
      {Tool::kFilledRectangle, "toolFilledRectangle", "&Filled Rectangle", "Shift+R", "Drag a filled rectangle"},
      {Tool::kLine, "toolLine", "&Line", "L", "Drag a straight line of cells"},
      {Tool::kFill, "toolFill", "Flood F&ill", "F", "Fill the connected cells of one tile with the chosen tile"},
      {Tool::kPick, "toolPick", "Pic&k Tile", "I", "Take the tile of the clicked cell as the chosen one"},
      {Tool::kPlaceEntity, "toolEntity", "Place &Entity", "E", "Click to place an entity of the kind in the tool bar"},
      {Tool::kPlaceLight, "toolLight", "Place Lig&ht", "T", "Click to place a light of the type in the tool bar"},
      {Tool::kPlacePortal, "toolPortal", "Place P&ortal", "O", "Click a cell to make it a portal"},
      {Tool::kPlaceStart, "toolStart", "Set S&tart", "P", "Click a cell for the player's start; drag to turn it"},
  };
  for (const ToolEntry& t : entries) {
    // Copied so that the lambda holds the value itself; the table is local to this method and gone
    // when the action fires.
    const Tool tool = t.tool;
    QAction* a = addAction(tools, t.name, t.text, QKeySequence(t.keys), [this, tool] { model_.setTool(tool); }, t.tip);
    a->setCheckable(true);
    a->setData(static_cast<int>(tool));
    // The group is exclusive, so checking one tool unchecks the previous one.
    tools_->addAction(a);
  }
  actions_["toolPencil"]->setChecked(true);
  // Keeps the checked action right when the tool is changed elsewhere, as paste and the tool bar's
  // lists do. setChecked does not emit triggered, so this does not call setTool again.
  connect(&model_, &EditorModel::toolChanged, this, [this] {
    for (QAction* a : tools_->actions())
      if (a->data().toInt() == static_cast<int>(model_.tool())) a->setChecked(true);
  });

  viewMenu_ = menuBar()->addMenu("&View");
  // Zooms about the middle of the map, as there is no pointer position to use. The factors 1.25
  // and 0.8 multiply to 1, so one step in and one step out cancel.
  addAction(viewMenu_, "zoomIn", "Zoom &In", QKeySequence::ZoomIn, [this] { map_->zoomBy(1.25, QPointF(map_->width() / 2.0, map_->height() / 2.0)); });
  actions_["zoomIn"]->setShortcuts({QKeySequence::ZoomIn, QKeySequence("Ctrl+=")});
  addAction(viewMenu_, "zoomOut", "Zoom &Out", QKeySequence::ZoomOut, [this] { map_->zoomBy(0.8, QPointF(map_->width() / 2.0, map_->height() / 2.0)); });
  addAction(viewMenu_, "fit", "&Fit Map", QKeySequence("Ctrl+0"), [this] { map_->fitToWindow(); });
  addAction(viewMenu_, "cameraToStart", "Camera to S&tart", QKeySequence("Ctrl+Home"), [this] { putCameraAtStart(); },
            "Put the live view's camera at the player's start");
  addAction(viewMenu_, "focusLiveView", "Fly the &Camera", QKeySequence("Ctrl+L"), [this] {
    // A hidden dock cannot take the keyboard, so it is shown before its view gets the focus.
    liveView_->show();
    liveView_->view()->setFocus();
  }, "Give the live view the keyboard: W A S D and the arrows fly");
  addAction(viewMenu_, "restartEngine", "&Restart Engine", QKeySequence("Ctrl+Shift+R"), [this] { liveView_->restart(); });
  viewMenu_->addSeparator();

  QMenu* help = menuBar()->addMenu("&Help");
  addAction(help, "keys", "&Keys", QKeySequence("F1"), [this] { showKeys(); }, "List every key and mouse action");
  addAction(help, "about", "&About", QKeySequence(), [this] {
    QMessageBox::about(this, "About murok-edit",
                       "murok-edit " + QCoreApplication::applicationVersion() +
                           "\nThe level editor of Murok Engine 3D. The live view is the engine's own picture.");
  });
}

void MainWindow::buildToolBar() {
  QToolBar* bar = addToolBar("Tools");
  bar->setObjectName("toolBar");
  for (QAction* a : tools_->actions()) bar->addAction(a);
  bar->addSeparator();
  auto* kinds = new QComboBox(bar);
  kinds->setObjectName("entityKind");
  // Rows follow the table, so the row number can be passed straight to setEntityKind. Reordering
  // or filtering the list would break that.
  for (const EntityKindInfo& k : kEntityKinds) kinds->addItem(k.label);
  kinds->setCurrentIndex(model_.entityKind());
  kinds->setToolTip("Kind of entity the entity tool places");
  // The activated signal comes from a choice by the user, not from setCurrentIndex, so filling the
  // list does not switch the tool. Choosing the current kind again still selects the entity tool.
  connect(kinds, &QComboBox::activated, this, [this](int i) {
    model_.setEntityKind(i);
    model_.setTool(Tool::kPlaceEntity);
  });
  bar->addWidget(kinds);
  auto* types = new QComboBox(bar);
  types->setObjectName("lightType");
  for (const LightTypeInfo& t : kLightTypes) types->addItem(QString(t.name) + " light");
  types->setCurrentIndex(1);
  types->setToolTip("Type of light the light tool places (static lights go into the baked lightmap)");
  connect(types, &QComboBox::activated, this, [this](int i) {
    // Unlike the entity list, this maps the row through the table to a type, so the rows must stay
    // in the table's order.
    model_.setLightType(kLightTypes[i].type);
    model_.setTool(Tool::kPlaceLight);
  });
  bar->addWidget(types);
  bar->addSeparator();
  // The same action objects as in the Edit menu, so enabling and naming them in
  // updateHistoryActions serves both places.
  bar->addAction(actions_["undo"]);
  bar->addAction(actions_["redo"]);
}

// ---- Files -----------------------------------------------------------------------

bool MainWindow::confirmUnsaved() {
  // True means the caller may drop the current level; false means it must stop and leave
  // everything as it is.
  if (!model_.document().modified()) return true;
  switch (unsavedPrompt_()) {
    // Passes on the result of the save, so a cancelled file dialog or a failed write also stops
    // the caller and the changes stay in the editor.
    case Unsaved::kSave: return save();
    case Unsaved::kDiscard: return true;
    case Unsaved::kCancel: return false;
  }
  // Reached only for a value outside the enum; refusing keeps the level.
  return false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!confirmUnsaved()) {
    event->ignore();
    return;
  }
  // Only once the close is certain: after a Cancel the recovery file must stay.
  autosave_->remove();  // a clean quit
  event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Focus lost to another window: unsaved work goes to the recovery file.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) autosave_->writeNow();
}

bool MainWindow::startWith(const QString& file) {
  // The window is shown first because fileCommandFailed opens its dialog only when the window is
  // visible, and because recovery asks questions over it.
  show();
  const bool opened = file.isEmpty() || openFile(file);  // shown in a dialog when it fails
  offerRecovery();
  // Tells only whether the named file opened; main turns it into the exit status. What became of
  // the recovery does not count.
  return opened;
}

// Offers the leftovers one by one. No deletes that leftover and goes on to the next; Yes restores
// it and ends the loop, so the remaining ones keep their files and can be offered at a later
// start. Returns true only when something was restored.
bool MainWindow::offerRecovery() {
  for (const Autosave::Leftover& l : Autosave::leftovers()) {
    const QString level = l.recovery.path.empty() ? QString("a new level") : QString::fromStdString(l.recovery.path);
    const QString when = QDateTime::fromSecsSinceEpoch(l.recovery.savedAt).toString("yyyy-MM-dd HH:mm:ss");
    const QString text = QString("An editor that did not close cleanly left unsaved changes to %1, saved at %2.\n\n"
                                 "Restore them? (No discards them.)").arg(level, when);
    if (!ask_(Question::kRestore, text)) {
      Autosave::discard(l.file);
      continue;
    }
    // Cancel leaves the method before the leftover is touched, so its file is still there next
    // time.
    if (!confirmUnsaved()) return false;
    model_.document().Recover(l.recovery.level, l.recovery.path);
    model_.clearSelection();
    putCameraAtStart();
    // After Recover, since the texture pack is looked up from the document's path, which has just
    // changed.
    loadTextures();
    fileWatch_->track(QString::fromStdString(l.recovery.path));
    // The work is this editor's now: its own recovery file holds it.
    autosave_->writeNow();
    // The old file goes only after the new one is written; in the other order a crash in between
    // would lose the work.
    Autosave::discard(l.file);
    report("Restored the changes saved at " + when);
    return true;
  }
  return false;
}

void MainWindow::fileChangedOnDisk() {
  const QString path = fileWatch_->path();
  // With unsaved edits a reload would throw them away, so there is only a message, which stays
  // until another replaces it because its time is 0. The question comes later, in saveFileAs.
  if (model_.document().modified()) {
    report(QFileInfo(path).fileName() + " was changed by another program; saving will ask first.", 0);
    return;
  }
  const QString text = QString("%1 was changed by another program. Reload it?").arg(path);
  // No prompt for unsaved changes is needed here, as a modified document has already returned
  // above.
  if (ask_(Question::kReload, text)) openFile(path);
}

void MainWindow::report(const QString& message, int ms) { statusBar()->showMessage(message, ms); }

// Returns false every time, so a failing command can end with a return of this call. The text is
// also kept in lastError_, which main prints to the standard error.
bool MainWindow::fileCommandFailed(const QString& title, const std::string& error) {
  lastError_ = QString::fromStdString(error);
  if (isVisible()) errorSink_(title, lastError_);
  report(lastError_);
  return false;
}

void MainWindow::putCameraAtStart() {
  // Starts from the current view and replaces only position and angle, so the other view settings
  // survive.
  ViewSettings v = model_.view();
  const ViewSettings start = ViewFromStart(model_.level());
  v.cameraX = start.cameraX;
  v.cameraY = start.cameraY;
  v.cameraAngle = start.cameraAngle;
  model_.setView(v);
}

bool MainWindow::openFile(const QString& path) {
  std::string error;
  // Leaves before the steps below, so a failed open does not change the watched file, the
  // selection, the camera or the recent list.
  if (!model_.document().Open(path.toStdString(), error)) return fileCommandFailed("Cannot open the level", error);
  // Clears the text of an earlier failure, so lastError tells of the latest file command.
  lastError_.clear();
  fileWatch_->track(path);
  model_.clearSelection();
  putCameraAtStart();
  loadTextures();
  addRecent(path);
  report("Opened " + path);
  return true;
}

bool MainWindow::saveFileAs(const QString& path) {
  // The document's own file changed behind our back: its changes would be lost.
  if (QFileInfo(path).absoluteFilePath() == fileWatch_->path() && fileWatch_->changedOnDisk()) {
    const QString text = QString("%1 was changed by another program since it was opened or saved here. "
                                 "Save over those changes?").arg(path);
    if (!ask_(Question::kOverwrite, text)) {
      report("Not saved: " + path + " was changed by another program.");
      return false;
    }
  }
  std::string error;
  if (!model_.document().SaveAs(path.toStdString(), error)) return fileCommandFailed("Cannot save the level", error);
  lastError_.clear();
  // The document may have a new path now, so the watch must move to the file just written.
  fileWatch_->track(path);
  addRecent(path);
  report("Saved " + path);
  return true;
}

bool MainWindow::save() {
  if (model_.document().path().empty()) {
    const QString path = QFileDialog::getSaveFileName(this, "Save level", "untitled.lvl", kFileFilter);
    if (path.isEmpty()) return false;
    return saveFileAs(path);
  }
  // Plain Save takes the same road as Save As, so the check for changes made by another program
  // covers both.
  return saveFileAs(QString::fromStdString(model_.document().path()));
}

void MainWindow::newLevel() {
  model_.document().New();
  fileWatch_->track(QString());
  model_.clearSelection();
  putCameraAtStart();
  loadTextures();
}

// Depends on the document's path, so it must run after the path has changed. A failure is reported
// in the status bar and does not stop the opening of a level.
void MainWindow::loadTextures() {
  std::string error;
  const std::string pack = FindTexturePack(model_.document().path());
  std::vector<uint32_t> bank = BuildTextureBank(pack, error);
  if (!error.empty()) report(QString::fromStdString(error));
  // Must come before the bank is moved from in the last line.
  map_->setTextureColours(AverageColours(bank));
  palette_->refresh();
  // An empty list is sent when no pack was found or reading it failed; otherwise the bank is
  // handed over without a copy.
  liveView_->setTextures(pack.empty() || !error.empty() ? std::vector<uint32_t>() : std::move(bank));
}

void MainWindow::updateTitle() {
  const std::string& path = model_.document().path();
  const QString name = path.empty() ? QString("untitled") : QFileInfo(QString::fromStdString(path)).fileName();
  // Qt shows the [*] as an asterisk while the window is marked as modified and hides it otherwise,
  // so the title must hold it before setWindowModified is called.
  setWindowTitle(name + "[*] - murok-edit");
  setWindowModified(model_.document().modified());
}

void MainWindow::updateHistoryActions() {
  Document& doc = model_.document();
  QAction* undo = actions_["undo"];
  QAction* redo = actions_["redo"];
  undo->setEnabled(doc.CanUndo());
  redo->setEnabled(doc.CanRedo());
  // Names the step: with one called Cut the menu reads Undo Cut. With nothing to undo the bare
  // word returns.
  undo->setText(doc.CanUndo() ? "&Undo " + QString::fromStdString(doc.UndoName()) : QString("&Undo"));
  redo->setText(doc.CanRedo() ? "&Redo " + QString::fromStdString(doc.RedoName()) : QString("&Redo"));
  // The tool bar keeps its short words; the menu and the tool tip name the step.
  undo->setIconText("Undo");
  redo->setIconText("Redo");
  // The tool tip was set explicitly in addAction, so it does not follow the new text and must be
  // rewritten. text() returns a copy, so removing the ampersand leaves the menu's mnemonic alone.
  undo->setToolTip(undo->text().remove('&') + " (" + undo->shortcut().toString(QKeySequence::NativeText) + ")");
  redo->setToolTip(redo->text().remove('&') + " (" + redo->shortcut().toString(QKeySequence::NativeText) + ")");
}

void MainWindow::addRecent(const QString& path) {
  QSettings settings;
  QStringList recent = settings.value("recentFiles").toStringList();
  // The absolute form makes a relative and a full path to one file the same entry. Removing it
  // before prepending moves a reopened level to the front without a duplicate; a ninth level
  // pushes out the oldest.
  const QString full = QFileInfo(path).absoluteFilePath();
  recent.removeAll(full);
  recent.prepend(full);
  while (recent.size() > kRecentLimit) recent.removeLast();
  settings.setValue("recentFiles", recent);
  rebuildRecentMenu();
}

void MainWindow::rebuildRecentMenu() {
  recentMenu_->clear();
  const QStringList recent = QSettings().value("recentFiles").toStringList();
  for (const QString& path : recent) {
    QAction* a = recentMenu_->addAction(QFileInfo(path).fileName() + "   " + QFileInfo(path).absolutePath());
    // Each action keeps its own copy of the path, and asks about unsaved changes because openFile
    // does not.
    connect(a, &QAction::triggered, this, [this, path] {
      if (confirmUnsaved()) openFile(path);
    });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

// ---- Selection commands ------------------------------------------------------------

CellRect MainWindow::selectedCells() {
  // May return an empty rectangle after telling the user what to do, so each caller must test for
  // that before using it.
  const CellRect r = model_.selection().tiles;
  if (r.empty()) report("Select cells with the select tool (S) first.");
  return r;
}

void MainWindow::copySelection() {
  const CellRect r = selectedCells();
  if (r.empty()) return;
  // The clip lives in this window, not on the system clipboard, so it does not reach other
  // programs.
  clipboard_ = CopyClip(model_.level().map, r);
  report(QString("Copied %1 cells.").arg(r.width() * r.height()));
}

void MainWindow::cutSelection() {
  const CellRect r = selectedCells();
  if (r.empty()) return;
  // Copied before the cells are cleared, or the clip would hold empty cells.
  clipboard_ = CopyClip(model_.level().map, r);
  ClearTiles(model_.document(), r, "Cut");
}

void MainWindow::paste() {
  if (clipboard_.codes.empty()) {
    report("Nothing to paste: copy cells first.");
    return;
  }
  // At the pointer when it is over the map, else where the selection is.
  const QPointF at = map_->mapFromGlobal(QCursor::pos());
  const QPointF world = map_->toWorld(at);
  // A cell is 64 world units wide, so x = 200 falls in cell 3.
  int x = static_cast<int>(world.x() / 64), y = static_cast<int>(world.y() / 64);
  // The pointer may be over another dock, or over the map widget but beyond the grid. Then the
  // paste goes to the top left of the selected cells, or to cell (0, 0) when none are selected.
  if (!map_->rect().contains(at.toPoint()) || !InGrid(x, y)) {
    const CellRect s = model_.selection().tiles;
    x = s.empty() ? 0 : s.x0;
    y = s.empty() ? 0 : s.y0;
  }
  PasteTiles(model_.document(), clipboard_, x, y);
  Selection sel;
  // Both corners are inclusive, hence the -1. A clip 3 wide pasted at x = 30 would end at 32 and
  // is clipped to 31.
  sel.tiles = CellRect{x, y, x + clipboard_.width - 1, y + clipboard_.height - 1}.ClippedToGrid();
  model_.setSelection(sel);
  // The pasted cells are now selected, and this is the tool that works on a selection.
  model_.setTool(Tool::kSelect);
}

void MainWindow::deleteSelection() {
  // A copy, since the model's own selection can change while the objects are being deleted.
  const Selection sel = model_.selection();
  // Objects go before cells: when both are selected, only the objects are deleted and the cells
  // keep their tiles.
  if (!sel.objects.empty()) {
    // A count of zero means that nothing in the selection could be deleted, which is the case when
    // it holds the start alone.
    if (DeleteObjects(model_.document(), sel.objects) == 0) report("The start cannot be deleted; move it instead.");
    model_.clearSelection();
  } else if (!sel.tiles.empty()) {
    ClearTiles(model_.document(), sel.tiles);
  }
}

void MainWindow::duplicateSelection() {
  std::vector<ObjectRef> copies;
  std::string error;
  // The copies become the selection, so the next move acts on them and not on the originals.
  if (DuplicateObjects(model_.document(), model_.selection().objects, &copies, &error)) model_.selectObjects(copies);
  else report(QString::fromStdString(error));
}

void MainWindow::transformSelection(TileClip (*transform)(const TileClip&), const QString& verb) {
  const CellRect r = selectedCells();
  if (r.empty()) return;
  // The step's name holds the verb and the count: flipping 3 by 2 cells gives "Flip 6 cells".
  TransformTiles(model_.document(), r, transform, QString("%1 %2 cells").arg(verb).arg(r.width() * r.height()).toStdString());
  // A quarter turn swaps width and height about the same top left cell: 4 by 2 cells at (5, 5) end
  // at (8, 6) before and at (6, 8) after. Flips keep the rectangle, so they need no new selection.
  if (transform == RotateClipClockwise) {
    Selection sel = model_.selection();
    sel.tiles = CellRect{r.x0, r.y0, r.x0 + r.height() - 1, r.y0 + r.width() - 1}.ClippedToGrid();
    model_.setSelection(sel);
  }
}

void MainWindow::selectAll() {
  Selection sel;
  sel.objects = AllObjects(model_.level());
  // The start is left out because it cannot be deleted.
  std::erase(sel.objects, ObjectRef{ObjectKind::kStart, 0});
  // Inclusive corners, so this is the whole 32 by 32 map.
  sel.tiles = CellRect{0, 0, 31, 31};
  model_.setSelection(sel);
  model_.setTool(Tool::kSelect);
}

// ---- Help ------------------------------------------------------------------------

QList<QPair<QString, QString>> MainWindow::keyList() const {
  QList<QPair<QString, QString>> keys;
  for (QAction* a : keyedActions_) {
    QStringList shortcuts;
    // Lists every shortcut of an action, so Redo shows both of its keys.
    for (const QKeySequence& k : a->shortcuts()) shortcuts << k.toString(QKeySequence::NativeText);
    const QString name = a->property("plainName").toString();
    // The name is put in front only where the tip does not already begin with it: "Cut the
    // selected cells" stays as it is, while the pencil's tip becomes "Pencil: Paint cells with the
    // chosen tile...".
    QString what = a->statusTip();
    if (what.isEmpty() || what == name) what = name;
    else if (!what.startsWith(name)) what = name + ": " + what;
    keys.append({shortcuts.join(", "), what});
  }
  // These have no QAction to be read from, so they are written by hand and must be changed along
  // with the map and the live view.
  const QPair<QString, QString> more[] = {
      {"Mouse wheel", "Zoom the map at the pointer"},
      {"Middle drag", "Pan the map"},
      {"Ctrl+click on the map", "Put the live view's camera there"},
      {"Right button (pencil, rectangle, line)", "Paint empty cells"},
      {"Shift+click (select tool)", "Add an object to the selection or take it out"},
      {"Arrow keys (map)", "Nudge the selected objects (8 units; Shift: 1) or cells"},
      {"Escape (map)", "Clear the selection"},
      {"W A S D, arrows (live view)", "Fly the camera: forward, back, sideways; Left and Right turn"},
      {"Right drag (live view)", "Turn the camera"},
  };
  for (const auto& m : more) keys.append(m);
  return keys;
}

void MainWindow::showKeys() {
  QDialog dialog(this);
  dialog.setWindowTitle("Keys");
  auto* layout = new QVBoxLayout(&dialog);
  const auto keys = keyList();
  auto* table = new QTableWidget(static_cast<int>(keys.size()), 2, &dialog);
  table->setHorizontalHeaderLabels({"Keys", "Action"});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int i = 0; i < keys.size(); ++i) {
    table->setItem(i, 0, new QTableWidgetItem(keys[i].first));
    table->setItem(i, 1, new QTableWidgetItem(keys[i].second));
  }
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table);
  // Close has the reject role, so the box emits rejected and not accepted; that is the signal to
  // connect.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(720, 640);
  // Blocks until the dialog is closed. The dialog is on the stack, and its children are deleted
  // with it when the method returns.
  dialog.exec();
}

}  // namespace editor
