// The lighting, scene, texture and map analysis docks, the Level menu and
// test play, driven through the user interface on the offscreen platform.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/core/authoring_edits.h"
#include "editor/core/edits.h"
#include "editor/core/lighting_model.h"
#include "editor/core/scene_script.h"
#include "editor/core/scene_timeline.h"
#include "editor/core/test_play.h"
#include "editor/qt/analysis_dock.h"
#include "editor/qt/authoring.h"
#include "editor/qt/lighting_dock.h"
#include "editor/qt/lightmap_overlay.h"
#include "editor/qt/live_view_dock.h"
#include "editor/qt/main_window.h"
#include "editor/qt/map_view.h"
#include "editor/qt/scene_dock.h"
#include "editor/qt/texture_dock.h"
#include "scene/scene_player.h"
#include "qt_support/qt_test_main.h"
#include "support/run_process.h"
#include "tools/levelsrc/bmp_image.h"

using namespace editor;

namespace {

// A file that cannot be opened gives an empty vector, not an error. Callers that compare two files
// therefore check the file's existence or the writing tool's exit code first, or two missing files
// would compare equal.
std::vector<uint8_t> ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes when the function returns, so a process
// started afterwards reads the complete bytes.
void WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Types any text, also characters a US keyboard lacks.
void TypeText(QWidget* widget, const QString& text) {
  // Walks UTF-16 units, so a character beyond U+FFFF would arrive as two separate key presses.
  // sendEvent delivers each one synchronously: the widget has handled the text by the time this
  // returns.
  for (const QChar c : text) {
    // A newline goes as the Return key without text; other characters go as an unknown key whose
    // text is what the widget inserts.
    QKeyEvent press(QEvent::KeyPress, c == '\n' ? Qt::Key_Return : Qt::Key_unknown, Qt::NoModifier, c == '\n' ? QString() : QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// Reads the integer after the first "key": in the trace. The 3 skips two quotes and the colon: for
// key x the match is four characters long and the number starts at at + 1 + 3. A missing key gives
// -999999, a value none of the tests expect, so the comparison fails instead of passing by
// accident.
long long TraceInt(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  return at == std::string::npos ? -999999 : std::stoll(line.substr(at + key.size() + 3));
}

// A game folder: assets/ with the demo's sounds and the level files saved there.
struct GameFolder {
  // The directory is deleted with this object. Tests declare GameFolder ahead of Editor, so the
  // window is destroyed first and its files stay in place for as long as it lives.
  QTemporaryDir dir;
  GameFolder() {
    QDir(dir.path()).mkpath("assets/sounds");
    for (const QString& f : QDir(MUROK_SOUNDS_DIR).entryList({"*.wav"}, QDir::Files))
      QFile::copy(QDir(MUROK_SOUNDS_DIR).filePath(f), dir.filePath("assets/sounds/" + f));
  }
  // An empty name gives the assets folder itself, which the test play test uses to list what is
  // left there.
  QString assets(const QString& name) const { return dir.filePath("assets/" + name); }
};

// The window with every dock; the engine draws the live view.
struct Editor {
  std::unique_ptr<MainWindow> window;
  Authoring docks;
  // The docks are installed before the window is shown, and the prompt about unsaved changes is
  // replaced by a fixed answer, since a modal question would block a test that nobody watches.
  explicit Editor() {
    MainWindow::Options options;
    options.enginePath = MUROK_GAME_EXE;
    window = std::make_unique<MainWindow>(options);
    docks = InstallAuthoring(window.get(), MUROK_GAME_EXE);
    window->setUnsavedPrompt([] { return MainWindow::Unsaved::kDiscard; });
    window->show();
    window->activateWindow();
    QVERIFY_WINDOW_ACTIVE();
  }
  // QVERIFY cannot stand in a constructor.
  void QVERIFY_WINDOW_ACTIVE() {
    // Key events and focus depend on an active window. A timeout gives a warning and the test goes
    // on, so a later keyboard failure can be traced back to this message.
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("the window did not become active");
  }
  // These accessors ask the window anew on each call, so a check after an edit or after opening
  // another level sees the present state.
  EditorModel& model() { return window->model(); }
  const LevelData& level() { return window->model().level(); }
  QString undoText() { return window->action("undo")->text(); }
  template <typename T>
  T* find(const char* name) {
    // Looks up by object name and type together, so a name on a widget of another type is not
    // found either. Callers use the result without a check; the warning names the culprit before
    // the null pointer is used.
    T* w = window->findChild<T*>(name);
    if (!w) qWarning("no widget %s", name);
    return w;
  }
  // Compares the document revision the live view last drew with the present one. It is true when
  // no edit has happened since that frame.
  bool frameIsCurrent() { return window->liveView()->frameRevision() == window->model().document().revision(); }
};

}  // namespace

// ---- Scene ------------------------------------------------------------------------

class SceneDockTest : public QObject {
  Q_OBJECT
 private slots:
  // Added events go in ahead of the end event, so after three menu actions the rows are camera
  // move, subtitle, fade, end. The row numbers below rely on this order.
  void scriptIsBuiltEditedAndCheckedThroughTheTable() {
    Editor e;
    QTableWidget* table = e.docks.scene->table();
    // Events through the Add menu: a camera move, a subtitle, a fade.
    e.find<QAction>("addSceneEvent2")->trigger();
    QCOMPARE(e.level().events.size(), size_t{2});  // the end event came with it
    // The end event has to stay last in the list, whatever is added.
    QCOMPARE(e.level().events.back().opcode, uint8_t{kSceneEnd});
    e.find<QAction>("addSceneEvent4")->trigger();
    e.find<QAction>("addSceneEvent7")->trigger();
    QCOMPARE(e.level().events.size(), size_t{4});
    QCOMPARE(e.undoText(), QString("&Undo Add Fade event"));

    // The camera move's x, typed into the cell's spin box, within 0 to 2047.
    table->setFocus();
    table->setCurrentCell(0, 2);
    // F2 opens the cell's editor. The spin box exists as a child of the table from then on, which
    // is why it is looked up after the key press.
    QTest::keyClick(table, Qt::Key_F2);
    auto* spin = table->findChild<QSpinBox*>();
    QVERIFY(spin);
    QCOMPARE(spin->maximum(), 2047);
    // Selecting the old value makes the typed digits replace it instead of being added to it.
    spin->selectAll();
    QTest::keyClicks(spin, "300");
    QTest::keyClick(spin, Qt::Key_Return);  // the view takes the value on its next round
    QTRY_COMPARE(e.level().events[0].a1, 300u);
    QCOMPARE(table->item(0, 2)->text(), QString("x 300"));
    QVERIFY(e.frameIsCurrent());

    // The end's tick: later ticks are refused by the spin box's range.
    table->setCurrentCell(3, 0);
    QTest::keyClick(table, Qt::Key_F2);
    // Looked up again because the view creates an editor for each edit; the spin box from the
    // former cell must not be used once that edit has closed.
    spin = table->findChild<QSpinBox*>();
    QVERIFY(spin);
    // The tick is stored as a uint16_t, and 65535 is the largest value it can hold.
    QCOMPARE(spin->maximum(), 65535);
    spin->selectAll();
    QTest::keyClicks(spin, "90");
    QTest::keyClick(spin, Qt::Key_Return);
    QTRY_COMPARE(e.level().events[3].tick, uint16_t{90});

    // Reorder: the fade up above the subtitle.
    e.docks.scene->selectEvent(2);
    QTest::mouseClick(e.find<QPushButton>("sceneEventUp"), Qt::LeftButton);
    // Moving row 2 up turns camera, subtitle, fade, end into camera, fade, subtitle, end. The
    // selection has to follow the moved event to row 1, because the remove button below acts on
    // the selected row and must take the fade, leaving the subtitle at index 1.
    QCOMPARE(e.level().events[1].opcode, uint8_t{kSceneFade});
    QCOMPARE(e.docks.scene->currentEvent(), 1);
    QTest::mouseClick(e.find<QPushButton>("removeSceneEvent"), Qt::LeftButton);
    QCOMPARE(e.level().events.size(), size_t{3});
    QCOMPARE(e.level().events[1].opcode, uint8_t{kSceneShowText});
  }

  void subtitleOutsideWindows1251IsRefusedWithTheCharacterNamed() {
    Editor e;
    e.find<QAction>("addSceneEvent4")->trigger();
    e.docks.scene->selectEvent(0);
    auto* text = e.find<QPlainTextEdit>("subtitleText");
    QVERIFY(text->isEnabled());
    text->setFocus();
    TypeText(text, QString::fromUtf8("Привет "));
    // Counted in Windows-1251, where each of these characters takes one byte: six letters and a
    // space make 7. The same text in UTF-8 would be 13 bytes.
    QCOMPARE(e.docks.scene->subtitleCount(), QString("7 / 95 bytes"));
    // The event does not hold the text itself: a1 is an index into the level's texts.
    QCOMPARE(QString::fromStdString(SceneTextToUtf8(e.level().texts[e.level().events[0].a1])), QString::fromUtf8("Привет "));
    // A snapshot of the whole level as bytes. Comparing against it after the refused character
    // shows that nothing else in the level changed either.
    const std::vector<uint8_t> accepted = SerializeLevel(e.level());
    // A snowman: marked at once, named, and not taken into the level.
    TypeText(text, QString::fromUtf8("☃"));
    QVERIFY2(e.docks.scene->subtitleProblem().contains(QString::fromUtf8("\"☃\" (U+2603) cannot be written in Windows-1251")),
             qPrintable(e.docks.scene->subtitleProblem()));
    // One extra selection: the mark covers the offending character, and the seven accepted ones
    // carry none.
    QCOMPARE(text->extraSelections().size(), 1);
    QVERIFY(SerializeLevel(e.level()) == accepted);
    // Removing it takes the text again; typing was one step of the history.
    QTest::keyClick(text, Qt::Key_Backspace);
    QVERIFY(e.docks.scene->subtitleProblem().isEmpty());
    // Many key presses, with a refusal and a Backspace among them, still leave the undo text at
    // the one subtitle change.
    QCOMPARE(e.undoText(), QString("&Undo Change subtitle of scene event 0"));
    // Four lines: shown, but the presentation would cut the last one.
    text->selectAll();
    // The first letter replaces the selected text, so the field holds exactly A, B, C and D on
    // four lines.
    QTest::keyClicks(text, "A");
    for (const char* line : {"B", "C", "D"}) {
      QTest::keyClick(text, Qt::Key_Return);
      QTest::keyClicks(text, line);
    }
    // Unlike the snowman, a fourth line is a warning and not a refusal: the problem is shown while
    // the level takes all four lines, as the next check confirms.
    QVERIFY2(e.docks.scene->subtitleProblem().contains("three lines"), qPrintable(e.docks.scene->subtitleProblem()));
    QCOMPARE(QString::fromStdString(SceneTextToUtf8(e.level().texts[e.level().events[0].a1])), QString("A\nB\nC\nD"));
  }

  // Compares the live view pixel by pixel with the picture the preview tool makes of the same
  // moment. The scene state is worked out by SceneFrameAt and handed to the tool as plain camera,
  // fade and subtitle arguments, so the tool needs no notion of the timeline.
  void timelineFrameEqualsMurokPreviewAndPlayRuns() {
    GameFolder game;
    Editor e;
    Document& doc = e.model().document();
    e.find<QAction>("addSceneEvent2")->trigger();
    e.find<QAction>("addSceneEvent4")->trigger();
    e.find<QAction>("addSceneEvent7")->trigger();
    // The edit functions return an error text, and an empty one means the edit was taken. Indexes
    // 0 to 3 are camera move, subtitle, fade and end, in the order the menu actions left them.
    QVERIFY(EditSceneField(doc, 0, SceneField::kA1, 600).empty());
    QVERIFY(EditSceneField(doc, 0, SceneField::kA2, 500).empty());
    QVERIFY(EditSceneField(doc, 0, SceneField::kA3, 40).empty());
    QVERIFY(SetSubtitle(doc, 1, "\xD0\xA1\xD1\x86\xD0\xB5\xD0\xBD\xD0\xB0").empty());  // "Сцена"
    QVERIFY(EditSceneField(doc, 1, SceneField::kA2, 50).empty());
    QVERIFY(EditSceneField(doc, 2, SceneField::kA1, 10).empty());
    QVERIFY(EditSceneField(doc, 2, SceneField::kA2, 30).empty());
    // The end event's tick sets the length of the timeline: with 80 here the slider's maximum is
    // 80.
    QVERIFY(EditSceneField(doc, 3, SceneField::kTick, 80).empty());
    const QString saved = game.assets("scene.dat");
    // The preview tool reads the level from disk, so the file has to be written after the last
    // edit.
    QVERIFY2(e.window->saveFileAs(saved), qPrintable(e.window->lastError()));

    auto* slider = e.find<QSlider>("sceneTimeline");
    QCOMPARE(slider->maximum(), 80);
    // The slider jumps forward and finally back to 0, so a frame must follow from its tick alone
    // and not from the ticks shown before it.
    for (int tick : {5, 17, 33, 0}) {
      slider->setValue(tick);
      QVERIFY(e.frameIsCurrent());
      const SceneFrame f = SceneFrameAt(e.level(), static_cast<uint32_t>(tick));
      QVERIFY(f.playing);
      QCOMPARE(e.model().view().cameraX, static_cast<int>(f.cameraX));
      // The engine tick stays 1 for each picture; what differs between scene ticks is passed
      // through position, angle, fade and subtitle.
      QStringList args = {"--engine", MUROK_GAME_EXE, "--tick", "1", "--pos", QString("%1,%2").arg(f.cameraX).arg(f.cameraY),
                          "--angle", QString::number(f.cameraAngle), "--fade", QString::number(f.fadeLevel)};
      // Converted to the level's text form and back to UTF-8, because the command line takes
      // UTF-8. Without a subtitle at this tick the option is left out entirely.
      if (!f.subtitle.empty()) args << "--subtitle" << QString::fromStdString(SceneTextToUtf8(MakeSceneText(f.subtitle)));
      args << saved << "expected.bmp";
      std::vector<std::string> a;
      for (const QString& s : args) a.push_back(s.toStdString());
      // The last argument is the working directory, so the relative name expected.bmp lands in the
      // temporary game folder, where it is read back below.
      ProcessResult r = RunProcess(MUROK_PREVIEW_EXE, a, game.dir.path().toStdString());
      QCOMPARE(r.exitCode, 0);
      Image expected;
      std::string error;
      QVERIFY(DecodeBmp(ReadBytes(game.dir.filePath("expected.bmp")), expected, error));
      const std::vector<uint32_t>& shown = e.window->liveView()->frame();
      // Both pictures are copied out of the temporary folder on a mismatch, since that folder is
      // gone once the test ends.
      if (expected.pixels != shown) {
        Image got(320, 240);
        got.pixels = shown;
        WriteBytes(game.dir.filePath("shown.bmp"), EncodeBmp24(got));
        QFile::copy(game.dir.filePath("shown.bmp"), "/tmp/i14-shown.bmp");
        QFile::copy(game.dir.filePath("expected.bmp"), "/tmp/i14-expected.bmp");
      }
      QVERIFY2(expected.pixels == shown, qPrintable(QString("scene tick %1").arg(tick)));
    }

    // Play runs the ticks at 62.5 a second; Pause holds them.
    slider->setValue(0);
    QTest::mouseClick(e.find<QPushButton>("playScene"), Qt::LeftButton);
    QVERIFY(e.docks.scene->playing());
    // qWait keeps the event loop running so the play timer can fire. 400 ms at 62.5 ticks a second
    // is 25 ticks, well short of the end at 80; the range of 15 to 40 leaves room for a busy
    // machine.
    QTest::qWait(400);
    QTest::mouseClick(e.find<QPushButton>("playScene"), Qt::LeftButton);
    QVERIFY(!e.docks.scene->playing());
    const int paused = slider->value();
    QVERIFY2(paused >= 15 && paused <= 40, qPrintable(QString::number(paused)));
    // Another 100 ms would bring about six more ticks if the timer were still running.
    QTest::qWait(100);
    QCOMPARE(slider->value(), paused);
    // Leaving the preview takes the letterbox away again.
    e.find<QCheckBox>("scenePreview")->setChecked(false);
    QVERIFY(!e.model().view().sceneOverlay);
  }

  void soundEventsPickTheWavFilesOfTheLevel() {
    GameFolder game;
    Editor e;
    // Saving into assets/ places the level beside the sounds folder that GameFolder filled, so the
    // dock has files to offer.
    QVERIFY(e.window->saveFileAs(game.assets("sound.dat")));
    e.find<QAction>("addSceneEvent6")->trigger();
    e.docks.scene->selectEvent(0);
    const QStringList files = e.docks.scene->soundFiles();
    QVERIFY2(files.contains("door_heavy.wav"), qPrintable(files.join(",")));
    auto* combo = e.find<QComboBox>("soundFile");
    QVERIFY(combo->isEnabled());
    const int at = combo->findText("door_heavy.wav");
    // findText gives -1 when the name is missing. Index 0 is turned down as well: a sound file is
    // expected further down the list.
    QVERIFY(at > 0);
    combo->setCurrentIndex(at);
    // Setting the index from code does not emit activated, which Qt reserves for a choice made by
    // the user, so the signal is sent by hand.
    emit combo->activated(at);
    QCOMPARE(QString(e.level().texts[e.level().events[0].a1].bytes), QString("door_heavy.wav"));
    QCOMPARE(e.docks.scene->table()->item(0, 2)->text(), QString("sound door_heavy.wav"));
  }
};

// ---- Lighting ------------------------------------------------------------------------

class LightingDockTest : public QObject {
  Q_OBJECT
 private slots:
  void headerLightsBakeBrushAndAnimation() {
    Editor e;
    // The header: the mode changes the level and the live view at once.
    auto* mode = e.find<QComboBox>("levelLightingMode");
    mode->setCurrentIndex(2);
    QCOMPARE(e.level().lighting.mode, 2u);
    QCOMPARE(e.undoText(), QString("&Undo Set lighting mode"));
    QVERIFY(e.frameIsCurrent());
    auto* cone = e.find<QSpinBox>("flashlightCone");
    QCOMPARE(cone->maximum(), 96);
    QCOMPARE(cone->minimum(), 1);

    // Two lights, one static; the table edits them.
    ObjectRef placed;
    std::string error;
    // Cells are 64 units wide, so 6 * 64 + 32 = 416 is the centre of cell 6 on both axes. The bake
    // check below looks at that same cell.
    QVERIFY(PlaceLight(e.model().document(), kLightStatic, 6 * 64 + 32, 6 * 64 + 32, &placed, &error));
    QVERIFY(PlaceLight(e.model().document(), kLightPulse, 20 * 64, 20 * 64, &placed, &error));
    auto* table = e.find<QTableWidget>("lightTable");
    QCOMPARE(table->rowCount(), 2);
    auto* radius = qobject_cast<QSpinBox*>(table->cellWidget(0, 3));
    QVERIFY(radius);
    QCOMPARE(radius->maximum(), 2048);
    // setValue emits valueChanged just as typing would, so the level has the new radius on the
    // next line without any wait.
    radius->setValue(500);
    QCOMPARE(e.level().lights[0].radius, 500u);

    // Bake: the level tool's bake of the static light over the base grey.
    auto* base = e.find<QSpinBox>("bakeBase");
    base->setValue(30);
    QTest::mouseClick(e.find<QPushButton>("bakeLightmap"), Qt::LeftButton);
    QCOMPARE(e.undoText(), QString("&Undo Bake lightmap"));
    // The base of 30 is 0x1E in each channel, hence the grey 0x1E1E1E. The button must give the
    // same map as calling the bake function directly on this level.
    QVERIFY(e.level().lightmap == BakeLightmap(e.level(), 0x1E1E1E));
    // The lightmap has 32 cells to a row, so 6 * 32 + 6 is the cell under the static light. A
    // value other than the base shows that the light reached the map.
    QVERIFY(e.level().lightmap[6 * 32 + 6] != 0x1E1E1Eu);
    QVERIFY(e.frameIsCurrent());

    // The brush: one drag over the map is one step.
    QTest::mouseClick(e.find<QPushButton>("lightmapBrush"), Qt::LeftButton);
    LightmapOverlay* overlay = e.docks.lighting->overlay();
    QVERIFY(overlay->brush() && overlay->shown() && overlay->isVisible());
    overlay->setBrushColour(QColor(255, 0, 0));
    MapView* map = e.window->mapView();
    // The events go to the overlay but the positions come from the map view, which relies on both
    // sharing the same coordinates.
    QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, map->cellCentre(3, 10));
    QTest::mouseMove(overlay, map->cellCentre(4, 10));
    QTest::mouseMove(overlay, map->cellCentre(5, 10));
    QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, map->cellCentre(5, 10));
    // Cell (4, 10) lies in the middle of the drag and was reached by a move alone, so painting has
    // to happen during the drag and not just at the press and release.
    QCOMPARE(e.level().lightmap[10 * 32 + 4], 0xFF0000u);
    // Press, two moves and a release on the last cell touch cells 3, 4 and 5 of row 10. The
    // release adds nothing new, so the count is 3, and one undo takes back the whole stroke.
    QCOMPARE(e.undoText(), QString("&Undo Paint lightmap 3 cells"));
    e.window->action("undo")->trigger();
    QVERIFY(e.level().lightmap[10 * 32 + 4] != 0xFF0000u);
    QTest::mouseClick(e.find<QPushButton>("lightmapBrush"), Qt::LeftButton);
    QVERIFY(!overlay->brush());

    // The light animation runs the live view's tick at 62.5 a second.
    auto* tick = e.find<QSpinBox>("lightTick");
    // The count is taken relative to the tick at the start, so the check does not depend on where
    // the animation stood. The limits are those of the scene playback: 25 ticks expected in 400
    // ms.
    const int before = tick->value();
    QTest::mouseClick(e.find<QPushButton>("playLights"), Qt::LeftButton);
    QVERIFY(e.docks.lighting->playing());
    QTest::qWait(400);
    QTest::mouseClick(e.find<QPushButton>("playLights"), Qt::LeftButton);
    QVERIFY(!e.docks.lighting->playing());
    const int ran = tick->value() - before;
    QVERIFY2(ran >= 15 && ran <= 40, qPrintable(QString::number(ran)));
    QCOMPARE(static_cast<int>(e.model().view().lightTick), tick->value());
    QVERIFY(e.frameIsCurrent());
  }
};

// ---- Textures ------------------------------------------------------------------------

class TextureDockTest : public QObject {
  Q_OBJECT
 private slots:
  void importedPngSavedIsThePackMurokTexpackBuilds() {
    GameFolder game;
    Editor e;
    // The pack's path follows from the folder of the saved level, so the level needs a file before
    // the path can be checked.
    QVERIFY(e.window->saveFileAs(game.assets("tex.dat")));
    TextureDock* dock = e.docks.textures;
    QCOMPARE(dock->packPath(), game.assets("textures/texturepack.bin"));
    // A picture of another size is refused with the reason.
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(Qt::blue);
    QVERIFY(small.save(game.dir.filePath("small.png")));
    QVERIFY(!dock->importImage(2, game.dir.filePath("small.png")));
    QVERIFY2(dock->lastError().contains("the image is 64x64, textures must be 128x128"), qPrintable(dock->lastError()));

    // A PNG into slot 2: the map's wall of code 2 is in view, so the frame changes.
    PaintCells(e.model().document(), {{5, 1}, {6, 1}, {7, 1}}, 2);
    ViewSettings view = e.model().view();
    // The camera stands in the centre of cell (6, 3), two rows below the painted cells (5, 1) to
    // (7, 1). Were the wall out of sight, the import could not change the frame.
    view.cameraX = 6 * 64 + 32;
    view.cameraY = 3 * 64 + 32;
    view.cameraAngle = 384;  // facing -y, the top wall
    e.model().setView(view);
    // A copy, not a reference: the live view redraws after the import, and the old pixels must
    // survive for the comparison.
    const std::vector<uint32_t> before = e.window->liveView()->frame();
    QImage art(128, 128, QImage::Format_RGB32);
    // Red follows x, green follows y and blue mixes both, so a flipped picture or swapped axes
    // would give different bytes in the pack.
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) art.setPixel(x, y, qRgb(x * 2, y * 2, (x ^ y) & 0xFF));
    QVERIFY(art.save(game.dir.filePath("art.png")));
    QVERIFY2(dock->importImage(2, game.dir.filePath("art.png")), qPrintable(dock->lastError()));
    QVERIFY(e.window->liveView()->frame() != before);
    QVERIFY(e.find<QPushButton>("saveTexturePack")->isEnabled());

