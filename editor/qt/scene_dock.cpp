/*
 * Edits the level's scene events in a table with detail fields for subtitles and sounds, and plays
 * the scene in the live view. Edits go from the widgets to the model's document, and levelChanged
 * then leads back to refresh(), which fills the widgets from the level again. While that runs,
 * refreshing_ keeps the widgets' own signals from being taken for user edits. The slider, the tick
 * box, the play timer and edits made during a preview all meet in showTick(), which puts one frame
 * of the scene into the model's view.
 */
#include "editor/qt/scene_dock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextBlock>
#include <QVBoxLayout>
#include <filesystem>

#include "editor/core/authoring_edits.h"
#include "editor/core/edits.h"
#include "editor/core/episode.h"
#include "editor/core/lighting_model.h"
#include "editor/core/scene_preview.h"
#include "editor/core/scene_script.h"
#include "editor/core/scene_timeline.h"
#include "scene/scene_player.h"
#include "world/level_loader.h"

namespace editor {
namespace {

constexpr int kTickColumn = 0, kEventColumn = 1, kFirstArgument = 2;

// Merge keys of typed subtitles, apart from the other tools' keys.
int NextSubtitleKey() {
  // Each call gives a new key, the first being 0x53540001. The map view counts its keys up from 1,
  // so the two ranges stay far apart.
  static int key = 0x53540000;
  return ++key;
}

// Gives the field shown in a table column, or null when the opcode has none there. Column 3, for
// example, is field index 1, which exists only if the opcode has at least two fields. The tick and
// event columns give a negative index and so null as well.
const SceneFieldInfo* ArgumentField(const SceneEvent& e, int column) {
  const SceneOpcodeInfo& info = OpcodeInfo(e.opcode);
  const int i = column - kFirstArgument;
  return i >= 0 && i < info.fieldCount ? &info.fields[i] : nullptr;
}

QString TextOf(const LevelData& level, uint32_t index) {
  // An index outside the level's texts still has to show something in the table, so it becomes a
  // question mark.
  if (index >= level.texts.size()) return "?";
  return QString::fromStdString(SceneTextToUtf8(level.texts[index]));
}

// A click on the timeline jumps to that tick (not a page further).
class JumpingSliderStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* ret) const override {
    if (hint == QStyle::SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

}  // namespace

// In-place editors of the table: spin boxes within each field's range, the
// opcodes and the sound files as lists.
class SceneEventDelegate : public QStyledItemDelegate {
 public:
  // The dock is also the QObject parent and so deletes the delegate; a view does not take
  // ownership of its delegate.
  explicit SceneEventDelegate(SceneDock* dock) : QStyledItemDelegate(dock), dock_(dock) {}

