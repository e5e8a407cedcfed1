// What tripped a new level author up, each driven through the interface:
// F9 on a level the game rejects, the lightmap brush after another file, the
// wheel over the lights table, the tool letters after Enter in the Inspector,
// lights in a level whose lighting is off, Ambient in the lightmap modes, and
// a drag that ends where it began.
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/core/edits.h"
#include "editor/core/lighting_model.h"
#include "editor/qt/authoring.h"
#include "editor/qt/inspector_dock.h"
#include "editor/qt/lighting_dock.h"
#include "editor/qt/lightmap_overlay.h"
#include "editor/qt/main_window.h"
#include "editor/qt/map_view.h"
#include "editor/qt/scene_dock.h"
#include "editor/qt/texture_dock.h"
#include "qt_support/qt_test_main.h"

using namespace editor;

namespace {

// A main window with the authoring docks installed, made afresh by each test so that no level,
// history or tool carries over. The constructor waits for the window to become active because the
// tests type keys and move the focus. If that fails it only warns, and a later focus check may
// then fail for that reason.
struct Window {
  std::unique_ptr<MainWindow> window;
  Authoring docks;
  Window() {
    MainWindow::Options options;
    options.enginePath = MUROK_GAME_EXE;
    options.startEngine = false;
    window = std::make_unique<MainWindow>(options);
    docks = InstallAuthoring(window.get(), MUROK_GAME_EXE);
    window->setUnsavedPrompt([] { return MainWindow::Unsaved::kDiscard; });
    window->setErrorSink([](const QString&, const QString& text) { qWarning("%s", qPrintable(text)); });
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("the window did not become active");
  }
  EditorModel& model() { return window->model(); }
  const LevelData& level() { return window->model().level(); }
  MapView* map() { return window->mapView(); }
  // Searches all descendants of the window by object name, actions as well as widgets. When
  // nothing matches it warns and returns null, so the missing name stands in the log ahead of
  // whatever the caller does with the pointer.
  template <typename T>
  T* find(const char* name) {
    T* w = window->findChild<T*>(name);
    if (!w) qWarning("no widget %s", name);
    return w;
  }
};

}  // namespace

class AuthorTripsTest : public QObject {
  Q_OBJECT
 private slots:
  void f9RefusesALevelTheGameRejects() {
    Window w;
    // SetStart takes the cell and the angle, and it does not stop a start in a wall. The refusal
    // is left to the test play, which must start no process and say why.
    SetStart(w.model().document(), 0, 0, 0);  // into the border wall
    w.window->action("testPlay")->trigger();
    QCOMPARE(w.docks.testPlay->running(), size_t{0});
    QVERIFY2(w.docks.testPlay->lastError().contains("the game would reject the level"),
             qPrintable(w.docks.testPlay->lastError()));
  }

  void lightmapBrushGoesOffWithAnotherFileOrAMapTool() {
    QTemporaryDir dir;
    Window w;
    // Saved only so that there is a file to open while the brush is on.
    QVERIFY(w.window->saveFileAs(dir.filePath("other.dat")));
    auto* brush = w.find<QPushButton>("lightmapBrush");
    QTest::mouseClick(brush, Qt::LeftButton);
    QVERIFY(w.docks.lighting->overlay()->brush());
    QVERIFY(w.window->openFile(dir.filePath("other.dat")));
    // The button and the overlay each hold the state, so both are checked: a button left down over
    // an idle overlay would mislead the author.
    QVERIFY(!brush->isChecked());
    QVERIFY(!w.docks.lighting->overlay()->brush());
    // A map tool chosen while the brush is on: the tool has the map.
    QTest::mouseClick(brush, Qt::LeftButton);
    w.map()->setFocus();
    QTest::keyClick(w.map(), Qt::Key_R);
    QCOMPARE(w.model().tool(), Tool::kRectangle);
    QVERIFY(!w.docks.lighting->overlay()->brush());
    // A copy, not a reference, so the drag below cannot change what it is compared with.
    const auto lightmap = w.level().lightmap;
    QTest::mousePress(w.map(), Qt::LeftButton, Qt::NoModifier, w.map()->cellCentre(3, 3));
    QTest::mouseMove(w.map(), w.map()->cellCentre(6, 6));
    QTest::mouseRelease(w.map(), Qt::LeftButton, Qt::NoModifier, w.map()->cellCentre(6, 6));
    // The far corner of the rectangle from (3, 3) to (6, 6) shows that the drag reached the tile
    // tool; the unchanged lightmap shows that the brush did not get it as well.
    QCOMPARE(w.level().Tile(6, 6), w.model().tile());
    QVERIFY(w.level().lightmap == lightmap);
  }

