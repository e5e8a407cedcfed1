/*
 * Keeps a copy of the unsaved document in a recovery file of this process, and finds the files
 * that ended processes left behind. The timer, the loss of focus and the document's listener all
 * lead to writeNow() or remove(), which share written_ and writtenRevision_ to spare needless disk
 * work. The constructor takes the lock under the same name that leftovers() later probes, and
 * holds it for the life of the object.
 */
#include "editor/qt/autosave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <algorithm>

#include "editor/core/document.h"
#include "editor/core/level_files.h"

namespace editor {
namespace {

constexpr char kSuffix[] = ".recovery";

QString LockPathOf(const QString& file) { return file + ".lock"; }

}  // namespace

QString Autosave::folder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath("recovery");
}

Autosave::Autosave(Document* document, QObject* parent) : QObject(parent), document_(document) {
  QDir().mkpath(folder());
  // One file for each running editor: its process id and a time make the name.
  file_ = QDir(folder()).filePath(QString("edit-%1-%2%3")
                                      .arg(QCoreApplication::applicationPid())
                                      .arg(QDateTime::currentMSecsSinceEpoch())
                                      .arg(kSuffix));
  lock_ = std::make_unique<QLockFile>(LockPathOf(file_));
  lock_->setStaleLockTime(0);  // only a dead owner makes a lock stale
  lock_->tryLock(0);
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, [this] { writeNow(); });
  timer_.start();
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state != Qt::ApplicationActive) writeNow();
    });
  listener_ = document_->AddListener([this](unsigned flags) {
    // Back at the saved state (a save, an undo): nothing to recover.
    if ((flags & (kFileChanged | kLevelChanged)) && !document_->modified() && written_) remove();
  });
}

Autosave::~Autosave() {
  // The listener captures this, so it has to go before the object does; the document must
  // therefore outlive the Autosave.
  document_->RemoveListener(listener_);
  remove();
}

void Autosave::writeNow() {
  if (!document_->modified()) {
    if (written_) remove();
    return;
  }
  // The revision tells whether the file already holds this state: unsaved work that nobody touches
  // is written once, not again at each tick.
  if (written_ && writtenRevision_ == document_->revision()) return;
  Recovery r;
  r.savedAt = QDateTime::currentSecsSinceEpoch();
  r.path = document_->path();
  r.level = document_->level();
  QString error;
  if (!WriteRecoveryBytes(file_, RecoveryFileBytes(r), error)) {
    // written_ and writtenRevision_ stay as they were after a failure, so the next tick or loss of
    // focus tries again.
    qWarning("murok-edit: autosave: %s", qPrintable(error));
    return;
  }
  written_ = true;
  writtenRevision_ = document_->revision();
}

void Autosave::remove() {
  // The file is deleted only if this object wrote it. The lock stays held, so a later change can
  // write under the same name again.
  if (written_) QFile::remove(file_);
  written_ = false;
}

bool Autosave::WriteRecoveryBytes(const QString& path, const std::vector<uint8_t>& bytes, QString& error) {
  std::string reason;
  if (WriteFileReplacing(path.toStdString(), bytes, reason)) return true;
  error = QString::fromStdString(reason);
  return false;
}

QList<Autosave::Leftover> Autosave::leftovers() {
  QList<Leftover> found;
  const QDir dir(folder());
  for (const QFileInfo& info : dir.entryInfoList({QString("*") + kSuffix}, QDir::Files)) {
    // A lock we can take belongs to no running editor.
    QLockFile lock(LockPathOf(info.filePath()));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) continue;
    // Taking the lock was only a test of whether the owner still runs; it is not needed for
    // reading the file.
    lock.unlock();
    QFile f(info.filePath());
    // 16 << 20 is 16 MiB (16777216 bytes). A larger or unreadable file is left out of the list but
    // stays on disk, as does one that does not parse.
    if (!f.open(QIODevice::ReadOnly) || f.size() > (16 << 20)) continue;
    const QByteArray data = f.readAll();
    Leftover l;
    l.file = info.filePath();
    std::string error;
    if (!ParseRecoveryFile(std::vector<uint8_t>(data.begin(), data.end()), l.recovery, error)) continue;
    found.push_back(std::move(l));
  }
  std::sort(found.begin(), found.end(),
            [](const Leftover& a, const Leftover& b) { return a.recovery.savedAt > b.recovery.savedAt; });
  return found;
}

void Autosave::discard(const QString& file) {
  QFile::remove(file);
  QFile::remove(LockPathOf(file));
}

}  // namespace editor