  // A null result means that no editor opens in the cell. The special cases come first: lists for
  // opcodes, sounds and the flag, and the subtitle's own field. What is left is a number and gets
  // a spin box. setEditorData() and setModelData() tell the cases apart by the editor's class and
  // the column, so the three methods must change together.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const LevelData& level = dock_->model_->level();
    const size_t row = static_cast<size_t>(index.row());
    if (row >= level.events.size()) return nullptr;
    const SceneEvent& e = level.events[row];
    if (index.column() == kEventColumn) {
      auto* combo = new QComboBox(parent);
      // Opcodes are added in order from 0, so the index in the list is the opcode itself.
      for (int op = 0; op < kSceneOpcodes; ++op) combo->addItem(OpcodeInfo(static_cast<uint8_t>(op)).name);
      return combo;
    }
    SceneField field = SceneField::kTick;
    if (index.column() != kTickColumn) {
      const SceneFieldInfo* f = ArgumentField(e, index.column());
      if (!f) return nullptr;
      field = f->field;
      if (e.opcode == kSceneShowText && field == SceneField::kA1) {
        dock_->subtitle_->setFocus();  // subtitles are typed in their own field
        return nullptr;
      }
      if (e.opcode == kScenePlaySound && field == SceneField::kA1) {
        auto* combo = new QComboBox(parent);
        // Entry 0 must stay the stop entry: setModelData() knows it by its index and the files by
        // their text.
        combo->addItem("(stop the sound)");
        combo->addItems(dock_->soundFiles());
        return combo;
      }
      if (field == SceneField::kFlag) {
        auto* combo = new QComboBox(parent);
        // The order matters: index 0 or 1 is stored directly as the flag's value.
        combo->addItems({"once", "loop"});
        return combo;
      }
    }
    uint32_t min = 0, max = 0;
    if (!SceneFieldRange(e.opcode, field, SceneContextOf(level), &min, &max)) return nullptr;
    if (field == SceneField::kTick) {
      // Ticks never decrease along the list.
      min = row > 0 ? level.events[row - 1].tick : 0;
      max = row + 1 < level.events.size() ? level.events[row + 1].tick : 65535;
    }
    // A minimum above the maximum means that no value fits. A spin box given such a range would
    // offer the minimum as its one value, so the user gets a message and no editor.
    if (min > max) {
      dock_->model_->report(e.opcode == kSceneUsePortal ? "The level has no portal to use" : "There is nothing to refer to");
      return nullptr;
    }
    auto* spin = new QSpinBox(parent);
    spin->setRange(static_cast<int>(min), static_cast<int>(max));
    spin->setToolTip(QString("%1 to %2").arg(min).arg(max));
    return spin;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const SceneEvent& e = dock_->model_->level().events[static_cast<size_t>(index.row())];
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      if (index.column() == kEventColumn) {
        combo->setCurrentIndex(e.opcode);
      } else if (e.opcode == kScenePlaySound && ArgumentField(e, index.column())->field == SceneField::kA1) {
        const int at = e.a1 == kSceneStopSound ? 0 : combo->findText(TextOf(dock_->model_->level(), e.a1));
        combo->setCurrentIndex(std::max(at, 0));
      } else {
        combo->setCurrentIndex(e.flag);
      }
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
      const SceneField field = index.column() == kTickColumn ? SceneField::kTick : ArgumentField(e, index.column())->field;
      spin->setValue(static_cast<int>(SceneFieldValue(e, field)));
    }
  }

  // Nothing is written to the table's own model, which is why that parameter has no name. The edit
  // goes to the document, and the cell shows the new value once refresh() reads the level again.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    Document& doc = dock_->model_->document();
    const size_t row = static_cast<size_t>(index.row());
    // The list may have become shorter while the editor was open.
    if (row >= doc.level().events.size()) return;
    const SceneEvent e = doc.level().events[row];
    std::string problem;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      if (index.column() == kEventColumn)
        problem = EditSceneOpcode(doc, row, static_cast<uint8_t>(combo->currentIndex()));
      else if (e.opcode == kScenePlaySound && ArgumentField(e, index.column())->field == SceneField::kA1)
        problem = SetSceneSound(doc, row, combo->currentIndex() == 0 ? "" : combo->currentText().toStdString());
      else
        problem = EditSceneField(doc, row, SceneField::kFlag, static_cast<uint32_t>(combo->currentIndex()));
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
      const SceneField field = index.column() == kTickColumn ? SceneField::kTick : ArgumentField(e, index.column())->field;
      problem = EditSceneField(doc, row, field, static_cast<uint32_t>(spin->value()));
    }
    dock_->report(problem);
  }

 private:
  SceneDock* dock_;
};

SceneDock::SceneDock(EditorModel* model, const QString& gameFolder, QWidget* parent)
    : QDockWidget("Scene", parent), model_(model), gameFolder_(gameFolder) {
  setObjectName("sceneDock");
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  buildTable(body, layout);
  buildButtons(body, layout);
  buildSubtitle(body, layout);
  buildSound(body, layout);
  buildTimeline(body, layout);
  setWidget(body);
  // Both calls need all the widgets built: followModel() connects the table's signal, and
  // refresh() touches widgets from every build step.
  followModel();
  refresh();
}

