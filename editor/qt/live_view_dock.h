// The live view: the engine's own 320 by 240 frame of the document, served
// through the preview link by a `murok` process this dock starts and owns.
// Every change of the level or the camera asks for a new frame at once; the
// camera flies with W A S D and the arrow keys while the view has the focus,
// and turns with a right drag.
#pragma once
#include <QDockWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QTimer>
#include <memory>
#include <vector>

#include "editor/core/preview_session.h"
#include "editor/qt/editor_model.h"
#include "editor/qt/live_view_editing.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace editor {

class LiveView : public QWidget {
  Q_OBJECT
 public:
  explicit LiveView(EditorModel* model, QWidget* parent = nullptr);
  void setFrame(const std::vector<uint32_t>& frame);
  // A message over the picture; a stale picture is dimmed under it.
  void setProblem(const QString& text, bool stale);
  void setScale(int scale);
  int scale() const { return scale_; }
  // Picking and editing in the picture.
  LiveViewEditing* editing() { return editing_; }
  // Where the 320 by 240 picture is drawn in the widget, and the frame pixel under a point.
  QRect pictureRect() const;
  QPoint framePixelAt(QPointF point) const;
  QSize sizeHint() const override { return {320 * scale_, 240 * scale_}; }
  // Never below twice the engine's size: the picture is shown 2x or 3x.
  QSize minimumSizeHint() const override { return {640, 480}; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  static bool IsFlightKey(int key);
  void fly();

  EditorModel* model_;
  LiveViewEditing* editing_;
  bool leftHeld_ = false;
  QImage image_;
  QString problem_;
  bool stale_ = false;
  int scale_ = 2;
  QSet<int> held_;
  QTimer flight_;  // runs only while a flight key is held
  QElapsedTimer flightClock_;
  bool turning_ = false;
  double turnStartX_ = 0;
  int turnStartAngle_ = 0;
};

class LiveViewDock : public QDockWidget {
  Q_OBJECT
 public:
  LiveViewDock(EditorModel* model, const std::string& enginePath, QWidget* parent = nullptr);
  ~LiveViewDock() override;

  // Starts (or starts again) the engine and draws.
  void restart();
  void setTextures(std::vector<uint32_t> bank);
  // The frame shown, as the engine sent it (empty before the first).
  const std::vector<uint32_t>& frame() const { return frame_; }
  // The revision of the document the frame shows.
  uint64_t frameRevision() const { return frameRevision_; }
  // What the view says instead of a picture ("" while it shows one).
  QString problem() const;
  PreviewSession& session() { return *session_; }
  LiveView* view() { return view_; }

 signals:
  void frameShown();

 private:
  void renderNow();
  void applyToolbar();
  void checkEngine();

  EditorModel* model_;
  std::unique_ptr<PreviewSession> session_;
  LiveView* view_;
  QComboBox* mode_;
  QComboBox* flashlight_;
  QSpinBox* tick_;
  QComboBox* scale_;
  QPushButton* restartButton_;
  QLabel* status_;
  QTimer engineWatch_;
  std::vector<uint32_t> frame_;
  uint64_t frameRevision_ = 0;
  bool failed_ = false;
};

}  // namespace editor
