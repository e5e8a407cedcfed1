/*
 * Turns presses, drags and removals in the live picture into picks, selections and document edits,
 * and draws the outline of the pick. A press sets pick_, which drag() and removePicked() then act
 * on; release() ends the merge of a drag. The outline is worked out again whenever the level, the
 * camera or the pick changes, and changed() asks the view to repaint.
 */
#include "editor/qt/live_view_editing.h"

#include <QPainter>
#include <QPolygon>

#include "editor/core/edits.h"
#include "world/grid_units.h"

namespace editor {
namespace {

// Drags of the live view join their steps with keys of their own.
int NextDragKey() {
  // Counts up from 1048576, so each drag has its own key and two drags of one sprite stay separate
  // steps.
  static int key = 1 << 20;
  return ++key;
}

}  // namespace

LiveViewEditing::LiveViewEditing(EditorModel* model, QObject* parent) : QObject(parent), model_(model) {
  connect(model_, &EditorModel::levelChanged, this, &LiveViewEditing::refreshOutline);
  connect(model_, &EditorModel::viewChanged, this, &LiveViewEditing::refreshOutline);
}

bool LiveViewEditing::paintsTiles() const {
  switch (model_->tool()) {
    case Tool::kPencil: case Tool::kRectangle: case Tool::kFilledRectangle: case Tool::kLine: case Tool::kFill:
      return true;
    default:
      return false;
  }
}

void LiveViewEditing::pickAt(QPoint pixel) {
  pick_ = PickInView(model_->level(), model_->view(), pixel.x(), pixel.y());
  refreshOutline();
}

void LiveViewEditing::press(QPoint pixel, Qt::KeyboardModifiers modifiers) {
  Document& doc = model_->document();
  if (modifiers & Qt::ShiftModifier) {
    // Shift: the floor (or ceiling) cell under the pointer, whatever stands there.
    int wx = 0, wy = 0;
    // No floor or ceiling point under the pixel: the press does nothing and the earlier pick
    // stays.
    if (!FloorPointInView(model_->level(), model_->view(), pixel.x(), pixel.y(), wx, wy)) return;
    pick_ = ViewPick{};
    // The horizon lies halfway down the 240 rows: row 120 picks the floor, row 119 the ceiling.
    pick_.kind = pixel.y() >= 120 ? ViewPick::Kind::kFloor : ViewPick::Kind::kCeiling;
    pick_.cellX = CellOf(wx);
    pick_.cellY = CellOf(wy);
    pick_.worldX = wx;
    pick_.worldY = wy;
    if (paintsTiles()) PaintCells(doc, {{pick_.cellX, pick_.cellY}}, model_->tile());
    refreshOutline();
    model_->report(QString::fromStdString(DescribePick(model_->level(), pick_)));
    return;
  }
  pickAt(pixel);
  // Reported before any painting below, so the text describes what was clicked, not what replaces
  // it.
  model_->report(QString::fromStdString(DescribePick(model_->level(), pick_)));
  switch (pick_.kind) {
    case ViewPick::Kind::kNothing:
      return;
    case ViewPick::Kind::kEntity: {
      model_->selectObjects({{ObjectKind::kEntity, pick_.entity}});
      int wx = 0, wy = 0;
      // The row is held at 121 or lower in the picture, as in drag(), so start and movement are
      // measured alike. Without a floor point the sprite is selected but cannot be dragged.
      if (FloorPointInView(model_->level(), model_->view(), pixel.x(), std::max(pixel.y(), 121), wx, wy)) {
        dragging_ = true;
        dragStartX_ = wx;
        dragStartY_ = wy;
        mergeKey_ = NextDragKey();
      }
      return;
    }
    case ViewPick::Kind::kWall:
    case ViewPick::Kind::kGlass:
      if (model_->tool() == Tool::kPick) {
        model_->setTile(static_cast<uint8_t>(model_->level().Tile(pick_.cellX, pick_.cellY)));
        return;
      }
      if (paintsTiles()) {
        PaintCells(doc, {{pick_.cellX, pick_.cellY}}, model_->tile());
        return;
      }
      break;
    default:
      break;
  }
  // Reached when no tile tool took the press. A portal in the cell is selected as an object;
  // otherwise the selection is that single cell.
  const int portal = PortalAt(model_->level(), pick_.cellX, pick_.cellY);
  if (portal >= 0) {
    model_->selectObjects({{ObjectKind::kPortal, portal}});
    return;
  }
  Selection cell;
  cell.tiles = CellRect{pick_.cellX, pick_.cellY, pick_.cellX, pick_.cellY};
  model_->setSelection(cell);
}

void LiveViewEditing::drag(QPoint pixel) {
  if (!dragging_ || pick_.kind != ViewPick::Kind::kEntity) return;
  // Along the floor: above the horizon the pointer stands for the horizon's first floor row.
  int wx = 0, wy = 0;
  if (!FloorPointInView(model_->level(), model_->view(), pixel.x(), std::max(pixel.y(), 121), wx, wy)) return;
  // The offset is the whole way from the press, not from the last move: from x = 100, pointers at
  // 110 and 130 pass 10, then 30, under one key.
  MoveObjects(model_->document(), {{ObjectKind::kEntity, pick_.entity}}, wx - dragStartX_, wy - dragStartY_, mergeKey_);
}

void LiveViewEditing::release() {
  if (dragging_) model_->document().EndMerge();
  dragging_ = false;
}

// Returns false for a floor, a ceiling or no pick, which lets the view pass the key on. A wall
// cell holding a portal loses the portal; otherwise its tile is cleared.
bool LiveViewEditing::removePicked() {
  Document& doc = model_->document();
  switch (pick_.kind) {
    case ViewPick::Kind::kEntity:
      DeleteObjects(doc, {{ObjectKind::kEntity, pick_.entity}});
      break;
    case ViewPick::Kind::kWall:
    case ViewPick::Kind::kGlass: {
      const int portal = PortalAt(model_->level(), pick_.cellX, pick_.cellY);
      if (portal >= 0) {
        DeleteObjects(doc, {{ObjectKind::kPortal, portal}});
      } else {
        ClearTiles(doc, CellRect{pick_.cellX, pick_.cellY, pick_.cellX, pick_.cellY});
      }
      break;
    }
    default:
      return false;
  }
  // The old index or cell no longer stands for what was removed, so a second Delete must not act
  // on it.
  pick_ = ViewPick{};
  refreshOutline();
  return true;
}

void LiveViewEditing::refreshOutline() {
  // A deleted or moved-away entity is no longer the pick.
  if (pick_.kind == ViewPick::Kind::kEntity && static_cast<size_t>(pick_.entity) >= model_->level().entities.size())
    pick_ = ViewPick{};
  outline_ = OutlineInView(model_->level(), model_->view(), pick_);
  emit changed();
}

void LiveViewEditing::paint(QPainter& painter, const QRect& target) const {
  if (outline_.empty()) return;
  // Outline coordinates are frame pixels; at() scales them to the picture in the widget.
  const double s = target.width() / 320.0;
  auto at = [&](double x, double y) { return QPointF(target.left() + x * s, target.top() + y * s); };
  painter.save();
  painter.setClipRect(target);
  painter.setPen(QPen(QColor(255, 220, 40), 2));
  painter.setBrush(Qt::NoBrush);
  // Each run of neighbouring columns: its top edge left to right, its bottom edge back.
  for (size_t from = 0; from < outline_.spans.size();) {
    // Columns 10, 11, 12 and 20 give two shapes: 10 to 12, and 20 alone.
    size_t to = from + 1;
    while (to < outline_.spans.size() && outline_.spans[to].x == outline_.spans[to - 1].x + 1) ++to;
    QPolygonF shape;
    for (size_t i = from; i < to; ++i) shape << at(outline_.spans[i].x, outline_.spans[i].top) << at(outline_.spans[i].x + 1, outline_.spans[i].top);
    // The + 1 takes in the full width and height of the last pixel. The test comes before the
    // decrement, so the unsigned index also stops correctly when from is 0.
    for (size_t i = to; i-- > from;) shape << at(outline_.spans[i].x + 1, outline_.spans[i].bottom + 1) << at(outline_.spans[i].x, outline_.spans[i].bottom + 1);
    painter.drawPolygon(shape);
    from = to;
  }
  if (outline_.square)
    painter.drawRect(QRectF(at(outline_.left, outline_.top), at(outline_.left + outline_.size, outline_.top + outline_.size)));
  if (!outline_.corners.empty()) {
    QPolygonF quad;
    for (const auto& [x, y] : outline_.corners) quad << at(x, y);
    painter.drawPolygon(quad);
  }
  painter.restore();
}

}  // namespace editor
