/*
 * Shows the level's lighting header, its table of lights and the lightmap tools in one dock, and
 * turns changes in them into edits of the document. Control runs in a circle: a widget's signal
 * makes an edit, and the model's levelChanged calls refresh, which writes the level's values back
 * into the widgets. The refreshing_ flag breaks that circle, so a value written by refresh is not
 * taken for a new edit. Row numbers in the table are indices into the level's lights. Playing the
 * animation changes the view's tick, not the level.
 */
#include "editor/qt/lighting_dock.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editor/core/authoring_edits.h"
#include "editor/core/edits.h"
#include "editor/core/lighting_model.h"
#include "editor/core/vocabulary.h"
#include "editor/qt/lightmap_overlay.h"
#include "editor/qt/map_view.h"
#include "editor/qt/wheel_guard.h"

namespace editor {
namespace {

// Columns of the light table and the record field each edits.
enum Column { kType, kX, kY, kRadius, kIntensity, kColour, kActive, kSight, kFlicker, kColumns };
// Indexed by Column, but only from kType to kColour; kActive and later lie past its end. Those
// three check columns share field 6, the flags, and build their value in makeLightRow.
constexpr int kFieldOf[] = {5, 0, 1, 2, 3, 7};

// A field of 0 or more names a light field; a negative one names header field -field - 1, so -1 is
// header field 0 and -6 is header field 5. The shift by one is needed because 0 has no negative of
// its own.
QSpinBox* RangeSpin(QWidget* parent, int field) {
  auto* s = new QSpinBox(parent);
  const LightingField& f = field < 0 ? LightingHeaderField(-field - 1) : LightField(field);
  s->setRange(static_cast<int>(f.min), static_cast<int>(f.max));
  s->setToolTip(QString("%1, %2 to %3").arg(f.label).arg(f.min).arg(f.max));
  // Without keyboard tracking, typing 128 reports one value when the entry is finished instead of
  // 1, 12 and 128, each of which would become an edit.
  s->setKeyboardTracking(false);
  return s;
}

// Drops the top byte and pads to six digits, so 0xFF00A0FF gives #00A0FF. The result serves both
// as the button's text and as a style sheet colour.
QString ColourText(uint32_t c) { return QString("#%1").arg(c & 0xFFFFFF, 6, 16, QChar('0')).toUpper(); }

// Picks a text colour that stays readable on the swatch. The weights 3, 6 and 1 give at most 2550,
// and the limit is about half of that: pure red gives 765 and gets white text, pure green gives
// 1530 and gets black.
void PaintSwatch(QPushButton* b, uint32_t c) {
  b->setText(ColourText(c));
  const bool dark = ((c >> 16 & 0xFF) * 3 + (c >> 8 & 0xFF) * 6 + (c & 0xFF)) < 1280;
  b->setStyleSheet(QString("background-color: %1; color: %2").arg(ColourText(c), dark ? "white" : "black"));
}

}  // namespace

LightingDock::LightingDock(EditorModel* model, MapView* map, QWidget* parent)
    : QDockWidget("Lighting", parent), model_(model), map_(map) {
  setObjectName("lightingDock");
  // Has to exist before buildLightmap runs, which reads the brush colour from it.
  overlay_ = new LightmapOverlay(model_, map_);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  hint_ = new QLabel(body);
  hint_->setObjectName("lightingHint");
  hint_->setWordWrap(true);
  hint_->setStyleSheet("color: #b06000");
  layout->addWidget(hint_);
  layout->addWidget(buildHeader(body));
  layout->addWidget(buildLights(body), 1);
  layout->addWidget(buildLightmap(body));
  layout->addLayout(buildAnimation(body));
  setWidget(body);
  // Comes after all the builders, because refresh writes into the widgets they create.
  followModel();
  refresh();
  // Set here as well, because the ambient box passes its value on only when that value changes. If
  // the level's ambient equals what the box held from the start, refresh sends no signal.
  bakeBase_->setValue(static_cast<int>(model_->level().lighting.ambient));
}

QWidget* LightingDock::buildHeader(QWidget* body) {
  auto* header = new QGroupBox("Level lighting", body);
  auto* form = new QGridLayout(header);
  mode_ = new QComboBox(header);
  mode_->setObjectName("levelLightingMode");
  mode_->addItems({"Off (unlit)", "Baked lightmap", "Lightmap and dynamic lights"});
  // The negative number here and the field number in the matching connect below must name the same
  // header field: -2 goes with 1, -4 with 3, -5 with 4 and -6 with 5.
  ambient_ = RangeSpin(header, -2);
  ambient_->setObjectName("ambientLevel");
  flashlight_ = new QCheckBox("On at the start", header);
  flashlight_->setObjectName("levelFlashlight");
  range_ = RangeSpin(header, -4);
  range_->setObjectName("flashlightRange");
  intensity_ = RangeSpin(header, -5);
  intensity_->setObjectName("flashlightIntensity");
  cone_ = RangeSpin(header, -6);
  cone_->setObjectName("flashlightCone");
  // Two fields a row, so that the lights below keep room when the dock is a tab under the live view.
  form->addWidget(new QLabel("Mode", header), 0, 0);
  form->addWidget(mode_, 0, 1, 1, 3);
  form->addWidget(new QLabel("Ambient level", header), 1, 0);
  form->addWidget(ambient_, 1, 1);
  form->addWidget(new QLabel("Flashlight", header), 1, 2);
  form->addWidget(flashlight_, 1, 3);
  form->addWidget(new QLabel("Range", header), 2, 0);
  form->addWidget(range_, 2, 1);
  form->addWidget(new QLabel("Intensity", header), 2, 2);
  form->addWidget(intensity_, 2, 3);
  form->addWidget(new QLabel("Cone", header), 3, 0);
  form->addWidget(cone_, 3, 1);
  form->setColumnStretch(1, 1);
  form->setColumnStretch(3, 1);
  for (QWidget* field : std::initializer_list<QWidget*>{mode_, ambient_, range_, intensity_, cone_}) GuardWheel(field);

  // Every header field writes through here. The check of refreshing_ keeps refresh from sending
  // the level's own values back as edits. EditLightingField answers with an empty string on
  // success, otherwise with the text to report.
  auto headerEdit = [this](int field, uint32_t value) {
    if (refreshing_) return;
    const std::string problem = EditLightingField(model_->document(), field, value);
    if (!problem.empty()) model_->report(QString::fromStdString(problem));
  };
  // The index is stored as the mode itself, so the order of the three items above is part of the
  // level's data.
  connect(mode_, &QComboBox::currentIndexChanged, this, [=, this](int i) { headerEdit(0, static_cast<uint32_t>(i)); });
  // The second half runs during a refresh too, since headerEdit returns only from itself. When the
  // model's ambient goes from 60 to 40, the box follows, no edit is made, and the base grey still
  // becomes 40.
  connect(ambient_, &QSpinBox::valueChanged, this, [=, this](int v) {
    headerEdit(1, static_cast<uint32_t>(v));
    const QSignalBlocker block(bakeBase_);
    bakeBase_->setValue(v);  // the bake starts from the ambient level, as the edit rebaked it
  });
  connect(flashlight_, &QCheckBox::toggled, this, [=, this](bool on) { headerEdit(2, on ? 1 : 0); });
  connect(range_, &QSpinBox::valueChanged, this, [=, this](int v) { headerEdit(3, static_cast<uint32_t>(v)); });
  connect(intensity_, &QSpinBox::valueChanged, this, [=, this](int v) { headerEdit(4, static_cast<uint32_t>(v)); });
  connect(cone_, &QSpinBox::valueChanged, this, [=, this](int v) { headerEdit(5, static_cast<uint32_t>(v)); });
  return header;
}

QWidget* LightingDock::buildLights(QWidget* body) {
  auto* lightsBox = new QGroupBox("Lights", body);
  auto* lightsLayout = new QVBoxLayout(lightsBox);
  // Starts with no rows; rebuildLights adds them to match the level.
  lights_ = new QTableWidget(0, kColumns, lightsBox);
  lights_->setObjectName("lightTable");
  lights_->setHorizontalHeaderLabels({"Type", "x", "y", "Radius", "Intensity", "Colour", "On", "Sight", "Flicker"});
  lights_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  lights_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  lights_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lights_->setSelectionMode(QAbstractItemView::SingleSelection);
  lights_->setMinimumHeight(120);
  lightsLayout->addWidget(lights_);
  auto* lightButtons = new QHBoxLayout;
  auto* add = new QPushButton("Add at camera", lightsBox);
  add->setObjectName("addLight");
  add->setToolTip("A steady white light where the live view's camera is");
  auto* remove = new QPushButton("Remove", lightsBox);
  remove->setObjectName("removeLight");
  lightButtons->addWidget(add);
  lightButtons->addWidget(remove);
  lightButtons->addStretch(1);
  lightsLayout->addLayout(lightButtons);
  // On success the new light becomes the selection, and the selectionChanged handler in
  // followModel then moves the table to its row.
  connect(add, &QPushButton::clicked, this, [this] {
    ObjectRef placed;
    std::string error;
    if (!PlaceLight(model_->document(), kLightSteady, model_->view().cameraX, model_->view().cameraY, &placed, &error))
      model_->report(QString::fromStdString(error));
    else
      model_->selectObjects({placed});
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    // The current row is -1 when the table has none, and then nothing is deleted.
    const int row = lights_->currentRow();
    if (row >= 0) DeleteObjects(model_->document(), {ObjectRef{ObjectKind::kLight, row}});
  });
  connect(lights_, &QTableWidget::currentCellChanged, this, [this](int row) {
    // The flag matters in two cases: when the selectionChanged handler selects a row, and when
    // rebuildLights drops rows and the current cell moves. Neither may change the model's
    // selection.
    if (!refreshing_ && row >= 0) model_->selectObjects({ObjectRef{ObjectKind::kLight, row}});
  });
  return lightsBox;
}

QWidget* LightingDock::buildLightmap(QWidget* body) {
  auto* mapBox = new QGroupBox("Lightmap", body);
  auto* mapForm = new QFormLayout(mapBox);
  auto* bakeRow = new QHBoxLayout;
  // Nothing listens to this box; its value is read when Bake is pressed. A number typed here
  // changes no level data by itself.
  bakeBase_ = new QSpinBox(mapBox);
  bakeBase_->setObjectName("bakeBase");
  bakeBase_->setRange(0, 255);
  bakeBase_->setToolTip("The grey every cell starts from before the static lights are added (the ambient level by default)");
  GuardWheel(bakeBase_);
  auto* bakeButton = new QPushButton("Bake", mapBox);
  bakeButton->setObjectName("bakeLightmap");
  bakeButton->setToolTip("The lightmap murok-level build bakes: the base grey plus the light of every active static light");
  bakeRow->addWidget(bakeBase_);
  bakeRow->addWidget(bakeButton);
  mapForm->addRow("Base grey", bakeRow);
  showLightmap_ = new QCheckBox("Show on the map", mapBox);
  showLightmap_->setObjectName("showLightmap");
  mapForm->addRow(showLightmap_);
  auto* brushRow = new QHBoxLayout;
  brush_ = new QPushButton("Paint", mapBox);
  brush_->setObjectName("lightmapBrush");
  brush_->setCheckable(true);
  brush_->setToolTip("Paint lightmap cells on the map with the brush colour (left button); a map tool turns it off");
  brushColour_ = new QPushButton(mapBox);
  brushColour_->setObjectName("brushColour");
  brushRadius_ = new QSpinBox(mapBox);
  brushRadius_->setObjectName("brushRadius");
  brushRadius_->setRange(0, 4);
  brushRadius_->setPrefix("radius ");
  GuardWheel(brushRadius_);
  brushRow->addWidget(brush_);
  brushRow->addWidget(brushColour_, 1);
  brushRow->addWidget(brushRadius_);
  mapForm->addRow("Brush", brushRow);
  PaintSwatch(brushColour_, static_cast<uint32_t>(overlay_->brushColour().rgb()));
  connect(bakeButton, &QPushButton::clicked, this, [this] { bake(); });
  connect(showLightmap_, &QCheckBox::toggled, this, [this](bool on) { overlay_->setShown(on); });
  connect(brush_, &QPushButton::toggled, this, [this](bool on) {
    overlay_->setBrush(on);
    // Painting needs the overlay in sight, so the brush switches it on. Releasing the brush leaves
    // it shown.
    if (on) showLightmap_->setChecked(true);
  });
  connect(brushColour_, &QPushButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(overlay_->brushColour(), this, "Lightmap brush colour");
    // An invalid colour means the dialog was cancelled; brush and swatch stay as they were.
    if (!c.isValid()) return;
    overlay_->setBrushColour(c);
    PaintSwatch(brushColour_, static_cast<uint32_t>(c.rgb()));
  });
  connect(brushRadius_, &QSpinBox::valueChanged, this, [this](int r) { overlay_->setBrushRadius(r); });
  return mapBox;
}

