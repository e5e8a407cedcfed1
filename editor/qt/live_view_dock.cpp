/*
 * Shows the engine's frame of the current level and lets the user fly, turn and edit in it. Input
 * changes the model, not the picture: flying, turning and the toolbar write a ViewSettings with
 * setView, and edits go through LiveViewEditing. The dock listens to levelChanged and viewChanged,
 * has the session render into frame_, and hands that buffer to the view or puts a message over it.
 * Once failed_ is set, rendering stops until restart() clears it.
 */
#include "editor/qt/live_view_dock.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "world/grid_units.h"

namespace editor {
namespace {
constexpr double kPi = 3.14159265358979323846;
}

// ---- The picture -----------------------------------------------------------------

LiveView::LiveView(EditorModel* model, QWidget* parent)
    : QWidget(parent), model_(model), editing_(new LiveViewEditing(model, this)) {
  setObjectName("liveView");
  // The outline is drawn in this widget's paintEvent, so a change of the pick needs a repaint but
  // no new frame from the engine.
  connect(editing_, &LiveViewEditing::changed, this, qOverload<>(&QWidget::update));
  setFocusPolicy(Qt::StrongFocus);
  setToolTip("The engine's own picture. Click to pick what it shows (a tile tool paints the wall, Shift+click "
             "the floor; drag a sprite to move it; Delete removes it), fly with W A S D or the arrow keys; "
             "right-drag turns; Ctrl+click on the map moves the camera there.");
  image_ = QImage(320, 240, QImage::Format_RGB32);
  image_.fill(Qt::black);
  flight_.setInterval(16);
  connect(&flight_, &QTimer::timeout, this, [this] { fly(); });
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void LiveView::setFrame(const std::vector<uint32_t>& frame) {
  // A frame of another size is dropped, and the picture and message stay as they were. The image
  // built below reads exactly 320 * 240 pixels from the buffer.
  if (frame.size() != 320u * 240u) return;
  // The engine's 0x00RRGGBB pixels are drawn where they are: an RGB32 image
  // over the dock's frame (whose storage stays while the dock lives), no copy.
  image_ = QImage(reinterpret_cast<const uchar*>(frame.data()), 320, 240, 320 * 4, QImage::Format_RGB32);
  problem_.clear();
  stale_ = false;
  update();
}

void LiveView::setProblem(const QString& text, bool stale) {
  problem_ = text;
  stale_ = stale;
  update();
}

void LiveView::setScale(int scale) {
  scale_ = scale;
  // sizeHint depends on scale_, so the layout has to be told to ask for it again.
  updateGeometry();
  update();
}

QRect LiveView::pictureRect() const {
  // The largest whole multiple up to the chosen scale that fits, nearest neighbour.
  int s = scale_;
  while (s > 2 && (320 * s > width() || 240 * s > height())) --s;
  // Centres the picture. With scale 3 in a 1000 by 700 widget, 720 rows do not fit, so s drops to
  // 2 and the 640 by 480 picture starts at 180, 110.
  return QRect((width() - 320 * s) / 2, (height() - 240 * s) / 2, 320 * s, 240 * s);
}

QPoint LiveView::framePixelAt(QPointF point) const {
  const QRect target = pictureRect();
  const double s = target.width() / 320.0;
  // Floor, not a plain cast: with the picture's left edge at 180 and s = 2, a point at x = 179
  // gives -1 instead of column 0. Nothing is clamped, so points beside the picture give pixels
  // outside 0..319 and 0..239.
  return QPoint(static_cast<int>(std::floor((point.x() - target.left()) / s)),
                static_cast<int>(std::floor((point.y() - target.top()) / s)));
}

void LiveView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(20, 20, 24));
  const QRect target = pictureRect();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(target, image_);
  // The outline is computed from the current level and camera, so it is left out over a stale
  // picture, which may show something else.
  if (!stale_) editing_->paint(p, target);
  if (stale_) p.fillRect(target, QColor(0, 0, 0, 190));
  if (!problem_.isEmpty()) {
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.1);
    p.setFont(f);
    p.drawText(target.adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, problem_);
  }
  if (hasFocus()) {
    p.setPen(QPen(QColor(80, 230, 255), 2));
    p.drawRect(target.adjusted(1, 1, -1, -1));
  }
}

