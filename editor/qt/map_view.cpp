/*
 * The widget that shows the 32 by 32 level and takes the mouse and keys on it. Tiles are drawn
 * into the image tiles_, which paintEvent copies before it paints camera, objects and selection on
 * top. Mouse events become MapPointers for the current tool; its edits go to the document, and the
 * model's signals bring the changes back here. The handlers compare the model with copies of what
 * was last shown and repaint only the places that differ. origin_ and zoom_ place everything on
 * the widget, so whoever changes them must call invalidateTiles.
 */
#include "editor/qt/map_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/core/edits.h"
#include "editor/core/vocabulary.h"
#include "world/tile_codes.h"
#include "world/grid_units.h"

namespace editor {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Takes 0xRRGGBB: 0xFF8000 gives 255, 128, 0. Higher bits are ignored.
QColor FromRgb(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// 512 steps make a full turn. As y grows downwards on the widget, 128 points down.
double AngleRadians(int angle) { return ReduceAngle(angle) * 2.0 * kPi / 512.0; }

}  // namespace

MapView::MapView(EditorModel* model, QWidget* parent) : QWidget(parent), model_(model) {
  // Without tracking, Qt sends moves only while a button is held, and the cell under the pointer
  // could not be followed.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background before a paint, so paintEvent must cover every pixel it is
  // asked for. The tile image does that, as drawTiles fills its ground first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setObjectName("mapView");
  textureColours_.assign(16, QColor(128, 128, 128));
  // These copies are what the handlers below compare against, so they are taken before the signals
  // are connected.
  shownLevel_ = model_->level();
  shownView_ = model_->view();
  connect(model_, &EditorModel::levelChanged, this, [this] { levelChanged(); });
  connect(model_, &EditorModel::selectionChanged, this, [this] { selectionChanged(); });
  connect(model_, &EditorModel::viewChanged, this, [this] { viewChanged(); });
  tool_ = MakeMapTool(model_->tool(), this);
  connect(model_, &EditorModel::toolChanged, this, [this] {
    const Tool t = model_->tool();
    // Remembers the last tool that was not the pick tool, which PickTool goes back to after a
    // click.
    if (t != Tool::kPick) toolBeforePick_ = t;
    // A drag in progress ends with the tool that began it.
    if (dragging_) finishDrag(MapPointer{lastPointer_, cellAt(lastPointer_), worldAt(lastPointer_), dragButton_, {}});
    // Destroys the old tool, so it must come after finishDrag, which still calls release on it.
    tool_ = MakeMapTool(t, this);
    setCursor(t == Tool::kSelect ? Qt::ArrowCursor : t == Tool::kPick ? Qt::PointingHandCursor : Qt::CrossCursor);
  });
  setCursor(Qt::CrossCursor);
}

void MapView::setTextureColours(const std::vector<uint32_t>& colours) {
  textureColours_.clear();
  for (uint32_t c : colours) textureColours_.push_back(FromRgb(c));
  // tileColour looks up code & 15 without a test, so the list must have 16 entries: a short one is
  // filled with grey, a long one is cut.
  textureColours_.resize(16, QColor(128, 128, 128));
  invalidateTiles();
}

QColor MapView::tileColour(uint8_t code) const {
  // Empty cells and open doors take their colour from the floor; levelChanged relies on this when
  // it redraws everything after a change of floor colour.
  if (code == kTileEmpty) return FromRgb(model_->level().floorColour & 0xFFFFFF).lighter(130);
  if (code == kTileOpenDoor) return FromRgb(model_->level().floorColour & 0xFFFFFF).lighter(130);
  if (code == kTileGlass) return FromRgb(kMapGlassColour);
  if (code == kTilePortal) return FromRgb(kMapPortalColour);
  // The low four bits choose the colour, so it repeats every 16 codes.
  return textureColours_[code & 15];
}

// ---- Geometry --------------------------------------------------------------------

QPoint MapView::cellCentre(int cx, int cy) const {
  // Rounded to a whole pixel: with the origin at 10 and zoom 20, column 3 has its centre at 10 +
  // 3.5 * 20 = 80.
  return QPointF(origin_.x() + (cx + 0.5) * zoom_, origin_.y() + (cy + 0.5) * zoom_).toPoint();
}

// A cell is 64 world units wide and zoom_ pixels on the widget. With the origin at 10 and zoom 20,
// x 96 lies at 10 + 30 = 40.
QPoint MapView::worldPoint(int x, int y) const {
  return QPointF(origin_.x() + x * zoom_ / 64.0, origin_.y() + y * zoom_ / 64.0).toPoint();
}

// The inverse of worldPoint, but neither rounded nor clamped, so it also gives places beyond the
// map.
QPointF MapView::toWorld(QPointF w) const { return (w - origin_) * (64.0 / zoom_); }

Cell MapView::cellAt(QPointF w) const {
  const QPointF g = (w - origin_) / zoom_;
  // floor and not a plain cast: just left of the map -0.3 must become column -1, where a cast
  // would give column 0.
  return Cell{static_cast<int>(std::floor(g.x())), static_cast<int>(std::floor(g.y()))};
}

WorldPoint MapView::worldAt(QPointF w) const {
  const QPointF p = toWorld(w);
  // The map is 32 * 64 = 2048 units wide, so 2047 is the last one. Points outside move to the
  // nearest edge.
  return WorldPoint{std::clamp(static_cast<int>(std::lround(p.x())), 0, 2047),
                    std::clamp(static_cast<int>(std::lround(p.y())), 0, 2047)};
}

void MapView::zoomBy(double factor, QPointF around) {
  const double z = std::clamp(zoom_ * factor, 4.0, 96.0);
  // Keeps the place under around where it is. With the origin at 10, around at 110 and zoom going
  // from 20 to 24, the origin becomes 110 - 100 * 1.2 = -10, and column 5 still begins at 110. It
  // needs the old zoom_, so zoom_ is set afterwards; using the clamped z keeps the map still at
  // the zoom limits.
  origin_ = around - (around - origin_) * (z / zoom_);
  zoom_ = z;
  // From here on resizeEvent leaves the zoom alone.
  fitted_ = true;
  invalidateTiles();
}

void MapView::fitToWindow() {
  // Whole pixels per cell with 16 pixels to spare: a 600 by 500 widget gives 484 / 32, rounded
  // down to 15, and the 480 pixel map starts at 60, 10. In a very small widget the zoom stays at 4
  // and the map sticks out.
  zoom_ = std::max(4.0, std::floor((std::min(width(), height()) - 16) / 32.0));
  origin_ = QPointF((width() - 32 * zoom_) / 2, (height() - 32 * zoom_) / 2);
  fitted_ = true;
  invalidateTiles();
}

void MapView::resizeEvent(QResizeEvent*) {
  invalidateTiles();
  if (!fitted_) {
    fitToWindow();
    fitted_ = false;  // keep fitting until the author zooms or pans
  }
}

// ---- Drawing ---------------------------------------------------------------------

void MapView::invalidateTiles() {
  // Nothing is drawn here. The next paintEvent redraws the image, so several calls in a row cost
  // one redraw.
  tilesValid_ = false;
  update();
}

QRectF MapView::cellRectF(int cx, int cy) const {
  return QRectF(origin_.x() + cx * zoom_, origin_.y() + cy * zoom_, zoom_, zoom_);
}

void MapView::redrawTiles(const QRectF& area) {
  if (!tilesValid_) return;  // the next paint draws them all
  QPainter p(&tiles_);
  const QRectF clip = area.adjusted(-2, -2, 2, 2);
  // The clip matters for the grid lines, which drawTiles draws across the whole map: they are
  // translucent and would grow darker outside the area, where the tiles under them are not filled
  // again.
  p.setClipRect(clip);
  drawTiles(p, clip);
}

void MapView::paintEvent(QPaintEvent* event) {
  // The image must have the widget's size, or the copy below would leave parts of the widget
  // unpainted.
  if (!tilesValid_ || tiles_.size() != size()) {
    tiles_ = QImage(size(), QImage::Format_RGB32);
    QPainter t(&tiles_);
    drawTiles(t, QRectF(rect()));
    tilesValid_ = true;
    // The image now shows this level, so the next comparison in levelChanged has to start from it.
    shownLevel_ = model_->level();
  }
  const QRect area = event->rect();
  painted_ += event->region();
  QPainter p(this);
  p.drawImage(area, tiles_, area);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn before the objects, so the cone never hides one.
  if (cameraBounds(model_->view()).intersects(area)) drawCamera(p);
  drawObjects(p, area);
  drawSelectionAndDrag(p);
}

void MapView::drawTiles(QPainter& p, const QRectF& clip) const {
  const LevelData& level = model_->level();
  const double z = zoom_;
  p.fillRect(clip, QColor(40, 42, 48));
  QFont small = font();
  small.setPixelSize(std::max(7, static_cast<int>(z * 0.45)));
  p.setFont(small);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Lets redrawTiles pay only for the cells it touches.
      if (!cellRectF(x, y).intersects(clip)) continue;
      const uint8_t code = level.Tile(x, y);
      const QRectF r(origin_.x() + x * z, origin_.y() + y * z, z, z);
      p.fillRect(r, tileColour(code));
      const double inset = std::max(1.5, z * 0.12);
      switch (kTiles[code].role) {
        case kRoleClosedDoor: {
          // Leaves 0.38 of the cell free above and below: at zoom 50 the bar is 12 pixels high,
          // between 19 and 19.
          p.fillRect(r.adjusted(0, z * 0.38, 0, -z * 0.38), QColor(255, 150, 30));
          p.setPen(QPen(QColor(255, 150, 30), std::max(1.0, z / 10)));
          p.drawRect(r.adjusted(inset, inset, -inset, -inset));
          break;
        }
        case kRoleOpenDoor:
          p.setPen(QPen(QColor(255, 150, 30), std::max(1.0, z / 14), Qt::DashLine));
          p.drawRect(r.adjusted(inset, inset, -inset, -inset));
          break;
        case kRoleGlass:
          p.setPen(QPen(QColor(230, 250, 255), std::max(1.0, z / 16)));
          p.drawLine(r.topLeft() + QPointF(inset, z * 0.6), r.topLeft() + QPointF(z * 0.6, inset));
          p.drawLine(r.topLeft() + QPointF(z * 0.4, z - inset), r.topLeft() + QPointF(z - inset, z * 0.4));
          break;
        case kRolePortal:
          p.setPen(QPen(QColor(255, 60, 255), std::max(1.5, z / 8)));
          p.drawRect(r.adjusted(inset, inset, -inset, -inset));
          break;
        case kRoleWall:  // the walls drawn with a sprite's texture are crossed
          if (!IsSpriteTextureWall(code)) break;
          p.setPen(QPen(QColor(0, 0, 0, 150), std::max(1.0, z / 14)));
          p.drawLine(r.topLeft() + QPointF(inset, inset), r.bottomRight() - QPointF(inset, inset));
          p.drawLine(r.topRight() + QPointF(-inset, inset), r.bottomLeft() + QPointF(inset, -inset));
          break;
        case kRoleEmpty:
          break;
      }
    }
  }
  // In cells smaller than 8 pixels the lines would cover too much of the colours.
  if (z >= 8) {
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    for (int i = 0; i <= 32; ++i) {
      p.drawLine(QPointF(origin_.x() + i * z, origin_.y()), QPointF(origin_.x() + i * z, origin_.y() + 32 * z));
      p.drawLine(QPointF(origin_.x(), origin_.y() + i * z), QPointF(origin_.x() + 32 * z, origin_.y() + i * z));
    }
  }
  p.setPen(QPen(QColor(200, 200, 210), 1));
  p.drawRect(QRectF(origin_, QSizeF(32 * z, 32 * z)));
}