QLayout* LightingDock::buildAnimation(QWidget* body) {
  auto* animationRow = new QHBoxLayout;
  play_ = new QPushButton("Play lights", body);
  play_->setObjectName("playLights");
  play_->setCheckable(true);
  play_->setToolTip("Run the light animation in the live view (62.5 ticks a second)");
  tickLabel_ = new QLabel(body);
  tickLabel_->setObjectName("lightTickLabel");
  animationRow->addWidget(play_);
  animationRow->addWidget(tickLabel_, 1);
  // 1000 / 16 gives the 62.5 ticks a second.
  animation_.setInterval(16);
  animation_.setTimerType(Qt::PreciseTimer);
  connect(play_, &QPushButton::toggled, this, [this](bool on) { setPlaying(on); });
  // The tick is worked out from the time elapsed since the start and not counted per timeout, so a
  // late or lost timeout makes the lights jump ahead rather than run slow.
  connect(&animation_, &QTimer::timeout, this, [this] {
    setLightTick(LightTickAfter(startTick_, static_cast<uint64_t>(clock_.elapsed())));
  });
  return animationRow;
}

void LightingDock::followModel() {
  connect(model_, &EditorModel::levelChanged, this, [this] { refresh(); });
  connect(model_, &EditorModel::fileChanged, this, [this] {
    refresh();
    // Replaces a base typed by hand. With ambient 40 before and after, and 90 typed as the base,
    // the ambient box sends no signal and the 90 would stay.
    bakeBase_->setValue(static_cast<int>(model_->level().lighting.ambient));
  });
  // Another level, or a map tool chosen: the brush no longer holds the map.
  connect(model_, &EditorModel::levelReplaced, this, [this] { brush_->setChecked(false); });
  // Unchecking the button emits toggled, and that handler takes the brush from the overlay. If it
  // is already up, nothing happens.
  connect(model_, &EditorModel::toolChanged, this, [this] { brush_->setChecked(false); });
  connect(model_, &EditorModel::viewChanged, this, [this] { tickLabel_->setText(QString("tick %1").arg(model_->view().lightTick)); });
  connect(model_, &EditorModel::selectionChanged, this, [this] {
    const Selection& s = model_->selection();
    // Only a single selected light has a row to show; with several objects or another kind the
    // table keeps its current row.
    if (s.objects.size() == 1 && s.objects[0].kind == ObjectKind::kLight && lights_->currentRow() != s.objects[0].index) {
      // Selecting a row emits currentCellChanged, which would otherwise select the light in the
      // model again from inside its own signal.
      refreshing_ = true;
      lights_->selectRow(s.objects[0].index);
      refreshing_ = false;
    }
  });
}

