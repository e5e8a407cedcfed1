// The map repaints only what an edit changed, and what reaches the screen
// is what a full drawing of the map shows.
#include <QScreen>
#include <QtTest>

#include "editor/core/edits.h"
#include "editor/qt/main_window.h"
#include "editor/qt/map_view.h"
#include "qt_support/qt_test_main.h"

using namespace editor;

// The slots share one window and one level: initTestCase makes them and nothing resets them, so
// the edits of one test are still there in the next. Qt Test runs slots in the order they are
// declared. A new test should therefore take its own starting picture or region and not expect an
// empty map.
class MapRepaintTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> window_;
  MapView* map() { return window_->mapView(); }

  // The map as the screen (the window's backing store) shows it.
  QImage onScreen() {
    // Paints still queued must run first, or the grab would show the map as it was before the last
    // edit.
    QCoreApplication::processEvents();
    const QPoint at = map()->mapTo(window_.get(), QPoint(0, 0));
    return window_->screen()->grabWindow(window_->winId(), at.x(), at.y(), map()->width(), map()->height()).toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

 private slots:
  void initTestCase() {
    MainWindow::Options options;
    options.startEngine = false;
    window_ = std::make_unique<MainWindow>(options);
    window_->setUnsavedPrompt([] { return MainWindow::Unsaved::kDiscard; });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCoreApplication::processEvents();
  }

  void anEditRepaintsItsCellOnly() {
    map()->setFocus();
    QTest::keyClick(map(), Qt::Key_B);
    QTest::mouseMove(map(), map()->cellCentre(10, 10));
    QCoreApplication::processEvents();
    // The tool change and the pointer's move may repaint parts of the map too. Taking the region
    // here throws those away, so the next take holds only what the click caused.
    map()->takePaintedRegion();
    QTest::mouseClick(map(), Qt::LeftButton, Qt::NoModifier, map()->cellCentre(10, 10));
    QCoreApplication::processEvents();
    const QRect painted = map()->takePaintedRegion().boundingRect();
    const int z = static_cast<int>(map()->zoom());
    // The zoom serves as the side of a cell in pixels, and 8 more are allowed for edges. At a zoom
    // of 24, up to 32 by 32 pixels would pass.
    QVERIFY2(painted.width() <= z + 8 && painted.height() <= z + 8,
             qPrintable(QString("%1x%2 painted for a cell of %3").arg(painted.width()).arg(painted.height()).arg(z)));
    QVERIFY(painted.contains(map()->cellCentre(10, 10)));
  }

  // Every pixel that a full drawing shows changed lies in what was repainted.
  void everyChangedPixelIsRepainted() {
    QCoreApplication::processEvents();
    const QImage before = map()->grab().toImage();
    // Taken after the grab, because a grab draws the whole widget and could count as painting.
    map()->takePaintedRegion();
    Document& doc = window_->model().document();
    std::string error;
    ObjectRef ref;
    map()->setFocus();
    QTest::keyClick(map(), Qt::Key_B);
    QTest::mouseClick(map(), Qt::LeftButton, Qt::NoModifier, map()->cellCentre(3, 4));
    QTest::mouseClick(map(), Qt::RightButton, Qt::NoModifier, map()->cellCentre(10, 10));
    QVERIFY(PlaceEntity(doc, 1, 1800, 200, &ref, &error));
    QVERIFY(PlaceLight(doc, 1, 900, 1500, &ref, &error));
    window_->model().selectObjects({ref});
    // By now ref names the light, since PlaceLight wrote over the entity's reference.
    QVERIFY(MoveObjects(doc, {ref}, 40, 8));
    QVERIFY(SetStart(doc, 7, 7, 128));
    window_->model().clearSelection();
    ViewSettings v = window_->model().view();
    v.cameraX += 200;
    v.cameraAngle = 300;
    window_->model().setView(v);
    QCoreApplication::processEvents();
    // This must come before the second grab: a full drawing added to the region would cover every
    // pixel and the check below could not fail.
    const QRegion painted = map()->takePaintedRegion();
    const QImage after = map()->grab().toImage();
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x)
        if (before.pixel(x, y) != after.pixel(x, y)) {
          ++changed;
          QVERIFY2(painted.contains(QPoint(x, y)), qPrintable(QString("pixel %1, %2 changed but was not repainted").arg(x).arg(y)));
        }
    // Without this the test would also pass if the edits had changed nothing.
    QVERIFY(changed > 100);
  }

  void theScreenShowsWhatAFullDrawingShows() {
    Document& doc = window_->model().document();
    std::string error;
    ObjectRef ref;
    map()->setFocus();
    QTest::keyClick(map(), Qt::Key_B);
    QTest::mouseClick(map(), Qt::LeftButton, Qt::NoModifier, map()->cellCentre(3, 4));
    QTest::mouseClick(map(), Qt::RightButton, Qt::NoModifier, map()->cellCentre(10, 10));
    QVERIFY(PlaceEntity(doc, 1, 600, 600, &ref, &error));
    QVERIFY(PlaceLight(doc, 1, 900, 700, &ref, &error));
    QVERIFY(MoveObjects(doc, {ref}, 40, 8));
    QVERIFY(SetStart(doc, 7, 7, 128));
    window_->action("undo")->trigger();
    window_->action("undo")->trigger();
    ViewSettings v = window_->model().view();
    v.cameraX += 200;
    v.cameraAngle = 300;
    window_->model().setView(v);
    // Must be captured before zoomBy, which redraws the tiles and would hide a stale one.
    const QImage incremental = onScreen();
    map()->zoomBy(1.0, QPointF(0, 0));  // the same place, every tile drawn again
    const QImage full = onScreen();
    QCOMPARE(incremental.size(), full.size());
    QVERIFY(incremental == full);
  }

  void cleanupTestCase() { window_.reset(); }
};

MUROK_QT_TEST(MapRepaintTest);
#include "map_repaint_test.moc"
