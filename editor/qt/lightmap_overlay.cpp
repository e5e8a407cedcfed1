/*
 * Draws the level's lightmap as a grid of coloured squares over the map and turns left-button
 * strokes into lightmap edits. A press takes a new merge key, the moves paint under that key, and
 * the release ends the merge. Colours are read from the model at each paint, so levelChanged only
 * has to ask for a repaint.
 */
#include "editor/qt/lightmap_overlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "editor/core/authoring_edits.h"
#include "editor/core/lighting_model.h"
#include "editor/qt/map_view.h"
#include "world/tile_codes.h"

namespace editor {
namespace {

// Merge keys of brush strokes, apart from the map's own.
int NextStrokeKey() {
  // Incremented before use: the first stroke gets 0x4C4D0001, and no two strokes share a key.
  static int key = 0x4C4D0000;
  return ++key;
}

}  // namespace

LightmapOverlay::LightmapOverlay(EditorModel* model, MapView* map) : QWidget(map), model_(model), map_(map) {
  setObjectName("lightmapOverlay");
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(map->rect());
  map->installEventFilter(this);
  connect(model_, &EditorModel::levelChanged, this, [this] { if (shown_) update(); });
  updateMouseThrough();
  hide();
}

// While the brush is on the widget stays visible even with shown false: paintEvent then draws
// nothing, but strokes still arrive.
void LightmapOverlay::setShown(bool shown) {
  shown_ = shown;
  setVisible(shown_ || brush_);
  update();
}

// Switching the brush on also shows the lightmap; switching it off leaves the lightmap shown.
void LightmapOverlay::setBrush(bool on) {
  brush_ = on;
  if (on) shown_ = true;
  setVisible(shown_ || brush_);
  setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
  updateMouseThrough();
  update();
}

void LightmapOverlay::updateMouseThrough() { setAttribute(Qt::WA_TransparentForMouseEvents, !brush_); }

bool LightmapOverlay::eventFilter(QObject* watched, QEvent* event) {
  // The layer covers the map; it is drawn again whenever the map is.
  if (watched == map_ && event->type() == QEvent::Resize) setGeometry(map_->rect());
  // False lets the map handle its own events as well.
  return false;
}

bool LightmapOverlay::cellAt(QPointF point, int& cx, int& cy) const {
  const QPointF w = map_->toWorld(point);
  // Tested before the casts, which round toward zero and would turn -0.5 into cell 0. The map is
  // 32 cells of 64 units, so x = 130 gives cell 2.
  if (w.x() < 0 || w.y() < 0 || w.x() >= 2048 || w.y() >= 2048) return false;
  cx = static_cast<int>(w.x()) / 64;
  cy = static_cast<int>(w.y()) / 64;
  return true;
}

void LightmapOverlay::paintEvent(QPaintEvent*) {
  if (!shown_) return;
  QPainter p(this);
  const LevelData& level = model_->level();
  const double z = map_->zoom();
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx) {
      const QPoint c = map_->cellCentre(cx, cy);
      const QRectF r(c.x() - z / 2, c.y() - z / 2, z, z);
      // Only open cells show their light: a wall takes the light of the cell in front of it.
      const uint8_t code = level.Tile(cx, cy);
      if (!IsStandableTile(code)) continue;
      const uint32_t colour = level.lightmap[static_cast<size_t>(CellIndex(cx, cy))];
      QColor q((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
      q.setAlpha(215);
      p.fillRect(r.adjusted(z * 0.08, z * 0.08, -z * 0.08, -z * 0.08), q);
    }
}

void LightmapOverlay::paintAt(QPointF point) {
  int cx, cy;
  if (!cellAt(point, cx, cy)) return;
  // rgb() carries alpha in its top byte; the mask leaves 0xRRGGBB, so the default 255, 200, 140
  // becomes 0xFFC88C.
  const uint32_t colour = static_cast<uint32_t>(colour_.rgb()) & 0xFFFFFF;
  PaintLightmapCells(model_->document(), BrushCells(cx, cy, radius_), colour, mergeKey_);
}

void LightmapOverlay::mousePressEvent(QMouseEvent* event) {
  if (!brush_ || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  stroking_ = true;
  mergeKey_ = NextStrokeKey();
  paintAt(event->position());
}

void LightmapOverlay::mouseMoveEvent(QMouseEvent* event) {
  if (!stroking_) {
    event->ignore();
    return;
  }
  paintAt(event->position());
}

void LightmapOverlay::mouseReleaseEvent(QMouseEvent* event) {
  if (!stroking_) {
    event->ignore();
    return;
  }
  stroking_ = false;
  model_->document().EndMerge();
}

}  // namespace editor