void MapView::drawObjects(QPainter& p, const QRect& area) const {
  const LevelData& level = model_->level();
  const double unit = zoom_ / 64.0;
  // Lights: their reach first, under everything else.
  for (const LightRecord& l : level.lights) {
    // Skipping is right only while lightBounds covers all that is drawn for a light, its star
    // included. The same holds for the bounds of entities and the start below.
    if (!lightBounds(l).intersects(area)) continue;
    const QPointF c = worldPoint(static_cast<int>(l.x), static_cast<int>(l.y));
    QColor colour = (l.flags & kLightActive) ? FromRgb(l.colour) : QColor(130, 130, 130);
    QPen pen(colour, 1.5, l.type == kLightStatic ? Qt::DotLine : l.type == kLightPulse ? Qt::DashLine : Qt::SolidLine);
    p.setPen(pen);
    QColor fill = colour;
    fill.setAlpha(28);
    p.setBrush(fill);
    p.drawEllipse(c, l.radius * unit, l.radius * unit);
  }
  // Never smaller than 4 pixels, so markers can still be seen when zoomed far out.
  const double r = std::max(4.0, zoom_ * 0.32);
  QFont bold = font();
  bold.setBold(true);
  bold.setPixelSize(std::max(8, static_cast<int>(r * 1.3)));
  p.setFont(bold);
  // A second pass over the lights, so that no light's reach covers another's star.
  for (const LightRecord& l : level.lights) {
    if (!lightBounds(l).intersects(area)) continue;
    const QPointF c = worldPoint(static_cast<int>(l.x), static_cast<int>(l.y));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush((l.flags & kLightActive) ? FromRgb(l.colour) : QColor(130, 130, 130));
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
      // Ten points 36 degrees apart, beginning at the top, in turn at the full radius and at 0.45
      // of it, make a star with five tips.
      const double a = i * kPi / 5 - kPi / 2, rr = (i % 2 ? 0.45 : 1.0) * r;
      const QPointF q = c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
      if (i == 0) star.moveTo(q);
      else star.lineTo(q);
    }
    star.closeSubpath();
    p.drawPath(star);
  }
  for (const EntityRecord& e : level.entities) {
    if (!entityBounds(e).intersects(area)) continue;
    const int kind = EntityKindOf(e);
    const QPointF c = worldPoint(e.x, e.y);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(e.texture == 0 ? QColor(90, 90, 90) : FromRgb(kEntityKinds[static_cast<size_t>(kind)].mapColour));
    p.drawEllipse(c, r, r);
    p.setPen(kind == 2 ? QColor(200, 30, 30) : Qt::black);
    p.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter, QString(QChar(kEntityKinds[static_cast<size_t>(kind)].letter)));
  }
  for (size_t i = 0; i < level.portals.size(); ++i) {
    const PortalRecord& portal = level.portals[i];
    const QPointF c = cellCentre(portal.cellX, portal.cellY);
    p.setPen(QColor(255, 160, 255));
    // The number is the portal's index in the level, so it changes when an earlier portal is
    // removed.
    p.drawText(QRectF(c.x() - zoom_ / 2, c.y() - zoom_ / 2, zoom_, zoom_), Qt::AlignCenter, QString::number(i));
  }
  // The start: a green arrow the way the player looks.
  if (!startBounds(level).intersects(area)) return;
  const QPointF s = cellCentre(static_cast<int>(level.startX), static_cast<int>(level.startY));
  const double a = AngleRadians(static_cast<int>(level.startAngle));
  const double len = std::max(6.0, zoom_ * 0.42);
  const QPointF tip = s + QPointF(std::cos(a), std::sin(a)) * len;
  // 2.5 radians, about 143 degrees, to either side of the tip put the two tails behind the centre;
  // going through s between them cuts the notch.
  const QPointF left = s + QPointF(std::cos(a + 2.5), std::sin(a + 2.5)) * len;
  const QPointF right = s + QPointF(std::cos(a - 2.5), std::sin(a - 2.5)) * len;
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(60, 220, 80));
  p.drawPolygon(QPolygonF({tip, left, s, right}));
}