    // Closing with the import not saved asks first; Cancel keeps the window open.
    dock->setUnsavedPrompt([] { return TextureDock::Unsaved::kCancel; });
    // The window's own prompt answers discard for the level, so the cancel from the texture dock
    // is what keeps it open. close returns false when the window refuses.
    QVERIFY(!e.window->close());
    QVERIFY(e.window->isVisible());
    QVERIFY(!QFile::exists(dock->packPath()));

    QTest::mouseClick(e.find<QPushButton>("saveTexturePack"), Qt::LeftButton);
    QVERIFY(QFile::exists(dock->packPath()));
    // murok-texpack given the same images: the slots before it as the dock exports them, the PNG as a BMP.
    QVERIFY(dock->exportImage(0, game.dir.filePath("slot0.bmp")));
    QVERIFY(dock->exportImage(1, game.dir.filePath("slot1.bmp")));
    WriteBytes(game.dir.filePath("art.bmp"), EncodeBmp24(TextureDock::TextureFromImage(art)));
    // The order of the arguments decides the slots: two exported images fill 0 and 1, which puts
    // the art third, in slot 2, where the dock imported it.
    ProcessResult r = RunProcess(MUROK_TEXPACK_EXE, {"build", "slot0.bmp", "slot1.bmp", "art.bmp", "-o", "expected.bin"},
                                 game.dir.path().toStdString());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(ReadBytes(dock->packPath()) == ReadBytes(game.dir.filePath("expected.bin")));
    QVERIFY(!e.find<QPushButton>("saveTexturePack")->isEnabled());
  }
};

