// murok-headless as a program: options, input scripts, exit codes, shots and
// the trace.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/screenshot.h"
#include "app/shell.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "support/trace_reader.h"

namespace {

// The third argument is the folder the child is started in, so relative names in the tests, such
// as in.txt or t.jsonl, refer to files of the test's own work folder.
ProcessResult Runner(const std::vector<std::string>& args, const std::string& dir) {
  return RunProcess(MUROK_HEADLESS_EXE, args, dir);
}

// Compared as a whole with the keys of each traced frame, order included. A key added to, removed
// from or moved in the trace needs the same change here.
const std::vector<std::string> kTraceKeys = {
    "frame", "x", "y", "angle", "weapon", "health", "ammo", "score", "keys", "fireCooldown",
    "muzzleTimer", "damageFlash", "dead", "paused", "running", "weaponsEnabled", "weaponsShown",
    "crosshairShown", "infoHud", "minimapShown", "lightingMode", "flashlightOn", "lightTick", "phase",
    "fadeStep", "lastCell", "cannotLoadTimer", "playing", "sceneTick", "nextEvent", "subtitle",
    "fadeLevel", "message", "messageTimer", "messageColour", "level", "sounds", "entities", "grid",
    "hash"};

// ---- Errors -----------------------------------------------------------------------

TEST(HeadlessRunner, BadOptionsExitWith2BeforeAnyFrame) {
  ScopedWorkDir dir;
  // Each row is appended to an otherwise valid command line, so the row alone must cause the
  // refusal.
  const std::vector<std::vector<std::string>> cases = {
      {"--frames"},           {"--frames", "0"},     {"--frames", "3x"},   {"--frames", "-1"},
      {"--shot", "1"},        {"--shot", "x:f.bmp"}, {"--shot", "1:"},     {"--shot", "0:f.bmp"},
      {"--bogus"},            {"--dir", dir.path() + "/missing"},          {"--input", "missing.txt"},
      {"--trace", dir.path() + "/missing/t.jsonl"}, {"--", "--preview:EditorBlock"},
  };
  for (const auto& c : cases) {
    // The good shot goes first and the row last. The other way round, a bare "--frames" would take
    // "--shot" as its value, and a shot behind "--" would go to the game instead of the runner.
    std::vector<std::string> args = {"--shot", "1:shot.bmp"};
    args.insert(args.end(), c.begin(), c.end());
    SCOPED_TRACE(c.back());
    ProcessResult r = Runner(args, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("murok-headless: "), std::string::npos) << r.err;
    // ReadFile gives no bytes for a file that does not exist, so an empty result means that the
    // shot of frame 1 was not written.
    EXPECT_TRUE(dir.ReadFile("shot.bmp").empty()) << "a frame ran";
  }
}

TEST(HeadlessRunner, ShotThatCannotBeWrittenExitsWith2) {
  ScopedWorkDir dir;
  // Two ways to fail: a file in a folder that does not exist, and a path that is itself a folder.
  for (const std::string& path : {dir.path() + "/missing/f.bmp", dir.path()}) {
    SCOPED_TRACE(path);
    ProcessResult r = Runner({"--frames", "3", "--shot", "2:" + path, "--trace", "t.jsonl"}, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("murok-headless: cannot write the shot"), std::string::npos) << r.err;
    // The frames up to the failed shot are in the trace, no later one.
    const std::vector<uint8_t> trace = dir.ReadFile("t.jsonl");
    // One newline per frame: the shot fails in frame 2 of 3, so frames 1 and 2 are traced and
    // frame 3 is not. The failing frame's own line must still be written.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 2);
  }
}

TEST(HeadlessRunner, PreviewArgumentIsRefusedWithAMessage) {
  ScopedWorkDir dir;
  ProcessResult r = Runner({"--trace", "-", "--", "--preview:EditorBlock"}, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("preview"), std::string::npos) << r.err;
  // The trace goes to standard output here, so empty output shows that no frame was traced before
  // the refusal.
  EXPECT_EQ(r.out, "");
}

TEST(HeadlessRunner, MalformedScriptLineIsNamedAndNoFrameRuns) {
  ScopedWorkDir dir;
  // Frames count from 1, so 0 and -1 are refused. Key names are case-sensitive ("w" fails where
  // "W" is accepted), and a missing or an extra word spoils the line.
  const char* bad[] = {"0 W down", "x W down", "-1 W down", "1 Q down", "1 w down", "1 W",
                       "1 W pressed", "1 W down now", "1 0x1 down", "1 0xZZ down", "1 focus",
                       "1 focus maybe", "1 close now", "1"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    // The bad line is the fourth: a comment, an empty line and a valid line stand before it. The
    // expected "in.txt:4:" therefore also checks that comments and empty lines are counted. The
    // valid line after it must not hide the error.
    dir.WriteText("in.txt", std::string("# a comment\n\n1 W down\n") + line + "\n5 W up\n");
    ProcessResult r = Runner({"--input", "in.txt", "--trace", "t.jsonl"}, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("in.txt:4:"), std::string::npos) << r.err;
    EXPECT_TRUE(dir.ReadFile("t.jsonl").empty());
  }
}

TEST(HeadlessRunner, EveryKeyNameOfTheScriptIsAccepted) {
  // The keys are scripted for frames 3 and 4 but the run has only 2 frames, so this tests the
  // parsing and no key such as ESC or F12 acts on the run.
  ScopedWorkDir dir;
  std::string script;
  for (const char* key : {"W", "A", "S", "D", "E", "M", "C", "R", "F", "H", "L", "1", "2", "3", "4", "5", "UP",
                          "DOWN", "LEFT", "RIGHT", "SPACE", "SHIFT", "CTRL", "LBUTTON", "TAB", "ESC", "F1",
                          "F12", "0x41", "0xfe"})
    script += std::string("3 ") + key + " down\n4 " + key + " up\n";
  // A tab, repeated blanks and a carriage return must be accepted between and around the words.
  // These lines name frame 2 after lines for frame 4, so a script need not be sorted by frame.
  script += "\t 2   focus off \r\n2 focus on\n";
  dir.WriteText("in.txt", script);
  ProcessResult r = Runner({"--input", "in.txt", "--frames", "2"}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// ---- Frames, shots and the trace -----------------------------------------------------

// The first frame as the game's own start-up and loop make it, in this process.
std::vector<uint32_t> FirstFrameInProcess() {
  // Engine and platform state are global to the test process, so both are reset before start-up.
  // Otherwise an earlier test could change this frame.
  ResetEngineState();
  HeadlessReset();
  HeadlessSetCommandLine("murok");
  StartUpEngine();
  OpenGameWindow();
  gEngine.shell.lastFrameTick = gEngine.shell.fpsTimerTick = PlatformTickCount();
  // The hook asks to quit from within the loop, so RunMainLoop returns after a single frame. The
  // hooks are cleared afterwards so that they do not end a later loop in this process.
  HeadlessSetHooks([] { HeadlessRequestQuit(); }, nullptr);
  RunMainLoop();
  HeadlessSetHooks(nullptr, nullptr);
  const uint32_t* p = HeadlessPresentedFrame();
  return std::vector<uint32_t>(p, p + kScreenPixels);
}

TEST(HeadlessRunner, ShotOfFrameOneIsTheFirstFrameBitForBit) {
  ScopedWorkDir dir;
  ProcessResult r = Runner({"--frames", "1", "--shot", "1:f.bmp", "--trace", "-"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<uint8_t> bmp = dir.ReadFile("f.bmp");
  // 54 header bytes plus 307200 bytes of picture, which is 76800 pixels of 4 bytes each.
  ASSERT_EQ(bmp.size(), 307254u);
  EXPECT_EQ(std::memcmp(bmp.data(), kScreenshotHeader, 54), 0);

  std::vector<uint32_t> frame = FirstFrameInProcess();
  // The raw bytes are compared without reordering, so the file must hold the pixels in the same
  // order as the presented frame.
  EXPECT_EQ(std::memcmp(bmp.data() + 54, frame.data(), 307200), 0);
  std::vector<TraceValue> trace = ParseTrace(r.out);
  ASSERT_EQ(trace.size(), 1u);
  // Sixteen hex digits and the terminator. The zero padding matters, because the trace writes its
  // hash at that fixed width and the two are compared as text.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(FrameHash(frame.data())));
  EXPECT_EQ(trace[0]["hash"].text, hash);
}

TEST(HeadlessRunner, ShotMatchesTheGamesOwnScreenshot) {
  ScopedWorkDir dir;
  // F12 makes the game write screenshot.bmp in the same frame that the runner saves as f.bmp, so
  // one run yields both files.
  dir.WriteText("in.txt", "1 F12 down\n");
  ProcessResult r = Runner({"--input", "in.txt", "--shot", "1:f.bmp"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<uint8_t> shot = dir.ReadFile("f.bmp");
  std::vector<uint8_t> screenshot = dir.ReadFile("screenshot.bmp");
  ASSERT_EQ(shot.size(), 307254u);
  EXPECT_TRUE(shot == screenshot) << "no transition runs in frame 1, so both are the same frame";
}

TEST(HeadlessRunner, TraceHasOneObjectPerFrameWithTheKeysInOrder) {
  ScopedWorkDir dir;
  ProcessResult r = Runner({"--frames", "3", "--trace", "-"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<TraceValue> trace = ParseTrace(r.out);
  ASSERT_EQ(trace.size(), 3u);
  for (size_t k = 0; k < trace.size(); ++k) {
    const TraceValue& f = trace[k];
    ASSERT_EQ(f.type, TraceValue::kObject);
    EXPECT_EQ(f.keys, kTraceKeys);
    EXPECT_EQ(f["frame"].number, static_cast<double>(k + 1));
    EXPECT_EQ(f["x"].number, 160);
    EXPECT_EQ(f["y"].number, 160);
    EXPECT_EQ(f["running"].number, 1);
    EXPECT_EQ(f["level"].text, "");  // no assets: the built-in level
    EXPECT_EQ(f["sounds"].type, TraceValue::kArray);
    ASSERT_EQ(f["entities"].type, TraceValue::kArray);
    for (const TraceValue& e : f["entities"].items) EXPECT_EQ(e.items.size(), 7u);
    // Two hex digits for each of the 1024 map cells, 2048 in all. "0101" below is thus the first
    // two cells, both with code 1.
    EXPECT_EQ(f["grid"].text.size(), 2048u);
    EXPECT_EQ(f["grid"].text.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(f["hash"].text.size(), 16u);
    EXPECT_EQ(f["hash"].text.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
  // The built-in level is walled with code 1.
  EXPECT_EQ(trace[0]["grid"].text.substr(0, 4), "0101");
}

TEST(HeadlessRunner, ScriptedCloseEndsBeforeItsFrameWithExitZero) {
  ScopedWorkDir dir;
  // The close comes before frame 3 is run, so of the 10 frames asked for only 1 and 2 are traced.
  // The shot of frame 3 is not made, and that is no error.
  dir.WriteText("in.txt", "3 close\n");
  ProcessResult r = Runner({"--frames", "10", "--input", "in.txt", "--trace", "t.jsonl",
                            "--shot", "2:two.bmp", "--shot", "3:three.bmp"}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Both temporary vectors live until the end of this statement, so the pointer is valid while the
  // string copies from it. Keeping the pointer in a variable first would leave it dangling.
  std::string text(reinterpret_cast<const char*>(dir.ReadFile("t.jsonl").data()), dir.ReadFile("t.jsonl").size());
  std::vector<TraceValue> trace = ParseTrace(text);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(dir.ReadFile("two.bmp").size(), 307254u);
  EXPECT_TRUE(dir.ReadFile("three.bmp").empty());
}

TEST(HeadlessRunner, KeysAndFocusTakeEffectFromTheirFrame) {
  ScopedWorkDir dir;
  // Facing +x: W walks east from frame 2 on; without the foreground the keys
  // are ignored (frames 4 and 5); back in front, W is still held.
  dir.WriteText("in.txt", "2 W down\n4 focus off\n6 focus on\n");
  ProcessResult r = Runner({"--frames", "6", "--input", "in.txt", "--trace", "-"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<TraceValue> t = ParseTrace(r.out);
  ASSERT_EQ(t.size(), 6u);
  // t[k] is frame k + 1: t[1] shows that a key acts in the very frame it is scripted for, and t[3]
  // and t[4] stay at the x of frame 3.
  EXPECT_EQ(t[0]["x"].number, 160);
  EXPECT_GT(t[1]["x"].number, 160);
  EXPECT_GT(t[2]["x"].number, t[1]["x"].number);
  EXPECT_EQ(t[3]["x"].number, t[2]["x"].number);
  EXPECT_EQ(t[4]["x"].number, t[2]["x"].number);
  EXPECT_GT(t[5]["x"].number, t[4]["x"].number);
}

TEST(HeadlessRunner, MessagesAreDecodedToUtf8) {
  ScopedWorkDir dir;
  dir.WriteText("in.txt", "2 F down\n");
  ProcessResult r = Runner({"--frames", "2", "--input", "in.txt", "--trace", "-"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<TraceValue> t = ParseTrace(r.out);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0]["message"].text, "");
  // The expected text is Cyrillic in UTF-8, so the game's own single-byte text copied into the
  // trace undecoded would fail here.
  EXPECT_EQ(t[1]["message"].text, "ФОНАРИК: ВЫКЛ [F]");
  EXPECT_EQ(t[1]["flashlightOn"].number, 0);
}

TEST(HeadlessRunner, DirAndGameArgumentsReachTheStartUp) {
  ScopedWorkDir dir;
  // The project file lies only in the folder given to --dir, while the trace is read back from the
  // folder above it. GameMode=0 shows as disabled weapons and weapon -1.
  dir.WriteText("game/project.murokproj", "GameMode=0\n");
  // Paths of the runner itself are taken from where it was started.
  ProcessResult r = Runner({"--dir", "game", "--trace", "t.jsonl"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<uint8_t> bytes = dir.ReadFile("t.jsonl");
  std::vector<TraceValue> t = ParseTrace(std::string(bytes.begin(), bytes.end()));
  // Without --frames the run is one frame long.
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]["weaponsEnabled"].number, 0);
  EXPECT_EQ(t[0]["weapon"].number, -1);

  // The words apply from anywhere in the line; a quoted first argument with
  // a space stays one argument (a level path that does not load).
  r = Runner({"--dir", "game", "--trace", "-", "--", "no such level.dat", "debug-hud", "action"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  t = ParseTrace(r.out);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]["weaponsEnabled"].number, 1);
  EXPECT_EQ(t[0]["infoHud"].number, 1);
  EXPECT_EQ(t[0]["level"].text, "");
}

}  // namespace