uint32_t LightingDock::lightTick() const { return model_->view().lightTick; }

// The live view's own tick field follows, so its tool bar and the dock agree.
void LightingDock::setLightTick(uint32_t tick) {
  // The search covers the window the dock is in. A floating dock is a window of its own, so the
  // field is not found there and the tick goes straight to the model.
  if (auto* spin = window()->findChild<QSpinBox*>("lightTick")) {
    spin->setValue(static_cast<int>(tick));
  } else {
    // Copies the whole view and changes one member, so the camera and the other settings survive.
    ViewSettings v = model_->view();
    v.lightTick = tick;
    model_->setView(v);
  }
}

void LightingDock::setPlaying(bool playing) {
  // Ends the recursion: setChecked below emits toggled, which calls this method again with the
  // same value. It works because the timer is started or stopped before the button is touched.
  if (playing == animation_.isActive()) return;
  if (playing) {
    // Playing goes on from the tick now shown: stopped at 300, it starts from 300 again, with the
    // clock back at zero.
    startTick_ = lightTick();
    clock_.start();
    animation_.start();
  } else {
    animation_.stop();
  }
  // Differs only when the call did not come from the button itself.
  if (play_->isChecked() != playing) play_->setChecked(playing);
  play_->setText(playing ? "Stop lights" : "Play lights");
}