  void wheelOverTheLightsTableScrollsAndChangesNoLight() {
    Window w;
    std::string error;
    ObjectRef ref;
    QVERIFY(PlaceLight(w.model().document(), kLightSteady, 300, 300, &ref, &error));
    const std::vector<uint8_t> before = SerializeLevel(w.level());
    auto* table = w.find<QTableWidget>("lightTable");
    QWidget* type = table->cellWidget(0, 0);
    QVERIFY(type);
    // The focus is put on the map so that neither table field has it when the wheel turns.
    w.map()->setFocus();
    // One notch towards the user, -120 in Qt's units. The same event is sent to the type field,
    // then to the radius field, and again once the radius has the focus, so only the focus differs
    // between the last two.
    QWheelEvent wheel(QPointF(5, 5), type->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(type, &wheel);
    QWidget* radius = table->cellWidget(0, 3);
    QApplication::sendEvent(radius, &wheel);
    QVERIFY(SerializeLevel(w.level()) == before);
    // With the focus (a click), the wheel is the field's.
    radius->setFocus();
    QApplication::sendEvent(radius, &wheel);
    QVERIFY(SerializeLevel(w.level()) != before);
  }

  void toolLettersWorkAfterEnterInTheInspector() {
    Window w;
    std::string error;
    ObjectRef ref;
    QVERIFY(PlaceEntity(w.model().document(), 1, 500, 500, &ref, &error));
    w.model().selectObjects({ref});
    auto* health = w.window->inspector()->findChild<QSpinBox*>("Health");
    QVERIFY(health);
    health->setFocus();
    health->selectAll();
    QTest::keyClicks(health, "150");
    QTest::keyClick(health, Qt::Key_Return);
    // Health lies in bits 8 to 15 of behaviour: 0x9601 shifted right by 8 gives 0x96, which is
    // 150.
    QCOMPARE(w.level().entities[0].behaviour >> 8 & 0xFF, 150u);
    // The key goes to whichever widget has the focus, as real typing would. Sending it to the map
    // would pass even if Enter had left the focus in the number field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
    QCOMPARE(w.model().tool(), Tool::kPlaceStart);
    QTest::mouseClick(w.map(), Qt::LeftButton, Qt::NoModifier, w.map()->cellCentre(12, 12));
    QCOMPARE(w.level().startX, 12u);
  }

  void lightingOffIsSaidAndAmbientShowsInTheLightmapModes() {
    Window w;
    auto* hint = w.find<QLabel>("lightingHint");
    QCOMPARE(w.level().lighting.mode, 0u);
    QVERIFY(hint->isVisibleTo(w.window.get()));
    QVERIFY2(hint->text().contains("Lighting is off"), qPrintable(hint->text()));
    auto* mode = w.find<QComboBox>("levelLightingMode");
    mode->setCurrentIndex(1);
    QVERIFY(!hint->isVisibleTo(w.window.get()));
    // Ambient: the lightmap (the bake of the ambient level) follows in the same step.
    auto* ambient = w.find<QSpinBox>("ambientLevel");
    // Taken after the mode is switched, so that a change made by the switch is not mistaken for
    // the work of Ambient.
    const auto lightmapBefore = w.level().lightmap;
    ambient->setValue(ambient->value() + 40);
    QVERIFY(w.level().lightmap != lightmapBefore);
    QVERIFY(w.level().lightmap == BakeLightmap(w.level(), AmbientGrey(w.level().lighting.ambient)));
    // One undo has to bring the old lightmap back, which holds only if the ambient value and its
    // bake are a single step.
    w.window->action("undo")->trigger();
    QVERIFY(w.level().lightmap == lightmapBefore);
  }

  void subtitleSignTheFontDoesNotDrawIsRefusedAndNamed() {
    Window w;
    w.find<QAction>("addSceneEvent4")->trigger();
    w.docks.scene->selectEvent(0);
    auto* text = w.find<QPlainTextEdit>("subtitleText");
    text->setFocus();
    QTest::keyClicks(text, "Hi ");
    // The baseline already holds the text typed so far; the refused sign must leave the level
    // exactly there, neither adding to it nor clearing it.
    const std::vector<uint8_t> accepted = SerializeLevel(w.level());
    // The sign travels as the text of the event, with no key code of its own.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u00AB"));
    QApplication::sendEvent(text, &press);
    QVERIFY2(w.docks.scene->subtitleProblem().contains(QString::fromUtf8("\"\u00AB\" (U+00AB) is not drawn by the game's font")),
             qPrintable(w.docks.scene->subtitleProblem()));
    QVERIFY(SerializeLevel(w.level()) == accepted);
  }

  void objectsSnapToCellCentresAndTheStatusBarFollowsAnEdit() {
    Window w;
    w.map()->setFocus();
    QTest::keyClick(w.map(), Qt::Key_E);
    // World (330, 434) lies in cell (5, 6), whose centre is (352, 416).
    QTest::mouseClick(w.map(), Qt::LeftButton, Qt::NoModifier, w.map()->worldPoint(5 * 64 + 10, 6 * 64 + 50));
    QCOMPARE(w.level().entities.back().x, 5 * 64 + 32);
    QCOMPARE(w.level().entities.back().y, 6 * 64 + 32);
    // Shift places freely.
    QTest::mouseClick(w.map(), Qt::LeftButton, Qt::ShiftModifier, w.map()->worldPoint(9 * 64 + 10, 6 * 64 + 50));
    // Whole widget pixels do not hit a world coordinate exactly, hence the tolerance of 2. It is
    // still far below the 22 units that snapping from 586 to the centre at 608 would add.
    QVERIFY(std::abs(w.level().entities.back().x - (9 * 64 + 10)) <= 2);
    // The pointer stays on a cell that an edit paints: the status bar names the new tile.
    QTest::keyClick(w.map(), Qt::Key_B);
    QString hover;
    QObject::connect(w.map(), &MapView::hoverChanged, [&hover](const QString& t) { hover = t; });
    QTest::mouseMove(w.map(), w.map()->cellCentre(12, 12));
    // The space after the number keeps a tile such as 1 from matching 12.
    QVERIFY2(hover.contains("Tile 0 "), qPrintable(hover));
    QTest::mouseClick(w.map(), Qt::LeftButton, Qt::NoModifier, w.map()->cellCentre(12, 12));
    QVERIFY2(hover.contains(QString("Tile %1 ").arg(w.model().tile())), qPrintable(hover));
  }

  void tilesListShowsEveryNameWhole() {
    Window w;
    auto* list = w.find<QListWidget>("tileList");
    for (int i = 0; i < list->count(); ++i) {
      const QRect item = list->visualItemRect(list->item(i));
      // The column's size hint is that of its widest item, so one name too long for the viewport
      // fails the test.
      QVERIFY2(list->sizeHintForColumn(0) <= list->viewport()->width(), qPrintable(list->item(i)->text()));
      QVERIFY(item.width() > 0);
    }
  }

  void newSubtitleLastsAndTheTimelineJumpsWhereClicked() {
    Window w;
    w.find<QAction>("addSceneEvent4")->trigger();
    const auto& events = w.level().events;
    // One action on an empty scene adds two events, the subtitle and the end.
    QCOMPARE(events.size(), size_t{2});
    QVERIFY(events[0].a2 > 0);                      // frames to be seen
    // The sum is an int, and QCOMPARE wants both sides of one type, so it is cast back to the
    // width of tick.
    QCOMPARE(events[1].tick, uint16_t(events[0].tick + events[0].a2));  // the end after it
    // "Show in the live view" stays on with the End row chosen and after an edit.
    auto* preview = w.find<QCheckBox>("scenePreview");
    // The click is aimed near the left edge, where the box is drawn; the middle of a wide check
    // box may lie beyond its label.
    QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, QPoint(8, preview->height() / 2));
    QVERIFY(preview->isChecked());
    w.docks.scene->selectEvent(1);
    QVERIFY(preview->isChecked());
    PaintCells(w.model().document(), {{4, 4}}, 2);
    QVERIFY(preview->isChecked());
    // A click on the timeline goes to that tick.
    auto* timeline = w.find<QSlider>("sceneTimeline");
    // Starting from 0, a slider that only moved one page per click would stay well short of the
    // half that is asked for below.
    timeline->setValue(0);
    QTest::mouseClick(timeline, Qt::LeftButton, Qt::NoModifier, QPoint(timeline->width() * 3 / 4, timeline->height() / 2));
    QVERIFY2(timeline->value() > timeline->maximum() / 2, qPrintable(QString::number(timeline->value())));
  }