void SceneDock::buildTable(QWidget* body, QVBoxLayout* layout) {
  autostart_ = new QCheckBox("Plays by itself when the level loads (else with the C key)", body);
  autostart_->setObjectName("sceneAutostart");
  layout->addWidget(autostart_);
  // refresh() sets this box too, which emits toggled; the guard keeps that from being written back
  // as an edit.
  connect(autostart_, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) SetSceneFlags(model_->document(), on ? 1 : 0);
  });

  // Five columns: the tick, the event and up to three arguments. refresh() fills the same number,
  // so a change here must be made there too.
  table_ = new QTableWidget(0, 5, body);
  table_->setObjectName("sceneTable");
  table_->setHorizontalHeaderLabels({"Tick", "Event", "Argument 1", "Argument 2", "Argument 3"});
  // The first argument (a subtitle, say) takes the room left; long texts are cut with an ellipsis.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(kFirstArgument, QHeaderView::Stretch);
  table_->setTextElideMode(Qt::ElideRight);
  table_->setWordWrap(false);
  table_->verticalHeader()->setDefaultSectionSize(22);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  table_->setItemDelegate(new SceneEventDelegate(this));
  table_->setToolTip("Double-click a cell to change it; ticks are frames, 62.5 a second");
  table_->setMinimumHeight(190);  // eight rows, also when the dock scrolls
  layout->addWidget(table_, 1);

}

void SceneDock::buildButtons(QWidget* body, QVBoxLayout* layout) {
  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton("Add", body);
  add->setObjectName("addSceneEvent");
  auto* addMenu = new QMenu(add);
  for (int op = 0; op < kSceneOpcodes; ++op) {
    QAction* a = addMenu->addAction(OpcodeInfo(static_cast<uint8_t>(op)).name);
    a->setObjectName(QString("addSceneEvent%1").arg(op));
    connect(a, &QAction::triggered, this, [this, op] { addEvent(static_cast<uint8_t>(op)); });
  }
  add->setMenu(addMenu);
  remove_ = new QPushButton("Remove", body);
  remove_->setObjectName("removeSceneEvent");
  up_ = new QPushButton("Up", body);
  up_->setObjectName("sceneEventUp");
  down_ = new QPushButton("Down", body);
  down_->setObjectName("sceneEventDown");
  for (QPushButton* b : {add, remove_, up_, down_}) buttons->addWidget(b);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // After a removal the selection stays at the same place, or moves to the new last row. Removing
  // row 4 of five leaves four rows, and min(4, 3) selects row 3. When the last remaining event
  // goes, the result is -1, which selectEvent() ignores. This counts on the table having been
  // refreshed by then.
  connect(remove_, &QPushButton::clicked, this, [this] {
    const int row = currentEvent();
    if (row >= 0 && RemoveSceneEventAt(model_->document(), static_cast<size_t>(row)))
      selectEvent(std::min(row, table_->rowCount() - 1));
  });
  connect(up_, &QPushButton::clicked, this, [this] {
    const int row = currentEvent();
    // The selection follows the moved event, so repeated clicks carry the same event further up.
    if (row > 0 && MoveSceneEventTo(model_->document(), static_cast<size_t>(row), static_cast<size_t>(row - 1))) selectEvent(row - 1);
  });
  connect(down_, &QPushButton::clicked, this, [this] {
    const int row = currentEvent();
    if (row >= 0 && MoveSceneEventTo(model_->document(), static_cast<size_t>(row), static_cast<size_t>(row + 1))) selectEvent(row + 1);
  });

}

void SceneDock::buildSubtitle(QWidget* body, QVBoxLayout* layout) {
  // The subtitle of the selected event.
  subtitleBox_ = new QGroupBox("Subtitle", body);
  auto* subtitleLayout = new QVBoxLayout(subtitleBox_);
  subtitle_ = new QPlainTextEdit(subtitleBox_);
  subtitle_->setObjectName("subtitleText");
  subtitle_->setFixedHeight(64);
  subtitle_->setToolTip("Up to three lines of 38 characters; Russian letters and the common signs of Windows-1251");
  subtitleCount_ = new QLabel(subtitleBox_);
  subtitleCount_->setObjectName("subtitleCount");
  subtitleProblem_ = new QLabel(subtitleBox_);
  subtitleProblem_->setObjectName("subtitleProblem");
  subtitleProblem_->setWordWrap(true);
  subtitleLayout->addWidget(subtitle_);
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(subtitleCount_);
  countRow->addWidget(subtitleProblem_, 1);
  subtitleLayout->addLayout(countRow);
  layout->addWidget(subtitleBox_);
  // refreshDetail() also sets this text, under refreshing_, so that filling the field does not
  // count as typing.
  connect(subtitle_, &QPlainTextEdit::textChanged, this, [this] {
    if (!refreshing_) applySubtitle();
  });

}