// Bakes from the value in the base box, which may differ from the level's ambient. A false result
// means the lightmap was already the same, which is reported and not treated as an error.
void LightingDock::bake() {
  if (BakeLightmapInto(model_->document(), AmbientGrey(static_cast<uint32_t>(bakeBase_->value()))))
    model_->report("Baked the lightmap from the static lights");
  else
    model_->report("The baked lightmap is the one the level has already");
}

// Copies the level into the widgets. The flag stays set until the lights are done, because setting
// a changed value emits the same signals as a user's entry.
void LightingDock::refresh() {
  refreshing_ = true;
  const LightingHeader& h = model_->level().lighting;
  // A mode above 2 is shown as the last item. As no edit is made during a refresh, the stored
  // number stays as it is.
  mode_->setCurrentIndex(static_cast<int>(std::min<uint32_t>(h.mode, 2)));
  ambient_->setValue(static_cast<int>(h.ambient));
  flashlight_->setChecked(h.flashlightOn != 0);
  range_->setValue(static_cast<int>(h.flashlightRange));
  intensity_->setValue(static_cast<int>(h.flashlightIntensity));
  cone_->setValue(static_cast<int>(h.flashlightCone));
  // Lights change the picture only with lighting on; a new level has it off.
  const bool off = h.mode == 0;
  hint_->setText(off ? "Lighting is off in this level: lights and the lightmap show in the game and the live view "
                       "only once Mode is \"Baked lightmap\" or \"Lightmap and dynamic lights\"."
                     : QString());
  hint_->setVisible(off);
  rebuildLights();
  refreshing_ = false;
}

