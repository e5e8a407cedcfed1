/*
 * Shows the texture slots of a level and lets the user import, export and save them. reload fills
 * slots_ from the pack found for the level's path and works out packPath_, the place where Save
 * will write, which can differ from the pack that was read. An import is tried on a copy of the
 * slots and then goes through the document's history, whose two steps each set slots_ and call
 * pushToViews to refresh the map, the live view and the buttons. Failing calls leave their reason
 * in lastError_, which the button handlers show.
 */
#include "editor/qt/texture_dock.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "editor/core/level_files.h"
#include "editor/core/texture_bank.h"
#include "editor/qt/live_view_dock.h"
#include "editor/qt/map_view.h"

namespace editor {
namespace {

// Indexed by slot number. The entries named as sprites start at 10, the same bound that
// updateButtons uses to draw the checkerboard, so the two must change together.
const char* const kSlotNames[kTextureSlots] = {
    "0 (black)",       "1 bricks",       "2 planks",      "3 stone blocks", "4 riveted plate", "5 door",
    "6 (black)",       "7 stripes",      "8 glass",       "9 light stone",  "10 sprite: lamp", "11 sprite: barrel",
    "12 sprite: figure", "13 sprite", "14 sprite", "15 sprite"};

// Where a new pack goes for a level: the textures folder of its assets folder.
QString DefaultPackPath(const std::string& levelPath) {
  // A level without a path has no folder yet, so there is no default place either.
  if (levelPath.empty()) return QString();
  namespace fs = std::filesystem;
  // Made absolute first, because a bare file name has an empty parent path.
  const fs::path dir = fs::absolute(fs::path(levelPath)).parent_path();
  QString name = QString::fromStdString(dir.filename().string()).toLower();
  // A level in /w/assets gets /w/assets/textures/texturepack.bin, and one in /w/one gets
  // /w/one/assets/textures/texturepack.bin. The name was put in lower case, so a folder called
  // Assets counts too.
  const fs::path assets = name == "assets" ? dir : dir / "assets";
  return QString::fromStdString((assets / "textures" / "texturepack.bin").string());
}

// Where Save writes: the pack in use when it belongs to the level's folder
// (the working folder's pack may be shown for a level that has none).
QString SavePathFor(const std::string& levelPath, const std::string& packInUse) {
  if (levelPath.empty()) return QString::fromStdString(packInUse);
  const QString dir = QFileInfo(QString::fromStdString(levelPath)).absolutePath();
  const QString pack = QString::fromStdString(packInUse);
  // The slash keeps sibling folders apart: for a level in /w/one, a pack in /w/one2 would
  // otherwise pass as its own.
  return !pack.isEmpty() && QFileInfo(pack).absoluteFilePath().startsWith(dir + "/") ? pack : DefaultPackPath(levelPath);
}

}  // namespace

// Turns a texture into a picture for the screen or a file. With sprite set, texels of exactly
// 0xFF00FF become a grey checkerboard that stands for transparency; without it they keep their
// colour.
QImage TextureDock::SlotImage(const Image& texture, bool sprite) {
  QImage image(texture.width, texture.height, QImage::Format_RGB32);
  for (int y = 0; y < texture.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < texture.width; ++x) {
      const uint32_t c = texture.pixels[static_cast<size_t>(y * texture.width + x)];
      if (sprite && c == 0xFF00FF)
        line[x] = ((x / 16 + y / 16) & 1) ? 0xFF9A9A9A : 0xFF6A6A6A;
      else
        line[x] = 0xFF000000 | (c & 0xFFFFFF);
    }
  }
  return image;
}

// The way back from SlotImage without the checkerboard. The picture keeps its own size here, so a
// wrong size is a matter for the Import call that receives the result.
Image TextureDock::TextureFromImage(const QImage& source) {
  // After this each pixel is one 32-bit value, which the cast of the scan line below relies on.
  // The top byte is then masked off, so that magenta compares equal to 0xFF00FF in SlotImage.
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  Image texture(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) texture.At(x, y) = line[x] & 0xFFFFFF;
  }
  return texture;
}