void SceneDock::buildSound(QWidget* body, QVBoxLayout* layout) {
  // The sound of the selected event.
  soundBox_ = new QGroupBox("Sound", body);
  auto* soundLayout = new QHBoxLayout(soundBox_);
  sound_ = new QComboBox(soundBox_);
  sound_->setObjectName("soundFile");
  listen_ = new QPushButton("Listen", soundBox_);
  listen_->setObjectName("listenSound");
  soundLayout->addWidget(sound_, 1);
  soundLayout->addWidget(listen_);
  layout->addWidget(soundBox_);
  // The activated signal comes from a user's choice alone, unlike currentIndexChanged, so
  // refilling the list in refreshDetail() edits nothing.
  connect(sound_, &QComboBox::activated, this, [this](int i) {
    const int row = currentEvent();
    if (row >= 0) report(SetSceneSound(model_->document(), static_cast<size_t>(row), i == 0 ? "" : sound_->currentText().toStdString()));
  });
  connect(listen_, &QPushButton::clicked, this, [this] {
    if (sound_->currentIndex() > 0) listen(sound_->currentText());
  });

}

void SceneDock::buildTimeline(QWidget* body, QVBoxLayout* layout) {
  // The timeline.
  auto* timelineBox = new QGroupBox("Timeline", body);
  auto* timelineLayout = new QVBoxLayout(timelineBox);
  timeline_ = new QSlider(Qt::Horizontal, timelineBox);
  timeline_->setObjectName("sceneTimeline");
  // setStyle() does not take ownership of the style; with the slider as its parent it is deleted
  // together with it.
  auto* jumping = new JumpingSliderStyle;  // over the application's style
  jumping->setParent(timeline_);
  timeline_->setStyle(jumping);
  timeline_->setToolTip("Drag to see the scene at that tick in the live view");
  auto* controls = new QHBoxLayout;
  play_ = new QPushButton("Play", timelineBox);
  play_->setObjectName("playScene");
  play_->setCheckable(true);
  tickSpin_ = new QSpinBox(timelineBox);
  tickSpin_->setObjectName("sceneTick");
  tickSpin_->setPrefix("tick ");
  preview_ = new QCheckBox("Show in the live view", timelineBox);
  preview_->setObjectName("scenePreview");
  timelineInfo_ = new QLabel(timelineBox);
  timelineInfo_->setObjectName("sceneFrameInfo");
  controls->addWidget(play_);
  controls->addWidget(tickSpin_);
  controls->addWidget(preview_);
  controls->addStretch(1);
  timelineLayout->addWidget(timeline_);
  timelineLayout->addLayout(controls);
  timelineLayout->addWidget(timelineInfo_);
  layout->addWidget(timelineBox);

  // Slider and spin box both lead to showTick(), which sets the two with their signals blocked, so
  // they follow each other without a loop.
  connect(timeline_, &QSlider::valueChanged, this, [this](int t) { showTick(t); });
  connect(tickSpin_, &QSpinBox::valueChanged, this, [this](int t) { showTick(t); });
  connect(play_, &QPushButton::toggled, this, [this](bool on) { setPlaying(on); });
  connect(preview_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) showTick(tick());
    else stopPreview();
  });
  // 16 ms is one tick at 62.5 ticks a second. The tick shown is worked out from the time elapsed
  // since playing started and not by counting timeouts, so a late timeout skips ticks and the
  // scene keeps its speed.
  player_.setInterval(16);
  player_.setTimerType(Qt::PreciseTimer);
  connect(&player_, &QTimer::timeout, this, [this] {
    const int t = static_cast<int>(LightTickAfter(static_cast<uint32_t>(playStart_), static_cast<uint64_t>(clock_.elapsed())));
    // The last tick itself is still shown in the normal way. Past it, the timeline is set to its
    // end before playing stops, since a late timeout may have jumped over the end.
    if (t > timeline_->maximum()) {
      showTick(timeline_->maximum());
      setPlaying(false);
      return;
    }
    showTick(t);
  });

}

