/*
 * Keeps a list of stamps and puts the chosen one on the map. A change of row copies the stamp into
 * armed_, the working copy that the turn and mirror calls change, that the ghost measures and that
 * placeAt hands to the document. While placing_ is set, the dock's event filter on the map takes
 * the keys and clicks first and turns them into calls on armed_. Saving a selection writes a file
 * and then reads both folders again, so the list shows what loading them gives.
 */
#include "editor/qt/stamps_dock.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "editor/core/stamp_picture.h"
#include "editor/qt/map_view.h"

namespace editor {

// Over the map while placing: the cells the stamp would cover, red when it does not fit.
class StampGhost : public QWidget {
 public:
  explicit StampGhost(MapView* map) : QWidget(map), map_(map) {
    // The ghost lies over the whole map, so without this it would take the mouse events that the
    // dock's filter waits for on the map.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // A child widget appears together with its parent unless it is hidden explicitly.
    hide();
  }
  // Takes the stamp's top left cell and its size in cells. The geometry is set again on each call,
  // so the ghost follows a map that was resized in between.
  void show(int cx, int cy, int w, int h, bool fits) {
    cx_ = cx, cy_ = cy, w_ = w, h_ = h, fits_ = fits;
    setGeometry(map_->rect());
    // The qualified name is needed because the show above hides the one from QWidget.
    QWidget::show();
    raise();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The size of a cell on screen is the distance between two neighbouring centres, so it follows
    // the map's scale. With centres at x 100 and 132 a cell is 32 wide, the left edge lies at 84,
    // and a stamp of 3 cells is 96 wide.
    const QPoint a = map_->cellCentre(cx_, cy_), b = map_->cellCentre(cx_ + 1, cy_ + 1);
    const int cell = b.x() - a.x();
    const QRect r(a.x() - cell / 2, a.y() - cell / 2, cell * w_, cell * h_);
    const QColor c = fits_ ? QColor(255, 220, 40) : QColor(255, 70, 70);
    p.fillRect(r, QColor(c.red(), c.green(), c.blue(), 60));
    p.setPen(QPen(c, 2, Qt::DashLine));
    p.drawRect(r);
  }

