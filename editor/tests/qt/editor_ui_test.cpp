// The editor driven through its user interface alone, on the offscreen
// platform: a small level built with clicks and keys, saved, checked by the
// level tool; the live view against the tool's render; undo back to the new
// level; an engine that dies and is restarted.
#include <QListWidget>
#include <QPushButton>
#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <iterator>

#include "editor/core/level_data.h"
#include "editor/qt/live_view_dock.h"
#include "editor/qt/main_window.h"
#include "editor/qt/map_view.h"
#include "qt_support/qt_test_main.h"
#include "support/run_process.h"
#include "tools/levelsrc/bmp_image.h"

using namespace editor;

namespace {

// A file that cannot be opened gives an empty vector, so a missing picture shows up at the
// caller's decode.
std::vector<uint8_t> ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

class EditorUiTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> window_;
  QTemporaryDir dir_;

  MapView* map() { return window_->mapView(); }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(window_.get(), k, m); }
  // The exact centre of the cell: cellCentre and QTest's clicks are whole
  // pixels, which may miss it by a few world units.
  QPointF exactCentre(int cx, int cy) {
    const QPointF rounded = map()->cellCentre(cx, cy);
    const double zoom = (map()->cellCentre(31, 0).x() - map()->cellCentre(0, 0).x()) / 31.0;
    return rounded + (QPointF(cx * 64 + 32, cy * 64 + 32) - map()->toWorld(rounded)) * (zoom / 64.0);
  }
  // A click there, so an object placed by it stands at the cell's centre.
  void clickCell(int cx, int cy) {
    const QPointF at = exactCentre(cx, cy);
    const QPointF global = map()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(map(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(map(), &release);
  }
  void dragCells(int x0, int y0, int x1, int y1) {
    QTest::mousePress(map(), Qt::LeftButton, Qt::NoModifier, map()->cellCentre(x0, y0));
    QTest::mouseMove(map(), map()->cellCentre((x0 + x1) / 2, (y0 + y1) / 2));
    QTest::mouseMove(map(), map()->cellCentre(x1, y1));
    QTest::mouseRelease(map(), Qt::LeftButton, Qt::NoModifier, map()->cellCentre(x1, y1));
  }
  void chooseTile(int code) {
    auto* list = window_->findChild<QListWidget*>("tileList");
    QVERIFY(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(code)).center());
  }
  QString undoText() { return window_->action("undo")->text(); }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // No texture pack around: the editor and the level tool both draw with the generated textures.
    QDir::setCurrent(dir_.path());
    MainWindow::Options options;
    options.enginePath = MUROK_GAME_EXE;
    window_ = std::make_unique<MainWindow>(options);
    window_->setUnsavedPrompt([] { return MainWindow::Unsaved::kDiscard; });
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QVERIFY(!window_->liveView()->frame().empty());
  }

  void buildsALevelWithClicksAndKeys() {
    const std::vector<uint8_t> fresh = SerializeLevel(window_->model().level());
    map()->setFocus();

    // Walls with the rectangle tool.
    chooseTile(3);
    key(Qt::Key_R);
    QCOMPARE(window_->model().tool(), Tool::kRectangle);
    dragCells(4, 4, 14, 12);
    QCOMPARE(undoText(), QString("&Undo Paint 36 cells"));
    QVERIFY(window_->isWindowModified());
    QCOMPARE(window_->model().level().Tile(14, 12), 3);
    QCOMPARE(window_->model().level().Tile(9, 8), 0);

    // A door in the wall with the pencil.
    chooseTile(5);
    key(Qt::Key_B);
    clickCell(9, 4);
    QCOMPARE(window_->model().level().Tile(9, 4), 5);
    QCOMPARE(undoText(), QString("&Undo Paint 1 cell"));

    // The start, an enemy, a light and a portal.
    key(Qt::Key_P);
    clickCell(6, 6);
    QCOMPARE(window_->model().level().startX, 6u);
    QCOMPARE(window_->model().level().startY, 6u);
    key(Qt::Key_E);
    clickCell(11, 9);
    QCOMPARE(window_->model().level().entities.size(), size_t{1});
    QCOMPARE(undoText(), QString("&Undo Place enemy"));
    key(Qt::Key_T);
    clickCell(8, 8);
    QCOMPARE(window_->model().level().lights.size(), size_t{1});
    key(Qt::Key_O);
    clickCell(13, 11);
    QCOMPARE(window_->model().level().portals.size(), size_t{1});
    QCOMPARE(window_->model().level().Tile(13, 11), 10);

    // Saved, the level tool accepts it.
    const QString saved = dir_.filePath("built.dat");
    QVERIFY2(window_->saveFileAs(saved), qPrintable(window_->lastError()));
    QVERIFY(!window_->isWindowModified());
    ProcessResult check = RunProcess(MUROK_LEVEL_EXE, {"check", saved.toStdString()});
    QCOMPARE(QString::fromStdString(check.out), saved + ": ok\n");
    QCOMPARE(check.exitCode, 0);
    // The level editor's page builds the same file with the same steps (tests/web/edit_test.mjs).
    QVERIFY(ReadBytes(saved) == ReadBytes(MUROK_SOURCE_DIR "/editor/tests/data/ui_built.dat"));

    // Undo everything: the new level again, and no unsaved mark once back at the save.
    while (window_->model().document().CanUndo()) key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(SerializeLevel(window_->model().level()) == fresh);
    QVERIFY(window_->isWindowModified());
    while (window_->model().document().CanRedo()) key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!window_->isWindowModified());
  }

  void liveViewShowsWhatTheLevelToolRenders() {
    // The camera at the start, dynamic lighting, then one more edit.
    key(Qt::Key_Home, Qt::ControlModifier);
    auto* mode = window_->findChild<QComboBox*>("lightingMode");
    QVERIFY(mode);
    // A row of this list, not the mode number: the session's view settings use 2 for dynamic.
    mode->setCurrentIndex(3);
    chooseTile(8);
    key(Qt::Key_B);
    clickCell(8, 6);
    // No retry loop stands here, so the frame for the last edit must be drawn by the time the
    // click returns.
    QCOMPARE(window_->liveView()->frameRevision(), window_->model().document().revision());

    const QString saved = dir_.filePath("view.dat");
    QVERIFY2(window_->saveFileAs(saved), qPrintable(window_->lastError()));
    // No cell or angle is given, so the tool draws from the level's own start, which is why the
    // camera was sent there first.
    ProcessResult r = RunProcess(MUROK_LEVEL_EXE, {"render", saved.toStdString(), "-o", "view.bmp", "--mode", "dynamic"},
                                 dir_.path().toStdString());
    QCOMPARE(r.exitCode, 0);
    Image image;
    std::string error;
    QVERIFY(DecodeBmp(ReadBytes(dir_.filePath("view.bmp")), image, error));
    QVERIFY(image.pixels == window_->liveView()->frame());
  }

  void killedEngineShowsWhyAndRestartBringsTheViewBack() {
    // A copy, since the view's frame is emptied when the engine fails.
    const std::vector<uint32_t> before = window_->liveView()->frame();
    kill(window_->liveView()->session().enginePid(), SIGKILL);
    // The next edit finds the engine gone.
    chooseTile(2);
    // Paints with the pencil, still selected from the test before.
    clickCell(20, 20);
    QVERIFY(window_->liveView()->frame().empty());
    QVERIFY2(window_->liveView()->problem().contains("killed"), qPrintable(window_->liveView()->problem()));
    // Takes the tile back, so the level is again the one in the kept frame and the two can be
    // compared.
    key(Qt::Key_Z, Qt::ControlModifier);

    auto* restart = window_->findChild<QPushButton*>("restartEngine");
    QVERIFY(restart);
    QTest::mouseClick(restart, Qt::LeftButton);
    QVERIFY(window_->liveView()->problem().isEmpty());
    QVERIFY(window_->liveView()->frame() == before);
  }

  void helpListsTheKeysOfEveryTool() {
    const auto keys = window_->keyList();
    QStringList all;
    for (const auto& k : keys) all << k.first;
    // The list's contains compares whole entries, so Shift+R does not stand in for R.
    for (const char* k : {"S", "B", "R", "Shift+R", "L", "F", "I", "E", "T", "O", "P", "Ctrl+Z", "H", "V", "Ctrl+D"})
      QVERIFY2(all.contains(k), k);
  }

  void unsavedChangesAskFirstAndCancelKeepsThem() {
    int asked = 0;
    window_->setUnsavedPrompt([&asked] {
      ++asked;
      return MainWindow::Unsaved::kCancel;
    });
    chooseTile(4);
    key(Qt::Key_B);
    clickCell(3, 20);
    QVERIFY(window_->isWindowModified());
    const std::vector<uint8_t> edited = SerializeLevel(window_->model().level());
    key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    QVERIFY(SerializeLevel(window_->model().level()) == edited);
    QVERIFY(!window_->close());
    QCOMPARE(asked, 2);
    QVERIFY(window_->isVisible());

    // A file the game refuses leaves the level as it was, with the checker's reason.
    const QString bad = dir_.filePath("bad.dat");
    {
      std::ofstream out(bad.toStdString(), std::ios::binary);
      out << "MRLV not a level";
    }
    QString shown;
    window_->setErrorSink([&shown](const QString&, const QString& text) { shown = text; });
    // The prompt still answers kCancel here, yet the error must be the checker's, so the refusal
    // has to come from the file itself.
    QVERIFY(!window_->openFile(bad));
    QCOMPARE(shown, window_->lastError());
    QVERIFY2(window_->lastError().startsWith(bad + ": rejected: "), qPrintable(window_->lastError()));
    QVERIFY(SerializeLevel(window_->model().level()) == edited);

    // With the answer changed to kDiscard, the same key now drops the edit and leaves an untitled
    // level.
    window_->setUnsavedPrompt([] { return MainWindow::Unsaved::kDiscard; });
    key(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(!window_->isWindowModified());
    QVERIFY(window_->windowTitle().startsWith("untitled"));
  }

  // Names the Open dialog or the command line may give that are no level
  // file: the error sink (the dialog) says why at once, nothing aborts, the
  // level stays.
  void hostileFilesAreRefusedAtOnceWithTheReason() {
    window_->setUnsavedPrompt([] { return MainWindow::Unsaved::kDiscard; });
    const std::vector<uint8_t> before = SerializeLevel(window_->model().level());
    const QString fifo = dir_.filePath("pipe.lvl"), folder = dir_.filePath("x.dat"), zero = dir_.filePath("zero.dat"),
                  huge = dir_.filePath("huge.dat");
    QCOMPARE(mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::link("/dev/zero", zero));
    std::fclose(std::fopen(huge.toLocal8Bit().constData(), "wb"));
    QCOMPARE(truncate(huge.toLocal8Bit().constData(), 2ll << 30), 0);
    const struct {
      QString path;
      const char* says;
    } cases[] = {{fifo, "not a regular file"}, {folder, "not a regular file"}, {zero, "not a regular file"},
                 {huge, "is larger than"}};
    for (const auto& c : cases) {
      QString shown;
      window_->setErrorSink([&shown](const QString&, const QString& text) { shown = text; });
      QVERIFY(!window_->openFile(c.path));
      QVERIFY2(shown.contains(c.says), qPrintable(shown));
      QVERIFY(SerializeLevel(window_->model().level()) == before);
    }
  }

  // dir_ is declared after window_ and would be destroyed first, so the window is ended here while
  // its folder still exists.
  void cleanupTestCase() { window_.reset(); }
};

MUROK_QT_TEST(EditorUiTest);
#include "editor_ui_test.moc"