// ---- Map analysis ------------------------------------------------------------------------

class AnalysisDockTest : public QObject {
  Q_OBJECT
 private slots:
  void findingsFollowEditsAndADoubleClickGoesThere() {
    Editor e;
    auto* list = e.find<QListWidget>("analysisList");
    QCOMPARE(list->count(), 0);
    // An enemy inside the wall.
    ObjectRef placed;
    std::string error;
    // The enemy is placed in cell (5, 5) first and moved into the wall in a second step. Undoing
    // just the move later brings it back to a spot without findings.
    QVERIFY(PlaceEntity(e.model().document(), 1, 5 * 64 + 32, 5 * 64 + 32, &placed, &error));
    EntityRecord moved = e.level().entities[0];
    moved.x = 20 * 64 + 32;
    moved.y = 10;  // in the top border wall, cell (20, 0)
    QVERIFY(SetEntity(e.model().document(), 0, moved));
    // The list is polled because it may catch up with an edit after the call has returned.
    QTRY_COMPARE(list->count(), 1);
    QVERIFY2(list->item(0)->text().contains("inside cell (20, 0)"), qPrintable(list->item(0)->text()));
    e.docks.analysis->goTo(0);
    QCOMPARE(e.model().selection().objects.size(), size_t{1});
    QVERIFY(e.model().selection().objects[0] == (ObjectRef{ObjectKind::kEntity, 0}));
    // The camera stands in the nearest open cell and faces the wall.
    QCOMPARE(e.model().view().cameraX / 64, 20);
    QCOMPARE(e.model().view().cameraY / 64, 1);
    QCOMPARE(e.model().view().cameraAngle, 384);
    QVERIFY(e.frameIsCurrent());
    // A level the game rejects says so first.
    QVERIFY(SetStart(e.model().document(), 0, 0, 0));
    // The count is checked first because item(0) is null on an empty list.
    QTRY_VERIFY(list->count() >= 1 && list->item(0)->text().startsWith("The game rejects the level: start"));
    // The first undo takes back the start position and the second the enemy's move. The placed
    // enemy remains, and the list is empty again.
    e.window->action("undo")->trigger();
    e.window->action("undo")->trigger();
    QTRY_COMPARE(list->count(), 0);
  }
};

