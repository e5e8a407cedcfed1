/*
 * Shows the selected object, or the level when no object is selected, as a form that edits the
 * document directly. rebuild() chooses a build method, which lays out its rows through the add
 * methods; each row gets a getter that reads the level and a setter that makes an edit. The edit
 * comes back as levelChanged, and refresh() then runs the stored refreshers to bring the fields in
 * line. The level is thus the one source of the values, and fields are created without any.
 */
#include "editor/qt/inspector_dock.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <climits>
#include <cmath>
#include <cstring>

#include "editor/core/edits.h"
#include "editor/core/vocabulary.h"
#include "editor/qt/wheel_guard.h"
#include "world/level_loader.h"

namespace editor {
namespace {

// Only the low 24 bits are shown, padded to six digits: 0xFF0A0B0C gives "#0A0B0C" and 1 gives
// "#000001".
QString ColourText(uint32_t c) { return QString("#%1").arg(c & 0xFFFFFF, 6, 16, QChar('0')).toUpper(); }

}  // namespace

InspectorDock::InspectorDock(EditorModel* model, QWidget* parent) : QDockWidget("Inspector", parent), model_(model) {
  setObjectName("inspectorDock");
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  setWidget(scroll);
  connect(model_, &EditorModel::selectionChanged, this, [this] { rebuild(); });
  // Each edit made in the form comes back through here. Rebuilding then would destroy the very
  // field the user is working in. The comparison can be a plain one because setSelection() keeps
  // the objects sorted.
  connect(model_, &EditorModel::levelChanged, this, [this] {
    // The form stays while the same objects are shown; only its values follow.
    if (model_->selection().objects == shown_ && built_) refresh();
    else rebuild();
  });
  rebuild();
}

// Makes a new form for the current selection. The refreshers hold bare pointers to the fields of
// the old form, so they are cleared first and none can run once those fields are gone.
void InspectorDock::rebuild() {
  // The cast holds because the constructor makes a scroll area the dock's widget and nothing here
  // replaces it.
  auto* scroll = static_cast<QScrollArea*>(widget());
  refreshers_.clear();
  body_ = new QWidget;
  auto* outer = new QVBoxLayout(body_);
  title_ = new QLabel(body_);
  QFont f = title_->font();
  f.setBold(true);
  title_->setFont(f);
  outer->addWidget(title_);
  form_ = new QFormLayout;
  form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  outer->addLayout(form_);
  outer->addStretch(1);
  // Remembers what the form was built for; the levelChanged handler compares against this copy to
  // choose between refresh() and rebuild().
  shown_ = model_->selection().objects;
  const LevelData& level = model_->level();
  if (shown_.empty()) {
    title_->setText("Level");
    buildLevel();
  } else if (shown_.size() > 1) {
    title_->setText(QString("%1 objects selected").arg(shown_.size()));
    // (Cells selected with them are cut, copied and flipped by the Edit menu.)
    auto* hint = new QLabel("Drag or nudge them with the arrow keys (Shift: one unit); Ctrl+D duplicates, "
                            "Delete removes them.", body_);
    hint->setWordWrap(true);
    form_->addRow(hint);
  } else {
    const ObjectRef ref = shown_.front();
    title_->setText(QString::fromStdString(ObjectLabel(level, ref)));
    switch (ref.kind) {
      case ObjectKind::kStart: buildStart(); break;
      case ObjectKind::kEntity: buildEntity(ref.index); break;
      case ObjectKind::kLight: buildLight(ref.index); break;
      case ObjectKind::kPortal: buildPortal(ref.index); break;
    }
  }
  // The scroll area takes ownership of the new body and deletes the previous one with all its
  // fields. It is handed over only when its rows are complete.
  scroll->setWidget(body_);
  built_ = true;
  // This first run puts the values into the new fields.
  refresh();
}

void InspectorDock::refresh() {
  // The label of a single object is made from the level, so it is asked for again; the other two
  // titles do not depend on values that an edit changes.
  if (shown_.size() == 1) title_->setText(QString::fromStdString(ObjectLabel(model_->level(), shown_.front())));
  for (auto& r : refreshers_) r();
}

// ---- Field kinds -----------------------------------------------------------------

// Enter takes the value and gives the keys back to the map, so that the tool
// letters work again at once; the wheel changes the field only once it has the focus.
void InspectorDock::finishesWithEnter(QWidget* field) {
  // A line edit does not react to the wheel, so only the other fields, here the spin boxes, need
  // the guard.
  if (!qobject_cast<QLineEdit*>(field)) GuardWheel(field);
  field->installEventFilter(this);
}

// Handles Enter in two passes. The first pass sends the same event to the field again with
// forwardingEnter_ set, and the second, nested pass lets it through, so the field commits its
// value. Then editingDone is emitted. Without the flag the resent event would be caught here
// again, without end.
bool InspectorDock::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && !forwardingEnter_) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The field takes the value first (its own Enter), then the map has the keys.
      forwardingEnter_ = true;
      QCoreApplication::sendEvent(watched, event);
      forwardingEnter_ = false;
      emit editingDone();
      // The field has already had the key through the nested send; passing it on would make it act
      // twice.
      return true;
    }
  }
  return QDockWidget::eventFilter(watched, event);
}

