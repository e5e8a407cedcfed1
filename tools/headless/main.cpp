// murok-headless: runs the game's own start-up and main loop on the headless
// backend (virtual clock, scripted keys, no window) and reports each frame.
//
//   murok-headless [--frames N] [--input FILE] [--trace FILE] [--shot N:FILE]...
//                  [--keys FILE] [--dir DIR] [--load FILE] [--] [game arguments...]
//
// Exit codes: 0 when frame N has been presented or the game ended itself
// first; 1 when the save of --load is refused; 2 for a bad option, a bad input script, a file that cannot be
// opened, or a preview argument (preview mode needs the editor).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/launch_options.h"
#include "app/saved_game.h"
#include "app/screen_geometry.h"
#include "app/screenshot.h"
#include "app/shell.h"
#include "tools/headless/input_script.h"
#include "tools/headless/trace_writer.h"
#include "tools/level/file_io.h"
#include "murok_version.h"
#include "platform/headless/headless.h"
#include "platform/input/key_map.h"
#include "platform/platform.h"
#include "platform/posix/posix_port.h"
#include "tools/headless/input_script.h"

namespace {

// Replays scripted input through the game's main loop and records what each presented frame left
// behind. main parses the options, reads the script and opens the trace, then sets up the engine
// and enters MurokMain, from which three hooks call back. BeforeDrain feeds in the events due for
// the coming frame; FrameFinished writes the trace line and shots and asks to quit at the frame
// limit; BeforeExit closes the trace. The hooks get no context argument, so what they share lies
// in gRunner, which must be filled before MurokMain starts.
struct Shot {
  uint32_t frame;
  std::string path;
};

struct Options {
  uint32_t frames = 1;
  std::string inputPath;
  std::string tracePath;
  std::string keysPath;
  std::vector<Shot> shots;
  std::string dir;
  std::string loadPath;  // a saved game loaded before frame 1
  std::vector<std::string> gameArgs;
};

struct Runner {
  Options options;
  std::vector<ScriptEvent> events;  // sorted by frame, file order kept within a frame
  size_t nextEvent = 0;
  bool tracing = false;
  bool firstDrain = true;
};
Runner gRunner;

constexpr char kUsage[] =
    "usage: murok-headless [--frames N] [--input FILE] [--trace FILE] [--shot N:FILE]... "
    "[--keys FILE] [--dir DIR] [--load FILE] [--] [game arguments...]\n"
    "       murok-headless --help | --version\n";

// The trace file is written beside its name and renamed into place at the end.
struct TraceOutput {
  std::FILE* file = nullptr;
  std::string temporary, path;
};
TraceOutput gTraceOutput;

// False with the reason when the trace could not be put in place.
bool FinishTrace(std::string& error) {
  TraceFinish();
  TraceOutput& t = gTraceOutput;
  if (!t.file) return true;
  std::FILE* file = t.file;
  t.file = nullptr;
  return FinishOutputStream(file, t.temporary, t.path, error);
}

[[noreturn]] void Fail(const std::string& message) {
  std::string ignored;
  FinishTrace(ignored);  // the frames run so far stay in the trace
  std::fprintf(stderr, "murok-headless: %s\n", message.c_str());
  std::exit(2);
}

// A bad command line: the problem, then the usage.
[[noreturn]] void BadUsage(const std::string& message) { Fail(message + "\n" + kUsage); }

Options ParseOptions(int argc, char** argv) {
  Options o;
  int i = 1;
  auto value = [&](const char* name) -> std::string {
    if (i + 1 >= argc) BadUsage(std::string(name) + " needs a value");
    return argv[++i];
  };
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "--version") {
      std::printf("murok-headless %s\n", MUROK_VERSION);
      std::exit(0);
    } else if (a == "--frames") {
      std::string v = value("--frames");
      if (!ParseFrame(v, &o.frames)) BadUsage("--frames: not a positive frame count: " + v);
    } else if (a == "--input") {
      o.inputPath = value("--input");
    } else if (a == "--keys") {
      o.keysPath = value("--keys");
    } else if (a == "--trace") {
      o.tracePath = value("--trace");
    } else if (a == "--shot") {
      std::string v = value("--shot");
      size_t colon = v.find(':');
      Shot s;
      if (colon == std::string::npos || !ParseFrame(v.substr(0, colon), &s.frame) || colon + 1 >= v.size())
        BadUsage("--shot: expected N:FILE, got: " + v);
      s.path = v.substr(colon + 1);
      o.shots.push_back(s);
    } else if (a == "--dir") {
      o.dir = value("--dir");
      if (o.dir.empty()) BadUsage("--dir: empty directory name");
    } else if (a == "--load") {
      o.loadPath = value("--load");
    } else if (a.size() > 1 && a[0] == '-') {
      BadUsage("unknown option: " + a + " (game arguments that begin with '-' go after --)");
    } else {
      break;  // the first game argument
    }
  }
  for (; i < argc; ++i) o.gameArgs.push_back(argv[i]);
  return o;
}

