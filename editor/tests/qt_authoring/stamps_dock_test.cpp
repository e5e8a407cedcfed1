// The Stamps dock through the interface: the selected cells saved as a
// stamp, placed turned with the pointer in another level, undone byte for
// byte; a stamp over the entity limit is refused with the reason.
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/core/edits.h"
#include "editor/core/level_data.h"
#include "editor/qt/authoring.h"
#include "editor/qt/main_window.h"
#include "editor/qt/map_view.h"
#include "editor/qt/stamps_dock.h"
#include "qt_support/qt_test_main.h"

using namespace editor;

class StampsDockTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> window_;
  Authoring docks_;
  QTemporaryDir stamps_;

  MapView* map() { return window_->mapView(); }
  StampsDock* dock() { return docks_.stamps; }

 private slots:
  void init() {
    MainWindow::Options options;
    options.startEngine = false;
    window_ = std::make_unique<MainWindow>(options);
    docks_ = InstallAuthoring(window_.get(), MUROK_GAME_EXE);
    window_->setUnsavedPrompt([] { return MainWindow::Unsaved::kDiscard; });
    window_->show();
    QVERIFY(stamps_.isValid());
    dock()->setFolders(stamps_.path(), QString());
    dock()->setNamePrompt([] { return QString("pillars"); });
  }
  void cleanup() { window_.reset(); }

  void aSelectionSavedAndPlacedTurnedInAnotherLevelUndoesByteForByte() {
    Document& doc = window_->model().document();
    // Two pillars and a medkit in a 3 by 2 piece.
    PaintCells(doc, {{5, 5}, {7, 5}}, 3);
    QVERIFY(PlaceEntity(doc, 2, 6 * 64 + 32, 6 * 64 + 32, nullptr, nullptr));
    Selection cells;
    cells.tiles = CellRect{5, 5, 7, 6};
    window_->model().setSelection(cells);
    QVERIFY(dock()->saveSelection());
    QVERIFY(QFileInfo::exists(QDir(stamps_.path()).filePath("pillars.stamp")));
    auto* list = dock()->findChild<QListWidget*>("stampList");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->currentItem()->text(), QString("pillars"));

    // Another level: placed with a quarter turn (]) where the pointer clicks.
    window_->newLevel();
    const std::vector<uint8_t> fresh = SerializeLevel(window_->model().level());
    QVERIFY(dock()->startPlacing());
    map()->setFocus();
    QTest::keyClick(map(), Qt::Key_BracketRight);
    QCOMPARE(dock()->placed().tiles.width, 2);
    QTest::mouseMove(map(), map()->cellCentre(10, 12));
    QTest::mouseClick(map(), Qt::LeftButton, Qt::NoModifier, map()->cellCentre(10, 12));
    const LevelData& level = window_->model().level();
    // Turned clockwise: the pillars stand in the right column, the medkit left of the middle one.
    QCOMPARE(level.Tile(11, 12), 3);
    QCOMPARE(level.Tile(11, 14), 3);
    QCOMPARE(level.entities.size(), size_t{1});
    QCOMPARE(level.entities[0].x >> 6, 10);
    QCOMPARE(level.entities[0].y >> 6, 13);
    QCOMPARE(window_->action("undo")->text(), QString("&Undo Place stamp pillars"));
    window_->action("undo")->trigger();
    QVERIFY(SerializeLevel(window_->model().level()) == fresh);
    // Esc stops placing: the map's own tool acts again.
    QTest::keyClick(map(), Qt::Key_Escape);
    QVERIFY(!dock()->placing());
  }

  void aStampOverTheEntityLimitIsRefusedWithTheReason() {
    Document& doc = window_->model().document();
    QVERIFY(PlaceEntity(doc, 2, 6 * 64 + 32, 6 * 64 + 32, nullptr, nullptr));
    Selection cells;
    cells.tiles = CellRect{6, 6, 6, 6};
    window_->model().setSelection(cells);
    QVERIFY(dock()->saveSelection());
    doc.Apply("fill", [](LevelData& l) {
      while (l.entities.size() < static_cast<size_t>(kMaxEntities)) l.entities.push_back(EntityRecord{100, 100, 14, 0, 0, 0});
    });
    const std::vector<uint8_t> full = SerializeLevel(window_->model().level());
    QVERIFY(dock()->startPlacing());
    QTest::mouseClick(map(), Qt::LeftButton, Qt::NoModifier, map()->cellCentre(20, 20));
    QVERIFY(SerializeLevel(window_->model().level()) == full);
    QVERIFY2(dock()->lastMessage().contains("the stamp's 1 entities do not fit: the level has 32 of 32"),
             qPrintable(dock()->lastMessage()));
  }
};

MUROK_QT_TEST(StampsDockTest);
#include "stamps_dock_test.moc"