  void textureImportIsAStepOfTheHistoryAndSetsTheUnsavedMark() {
    QTemporaryDir dir;
    Window w;
    // Saving first clears the unsaved mark, so the mark seen later comes from the import, and undo
    // has a saved state to return to.
    QVERIFY(w.window->saveFileAs(dir.filePath("level.dat")));
    QImage art(128, 128, QImage::Format_RGB32);
    art.fill(QColor(200, 30, 60));
    QVERIFY(art.save(dir.filePath("art.png")));
    const TextureSlots before = w.docks.textures->textureSlots();
    QVERIFY2(w.docks.textures->importImage(3, dir.filePath("art.png")), qPrintable(w.docks.textures->lastError()));
    QVERIFY(w.window->isWindowModified());
    QCOMPARE(w.window->action("undo")->text(), QString("&Undo Import art.png into texture slot 3"));
    const TextureSlots imported = w.docks.textures->textureSlots();
    QVERIFY(!(imported.Slot(3).pixels == before.Slot(3).pixels));
    w.window->action("undo")->trigger();
    QVERIFY(w.docks.textures->textureSlots().Slot(3).pixels == before.Slot(3).pixels);
    QVERIFY(!w.window->isWindowModified());
    w.window->action("redo")->trigger();
    QVERIFY(w.docks.textures->textureSlots().Slot(3).pixels == imported.Slot(3).pixels);
  }

