/*
 * Turns presses, moves and releases on the map into edits of the level and changes of the
 * selection. MakeMapTool builds the object for a tool, and that object keeps what its drag needs
 * between calls: the cell or object where it began, the tile code, the merge key. When press
 * returns true the drag goes on through move and release; a tool that finishes at the press
 * returns false. Edits go through functions that take the model's document, and those repeated
 * during a drag pass one merge key taken when the drag began.
 */
#include "editor/qt/map_tools.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "editor/core/edits.h"
#include "editor/qt/map_view.h"
#include "world/grid_units.h"

namespace editor {

// Defined here because the header only declares MapView, and calling into it needs the full class.
EditorModel& MapTool::model() const { return *view_->model(); }

// World units divided by 64 give the cell, so x 100 lies in column 1 and lands on that column's
// centre. Shift skips the clamp to 0..2047 as well as the snapping.
WorldPoint SnapToCellCentre(WorldPoint w, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ShiftModifier) return w;
  return WorldPoint{std::clamp(CellCentre(w.x / 64), 0, 2047), std::clamp(CellCentre(w.y / 64), 0, 2047)};
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// Drags the selected objects; the one under the pointer lands on cell centres.
class ObjectDrag {
 public:
  // objectAt is where the object stands when the drag begins. It usually differs a little from
  // press.world, and move keeps that difference. The new merge key sets this drag's edits apart
  // from those of the drag before.
  void start(MapView* view, const MapPointer& press, WorldPoint objectAt) {
    view_ = view;
    grabbed_ = press.world;
    pressedAt_ = press.at;
    objectAt_ = objectAt;
    mergeKey_ = view->newMergeKey();
    moved_ = false;
  }
  // Measured in widget pixels, so the threshold feels the same at every zoom. Once passed it stays
  // passed, so the object can be dragged back to where it was.
  void move(const MapPointer& p) {
    // A click that shakes a little moves nothing.
    moved_ = moved_ || std::abs(p.at.x() - pressedAt_.x()) >= 3 || std::abs(p.at.y() - pressedAt_.y()) >= 3;
    if (!moved_) return;
    // Taken from toWorld and not from p.world, which is clamped to the map and would distort the
    // distance from the grabbed point once the pointer leaves it.
    const QPointF w = view_->toWorld(p.at);
    // An object at x 96 grabbed at 100 with the pointer now at 170 wants to go to 96 + 170 - 100 =
    // 166, which snaps to the centre of column 2.
    const WorldPoint wanted{objectAt_.x + static_cast<int>(std::lround(w.x())) - grabbed_.x,
                            objectAt_.y + static_cast<int>(std::lround(w.y())) - grabbed_.y};
    const WorldPoint to = SnapToCellCentre(wanted, p.modifiers);
    // The offset is counted from the object's place at the press, not from the last move, and
    // applies to the whole selection. Only the grabbed object is snapped; the others keep their
    // distance to it.
    MoveObjects(view_->model()->document(), view_->model()->selection().objects, to.x - objectAt_.x, to.y - objectAt_.y,
                mergeKey_);
  }