void InspectorDock::addHeading(const QString& text) {
  auto* label = new QLabel("<b>" + text + "</b>", body_);
  form_->addRow(label);
}

// Adds an integer row. The getter and setter are copied into the lambdas because they are used
// long after this call returns. A tip replaces the default one showing the range, and atMinimum is
// shown instead of the number when the field is at its lowest value.
void InspectorDock::addNumber(const QString& label, Range range, std::function<int64_t(const LevelData&)> get,
                              std::function<void(int64_t)> set, const QString& tip, const QString& atMinimum) {
  auto* spin = new QSpinBox(body_);
  spin->setObjectName(label);
  // Ranges are 64-bit but QSpinBox works in int, so the bounds are cut to what an int holds before
  // the cast.
  spin->setRange(static_cast<int>(std::max<int64_t>(range.min, INT_MIN)), static_cast<int>(std::min<int64_t>(range.max, INT_MAX)));
  spin->setKeyboardTracking(false);  // a typed number counts when it is complete
  spin->setAccelerated(true);
  if (!atMinimum.isEmpty()) spin->setSpecialValueText(atMinimum);
  if (!tip.isEmpty()) spin->setToolTip(tip);
  else spin->setToolTip(QString("%1 to %2").arg(range.min).arg(range.max));
  form_->addRow(label, spin);
  finishesWithEnter(spin);
  refreshers_.push_back([this, spin, get] {
    // setValue() emits valueChanged, which is connected to the setter. Without the blocker,
    // showing a value would itself make an edit.
    QSignalBlocker block(spin);
    spin->setValue(static_cast<int>(get(model_->level())));
  });
  connect(spin, &QSpinBox::valueChanged, this, [set](int v) { set(v); });
}

// Adds a row with a hex field and a button that opens the colour dialog. The setter receives only
// the 24 bits of 0xRRGGBB; a caller whose colour uses the top byte has to put it back itself, as
// buildLevel() does.
void InspectorDock::addColour(const QString& label, std::function<uint32_t(const LevelData&)> get,
                              std::function<void(uint32_t)> set) {
  auto* row = new QWidget(body_);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto* edit = new QLineEdit(row);
  edit->setObjectName(label);
  // The pattern accepts fewer than six digits, since the text passes through such states while it
  // is typed; completeness is checked when editing ends.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("#?[0-9A-Fa-f]{0,6}"), edit));
  edit->setToolTip("#RRGGBB");
  auto* swatch = new QPushButton(row);
  swatch->setFixedWidth(32);
  swatch->setToolTip("Choose a colour");
  h->addWidget(edit, 1);
  h->addWidget(swatch);
  form_->addRow(label, row);
  finishesWithEnter(edit);
  refreshers_.push_back([this, edit, swatch, get] {
    const uint32_t c = get(model_->level());
    QSignalBlocker block(edit);
    edit->setText(ColourText(c));
    swatch->setStyleSheet(QString("background-color: %1").arg(ColourText(c)));
  });
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, get, set] {
    QString t = edit->text();
    if (t.startsWith('#')) t.remove(0, 1);
    bool ok = false;
    const uint32_t c = t.toUInt(&ok, 16);
    // "#12" reads as a valid number but has two digits, so it is refused and the field returns to
    // the level's colour. Only six digits reach the setter.
    if (ok && t.size() == 6) set(c);
    else edit->setText(ColourText(get(model_->level())));
  });
  connect(swatch, &QPushButton::clicked, this, [this, get, set] {
    const uint32_t c = get(model_->level());
    // The shifts take the colour apart: 0x336699 gives red 51, green 102 and blue 153.
    const QColor chosen = QColorDialog::getColor(QColor((c >> 16) & 255, (c >> 8) & 255, c & 255), this);
    // A cancelled dialog returns an invalid colour and changes nothing. rgb() sets the alpha byte
    // to 255, which the mask removes.
    if (chosen.isValid()) set(static_cast<uint32_t>(chosen.rgb()) & 0xFFFFFF);
  });
}

