// Editing in the live view, through the interface: a click at a wall's pixel
// selects the cell the engine's own depth and march give for that column,
// a tile tool paints it and undo gives the level back; a sprite is picked
// and dragged along the floor; Delete removes what was picked.
#include <QtTest>
#include <cmath>

#include "editor/core/edits.h"
#include "editor/core/level_data.h"
#include "editor/core/level_files.h"
#include "editor/core/view_pick.h"
#include "editor/core/vocabulary.h"
#include "editor/qt/live_view_dock.h"
#include "editor/qt/main_window.h"
#include "qt_support/qt_test_main.h"
#include "recorded_wall_cell.h"

using namespace editor;

namespace {

std::unique_ptr<MainWindow> NewWindow() {
  MainWindow::Options options;
  options.startEngine = false;  // the pick runs the engine's renderer in this process
  auto window = std::make_unique<MainWindow>(options);
  window->setUnsavedPrompt([] { return MainWindow::Unsaved::kDiscard; });
  window->setQuestionPrompt([](MainWindow::Question, const QString&) { return false; });
  window->setErrorSink([](const QString&, const QString& text) { qWarning("%s", qPrintable(text)); });
  window->resize(1600, 1000);
  window->show();
  return window;
}

}  // namespace

class LiveViewEditingTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> window_;

  LiveView* view() { return window_->liveView()->view(); }
  QPoint widgetPoint(int fx, int fy) {
    const QRect r = view()->pictureRect();
    const double s = r.width() / 320.0;
    return QPoint(r.left() + static_cast<int>((fx + 0.5) * s), r.top() + static_cast<int>((fy + 0.5) * s));
  }
  void clickPixel(int fx, int fy, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mouseClick(view(), Qt::LeftButton, m, widgetPoint(fx, fy));
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(window_.get(), k, m); }

 private slots:
  void init() { window_ = NewWindow(); }
  void cleanup() { window_.reset(); }

  void aClickSelectsTheWallCellTheEnginesMarchGivesAndATileToolPaintsIt() {
    for (const char* name : {"map", "depot", "labs", "tower"}) {
      const QString path = QString(MUROK_SOURCE_DIR "/levels/%1.lvl").arg(name);
      QVERIFY2(window_->openFile(path), qPrintable(path));
      const std::vector<uint8_t> opened = SerializeLevel(window_->model().level());
      window_->model().setView(ViewFromStart(window_->model().level()));
      window_->action("toolSelect")->trigger();
      for (int column : {8, 100, 160, 230, 311}) {
        const LevelData& level = window_->model().level();
        const ViewSettings& v = window_->model().view();
        std::string problem;
        QVERIFY(CheckPreviewRequest(BuildPreviewRequest(level, v), problem));
        // The row of the horizon shows a wall in every column of these views.
        clickPixel(column, 120);
        const ViewPick& pick = view()->editing()->picked();
        if (pick.kind == ViewPick::Kind::kEntity || pick.kind == ViewPick::Kind::kGlass) continue;
        QCOMPARE(static_cast<int>(pick.kind), static_cast<int>(ViewPick::Kind::kWall));
        const RecordedWallCell expected = CellAtRecordedDepth(level, v, column);
        QCOMPARE(pick.cellX, expected.x);
        QCOMPARE(pick.cellY, expected.y);
        const Selection& selected = window_->model().selection();
        if (selected.objects.empty()) {
          QCOMPARE(selected.tiles.x0, expected.x);
          QCOMPARE(selected.tiles.y0, expected.y);
        }
        QVERIFY(!view()->editing()->outline().empty());
      }
      // With the pencil and a tile, the click paints the wall (or glass) the pointer is on.
      window_->action("toolPencil")->trigger();
      window_->model().setTile(7);
      clickPixel(160, 120);
      const ViewPick pick = view()->editing()->picked();
      if (pick.kind == ViewPick::Kind::kWall || pick.kind == ViewPick::Kind::kGlass) {
        QCOMPARE(window_->model().level().Tile(pick.cellX, pick.cellY), 7);
        QCOMPARE(window_->action("undo")->text(), QString("&Undo Paint 1 cell"));
        window_->action("undo")->trigger();
      }
      // Shift+click paints the floor cell under the pointer.
      clickPixel(160, 230, Qt::ShiftModifier);
      const ViewPick floor = view()->editing()->picked();
      QCOMPARE(static_cast<int>(floor.kind), static_cast<int>(ViewPick::Kind::kFloor));
      QCOMPARE(window_->model().level().Tile(floor.cellX, floor.cellY), 7);
      QCOMPARE(window_->action("undo")->text(), QString("&Undo Paint 1 cell"));
      window_->action("undo")->trigger();
      QVERIFY2(SerializeLevel(window_->model().level()) == opened, qPrintable(QString(name) + " " + window_->action("undo")->text() + " / " + window_->action("redo")->text()));
    }
  }

  void aSpriteIsPickedDraggedAlongTheFloorAndDeleted() {
    Document& doc = window_->model().document();
    // A key: its generated sprite is drawn (the generated enemy is all transparent).
    int keyKind = -1;
    for (int k = 0; k < kEntityKindCount; ++k)
      if (std::string(kEntityKinds[static_cast<size_t>(k)].name) == "key") keyKind = k;
    QVERIFY(PlaceEntity(doc, keyKind, 5 * 64 + 32, 2 * 64 + 32, nullptr, nullptr));
    const std::vector<uint8_t> placed = SerializeLevel(window_->model().level());
    ViewSettings v;
    v.cameraX = 2 * 64 + 32;
    v.cameraY = 2 * 64 + 32;
    v.cameraAngle = 0;
    window_->model().setView(v);
    window_->action("toolSelect")->trigger();
    // A pixel the sprite draws, found the way the view picks.
    QPoint sprite(-1, -1);
    for (int y = 150; y >= 90 && sprite.x() < 0; y -= 4)
      for (int x = 120; x <= 200 && sprite.x() < 0; x += 2)
        if (PickInView(window_->model().level(), v, x, y).kind == ViewPick::Kind::kEntity) sprite = QPoint(x, y);
    QVERIFY(sprite.x() >= 0);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, widgetPoint(sprite.x(), sprite.y()));
    QCOMPARE(window_->model().selection().objects.size(), size_t{1});
    QCOMPARE(window_->model().selection().objects[0].kind, ObjectKind::kEntity);
    const int before = window_->model().level().entities[0].x;
    QTest::mouseMove(view(), widgetPoint(sprite.x() + 10, sprite.y() + 30));
    QTest::mouseMove(view(), widgetPoint(sprite.x() + 20, sprite.y() + 60));
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, widgetPoint(sprite.x() + 20, sprite.y() + 60));
    QVERIFY(window_->model().level().entities[0].x < before);  // toward the camera
    QCOMPARE(window_->action("undo")->text(), QString("&Undo Move Entity 0 (key)"));
    window_->action("undo")->trigger();
    QVERIFY(SerializeLevel(window_->model().level()) == placed);
    // Delete removes the picked sprite.
    clickPixel(sprite.x(), sprite.y());
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Delete);
    QVERIFY(window_->model().level().entities.empty());
  }
};

MUROK_QT_TEST(LiveViewEditingTest);
#include "live_view_editing_test.moc"
