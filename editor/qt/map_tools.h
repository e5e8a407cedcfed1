// The tools of the map, one small class each: a press starts what the tool
// does, moves and the release of a drag continue it, and a drag may draw its
// preview over the map. The map view itself pans (middle button), puts the
// camera (Ctrl+click) and hands every other press to the current tool.
#pragma once
#include <QPointF>
#include <memory>

#include "editor/qt/editor_model.h"

class QPainter;

namespace editor {

class MapView;

// Where the pointer is, in the widget, on the grid and in the world.
struct MapPointer {
  QPointF at;
  Cell cell;
  WorldPoint world;
  Qt::MouseButton button = Qt::NoButton;
  Qt::KeyboardModifiers modifiers;
};

class MapTool {
 public:
  explicit MapTool(MapView* view) : view_(view) {}
  virtual ~MapTool() = default;
  // True when the press starts a drag that move and release continue.
  virtual bool press(const MapPointer& p) = 0;
  virtual void move(const MapPointer&) {}
  virtual void release(const MapPointer&) {}
  // The drag's preview over the map (a shape's cells, a selection band).
  virtual void paintOver(QPainter&) const {}

 protected:
  EditorModel& model() const;
  MapView* view_;
};

// The tool for a tool of the tool bar.
std::unique_ptr<MapTool> MakeMapTool(Tool tool, MapView* view);

// The cell centre an object snaps to (Shift places and drags freely).
WorldPoint SnapToCellCentre(WorldPoint w, Qt::KeyboardModifiers modifiers);

}  // namespace editor