std::vector<ScriptEvent> ReadScript(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string readError;
  if (ReadInputFile(path, kMaxTextFileBytes, bytes, readError) != ReadOutcome::kRead)
    Fail("the input script " + path + " " + readError);
  std::string text(bytes.begin(), bytes.end());
  std::vector<ScriptEvent> events;
  std::string error;
  // The error already starts with the line number, so the message reads like "keys.txt:3: unknown
  // key Q: 9 Q down".
  if (!ParseInputScript(text, events, error)) Fail(path + ":" + error);
  return events;
}

void ReadKeyMap(const std::string& path, KeyMap& map) {
  std::vector<uint8_t> bytes;
  std::string readError;
  if (ReadInputFile(path, kMaxTextFileBytes, bytes, readError) != ReadOutcome::kRead)
    Fail("the key map " + path + " " + readError);
  std::vector<KeyMapError> errors;
  ParseKeyMap(std::string(bytes.begin(), bytes.end()), map, errors);
  for (const KeyMapError& e : errors)
    std::fprintf(stderr, "%s:%d:%d: %s\n", path.c_str(), e.line, e.column, e.message.c_str());
}

// The presented frame in the layout of screenshot.bmp. A shot that cannot
// be written ends the run with exit code 2, like any file the runner cannot open.
void WriteShot(const std::string& path) {
  const uint8_t* frame = reinterpret_cast<const uint8_t*>(HeadlessPresentedFrame());
  std::vector<uint8_t> bytes(kScreenshotHeader, kScreenshotHeader + sizeof kScreenshotHeader);
  bytes.insert(bytes.end(), frame, frame + kScreenPixels * 4u);
  std::string why;
  if (!WriteOutputFile(path, bytes, why)) Fail("cannot write the shot " + path + ": " + why);
}

// ---- Hooks into the main loop ------------------------------------------------------

// The saved game of --load, keys and all, as the run that saved it left it.
void LoadSave(const std::string& path) {
  SaveReport report;
  if (LoadSavedGame(path.c_str(), &report, 0)) return;
  TraceFinish();
  std::fprintf(stderr, "murok-headless: %s: the save is refused: %s\n", path.c_str(), report.detail.reason);
  std::exit(1);
}

