// The inspector: every field of the selected object, or the level's header
// fields when nothing is selected. Fields accept only values in their range;
// each change is one step of the history.
#pragma once
#include <QDockWidget>
#include <functional>
#include <vector>

#include "editor/core/vocabulary.h"
#include "editor/qt/editor_model.h"

class QFormLayout;
class QLabel;

namespace editor {

class InspectorDock : public QDockWidget {
  Q_OBJECT
 public:
  explicit InspectorDock(EditorModel* model, QWidget* parent = nullptr);

 signals:
  // A value was entered with Enter: the map may take the keys back.
  void editingDone();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void finishesWithEnter(QWidget* field);
  void rebuild();
  void refresh();
  void buildLevel();
  void buildStart();
  void buildEntity(int index);
  void buildLight(int index);
  void buildPortal(int index);

  // Fields bound to a value of the level: get reads it, set makes the edit.
  void addNumber(const QString& label, Range range, std::function<int64_t(const LevelData&)> get,
                 std::function<void(int64_t)> set, const QString& tip = QString(),
                 const QString& atMinimum = QString());
  void addColour(const QString& label, std::function<uint32_t(const LevelData&)> get, std::function<void(uint32_t)> set);
  void addCheck(const QString& label, std::function<bool(const LevelData&)> get, std::function<void(bool)> set);
  void addChoice(const QString& label, const QStringList& items, std::function<int(const LevelData&)> get,
                 std::function<void(int)> set);
  void addText(const QString& label, std::function<QString(const LevelData&)> get,
               std::function<bool(const QString&)> set, const QString& tip);
  void addHeading(const QString& text);

  EditorModel* model_;
  QWidget* body_ = nullptr;
  QFormLayout* form_ = nullptr;
  QLabel* title_ = nullptr;
  std::vector<std::function<void()>> refreshers_;
  std::vector<ObjectRef> shown_;
  bool built_ = false;
  bool forwardingEnter_ = false;
};

}  // namespace editor
