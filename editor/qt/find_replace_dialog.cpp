/*
 * Builds the Find and Replace window and runs its searches on the shared model. find() fills the
 * result list, and each row carries in its item data what it stands for; making a row current
 * turns that data into the model's selection. replace() takes its source tile from the same
 * chooser as the tile search, but searches the level afresh, so no find has to come first. Both
 * put their outcome in the label at the bottom.
 */
#include "editor/qt/find_replace_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/core/edits.h"
#include "editor/core/find_replace.h"
#include "editor/core/vocabulary.h"
#include "world/grid_units.h"
#include "world/tile_codes.h"

namespace editor {
namespace {

// Each item carries its tile code as data, and find() and replace() read that data rather than the
// item's text or position. The loop covers codes 0 to 15, so kTiles needs at least 16 entries.
QComboBox* TileChooser(QWidget* parent) {
  auto* box = new QComboBox(parent);
  for (int code = 0; code < 16; ++code)
    box->addItem(QString("%1  %2").arg(code).arg(kTiles[static_cast<size_t>(code)].name), code);
  return box;
}

// Data of a result row: what it selects.
enum Role { kKindRole = Qt::UserRole, kIndexRole, kXRole, kYRole };

}  // namespace

FindReplaceDialog::FindReplaceDialog(EditorModel* model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName("findReplaceDialog");
  setWindowTitle("Find and Replace");
  auto* layout = new QVBoxLayout(this);

  auto* findBox = new QGroupBox("Find", this);
  auto* form = new QFormLayout(findBox);
  tile_ = TileChooser(findBox);
  tile_->setObjectName("findTile");
  auto* findTile = new QPushButton("Find Cells", findBox);
  auto* tileRow = new QHBoxLayout();
  tileRow->addWidget(tile_, 1);
  tileRow->addWidget(findTile);
  form->addRow("Tile:", tileRow);
  kind_ = new QComboBox(findBox);
  kind_->setObjectName("findKind");
  for (int k = 0; k < kEntityKindCount; ++k) kind_->addItem(kEntityKinds[static_cast<size_t>(k)].label, k);
  auto* findKind = new QPushButton("Find Entities", findBox);
  auto* kindRow = new QHBoxLayout();
  kindRow->addWidget(kind_, 1);
  kindRow->addWidget(findKind);
  form->addRow("Entity kind:", kindRow);
  target_ = new QLineEdit(findBox);
  target_->setObjectName("findTarget");
  target_->setPlaceholderText("level2.dat");
  auto* findTarget = new QPushButton("Find Portals", findBox);
  auto* targetRow = new QHBoxLayout();
  targetRow->addWidget(target_, 1);
  targetRow->addWidget(findTarget);
  form->addRow("Portals to:", targetRow);
  layout->addWidget(findBox);

  results_ = new QListWidget(this);
  results_->setObjectName("findResults");
  results_->setMinimumHeight(140);
  layout->addWidget(results_);

  auto* replaceBox = new QGroupBox("Replace the tile found", this);
  auto* replaceForm = new QFormLayout(replaceBox);
  replacement_ = TileChooser(replaceBox);
  replacement_->setObjectName("replaceTile");
  replaceForm->addRow("With:", replacement_);
  inSelection_ = new QRadioButton("In the selected cells", replaceBox);
  auto* whole = new QRadioButton("In the whole level", replaceBox);
  // Radio buttons with the same parent exclude each other, so inSelection_ alone tells the scope
  // and this button needs no member.
  whole->setChecked(true);
  auto* scopeRow = new QHBoxLayout();
  scopeRow->addWidget(inSelection_);
  scopeRow->addWidget(whole);
  replaceForm->addRow("Where:", scopeRow);
  auto* replaceButton = new QPushButton("Replace", replaceBox);
  replaceButton->setObjectName("replaceButton");
  replaceForm->addRow(replaceButton);
  layout->addWidget(replaceBox);

  message_ = new QLabel(this);
  message_->setWordWrap(true);
  layout->addWidget(message_);

  connect(findTile, &QPushButton::clicked, this, [this] { find(What::kTile); });
  connect(findKind, &QPushButton::clicked, this, [this] { find(What::kEntityKind); });
  connect(findTarget, &QPushButton::clicked, this, [this] { find(What::kPortalTarget); });
  // Enter in the target field starts the portal search, the same as its button.
  connect(target_, &QLineEdit::returnPressed, this, [this] { find(What::kPortalTarget); });
  connect(replaceButton, &QPushButton::clicked, this, [this] { replace(); });
  // The signal follows the current row, so the arrow keys select on the map as well as a click. It
  // also comes with a null item when find() clears a list that has a current row.
  connect(results_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (!item) return;
    const auto kind = static_cast<ObjectKind>(item->data(kKindRole).toInt());
    const int index = item->data(kIndexRole).toInt();
    // An index of 0 or more names an object, and selecting it clears any selected cells. A
    // negative index marks a cell row, whose place is in the x and y roles.
    if (index >= 0) {
      model_->selectObjects({{kind, index}});
      return;
    }
    const int x = item->data(kXRole).toInt(), y = item->data(kYRole).toInt();
    Selection cell;
    // The corners of a CellRect are inclusive, so equal corners make a rectangle of one cell. It
    // takes the place of the cells selected before, and is then also what a replace in the
    // selected cells works on.
    cell.tiles = CellRect{x, y, x, y};
    model_->setSelection(cell);
  });
}