void SceneDock::followModel() {
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
    // An equal row means that only the column changed, and the detail fields already show that
    // event.
    if (refreshing_ || row == previous) return;
    // Typing in another event's subtitle must not merge with what was typed before, so the running
    // merge ends and a new key is taken. While the scene plays, the timer sets the tick, so
    // choosing a row then does not move the timeline.
    model_->document().EndMerge();
    subtitleMergeKey_ = NextSubtitleKey();
    refreshDetail();
    // The timeline follows the chosen event while the scene is shown.
    if (row >= 0 && preview_->isChecked() && !playing())
      showTick(model_->level().events[static_cast<size_t>(row)].tick);
  });
  connect(model_, &EditorModel::levelChanged, this, [this] { refresh(); });
  // Another level: its scene is not shown until asked (every edit also changes the unsaved mark).
  connect(model_, &EditorModel::levelReplaced, this, [this] {
    // The preview has to stop first: refresh() shows a frame whenever the preview box is checked,
    // which would start the new level's scene unasked.
    stopPreview();
    refresh();
  });
}

void SceneDock::report(const std::string& problem) {
  if (!problem.empty()) model_->report(QString::fromStdString(problem));
}

// Gives the chosen event's index or -1. The check against the level matters between a change of
// the level and the refresh, when the table may still have more rows than there are events.
int SceneDock::currentEvent() const {
  const int row = table_->currentRow();
  return row >= 0 && row < static_cast<int>(model_->level().events.size()) ? row : -1;
}

// Rows out of range are ignored, so callers may pass -1. A change of row emits currentCellChanged,
// which updates the detail fields.
void SceneDock::selectEvent(int row) {
  if (row >= 0 && row < table_->rowCount()) table_->setCurrentCell(row, kEventColumn);
}

QString SceneDock::cellText(int row, int column) const {
  const LevelData& level = model_->level();
  const SceneEvent& e = level.events[static_cast<size_t>(row)];
  if (column == kTickColumn) return QString::number(e.tick);
  if (column == kEventColumn) return e.opcode < kSceneOpcodes ? OpcodeInfo(e.opcode).name : QString("opcode %1").arg(e.opcode);
  const SceneFieldInfo* f = ArgumentField(e, column);
  if (!f) return QString();
  const uint32_t v = SceneFieldValue(e, f->field);
  if (e.opcode == kSceneShowText && f->field == SceneField::kA1)
    return "\u201C" + TextOf(level, v).replace('\n', " / ") + "\u201D";
  if (e.opcode == kScenePlaySound && f->field == SceneField::kA1)
    return v == kSceneStopSound ? QString("stop the sound") : "sound " + TextOf(level, v);
  if (f->field == SceneField::kFlag) return v ? "loop" : "once";
  if (e.opcode == kSceneUsePortal) {
    // A portal index past the level's list is still shown, as in "portal 7 to ?", so the user can
    // see the wrong reference.
    const QString target = v < level.portals.size() ? QString::fromStdString(PortalTarget(level.portals[v])) : "?";
    return QString("portal %1 to %2").arg(v).arg(target);
  }
  return QString("%1 %2").arg(f->label).arg(v);
}