// Events of frame F take effect before frame F runs; a close for frame F
// happens in the drain after frame F-1, so frame F never runs.
void BeforeDrain() {
  if (gRunner.firstDrain) {
    gRunner.firstDrain = false;
    if (!gRunner.options.loadPath.empty()) LoadSave(gRunner.options.loadPath);
    HeadlessClearSoundCalls();  // start-up (and the load) is not part of frame 1
  }
  uint32_t upcoming = HeadlessFramesPresented() + 1;
  std::vector<ScriptEvent>& ev = gRunner.events;
  while (gRunner.nextEvent < ev.size() && ev[gRunner.nextEvent].frame <= upcoming) {
    const ScriptEvent& e = ev[gRunner.nextEvent++];
    switch (e.kind) {
      case EventKind::KeyDown: HeadlessSetKey(e.key, true); break;
      case EventKind::KeyUp: HeadlessSetKey(e.key, false); break;
      case EventKind::FocusOff: HeadlessSetFocus(false); break;
      case EventKind::FocusOn: HeadlessSetFocus(true); break;
      case EventKind::Close: HeadlessCloseWindow(); break;
      case EventKind::PadDown: HeadlessSetPadButton(0, e.key, true); break;
      case EventKind::PadUp: HeadlessSetPadButton(0, e.key, false); break;
      case EventKind::PadAxis: HeadlessSetPadAxis(0, e.key, static_cast<int16_t>(e.value)); break;
    }
  }
}

void FrameFinished() {
  uint32_t frame = HeadlessFramesPresented();
  if (gRunner.tracing) TraceFrame(frame);
  for (const Shot& s : gRunner.options.shots)
    if (s.frame == frame) WriteShot(s.path);
  HeadlessClearSoundCalls();
  if (frame >= gRunner.options.frames) HeadlessRequestQuit();
}

void BeforeExit(uint32_t) {
  std::string error;
  if (!FinishTrace(error)) Fail("cannot write the trace " + gTraceOutput.path + ": " + error);
}

// What the game's own parser takes for its first argument.
bool IsPreviewLaunch(const std::vector<std::string>& args) {
  // Parses the command line that main has just set and leaves the result in gEngine, so this check
  // must follow HeadlessSetCommandLine and main must reset the engine after it. The first argument
  // as typed is tested too; either match is enough to refuse.
  ParseCommandLine();
  bool parsed = std::strncmp(gEngine.LaunchLevelPath, "--preview:", 10) == 0;
  bool written = !args.empty() && args[0].compare(0, 10, "--preview:") == 0;
  return parsed || written;
}

}  // namespace

int main(int argc, char** argv) {
  Runner& r = gRunner;
  r.options = ParseOptions(argc, argv);
  if (!r.options.inputPath.empty()) r.events = ReadScript(r.options.inputPath);
  // Like the game with its keys.txt: bad lines are reported, the rest holds.
  KeyMap keyMap = DefaultKeyMap();
  if (!r.options.keysPath.empty()) ReadKeyMap(r.options.keysPath, keyMap);

  // Paths given to the runner are taken from where it was started, before --dir.
  for (Shot& s : r.options.shots) s.path = std::filesystem::absolute(s.path).string();
  if (!r.options.loadPath.empty()) r.options.loadPath = std::filesystem::absolute(r.options.loadPath).string();
  if (!r.options.tracePath.empty()) {
    if (r.options.tracePath == "-") {
      TraceStart(stdout, false);
    } else {
      TraceOutput& t = gTraceOutput;
      t.path = std::filesystem::absolute(r.options.tracePath).string();
      std::string error;
      t.file = StartOutputStream(t.path, t.temporary, error);
      if (!t.file) Fail("cannot write the trace " + r.options.tracePath + ": " + error);
      TraceStart(t.file, false);
    }
    r.tracing = true;
  }
  if (!r.options.dir.empty() && chdir(r.options.dir.c_str()) != 0)
    Fail("cannot change to the directory " + r.options.dir + ": " + std::strerror(errno));

  static std::string commandLine;
  commandLine = PosixBuildCommandLine("murok", r.options.gameArgs);
  ResetEngineState();
  HeadlessReset();
  HeadlessSetCommandLine(commandLine.c_str());
  if (!r.options.keysPath.empty()) HeadlessSetKeyMap(keyMap);
  if (IsPreviewLaunch(r.options.gameArgs))
    Fail("preview mode needs the level editor's shared memory; it cannot run headless");
  ResetEngineState();

  HeadlessSetHooks(FrameFinished, BeforeDrain);
  HeadlessSetExitHook(BeforeExit);
  MurokMain();
}
