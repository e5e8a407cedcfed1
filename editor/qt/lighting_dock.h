// The lighting dock: the level's lighting header (mode, ambient level,
// flashlight), its lights, the baked lightmap (bake, show on the map, paint
// by hand) and the light animation played in the live view.
#pragma once
#include <QDockWidget>
#include <QElapsedTimer>
#include <QTimer>

#include "editor/qt/editor_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace editor {

class LightmapOverlay;
class MapView;

class LightingDock : public QDockWidget {
  Q_OBJECT
 public:
  LightingDock(EditorModel* model, MapView* map, QWidget* parent = nullptr);

  LightmapOverlay* overlay() { return overlay_; }
  // Plays the light animation: the live view's light tick runs at 62.5 a second.
  void setPlaying(bool playing);
  bool playing() const { return animation_.isActive(); }
  void bake();

 private:
  // The parts of the dock, top to bottom, and the model's signals it follows.
  QWidget* buildHeader(QWidget* body);
  QWidget* buildLights(QWidget* body);
  QWidget* buildLightmap(QWidget* body);
  QLayout* buildAnimation(QWidget* body);
  void followModel();
  void refresh();
  void rebuildLights();
  void makeLightRow(int row);
  void editLight(int row, int column);
  void setLightTick(uint32_t tick);
  uint32_t lightTick() const;

  EditorModel* model_;
  MapView* map_;
  LightmapOverlay* overlay_;
  QLabel* hint_;
  QComboBox* mode_;
  QSpinBox* ambient_;
  QCheckBox* flashlight_;
  QSpinBox* range_;
  QSpinBox* intensity_;
  QSpinBox* cone_;
  QTableWidget* lights_;
  QSpinBox* bakeBase_;
  QCheckBox* showLightmap_;
  QPushButton* brush_;
  QPushButton* brushColour_;
  QSpinBox* brushRadius_;
  QPushButton* play_;
  QLabel* tickLabel_;
  QTimer animation_;
  QElapsedTimer clock_;
  uint32_t startTick_ = 0;
  bool refreshing_ = false;
};

}  // namespace editor