int FindReplaceDialog::find(What what) {
  results_->clear();
  const LevelData& level = model_->level();
  auto add = [this](const QString& text, ObjectKind kind, int index, int x, int y) {
    // Built with the list as its parent, the item adds itself at the end and belongs to the list,
    // which deletes it on the next clear().
    auto* item = new QListWidgetItem(text, results_);
    item->setData(kKindRole, static_cast<int>(kind));
    item->setData(kIndexRole, index);
    item->setData(kXRole, x);
    item->setData(kYRole, y);
  };
  QString what_;
  switch (what) {
    case What::kTile: {
      const auto code = static_cast<uint8_t>(tile_->currentData().toInt());
      // A cell is not an object: the index -1 says so, and kStart is only a filler that the row
      // handler never uses for such rows.
      for (const Cell& c : FindTileCells(level, code)) add(QString("cell (%1, %2)").arg(c.x).arg(c.y), ObjectKind::kStart, -1, c.x, c.y);
      what_ = QString("cells of %1").arg(kTiles[code].name);
      break;
    }
    case What::kEntityKind: {
      const int kind = kind_->currentData().toInt();
      for (int i : FindEntitiesOfKind(level, kind)) {
        const EntityRecord& e = level.entities[static_cast<size_t>(i)];
        // Entities are placed in world units, so the text gives both: at 64 units a cell, x 100
        // lies in cell 1. The row's own x and y stay 0, because an index of 0 or more makes the
        // handler ignore them.
        add(QString("entity %1 at (%2, %3), cell (%4, %5)").arg(i).arg(e.x).arg(e.y).arg(CellOf(e.x)).arg(CellOf(e.y)),
            ObjectKind::kEntity, i, 0, 0);
      }
      what_ = QString("entities of kind %1").arg(kEntityKinds[static_cast<size_t>(kind)].name);
      break;
    }
    case What::kPortalTarget: {
      // Spaces around the typed name are dropped before the search, and again for the message.
      for (int i : FindPortalsTo(level, target_->text().trimmed().toStdString())) {
        const PortalRecord& p = level.portals[static_cast<size_t>(i)];
        add(QString("portal %1 at cell (%2, %3)").arg(i).arg(p.cellX).arg(p.cellY), ObjectKind::kPortal, i, 0, 0);
      }
      what_ = QString("portals to %1").arg(target_->text().trimmed());
      break;
    }
  }
  message_->setText(QString("%1 %2").arg(results_->count()).arg(what_));
  return results_->count();
}

bool FindReplaceDialog::replace() {
  const auto from = static_cast<uint8_t>(tile_->currentData().toInt());
  const auto to = static_cast<uint8_t>(replacement_->currentData().toInt());
  const CellRect scope = inSelection_->isChecked() ? model_->selection().tiles : CellRect{};
  // An empty rectangle is how ReplaceTile is told to take the whole level. Without this test, a
  // replace in the selected cells with none selected would change every matching cell of the map.
  if (inSelection_->isChecked() && scope.empty()) {
    message_->setText("Select cells first, or replace in the whole level");
    return false;
  }
  // ReplaceTile says only whether it changed something, so the number comes from counting the
  // source tile before and after: 12 cells before and 5 after make 7 replaced.
  const size_t before = FindTileCells(model_->level(), from).size();
  if (!ReplaceTile(model_->document(), from, to, scope)) {
    message_->setText(QString("No cell of %1 to replace").arg(kTiles[from].name));
    return false;
  }
  const size_t replaced = before - FindTileCells(model_->level(), from).size();
  message_->setText(QString("Replaced %1 cells of %2 with %3").arg(replaced).arg(kTiles[from].name).arg(kTiles[to].name));
  return true;
}

QString FindReplaceDialog::message() const { return message_->text(); }

}  // namespace editor