void MapView::drawCamera(QPainter& p) const {
  const ViewSettings& v = model_->view();
  const QPointF c = worldPoint(v.cameraX, v.cameraY);
  const double a = AngleRadians(v.cameraAngle);
  const double half = 30.0 * kPi / 180.0;  // the view is 60 degrees wide
  // Three cells long. cameraBounds uses the same 3.0, so change both together or parts of an old
  // cone stay on the map.
  const double len = zoom_ * 3.0;
  QColor cone(80, 230, 255, 50);
  p.setPen(QPen(QColor(80, 230, 255), 1.5));
  p.setBrush(cone);
  p.drawPolygon(QPolygonF({c, c + QPointF(std::cos(a - half), std::sin(a - half)) * len,
                           c + QPointF(std::cos(a + half), std::sin(a + half)) * len}));
  p.setBrush(QColor(80, 230, 255));
  p.drawEllipse(c, 3.5, 3.5);
}

void MapView::drawSelectionAndDrag(QPainter& p) const {
  const LevelData& level = model_->level();
  const Selection& sel = model_->selection();
  p.setBrush(Qt::NoBrush);
  const double r = std::max(6.0, zoom_ * 0.5);
  for (ObjectRef ref : sel.objects) {
    // The selection can still name an object that an edit has removed, and such a one has no
    // position to ask for.
    if (!ObjectExists(level, ref)) continue;
    const WorldPoint w = ObjectPosition(level, ref);
    const QPointF c = worldPoint(w.x, w.y);
    // Solid black under dashed white shows up on light and dark tiles alike.
    p.setPen(QPen(Qt::black, 3));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
    p.drawEllipse(c, r, r);
  }
  // Both corners of a CellRect belong to it, so {3, 4, 3, 4} is one cell, as used for the hovered
  // cell below.
  auto cellRect = [this](CellRect c) {
    return QRectF(origin_.x() + c.x0 * zoom_, origin_.y() + c.y0 * zoom_, c.width() * zoom_, c.height() * zoom_);
  };
  if (!sel.tiles.empty()) {
    p.setBrush(QColor(255, 255, 255, 40));
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(cellRect(sel.tiles));
    p.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
    p.drawRect(cellRect(sel.tiles));
  }
  if (dragging_) tool_->paintOver(p);
  if (InGrid(hoverCell_.x, hoverCell_.y) && !panning_) {
    // Set again because the tile selection or the tool's preview may have left a brush that would
    // fill the cell.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.drawRect(cellRect(CellRect{hoverCell_.x, hoverCell_.y, hoverCell_.x, hoverCell_.y}));
  }
}

