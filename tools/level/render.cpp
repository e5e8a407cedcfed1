// murok-level render IN.dat -o view.bmp: the engine's own 3D view of a level.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/screenshot.h"
#include "lighting/light_state.h"
#include "render/raycaster.h"
#include "tools/level/commands.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/engine_view.h"
#include "world/level_fields.h"
#include "world/grid_units.h"

namespace {

// The stream is a parameter because the same text goes to stdout when help was asked for and to
// stderr after a usage error.
void RenderHelp(FILE* out) {
  std::fprintf(out,
               "usage: murok-level render IN.dat -o OUT.bmp [--cell X,Y] [--angle A]\n"
               "                          [--mode M] [--textures PACK]\n"
               "\n"
               "Renders one frame of the level file IN.dat with the engine's own\n"
               "renderer, as the game shows it before its first move: the view from\n"
               "the level's start (or from the centre of another cell), the lights\n"
               "animated once, no HUD. OUT.bmp is the 320x240 frame in the layout of\n"
               "the game's screenshot.bmp.\n"
               "\n"
               "  --cell X,Y       stand at the centre of cell X,Y (0 to 31)\n"
               "  --angle A        view angle 0 to 511 (0 looks east, 128 south)\n"
               "  --mode M         lighting mode: 0 or off, 1 or baked, 2 or dynamic\n"
               "                   (default: the level's own)\n"
               "  --textures PACK  texture pack (default: the game's\n"
               "                   assets/textures/texturepack.bin, if present)\n"
               "\n"
               "Exit status: 0 when the picture was written, 1 when the level is\n"
               "rejected or the picture cannot be written, 2 on a usage error or an\n"
               "input that is no regular file or larger than its format allows.\n");
}

// Accepts the text only when strtol consumed all of it and read at least one digit: "12x" stops at
// the x, and an empty string leaves end equal to s. v is written even when the result is false, so
// a caller must not use it after a failure.
bool ParseInt(const char* s, long lo, long hi, long& v) {
  char* end = nullptr;
  v = std::strtol(s, &end, 10);
  return end != s && *end == 0 && v >= lo && v <= hi;
}

// Returns the exit status so that a caller can print the message and leave in one statement.
int Usage(const char* message) {
  std::fprintf(stderr, "murok-level render: %s\n", message);
  return kExitUsage;
}

int RunRender(int argc, char** argv) {
  std::string input, output, pack;
  // -1 means "not given". Each value the parser accepts is 0 or more, so the tests for >= 0 after
  // loading tell a given option from an absent one.
  long cellX = -1, cellY = -1, angle = -1, mode = -1;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // An option that needs a value but stands last matches none of the value branches and ends up
    // reported as an unknown option.
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      RenderHelp(stdout);
      return kExitOk;
    }
    if (!std::strcmp(a, "-o") && hasValue) {
      output = argv[++i];
    } else if (!std::strcmp(a, "--textures") && hasValue) {
      pack = argv[++i];
    } else if (!std::strcmp(a, "--cell") && hasValue) {
      // For "3,7" the comma is at 1, so the parts are "3" and "7". With "3,7,1" the second part is
      // "7,1", which ParseInt refuses at the second comma.
      std::string v = argv[++i];
      size_t comma = v.find(',');
      if (comma == std::string::npos || !ParseInt(v.substr(0, comma).c_str(), 0, 31, cellX) ||
          !ParseInt(v.substr(comma + 1).c_str(), 0, 31, cellY))
        return Usage("--cell takes X,Y with both 0 to 31");
    } else if (!std::strcmp(a, "--angle") && hasValue) {
      if (!ParseInt(argv[++i], 0, 511, angle)) return Usage("--angle takes 0 to 511");
    } else if (!std::strcmp(a, "--mode") && hasValue) {
      const char* m = argv[++i];
      // Clears the result of an earlier --mode. Without this, "--mode 1 --mode foo" would keep the
      // 1 and skip the numeric check below, accepting foo silently.
      mode = -1;
      for (uint32_t k = 0; k < kLightingModeCount; ++k)
        if (!std::strcmp(m, kLightingModeNames[k])) mode = static_cast<long>(k);
      // Numbers are tried only when no mode name matched.
      if (mode < 0 && !ParseInt(m, 0, 2, mode)) return Usage("--mode takes 0, 1, 2, off, baked or dynamic");
    } else if (a[0] == '-' && a[1] != 0) {
      // A lone "-" does not come here; it is taken as the input's file name.
      std::fprintf(stderr, "murok-level render: unknown option '%s'\n\n", a);
      RenderHelp(stderr);
      return kExitUsage;
    } else if (input.empty()) {
      // An empty input doubles as "no file yet", so the file name may stand before, between or
      // after the options.
      input = a;
    } else {
      std::fprintf(stderr, "murok-level render: one level file at a time\n\n");
      RenderHelp(stderr);
      return kExitUsage;
    }
  }
  if (input.empty() || output.empty()) {
    RenderHelp(stderr);
    return kExitUsage;
  }
  // Comes before the engine is touched, so that an unusable input exits with the usage status,
  // while a level or pack that set-up refuses exits with the rejected status.
  if (ReportRefusedLevelAndPack("murok-level render", input, pack)) return kExitUsage;
  std::string error;
  if (!SetUpEngineWithLevel(input, pack, error)) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
    return kExitRejected;
  }
  EngineState& g = gEngine;
  // The overrides must follow the load, which places the player at the level's own start. Both
  // coordinates are parsed together, so testing cellX covers cellY as well.
  if (cellX >= 0) {
    g.player.x = CellCentre(static_cast<int32_t>(cellX));
    g.player.y = CellCentre(static_cast<int32_t>(cellY));
  }
  if (angle >= 0) g.player.angle = static_cast<int32_t>(angle);
  // Set before AnimateLights so that the animation step and the frame both run under the requested
  // mode.
  if (mode >= 0) g.light.LightingMode = static_cast<int32_t>(mode);
  AnimateLights();
  RenderWorld();
  std::vector<uint8_t> bytes(kScreenshotHeader, kScreenshotHeader + sizeof kScreenshotHeader);
  // The frame is viewed as bytes before sizeof is added, because sizeof counts bytes and not
  // pixels. The pixels then follow the header exactly as they lie in memory, with no conversion.
  const auto* frame = reinterpret_cast<const uint8_t*>(g.frame.pixels);
  bytes.insert(bytes.end(), frame, frame + sizeof g.frame.pixels);
  if (!WriteWholeFile(output, bytes)) {
    std::fprintf(stderr, "murok-level render: cannot write %s\n", output.c_str());
    return kExitRejected;
  }
  return kExitOk;
}

}  // namespace

// The functions above are local to this file, so this entry is how the command is reached.
const LevelCommand kRenderCommand = {"render", "render the engine's 3D view of a level into a BMP image",
                                     RunRender, RenderHelp};
