// The scene editor: the level's scene script as a table of events, one row
// per event with its tick and every field of its opcode; add, remove,
// reorder and edit them within their ranges; subtitles typed as Unicode with
// the Windows-1251 check at once; sound events pick a WAV file of the
// level's sounds folder and play it; a timeline scrubs the scene tick and the
// live view shows that frame of the scene, or plays it at 62.5 per second.
#pragma once
#include <QDockWidget>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include "editor/qt/editor_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

namespace editor {

class SceneDock : public QDockWidget {
  Q_OBJECT
 public:
  // gameFolder: where the game runs for a level not in an assets folder (its sounds folder is used then).
  SceneDock(EditorModel* model, const QString& gameFolder, QWidget* parent = nullptr);

  QTableWidget* table() { return table_; }
  int currentEvent() const;
  void selectEvent(int row);

  // The timeline: the live view shows the frame of the scene at this tick.
  void showTick(int tick);
  int tick() const;
  void setPlaying(bool playing);
  bool playing() const { return player_.isActive(); }
  // Leaves the scene: the live view draws no letterbox, subtitle or fade.
  void stopPreview();

  // The subtitle field of the selected subtitle event, as typed.
  void typeSubtitle(const QString& text);
  QString subtitleProblem() const;
  QString subtitleCount() const;
  // The WAV files of the level's sounds folder.
  QStringList soundFiles() const;
  QString soundFolder() const;
  bool listen(const QString& file);

  // Argument cell text, the words a row shows.
  QString cellText(int row, int column) const;

 private:
  // The parts of the dock, top to bottom, and the model's signals it follows.
  void buildTable(QWidget* body, QVBoxLayout* layout);
  void buildButtons(QWidget* body, QVBoxLayout* layout);
  void buildSubtitle(QWidget* body, QVBoxLayout* layout);
  void buildSound(QWidget* body, QVBoxLayout* layout);
  void buildTimeline(QWidget* body, QVBoxLayout* layout);
  void followModel();
  friend class SceneEventDelegate;
  void refresh();
  void refreshDetail();
  void addEvent(uint8_t opcode);
  void applySubtitle();
  void report(const std::string& problem);

  EditorModel* model_;
  QString gameFolder_;
  QCheckBox* autostart_;
  QTableWidget* table_;
  QPushButton* remove_;
  QPushButton* up_;
  QPushButton* down_;
  QWidget* subtitleBox_;
  QPlainTextEdit* subtitle_;
  QLabel* subtitleCount_;
  QLabel* subtitleProblem_;
  QWidget* soundBox_;
  QComboBox* sound_;
  QPushButton* listen_;
  QSlider* timeline_;
  QSpinBox* tickSpin_;
  QLabel* timelineInfo_;
  QPushButton* play_;
  QCheckBox* preview_;
  QTimer player_;
  QElapsedTimer clock_;
  int playStart_ = 0;
  QProcess sound_player_;
  bool refreshing_ = false;
  bool keepTyped_ = false;
  int subtitleMergeKey_ = 0;
};

}  // namespace editor
