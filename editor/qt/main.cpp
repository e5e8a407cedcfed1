// murok-edit [--engine PATH] [FILE]: the level editor.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "editor/core/preview_session.h"
#include "editor/core/test_play.h"
#include "murok_version.h"
#include "editor/qt/authoring.h"
#include "editor/qt/main_window.h"

namespace {

const char kHelp[] =
    "usage: murok-edit [--engine PATH] [FILE]\n"
    "\n"
    "The level editor of Murok Engine 3D. Opens FILE (a level source .lvl or a\n"
    "level file .dat of versions 1 to 5), or starts with a new level. The live\n"
    "view is drawn by the engine itself: the editor starts 'murok' from its own\n"
    "folder in preview mode, or the program given with --engine.\n"
    "\n"
    "  --engine PATH   the murok program that draws the live view\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "\n"
    "When FILE cannot be opened, a dialog (and the standard error) says why and\n"
    "the editor starts with a new level. Unsaved work is autosaved to the\n"
    "per-user data folder every 30 seconds; after a crash the next start offers it.\n"
    "\n"
    "Exit status: 0 when the editor was closed, 1 when FILE could not be\n"
    "opened, 2 on a usage error.\n";

}  // namespace

int main(int argc, char** argv) {
  // The options are read before Qt starts, so --help works without a display.
  std::string engine, file;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("murok-edit %s\n", MUROK_VERSION);
      return 0;
    }
    if (a == "--engine" && i + 1 < argc) {
      engine = argv[++i];
    } else if (a.rfind("--engine=", 0) == 0) {
      engine = a.substr(9);
    } else if (a == "--") {
      if (i + 1 < argc) file = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "murok-edit: unknown option '%s'\n\n%s", a.c_str(), kHelp);
      return 2;
    } else if (file.empty()) {
      file = a;
    } else {
      std::fprintf(stderr, "murok-edit: one level at a time\n\n%s", kHelp);
      return 2;
    }
  }

  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Murok");
  QCoreApplication::setApplicationName("murok-edit");
  QCoreApplication::setApplicationVersion(MUROK_VERSION);

  editor::MainWindow::Options options;
  options.enginePath = engine.empty() ? editor::PreviewSession::EngineBeside(QCoreApplication::applicationFilePath().toStdString()) : engine;
  editor::MainWindow window(options);
  editor::InstallAuthoring(&window, options.enginePath);
  // A file that cannot be opened is said in a dialog too (a desktop double-click has no terminal).
  const bool opened = window.startWith(QString::fromStdString(file));
  // What editors that were killed left: test play files and preview blocks.
  const std::string engineFolder = QFileInfo(QString::fromStdString(options.enginePath)).absolutePath().toStdString();
  editor::RemoveTestPlayLeftovers(editor::TestPlayGameFolder(window.model().document().path(), engineFolder));
  murok_preview::RemoveBlocksOfEndedProcesses();
  if (!opened) std::fprintf(stderr, "%s\n", window.lastError().toStdString().c_str());
  const int status = app.exec();
  return opened ? status : 1;
}