// Brings the whole dock in line with the level. Signals of the table and the autostart box are
// ignored until the fields are filled; refreshDetail() comes after that and sets its own guard
// around the subtitle.
void SceneDock::refresh() {
  refreshing_ = true;
  const LevelData& level = model_->level();
  autostart_->setChecked((level.sceneFlags & 1) != 0);
  // The row is read before the row count changes, because removing rows can move the table's
  // current cell.
  const int current = table_->currentRow();
  table_->setRowCount(static_cast<int>(level.events.size()));
  // Rows are numbered from 0, as the checks name events.
  QStringList numbers;
  for (int row = 0; row < table_->rowCount(); ++row) numbers << QString::number(row);
  table_->setVerticalHeaderLabels(numbers);
  for (int row = 0; row < table_->rowCount(); ++row)
    for (int column = 0; column < 5; ++column) {
      QTableWidgetItem* item = table_->item(row, column);
      // Items are kept from one refresh to the next, and only cells of new rows need one made.
      if (!item) {
        item = new QTableWidgetItem;
        table_->setItem(row, column, item);
      }
      item->setText(cellText(row, column));
      const SceneEvent& e = level.events[static_cast<size_t>(row)];
      // Argument cells that the opcode has no field for can be selected but not edited.
      const bool editable = column <= kEventColumn || ArgumentField(e, column);
      item->setFlags(editable ? (Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable)
                              : (Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    }
  if (current >= 0 && current < table_->rowCount()) table_->setCurrentCell(current, std::max(table_->currentColumn(), 0));
  const int end = static_cast<int>(SceneEndTick(level));
  timeline_->setRange(0, std::max(end, 0));
  tickSpin_->setRange(0, std::max(end, 0));
  refreshing_ = false;
  refreshDetail();
  // An edited scene shows its new frame at once.
  if (preview_->isChecked()) showTick(tick());
}

// Sets the buttons, the subtitle box and the sound box for the chosen event. With no event chosen,
// e is null and both boxes are disabled.
void SceneDock::refreshDetail() {
  const int row = currentEvent();
  const LevelData& level = model_->level();
  const SceneEvent* e = row >= 0 ? &level.events[static_cast<size_t>(row)] : nullptr;
  remove_->setEnabled(e != nullptr);
  up_->setEnabled(row > 0);
  down_->setEnabled(row >= 0 && row + 1 < table_->rowCount());
  const bool isSubtitle = e && e->opcode == kSceneShowText;
  subtitleBox_->setEnabled(isSubtitle);
  const QString text = isSubtitle && e->a1 < level.texts.size() ? TextOf(level, e->a1) : QString();
  // The field keeps a refused text while it is typed; it follows the level otherwise.
  if (!keepTyped_) {
    // The old value is put back, not simply false, so a guard set by a caller stays in force.
    const bool was = refreshing_;
    refreshing_ = true;
    // Setting an equal text would still move the cursor to the start, and this runs after every
    // typed character.
    if (subtitle_->toPlainText() != text) subtitle_->setPlainText(text);
    refreshing_ = was;
  }
  // The flag holds for one call only; the next refresh takes the text from the level again.
  keepTyped_ = false;
  const EncodedText encoded = EncodeSubtitle(subtitle_->toPlainText().toStdString());
  subtitleCount_->setText(QString("%1 / %2 bytes").arg(encoded.byteCount).arg(kSceneTextBytes));
  QString problem = QString::fromStdString(encoded.problem);
  // An encoding problem comes first. A text that is merely cut when shown gets this milder note,
  // and the colour below tells the two apart.
  if (problem.isEmpty() && !encoded.shownWhole) problem = "Only three lines of 38 characters are shown: the rest is cut.";
  subtitleProblem_->setText(isSubtitle ? problem : QString());
  subtitleProblem_->setStyleSheet(encoded.problem.empty() ? "color: #b06000" : "color: #c00000; font-weight: bold");
  // The refused character is marked where it stands.
  QList<QTextEdit::ExtraSelection> marks;
  if (isSubtitle && encoded.badCharacter >= 0) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(subtitle_->document());
    // Characters count code points; the editor counts UTF-16 units.
    const QString typed = subtitle_->toPlainText();
    int units = 0;
    // Characters outside the basic plane take two units. When "ab" is followed by an emoji that is
    // refused, badCharacter is 2 and units becomes 2; the selection then runs from 2 to 4 and
    // covers both halves of the emoji.
    for (int cp = 0; cp < encoded.badCharacter && units < typed.size(); ++cp) units += typed[units].isHighSurrogate() ? 2 : 1;
    mark.cursor.setPosition(units);
    mark.cursor.setPosition(std::min<int>(static_cast<int>(typed.size()), units + (typed[units].isHighSurrogate() ? 2 : 1)), QTextCursor::KeepAnchor);
    mark.format.setBackground(QColor(255, 120, 120));
    mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mark.format.setUnderlineColor(Qt::red);
    marks.append(mark);
  }
  // Set even when the list is empty, which removes the mark of an earlier refusal.
  subtitle_->setExtraSelections(marks);

  const bool isSound = e && e->opcode == kScenePlaySound;
  soundBox_->setEnabled(isSound);
  const QSignalBlocker block(sound_);
  sound_->clear();
  sound_->addItem("(stop the sound)");
  sound_->addItems(soundFiles());
  if (isSound && e->a1 != kSceneStopSound) {
    const QString name = TextOf(level, e->a1);
    // MatchFixedString ignores case, so a name stored in other letter case than the file's still
    // finds its entry.
    int at = sound_->findText(name, Qt::MatchFixedString);
    if (at < 0) {
      // A name without a file gets an entry of its own, so the box shows what the event really
      // holds and not some other sound.
      sound_->addItem(name + " (not in the sounds folder)");
      at = sound_->count() - 1;
    }
    sound_->setCurrentIndex(at);
  }
  listen_->setEnabled(isSound && sound_->currentIndex() > 0);
}

// Setting the text emits textChanged, so it goes through applySubtitle() with the same checks as
// typing by hand.
void SceneDock::typeSubtitle(const QString& text) {
  subtitle_->setFocus();
  subtitle_->setPlainText(text);
}

QString SceneDock::subtitleProblem() const { return subtitleProblem_->text(); }
QString SceneDock::subtitleCount() const { return subtitleCount_->text(); }

void SceneDock::applySubtitle() {
  const int row = currentEvent();
  if (row < 0 || model_->level().events[static_cast<size_t>(row)].opcode != kSceneShowText) return;
  // The same merge key is passed for every change until another row is chosen, which lets one
  // stretch of typing count as a single edit.
  const std::string problem =
      SetSubtitle(model_->document(), static_cast<size_t>(row), subtitle_->toPlainText().toStdString(), subtitleMergeKey_);
  // Refused: the typed text stays and only the marks change; an accepted text
  // that changed nothing needs its marks cleared too.
  keepTyped_ = !problem.empty();
  refreshDetail();
}

void SceneDock::addEvent(uint8_t opcode) {
  const int row = currentEvent();
  // The new event goes right after the chosen one, or to the end when none is chosen: with row 2
  // chosen it is asked for at index 3. A negative result means that nothing was added.
  const int index = AddSceneEvent(model_->document(), row < 0 ? model_->level().events.size() : static_cast<size_t>(row + 1), opcode);
  if (index < 0) {
    model_->report("The scene holds at most 128 events");
    return;
  }
  selectEvent(index);
}

// The game folder found from the open level's path comes first. The folder given to the
// constructor serves when the level has no path yet or none is found from it.
QString SceneDock::soundFolder() const {
  const std::string path = model_->document().path();
  std::string game = path.empty() ? "" : GameFolderOf(path);
  if (game.empty()) game = gameFolder_.toStdString();
  return QString::fromStdString((std::filesystem::path(game) / "assets" / "sounds").string());
}

// The folder is read anew on each call, so files added while the editor runs appear the next time
// a list is filled. Names that are too long or that cannot be stored in a scene are left out, as
// choosing them could not work.
QStringList SceneDock::soundFiles() const {
  QStringList names;
  for (const QFileInfo& f : QDir(soundFolder()).entryInfoList({"*.wav", "*.WAV"}, QDir::Files, QDir::Name))
    if (f.fileName().size() <= static_cast<int>(kSoundNameBytes) &&
        ValidateSoundName(MakeSceneText(f.fileName().toStdString()).bytes))  // a name a scene can hold
      names << f.fileName();
  names.removeDuplicates();
  return names;
}

bool SceneDock::listen(const QString& file) {
  // Any of the usual command-line players will do.
  QString player;
  QStringList args;
  for (const char* name : {"paplay", "aplay", "play"}) {
    player = QStandardPaths::findExecutable(name);
    if (!player.isEmpty()) {
      if (QString(name) == "aplay" || QString(name) == "play") args << "-q";
      break;
    }
  }
  if (player.isEmpty()) {
    model_->report("No sound player found (paplay, aplay or play)");
    return false;
  }
  // One process object serves all sounds and cannot start again while it runs, so the earlier
  // sound is stopped first, with a wait of at most half a second.
  sound_player_.kill();
  sound_player_.waitForFinished(500);
  // The arguments go to the player as a list without a shell, so spaces in file names need no
  // quoting.
  sound_player_.start(player, args << QDir(soundFolder()).filePath(file));
  // True means that the player started, not that it could play the file. The call blocks for up to
  // two seconds.
  return sound_player_.waitForStarted(2000);
}

int SceneDock::tick() const { return timeline_->value(); }

// Shows the scene at tick t, clamped to the timeline, and turns the preview on if it was off.
void SceneDock::showTick(int t) {
  t = std::clamp(t, 0, timeline_->maximum());
  {
    const QSignalBlocker a(timeline_), b(tickSpin_);
    timeline_->setValue(t);
    tickSpin_->setValue(t);
  }
  if (!preview_->isChecked()) {
    // Without the blocker the box's toggled signal would call showTick() a second time from inside
    // this call.
    const QSignalBlocker block(preview_);
    preview_->setChecked(true);
  }
  const SceneFrame f = SceneFrameAt(model_->level(), static_cast<uint32_t>(t));
  // The frame is applied to a copy, and the model gets the finished view in one step.
  ViewSettings view = model_->view();
  ApplySceneFrame(f, view);
  model_->setView(view);
  QString info = f.playing ? QString("Camera %1, %2 angle %3; fade %4; %5")
                                 .arg(f.cameraX).arg(f.cameraY).arg(f.cameraAngle).arg(f.fadeLevel)
                                 .arg(f.subtitleIndex >= 0 ? "subtitle " + QString::number(f.subtitleIndex) : QString("no subtitle"))
                           : QString("The scene has ended: the player takes over here.");
  if (f.portal >= 0) info += QString(" It ended through portal %1.").arg(f.portal);
  timelineInfo_->setText(info);
}

void SceneDock::setPlaying(bool playing) {
  // The timer's state decides whether there is anything to do, so calling this twice with the same
  // value is harmless.
  if (playing == player_.isActive()) return;
  if (playing) {
    // Play at the end starts over: on a timeline of 0 to 500, tick 500 starts from 0 but tick 200
    // goes on from 200. The timeout handler adds the elapsed time to this start.
    playStart_ = tick() >= timeline_->maximum() ? 0 : tick();
    clock_.start();
    player_.start();
    showTick(playStart_);
  } else {
    player_.stop();
  }
  // The button is out of step when playing stops by itself at the end or through stopPreview(). It
  // is set with signals blocked, since toggled leads back here.
  if (play_->isChecked() != playing) {
    const QSignalBlocker block(play_);
    play_->setChecked(playing);
  }
  play_->setText(playing ? "Pause" : "Play");
}

void SceneDock::stopPreview() {
  // Playing stops first, because a later timeout would call showTick() and turn the preview on
  // again.
  setPlaying(false);
  {
    const QSignalBlocker block(preview_);
    preview_->setChecked(false);
  }
  ViewSettings view = model_->view();
  // With no overlay there is nothing to take away, and the model is spared a needless view change.
  // Otherwise only the overlay, fade and subtitle are reset; the view's other fields stay as they
  // are.
  if (!view.sceneOverlay) return;
  view.sceneOverlay = false;
  view.sceneFade = 0;
  view.sceneSubtitle.clear();
  model_->setView(view);
  timelineInfo_->clear();
}

}  // namespace editor