// ---- Level menu and test play ------------------------------------------------------------------

class LevelMenuTest : public QObject {
  Q_OBJECT
 private slots:
  void levelFilesAndPortalTargetsOpenInOneClick() {
    GameFolder game;
    Editor e;
    QVERIFY(e.window->saveFileAs(game.assets("second.dat")));
    // A fresh document, so that the next save writes a second file and second.dat stays as it is.
    e.window->newLevel();
    ObjectRef portal;
    std::string error;
    QVERIFY(PlacePortal(e.model().document(), 10, 10, &portal, &error));
    QVERIFY(e.window->saveFileAs(game.assets("first.dat")));
    // The target entries apply to the selected portal, so it is selected before the menu is
    // opened.
    e.model().selectObjects({portal});
    QMenu* menu = e.docks.levelMenu;
    // Stands in for opening the menu: its entries are filled in at that moment from the level
    // files in the folder.
    emit menu->aboutToShow();
    QVERIFY(e.window->findChild<QAction*>("level:first.dat"));
    QVERIFY(e.window->findChild<QAction*>("level:second.dat"));
    // The portal's target from the folder's list.
    QAction* target = e.window->findChild<QAction*>("target:second.dat");
    QVERIFY(target);
    target->trigger();
    QCOMPARE(QString::fromStdString(PortalTarget(e.level().portals[0])), QString("second.dat"));
    QVERIFY(e.window->save());
    // Open Portal Target: the level it leads to.
    e.window->action("openPortalTarget")->trigger();
    QCOMPARE(QFileInfo(QString::fromStdString(e.model().document().path())).fileName(), QString("second.dat"));
    // Sent again after another level was opened, and the action is looked up anew, since pointers
    // from the former filling may no longer be valid.
    emit menu->aboutToShow();
    QAction* first = e.window->findChild<QAction*>("level:first.dat");
    QVERIFY(first);
    first->trigger();
    QCOMPARE(QFileInfo(QString::fromStdString(e.model().document().path())).fileName(), QString("first.dat"));
  }