 private:
  MapView* view_ = nullptr;
  WorldPoint grabbed_, objectAt_;
  QPointF pressedAt_;
  int mergeKey_ = 0;
  bool moved_ = false;
};

class SelectTool : public MapTool {
 public:
  using MapTool::MapTool;
  // An object within reach wins over a selected block of tiles, and the block wins over a new
  // band. The order of the tests below decides this.
  bool press(const MapPointer& p) override {
    if (p.button != Qt::LeftButton) return false;
    const LevelData& level = model().level();
    const std::vector<ObjectRef> near = ObjectsNear(level, p.world.x, p.world.y, view_->pickReach());
    Selection sel = model().selection();
    const bool toggle = p.modifiers & Qt::ShiftModifier;
    start_ = p;
    now_ = p.at;
    if (!near.empty()) {
      const ObjectRef hit = near.front();
      const bool selected = std::find(sel.objects.begin(), sel.objects.end(), hit) != sel.objects.end();
      // With Shift a click only adds the object to the selection or takes it out, so no drag may
      // follow.
      if (toggle) {
        if (selected) std::erase(sel.objects, hit);
        else sel.objects.push_back(hit);
        model().setSelection(sel);
        return false;
      }
      // An object already selected leaves the selection alone, so that pressing on one of a group
      // drags the whole group.
      if (!selected) model().selectObjects({hit});
      mode_ = kMoveObjects;
      objects_.start(view_, p, ObjectPosition(level, hit));
      return true;
    }
    if (!toggle && !sel.tiles.empty() && sel.tiles.Contains(p.cell.x, p.cell.y)) {
      mode_ = kMoveTiles;
      tiles_ = sel.tiles;
      lastCell_ = p.cell;
      mergeKey_ = view_->newMergeKey();
      return true;
    }
    mode_ = kBand;
    return true;
  }
  void move(const MapPointer& p) override {
    switch (mode_) {
      case kMoveObjects:
        objects_.move(p);
        break;
      case kMoveTiles: {
        if (p.cell == lastCell_) break;
        lastCell_ = p.cell;
        const int dx = p.cell.x - start_.cell.x, dy = p.cell.y - start_.cell.y;
        // tiles_ stays the rectangle of the press and the offset is the whole way since then.
        // Pressed in column 5 and now in column 9, dx is 4, whatever steps came between.
        MoveTiles(model().document(), tiles_, dx, dy, mergeKey_);
        Selection sel = model().selection();
        sel.tiles = CellRect{tiles_.x0 + dx, tiles_.y0 + dy, tiles_.x1 + dx, tiles_.y1 + dy}.ClippedToGrid();
        model().setSelection(sel);
        break;
      }
      case kBand:
        // Marks the old band for repainting before now_ changes, then the new one; without the
        // first call parts of the old frame would stay on the map.
        view_->update(bandRect().toAlignedRect().adjusted(-2, -2, 2, 2));
        now_ = p.at;
        view_->update(bandRect().toAlignedRect().adjusted(-2, -2, 2, 2));
        break;
    }
  }
  void release(const MapPointer& p) override {
    if (mode_ != kBand) return;
    now_ = p.at;
    view_->update(bandRect().toAlignedRect().adjusted(-2, -2, 2, 2));
    const QPointF a = view_->toWorld(start_.at), b = view_->toWorld(now_);
    Selection sel;
    sel.objects = ObjectsInside(model().level(), static_cast<int>(std::min(a.x(), b.x())), static_cast<int>(std::min(a.y(), b.y())),
                                static_cast<int>(std::max(a.x(), b.x())), static_cast<int>(std::max(a.y(), b.y())));
    // The start is selected only by a click: a band over the map would always catch it.
    std::erase(sel.objects, ObjectRef{ObjectKind::kStart, 0});
    // The release may lie outside the map, where cells are not clamped, hence the clipping.
    sel.tiles = CellRect::Spanning(start_.cell, p.cell).ClippedToGrid();
    const bool click = std::abs(now_.x() - start_.at.x()) < 3 && std::abs(now_.y() - start_.at.y()) < 3;
    // Under 3 pixels in both directions counts as a click on empty ground and clears the selection
    // instead of selecting the one cell.
    if (click) sel = Selection{};
    model().setSelection(sel);
  }
  void paintOver(QPainter& p) const override {
    if (mode_ != kBand) return;
    p.setBrush(QColor(120, 200, 255, 40));
    p.setPen(QPen(QColor(120, 200, 255), 1, Qt::DashLine));
    p.drawRect(bandRect());
  }

 private:
  enum Mode { kMoveObjects, kMoveTiles, kBand };
  QRectF bandRect() const { return QRectF(start_.at, now_).normalized(); }
  Mode mode_ = kBand;
  MapPointer start_;
  QPointF now_;
  ObjectDrag objects_;
  CellRect tiles_;
  Cell lastCell_;
  int mergeKey_ = 0;
};

// The pencil: cells along the pointer's way; the right button paints them empty.
class PencilTool : public MapTool {
 public:
  using MapTool::MapTool;
  bool press(const MapPointer& p) override {
    if (!InGrid(p.cell.x, p.cell.y) || (p.button != Qt::LeftButton && p.button != Qt::RightButton)) return false;
    // The code is fixed at the press, because the button that chose it is not part of a move
    // event.
    code_ = p.button == Qt::RightButton ? 0 : model().tile();
    mergeKey_ = view_->newMergeKey();
    last_ = p.cell;
    PaintCells(model().document(), {p.cell}, code_, mergeKey_);
    return true;
  }
  void move(const MapPointer& p) override {
    if (p.cell == last_) return;
    // A quick pointer skips cells between two events, so the line from the last cell is painted
    // and the stroke has no gaps.
    PaintCells(model().document(), LineCells(last_, p.cell), code_, mergeKey_);
    last_ = p.cell;
  }