void InspectorDock::addCheck(const QString& label, std::function<bool(const LevelData&)> get, std::function<void(bool)> set) {
  auto* box = new QCheckBox(label, body_);
  box->setObjectName(label);
  form_->addRow(QString(), box);
  refreshers_.push_back([this, box, get] {
    QSignalBlocker block(box);
    box->setChecked(get(model_->level()));
  });
  connect(box, &QCheckBox::toggled, this, [set](bool on) { set(on); });
}

void InspectorDock::addChoice(const QString& label, const QStringList& items, std::function<int(const LevelData&)> get,
                              std::function<void(int)> set) {
  auto* combo = new QComboBox(body_);
  combo->setObjectName(label);
  combo->addItems(items);
  form_->addRow(label, combo);
  // Only the wheel guard is set here: a choice list does not get the Enter handling of the other
  // fields.
  GuardWheel(combo);
  refreshers_.push_back([this, combo, get] {
    QSignalBlocker block(combo);
    combo->setCurrentIndex(get(model_->level()));
  });
  // activated comes only from a choice by the user, not from setCurrentIndex(). It also comes when
  // the user picks the item already shown, so the setter can run with an unchanged value.
  connect(combo, &QComboBox::activated, this, [set](int i) { set(i); });
}

// Adds a text row whose setter may refuse the text by returning false. The tip has two uses: it is
// the tool tip, and it is the message reported after a refusal.
void InspectorDock::addText(const QString& label, std::function<QString(const LevelData&)> get,
                            std::function<bool(const QString&)> set, const QString& tip) {
  auto* edit = new QLineEdit(body_);
  edit->setObjectName(label);
  edit->setToolTip(tip);
  // 31 characters and a closing zero fill the 32-byte name field that buildPortal() checks.
  edit->setMaxLength(31);
  // Characters a plain file name may hold.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(R"([^\\/:*?"<>|\x00-\x1f\x7f-\x{ffff}]*)"), edit));
  form_->addRow(label, edit);
  finishesWithEnter(edit);
  refreshers_.push_back([this, edit, get] {
    QSignalBlocker block(edit);
    edit->setText(get(model_->level()));
    // Takes away the red background that a refused text left, since the field now shows the
    // level's value again.
    edit->setStyleSheet(QString());
  });
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, get, set, tip] {
    // editingFinished also comes when the field merely loses the focus; unchanged text must not
    // make an edit.
    if (edit->text() == get(model_->level())) return;
    // A refused text stays in the field on a red background, so the user can correct it instead of
    // typing it again.
    if (!set(edit->text())) {
      edit->setStyleSheet("background-color: #ffd0d0");
      model_->report(tip);
    }
  });
}

// ---- Forms -----------------------------------------------------------------------