TextureDock::TextureDock(EditorModel* model, LiveViewDock* liveView, MapView* map, QWidget* parent)
    : QDockWidget("Textures", parent), model_(model), liveView_(liveView), map_(map) {
  setObjectName("textureDock");
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* grid = new QGridLayout;
  grid->setSpacing(3);
  for (int s = 0; s < kTextureSlots; ++s) {
    auto* b = new QToolButton(body);
    b->setObjectName(QString("textureSlot%1").arg(s));
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setIconSize(QSize(56, 56));
    b->setToolTip(QString("Slot ") + kSlotNames[s]);
    // s is captured by value, so each button keeps its own slot number after the loop has ended.
    connect(b, &QToolButton::clicked, this, [this, s] { setCurrentSlot(s); });
    // Four to a row: slot 6 goes to row 1, column 2.
    grid->addWidget(b, s / 4, s % 4);
    slotButtons_[s] = b;
  }
  layout->addLayout(grid);
  info_ = new QLabel(body);
  info_->setObjectName("textureInfo");
  info_->setWordWrap(true);
  layout->addWidget(info_);
  auto* buttons = new QHBoxLayout;
  auto* importButton = new QPushButton("Import…", body);
  importButton->setObjectName("importTexture");
  importButton->setToolTip("Put a 128x128 BMP or PNG into the selected slot (magenta #FF00FF is transparent in sprites)");
  auto* exportButton = new QPushButton("Export…", body);
  exportButton->setObjectName("exportTexture");
  exportButton->setToolTip("Save the selected slot as a BMP or PNG");
  save_ = new QPushButton("Save pack", body);
  save_->setObjectName("saveTexturePack");
  buttons->addWidget(importButton);
  buttons->addWidget(exportButton);
  buttons->addWidget(save_);
  layout->addLayout(buttons);
  packLabel_ = new QLabel(body);
  packLabel_->setObjectName("texturePackPath");
  packLabel_->setWordWrap(true);
  packLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(packLabel_);
  layout->addStretch(1);
  setWidget(body);

  connect(importButton, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, "Import a texture", QString(), "Images (*.png *.bmp);;All files (*)");
    if (!file.isEmpty() && !importImage(current_, file)) QMessageBox::warning(this, "Cannot import the texture", lastError_);
  });
  connect(exportButton, &QPushButton::clicked, this, [this] {
    // The number is padded to two digits, so slot 3 suggests texture03.png.
    const QString file = QFileDialog::getSaveFileName(this, "Export the texture", QString("texture%1.png").arg(current_, 2, 10, QChar('0')),
                                                      "PNG image (*.png);;BMP image (*.bmp)");
    if (!file.isEmpty() && !exportImage(current_, file)) QMessageBox::warning(this, "Cannot export the texture", lastError_);
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    // Asks for a file only when no place is known; a cancelled dialog leaves the name empty and
    // nothing is written.
    QString file = packPath_;
    if (file.isEmpty())
      file = QFileDialog::getSaveFileName(this, "Save the texture pack", "texturepack.bin", "Texture packs (*.bin)");
    if (!file.isEmpty() && !savePack(file)) QMessageBox::warning(this, "Cannot save the texture pack", lastError_);
  });
  unsavedPrompt_ = [this] {
    const auto answer = QMessageBox::question(this, "Unsaved textures",
                                              "Imported textures are not saved in the texture pack yet. Save the pack?",
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    // Every answer but Save and Discard counts as Cancel.
    return answer == QMessageBox::Save ? Unsaved::kSave : answer == QMessageBox::Discard ? Unsaved::kDiscard : Unsaved::kCancel;
  };
  connect(model_, &EditorModel::fileChanged, this, [this] {
    // A new folder has its own pack; unsaved imports stay with the old one.
    const QString before = packPath_;
    const std::string pack = FindTexturePack(model_->document().path());
    const QString now = SavePathFor(model_->document().path(), pack);
    // reload replaces slots_, so it is skipped while imports are unsaved, and also when the place
    // for the pack is the same as before, as after saving a level under a new name in the same
    // folder.
    if (now != before && !slots_.Modified()) reload();
  });
  // Comes last, since it writes to the slot buttons, both labels and the Save button.
  reload();
}

// Replaces the slots with those of the pack for the current level. If that pack cannot be loaded,
// the slots are loaded again with an empty path. The selected slot number is kept.
void TextureDock::reload() {
  const std::string pack = FindTexturePack(model_->document().path());
  std::string error;
  if (!slots_.LoadPackFile(pack, error)) {
    slots_.LoadPackFile("", error);
    lastError_ = QString::fromStdString(error);
  }
  // Not always the pack just read: one found outside the level's folder is shown, but Save then
  // goes to the level's own textures folder.
  packPath_ = SavePathFor(model_->document().path(), pack);
  updateButtons();
  setCurrentSlot(current_);
}

// Draws all icons again and words the pack line from slots_ and packPath_, so it has to run after
// a change to either.
void TextureDock::updateButtons() {
  for (int s = 0; s < kTextureSlots; ++s) {
    QPixmap pixmap = QPixmap::fromImage(SlotImage(slots_.Slot(s), s >= 10).scaled(56, 56));
    slotButtons_[s]->setIcon(QIcon(pixmap));
  }
  const int count = slots_.PackCount();
  QString where = packPath_.isEmpty() ? QString("(save the level first, or choose a file)") : packPath_;
  packLabel_->setText(count == 0 ? "No texture pack: the game draws its own textures.\nA pack would go to " + where
                                 : QString("Pack of %1 %2%3: %4")
                                       .arg(count)
                                       .arg(count == 1 ? "texture" : "textures")
                                       .arg(slots_.Modified() ? " (not saved)" : "")
                                       .arg(where));
  save_->setEnabled(slots_.Modified());
}