  void warningsStayWhileTheLevelIsRejected() {
    Window w;
    auto* list = w.find<QListWidget>("analysisList");
    ObjectRef placed;
    std::string error;
    // A y of 10 falls in row 0 and an x of 1312 in column 20, the cell that the warning names at
    // the end.
    QVERIFY(PlaceEntity(w.model().document(), 1, 20 * 64 + 32, 10, &placed, &error));  // in the border wall
    QTRY_COMPARE(list->count(), 1);
    QVERIFY(SetStart(w.model().document(), 0, 0, 0));  // the game rejects this
    // The list already has a row from before, so it is the text that is waited for. The count is
    // tested first because item(0) is null in an empty list.
    QTRY_VERIFY(list->count() >= 1 && list->item(0)->text().startsWith("The game rejects the level: start"));
    // The rejection takes the first row and the earlier warning moves down to the second instead
    // of being dropped.
    QCOMPARE(list->count(), 2);
    QVERIFY2(list->item(1)->text().contains("inside cell (20, 0)"), qPrintable(list->item(1)->text()));
  }

  void dragEndingWhereItBeganLeavesNoStep() {
    Window w;
    std::string error;
    ObjectRef ref;
    QVERIFY(PlaceEntity(w.model().document(), 1, 5 * 64 + 32, 5 * 64 + 32, &ref, &error));
    QTemporaryDir dir;
    QVERIFY(w.window->saveFileAs(dir.filePath("drag.dat")));
    // Counted after the placement and the save, so the drag alone can change the number or set the
    // unsaved mark.
    const size_t steps = w.model().document().HistorySize();
    w.map()->setFocus();
    QTest::keyClick(w.map(), Qt::Key_S);
    QTest::mousePress(w.map(), Qt::LeftButton, Qt::NoModifier, w.map()->cellCentre(5, 5));
    // The pointer really leaves the cell before it returns; a press and release in place would not
    // test a move that cancels itself out.
    QTest::mouseMove(w.map(), w.map()->cellCentre(8, 8));
    QTest::mouseMove(w.map(), w.map()->cellCentre(5, 5));
    QTest::mouseRelease(w.map(), Qt::LeftButton, Qt::NoModifier, w.map()->cellCentre(5, 5));
    QCOMPARE(w.model().document().HistorySize(), steps);
    QVERIFY(!w.window->isWindowModified());
  }
};

MUROK_QT_TEST(AuthorTripsTest);
#include "author_trips_test.moc"
