// Entry point of the game in a web page: the page's arguments become the
// command line, a level file dropped onto the page travels there like a
// portal with a fade, and a dropped level source is built first, by the same
// code as `murok-level build`.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/shell.h"
#include "game/transitions.h"
#include "platform/posix/posix_port.h"
#include "platform/web/web_backend.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/level_source.h"

namespace {
// The level's own start: no arrival cell.
constexpr uint32_t kOwnStart = 0xFFFFFFFFu;

void StartDroppedLevel(const char* name) { RequestTransition(name, kOwnStart, kOwnStart, 0, 1); }

std::string gBuildMessage;
}  // namespace

extern "C" {
// Builds the level source at sourcePath into assets/NAME.dat. Returns the
// level's name for the game, or null with the message in MurokWebBuildMessage.
EMSCRIPTEN_KEEPALIVE const char* MurokWebBuildLevel(const char* sourcePath, const char* levelName) {
  static std::string name;
  std::vector<uint8_t> raw;
  if (!ReadWholeFile(sourcePath, raw)) {
    gBuildMessage = std::string("cannot read ") + levelName + ".lvl";
    return nullptr;
  }
  std::string text(raw.begin(), raw.end());
  std::vector<uint8_t> bytes;
  LevelSourceError e;
  if (!ParseLevelSource(text, bytes, e)) {
    gBuildMessage = std::string(levelName) + ".lvl:" + std::to_string(e.line) + ":" + std::to_string(e.column) +
                    ": " + e.message;
    return nullptr;
  }
  name = std::string(levelName) + ".dat";
  if (!WriteWholeFile("assets/" + name, bytes)) {
    gBuildMessage = "cannot write assets/" + name;
    return nullptr;
  }
  gBuildMessage.clear();
  return name.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* MurokWebBuildMessage() { return gBuildMessage.c_str(); }

// Where the player is, for the page's tests: {"x":..,"y":..,"angle":..,"level":".."}.
EMSCRIPTEN_KEEPALIVE const char* MurokWebPose() {
  static std::string json;
  std::string level;
  for (char c : gEngine.world.levelPath) {
    if (c == 0) break;
    if (c == '\\' || c == '"') level += '\\';
    level += c;
  }
  json = "{\"x\":" + std::to_string(gEngine.player.x) + ",\"y\":" + std::to_string(gEngine.player.y) +
         ",\"angle\":" + std::to_string(gEngine.player.angle) + ",\"level\":\"" + level + "\"}";
  return json.c_str();
}
}

namespace {
// Saved games live in the browser's IndexedDB: saves/ is mounted from it,
// filled from it once at start and written back to it each second (the
// game's own writes stay plain file writes).
void MountSaveFolder() {
  EM_ASM({
    try {
      FS.mkdir('saves');
    } catch (e) {
    }
    FS.mount(IDBFS, {}, 'saves');
    let syncing = true;
    FS.syncfs(true, function() { syncing = false; });
    setInterval(function() {
      if (syncing) return;
      syncing = true;
      FS.syncfs(false, function() { syncing = false; });
    }, 1000);
  });
}
}  // namespace

int main(int argc, char** argv) {
  MountSaveFolder();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  WebSetCommandLine(PosixBuildCommandLine("murok", args));
  WebSetLevelDropHook(StartDroppedLevel);
  MurokMain();
}