 private:
  MapView* map_;
  int cx_ = 0, cy_ = 0, w_ = 1, h_ = 1;
  bool fits_ = true;
};

namespace {

// Draws the stamp at 320 by 240 and halves it to the list's icon size. A frame of any other length
// is not copied, which leaves the icon black.
QPixmap Picture(const Stamp& stamp) {
  const std::vector<uint32_t> frame = StampPicture(stamp);
  QImage image(320, 240, QImage::Format_RGB32);
  image.fill(Qt::black);
  if (frame.size() == 320u * 240u) {
    for (int y = 0; y < 240; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
      // Format_RGB32 expects the top byte to be 0xFF, whatever the frame holds there.
      for (int x = 0; x < 320; ++x) row[x] = 0xFF000000u | frame[static_cast<size_t>(y * 320 + x)];
    }
  }
  return QPixmap::fromImage(image.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QString ShippedStampFolder() {
  // Installed: share/murok-edit/stamps beside bin/; in a build folder: the checkout's.
  const QDir bin(QCoreApplication::applicationDirPath());
  const QString installed = bin.absoluteFilePath("../share/murok-edit/stamps");
  if (QDir(installed).exists()) return installed;
  return QString(MUROK_EDITOR_STAMPS_DIR);
}

}  // namespace

// The map is the ghost's parent and so deletes it; the dock only keeps a pointer.
StampsDock::StampsDock(EditorModel* model, MapView* map, QWidget* parent)
    : QDockWidget("Stamps", parent), model_(model), map_(map), ghost_(new StampGhost(map)) {
  setObjectName("stampsDock");
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  list_ = new QListWidget(body);
  list_->setObjectName("stampList");
  list_->setViewMode(QListView::IconMode);
  list_->setIconSize(QSize(160, 120));
  list_->setResizeMode(QListView::Adjust);
  list_->setWordWrap(true);
  list_->setMinimumHeight(150);
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout();
  auto* save = new QPushButton("Save Selection...", body);
  save->setToolTip("Keep the selected cells with their entities, lights and portals as a stamp");
  placeButton_ = new QPushButton("Place", body);
  placeButton_->setToolTip("Click on the map to place the chosen stamp; ] turns it, H and V mirror it, Esc stops");
  auto* turn = new QPushButton("Turn", body);
  auto* mirror = new QPushButton("Mirror", body);
  turn->setToolTip("A quarter turn clockwise (])");
  mirror->setToolTip("Mirror left to right (H); V mirrors top to bottom");
  for (QPushButton* b : {save, placeButton_, turn, mirror}) buttons->addWidget(b);
  layout->addLayout(buttons);
  message_ = new QLabel(body);
  message_->setObjectName("stampMessage");
  message_->setWordWrap(true);
  layout->addWidget(message_);
  setWidget(body);

  connect(save, &QPushButton::clicked, this, [this] { saveSelection(); });
  connect(placeButton_, &QPushButton::clicked, this, [this] { startPlacing(); });
  connect(turn, &QPushButton::clicked, this, [this] { rotate(); });
  connect(mirror, &QPushButton::clicked, this, [this] { flipHorizontally(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { startPlacing(); });
  // Choosing a row starts again from the stamp as stored, without earlier turns or mirroring. When
  // no row is current, chosen() is null and armed_ keeps its last value.
  connect(list_, &QListWidget::currentRowChanged, this, [this] {
    if (const Stamp* s = chosen()) armed_ = *s;
  });
  // A cancelled dialog returns an empty string, which saveSelection takes as no name.
  namePrompt_ = [this] {
    return QInputDialog::getText(this, "Save stamp", "Name of the stamp:");
  };
  map_->installEventFilter(this);
  // Comes last because it runs reload, which needs list_ and message_, and the row handler must
  // already be connected to fill armed_.
  setFolders(QString::fromStdString(UserStampFolder()), ShippedStampFolder());
}

void StampsDock::setFolders(const QString& userFolder, const QString& shippedFolder) {
  userFolder_ = userFolder;
  shippedFolder_ = shippedFolder;
  reload();
}

// Reads the user's stamps first and the shipped ones after them. Row i of the list must stay
// stamps_[i], since chosen() uses the row as the index, so the list must not be sorted on its own.
void StampsDock::reload() {
  std::vector<std::string> errors;
  stamps_ = LoadStampFolder(userFolder_.toStdString(), &errors);
  for (Stamp& s : LoadStampFolder(shippedFolder_.toStdString(), &errors)) stamps_.push_back(std::move(s));
  list_->clear();
  for (const Stamp& s : stamps_) {
    auto* item = new QListWidgetItem(QIcon(Picture(s)), QString::fromStdString(s.name), list_);
    item->setToolTip(QString("%1: %2 by %3 cells, %4 entities, %5 lights, %6 portals")
                         .arg(QString::fromStdString(s.name)).arg(s.tiles.width).arg(s.tiles.height)
                         .arg(s.entities.size()).arg(s.lights.size()).arg(s.portals.size()));
  }
  if (!stamps_.empty()) list_->setCurrentRow(0);
  // Shows just the first error; with none, the previous message is cleared.
  say(errors.empty() ? QString() : QString::fromStdString(errors.front()));
}

// The pointer leads into stamps_ and is good only until the next reload.
const Stamp* StampsDock::chosen() const {
  const int row = list_->currentRow();
  return row >= 0 && static_cast<size_t>(row) < stamps_.size() ? &stamps_[static_cast<size_t>(row)] : nullptr;
}

bool StampsDock::saveSelection() {
  const CellRect cells = model_->selection().tiles;
  if (cells.empty()) {
    say("Select cells first (drag a band with the select tool)");
    return false;
  }
  // A name of nothing but spaces is trimmed to empty and counts as cancelled.
  const QString name = namePrompt_().trimmed();
  if (name.isEmpty()) return false;
  std::string error;
  const Stamp stamp = StampFromSelection(model_->level(), cells, name.toStdString());
  if (!SaveStamp(userFolder_.toStdString(), stamp, error)) {
    say("Not saved: " + QString::fromStdString(error));
    return false;
  }
  // reload selects row 0 and sets the message itself, so choosing the new stamp and reporting it
  // have to follow.
  reload();
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->text() == name) list_->setCurrentRow(i);
  say(QString("Saved the stamp %1 (%2 by %3 cells)").arg(name).arg(stamp.tiles.width).arg(stamp.tiles.height));
  return true;
}

// Does not copy the stamp again, so turns made before Place are kept.
bool StampsDock::startPlacing() {
  if (!chosen()) {
    say("Choose a stamp first");
    return false;
  }
  placing_ = true;
  // Key events go to the widget with the focus, and the filter sees only those sent to the map.
  map_->setFocus();
  say(QString("Click on the map to place %1; ] turns it, H and V mirror it, Esc stops")
          .arg(QString::fromStdString(armed_.name)));
  return true;
}

void StampsDock::stopPlacing() {
  placing_ = false;
  ghost_->hide();
}

// Only the working copy turns; the entry in stamps_ stays as it was loaded.
void StampsDock::rotate() {
  armed_ = RotateStampClockwise(armed_);
  ghost_->update();
}
void StampsDock::flipHorizontally() { armed_ = FlipStampHorizontally(armed_); }
void StampsDock::flipVertically() { armed_ = FlipStampVertically(armed_); }

// Success leaves placing_ as it is, so the same stamp can be placed again with the next click. A
// refusal is shown in the dock and also passed to the model.
bool StampsDock::placeAt(int cx, int cy) {
  std::string error;
  if (!PlaceStamp(model_->document(), armed_, cx, cy, &error)) {
    say("The stamp does not fit here: " + QString::fromStdString(error));
    model_->report(message_->text());
    return false;
  }
  say(QString("Placed %1 at (%2, %3)").arg(QString::fromStdString(armed_.name)).arg(cx).arg(cy));
  return true;
}

QString StampsDock::lastMessage() const { return message_->text(); }

void StampsDock::say(const QString& text) { message_->setText(text); }

void StampsDock::showGhostAt(QPointF widgetPoint) {
  const QPointF world = map_->toWorld(widgetPoint);
  // A cell is 64 world units wide. floor matters left of and above the origin: -10 / 64 is -0.16,
  // which floor makes -1, while the cast alone would give 0. An empty answer from StampMisfit
  // means that the stamp fits.
  const int cx = static_cast<int>(std::floor(world.x() / 64)), cy = static_cast<int>(std::floor(world.y() / 64));
  ghost_->show(cx, cy, armed_.tiles.width, armed_.tiles.height, StampMisfit(model_->level(), armed_, cx, cy).empty());
}

// Returning true keeps an event from the map, and false lets the map handle it as usual.
bool StampsDock::eventFilter(QObject* watched, QEvent* event) {
  if (watched != map_ || !placing_) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      const int k = key->key();
      if (k != Qt::Key_BracketRight && k != Qt::Key_H && k != Qt::Key_V && k != Qt::Key_Escape) return false;
      event->accept();
      // Qt asks with ShortcutOverride before it tries shortcuts. Once accepted, the key arrives
      // again as a KeyPress, and only then does it act; acting on both would turn the stamp twice.
      if (event->type() == QEvent::ShortcutOverride) return true;  // ours, not the Edit menu's
      if (k == Qt::Key_BracketRight) rotate();
      if (k == Qt::Key_H) flipHorizontally();
      if (k == Qt::Key_V) flipVertically();
      if (k == Qt::Key_Escape) {
        stopPlacing();
        say("");
      } else {
        // A key event carries no pointer position, so the cursor is asked. The call also gives the
        // ghost its new size, as a quarter turn can swap width and height.
        showGhostAt(map_->mapFromGlobal(QCursor::pos()));
      }
      return true;
    }
    case QEvent::MouseMove:
      showGhostAt(static_cast<QMouseEvent*>(event)->position());
      // The map still gets the move, so whatever it does with the pointer goes on while placing.
      return false;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        stopPlacing();
        return true;
      }
      if (mouse->button() != Qt::LeftButton) return false;
      const QPointF world = map_->toWorld(mouse->position());
      placeAt(static_cast<int>(std::floor(world.x() / 64)), static_cast<int>(std::floor(world.y() / 64)));
      // The level may just have changed under the pointer, so whether the stamp fits is worked out
      // again.
      showGhostAt(mouse->position());
      return true;  // the map's own tool does not act
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      // Qt sends the second press of a quick pair as a double click, so such a pair places one
      // stamp, not two.
      return true;
    case QEvent::Leave:
      // Placing stays on; the next move over the map brings the ghost back.
      ghost_->hide();
      return false;
    default:
      return false;
  }
}

}  // namespace editor
