/*
 * Tells whether one file's contents differ from what was last tracked, by comparing SHA-256
 * digests. Watcher events only prompt a comparison. track() sets the baseline and must follow each
 * open or save, or the editor's own write would count as a foreign change.
 */
#include "editor/qt/file_watch.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace editor {

FileWatch::FileWatch(QObject* parent) : QObject(parent) {
  auto seen = [this] {
    rewatch();  // a save by rename puts a new file under the name
    if (path_.isEmpty()) return;
    const QByteArray now = Digest(path_);
    // One save can raise several events, for the file and for its folder; the second test keeps
    // them to one signal.
    if (now == digest_ || now == reportedDigest_) return;
    reportedDigest_ = now;
    emit changed();
  };
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, seen);
  // The folder too: an editor that saves by rename replaces the file.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, seen);
}

void FileWatch::track(const QString& path) {
  path_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  digest_ = path_.isEmpty() ? QByteArray() : Digest(path_);
  reportedDigest_ = digest_;
  rewatch();
}

bool FileWatch::changedOnDisk() const { return !path_.isEmpty() && Digest(path_) != digest_; }

QByteArray FileWatch::Digest(const QString& path) {
  QFile f(path);
  // A real digest has 32 bytes, so this marker cannot equal one, and a deleted file counts as
  // changed.
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("gone");
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&f);
  return hash.result();
}

void FileWatch::rewatch() {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  if (path_.isEmpty()) return;
  if (QFileInfo::exists(path_)) watcher_.addPath(path_);
  watcher_.addPath(QFileInfo(path_).absolutePath());
}

}  // namespace editor
