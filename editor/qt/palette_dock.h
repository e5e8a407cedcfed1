// The palette: every tile value with its colour, mark and name; choosing one
// sets the tile the painting tools use.
#pragma once
#include <QDockWidget>
#include <QListWidget>

#include "editor/qt/editor_model.h"

namespace editor {

class MapView;

class PaletteDock : public QDockWidget {
  Q_OBJECT
 public:
  PaletteDock(EditorModel* model, MapView* map, QWidget* parent = nullptr);
  // The width that shows every tile's name whole.
  int neededWidth() const;
  // Redraws the swatches (after the texture colours changed).
  void refresh();

 private:
  EditorModel* model_;
  MapView* map_;
  QListWidget* list_;
};

}  // namespace editor
