// The texture browser: the 16 slots the level is drawn with (the texture
// pack of the level's folder, or the generated textures), importing a BMP or
// PNG into a slot, exporting a slot, and saving the pack. The live view and
// the map take changed textures at once.
#pragma once
#include <QDockWidget>
#include <QImage>
#include <QString>
#include <functional>

#include "editor/core/texture_slots.h"
#include "editor/qt/editor_model.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace editor {

class LiveViewDock;
class MapView;

class TextureDock : public QDockWidget {
  Q_OBJECT
 public:
  TextureDock(EditorModel* model, LiveViewDock* liveView, MapView* map, QWidget* parent = nullptr);

  const TextureSlots& textureSlots() const { return slots_; }
  int currentSlot() const { return current_; }
  void setCurrentSlot(int slot);
  // Where Save writes the pack: the pack in use, else the level's assets folder.
  QString packPath() const { return packPath_; }

  // The commands without dialogs (the buttons ask for the files); false with
  // the reason in lastError().
  bool importImage(int slot, const QString& file);
  bool exportImage(int slot, const QString& file);
  bool savePack(const QString& file);
  QString lastError() const { return lastError_; }

  // Before the editor closes: imported textures not saved yet are saved,
  // dropped or the closing is cancelled (false), as the user answers.
  enum class Unsaved { kSave, kDiscard, kCancel };
  bool confirmUnsaved();
  void setUnsavedPrompt(std::function<Unsaved()> prompt) { unsavedPrompt_ = std::move(prompt); }

  // A slot as a picture (transparent sprite texels as a checkerboard).
  static QImage SlotImage(const Image& texture, bool sprite);
  // A picture as a texture: the pixels of a 128x128 image.
  static Image TextureFromImage(const QImage& image);

 signals:
  void texturesChanged();

 private:
  void reload();
  void updateButtons();
  void pushToViews();

  EditorModel* model_;
  LiveViewDock* liveView_;
  MapView* map_;
  TextureSlots slots_;
  QToolButton* slotButtons_[kTextureSlots] = {};
  QLabel* info_;
  QLabel* packLabel_;
  QPushButton* save_;
  int current_ = 1;
  QString packPath_;
  QString lastError_;
  std::function<Unsaved()> unsavedPrompt_;
};

}  // namespace editor
