// Find and replace through its dialog: what is found is listed and selected
// on the map with a click; a replace in the selection or the whole level is
// one step that undoes byte for byte.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "editor/core/edits.h"
#include "editor/core/level_data.h"
#include "editor/qt/authoring.h"
#include "editor/qt/find_replace_dialog.h"
#include "editor/qt/main_window.h"
#include "qt_support/qt_test_main.h"

using namespace editor;

// The window and docks are built anew for each test function, so edits, selection and undo history
// do not carry over from one to the next.
class FindReplaceDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> window_;
  Authoring docks_;

  // Looks up a widget by type and object name. findChild returns null when nothing matches, so the
  // names used below must stay those the dialog gives its widgets.
  template <typename W>
  W* child(const char* name) { return docks_.findReplace->findChild<W*>(name); }

 private slots:
  void init() {
    MainWindow::Options options;
    options.startEngine = false;
    window_ = std::make_unique<MainWindow>(options);
    docks_ = InstallAuthoring(window_.get(), MUROK_GAME_EXE);
    // Answering the prompt in code keeps a window with unsaved edits from waiting for a person.
    window_->setUnsavedPrompt([] { return MainWindow::Unsaved::kDiscard; });
    window_->show();
    window_->action("findReplace")->trigger();
    QVERIFY(docks_.findReplace->isVisible());
  }
  void cleanup() { window_.reset(); }

  void findsListsSelectsAndReplacesInOneStep() {
    Document& doc = window_->model().document();
    PaintCells(doc, {{4, 4}, {5, 4}, {9, 9}}, 3);
    QVERIFY(PlacePortal(doc, 12, 12, nullptr, nullptr));
    PortalRecord p = doc.level().portals[0];
    SetPortalTarget(p, "Labs.dat");
    QVERIFY(SetPortal(doc, 0, p));
    // Taken after the set-up, so a single undo must lead back to the painted cells and the portal,
    // not to an empty level.
    const std::vector<uint8_t> before = SerializeLevel(window_->model().level());

    child<QComboBox>("findTile")->setCurrentIndex(3);
    QCOMPARE(docks_.findReplace->find(FindReplaceDialog::What::kTile), 3);
    // Rows count from 0, so row 2 is the third match, the cell at (9, 9).
    docks_.findReplace->results()->setCurrentRow(2);
    QCOMPARE(window_->model().selection().tiles.x0, 9);
    QCOMPARE(window_->model().selection().tiles.y0, 9);

    // Typed in lower case although the target was set as "Labs.dat": the search must not depend on
    // case.
    child<QLineEdit>("findTarget")->setText("labs.dat");
    QCOMPARE(docks_.findReplace->find(FindReplaceDialog::What::kPortalTarget), 1);
    docks_.findReplace->results()->setCurrentRow(0);
    QCOMPARE(window_->model().selection().objects.size(), size_t{1});
    QCOMPARE(window_->model().selection().objects[0].kind, ObjectKind::kPortal);

    // In the selected cells only: the two of row 4.
    Selection band;
    // Both corners belong to the rectangle, so it ends at cell (8, 8) and just leaves out the
    // third match at (9, 9).
    band.tiles = CellRect{0, 0, 8, 8};
    window_->model().setSelection(band);
    child<QComboBox>("replaceTile")->setCurrentIndex(7);
    // Without a name, findChild returns the first radio button it meets, which has to be the
    // choice that limits the replace to the selection.
    docks_.findReplace->findChild<QRadioButton*>()->setChecked(true);
    QTest::mouseClick(child<QPushButton>("replaceButton"), Qt::LeftButton);
    QCOMPARE(window_->model().level().Tile(4, 4), 7);
    QCOMPARE(window_->model().level().Tile(9, 9), 3);
    QCOMPARE(window_->action("undo")->text(), QString("&Undo Replace 2 cells"));
    QVERIFY2(docks_.findReplace->message().contains("Replaced 2 cells"), qPrintable(docks_.findReplace->message()));
    window_->action("undo")->trigger();
    QVERIFY(SerializeLevel(window_->model().level()) == before);
  }
};

MUROK_QT_TEST(FindReplaceDialogTest);
#include "find_replace_dialog_test.moc"
