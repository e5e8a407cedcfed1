// The Stamps dock: pieces of levels kept under a name (the user's own in the
// per-user data folder, and those that ship with the editor), each shown in
// a picture the engine draws. Save Selection keeps the selected cells and
// what stands on them; Place puts the chosen stamp on the map where the
// pointer clicks, turned (]) and mirrored (H, V) first; Escape stops.
#pragma once
#include <QDockWidget>
#include <functional>
#include <vector>

#include "editor/core/stamps.h"
#include "editor/qt/editor_model.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace editor {

class MapView;
class StampGhost;

class StampsDock : public QDockWidget {
  Q_OBJECT
 public:
  StampsDock(EditorModel* model, MapView* map, QWidget* parent = nullptr);

  // Where the user's stamps are saved, and the shipped ones read (tests set both).
  void setFolders(const QString& userFolder, const QString& shippedFolder);
  // Asks for the name of a new stamp ("" cancels); a dialog unless replaced.
  void setNamePrompt(std::function<QString()> prompt) { namePrompt_ = std::move(prompt); }

  void reload();
  bool saveSelection();
  // Arms placing the chosen stamp (false when none is chosen).
  bool startPlacing();
  void stopPlacing();
  bool placing() const { return placing_; }
  const Stamp* chosen() const;
  // The chosen stamp as it will be placed (turned and mirrored).
  const Stamp& placed() const { return armed_; }
  void rotate();
  void flipHorizontally();
  void flipVertically();
  // Places at the cell; false with the reason shown when it does not fit.
  bool placeAt(int cx, int cy);
  QString lastMessage() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void say(const QString& text);
  void showGhostAt(QPointF widgetPoint);

  EditorModel* model_;
  MapView* map_;
  QListWidget* list_;
  QPushButton* placeButton_;
  QLabel* message_;
  StampGhost* ghost_;
  QString userFolder_, shippedFolder_;
  std::vector<Stamp> stamps_;
  std::function<QString()> namePrompt_;
  bool placing_ = false;
  Stamp armed_;
};

}  // namespace editor