bool LiveView::IsFlightKey(int key) {
  switch (key) {
    case Qt::Key_W: case Qt::Key_A: case Qt::Key_S: case Qt::Key_D:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
      return true;
    default:
      return false;
  }
}

bool LiveView::event(QEvent* event) {
  // While the view has the focus, W A S D and the arrows fly the camera
  // instead of choosing tools.
  if (event->type() == QEvent::ShortcutOverride) {
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary press instead of firing
    // a shortcut. Flight keys with Ctrl are not claimed, so combinations such as Ctrl+S stay
    // shortcuts. Delete and Backspace are claimed only while something is picked.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool removes = key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace;
    if ((IsFlightKey(key->key()) && !(key->modifiers() & Qt::ControlModifier)) ||
        (removes && editing_->picked().kind != ViewPick::Kind::kNothing)) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void LiveView::keyPressEvent(QKeyEvent* event) {
  // When nothing could be removed, the key is not a flight key either and goes on to the base
  // class.
  if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && editing_->removePicked()) return;
  if (!IsFlightKey(event->key())) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (!event->isAutoRepeat()) held_.insert(event->key());
  if (!flight_.isActive()) {
    // The clock must run before fly() restarts it. The first step then sees almost no time and is
    // raised to 4 ms, so even a short tap moves the camera by 256 * 0.004, about one unit.
    flightClock_.start();
    fly();
    flight_.start();
  }
}

void LiveView::keyReleaseEvent(QKeyEvent* event) {
  // On some platforms a held key repeats as release and press pairs; taking those releases would
  // stop the flight while the key is still down.
  if (event->isAutoRepeat()) return;
  held_.remove(event->key());
  if (held_.isEmpty()) flight_.stop();
}

void LiveView::focusOutEvent(QFocusEvent*) {
  // The release of a key let go after the focus has moved does not arrive here, so without this
  // the camera would keep flying.
  held_.clear();
  flight_.stop();
  update();
}

void LiveView::fly() {
  if (held_.isEmpty()) {
    flight_.stop();
    return;
  }
  ViewSettings v = model_->view();
  // A full circle is 512 angle units: 128 becomes a quarter turn, pi / 2.
  const double a = ReduceAngle(v.cameraAngle) * 2 * kPi / 512;
  double forward = 0, side = 0;
  int turn = 0;
  if (held_.contains(Qt::Key_W) || held_.contains(Qt::Key_Up)) forward += 1;
  if (held_.contains(Qt::Key_S) || held_.contains(Qt::Key_Down)) forward -= 1;
  if (held_.contains(Qt::Key_D)) side += 1;
  if (held_.contains(Qt::Key_A)) side -= 1;
  if (held_.contains(Qt::Key_Left)) turn -= 1;
  if (held_.contains(Qt::Key_Right)) turn += 1;
  // By the time passed, so the camera keeps its speed on a busy machine:
  // four cells and a third of a turn a second.
  const double seconds = std::clamp(flightClock_.restart() / 1000.0, 0.004, 0.1);
  const double step = 256 * seconds;
  // Forward runs along (cos, sin) and sideways along (-sin, cos): at angle 0, W adds to x and D
  // adds to y. Opposite keys cancel out.
  v.cameraX += static_cast<int>(std::lround((std::cos(a) * forward - std::sin(a) * side) * step));
  v.cameraY += static_cast<int>(std::lround((std::sin(a) * forward + std::cos(a) * side) * step));
  v.cameraAngle = ReduceAngle(v.cameraAngle + static_cast<int>(std::lround(turn * 170 * seconds)));
  model_->setView(v);
}

void LiveView::mousePressEvent(QMouseEvent* event) {
  setFocus();
  if (event->button() == Qt::LeftButton) {
    leftHeld_ = true;
    editing_->press(framePixelAt(event->position()), event->modifiers());
  }
  if (event->button() == Qt::RightButton) {
    turning_ = true;
    turnStartX_ = event->position().x();
    // Each move is measured from the angle and position at the press, so rounding does not add up
    // during the drag. One widget pixel is one unit, so 128 pixels make a quarter turn.
    turnStartAngle_ = model_->view().cameraAngle;
  }
}

void LiveView::mouseMoveEvent(QMouseEvent* event) {
  if (leftHeld_) editing_->drag(framePixelAt(event->position()));
  if (!turning_) return;
  ViewSettings v = model_->view();
  v.cameraAngle = ReduceAngle(turnStartAngle_ + static_cast<int>(std::lround((event->position().x() - turnStartX_) * 1.0)));
  model_->setView(v);
}

void LiveView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && leftHeld_) {
    leftHeld_ = false;
    editing_->release();
  }
  if (event->button() == Qt::RightButton) turning_ = false;
}

