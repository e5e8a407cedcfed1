// Find and replace (Edit > Find and Replace, Ctrl+F): every cell of a tile,
// every entity of a kind, every portal to a file, listed and selected on the
// map with a click; a tile replaced by another in the selected cells or the
// whole level, as one step.
#pragma once
#include <QDialog>

#include "editor/qt/editor_model.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace editor {

class FindReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  FindReplaceDialog(EditorModel* model, QWidget* parent = nullptr);

  enum class What { kTile, kEntityKind, kPortalTarget };
  // Lists what is found; returns the number found.
  int find(What what);
  // Replaces the "find" tile by the "replace with" tile (in the selection when
  // that is ticked and cells are selected); false when nothing was replaced.
  bool replace();
  QListWidget* results() { return results_; }
  QString message() const;

 private:
  EditorModel* model_;
  QComboBox* tile_;
  QComboBox* kind_;
  QLineEdit* target_;
  QComboBox* replacement_;
  QRadioButton* inSelection_;
  QListWidget* results_;
  QLabel* message_;
};

}  // namespace editor