// A number out of range is ignored and the old slot stays. Calling it with the current slot is
// useful as well, as it writes the info line again after the slots changed.
void TextureDock::setCurrentSlot(int slot) {
  if (slot < 0 || slot >= kTextureSlots) return;
  current_ = slot;
  slotButtons_[slot]->setChecked(true);
  // The pack covers the slots from 0 up without gaps: with a count of 6, slots 0 to 5 come from it
  // and slot 6 is the game's own.
  const bool fromPack = slot < slots_.PackCount();
  info_->setText(QString("Slot %1 – %2").arg(kSlotNames[slot]).arg(fromPack ? "from the texture pack" : "the game's own texture"));
}

// Runs after each import, undo and redo. Either view may be null and is then left out. The signal
// comes last, when the views and buttons already show the new slots.
void TextureDock::pushToViews() {
  const std::vector<uint32_t> bank = slots_.BankTexels();
  if (map_) map_->setTextureColours(AverageColours(bank));
  if (liveView_) liveView_->setTextures(bank);
  updateButtons();
  setCurrentSlot(current_);
  emit texturesChanged();
}

// True means that the caller may go on. Without changes nobody is asked; a cancelled question, a
// failed save or a missing path gives false.
bool TextureDock::confirmUnsaved() {
  if (!slots_.Modified()) return true;
  switch (unsavedPrompt_()) {
    case Unsaved::kSave:
      if (!packPath_.isEmpty() && savePack(packPath_)) return true;
      if (isVisible()) QMessageBox::warning(this, "Cannot save the texture pack", lastError_.isEmpty() ? "No place for the pack: save the level first." : lastError_);
      return false;
    // The imports stay in slots_, which still counts as modified; discarding only lets the caller
    // continue.
    case Unsaved::kDiscard: return true;
    case Unsaved::kCancel: return false;
  }
  return false;
}

bool TextureDock::importImage(int slot, const QString& file) {
  QImage image(file);
  if (image.isNull()) {
    lastError_ = file + ": not an image Qt can read (BMP or PNG)";
    return false;
  }
  std::string error;
  // Import works on a copy, so a refused picture leaves slots_ and the history untouched.
  TextureSlots imported = slots_;
  if (!imported.Import(slot, TextureFromImage(image), error)) {
    lastError_ = QFileInfo(file).fileName() + ": " + QString::fromStdString(error);
    return false;
  }
  // A step of the history like any edit: undo gives the slots back as they were.
  const TextureSlots before = slots_;
  // Both steps hold a whole set of slots by value and assign it as a copy, so undo and redo can be
  // repeated. They also hold this, so the dock must still exist whenever the history runs them.
  model_->document().ApplyOutside(QString("Import %1 into texture slot %2").arg(QFileInfo(file).fileName()).arg(slot).toStdString(),
                                  [this, imported] {
                                    slots_ = imported;
                                    pushToViews();
                                  },
                                  [this, before] {
                                    slots_ = before;
                                    pushToViews();
                                  });
  model_->report(QString("Slot %1 now holds %2").arg(slot).arg(QFileInfo(file).fileName()));
  return true;
}

bool TextureDock::exportImage(int slot, const QString& file) {
  // Encoded in memory, then written by the one writer (never through a link).
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  // The file's ending chooses the format, so a.BMP gives bmp; a name without an ending is written
  // as PNG.
  const QByteArray format = QFileInfo(file).suffix().toLower().toLatin1();
  // save on the picture gives no reason when it fails, so this text is ready for that case;
  // WriteFileReplacing gets the same string for its own.
  std::string error = "cannot encode the image";
  // Drawn without the checkerboard, so the magenta of a sprite reaches the file and can be
  // imported again. If encoding fails, the second half is not run and no file is touched.
  if (!SlotImage(slots_.Slot(slot), false).save(&buffer, format.isEmpty() ? "PNG" : format.constData()) ||
      !WriteFileReplacing(file.toStdString(), std::vector<uint8_t>(encoded.begin(), encoded.end()), error)) {
    lastError_ = "cannot write " + file + ": " + QString::fromStdString(error);
    return false;
  }
  return true;
}

// On failure only lastError_ changes, so the unsaved imports remain and another try is possible.
bool TextureDock::savePack(const QString& file) {
  std::string error;
  if (!slots_.SavePack(file.toStdString(), error)) {
    lastError_ = QString::fromStdString(error);
    return false;
  }
  // Later saves go to this file without asking, and the pack line, written next, already names it.
  packPath_ = file;
  updateButtons();
  model_->report("Saved the texture pack " + file);
  return true;
}

}  // namespace editor