// ---- The dock --------------------------------------------------------------------

LiveViewDock::LiveViewDock(EditorModel* model, const std::string& enginePath, QWidget* parent)
    : QDockWidget("Live view", parent), model_(model) {
  setObjectName("liveViewDock");
  PreviewSession::Options options;
  options.enginePath = enginePath;
  // Only builds the session; restart() is what calls Start.
  session_ = std::make_unique<PreviewSession>(options);

  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QToolBar(body);
  bar->setObjectName("liveViewToolbar");
  mode_ = new QComboBox(bar);
  mode_->setObjectName("lightingMode");
  mode_->addItems({"Level's lighting", "Lighting off", "Baked lightmap", "Dynamic lighting"});
  mode_->setToolTip("Lighting mode of the view (the level's own, or one chosen here)");
  flashlight_ = new QComboBox(bar);
  flashlight_->setObjectName("flashlight");
  flashlight_->addItems({"Level's flashlight", "Flashlight on", "Flashlight off"});
  flashlight_->setToolTip("Flashlight of the view");
  tick_ = new QSpinBox(bar);
  tick_->setObjectName("lightTick");
  tick_->setRange(0, 1000000);
  tick_->setValue(1);
  tick_->setPrefix("tick ");
  tick_->setToolTip("Light tick: the moment of the light animation shown (62.5 ticks a second)");
  scale_ = new QComboBox(bar);
  scale_->addItems({"2x", "3x"});
  scale_->setToolTip("Size of the picture");
  restartButton_ = new QPushButton("Restart", bar);
  restartButton_->setObjectName("restartEngine");
  restartButton_->setToolTip("Start the engine again (Ctrl+Shift+R)");
  bar->addWidget(mode_);
  bar->addWidget(flashlight_);
  bar->addWidget(tick_);
  bar->addWidget(scale_);
  bar->addWidget(restartButton_);
  layout->addWidget(bar);
  view_ = new LiveView(model_, body);
  layout->addWidget(view_, 1);
  status_ = new QLabel(body);
  status_->setObjectName("liveViewStatus");
  status_->setWordWrap(true);
  layout->addWidget(status_);
  setWidget(body);

  // Connected after the boxes are filled and the tick is set to 1, so that setup does not run
  // applyToolbar.
  connect(mode_, &QComboBox::currentIndexChanged, this, [this] { applyToolbar(); });
  connect(flashlight_, &QComboBox::currentIndexChanged, this, [this] { applyToolbar(); });
  connect(tick_, &QSpinBox::valueChanged, this, [this] { applyToolbar(); });
  connect(scale_, &QComboBox::currentIndexChanged, this, [this](int i) { view_->setScale(i + 2); });
  connect(restartButton_, &QPushButton::clicked, this, [this] { restart(); });
  // Each change draws at once, so the picture never shows an older level.
  connect(model_, &EditorModel::levelChanged, this, [this] { renderNow(); });
  connect(model_, &EditorModel::viewChanged, this, [this] { renderNow(); });
  // An engine that ends between edits is noticed within a second.
  engineWatch_.setInterval(1000);
  connect(&engineWatch_, &QTimer::timeout, this, [this] { checkEngine(); });
  engineWatch_.start();
}