void LightingDock::rebuildLights() {
  const std::vector<LightRecord>& lights = model_->level().lights;
  // The cell widgets are made once per row and only their values follow
  // later changes, so a widget never goes while its own signal runs.
  if (lights_->rowCount() != static_cast<int>(lights.size())) {
    // Rows come and go only at the end, so the row number held by a cell's handlers stays right.
    // Going from 3 lights to 5 makes rows 3 and 4; going back makes none and drops the last two.
    // If light 1 of 3 is deleted, row 2 goes and row 1 takes the values of the former light 2.
    const int before = lights_->rowCount();
    lights_->setRowCount(static_cast<int>(lights.size()));
    for (int row = before; row < static_cast<int>(lights.size()); ++row) makeLightRow(row);
    // Rows are numbered from 0, as the checks name lights.
    QStringList numbers;
    for (int row = 0; row < lights_->rowCount(); ++row) numbers << QString::number(row);
    lights_->setVerticalHeaderLabels(numbers);
  }
  for (int row = 0; row < static_cast<int>(lights.size()); ++row) {
    const LightRecord& l = lights[static_cast<size_t>(row)];
    // The casts here and below are unchecked and rely on makeLightRow having put exactly this kind
    // of widget in each column. A change there needs the same change here.
    auto* type = static_cast<QComboBox*>(lights_->cellWidget(row, kType));
    const QSignalBlocker blockType(type);
    // The list position need not equal the type's number, so the type is looked up. One that is
    // not in the table leaves the box unchanged.
    for (int i = 0; i < kLightTypeCount; ++i)
      if (kLightTypes[static_cast<size_t>(i)].type == l.type) type->setCurrentIndex(i);
    for (int column = kX; column <= kIntensity; ++column) {
      auto* spin = static_cast<QSpinBox*>(lights_->cellWidget(row, column));
      const QSignalBlocker block(spin);
      spin->setValue(static_cast<int>(LightValue(l, kFieldOf[column])));
    }
    PaintSwatch(static_cast<QPushButton*>(lights_->cellWidget(row, kColour)), l.colour);
    // In the order of the columns from kActive on, and the same as the array in makeLightRow;
    // otherwise a box would show one flag and edit another.
    const uint32_t bits[] = {kLightActive, kLightNeedsSight, kLightFlicker};
    for (int k = 0; k < 3; ++k) {
      auto* box = static_cast<QCheckBox*>(lights_->cellWidget(row, kActive + k));
      const QSignalBlocker block(box);
      box->setChecked((l.flags & bits[k]) != 0);
    }
  }
}

