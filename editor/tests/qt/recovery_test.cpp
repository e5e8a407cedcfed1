// Nothing an author does is lost: an editor killed with SIGKILL after edits
// has its work restored by the next one (with the time it was saved), a
// clean quit or a save leaves no recovery file, and a file another program
// (another editor) changed is never saved over or kept stale without a question.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fstream>
#include <iterator>

#include "editor/core/edits.h"
#include "editor/core/level_data.h"
#include "editor/qt/autosave.h"
#include "editor/qt/main_window.h"
#include "editor/qt/map_view.h"
#include "qt_support/qt_test_main.h"

using namespace editor;

namespace {

std::vector<uint8_t> ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<MainWindow> NewWindow() {
  MainWindow::Options options;
  options.startEngine = false;
  auto window = std::make_unique<MainWindow>(options);
  window->setUnsavedPrompt([] { return MainWindow::Unsaved::kDiscard; });
  window->setQuestionPrompt([](MainWindow::Question, const QString&) { return false; });
  window->setErrorSink([](const QString&, const QString& text) { qWarning("%s", qPrintable(text)); });
  window->show();
  return window;
}

struct Asked {
  QList<MainWindow::Question> questions;
  QStringList texts;
};

void Answer(MainWindow& window, Asked& asked, bool yes) {
  window.setQuestionPrompt([&asked, yes](MainWindow::Question q, const QString& text) {
    asked.questions << q;
    asked.texts << text;
    return yes;
  });
}

// A level file of the working folder with a wall at (2, 2).
QString MakeLevel(const QTemporaryDir& dir, const QString& name) {
  auto w = NewWindow();
  PaintCells(w->model().document(), {{2, 2}}, 3);
  const QString path = dir.filePath(name);
  if (!w->saveFileAs(path)) qWarning("cannot save %s", qPrintable(path));
  return path;
}

}  // namespace

class RecoveryTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> data_;

 private slots:
  void init() {
    // A per-user data folder of the test's own (tests run side by side).
    data_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", data_->path().toLocal8Bit());
  }

  // Started by killedEditorsWorkIsRestoredWithTheTimeItWasSaved in a process of its own.
  void child_editsAndWaitsToBeKilled() {
    const QString level = qEnvironmentVariable("MUROK_RECOVERY_LEVEL");
    if (level.isEmpty()) QSKIP("started by another test");
    qputenv("XDG_DATA_HOME", qgetenv("MUROK_RECOVERY_DATA"));
    auto window = NewWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QVERIFY(window->openFile(level));
    MapView* map = window->mapView();
    QTest::keyClick(map, Qt::Key_B);
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, map->cellCentre(7, 7));
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, map->cellCentre(8, 7));
    QTest::keyClick(map, Qt::Key_E);
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, map->cellCentre(9, 9));
    QVERIFY(window->isWindowModified());
    WriteBytes(qEnvironmentVariable("MUROK_RECOVERY_EXPECTED"), SerializeLevel(window->model().level()));
    // The focus goes to another window: the work is autosaved.
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(window->autosave()->written());
    std::printf("ready\n");
    std::fflush(stdout);
    QTest::qWait(60000);
  }

  void killedEditorsWorkIsRestoredWithTheTimeItWasSaved() {
    QTemporaryDir dir;
    const QString level = MakeLevel(dir, "work.lvl");
    const std::vector<uint8_t> onDisk = ReadBytes(level);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MUROK_RECOVERY_LEVEL", level);
    env.insert("MUROK_RECOVERY_EXPECTED", dir.filePath("expected.dat"));
    env.insert("MUROK_RECOVERY_DATA", data_->path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"RecoveryTest::child_editsAndWaitsToBeKilled"});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("ready") || child.state() != QProcess::Running, 20000);
    QVERIFY2(said.contains("ready"), said.constData());
    QCOMPARE(child.state(), QProcess::Running);
    QCOMPARE(kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
    QVERIFY(child.waitForFinished());
    const std::vector<uint8_t> expected = ReadBytes(dir.filePath("expected.dat"));
    QVERIFY(!expected.empty());
    QVERIFY(ReadBytes(level) == onDisk);  // the level itself is as it was saved

    auto window = NewWindow();
    Asked asked;
    Answer(*window, asked, true);
    QVERIFY(window->offerRecovery());
    QCOMPARE(asked.questions, QList<MainWindow::Question>{MainWindow::Question::kRestore});
    QVERIFY2(asked.texts[0].contains(level), qPrintable(asked.texts[0]));
    QVERIFY2(asked.texts[0].contains("saved at " + QDate::currentDate().toString("yyyy-MM-dd")), qPrintable(asked.texts[0]));
    QVERIFY(SerializeLevel(window->model().level()) == expected);
    QCOMPARE(QString::fromStdString(window->model().document().path()), level);
    QVERIFY(window->isWindowModified());
    // Offered once: the restored work is this editor's own recovery file now.
    QVERIFY(Autosave::leftovers().isEmpty());
    QVERIFY(QFile::exists(window->autosave()->file()));
    // A save removes it.
    QVERIFY(window->save());
    QVERIFY(!QFile::exists(window->autosave()->file()));
    QVERIFY(ReadBytes(level) != onDisk);
  }

  void cleanQuitAndSaveLeaveNoRecoveryFileAndALiveEditorsIsNotOffered() {
    QTemporaryDir dir;
    auto window = NewWindow();
    PaintCells(window->model().document(), {{4, 4}}, 2);
    window->autosave()->writeNow();
    QVERIFY(QFile::exists(window->autosave()->file()));
    // The recovery file lies in the per-user data folder, not beside the level.
    QVERIFY(window->autosave()->file().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)));
    // Another editor does not offer the work of one that is running.
    auto second = NewWindow();
    Asked asked;
    Answer(*second, asked, true);
    QVERIFY(!second->offerRecovery());
    QVERIFY(asked.questions.isEmpty());
    // Undo back to the saved state: nothing to recover.
    window->action("undo")->trigger();
    QVERIFY(!QFile::exists(window->autosave()->file()));
    window->action("redo")->trigger();
    window->autosave()->writeNow();
    QVERIFY(QFile::exists(window->autosave()->file()));
    const QString file = window->autosave()->file();
    QVERIFY(window->close());
    QVERIFY(!QFile::exists(file));
  }

  void fileChangedBehindTheEditorsBackAsksBeforeSaving() {
    QTemporaryDir dir;
    const QString level = MakeLevel(dir, "shared.lvl");
    // Two editors on one file: the first saves a change, the second's save asks.
    auto first = NewWindow(), second = NewWindow();
    QVERIFY(first->openFile(level));
    QVERIFY(second->openFile(level));
    PaintCells(first->model().document(), {{10, 10}}, 4);
    QVERIFY(first->save());
    const std::vector<uint8_t> firstsChange = ReadBytes(level);
    PaintCells(second->model().document(), {{12, 12}}, 5);
    Asked asked;
    Answer(*second, asked, false);
    QVERIFY(!second->save());
    QCOMPARE(asked.questions, QList<MainWindow::Question>{MainWindow::Question::kOverwrite});
    QVERIFY2(asked.texts[0].contains("changed by another program"), qPrintable(asked.texts[0]));
    QVERIFY(ReadBytes(level) == firstsChange);
    QVERIFY(second->isWindowModified());
    // Yes saves over it.
    Answer(*second, asked, true);
    QVERIFY(second->save());
    QCOMPARE(asked.questions.size(), 2);
    QVERIFY(ReadBytes(level) != firstsChange);
    // The first editor's own next save asks in turn.
    PaintCells(first->model().document(), {{13, 13}}, 5);
    Asked firstAsked;
    Answer(*first, firstAsked, false);
    QVERIFY(!first->save());
    QCOMPARE(firstAsked.questions.size(), 1);
  }

  // A file that cannot be opened at the start (a desktop double-click has no
  // terminal): the window shows, a dialog says why, and a new level is there.
  void aFileThatCannotBeOpenedAtTheStartIsSaidInTheWindow() {
    QTemporaryDir dir;
    const QString bad = dir.filePath("broken.dat");
    WriteBytes(bad, {'M', 'R', 'L', 'V', 1, 2, 3});
    MainWindow::Options options;
    options.startEngine = false;
    MainWindow window(options);
    QString shown;
    window.setErrorSink([&shown](const QString&, const QString& text) { shown = text; });
    window.setQuestionPrompt([](MainWindow::Question, const QString&) { return false; });
    QVERIFY(!window.isVisible());
    QVERIFY(!window.startWith(bad));
    QVERIFY(window.isVisible());
    QVERIFY2(shown.startsWith(bad + ": "), qPrintable(shown));
    QVERIFY(window.model().document().path().empty());
  }

  void unchangedDocumentOffersToReloadAChangedFile() {
    QTemporaryDir dir;
    const QString level = MakeLevel(dir, "watched.dat");
    auto window = NewWindow();
    QVERIFY(window->openFile(level));
    Asked asked;
    Answer(*window, asked, true);
    // Another program writes the file.
    LevelData changed = window->model().level();
    changed.map[5 * 32 + 5] = 7;
    auto other = NewWindow();
    QVERIFY(other->openFile(level));
    PaintCells(other->model().document(), {{5, 5}}, 7);
    QVERIFY(other->save());
    QTRY_COMPARE(asked.questions.size(), 1);
    QCOMPARE(asked.questions[0], MainWindow::Question::kReload);
    QVERIFY(asked.texts[0].contains(level));
    QCOMPARE(window->model().level().Tile(5, 5), 7);
    QVERIFY(!window->isWindowModified());
  }
};

MUROK_QT_TEST(RecoveryTest);
#include "recovery_test.moc"
