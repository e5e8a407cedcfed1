/*
 * Keeps the level with a linear history in which each step holds the whole level before and after
 * it. Steps below index_ are done and the rest can be redone, so undo and redo move index_ and
 * copy a stored level back. cleanIndex_ is the position that matches the file, and whatever drops
 * or shifts steps must adjust it too, or modified() would answer wrongly.
 */
#include "editor/core/document.h"

#include <cstdint>

#include "editor/core/level_files.h"

namespace editor {

Document::Document() : level_(NewLevelData()) {}

void Document::Notify(unsigned flags) {
  // A copy: a listener may add or remove listeners.
  auto listeners = listeners_;
  // A listener removed during this round is still called in it, and one added waits for the next.
  for (auto& [id, listener] : listeners) listener(flags);
}

const LevelData& Document::MergeBase(int mergeKey) const {
  // Only the newest step can be joined, with nothing left to redo. A step that ends at the saved
  // state is not extended, so undo can still reach that state.
  if (mergeKey != 0 && mergeOpen_ && index_ > 0 && index_ == steps_.size() &&
      steps_[index_ - 1].mergeKey == mergeKey && cleanIndex_ != index_)
    return steps_[index_ - 1].before;
  return level_;
}

bool Document::Apply(const std::string& name, const Edit& edit, int mergeKey) {
  LevelData next = level_;
  edit(next);
  if (SameLevel(next, level_)) return false;
  // MergeBase returns level_ itself when a new step is due, so comparing addresses tells the two
  // cases apart.
  const bool merge = &MergeBase(mergeKey) != &level_;
  if (merge && SameLevel(next, steps_[index_ - 1].before)) {
    // A drag back to where it began: no step, and no unsaved mark.
    steps_.pop_back();
    --index_;
  } else if (merge) {
    Step& top = steps_[index_ - 1];
    top.after = next;
    top.name = name;
  } else {
    steps_.resize(index_);
    // Saved at 5, undone to 3, then edited: the saved state is gone. Without this, two more edits
    // would bring index_ to 5 and look saved.
    if (cleanIndex_ != SIZE_MAX && cleanIndex_ > index_) cleanIndex_ = SIZE_MAX;
    steps_.push_back(Step{name, level_, next, mergeKey});
    ++index_;
    if (steps_.size() > kHistoryLimit) {
      steps_.erase(steps_.begin());
      --index_;
      // Positions shift down with the dropped step, 400 to 399; a saved state at 0 lay before that
      // step and can't be reached again.
      cleanIndex_ = cleanIndex_ == 0 || cleanIndex_ == SIZE_MAX ? SIZE_MAX : cleanIndex_ - 1;
    }
  }
  mergeOpen_ = mergeKey != 0;
  level_ = std::move(next);
  ++revision_;
  Notify(kLevelChanged | kFileChanged | kHistoryChanged);
  return true;
}

void Document::ApplyOutside(const std::string& name, std::function<void()> run, std::function<void()> undo) {
  steps_.resize(index_);
  if (cleanIndex_ != SIZE_MAX && cleanIndex_ > index_) cleanIndex_ = SIZE_MAX;
  // The level is the same before and after, so undo and redo change only what the two functions
  // handle.
  steps_.push_back(Step{name, level_, level_, 0, run, std::move(undo)});
  ++index_;
  if (steps_.size() > kHistoryLimit) {
    steps_.erase(steps_.begin());
    --index_;
    cleanIndex_ = cleanIndex_ == 0 || cleanIndex_ == SIZE_MAX ? SIZE_MAX : cleanIndex_ - 1;
  }
  mergeOpen_ = false;
  run();
  ++revision_;
  Notify(kFileChanged | kHistoryChanged);
}

bool Document::Undo() {
  if (!CanUndo()) return false;
  mergeOpen_ = false;
  // Moved first, so that index_ names the step being undone.
  --index_;
  if (steps_[index_].undoOutside) steps_[index_].undoOutside();
  level_ = steps_[index_].before;
  ++revision_;
  Notify(kLevelChanged | kFileChanged | kHistoryChanged);
  return true;
}

bool Document::Redo() {
  if (!CanRedo()) return false;
  mergeOpen_ = false;
  if (steps_[index_].redoOutside) steps_[index_].redoOutside();
  level_ = steps_[index_].after;
  ++index_;
  ++revision_;
  Notify(kLevelChanged | kFileChanged | kHistoryChanged);
  return true;
}

void Document::Reset(LevelData level, std::string path) {
  level_ = std::move(level);
  path_ = std::move(path);
  steps_.clear();
  index_ = cleanIndex_ = 0;
  mergeOpen_ = false;
  // The count goes on rather than restarting, so a revision remembered from the previous level
  // doesn't match the new one.
  ++revision_;
  Notify(kLevelChanged | kFileChanged | kHistoryChanged | kDocumentReplaced);
}

void Document::New() { Reset(NewLevelData(), std::string()); }

void Document::Recover(LevelData level, std::string path) {
  Reset(std::move(level), std::move(path));
  // Reset marks the level as saved, so the mark is changed afterwards and listeners are told
  // again.
  cleanIndex_ = SIZE_MAX;
  Notify(kFileChanged);
}

bool Document::Open(const std::string& path, std::string& error) {
  LevelData read;
  if (!OpenLevelFile(path, read, error)) return false;
  Reset(std::move(read), path);
  return true;
}

bool Document::SaveAs(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "the level has no file name yet";
    return false;
  }
  if (!SaveLevelFile(path, level_, error)) return false;
  path_ = path;
  cleanIndex_ = index_;
  // Later edits of the same drag start a new step instead of changing the saved one.
  mergeOpen_ = false;
  Notify(kFileChanged);
  return true;
}

int Document::AddListener(Listener listener) {
  listeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void Document::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace editor
