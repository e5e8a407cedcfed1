// Entry point of the game on Linux: the command line is put together the way
// Windows would hand it over, then the engine takes charge.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "platform/input/input_map.h"
#include "platform/sdl/sdl_gl_probe.h"
#include "platform/posix/posix_port.h"

// Set once here, read by PlatformCommandLine.
extern std::string gSdlCommandLine;

int main(int argc, char** argv) {
  SDL_SetMainReady();
  if (IsOpenGlProbe()) return RunOpenGlProbe();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The player's keys of the game folder: `--keys` prints them, else they hold.
  for (const std::string& a : args)
    if (a == "--keys") return PrintKeyMapInForce("keys.txt");
  LoadKeyMapFile("keys.txt", GameInput().keys);
  gSdlCommandLine = PosixBuildCommandLine(argc > 0 ? argv[0] : "murok", args);
  MurokMain();
}
