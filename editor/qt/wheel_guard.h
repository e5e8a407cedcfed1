// The wheel over a spin box or a choice in a scrolling dock scrolls the dock;
// it changes the field only once the field has the focus (a click or Tab).
#pragma once
#include <QObject>

class QWidget;

namespace editor {

// Guards the field (and keeps wheel focus out of its focus policy).
void GuardWheel(QWidget* field);

}  // namespace editor
