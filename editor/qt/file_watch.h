// Watches the document's file on disk: what it held when the editor opened
// or saved it, and whether another program (another editor) changed it since.
#pragma once
#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace editor {

class FileWatch : public QObject {
  Q_OBJECT
 public:
  explicit FileWatch(QObject* parent = nullptr);

  // The file as it is now is the document's (after an open or a save); "" watches nothing.
  void track(const QString& path);
  QString path() const { return path_; }
  // True when the file's bytes are no longer those of the last track (or it is gone).
  bool changedOnDisk() const;

 signals:
  // The file changed on disk behind the editor's back (once for each change seen).
  void changed();

 private:
  static QByteArray Digest(const QString& path);
  void rewatch();

  QFileSystemWatcher watcher_;
  QString path_;
  QByteArray digest_;        // of the bytes the editor opened or saved
  QByteArray reportedDigest_;  // of the last change reported
};

}  // namespace editor