 private:
  uint8_t code_ = 0;
  Cell last_;
  int mergeKey_ = 0;
};

// Rectangles, filled rectangles and lines: shown while dragged, painted at the release.
class ShapeTool : public MapTool {
 public:
  ShapeTool(MapView* view, Tool shape) : MapTool(view), shape_(shape) {}
  bool press(const MapPointer& p) override {
    if (!InGrid(p.cell.x, p.cell.y) || (p.button != Qt::LeftButton && p.button != Qt::RightButton)) return false;
    code_ = p.button == Qt::RightButton ? 0 : model().tile();
    from_ = to_ = p.cell;
    view_->update(previewRect());
    return true;
  }
  void move(const MapPointer& p) override {
    // The clamp keeps the shape on the map: with the pointer in column 40 its corner stays in
    // column 31.
    const Cell c{std::clamp(p.cell.x, 0, 31), std::clamp(p.cell.y, 0, 31)};
    if (c == to_) return;
    view_->update(previewRect());
    to_ = c;
    view_->update(previewRect());
  }
  void release(const MapPointer&) override {
    view_->update(previewRect());
    // Uses the corner of the last move, not the place of the release. The whole shape is one edit,
    // so it needs no merge key.
    PaintCells(model().document(), cells(), code_);
  }
  void paintOver(QPainter& p) const override {
    QColor c = view_->tileColour(code_);
    c.setAlpha(170);
    const double z = view_->zoom();
    for (Cell cell : cells()) {
      const QPoint centre = view_->cellCentre(cell.x, cell.y);
      p.fillRect(QRectF(centre.x() - z / 2, centre.y() - z / 2, z, z), c);
    }
  }

 private:
  std::vector<Cell> cells() const {
    switch (shape_) {
      case Tool::kRectangle: return RectCells(CellRect::Spanning(from_, to_), false);
      case Tool::kFilledRectangle: return RectCells(CellRect::Spanning(from_, to_), true);
      default: return LineCells(from_, to_);
    }
  }
  QRect previewRect() const {
    const CellRect r = CellRect::Spanning(from_, to_);
    const QPoint a = view_->cellCentre(r.x0, r.y0), b = view_->cellCentre(r.x1, r.y1);
    // The corners are cell centres, so half a cell is added to reach the cells' edges, and 3
    // pixels for rounding. At zoom 20 that is 13 pixels.
    const int half = static_cast<int>(view_->zoom() / 2) + 3;
    return QRect(a, b).normalized().adjusted(-half, -half, half, half);
  }
  Tool shape_;
  uint8_t code_ = 0;
  Cell from_, to_;
};

class FillTool : public MapTool {
 public:
  using MapTool::MapTool;
  bool press(const MapPointer& p) override {
    // The grid test comes first because the flood starts by looking at this cell. The press does
    // all the work, so no drag begins.
    if (p.button == Qt::LeftButton && InGrid(p.cell.x, p.cell.y))
      PaintCells(model().document(), FloodCells(model().level().map, p.cell), model().tile());
    return false;
  }
};

// Takes the clicked cell's tile and goes back to the tool before it.
class PickTool : public MapTool {
 public:
  using MapTool::MapTool;
  bool press(const MapPointer& p) override {
    if (p.button != Qt::LeftButton || !InGrid(p.cell.x, p.cell.y)) return false;
    model().setTile(model().level().Tile(p.cell.x, p.cell.y));
    // The view answers a change of tool by replacing its tool object, which is this one, so no
    // member may be used after this call.
    model().setTool(view_->toolBeforePick());
    return false;
  }
};

// Entities and lights: placed at the click (on the cell centre) and dragged on from there.
class PlaceObjectTool : public MapTool {
 public:
  PlaceObjectTool(MapView* view, bool light) : MapTool(view), light_(light) {}
  bool press(const MapPointer& p) override {
    if (p.button != Qt::LeftButton) return false;
    const WorldPoint at = SnapToCellCentre(p.world, p.modifiers);
    ObjectRef placed;
    std::string error;
    const bool ok = light_ ? PlaceLight(model().document(), model().lightType(), at.x, at.y, &placed, &error)
                           : PlaceEntity(model().document(), model().entityKind(), at.x, at.y, &placed, &error);
    if (!ok) {
      model().report(QString::fromStdString(error));
      return false;
    }
    model().selectObjects({placed});
    // The drag starts from the snapped place and takes its own merge key; the placing above was
    // made without one.
    drag_.start(view_, p, at);
    return true;
  }
  void move(const MapPointer& p) override { drag_.move(p); }

