// Editing where the author looks: a click in the live view picks what the
// engine drew under the pointer (with the engine's own renderer), selects
// it in the map and the Inspector, and outlines it. With a tile tool a click
// paints the picked wall cell and Shift+click the floor cell under the
// pointer; the pick tool takes the wall's tile; Delete removes the picked
// thing; dragging a sprite moves it along the floor. Each edit is one step.
#pragma once
#include <QObject>
#include <QPointF>
#include <QRect>

#include "editor/core/view_pick.h"
#include "editor/qt/editor_model.h"

class QPainter;

namespace editor {

class LiveViewEditing : public QObject {
  Q_OBJECT
 public:
  explicit LiveViewEditing(EditorModel* model, QObject* parent = nullptr);

  // Frame pixels (0..319, 0..239); the view maps its widget's points.
  void press(QPoint pixel, Qt::KeyboardModifiers modifiers);
  void drag(QPoint pixel);
  void release();
  // Delete or Backspace: removes the picked object. True when the key was taken.
  bool removePicked();
  // The outline of the picked thing over the picture drawn at target.
  void paint(QPainter& painter, const QRect& target) const;

  const ViewPick& picked() const { return pick_; }
  const ViewOutline& outline() const { return outline_; }

 signals:
  void changed();  // the outline moved or went

 private:
  void pickAt(QPoint pixel);
  void refreshOutline();
  bool paintsTiles() const;

  EditorModel* model_;
  ViewPick pick_;
  ViewOutline outline_;
  bool dragging_ = false;
  int dragStartX_ = 0, dragStartY_ = 0;  // the floor point under the pointer at the press
  int mergeKey_ = 0;
};

}  // namespace editor