void InspectorDock::buildLevel() {
  Document& doc = model_->document();
  addHeading("Start");
  // SetStart takes all three values at once. The two that this row does not change are read from
  // the level at the time of the edit, not when the form is built, so earlier edits are kept. The
  // other start rows do the same.
  addNumber("Start x", ranges::kCell, [](const LevelData& l) { return l.startX; },
            [this, &doc](int64_t v) { SetStart(doc, static_cast<int>(v), static_cast<int>(model_->level().startY), static_cast<int>(model_->level().startAngle)); });
  addNumber("Start y", ranges::kCell, [](const LevelData& l) { return l.startY; },
            [this, &doc](int64_t v) { SetStart(doc, static_cast<int>(model_->level().startX), static_cast<int>(v), static_cast<int>(model_->level().startAngle)); });
  addNumber("Start angle", ranges::kAngle, [](const LevelData& l) { return l.startAngle; },
            [this, &doc](int64_t v) { SetStart(doc, static_cast<int>(model_->level().startX), static_cast<int>(model_->level().startY), static_cast<int>(v)); },
            "0 to 511: 0 looks east, 128 south, 256 west, 384 north");
  addHeading("Colours");
  // The field yields only 24 bits, so the top byte is carried over from the level: 0xAA112233 with
  // the new colour 0x445566 becomes 0xAA445566. The floor row below works alike.
  addColour("Ceiling", [](const LevelData& l) { return l.ceilingColour; },
            [this, &doc](uint32_t c) { SetColours(doc, (model_->level().ceilingColour & 0xFF000000u) | c, model_->level().floorColour); });
  addColour("Floor", [](const LevelData& l) { return l.floorColour; },
            [this, &doc](uint32_t c) { SetColours(doc, model_->level().ceilingColour, (model_->level().floorColour & 0xFF000000u) | c); });
  addHeading("Scene");
  // Only bit 0 belongs to this box and the others are kept: flags of 5 become 4 when it is cleared
  // and 5 again when it is set.
  addCheck("Scene starts by itself", [](const LevelData& l) { return (l.sceneFlags & 1) != 0; },
           [this, &doc](bool on) { SetSceneFlags(doc, (model_->level().sceneFlags & ~1u) | (on ? 1u : 0u)); });
  addHeading("Lighting");
  // Copies the current header, lets the caller change one field of the copy and hands the whole
  // back, so the fields not touched keep their values.
  auto setHeader = [this, &doc](auto change) {
    LightingHeader h = model_->level().lighting;
    change(h);
    SetLightingHeader(doc, h);
  };
  // The position in this list is the stored mode: 0 off, 1 baked, 2 dynamic. Reordering the items
  // would change what a choice writes.
  addChoice("Mode", {"off", "baked lightmap", "dynamic"}, [](const LevelData& l) { return static_cast<int>(l.lighting.mode); },
            [setHeader](int i) { setHeader([i](LightingHeader& h) { h.mode = static_cast<uint32_t>(i); }); });
  addNumber("Ambient", ranges::kByte, [](const LevelData& l) { return l.lighting.ambient; },
            [setHeader](int64_t v) { setHeader([v](LightingHeader& h) { h.ambient = static_cast<uint32_t>(v); }); });
  addCheck("Flashlight on", [](const LevelData& l) { return l.lighting.flashlightOn != 0; },
           [setHeader](bool on) { setHeader([on](LightingHeader& h) { h.flashlightOn = on ? 1 : 0; }); });
  addNumber("Flashlight range", ranges::kFlashlightRange, [](const LevelData& l) { return l.lighting.flashlightRange; },
            [setHeader](int64_t v) { setHeader([v](LightingHeader& h) { h.flashlightRange = static_cast<uint32_t>(v); }); });
  addNumber("Flashlight intensity", ranges::kByte, [](const LevelData& l) { return l.lighting.flashlightIntensity; },
            [setHeader](int64_t v) { setHeader([v](LightingHeader& h) { h.flashlightIntensity = static_cast<uint32_t>(v); }); });
  addNumber("Flashlight cone", ranges::kFlashlightCone, [](const LevelData& l) { return l.lighting.flashlightCone; },
            [setHeader](int64_t v) { setHeader([v](LightingHeader& h) { h.flashlightCone = static_cast<uint32_t>(v); }); });
  auto* counts = new QLabel(body_);
  counts->setWordWrap(true);
  form_->addRow(counts);
  // The counts are no field, but registering a refresher keeps them right when objects come or go
  // while the form stays.
  refreshers_.push_back([this, counts] {
    const LevelData& l = model_->level();
    counts->setText(QString("%1 of 32 entities, %2 of 13 lights, %3 of 16 portals, %4 scene events")
                        .arg(l.entities.size()).arg(l.lights.size()).arg(l.portals.size()).arg(l.events.size()));
  });
}

// Edits the same three values as the Start rows of buildLevel(), here for when the start itself is
// the selected object.
void InspectorDock::buildStart() {
  Document& doc = model_->document();
  addNumber("Cell x", ranges::kCell, [](const LevelData& l) { return l.startX; },
            [this, &doc](int64_t v) { SetStart(doc, static_cast<int>(v), static_cast<int>(model_->level().startY), static_cast<int>(model_->level().startAngle)); });
  addNumber("Cell y", ranges::kCell, [](const LevelData& l) { return l.startY; },
            [this, &doc](int64_t v) { SetStart(doc, static_cast<int>(model_->level().startX), static_cast<int>(v), static_cast<int>(model_->level().startAngle)); });
  addNumber("Angle", ranges::kAngle, [](const LevelData& l) { return l.startAngle; },
            [this, &doc](int64_t v) { SetStart(doc, static_cast<int>(model_->level().startX), static_cast<int>(model_->level().startY), static_cast<int>(v)); },
            "0 to 511: 0 looks east, 128 south, 256 west, 384 north");
}

