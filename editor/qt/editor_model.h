// What the windows of the editor share: the document, the selection, the
// current tool and tile, and the live view's camera. Docks take the model
// and follow its signals; the document's changes arrive as levelChanged,
// fileChanged and historyChanged.
#pragma once
#include <QObject>
#include <QString>
#include <vector>

#include "editor/core/document.h"
#include "editor/core/objects.h"
#include "editor/core/preview_session.h"
#include "editor/core/tile_tools.h"

namespace editor {

enum class Tool {
  kSelect, kPencil, kRectangle, kFilledRectangle, kLine, kFill, kPick,
  kPlaceEntity, kPlaceLight, kPlacePortal, kPlaceStart,
};

struct Selection {
  std::vector<ObjectRef> objects;
  CellRect tiles;  // empty when no cells are selected
  bool empty() const { return objects.empty() && tiles.empty(); }
};

class EditorModel : public QObject {
  Q_OBJECT
 public:
  explicit EditorModel(QObject* parent = nullptr);
  ~EditorModel() override;

  Document& document() { return document_; }
  const LevelData& level() const { return document_.level(); }

  const Selection& selection() const { return selection_; }
  void setSelection(Selection selection);
  void selectObjects(std::vector<ObjectRef> objects);
  void clearSelection() { setSelection({}); }

  Tool tool() const { return tool_; }
  void setTool(Tool tool);
  uint8_t tile() const { return tile_; }
  void setTile(uint8_t code);
  int entityKind() const { return entityKind_; }
  void setEntityKind(int kind);
  uint32_t lightType() const { return lightType_; }
  void setLightType(uint32_t type);

  const ViewSettings& view() const { return view_; }
  void setView(const ViewSettings& view);
  // The camera at the centre of a cell, keeping its angle.
  void setCameraCell(int cx, int cy);

  // A short message for the status bar (a refused edit, say).
  void report(const QString& message) { emit message_(message); }

 signals:
  void levelChanged();
  // Another level altogether: new, opened or recovered (levelChanged comes too).
  void levelReplaced();
  void fileChanged();
  void historyChanged();
  void selectionChanged();
  void toolChanged();
  void tileChanged();
  void viewChanged();
  void message_(const QString& text);

 private:
  void dropMissingObjects();

  Document document_;
  int listener_ = 0;
  Selection selection_;
  Tool tool_ = Tool::kPencil;
  uint8_t tile_ = 1;
  int entityKind_ = 1;
  uint32_t lightType_ = 1;
  ViewSettings view_;
};

}  // namespace editor
