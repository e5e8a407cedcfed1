// murok-preview: renders one view of a level file through the engine's
// preview mode, the way the level editor does, and saves it as a BMP.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "murok_version.h"
#include "tools/level/file_io.h"
#include "tools/preview/preview_client.h"
#include "world/grid_units.h"

namespace mp = murok_preview;

namespace {

const char kUsage[] =
    "usage: murok-preview [options] LEVEL.dat OUTPUT.bmp\n"
    "\n"
    "Starts the engine in preview mode, sends it one request built from the level\n"
    "file and the camera, and writes the returned 320x240 frame as a BMP.\n"
    "\n"
    "options:\n"
    "  --engine PATH     engine binary (default: $MUROK_GAME_EXE, else murok beside this program)\n"
    "  --cell CX,CY      camera at the centre of this cell (default: the level's start cell)\n"
    "  --pos X,Y         camera at this position in world units (64 per cell)\n"
    "  --angle A         camera angle, 512 per turn, 0 facing +x (default: the level's start angle)\n"
    "  --lighting MODE   0 unlit, 1 lightmap, 2 lightmap and dynamic lights (default: the level's)\n"
    "  --flashlight 0|1  flashlight off or on (default: the level's)\n"
    "  --tick N          light animation tick (default 0)\n"
    "  --subtitle TEXT   draw the scene overlay with this subtitle (UTF-8, shown as Windows-1251)\n"
    "  --fade N          draw the scene overlay faded by N sixteenths (0..16)\n"
    "  --timeout MS      how long to wait for the frame (default 5000)\n"
    "  --help            this text\n"
    "  --version         the version\n"
    "\n"
    "exit codes: 0 frame written, 1 a file cannot be read or written, 2 a usage error\n"
    "or the engine refused the request or ended, 3 no frame within the time-out\n";

// Base 0 lets strtoull read the prefix: "64" and "0x40" both give 64, while "010" gives 8. The
// whole text must be used up, so "12x" fails, and anything above 32 bits is rejected rather than
// cut. *out is written only on success, which leaves a caller's default in place.
bool ParseNumber(const char* text, uint32_t* out) {
  if (text == nullptr || *text == 0) return false;
  char* end = nullptr;
  // strtoull reports overflow through errno and does not clear it, so an old value would look like
  // a failure here.
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 0);
  if (errno != 0 || *end != 0 || v > 0xFFFFFFFFull) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// Splits at the first comma, so "5,7" gives 5 and 7, while "1,2,3" fails because "2,3" is not a
// number. *a may already be set when the second half fails, so callers must not use either value
// then.
bool ParsePair(const char* text, uint32_t* a, uint32_t* b) {
  if (text == nullptr) return false;
  const char* comma = std::strchr(text, ',');
  if (comma == nullptr) return false;
  std::string first(text, comma);
  return ParseNumber(first.c_str(), a) && ParseNumber(comma + 1, b);
}

// An empty MUROK_GAME_EXE counts as unset. Otherwise the folder comes from the running program
// itself, not the current directory: /opt/game/murok-preview leads to /opt/game/murok.
std::string DefaultEngine() {
  if (const char* env = std::getenv("MUROK_GAME_EXE"); env && *env) return env;
  char self[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n > 0) {
    std::string path(self, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) return path.substr(0, slash + 1) + "murok";
  }
  return "murok";
}

// Returns the usage exit code, so that main can report and leave in one statement.
int Usage(const char* problem) {
  std::fprintf(stderr, "murok-preview: %s\n\n%s", problem, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string engineExe = DefaultEngine();
  std::string levelPath, outputPath;
  bool haveCell = false, havePos = false, haveAngle = false, haveMode = false, haveFlash = false;
  bool scene = false;
  uint32_t cx = 0, cy = 0, px = 0, py = 0, angle = 0, mode = 0, flash = 0, tick = 0, fade = 0;
  uint32_t timeoutMs = 5000;
  std::string subtitle;

  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Null when the option is the last argument. ParseNumber and ParsePair reject null, so a
    // missing value and a malformed one end in the same message.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Steps over the option's value only once it was accepted. The parser runs first, as the
    // argument of this call, so i still points at the option while the value is read.
    auto needs = [&](bool ok) {
      if (ok) ++i;
      return ok;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("murok-preview %s\n", MUROK_VERSION);
      return 0;
    } else if (a == "--engine") {
      if (!needs(value != nullptr)) return Usage("--engine needs a path");
      engineExe = value;
    } else if (a == "--cell") {
      // The range test runs only after both numbers parsed. The map is 32 by 32 cells, so 31 is
      // the highest index on either axis.
      if (!needs(ParsePair(value, &cx, &cy)) || cx >= 32 || cy >= 32) return Usage("--cell needs CX,CY below 32");
      haveCell = true;
    } else if (a == "--pos") {
      if (!needs(ParsePair(value, &px, &py))) return Usage("--pos needs X,Y");
      havePos = true;
    } else if (a == "--angle") {
      if (!needs(ParseNumber(value, &angle))) return Usage("--angle needs a number");
      haveAngle = true;
    } else if (a == "--lighting") {
      if (!needs(ParseNumber(value, &mode))) return Usage("--lighting needs 0, 1 or 2");
      haveMode = true;
    } else if (a == "--flashlight") {
      if (!needs(ParseNumber(value, &flash))) return Usage("--flashlight needs 0 or 1");
      haveFlash = true;
    } else if (a == "--tick") {
      if (!needs(ParseNumber(value, &tick))) return Usage("--tick needs a number");
    } else if (a == "--subtitle") {
      if (!needs(value != nullptr)) return Usage("--subtitle needs a text");
      subtitle = mp::Utf8To1251(value);
      // Giving the option is what turns the overlay on: an empty subtitle or a fade of 0 still
      // sets the scene flag.
      scene = true;
    } else if (a == "--fade") {
      if (!needs(ParseNumber(value, &fade))) return Usage("--fade needs a number");
      scene = true;
    } else if (a == "--timeout") {
      // The wait functions take an int, so the limit keeps the later cast from turning a large
      // value negative.
      if (!needs(ParseNumber(value, &timeoutMs)) || timeoutMs > INT_MAX) return Usage("--timeout needs milliseconds");
    } else if (!a.empty() && a[0] == '-') {
      // This test precedes the positional ones, so a file whose name starts with a dash has to be
      // given as ./-name.
      return Usage(("unknown option " + a).c_str());
    } else if (levelPath.empty()) {
      // The first plain argument is the level and the second the output; options may stand before,
      // between or after them.
      levelPath = a;
    } else if (outputPath.empty()) {
      outputPath = a;
    } else {
      return Usage("too many arguments");
    }
  }
  if (levelPath.empty() || outputPath.empty()) return Usage("a level file and an output file are needed");

  std::string error;
  // A FIFO, a device, a folder or an oversized file is refused unread.
  std::vector<uint8_t> bytes;
  const ReadOutcome read = ReadInputFile(levelPath, kMaxLevelFileBytes, bytes, error);
  if (read != ReadOutcome::kRead) {
    std::fprintf(stderr, "murok-preview: %s: %s\n", levelPath.c_str(), error.c_str());
    // Input that was refused ends with 2, any other reading failure with 1.
    return read == ReadOutcome::kRefused ? 2 : 1;
  }
  mp::Level level;
  if (!mp::ParseLevel(bytes, &level, &error)) {
    std::fprintf(stderr, "murok-preview: %s: %s\n", levelPath.c_str(), error.c_str());
    return 1;
  }
  // The level supplies every default and the options then overwrite single fields. The have flags
  // are needed because 0 is a valid value for each of these options and cannot stand for "not
  // given".
  mp::Request request = mp::RequestForLevel(level);
  if (haveCell) {
    request.cameraX = CellCentre(cx);
    request.cameraY = CellCentre(cy);
  }
  // Applied after the cell, so --pos wins when both are given, whatever their order on the command
  // line.
  if (havePos) {
    request.cameraX = px;
    request.cameraY = py;
  }
  if (haveAngle) request.cameraAngle = angle;
  if (haveMode) request.lighting.mode = mode;
  if (haveFlash) request.lighting.flashlightOn = flash;
  // The level stores none of these four values, so they are set without a flag; their defaults are
  // 0 and an empty subtitle.
  request.lightTick = tick;
  request.sceneFlag = scene ? 1 : 0;
  request.fadeLevel = fade;
  request.subtitle = subtitle;

  std::unique_ptr<mp::Block> block = mp::Block::Create(&error);
  if (!block) {
    std::fprintf(stderr, "murok-preview: %s\n", error.c_str());
    return 1;
  }
  // This also resets the state word to 0, so it has to come before SendRequest. Header and request
  // are complete before the engine is started and learns the block's name.
  block->WriteHeader(static_cast<uint32_t>(getpid()));
  // The engine keeps its own textures while the generation is the initial one.
  block->SetWord(kPreviewTextureGeneration, 0xFFFFFFFF);
  block->WriteRequest(request);

  // Declared after the block, so it is destroyed first: on an early return the engine is killed
  // and reaped before the block is unmapped and its name removed.
  std::unique_ptr<mp::Engine> engine = mp::Engine::Start(engineExe, block->name(), &error);
  if (!engine) {
    std::fprintf(stderr, "murok-preview: %s\n", error.c_str());
    return 1;
  }
  mp::Outcome outcome = mp::SendRequest(*block, *engine, static_cast<int>(timeoutMs));
  if (outcome == mp::Outcome::kEngineEnded) {
    std::fprintf(stderr, "murok-preview: the engine ended with code %d (request refused)\n", engine->exitCode());
    return 2;
  }
  if (outcome == mp::Outcome::kBlockShrunk) {
    std::fprintf(stderr, "murok-preview: another process shrank the shared block\n");
    return 2;
  }
  if (outcome == mp::Outcome::kTimeout) {
    std::fprintf(stderr, "murok-preview: no frame within %u ms\n", timeoutMs);
    return 3;
  }
  // Takes a private copy before the engine is told to quit, so writing the file no longer depends
  // on the shared block.
  std::vector<uint32_t> frame = block->CopyFrame();
  block->SetState(kPreviewQuit);
  // The result is not needed: an engine still running after a second is killed by its destructor
  // when main returns.
  engine->WaitForEnd(1000);

  if (!mp::WriteBmp(outputPath, frame.data(), &error)) {
    std::fprintf(stderr, "murok-preview: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