void InspectorDock::buildEntity(int index) {
  Document& doc = model_->document();
  const size_t i = static_cast<size_t>(index);
  // Each edit works on a fresh copy of the record, so changes made since the form was built are
  // not undone. An index past the end, after the entity was removed, makes no edit.
  auto change = [this, &doc, index, i](auto edit) {
    if (i >= model_->level().entities.size()) return;
    EntityRecord e = model_->level().entities[i];
    edit(e);
    SetEntity(doc, index, e);
  };
  // The object may be gone for a moment (an undo) before the form is rebuilt.
  auto at = [i](const LevelData& l) -> const EntityRecord& {
    static const EntityRecord kNone{};
    return i < l.entities.size() ? l.entities[i] : kNone;
  };
  QStringList kinds;
  for (const EntityKindInfo& k : kEntityKinds) kinds << k.label;
  // The position in the list is the entity kind, so the items must stay in the order of
  // kEntityKinds.
  addChoice("Kind", kinds, [at](const LevelData& l) { return EntityKindOf(at(l)); }, [change](int kind) {
    change([kind](EntityRecord& e) {
      const EntityKindInfo& k = kEntityKinds[kind];
      e.texture = k.texture;
      // The health, speed and sight bytes stay; the kind byte follows the choice.
      const uint32_t upper = e.behaviour & 0xFFFFFF00u;
      // With health 50 set, 0x00003201 and kind 3 give 0x00003203. When the three upper bytes are
      // all 0, the table's own behaviour value is taken instead.
      e.behaviour = upper ? (upper | static_cast<uint32_t>(kind)) : k.behaviour;
    });
  });
  addNumber("X", ranges::kWorld, [at](const LevelData& l) { return at(l).x; },
            [change](int64_t v) { change([v](EntityRecord& e) { e.x = static_cast<int32_t>(v); }); }, "World units, 64 a cell");
  addNumber("Y", ranges::kWorld, [at](const LevelData& l) { return at(l).y; },
            [change](int64_t v) { change([v](EntityRecord& e) { e.y = static_cast<int32_t>(v); }); }, "World units, 64 a cell");
  addNumber("Texture", ranges::kTexture, [at](const LevelData& l) { return at(l).texture; },
            [change](int64_t v) { change([v](EntityRecord& e) { e = WithTexture(e, static_cast<uint32_t>(v)); }); },
            "Texture slot 0 to 15 (0: the entity is gone)");
  // Scale: 16.16, 0 stands for 1.0.
  auto* scale = new QDoubleSpinBox(body_);
  // addNumber() handles integers only, so this fractional row is put together by hand, with the
  // same Enter handling and refresher.
  scale->setObjectName("Scale");
  scale->setRange(0.0, 16.0);
  scale->setDecimals(4);
  // One step of 0.0625 is exactly 4096 in 16.16 (65536 / 16), so stepping from a multiple of it
  // loses nothing to rounding.
  scale->setSingleStep(0.0625);
  scale->setKeyboardTracking(false);
  scale->setToolTip("Size of the sprite, 0 to 16 (0 is the same as 1)");
  scale->setSpecialValueText("1 (0)");
  form_->addRow("Scale", scale);
  finishesWithEnter(scale);
  refreshers_.push_back([this, scale, at] {
    QSignalBlocker block(scale);
    // The field rounds to four decimals. As signals are blocked, a finer stored scale is only
    // shown rounded and keeps its exact value until the user edits it.
    scale->setValue(at(model_->level()).scale / 65536.0);
  });
  connect(scale, &QDoubleSpinBox::valueChanged, this, [change](double v) {
    // Rounds to the nearest 16.16 value: 1.5 becomes 98304, and the upper limit of 16 becomes
    // 1048576, which fits in 32 bits.
    change([v](EntityRecord& e) { e.scale = static_cast<uint32_t>(std::lround(v * 65536.0)); });
  });
  // Makes a getter for one byte of behaviour. For 0x06021E01, shift 0 gives kind 1, shift 8 health
  // 30, shift 16 speed 2 and shift 24 sight 6.
  auto byteOf = [at](int shift) { return [at, shift](const LevelData& l) -> int64_t { return (at(l).behaviour >> shift) & 0xFF; }; };
  auto setByte = [change](int shift) {
    return [change, shift](int64_t v) {
      change([v, shift](EntityRecord& e) { e = WithTuningByte(e, shift, static_cast<uint8_t>(v)); });
    };
  };
  auto setKindByte = [this, change](int64_t v) {
    change([v](EntityRecord& e) { e.behaviour = (e.behaviour & 0xFFFFFF00u) | static_cast<uint32_t>(v); });
    // Runs after the edit, so the level already holds the new kind. Shifting by 8 drops the kind
    // byte and tests health, speed and sight together; the message informs the user but does not
    // undo the choice.
    if (v == 0 && shown_.size() == 1 && (model_->level().entities[static_cast<size_t>(shown_.front().index)].behaviour >> 8) != 0)
      model_->report("With health, speed or sight set, behaviour kind 0 makes an inert sprite.");
  };
  addNumber("Behaviour kind", ranges::kByte, byteOf(0), setKindByte,
            "0: by texture; 1 enemy, 2 medkit, 3 ammunition, 4 key, 5 switch, 6 barrel", "by texture (0)");
  // In these three rows 0 is the lowest value, so the field shows the default text in place of 0.
  addNumber("Health", ranges::kByte, byteOf(8), setByte(8), "0 keeps the default (100)", "default (100)");
  addNumber("Speed", ranges::kByte, byteOf(16), setByte(16), "0 keeps the default (2)", "default (2)");
  addNumber("Sight (cells)", ranges::kByte, byteOf(24), setByte(24), "0 keeps the default (6 cells)", "default (6)");
}

