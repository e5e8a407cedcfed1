// The 2D map: the 32 by 32 grid with every tile value drawn distinctly, the
// objects, the selection and the live view's camera; the tools act here.
#pragma once
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "editor/qt/editor_model.h"
#include "editor/qt/map_tools.h"

namespace editor {

class MapView : public QWidget {
  Q_OBJECT
 public:
  explicit MapView(EditorModel* model, QWidget* parent = nullptr);

  // The colours of the 16 texture slots (AverageColours of the bank in use).
  void setTextureColours(const std::vector<uint32_t>& colours);
  QColor tileColour(uint8_t code) const;

  // Widget positions of a cell's centre and of a world point (for tests and the status bar).
  QPoint cellCentre(int cx, int cy) const;
  QPoint worldPoint(int x, int y) const;
  QPointF toWorld(QPointF widgetPoint) const;

  double zoom() const { return zoom_; }
  void zoomBy(double factor, QPointF around);
  void fitToWindow();

  QSize sizeHint() const override { return {660, 660}; }

  // For the tools (map_tools.h).
  EditorModel* model() const { return model_; }
  int newMergeKey() { return nextMergeKey_++; }
  // How near the pointer an object is picked, in world units.
  int pickReach() const;
  Tool toolBeforePick() const { return toolBeforePick_; }

  // What paint events covered since the last call (tests: an edit repaints only what changed).
  QRegion takePaintedRegion() { return std::exchange(painted_, QRegion()); }

 signals:
  // What lies under the pointer, for the status bar.
  void hoverChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  Cell cellAt(QPointF widgetPoint) const;
  WorldPoint worldAt(QPointF widgetPoint) const;
  MapPointer pointerOf(const QMouseEvent* event) const;
  void updateHover(QPointF widgetPoint);
  void finishDrag(const MapPointer& at);

  // The tiles, the grid and the border inside clip (widget coordinates).
  void drawTiles(class QPainter& p, const QRectF& clip) const;
  void drawObjects(class QPainter& p, const QRect& area) const;
  void drawCamera(class QPainter& p) const;
  void drawSelectionAndDrag(class QPainter& p) const;

  // The tiles are drawn once into a picture of the widget; an edit redraws
  // only its cells there, and only what changed is repainted.
  void invalidateTiles();
  void redrawTiles(const QRectF& area);
  QRectF cellRectF(int cx, int cy) const;
  // Where an object, the camera or the selection is drawn, with room for outlines.
  QRect objectsBounds(const LevelData& level) const;
  QRect entityBounds(const EntityRecord& e) const;
  QRect lightBounds(const LightRecord& l) const;
  QRect startBounds(const LevelData& level) const;
  QRect cameraBounds(const ViewSettings& view) const;
  QRect selectionBounds(const Selection& selection) const;
  // The level changed: redraw the changed cells, repaint them and the objects that moved.
  void levelChanged();
  void viewChanged();
  void selectionChanged();

  EditorModel* model_;
  std::vector<QColor> textureColours_;
  double zoom_ = 20.0;        // pixels a cell
  QPointF origin_{10, 10};    // widget position of the grid's top left corner
  bool fitted_ = false;

  std::unique_ptr<MapTool> tool_;   // the current tool; it holds a drag while dragging_
  bool dragging_ = false;
  bool panning_ = false;
  Qt::MouseButton dragButton_ = Qt::NoButton;
  QPointF lastPointer_;
  int nextMergeKey_ = 1;
  Tool toolBeforePick_ = Tool::kPencil;
  Cell hoverCell_{-1, -1};  // the cell under the pointer, outlined

  QImage tiles_;            // the background, tiles, grid and border as painted
  bool tilesValid_ = false;
  LevelData shownLevel_;    // the level the picture shows
  ViewSettings shownView_;
  Selection shownSelection_;
  QRegion painted_;
};

}  // namespace editor