LiveViewDock::~LiveViewDock() { session_->Stop(); }

// Starts from the model's current view so the camera is kept. No direct redraw is needed:
// viewChanged leads to renderNow.
void LiveViewDock::applyToolbar() {
  ViewSettings v = model_->view();
  // The first entry maps to -1, the level's own mode; the others follow as 0 off, 1 baked, 2
  // dynamic.
  v.lightingMode = mode_->currentIndex() - 1;
  v.flashlight = flashlight_->currentIndex() == 0 ? -1 : flashlight_->currentIndex() == 1 ? 1 : 0;
  v.lightTick = static_cast<uint32_t>(tick_->value());
  model_->setView(v);
}

void LiveViewDock::restart() {
  std::string error;
  // Cleared before the start because renderNow returns at once while it is set; a failed start
  // sets it again.
  failed_ = false;
  if (!session_->Start(error)) {
    failed_ = true;
    view_->setProblem(QString::fromStdString(error) + "\n\nChoose Restart to try again.", true);
    status_->setText(QString::fromStdString(error));
    return;
  }
  status_->setText("Engine running (process " + QString::number(session_->enginePid()) + ").");
  renderNow();
}

void LiveViewDock::setTextures(std::vector<uint32_t> bank) {
  session_->SetTextures(std::move(bank));
  renderNow();
}

// The status label also holds the camera line while a picture is shown, so its text counts as a
// problem only after a failure or without a frame.
QString LiveViewDock::problem() const { return failed_ || frame_.empty() ? status_->text() : QString(); }

void LiveViewDock::checkEngine() {
  // An end already reported is not reported again each second. Setting failed_ below also keeps
  // later edits from asking the ended engine for frames.
  if (failed_ || session_->Running()) return;
  failed_ = true;
  const QString why = QString::fromStdString(session_->failure());
  view_->setProblem(why + "\n\nChoose Restart to start it again.", true);
  status_->setText(why);
}

void LiveViewDock::renderNow() {
  if (failed_) return;
  std::string message;
  const PreviewSession::Result r = session_->Render(model_->level(), model_->view(), frame_, message);
  switch (r) {
    case PreviewSession::Result::kFrame:
      // Stored before frameShown goes out, so its listeners find the frame and its revision in
      // step.
      frameRevision_ = model_->document().revision();
      view_->setFrame(frame_);
      status_->setText(QString("Camera %1, %2 (cell %3, %4), angle %5")
                           .arg(model_->view().cameraX).arg(model_->view().cameraY)
                           .arg(model_->view().cameraX / 64).arg(model_->view().cameraY / 64)
                           .arg(model_->view().cameraAngle));
      emit frameShown();
      break;
    case PreviewSession::Result::kRejected:
      // failed_ stays false here: the engine still runs, and the next change of level or view
      // tries again. The emptied frame makes problem() return the message.
      frame_.clear();
      view_->setProblem(QString::fromStdString(message), true);
      status_->setText(QString::fromStdString(message));
      break;
    case PreviewSession::Result::kEngineFailed:
      frame_.clear();
      // Unlike a rejected level, this blocks every later render until restart().
      failed_ = true;
      view_->setProblem(QString::fromStdString(message) + "\n\nChoose Restart to start it again.", true);
      status_->setText(QString::fromStdString(message));
      break;
  }
}

}  // namespace editor