void InspectorDock::buildLight(int index) {
  Document& doc = model_->document();
  const size_t i = static_cast<size_t>(index);
  auto change = [this, &doc, index, i](auto edit) {
    if (i >= model_->level().lights.size()) return;
    LightRecord l = model_->level().lights[i];
    edit(l);
    SetLight(doc, index, l);
  };
  // The object may be gone for a moment (an undo) before the form is rebuilt.
  auto at = [i](const LevelData& l) -> const LightRecord& {
    static const LightRecord kNone{};
    return i < l.lights.size() ? l.lights[i] : kNone;
  };
  QStringList types;
  for (const LightTypeInfo& t : kLightTypes) types << t.name;
  addChoice("Type", types,
            [at](const LevelData& l) {
              // The stored type is a value of its own and not a list position, so it is looked up
              // in the table. A type not found there shows as the first entry; the record changes
              // only when the user makes a choice.
              for (int k = 0; k < kLightTypeCount; ++k)
                if (kLightTypes[k].type == at(l).type) return k;
              return 0;
            },
            [change](int k) { change([k](LightRecord& l) { l.type = kLightTypes[k].type; }); });
  addNumber("X", ranges::kWorld, [at](const LevelData& l) { return at(l).x; },
            [change](int64_t v) { change([v](LightRecord& l) { l.x = static_cast<uint32_t>(v); }); }, "World units, 64 a cell");
  addNumber("Y", ranges::kWorld, [at](const LevelData& l) { return at(l).y; },
            [change](int64_t v) { change([v](LightRecord& l) { l.y = static_cast<uint32_t>(v); }); }, "World units, 64 a cell");
  addNumber("Radius", ranges::kLightRadius, [at](const LevelData& l) { return at(l).radius; },
            [change](int64_t v) { change([v](LightRecord& l) { l.radius = static_cast<uint32_t>(v); }); }, "1 to 2048 world units");
  addNumber("Intensity", ranges::kByte, [at](const LevelData& l) { return at(l).baseIntensity; },
            [change](int64_t v) { change([v](LightRecord& l) { l.baseIntensity = static_cast<uint32_t>(v); }); });
  addNumber("Current intensity", ranges::kByte, [at](const LevelData& l) { return at(l).currentIntensity; },
            [change](int64_t v) { change([v](LightRecord& l) { l.currentIntensity = static_cast<uint32_t>(v); }); },
            "The intensity the light starts with");
  addColour("Colour", [at](const LevelData& l) { return at(l).colour; },
            [change](uint32_t c) { change([c](LightRecord& l) { l.colour = c; }); });
  // These two helpers make the getter and setter for one flag bit; the setter leaves the other
  // bits of the light's flags alone.
  auto flag = [at](uint32_t bit) { return [at, bit](const LevelData& l) { return (at(l).flags & bit) != 0; }; };
  auto setFlag = [change](uint32_t bit) {
    return [change, bit](bool on) { change([on, bit](LightRecord& l) { l.flags = on ? (l.flags | bit) : (l.flags & ~bit); }); };
  };
  addCheck("Active", flag(kLightActive), setFlag(kLightActive));
  addCheck("Only where it sees (sight)", flag(kLightNeedsSight), setFlag(kLightNeedsSight));
  addCheck("Flicker", flag(kLightFlicker), setFlag(kLightFlicker));
  addNumber("Fade step", Range{0, INT_MAX}, [at](const LevelData& l) { return at(l).fadeStep; },
            [change](int64_t v) { change([v](LightRecord& l) { l.fadeStep = static_cast<uint32_t>(v); }); },
            "Pulse lights: how fast the intensity swings");
}

