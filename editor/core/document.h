// The document: the level being edited, its file, and the history of edits.
//
// Every change goes through Apply as one named step that undo and redo can
// take back and forth; steps given the same merge key while a merge is open
// (one mouse drag, say) become a single step. Listeners hear of every change.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/level_data.h"

namespace editor {

// What a notification is about.
enum ChangeFlags : unsigned {
  kLevelChanged = 1,    // the level's contents
  kFileChanged = 2,     // the path or the unsaved mark
  kHistoryChanged = 4,  // what undo and redo would do
  kDocumentReplaced = 8,  // another level altogether (new, opened, recovered)
};

class Document {
 public:
  using Edit = std::function<void(LevelData&)>;
  using Listener = std::function<void(unsigned flags)>;

  Document();

  const LevelData& level() const { return level_; }
  // The path the document was opened from or saved to ("" for a new level).
  const std::string& path() const { return path_; }
  // True when the level differs from the state last opened or saved.
  bool modified() const { return index_ != cleanIndex_; }
  // Counts every change of the level, undo and redo included.
  uint64_t revision() const { return revision_; }

  // Applies edit to a copy of the level and records the result as a step
  // named name. Returns false (and records nothing) when the edit changes
  // nothing. A non-zero mergeKey joins the step to the previous one while
  // that has the same key and no EndMerge came between.
  bool Apply(const std::string& name, const Edit& edit, int mergeKey = 0);
  // A step of something the document does not hold (a texture imported into
  // the level's pack): run does it now and again at redo, undo takes it back;
  // the level stays as it is, the history and the unsaved mark follow.
  void ApplyOutside(const std::string& name, std::function<void()> run, std::function<void()> undo);
  // Closes the open merge (the end of a drag).
  void EndMerge() { mergeOpen_ = false; }
  // The level before the step that an edit with mergeKey would join (the
  // current level when it would start a new step).
  const LevelData& MergeBase(int mergeKey) const;

  bool CanUndo() const { return index_ > 0; }
  bool CanRedo() const { return index_ < steps_.size(); }
  std::string UndoName() const { return CanUndo() ? steps_[index_ - 1].name : std::string(); }
  std::string RedoName() const { return CanRedo() ? steps_[index_].name : std::string(); }
  bool Undo();
  bool Redo();
  size_t HistorySize() const { return steps_.size(); }

  // A new level (NewLevelData), no path, empty history.
  void New();
  // Opens a .lvl or .dat. On failure the document stays exactly as it was.
  bool Open(const std::string& path, std::string& error);
  // Saves to path (.lvl or .dat by its extension) and takes it as the
  // document's path. On failure nothing changes and the old file is whole.
  bool SaveAs(const std::string& path, std::string& error);
  // Takes a level recovered after a crash: its path, an empty history, and
  // the unsaved mark (the work is not in the file).
  void Recover(LevelData level, std::string path);
  // Saves to the document's own path.
  bool Save(std::string& error) { return SaveAs(path_, error); }

  // Listeners are called after every change; the id removes one again.
  int AddListener(Listener listener);
  void RemoveListener(int id);

  // Steps kept; the oldest go beyond this.
  static constexpr size_t kHistoryLimit = 1000;

 private:
  struct Step {
    std::string name;
    LevelData before, after;
    int mergeKey = 0;
    std::function<void()> redoOutside, undoOutside;  // steps of ApplyOutside
  };
  void Reset(LevelData level, std::string path);
  void Notify(unsigned flags);

  LevelData level_;
  std::string path_;
  std::vector<Step> steps_;
  size_t index_ = 0;        // steps before index_ are done
  size_t cleanIndex_ = 0;   // index_ of the saved state; SIZE_MAX when it is gone
  bool mergeOpen_ = false;
  uint64_t revision_ = 0;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace editor
