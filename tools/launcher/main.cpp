// murok: the installed game's command. Runs the game in the player's own
// game folder ($XDG_DATA_HOME/murok), where the demo episode the package
// ships is linked in on every start, and hands it every argument unchanged.
// --help and --version are answered here: the game itself takes words that
// begin with a dash for options it does not know and starts anyway. Preview
// mode (--preview:NAME, started by the level editor) reads no file and runs
// wherever it is started.
//
// MUROK_GAME_RELATIVE and MUROK_DATA_RELATIVE are the game binary and the
// shipped game folder relative to the folder of this program (set by the
// build from the install layout), so an installed tree can be moved.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "murok_version.h"
#include "tools/launcher/user_folder.h"

namespace {

constexpr char kUsage[] =
    "usage: murok [LEVEL] [adventure|noweapons|action] [debug-hud|clean-hud]\n"
    "       murok --help | --version | --keys\n"
    "\n"
    "Starts Murok Engine 3D in the game folder $XDG_DATA_HOME/murok (by default\n"
    "~/.local/share/murok), made on the first start. The demo episode is linked\n"
    "into its assets/ folder; the player's own levels, project.murokproj and the\n"
    "screenshot.bmp of F12 live there too. LEVEL is a level file, taken inside\n"
    "assets/ unless it starts there. Every argument goes to the game unchanged.\n"
    "--keys prints the keys in force: the defaults with what keys.txt of the game\n"
    "folder changes (ACTION = KEY [KEY] lines; see man 6 murok). Game pads play too.\n";

// The folder of this program, with a trailing slash.
std::string OwnFolder() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("murok %s\n", MUROK_VERSION);
      return 0;
    }
  }
  const std::string own = OwnFolder();
  if (own.empty()) {
    std::fprintf(stderr, "murok: cannot find where this program is installed: %s\n", std::strerror(errno));
    return 1;
  }
  // Normal forms (no "bin/../"), so the links read as the files they point to.
  const std::string game = std::filesystem::path(own + MUROK_GAME_RELATIVE).lexically_normal();
  const std::string shipped = std::filesystem::path(own + MUROK_DATA_RELATIVE).lexically_normal();
  // Preview mode (the level editor's live view) reads no file: no folder.
  const bool preview = argc > 1 && !std::strncmp(argv[1], "--preview:", 10);
  if (!preview) {
    const std::string folder = UserGameFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (folder.empty()) {
      std::fprintf(stderr, "murok: neither XDG_DATA_HOME nor HOME names an absolute folder\n");
      return 1;
    }
    std::string error;
    if (!LinkShippedFiles(shipped, folder, &error)) {
      std::fprintf(stderr, "murok: %s\n", error.c_str());
      return 1;
    }
    if (chdir(folder.c_str()) != 0) {
      std::fprintf(stderr, "murok: cannot enter %s: %s\n", folder.c_str(), std::strerror(errno));
      return 1;
    }
  }
  execv(game.c_str(), argv);
  std::fprintf(stderr, "murok: cannot start %s: %s\n", game.c_str(), std::strerror(errno));
  return 1;
}