  void testPlayAtTheCameraStartsThereAndLeavesTheFileAlone() {
    GameFolder game;
    Editor e;
    const QString mine = game.assets("mine.dat");
    QVERIFY(e.window->saveFileAs(mine));
    // This edit stays unsaved for the rest of the test, so a test play that saved or replaced the
    // user's file would show in the byte comparison and in the modified mark.
    PaintCells(e.model().document(), {{12, 12}}, 3);  // unsaved
    QVERIFY(e.window->isWindowModified());
    const std::vector<uint8_t> myFile = ReadBytes(mine);
    ViewSettings view = e.model().view();
    // 9 * 64 + 5 = 581 lies in cell 9 and 14 * 64 + 60 = 956 in cell 14. Both are off centre on
    // purpose of the check below: the start is kept by cell, so the trace shows the centres, 608
    // and 928.
    view.cameraX = 9 * 64 + 5;
    view.cameraY = 14 * 64 + 60;
    view.cameraAngle = 200;
    e.model().setView(view);
    // Attached before the game starts, so an early end cannot slip by unrecorded.
    QSignalSpy ended(e.docks.testPlay, &TestPlayRunner::ended);
    QCOMPARE(e.window->action("testPlayAtCamera")->shortcut(), QKeySequence("Ctrl+F9"));
    QCOMPARE(e.window->action("testPlay")->shortcut(), QKeySequence("F9"));
    e.window->action("testPlayAtCamera")->trigger();
    QCOMPARE(e.docks.testPlay->running(), size_t{1});
    const std::string temp = e.docks.testPlay->newestLevelFile();
    QVERIFY(QFileInfo(QString::fromStdString(temp)).absolutePath() ==
            QFileInfo(game.assets(kTestPlayFolder)).absoluteFilePath());
    // The headless runner's trace of the temporary file: the start is the camera's cell and angle.
    ProcessResult r = RunProcess(MUROK_HEADLESS_EXE, {"--frames", "1", "--trace", "-", "--dir", game.dir.path().toStdString(),
                                                      "assets/" + std::string(kTestPlayFolder) + "/" +
                                                          std::filesystem::path(temp).filename().string()});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(TraceInt(r.out, "x"), 9LL * 64 + 32);
    QCOMPARE(TraceInt(r.out, "y"), 14LL * 64 + 32);
    QCOMPARE(TraceInt(r.out, "angle"), 200LL);
    // The user's file and the unsaved mark are as they were.
    QVERIFY(ReadBytes(mine) == myFile);
    QVERIFY(e.window->isWindowModified());
    // The game ends: the temporary file goes.
    QVERIFY(std::filesystem::exists(temp));
    // Gives the process time to fail: a game that quits at startup would have dropped out of the
    // running count by now.
    QTest::qWait(300);
    QCOMPARE(e.docks.testPlay->running(), size_t{1});  // the real game runs (SDL's dummy driver)
    // The game is closed (SDL takes SIGTERM as the window's close).
    QVERIFY(e.docks.testPlay->newest());
    QCOMPARE(kill(static_cast<pid_t>(e.docks.testPlay->newest()->processId()), SIGTERM), 0);
    // The process ends on its own time, so the signal is awaited for up to 5 seconds. The file
    // check comes after it, because the clean-up belongs to the end of the game.
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 5000);
    QVERIFY(!std::filesystem::exists(temp));
    // F9 plays from the level's own start; a camera in a wall is refused for Ctrl+F9.
    view.cameraX = 10;
    e.model().setView(view);
    // x = 10 falls in cell 0, the border wall. The true argument asks for a start at the camera,
    // and a refusal must leave no file or folder behind, which the listing below checks.
    QVERIFY(!e.docks.testPlay->start(true));
    QVERIFY2(e.docks.testPlay->lastError().contains("the camera is not on a cell"), qPrintable(e.docks.testPlay->lastError()));
    QCOMPARE(QDir(game.assets("")).entryList({"_testplay*"}, QDir::Files | QDir::Dirs).size(), 0);
  }

  void eachSaveAndCtrlRFollowIntoTheRunningTestGame() {
    GameFolder game;
    Editor e;
    QVERIFY(e.window->saveFileAs(game.assets("follow.dat")));
    e.window->action("testPlay")->trigger();
    QCOMPARE(e.docks.testPlay->running(), size_t{1});
    const std::string temp = e.docks.testPlay->newestLevelFile();
    // Reads the level the running game watches straight from disk. A file that does not parse
    // gives -1, which matches none of the tiles expected below.
    auto tileInTestFile = [&](int x, int y) {
      const std::vector<uint8_t> bytes = ReadBytes(QString::fromStdString(temp));
      LevelData level;
      std::string error;
      return ParseLevelBytes(bytes, level, error) ? level.Tile(x, y) : -1;
    };
    // A save sends the level to the game, which watches the file.
    PaintCells(e.model().document(), {{12, 12}}, 3);
    // Painting alone leaves the test file untouched; the cell stays 0 until the save below writes
    // it.
    QCOMPARE(tileInTestFile(12, 12), 0);
    QVERIFY(e.window->save());
    QCOMPARE(tileInTestFile(12, 12), 3);
    // Ctrl+R sends it unsaved.
    QCOMPARE(e.window->action("reloadTestPlay")->shortcut(), QKeySequence("Ctrl+R"));
    PaintCells(e.model().document(), {{13, 12}}, 2);
    e.window->action("reloadTestPlay")->trigger();
    QCOMPARE(tileInTestFile(13, 12), 2);
    // A level the game would reject is not sent: the game keeps the one it has.
    const LevelData& level = e.level();
    PaintCells(e.model().document(), {{static_cast<int>(level.startX), static_cast<int>(level.startY)}}, 1);
    QVERIFY(!e.docks.testPlay->updateRunning());
    QVERIFY2(e.docks.testPlay->lastError().contains("keeps its level"), qPrintable(e.docks.testPlay->lastError()));
    // The start cell is wall in the editor but still open in the test file, so the refused level
    // was not written even in part.
    QCOMPARE(tileInTestFile(static_cast<int>(level.startX), static_cast<int>(level.startY)), 0);
    QSignalSpy ended(e.docks.testPlay, &TestPlayRunner::ended);
    // The game is ended here and waited for, so that it does not outlive the test and the folder
    // it reads from.
    QCOMPARE(kill(static_cast<pid_t>(e.docks.testPlay->newest()->processId()), SIGTERM), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 5000);
  }
};

// The test classes carry Q_OBJECT in a source file, so the moc include at the end has to stay,
// after their definitions.
MUROK_QT_TEST(SceneDockTest);
MUROK_QT_TEST(LightingDockTest);
MUROK_QT_TEST(TextureDockTest);
MUROK_QT_TEST(AnalysisDockTest);
MUROK_QT_TEST(LevelMenuTest);

#include "authoring_ui_test.moc"
