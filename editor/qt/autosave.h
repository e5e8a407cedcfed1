// Autosave: every 30 seconds and whenever the editor loses the focus, unsaved
// work goes to a recovery file of this editor in the per-user data folder
// (never beside the level). A lock file beside it tells live editors from
// ones that crashed or were killed; the recovery files of those are offered
// at the next start. A clean quit, a save or an undo back to the saved state
// removes the file.
#pragma once
#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "editor/core/recovery_file.h"

namespace editor {

class Document;

class Autosave : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 30000;

  Autosave(Document* document, QObject* parent = nullptr);
  ~Autosave() override;

  // The folder of the recovery files: <per-user data folder>/recovery.
  static QString folder();
  // Recovery files of editors that are no longer running, newest first.
  struct Leftover {
    QString file;
    Recovery recovery;
  };
  static QList<Leftover> leftovers();
  // Removes a leftover's file and its lock.
  static void discard(const QString& file);

  // Writes the recovery file now if the document has unsaved changes that
  // are not in it yet; removes it when there are none.
  void writeNow();
  // Removes this editor's recovery file (a clean quit).
  void remove();
  QString file() const { return file_; }
  bool written() const { return written_; }

 private:
  // Writes through a temporary file and a rename (the editor's safe writer).
  static bool WriteRecoveryBytes(const QString& path, const std::vector<uint8_t>& bytes, QString& error);

  Document* document_;
  QString file_;
  std::unique_ptr<QLockFile> lock_;
  QTimer timer_;
  uint64_t writtenRevision_ = 0;
  bool written_ = false;
  int listener_ = 0;
};

}  // namespace editor
