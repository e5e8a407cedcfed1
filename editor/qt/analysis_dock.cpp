/*
 * Lists the findings of AnalyseLevel and leads from an entry to its place on the map. Changes of
 * the level or file start a timer, whose timeout calls refresh(); this fills findings_ and the
 * list in the same order, so a row number is also an index into findings_. goTo() relies on that
 * to select the object or cell and to move the camera by way of CameraLookingAt.
 */
#include "editor/qt/analysis_dock.h"

#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "editor/core/objects.h"
#include "world/grid_units.h"
#include "world/map_grid.h"

namespace editor {
namespace {

bool Open(const LevelData& level, int cx, int cy) {
  // The ring search below asks about cells beyond the border, so the range is tested before the
  // tile is read.
  if (cx < 0 || cy < 0 || cx > 31 || cy > 31) return false;
  const int code = level.Tile(cx, cy);
  return code == kTileEmpty || code == kTileOpenDoor;
}

// The object a finding names, when it still exists.
bool FindingObject(const LevelFinding& f, const LevelData& level, ObjectRef& ref) {
  switch (f.subject) {
    case FindingSubject::kStart: ref = {ObjectKind::kStart, 0}; break;
    case FindingSubject::kEntity: ref = {ObjectKind::kEntity, f.index}; break;
    case FindingSubject::kLight: ref = {ObjectKind::kLight, f.index}; break;
    case FindingSubject::kPortal: ref = {ObjectKind::kPortal, f.index}; break;
    default: return false;
  }
  // The index may be out of date, as findings can be older than the latest edit. On false, ref may
  // already have been written.
  return ObjectExists(level, ref);
}

}  // namespace

bool CameraLookingAt(const LevelData& level, int cx, int cy, ViewSettings& view) {
  // When the cell itself is open, only the position changes and the camera keeps its angle.
  if (Open(level, cx, cy)) {
    view.cameraX = CellCentre(cx);
    view.cameraY = CellCentre(cy);
    return true;
  }
  // Rings of growing size around the cell; the nearest open cell of the first ring that has one looks at it.
  for (int r = 1; r < 8; ++r) {
    int best = -1, bestDx = 0, bestDy = 0;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        // The larger of the two offsets must equal r, which leaves the border of the square; its
        // inside was searched by the smaller rings.
        if (std::max(std::abs(dx), std::abs(dy)) != r || !Open(level, cx + dx, cy + dy)) continue;
        // Squared distance decides: in ring 1 a side neighbour (1) beats a diagonal one (2). On a
        // tie the first cell found stays.
        if (best >= 0 && dx * dx + dy * dy >= best) continue;
        best = dx * dx + dy * dy;
        bestDx = dx;
        bestDy = dy;
      }
    if (best < 0) continue;
    view.cameraX = CellCentre(cx + bestDx);
    view.cameraY = CellCentre(cy + bestDy);
    // 512 angle units a turn, 0 facing +x, 128 facing +y.
    const double a = std::atan2(-bestDy, -bestDx) * 256.0 / M_PI;
    // The negated offsets point from the camera back to the cell. With the open cell one step to
    // the east, bestDx is 1 and the angle is 256, half a turn, facing -x.
    view.cameraAngle = ReduceAngle(static_cast<int>(std::lround(a)));
    return true;
  }
  return false;
}

AnalysisDock::AnalysisDock(EditorModel* model, QWidget* parent) : QDockWidget("Map analysis", parent), model_(model) {
  setObjectName("analysisDock");
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  summary_ = new QLabel(body);
  summary_->setObjectName("analysisSummary");
  summary_->setWordWrap(true);
  list_ = new QListWidget(body);
  list_->setObjectName("analysisList");
  list_->setWordWrap(true);
  list_->setToolTip("Double-click an entry to select its place and look at it in the live view");
  layout->addWidget(summary_);
  layout->addWidget(list_, 1);
  setWidget(body);

  // Edits come in bursts (a drag); the checks run once the burst is over.
  pending_.setSingleShot(true);
  // An interval of 0 fires once control is back in the event loop, so several signals sent from
  // one handler lead to a single refresh.
  pending_.setInterval(0);
  connect(&pending_, &QTimer::timeout, this, [this] { refresh(); });
  connect(model_, &EditorModel::levelChanged, this, [this] { pending_.start(); });
  connect(model_, &EditorModel::fileChanged, this, [this] { pending_.start(); });
  connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { goTo(list_->row(item)); });
  // Fills the list at once instead of waiting for the first edit. The refreshed() signal of this
  // call reaches no outside listener, as none can be connected yet.
  refresh();
}

void AnalysisDock::refresh() {
  // A direct call makes a waiting run needless, so it is dropped.
  pending_.stop();
  AnalysisOptions options;
  options.levelPath = model_->document().path();
  findings_ = AnalyseLevel(model_->level(), options);
  // The checks stop at a rejection: the warnings of the last level the game
  // accepted stay in the list (marked), so that they do not vanish meanwhile.
  const bool rejected = HasErrors(findings_);
  // Taken before older warnings are appended: entries from this index on are the kept ones, which
  // the loop below marks and greys.
  const size_t ownFindings = findings_.size();
  // findings_ is made anew on every refresh, so kept warnings do not pile up. acceptedWarnings_ is
  // replaced only when there are no errors, so appending it never adds to the error count.
  if (rejected) findings_.insert(findings_.end(), acceptedWarnings_.begin(), acceptedWarnings_.end());
  else acceptedWarnings_ = findings_;
  list_->clear();
  int errors = 0;
  for (size_t i = 0; i < findings_.size(); ++i) {
    const LevelFinding& f = findings_[i];
    const bool error = f.severity == FindingSeverity::kError;
    errors += error;
    const QString before = i >= ownFindings ? "(before the change the game rejects) " : "";
    auto* item = new QListWidgetItem(QString(error ? "The game rejects the level: " : "") + before + QString::fromStdString(f.message));
    item->setIcon(style()->standardIcon(error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning));
    if (i >= ownFindings) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    list_->addItem(item);
  }
  if (findings_.empty())
    summary_->setText("No problems found: the game accepts the level.");
  else if (errors)
    summary_->setText(findings_.size() > ownFindings
                          ? QString("The game would not load this level. The %1 warnings of the level before it are kept below.")
                                .arg(findings_.size() - ownFindings)
                          : QString("The game would not load this level."));
  else
    summary_->setText(QString("The game accepts the level; %1 %2.").arg(findings_.size()).arg(findings_.size() == 1 ? "warning" : "warnings"));
  emit refreshed();
}

void AnalysisDock::goTo(int row) {
  if (row < 0 || static_cast<size_t>(row) >= findings_.size()) return;
  const LevelFinding& f = findings_[static_cast<size_t>(row)];
  const LevelData& level = model_->level();
  ObjectRef ref;
  int cx = -1, cy = -1;
  const bool hasCell = FindingCell(f, level, cx, cy);
  // The object is preferred to its cell for the selection, but the camera turns to the cell in
  // either case.
  if (FindingObject(f, level, ref)) {
    model_->selectObjects({ref});
  } else if (hasCell) {
    Selection s;
    s.tiles = CellRect{cx, cy, cx, cy};
    model_->setSelection(s);
  }
  // Works on a copy, so the model's view stays as it is when no open cell is found.
  ViewSettings view = model_->view();
  if (hasCell && CameraLookingAt(level, cx, cy, view)) model_->setView(view);
}

}  // namespace editor