// Makes the widgets of one row and leaves their values to rebuildLights. The handlers keep the row
// number, not a reference to the light, and look the light up anew each time.
void LightingDock::makeLightRow(int row) {
  auto edit = [this, row](int field, uint32_t value) {
    // The row is compared with the level's current count, as the level may have lost lights before
    // the table follows.
    if (refreshing_ || static_cast<size_t>(row) >= model_->level().lights.size()) return;
    const std::string problem = EditLightField(model_->document(), static_cast<size_t>(row), field, value);
    if (!problem.empty()) model_->report(QString::fromStdString(problem));
  };
  auto* type = new QComboBox(lights_);
  for (const LightTypeInfo& t : kLightTypes) type->addItem(t.name);
  GuardWheel(type);
  type->setToolTip("Static lights are baked into the lightmap; steady and pulse lights shine in dynamic lighting");
  // Turns the list position back into the type's number, the reverse of the lookup in
  // rebuildLights.
  connect(type, &QComboBox::currentIndexChanged, this, [=, this](int i) { edit(5, kLightTypes[static_cast<size_t>(i)].type); });
  lights_->setCellWidget(row, kType, type);
  for (int column = kX; column <= kIntensity; ++column) {
    auto* spin = RangeSpin(lights_, kFieldOf[column]);
    spin->setFrame(false);
    GuardWheel(spin);
    const int field = kFieldOf[column];
    connect(spin, &QSpinBox::valueChanged, this, [=, this](int v) { edit(field, static_cast<uint32_t>(v)); });
    lights_->setCellWidget(row, column, spin);
  }
  auto* colour = new QPushButton(lights_);
  connect(colour, &QPushButton::clicked, this, [=, this] {
    if (static_cast<size_t>(row) >= model_->level().lights.size()) return;
    const QColor c = QColorDialog::getColor(QColor::fromRgb(model_->level().lights[static_cast<size_t>(row)].colour), this,
                                            "Light colour");
    // The dialog runs its own event loop, so the level can change while it is open; edit checks
    // the row once more. QColor's rgb() carries alpha in the top byte, and the mask turns
    // 0xFF3080FF into 0x3080FF.
    if (c.isValid()) edit(7, static_cast<uint32_t>(c.rgb()) & 0xFFFFFF);
  });
  lights_->setCellWidget(row, kColour, colour);
  const uint32_t bits[] = {kLightActive, kLightNeedsSight, kLightFlicker};
  const char* tips[] = {"The light shines", "Lights only what it can see", "Its intensity jitters"};
  for (int k = 0; k < 3; ++k) {
    auto* box = new QCheckBox(lights_);
    box->setToolTip(tips[k]);
    const uint32_t bit = bits[k];
    connect(box, &QCheckBox::toggled, this, [=, this](bool on) {
      if (static_cast<size_t>(row) >= model_->level().lights.size()) return;
      // Reads the flags at the moment of the click so that the other bits are kept. With flags 5
      // and bit 2, switching on gives 7 and switching off gives 5 again.
      const uint32_t flags = model_->level().lights[static_cast<size_t>(row)].flags;
      edit(6, on ? (flags | bit) : (flags & ~bit));
    });
    lights_->setCellWidget(row, kActive + k, box);
  }
}

}  // namespace editor