void InspectorDock::buildPortal(int index) {
  Document& doc = model_->document();
  const size_t i = static_cast<size_t>(index);
  // Unlike its counterparts for entities and lights, this one returns whether the edit was taken.
  // The cell rows use that to report a clash, and the target row passes it on to addText(). It is
  // also false when the portal is gone.
  auto change = [this, &doc, index, i](auto edit) {
    if (i >= model_->level().portals.size()) return false;
    PortalRecord p = model_->level().portals[i];
    edit(p);
    return SetPortal(doc, index, p);
  };
  // The object may be gone for a moment (an undo) before the form is rebuilt.
  auto at = [i](const LevelData& l) -> const PortalRecord& {
    static const PortalRecord kNone{};
    return i < l.portals.size() ? l.portals[i] : kNone;
  };
  addNumber("Cell x", ranges::kCell, [at](const LevelData& l) { return at(l).cellX; },
            [this, change](int64_t v) {
              if (!change([v](PortalRecord& p) { p.cellX = static_cast<uint8_t>(v); })) model_->report("Another portal has that cell.");
            });
  addNumber("Cell y", ranges::kCell, [at](const LevelData& l) { return at(l).cellY; },
            [this, change](int64_t v) {
              if (!change([v](PortalRecord& p) { p.cellY = static_cast<uint8_t>(v); })) model_->report("Another portal has that cell.");
            });
  addText("Target file", [at](const LevelData& l) { return QString::fromLatin1(PortalTarget(at(l)).c_str()); },
          [change](const QString& name) {
            // The field's validator admits no character above 0x7E, so the conversion to Latin-1
            // loses nothing the user can type.
            const std::string s = name.toLatin1().toStdString();
            char field[32] = {};
            // The array starts zeroed and takes at most 31 bytes, so the name in it always ends in
            // a zero. It is checked here before the portal is touched, and a bad name makes no
            // edit.
            std::memcpy(field, s.data(), std::min<size_t>(s.size(), 31));
            if (!ValidatePortalName(field)) return false;
            // Capturing s by reference is fine because change() runs the lambda before it returns.
            return change([&s](PortalRecord& p) { SetPortalTarget(p, s); });
          },
          "A plain file name of the level to go to, at least 5 characters, ending in .dat (31 at most)");
  addNumber("Arrival x", ranges::kCell, [at](const LevelData& l) { return at(l).destX; },
            [change](int64_t v) { change([v](PortalRecord& p) { p.destX = static_cast<uint16_t>(v); }); });
  addNumber("Arrival y", ranges::kCell, [at](const LevelData& l) { return at(l).destY; },
            [change](int64_t v) { change([v](PortalRecord& p) { p.destY = static_cast<uint16_t>(v); }); });
  addNumber("Arrival angle", ranges::kAngle, [at](const LevelData& l) { return at(l).destAngle; },
            [change](int64_t v) { change([v](PortalRecord& p) { p.destAngle = static_cast<uint16_t>(v); }); },
            "0 to 511: 0 looks east, 128 south");
  // Any value other than 0 counts as on; ticking the box stores 1.
  addCheck("Fade to black", [at](const LevelData& l) { return at(l).fade != 0; },
           [change](bool on) { change([on](PortalRecord& p) { p.fade = on ? 1 : 0; }); });
}

}  // namespace editor
