/*
 * Fills a dock with a list of the 16 tile codes and keeps its current row and the model's current
 * tile equal in both directions. Row numbers double as tile codes, so the items must stay in code
 * order. A chosen row goes to the model through setTile(), and tileChanged brings a tile picked
 * elsewhere back to the list. refresh() repaints the swatches with the map's own colours, at the
 * start and after each level change.
 */
#include "editor/qt/palette_dock.h"

#include <QPainter>
#include <QListWidget>
#include <QPixmap>
#include <QStyle>

#include "editor/qt/map_view.h"
#include "world/tile_codes.h"

namespace editor {

PaletteDock::PaletteDock(EditorModel* model, MapView* map, QWidget* parent)
    : QDockWidget("Tiles", parent), model_(model), map_(map) {
  setObjectName("paletteDock");
  list_ = new QListWidget(this);
  list_->setObjectName("tileList");
  list_->setIconSize(QSize(24, 24));
  // Clicks choose a tile; the keyboard stays with the map, whose letters choose tools.
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setToolTip("The tile the pencil, rectangle, line and fill paint (I picks one from the map)");
  for (int code = 0; code < 16; ++code) {
    auto* item = new QListWidgetItem(QString("%1  %2  (%3)").arg(code, 2).arg(kTiles[code].name).arg(QChar(kTiles[code].sourceChar)));
    item->setData(Qt::UserRole, code);
    item->setToolTip(item->text());
    list_->addItem(item);
  }
  setWidget(list_);
  // The list must be full by now: refresh() looks up an item for each code and uses it without a
  // null check.
  refresh();
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // The row is -1 when the list has no current item, and a cast would turn that into tile 255.
    if (row >= 0) model_->setTile(static_cast<uint8_t>(row));
  });
  // This does not loop: setting the row that is already current emits no currentRowChanged.
  connect(model_, &EditorModel::tileChanged, this, [this] { list_->setCurrentRow(model_->tile()); });
  connect(model_, &EditorModel::levelChanged, this, [this] { refresh(); });
  list_->setCurrentRow(model_->tile());
}

int PaletteDock::neededWidth() const {
  // Every name whole, beside the swatch, with room for the scroll bar.
  return list_->sizeHintForColumn(0) + 2 * list_->frameWidth() + list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
}

void PaletteDock::refresh() {
  for (int code = 0; code < 16; ++code) {
    // A swatch drawn like the map draws the tile.
    QPixmap swatch(24, 24);
    swatch.fill(map_->tileColour(static_cast<uint8_t>(code)));
    QPainter p(&swatch);
    switch (kTiles[code].role) {
      case kRoleClosedDoor:
        p.fillRect(0, 9, 24, 6, QColor(255, 150, 30));
        p.setPen(QPen(QColor(255, 150, 30), 2));
        p.drawRect(3, 3, 18, 18);
        break;
      case kRoleOpenDoor:
        p.setPen(QPen(QColor(255, 150, 30), 2, Qt::DashLine));
        p.drawRect(3, 3, 18, 18);
        break;
      case kRoleGlass:
        p.setPen(QPen(QColor(230, 250, 255), 2));
        p.drawLine(3, 14, 14, 3);
        p.drawLine(10, 21, 21, 10);
        break;
      case kRolePortal:
        p.setPen(QPen(QColor(255, 60, 255), 3));
        p.drawRect(3, 3, 18, 18);
        break;
      case kRoleWall:  // the walls drawn with a sprite's texture are crossed
        if (!IsSpriteTextureWall(static_cast<uint32_t>(code))) break;
        p.setPen(QPen(QColor(0, 0, 0, 150), 2));
        p.drawLine(3, 3, 21, 21);
        p.drawLine(21, 3, 3, 21);
        break;
      default:
        break;
    }
    p.setPen(QColor(0, 0, 0, 120));
    p.drawRect(0, 0, 23, 23);
    // Painting must end before the icon takes its copy of the pixmap.
    p.end();
    list_->item(code)->setIcon(QIcon(swatch));
  }
}

}  // namespace editor