// ---- What changed ------------------------------------------------------------------

namespace {

// toAlignedRect rounds outwards, and 3 more pixels leave room for pen width and smoothed edges.
QRect Around(QPointF c, double r) { return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect().adjusted(-3, -3, 3, 3); }

template <typename T>
bool SameRecords(const std::vector<T>& a, const std::vector<T>& b, size_t i) {
  // An index beyond the end of either list counts as different, so added and removed records are
  // repainted too. Comparing bytes is meant for plain records only, not for types that own memory.
  return i < a.size() && i < b.size() && std::memcmp(&a[i], &b[i], sizeof(T)) == 0;
}

}  // namespace

// Used both to skip objects in drawObjects and to repaint them in levelChanged, so it has to cover
// everything drawn for an entity; if it is too small, traces stay behind when the entity moves.
QRect MapView::entityBounds(const EntityRecord& e) const {
  return Around(worldPoint(e.x, e.y), std::max(6.0, zoom_ * 0.5) + 2);  // the disc and its selection ring
}

QRect MapView::lightBounds(const LightRecord& l) const {
  const double reach = l.radius * zoom_ / 64.0;
  // The reach of a small light can be less than its selection ring, so the larger one counts.
  return Around(worldPoint(static_cast<int>(l.x), static_cast<int>(l.y)), std::max({reach, std::max(6.0, zoom_ * 0.5), 4.0}) + 2);
}

