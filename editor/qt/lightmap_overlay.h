// The lightmap drawn over the 2D map, and the brush that paints its cells.
// A layer on top of the map widget: it draws the lightmap colours and, while
// the brush is on, takes the left button's strokes; everything else goes
// through to the map below.
#pragma once
#include <QColor>
#include <QWidget>

#include "editor/qt/editor_model.h"

namespace editor {

class MapView;

class LightmapOverlay : public QWidget {
  Q_OBJECT
 public:
  LightmapOverlay(EditorModel* model, MapView* map);

  void setShown(bool shown);
  bool shown() const { return shown_; }
  void setBrush(bool on);
  bool brush() const { return brush_; }
  void setBrushColour(QColor colour) { colour_ = colour; }
  QColor brushColour() const { return colour_; }
  void setBrushRadius(int cells) { radius_ = cells; }
  int brushRadius() const { return radius_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool cellAt(QPointF point, int& cx, int& cy) const;
  void paintAt(QPointF point);
  void updateMouseThrough();

  EditorModel* model_;
  MapView* map_;
  bool shown_ = false;
  bool brush_ = false;
  bool stroking_ = false;
  QColor colour_{255, 200, 140};
  int radius_ = 0;
  int mergeKey_ = 0;
};

}  // namespace editor