 private:
  bool light_;
  ObjectDrag drag_;
};

class PlacePortalTool : public MapTool {
 public:
  using MapTool::MapTool;
  bool press(const MapPointer& p) override {
    if (p.button != Qt::LeftButton || !InGrid(p.cell.x, p.cell.y)) return false;
    ObjectRef placed;
    std::string error;
    if (PlacePortal(model().document(), p.cell.x, p.cell.y, &placed, &error)) model().selectObjects({placed});
    else model().report(QString::fromStdString(error));
    return false;
  }
};

// The start: the clicked cell, turned by dragging away from it.
class StartTool : public MapTool {
 public:
  using MapTool::MapTool;
  bool press(const MapPointer& p) override {
    if (p.button != Qt::LeftButton || !InGrid(p.cell.x, p.cell.y)) return false;
    mergeKey_ = view_->newMergeKey();
    // The press keeps the old angle. It shares its merge key with the turns that follow in move.
    SetStart(model().document(), p.cell.x, p.cell.y, static_cast<int>(model().level().startAngle), mergeKey_);
    model().selectObjects({{ObjectKind::kStart, 0}});
    return true;
  }
  void move(const MapPointer& p) override {
    const LevelData& level = model().level();
    const QPointF s = view_->cellCentre(static_cast<int>(level.startX), static_cast<int>(level.startY));
    const QPointF d = p.at - s;
    // Closer than half a cell to the start, a tiny movement would swing the angle widely, so the
    // direction is left as it is.
    if (std::hypot(d.x(), d.y()) < view_->zoom() * 0.5) return;
    // A full turn is 512 steps and y grows downwards, so dragging straight down gives 128.
    // Straight up gives -128, which ReduceAngle brings into range.
    const int angle = ReduceAngle(static_cast<int>(std::lround(std::atan2(d.y(), d.x()) * 512.0 / (2 * kPi))));
    SetStart(model().document(), static_cast<int>(level.startX), static_cast<int>(level.startY), angle, mergeKey_);
  }

 private:
  int mergeKey_ = 0;
};

}  // namespace

std::unique_ptr<MapTool> MakeMapTool(Tool tool, MapView* view) {
  switch (tool) {
    case Tool::kSelect: return std::make_unique<SelectTool>(view);
    case Tool::kPencil: return std::make_unique<PencilTool>(view);
    case Tool::kRectangle:
    case Tool::kFilledRectangle:
    case Tool::kLine: return std::make_unique<ShapeTool>(view, tool);
    case Tool::kFill: return std::make_unique<FillTool>(view);
    case Tool::kPick: return std::make_unique<PickTool>(view);
    case Tool::kPlaceEntity: return std::make_unique<PlaceObjectTool>(view, false);
    case Tool::kPlaceLight: return std::make_unique<PlaceObjectTool>(view, true);
    case Tool::kPlacePortal: return std::make_unique<PlacePortalTool>(view);
    case Tool::kPlaceStart: return std::make_unique<StartTool>(view);
  }
  // Reached only by a value that is none of the cases; the switch has no default, so compilers can
  // warn when a new tool is left out.
  return std::make_unique<PencilTool>(view);
}

}  // namespace editor