QRect MapView::startBounds(const LevelData& level) const {
  return Around(cellCentre(static_cast<int>(level.startX), static_cast<int>(level.startY)), std::max(6.0, zoom_ * 0.5) + 2);
}

QRect MapView::cameraBounds(const ViewSettings& v) const { return Around(worldPoint(v.cameraX, v.cameraY), zoom_ * 3.0 + 4); }

QRect MapView::selectionBounds(const Selection& sel) const {
  const LevelData& level = model_->level();
  QRect r;
  for (ObjectRef ref : sel.objects) {
    if (!ObjectExists(level, ref)) continue;
    const WorldPoint w = ObjectPosition(level, ref);
    r |= Around(worldPoint(w.x, w.y), std::max(6.0, zoom_ * 0.5) + 2);
  }
  if (!sel.tiles.empty())
    r |= QRectF(origin_.x() + sel.tiles.x0 * zoom_, origin_.y() + sel.tiles.y0 * zoom_, sel.tiles.width() * zoom_,
                sel.tiles.height() * zoom_).toAlignedRect().adjusted(-3, -3, 3, 3);
  return r;
}

// Works out what differs between the level last shown and the level now, and repaints only that.
// Lists are compared by index, so removing an early record also repaints those that moved up.
void MapView::levelChanged() {
  const LevelData& now = model_->level();
  const LevelData& was = shownLevel_;
  // Colours of the open tiles follow the floor: everything is drawn again.
  if (now.floorColour != was.floorColour) {
    shownLevel_ = now;
    invalidateTiles();
    return;
  }
  QRegion dirty;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (now.Tile(x, y) != was.Tile(x, y)) dirty += cellRectF(x, y).toAlignedRect().adjusted(-2, -2, 2, 2);
  // Must run while dirty holds only tiles: objects are not part of the image, so their places,
  // added below, need a repaint but no new tiles.
  for (const QRect& r : dirty) redrawTiles(r);
  for (size_t i = 0; i < std::max(now.entities.size(), was.entities.size()); ++i) {
    if (SameRecords(now.entities, was.entities, i)) continue;
    // Both places are needed, the new one to draw the entity and the old one to wipe it away.
    if (i < now.entities.size()) dirty += entityBounds(now.entities[i]);
    if (i < was.entities.size()) dirty += entityBounds(was.entities[i]);
  }
  for (size_t i = 0; i < std::max(now.lights.size(), was.lights.size()); ++i) {
    if (SameRecords(now.lights, was.lights, i)) continue;
    if (i < now.lights.size()) dirty += lightBounds(now.lights[i]);
    if (i < was.lights.size()) dirty += lightBounds(was.lights[i]);
  }
  for (size_t i = 0; i < std::max(now.portals.size(), was.portals.size()); ++i) {
    if (SameRecords(now.portals, was.portals, i)) continue;
    for (const LevelData* l : {&now, &was})
      if (i < l->portals.size()) dirty += cellRectF(l->portals[i].cellX, l->portals[i].cellY).toAlignedRect().adjusted(-2, -2, 2, 2);
  }
  if (now.startX != was.startX || now.startY != was.startY || now.startAngle != was.startAngle) {
    dirty += startBounds(now);
    dirty += startBounds(was);
  }
  // The selection's rings follow objects that moved.
  dirty += selectionBounds(model_->selection());
  // was refers to shownLevel_, so this copy has to wait until all comparisons are done.
  shownLevel_ = now;
  update(dirty);
  // The status bar names what is under the pointer now, not before the edit.
  if (InGrid(hoverCell_.x, hoverCell_.y)) updateHover(lastPointer_);
}

