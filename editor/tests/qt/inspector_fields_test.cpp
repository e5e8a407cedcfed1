// Every field of the Inspector, for every kind of object, changed through its
// widget: the change is one step that undo takes back byte for byte, the
// saved source builds (murok-level build) into the editor's own .dat, and an
// entity stays the kind it was unless the field is its kind or texture.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <iterator>

#include "editor/core/edits.h"
#include "editor/core/level_data.h"
#include "editor/core/vocabulary.h"
#include "editor/qt/inspector_dock.h"
#include "editor/qt/main_window.h"
#include "qt_support/qt_test_main.h"
#include "support/run_process.h"

using namespace editor;

namespace {

std::vector<uint8_t> ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fields that may make an entity another kind, by their meaning.
bool ChangesKind(const QString& field) { return field == "Kind" || field == "Behaviour kind" || field == "Texture"; }

}  // namespace

class InspectorFieldsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> window_;
  QTemporaryDir dir_;
  int checked_ = 0;

  const LevelData& level() { return window_->model().level(); }
  QWidget* inspectorBody() { return window_->inspector()->widget(); }

  // Changes one field the way an author would and checks the level.
  void changeField(QWidget* field, const ObjectRef& ref) {
    const QString name = field->objectName();
    const std::vector<uint8_t> before = SerializeLevel(level());
    const int kindBefore = ref.kind == ObjectKind::kEntity ? EntityKindOf(level().entities[static_cast<size_t>(ref.index)]) : -1;
    if (auto* spin = qobject_cast<QSpinBox*>(field)) {
      // The up arrow, or the value typed and Enter.
      field->setFocus();
      if (spin->value() < spin->maximum()) {
        QTest::keyClick(spin, Qt::Key_Up);
      } else {
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(spin->maximum() - 1));
        QTest::keyClick(spin, Qt::Key_Return);
      }
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(field)) {
      field->setFocus();
      QTest::keyClick(dspin, Qt::Key_Up);
    } else if (auto* box = qobject_cast<QCheckBox*>(field)) {
      QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
      field->setFocus();
      QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
      field->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, name == "Target file" ? "other.dat" : "#123456");
      QTest::keyClick(edit, Qt::Key_Return);
    } else {
      return;
    }
    const std::vector<uint8_t> after = SerializeLevel(level());
    QVERIFY2(after != before, qPrintable("no change from " + name));
    ++checked_;
    if (ref.kind == ObjectKind::kEntity && !ChangesKind(name))
      QVERIFY2(EntityKindOf(level().entities[static_cast<size_t>(ref.index)]) == kindBefore,
               qPrintable(name + " changed the entity's kind"));

    // The saved source builds into the editor's own level file.
    const QString source = dir_.filePath("fields.lvl"), file = dir_.filePath("fields.dat"), built = dir_.filePath("built.dat");
    QVERIFY2(window_->saveFileAs(source), qPrintable(window_->lastError()));
    QVERIFY2(window_->saveFileAs(file), qPrintable(window_->lastError()));
    QVERIFY(ReadBytes(file) == after);
    const ProcessResult r = RunProcess(MUROK_LEVEL_EXE, {"build", source.toStdString(), "-o", built.toStdString()});
    QVERIFY2(r.exitCode == 0, r.err.c_str());
    QVERIFY2(ReadBytes(built) == after, qPrintable("murok-level build differs after " + name));

    window_->action("undo")->trigger();
    QVERIFY2(SerializeLevel(level()) == before, qPrintable("undo of " + name + " is not byte for byte"));
  }

  // The fields of one object; of the level itself when ref is no object (index -1).
  void changeEveryField(const ObjectRef& ref) {
    if (ref.index < 0) window_->model().clearSelection();
    else window_->model().selectObjects({ref});
    QList<QWidget*> fields;
    for (QWidget* w : inspectorBody()->findChildren<QWidget*>()) {
      if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
      if (qobject_cast<QSpinBox*>(w) || qobject_cast<QDoubleSpinBox*>(w) || qobject_cast<QCheckBox*>(w) ||
          qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w))
        fields << w;
    }
    QVERIFY(!fields.isEmpty());
    for (QWidget* f : fields) {
      // Each change rebuilds nothing while the same object is shown; look the field up again anyway.
      changeField(f, ref);
      if (QTest::currentTestFailed()) return;
    }
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    MainWindow::Options options;
    options.enginePath = MUROK_GAME_EXE;
    options.startEngine = false;
    window_ = std::make_unique<MainWindow>(options);
    window_->setUnsavedPrompt([] { return MainWindow::Unsaved::kDiscard; });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void everyFieldOfEveryObjectKindUndoesByteForByteAndBuilds() {
    Document& doc = window_->model().document();
    std::string error;
    ObjectRef ref;
    for (int kind = 0; kind < editor::kEntityKindCount; ++kind) {
      QVERIFY(PlaceEntity(doc, kind, 200 + 64 * kind, 300, &ref, &error));
      changeEveryField(ref);
      if (QTest::currentTestFailed()) return;
    }
    for (const editor::LightTypeInfo& t : editor::kLightTypes) {
      QVERIFY(PlaceLight(doc, t.type, 900, 200 + 100 * static_cast<int>(t.type), &ref, &error));
      changeEveryField(ref);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(PlacePortal(doc, 20, 20, &ref, &error));
    changeEveryField(ref);
    if (QTest::currentTestFailed()) return;
    changeEveryField({ObjectKind::kStart, 0});
    if (QTest::currentTestFailed()) return;
    // The level's own fields, with nothing selected.
    changeEveryField({ObjectKind::kStart, -1});
    if (QTest::currentTestFailed()) return;
    QVERIFY(checked_ > 60);
  }

  void enemyHealthTypedStaysAnEnemyAsTheLevelToolWritesIt() {
    window_->newLevel();
    ObjectRef ref;
    std::string error;
    QVERIFY(PlaceEntity(window_->model().document(), 1 /* enemy */, 500, 500, &ref, &error));
    window_->model().selectObjects({ref});
    auto* health = inspectorBody()->findChild<QSpinBox*>("Health");
    QVERIFY(health);
    health->setFocus();
    health->selectAll();
    QTest::keyClicks(health, "150");
    QTest::keyClick(health, Qt::Key_Return);
    QCOMPARE(level().entities[0].behaviour, 0x9601u);
    QCOMPARE(EntityKindOf(level().entities[0]), 1);
  }

  void cleanupTestCase() { window_.reset(); }
};

MUROK_QT_TEST(InspectorFieldsTest);
#include "inspector_fields_test.moc"
