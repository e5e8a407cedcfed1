// The map analysis dock: the game's own checks and the design warnings of
// the level as it is, brought up to date after every edit. Each entry names
// its place; a double click selects it and turns the live view's camera to it.
#pragma once
#include <QDockWidget>
#include <QTimer>
#include <vector>

#include "editor/core/map_analysis.h"
#include "editor/qt/editor_model.h"

class QLabel;
class QListWidget;

namespace editor {

class AnalysisDock : public QDockWidget {
  Q_OBJECT
 public:
  explicit AnalysisDock(EditorModel* model, QWidget* parent = nullptr);

  const std::vector<LevelFinding>& findings() const { return findings_; }
  // Selects the finding's object or cell and turns the camera to it.
  void goTo(int row);
  // Runs the checks now (they also run by themselves after every change).
  void refresh();

 signals:
  void refreshed();

 private:
  EditorModel* model_;
  QListWidget* list_;
  QLabel* summary_;
  QTimer pending_;
  std::vector<LevelFinding> findings_;
  std::vector<LevelFinding> acceptedWarnings_;  // of the last level the game accepted
};

// Where the camera goes to look at a cell: the cell itself when it is open,
// else the nearest open cell, facing it. False when no open cell is near.
bool CameraLookingAt(const LevelData& level, int cx, int cy, ViewSettings& view);

}  // namespace editor
