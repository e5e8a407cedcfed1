/*
 * Stops the wheel from changing unfocused fields, through one event filter shared by all guarded
 * fields.
 */
#include "editor/qt/wheel_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace editor {
namespace {

class WheelGuard : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    auto* field = static_cast<QWidget*>(watched);
    if (field->hasFocus()) return false;
    event->ignore();  // on to the scrolling parent
    // True keeps the field itself from handling the wheel.
    return true;
  }
};

}  // namespace

void GuardWheel(QWidget* field) {
  static WheelGuard* guard = new WheelGuard(QCoreApplication::instance());  // one filter for every field
  // With wheel focus, Qt would focus the field first and the filter would let the event through.
  field->setFocusPolicy(Qt::StrongFocus);
  field->installEventFilter(guard);
}

}  // namespace editor
