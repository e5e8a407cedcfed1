// murok-edit [--engine PATH] [FILE]: the level editor.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "editor/core/preview_session.h"
#include "editor/core/test_play.h"
#include "murok_version.h"
#include "editor/qt/authoring.h"
#include "editor/qt/live_view_dock.h"
#include "editor/qt/main_window.h"
#include "editor/qt/map_view.h"
#include "world/grid_units.h"
#include "world/tile_codes.h"

namespace {

// Starts the level editor as a program: it reads the command line by hand, creates the Qt
// application and the main window, opens the named level and enters the event loop. Help, the
// version and usage errors return before any Qt object exists. The start has a fixed order:
// window, authoring parts, level, then the removal of leftovers, which needs the opened document's
// path. An environment variable makes the running window write its screen positions to a file.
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

// For the window latency benchmark (MUROK_EDIT_LAYOUT=FILE): where on the
// screen the map, an open cell in front of the camera and the live picture are.
void WriteLayout(editor::MainWindow& window, const QString& file) {
  const editor::ViewSettings& v = window.model().view();
  // A full turn is 512 angle units, so an angle of 128 becomes pi/2 radians.
  const double a = ReduceAngle(v.cameraAngle) * 2 * 3.14159265358979323846 / 512;
  int cx = v.cameraX / 64, cy = v.cameraY / 64;
  // Walks up to three cells ahead and keeps the last open one. From (96, 96) at angle 0 the
  // camera's cell is (1, 1); if (2, 1) is empty and (3, 1) is not, the result is (2, 1). When the
  // first step is blocked, the camera's own cell stays.
  for (int d = 1; d <= 3; ++d) {
    // Floor, not a bare cast: -10 / 64 must become -1 to fail the range test, while truncation
    // would give cell 0.
    const int x = static_cast<int>(std::floor((v.cameraX + std::cos(a) * 64 * d) / 64));
    const int y = static_cast<int>(std::floor((v.cameraY + std::sin(a) * 64 * d) / 64));
    if (x < 0 || y < 0 || x > 31 || y > 31 || window.model().level().Tile(x, y) != kTileEmpty) break;
    cx = x;
    cy = y;
  }
  editor::MapView* map = window.mapView();
  editor::LiveView* live = window.liveView()->view();
  const QPoint cell = map->mapToGlobal(map->cellCentre(cx, cy));
  const QPoint mapAt = map->mapToGlobal(QPoint(0, 0));
  const QRect picture = live->pictureRect().translated(live->mapToGlobal(QPoint(0, 0)));
  const int half = static_cast<int>(map->zoom() / 2) - 1;
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  out.write(QString("cell %1 %2 %3\nmap %4 %5 %6 %7\nlive %8 %9 %10 %11\ncellcode %12 %13\n")
                .arg(cell.x()).arg(cell.y()).arg(half)
                .arg(mapAt.x()).arg(mapAt.y()).arg(map->width()).arg(map->height())
                .arg(picture.x()).arg(picture.y()).arg(picture.width()).arg(picture.height())
                .arg(cx).arg(cy).toUtf8());
}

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
    // With no value after it, --engine falls through to the unknown option branch and ends with
    // status 2.
    if (a == "--engine" && i + 1 < argc) {
      engine = argv[++i];
    } else if (a.rfind("--engine=", 0) == 0) {
      engine = a.substr(9);
    } else if (a == "--") {
      // Takes the next argument as the file even when it begins with a dash.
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
  // These names decide where a default QSettings stores its values, so they must be set before the
  // window reads the recent files.
  QCoreApplication::setOrganizationName("Murok");
  QCoreApplication::setApplicationName("murok-edit");
  QCoreApplication::setApplicationVersion(MUROK_VERSION);

  editor::MainWindow::Options options;
  options.enginePath = engine.empty() ? editor::PreviewSession::EngineBeside(QCoreApplication::applicationFilePath().toStdString()) : engine;
  editor::MainWindow window(options);
  // Must come before startWith, which shows the window: the first show lays out the docks.
  editor::InstallAuthoring(&window, options.enginePath);
  // A file that cannot be opened is said in a dialog too (a desktop double-click has no terminal).
  const bool opened = window.startWith(QString::fromStdString(file));
  // What editors that were killed left: test play files and preview blocks.
  const std::string engineFolder = QFileInfo(QString::fromStdString(options.enginePath)).absolutePath().toStdString();
  editor::RemoveTestPlayLeftovers(editor::TestPlayGameFolder(window.model().document().path(), engineFolder));
  murok_preview::RemoveBlocksOfEndedProcesses();
  if (!opened) std::fprintf(stderr, "%s\n", window.lastError().toStdString().c_str());
  // The window is the timer's context, so the call is dropped if the window goes first.
  if (const QString layout = qEnvironmentVariable("MUROK_EDIT_LAYOUT"); !layout.isEmpty())
    QTimer::singleShot(1500, &window, [&window, layout] { WriteLayout(window, layout); });
  const int status = app.exec();
  // A level that failed to open still gives 1 after an otherwise normal session.
  return opened ? status : 1;
}