void MapView::viewChanged() {
  const ViewSettings& v = model_->view();
  // Other settings of the view do not show on the map, so only a moved or turned camera repaints
  // its old and new cone.
  if (v.cameraX != shownView_.cameraX || v.cameraY != shownView_.cameraY || v.cameraAngle != shownView_.cameraAngle)
    update(QRegion(cameraBounds(v)) + cameraBounds(shownView_));
  shownView_ = v;
}

void MapView::selectionChanged() {
  // The old selection is included so that its rings disappear.
  update(QRegion(selectionBounds(model_->selection())) + selectionBounds(shownSelection_));
  shownSelection_ = model_->selection();
}

// ---- Tools -----------------------------------------------------------------------

int MapView::pickReach() const { return std::max(12, static_cast<int>(8 * 64 / zoom_)); }

MapPointer MapView::pointerOf(const QMouseEvent* event) const {
  MapPointer p;
  p.at = event->position();
  p.cell = cellAt(p.at);
  p.world = worldAt(p.at);
  // For a move event Qt gives NoButton here, so a tool must remember from its press which button
  // began the drag.
  p.button = event->button();
  p.modifiers = event->modifiers();
  return p;
}

void MapView::mousePressEvent(QMouseEvent* event) {
  setFocus();
  // A second button pressed during a drag is ignored. dragButton_ keeps the first one, so
  // releasing the second does not end the drag either.
  if (dragging_ || panning_) return;
  const MapPointer p = pointerOf(event);
  lastPointer_ = p.at;
  // Set for every accepted press, even one that starts no drag, so that its release reaches
  // finishDrag and EndMerge.
  dragButton_ = event->button();
  if (event->button() == Qt::MiddleButton) {
    panning_ = true;
    setCursor(Qt::ClosedHandCursor);
    return;
  }
  // Tested before the tool gets the press, so no tool sees Ctrl with the left button. The camera's
  // angle stays as it was.
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
    ViewSettings v = model_->view();
    v.cameraX = p.world.x;
    v.cameraY = p.world.y;
    model_->setView(v);
    return;
  }
  // A tool may change the current tool inside press, as PickTool does. dragging_ is still false
  // then, so the toolChanged handler does not call release on it.
  dragging_ = tool_->press(p);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
  const MapPointer p = pointerOf(event);
  updateHover(p.at);
  if (panning_) {
    origin_ += p.at - lastPointer_;
    fitted_ = true;
    invalidateTiles();
  } else if (dragging_) {
    tool_->move(p);
  }
  lastPointer_ = p.at;
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != dragButton_) return;
  finishDrag(pointerOf(event));
}

