/*
 * Holds the editing state that the windows share and turns its changes into signals. The document
 * reports a change as a set of flags, and the listener emits one signal for each flag it handles.
 * Objects that no longer exist leave the selection before levelChanged goes out, so its receivers
 * find no stale references there.
 */
#include "editor/qt/editor_model.h"

#include <algorithm>

#include "world/grid_units.h"

namespace editor {

EditorModel::EditorModel(QObject* parent) : QObject(parent) {
  view_ = ViewFromStart(document_.level());
  listener_ = document_.AddListener([this](unsigned flags) {
    if (flags & kLevelChanged) {
      dropMissingObjects();
      emit levelChanged();
    }
    if (flags & kFileChanged) emit fileChanged();
    if (flags & kHistoryChanged) emit historyChanged();
    if (flags & kDocumentReplaced) emit levelReplaced();
  });
}

EditorModel::~EditorModel() { document_.RemoveListener(listener_); }

void EditorModel::dropMissingObjects() {
  // An undo can take away an object that is selected.
  const size_t before = selection_.objects.size();
  std::erase_if(selection_.objects, [this](ObjectRef r) { return !ObjectExists(document_.level(), r); });
  if (selection_.objects.size() != before) emit selectionChanged();
}

void EditorModel::setSelection(Selection selection) {
  // std::unique drops only neighbouring duplicates, hence the sort. The fixed order also lets two
  // selections of the same objects compare equal, whatever order they were picked in.
  std::sort(selection.objects.begin(), selection.objects.end());
  selection.objects.erase(std::unique(selection.objects.begin(), selection.objects.end()), selection.objects.end());
  selection_ = std::move(selection);
  emit selectionChanged();
}

void EditorModel::selectObjects(std::vector<ObjectRef> objects) {
  Selection s;
  s.objects = std::move(objects);
  setSelection(std::move(s));
}

void EditorModel::setTool(Tool tool) {
  if (tool_ == tool) return;
  tool_ = tool;
  emit toolChanged();
}

void EditorModel::setTile(uint8_t code) {
  if (code > 15 || code == tile_) return;
  tile_ = code;
  emit tileChanged();
}

void EditorModel::setEntityKind(int kind) {
  // The entity kind and the light type have no signal of their own; both are announced as
  // toolChanged.
  entityKind_ = kind;
  emit toolChanged();
}

void EditorModel::setLightType(uint32_t type) {
  lightType_ = type;
  emit toolChanged();
}

void EditorModel::setView(const ViewSettings& view) {
  view_ = view;
  // At 64 units a cell, 0 to 2047 covers cells 0 to 31 (2047 / 64 = 31).
  view_.cameraX = std::clamp(view_.cameraX, 0, 2047);
  view_.cameraY = std::clamp(view_.cameraY, 0, 2047);
  view_.cameraAngle = ReduceAngle(view_.cameraAngle);
  emit viewChanged();
}

void EditorModel::setCameraCell(int cx, int cy) {
  // Going through setView() applies its limits and gives one viewChanged for both coordinates.
  ViewSettings v = view_;
  v.cameraX = CellCentre(cx);
  v.cameraY = CellCentre(cy);
  setView(v);
}

}  // namespace editor
