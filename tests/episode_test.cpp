// The demo episode as a player meets it: a scripted run through the headless
// runner plays it from the first frame to the ending, and renders from every
// cell a player can reach show the walls near them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "lighting/light_state.h"
#include "render/raycaster.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "tools/levelsrc/engine_view.h"
#include "world/map_grid.h"
#include "world/tile_codes.h"

namespace {

const std::string kGameDir = MUROK_DEMO_GAME_DIR;
const std::string kEpisodeDir = std::string(MUROK_SOURCE_DIR) + "/tests/episode";
const char* const kLevels[] = {"map.dat", "depot.dat", "labs.dat", "tower.dat"};

bool EpisodeBuilt() {
  for (const char* level : kLevels)
    if (!std::filesystem::exists(kGameDir + "/assets/" + level)) return false;
  return true;
}

// The integer after "key": in a trace line.
long Field(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return -999999;
  return std::strtol(line.c_str() + at + key.size() + 3, nullptr, 10);
}

std::string LevelOf(const std::string& line) {
  const size_t at = line.find("\"level\":\"");
  if (at == std::string::npos) return "";
  const size_t from = at + 9, to = line.find('"', from);
  std::string path = line.substr(from, to - from);
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The frame count the autopilot wrote into the script's first line.
int ScriptFrames(const std::string& script) {
  std::ifstream in(script);
  std::string first;
  std::getline(in, first);
  const size_t at = first.find("; ");
  return at == std::string::npos ? 0 : std::atoi(first.c_str() + at + 2);
}

// Plays the script in the headless runner and returns the trace's lines.
// The demo's project file turns the modern rules on; the launch word chooses.
std::vector<std::string> PlayScript(const std::string& script, int frames, const std::string& work,
                                    const char* rules = "classic") {
  const std::string trace = work + "/trace.jsonl";
  ProcessResult r = RunProcess(MUROK_HEADLESS_EXE, {"--frames", std::to_string(frames), "--input", script,
                                                    "--trace", trace, "--dir", kGameDir, "--", "map.dat", rules});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The trace of a run that plays the whole episode, from the opening scene
// in the courtyard to the end of the tower's closing scene.
void ExpectPlayedToTheEnding(const std::vector<std::string>& trace, int frames) {
  std::string last;
  std::vector<std::string> levels;  // in the order first met
  int count = 0;
  bool openingOver = false, endingShown = false, endingOver = false;
  for (const std::string& line : trace) {
    ++count;
    const std::string level = LevelOf(line);
    if (levels.empty() || levels.back() != level) levels.push_back(level);
    ASSERT_EQ(Field(line, "dead"), 0) << "the player died in frame " << count << " on " << level;
    const bool playing = Field(line, "playing") != 0;
    if (count == 1) {
      EXPECT_EQ(level, "map.dat");
      EXPECT_TRUE(playing) << "the opening scene does not start in the first frame";
    }
    // The opening scene hands over on the start cell of the courtyard.
    if (!openingOver && !playing && level == "map.dat") {
      openingOver = true;
      EXPECT_EQ(Field(line, "phase"), 0) << "the opening scene went through a portal";
      EXPECT_EQ(Field(line, "x") >> 6, 2);
      EXPECT_EQ(Field(line, "y") >> 6, 16);
    }
    // The closing scene in the tower shows "МИССИЯ ВЫПОЛНЕНА!" (text 4) and ends.
    if (level == "tower.dat" && playing && Field(line, "subtitle") == 4) endingShown = true;
    if (level == "tower.dat" && endingShown && !playing) endingOver = true;
    last = line;
  }
  ASSERT_EQ(count, frames);
  const std::vector<std::string> route = {"map.dat", "depot.dat", "labs.dat", "tower.dat"};
  EXPECT_EQ(levels, route);
  EXPECT_TRUE(openingOver);
  EXPECT_TRUE(endingShown) << "the ending's message was never shown";
  EXPECT_TRUE(endingOver) << "the closing scene did not end";
  EXPECT_GT(Field(last, "health"), 0);
  EXPECT_GE(Field(last, "keys"), 4) << "a key along the route was missed";
}

TEST(Episode, PlayedFromTheFirstFrameToTheEnding) {
  if (!EpisodeBuilt()) GTEST_SKIP() << "the demo episode is not built in " << kGameDir;
  const std::string script = kEpisodeDir + "/play.txt";
  const int frames = ScriptFrames(script);
  ASSERT_GT(frames, 0) << script << " does not say how many frames it plays";
  ScopedWorkDir work;
  ExpectPlayedToTheEnding(PlayScript(script, frames, work.path()), frames);
}

// Modern rules play the same route with keys of their own (a shot guard
// comes for the player, so the fights go differently).
TEST(Episode, PlayedFromTheFirstFrameToTheEndingUnderModernRules) {
  if (!EpisodeBuilt()) GTEST_SKIP() << "the demo episode is not built in " << kGameDir;
  const std::string script = kEpisodeDir + "/play-modern.txt";
  const int frames = ScriptFrames(script);
  ASSERT_GT(frames, 0) << script << " does not say how many frames it plays";
  ScopedWorkDir work;
  ExpectPlayedToTheEnding(PlayScript(script, frames, work.path(), "modern"), frames);
}

// ---- With a pad --------------------------------------------------------------------

struct KeyEvent {
  int frame;
  std::string key;
  bool down;
};

std::vector<KeyEvent> ReadKeyScript(const std::string& path) {
  std::vector<KeyEvent> events;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    char key[16], state[8];
    int frame = 0;
    if (std::sscanf(line.c_str(), "%d %15s %7s", &frame, key, state) == 3)
      events.push_back({frame, key, std::string(state) == "down"});
  }
  return events;
}

// The pause menu with a pad, and the same with keys: opened, its choice
// moved down twice and up twice (nothing for keys), item 1 chosen with A
// (which also takes the knife, as the key 1 does), then the pistol again.
// Frames from the start of the passage.
struct PassageStep {
  int frame;
  const char* pad;
  const char* keys;
};
const PassageStep kPausePassage[] = {
    {0, "pad start down", "ESC down"}, {1, "pad start up", "ESC up"},     {3, "pad dpdown down", nullptr},
    {4, "pad dpdown up", nullptr},     {5, "pad dpdown down", nullptr},   {6, "pad dpdown up", nullptr},
    {7, "pad dpup down", nullptr},     {8, "pad dpup up", nullptr},       {9, "pad dpup down", nullptr},
    {10, "pad dpup up", nullptr},      {11, "pad a down", "1 down"},      {12, "pad a up", "1 up"},
    {13, "pad x down", "2 down"},      {14, "pad x up", "2 up"},
};
constexpr int kPassageFrames = 15;

// The key script with the pause passage at frame at, written for keys and
// for a pad: the walking keys as the left stick, the turning keys as the
// right stick (both held: the stick in the middle, as both keys cancel), E
// as A, Ctrl as the right trigger.
void WriteScripts(const std::vector<KeyEvent>& events, int at, const std::string& keysPath,
                  const std::string& padPath) {
  std::ofstream keys(keysPath), pad(padPath);
  bool held[4] = {};  // W, S, LEFT, RIGHT
  auto stick = [&](int frame, bool vertical) {
    int value = vertical ? (held[0] ? -32768 : 0) + (held[1] ? 32767 : 0)
                         : (held[2] ? -32768 : 0) + (held[3] ? 32767 : 0);
    pad << frame << " pad " << (vertical ? "lefty " : "rightx ") << value << "\n";
  };
  bool passageWritten = false;
  auto passage = [&]() {
    for (const PassageStep& p : kPausePassage) {
      pad << at + p.frame << ' ' << p.pad << "\n";
      if (p.keys) keys << at + p.frame << ' ' << p.keys << "\n";
    }
    passageWritten = true;
  };
  for (const KeyEvent& e : events) {
    if (!passageWritten && e.frame >= at) passage();
    const int frame = e.frame >= at ? e.frame + kPassageFrames : e.frame;
    keys << frame << ' ' << e.key << (e.down ? " down\n" : " up\n");
    const char* const sticks[] = {"W", "S", "LEFT", "RIGHT"};
    for (int k = 0; k < 4; ++k)
      if (e.key == sticks[k]) {
        held[k] = e.down;
        stick(frame, k < 2);
      }
    if (e.key == "E") pad << frame << " pad a " << (e.down ? "down" : "up") << "\n";
    if (e.key == "CTRL") pad << frame << " pad righttrigger " << (e.down ? 32767 : 0) << "\n";
  }
  if (!passageWritten) passage();
}

// The first frame after the first key press with no key held for a while.
int QuietFrame(const std::vector<KeyEvent>& events) {
  int heldCount = 0;
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    heldCount += events[i].down ? 1 : -1;
    if (heldCount == 0 && events[i + 1].frame - events[i].frame > kPassageFrames + 5) return events[i].frame + 2;
  }
  return events.empty() ? 1 : events.back().frame + 2;
}

TEST(Episode, PlayedToTheEndingWithAPadAlone) {
  if (!EpisodeBuilt()) GTEST_SKIP() << "the demo episode is not built in " << kGameDir;
  const std::string script = kEpisodeDir + "/play.txt";
  const int frames = ScriptFrames(script) + kPassageFrames;
  const std::vector<KeyEvent> events = ReadKeyScript(script);
  ASSERT_FALSE(events.empty());
  for (const KeyEvent& e : events)
    ASSERT_TRUE(e.key == "W" || e.key == "S" || e.key == "LEFT" || e.key == "RIGHT" || e.key == "E" ||
                e.key == "CTRL")
        << "no pad event written for the key " << e.key;
  const int at = QuietFrame(events);

  ScopedWorkDir work;
  const std::string keysScript = work.path() + "/play-keys.txt", padScript = work.path() + "/play-pad.txt";
  WriteScripts(events, at, keysScript, padScript);
  std::ifstream padIn(padScript);
  for (std::string line; std::getline(padIn, line);)
    ASSERT_NE(line.find(" pad "), std::string::npos) << "not a pad event: " << line;

  const std::vector<std::string> withPad = PlayScript(padScript, frames, work.path());
  ExpectPlayedToTheEnding(withPad, frames);
  ASSERT_EQ(static_cast<int>(withPad.size()), frames);
  for (int f = at; f < at + 11; ++f) EXPECT_EQ(Field(withPad[f - 1], "paused"), 1) << "frame " << f;
  EXPECT_EQ(Field(withPad[at + 10], "paused"), 0) << "A on the first item did not continue";

  // Frame for frame what the keys do, pictures included, but for the pause
  // menu's mark of the pad's choice.
  const std::vector<std::string> withKeys = PlayScript(keysScript, frames, work.path());
  ASSERT_EQ(withKeys.size(), withPad.size());
  auto withoutHash = [](const std::string& line) { return line.substr(0, line.find("\"hash\":")); };
  for (size_t i = 0; i < withPad.size(); ++i) {
    if (Field(withPad[i], "paused") == 0) {
      ASSERT_EQ(withPad[i], withKeys[i]) << "the pad run differs from the key run in frame " << i + 1;
    } else {
      ASSERT_EQ(withoutHash(withPad[i]), withoutHash(withKeys[i])) << "frame " << i + 1;
      ASSERT_NE(withPad[i], withKeys[i]) << "no mark of the pad's choice in frame " << i + 1;
    }
  }
}

// ---- Light -------------------------------------------------------------------------

int BrightestChannel(uint32_t c) { return std::max({(c >> 16) & 255u, (c >> 8) & 255u, c & 255u}); }

// Cells a player can stand on, reached from the start over open cells and
// doors (every door opens).
std::vector<int> ReachableCells() {
  std::vector<int> cells;
  std::vector<bool> seen(1024, false);
  const int start = (gEngine.player.y >> 6) * 32 + (gEngine.player.x >> 6);
  std::vector<int> stack{start};
  seen[start] = true;
  while (!stack.empty()) {
    const int c = stack.back();
    stack.pop_back();
    cells.push_back(c);
    const int x = c % 32, y = c / 32;
    const int next[4] = {x > 0 ? c - 1 : -1, x < 31 ? c + 1 : -1, y > 0 ? c - 32 : -1, y < 31 ? c + 32 : -1};
    for (int n : next) {
      if (n < 0 || seen[n]) continue;
      const int t = TileAt(n % 32, n / 32);
      if (t == kTileEmpty || t == kTileOpenDoor || t == kTileClosedDoor || t == kTilePortal) {
        seen[n] = true;
        stack.push_back(n);
      }
    }
  }
  return cells;
}

struct Darkest {
  int brightness = 256;  // walls within two cells
  int cell = -1, angle = 0;
  int frame = 256;  // the whole picture
  int frameCell = -1, frameAngle = 0;
};

// The walls within two cells, seen from the centre of each reachable cell in
// the four directions, in the level's own lighting mode: the mean of the
// brightest channel of their pixels on the rows around the horizon (the
// same measure as the level tool's darkness warning). Views with fewer than
// 16 such columns are not counted.
Darkest DarkestView(const std::string& level, int lightingMode) {
  std::string error;
  EXPECT_TRUE(SetUpEngineWithLevel(kGameDir + "/assets/" + level,
                                   kGameDir + "/assets/textures/texturepack.bin", error))
      << level << ": " << error;
  if (lightingMode >= 0) gEngine.light.LightingMode = lightingMode;
  AnimateLights();
  Darkest darkest;
  for (int cell : ReachableCells()) {
    gEngine.player.x = (cell % 32) * 64 + 32;
    gEngine.player.y = (cell / 32) * 64 + 32;
    for (int angle = 0; angle < 512; angle += 128) {
      gEngine.player.angle = angle;
      RenderWorld();
      long whole = 0;
      for (uint32_t p : gEngine.frame.pixels) whole += BrightestChannel(p);
      const int frame = static_cast<int>(whole / (320 * 240));
      if (frame < darkest.frame) {
        darkest.frame = frame;
        darkest.frameCell = cell;
        darkest.frameAngle = angle;
      }
      long sum = 0;
      int columns = 0;
      for (int x = 0; x < 320; ++x) {
        if (gEngine.WallDepth[x] > 128) continue;
        for (int y = 118; y < 122; ++y) sum += BrightestChannel(gEngine.frame.pixels[y * 320 + x]);
        ++columns;
      }
      if (columns < 16) continue;
      const int brightness = static_cast<int>(sum / (4 * columns));
      if (brightness < darkest.brightness) {
        darkest.brightness = brightness;
        darkest.cell = cell;
        darkest.angle = angle;
      }
    }
  }
  return darkest;
}

// The bars come from screenshots of the demo's renders. Near walls at a mean
// of 28 (the dark corridor of the depot as it was) are dim but readable,
// at 23 murky; the whole picture of the old courtyard, near-black, measured
// 12. In the lightmap mode alone the old depot's near walls measured 11.
constexpr int kNearWallsSeen = 32;
constexpr int kPictureSeen = 18;
constexpr int kNearWallsSeenBaked = 22;

TEST(Episode, WallsNearEveryReachableCellAreSeen) {
  // Also in the lightmap mode alone, which must not be near-black.
  if (!EpisodeBuilt()) GTEST_SKIP() << "the demo episode is not built in " << kGameDir;
  for (const char* level : kLevels) {
    const Darkest d = DarkestView(level, -1);
    const Darkest b = DarkestView(level, 1);
    std::printf("%s: near walls %d (cell %d,%d angle %d), picture %d (cell %d,%d angle %d); baked: %d, %d\n", level,
                d.brightness, d.cell % 32, d.cell / 32, d.angle, d.frame, d.frameCell % 32, d.frameCell / 32,
                d.frameAngle, b.brightness, b.frame);
    EXPECT_GE(d.brightness, kNearWallsSeen)
        << level << ": the walls seen from cell " << d.cell % 32 << "," << d.cell / 32 << " at angle " << d.angle
        << " are too dark";
    EXPECT_GE(d.frame, kPictureSeen) << level << ": the view from cell " << d.frameCell % 32 << ","
                                     << d.frameCell / 32 << " at angle " << d.frameAngle << " is near-black";
    EXPECT_GE(b.brightness, kNearWallsSeenBaked) << level << ": near-black in the lightmap mode";
  }
}

}  // namespace