// Runs when the pressed button is released and when the tool changes in the middle of a drag. The
// tool's last edits come first, then the merge is ended, so the next drag starts afresh.
void MapView::finishDrag(const MapPointer& at) {
  if (dragging_) tool_->release(at);
  if (panning_) setCursor(model_->tool() == Tool::kSelect ? Qt::ArrowCursor : Qt::CrossCursor);
  model_->document().EndMerge();
  dragging_ = panning_ = false;
  dragButton_ = Qt::NoButton;
}

void MapView::wheelEvent(QWheelEvent* event) {
  // One notch of a common wheel is 120. Finer devices send less: 30 gives a quarter step, a factor
  // of about 1.05. A step in and a step out cancel each other, except at the zoom limits.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) zoomBy(std::pow(1.2, steps), event->position());
  event->accept();
}

void MapView::keyPressEvent(QKeyEvent* event) {
  const Selection& sel = model_->selection();
  int dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Escape:
      model_->clearSelection();
      return;
    default:
      // Passes other keys on, so that parent widgets can still handle them.
      QWidget::keyPressEvent(event);
      return;
  }
  // When objects and tiles are both selected, the arrow keys move only the objects.
  if (!sel.objects.empty()) {
    NudgeObjects(model_->document(), sel.objects, dx, dy, (event->modifiers() & Qt::ShiftModifier) ? 1 : 8);
  } else if (!sel.tiles.empty()) {
    MoveTiles(model_->document(), sel.tiles, dx, dy);
    Selection s = sel;
    // The selection follows the moved tiles and loses what leaves the map: columns 0 to 2 pushed
    // left become 0 to 1.
    s.tiles = CellRect{sel.tiles.x0 + dx, sel.tiles.y0 + dy, sel.tiles.x1 + dx, sel.tiles.y1 + dy}.ClippedToGrid();
    model_->setSelection(s);
  }
}

void MapView::leaveEvent(QEvent*) {
  if (InGrid(hoverCell_.x, hoverCell_.y)) update(cellRectF(hoverCell_.x, hoverCell_.y).toAlignedRect().adjusted(-2, -2, 2, 2));
  // A cell outside the grid stands for no hover: no frame is drawn, and levelChanged leaves the
  // status text alone.
  hoverCell_ = Cell{-1, -1};
  emit hoverChanged(QString());
}

void MapView::updateHover(QPointF at) {
  lastPointer_ = at;
  const Cell cell = cellAt(at);
  if (!(cell == hoverCell_)) {
    // The frame goes from the old cell to the new one, so both are repainted; cells outside the
    // map have no frame.
    for (Cell c : {hoverCell_, cell})
      if (InGrid(c.x, c.y)) update(cellRectF(c.x, c.y).toAlignedRect().adjusted(-2, -2, 2, 2));
    hoverCell_ = cell;
  }
  if (!InGrid(cell.x, cell.y)) {
    emit hoverChanged(QString());
    return;
  }
  const WorldPoint w = worldAt(at);
  const uint8_t code = model_->level().Tile(cell.x, cell.y);
  QString text = QString("Cell %1, %2   World %3, %4   Tile %5 %6")
                     .arg(cell.x).arg(cell.y).arg(w.x).arg(w.y).arg(code).arg(kTiles[code].name);
  // Eight pixels in world units, but at least 12: at zoom 20 it is 25, at zoom 64 it would be 8
  // and becomes 12. The same sum as in pickReach, so the text names the object a click would take.
  const int reach = std::max(12, static_cast<int>(8 * 64 / zoom_));
  const std::vector<ObjectRef> near = ObjectsNear(model_->level(), w.x, w.y, reach);
  if (!near.empty()) text += "   " + QString::fromStdString(ObjectLabel(model_->level(), near.front()));
  emit hoverChanged(text);
}

}  // namespace editor
