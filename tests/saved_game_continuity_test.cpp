// Continuity of saved games: run A plays a script and saves with F5 at
// frame k; run B, a new process, loads that save with --load and plays the
// same keys from frame k+1. Every field of B's trace (the frame hash among
// them) must equal A's from frame k+1 on. The save frames are picked from
// a run without saving: the first frame of a scene, of a fade, of a chase,
// the frame before a level change and before a door moves, and a random one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/level_builder.h"
#include "support/lit_levels.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "support/trace_reader.h"

namespace {

namespace fs = std::filesystem;
const std::string kTestsDir = std::string(MUROK_SOURCE_DIR) + "/tests/";

struct Event {
  int frame;
  std::string rest;  // "W down", "focus off", "close"
};

std::vector<Event> ReadEvents(const std::string& text) {
  std::vector<Event> events;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    std::string rest, word;
    while (words >> word) rest += (rest.empty() ? "" : " ") + word;
    events.push_back({std::stoi(first), rest});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
  return events;
}

std::string WriteEvents(const std::vector<Event>& events) {
  std::string text;
  for (const Event& e : events) text += std::to_string(e.frame) + " " + e.rest + "\n";
  return text;
}

// The script of run B: the keys and focus as they stand when frame k+1
// begins in A, then A's later events moved k frames earlier.
std::string ContinuedScript(const std::vector<Event>& events, int k) {
  std::map<std::string, bool> held;
  bool focused = true;
  std::vector<Event> later;
  for (const Event& e : events) {
    if (e.frame > k + 1) {
      later.push_back({e.frame - k, e.rest});
      continue;
    }
    const size_t space = e.rest.rfind(' ');
    const std::string what = e.rest.substr(0, space), how = e.rest.substr(space + 1);
    if (what == "focus") focused = how == "on";
    else if (how == "down" || how == "up") held[what] = how == "down";
  }
  std::vector<Event> b;
  for (const auto& [key, down] : held)
    if (down) b.push_back({1, key + " down"});
  if (!focused) b.push_back({1, "focus off"});
  b.insert(b.end(), later.begin(), later.end());
  return WriteEvents(b);
}

// A seeded walk through the keys of play (not the pause menu's exit).
std::string RandomScript(uint32_t seed, int frames) {
  static const char* kKeys[] = {"W", "S", "A", "D", "LEFT", "RIGHT", "E", "SPACE", "SHIFT", "CTRL",
                                "1", "2", "3", "F", "L", "M", "C", "TAB", "R", "W", "W", "UP"};
  std::mt19937 rng(seed);
  std::vector<Event> events;
  for (int f = 2; f < frames; f += 1 + static_cast<int>(rng() % 12)) {
    const std::string key = kKeys[rng() % (sizeof kKeys / sizeof kKeys[0])];
    const int length = 1 + static_cast<int>(rng() % 40);
    events.push_back({f, key + " down"});
    events.push_back({f + length, key + " up"});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
  return WriteEvents(events);
}

// A trace line without its frame number.
std::string WithoutFrame(const std::string& raw) { return raw.substr(raw.find(',')); }

enum Moment { kScene, kFade, kLevelChange, kChase, kDoor, kRandom };
const char* MomentName(Moment m) {
  static const char* kNames[] = {"scene", "fade", "level change", "chase", "door", "random"};
  return kNames[m];
}

// The save frames of a run without saving, one per moment found.
std::map<Moment, int> SaveFrames(const std::vector<TraceValue>& trace, uint32_t seed) {
  std::map<Moment, int> at;
  auto first = [&](Moment m, int frame) {
    if (!at.count(m) && frame >= 2 && frame + 2 < static_cast<int>(trace.size())) at[m] = frame;
  };
  for (size_t i = 1; i < trace.size(); ++i) {
    const TraceValue& t = trace[i];
    const int frame = static_cast<int>(i) + 1;
    if (t.Int("playing") != 0 && t.Int("sceneTick") > 3) first(kScene, frame);
    if (t.Int("phase") == 1 && t.Int("fadeStep") > 4) first(kFade, frame);
    if (t["level"].text != trace[i - 1]["level"].text) first(kLevelChange, frame - 1);
    for (const auto& e : t.Entities())
      if (e[3] == 1 && e[5] == 1) first(kChase, frame + 5);  // an enemy chasing for some frames
    const std::string& grid = t["grid"].text;
    const std::string& before = trace[i - 1]["grid"].text;
    if (grid != before && t["level"].text == trace[i - 1]["level"].text) first(kDoor, frame - 1);
  }
  std::mt19937 rng(seed);
  first(kRandom, 2 + static_cast<int>(rng() % (trace.size() - 4)));
  return at;
}

struct ContinuityCase {
  std::string name;
  std::string fixture;  // "built-in", "demo" or "lit"
  std::string script;   // a script under tests/, or "" for random keys
  int frames;
  std::vector<std::string> gameArgs;
  std::vector<Moment> mustFind;
  std::string leftOutKey = "";  // a key whose events the script plays without
};

void PrintTo(const ContinuityCase& c, std::ostream* os) { *os << c.name; }

void MakeFixture(const ScopedWorkDir& dir, const std::string& fixture) {
  if (fixture == "lit") {
    WriteLevel(dir, "assets/map.dat", LitLevel(true));
    WriteLevel(dir, "assets/second.dat", LitLevel(false));
  } else if (fixture == "demo") {
    fs::copy(std::string(MUROK_DEMO_GAME_DIR) + "/assets", dir.path() + "/assets", fs::copy_options::recursive);
  }
}

ProcessResult RunHeadless(const ScopedWorkDir& dir, const std::string& script, int frames,
                  const std::vector<std::string>& gameArgs, const std::string& load = "") {
  dir.WriteText("script.txt", script);
  std::vector<std::string> args = {"--frames", std::to_string(frames), "--input", dir.path() + "/script.txt",
                                   "--trace", "-", "--dir", dir.path()};
  if (!load.empty()) {
    args.push_back("--load");
    args.push_back(load);
  }
  args.push_back("--");
  args.insert(args.end(), gameArgs.begin(), gameArgs.end());
  return RunProcess(MUROK_HEADLESS_EXE, args);
}

class SavedGameContinuity : public testing::TestWithParam<ContinuityCase> {};

TEST_P(SavedGameContinuity, ALoadedSaveContinuesFrameForFrame) {
  const ContinuityCase& c = GetParam();
  if (c.fixture == "demo" && !fs::exists(std::string(MUROK_DEMO_GAME_DIR) + "/assets/map.dat"))
    GTEST_SKIP() << "the demo episode is not built in " << MUROK_DEMO_GAME_DIR;
  ScopedWorkDir dir;
  MakeFixture(dir, c.fixture);
  const uint32_t seed = static_cast<uint32_t>(std::hash<std::string>{}(c.name) & 0xFFFFFF);
  std::string script;
  if (!c.script.empty()) {
    std::ifstream in(kTestsDir + c.script);
    script.assign(std::istreambuf_iterator<char>(in), {});
  } else {
    script = RandomScript(seed, c.frames);
  }
  std::vector<Event> events = ReadEvents(script);
  if (!c.leftOutKey.empty())
    std::erase_if(events, [&](const Event& e) { return e.rest.rfind(c.leftOutKey + " ", 0) == 0; });
  script = WriteEvents(events);

  ProcessResult reference = RunHeadless(dir, script, c.frames, c.gameArgs);
  ASSERT_EQ(reference.exitCode, 0) << reference.err;
  const std::map<Moment, int> saveAt = SaveFrames(ParseTrace(reference.out), seed);
  for (Moment m : c.mustFind) EXPECT_TRUE(saveAt.count(m)) << "the run has no " << MomentName(m);

  std::set<int> done;
  for (const auto& [moment, k] : saveAt) {
    if (!done.insert(k).second) continue;
    std::printf("%s: saving at frame %d (%s)\n", c.name.c_str(), k, MomentName(moment));
    SCOPED_TRACE(std::string("saved at frame ") + std::to_string(k) + " (" + MomentName(moment) + ")");
    std::vector<Event> withSave = events;
    withSave.push_back({k, "F5 down"});
    withSave.push_back({k + 1, "F5 up"});
    std::stable_sort(withSave.begin(), withSave.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    fs::remove_all(dir.path() + "/saves");
    ProcessResult a = RunHeadless(dir, WriteEvents(withSave), c.frames, c.gameArgs);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    const std::string save = dir.path() + "/b.murok-save";
    fs::copy_file(dir.path() + "/saves/quick.murok-save", save, fs::copy_options::overwrite_existing);

    ProcessResult b = RunHeadless(dir, ContinuedScript(withSave, k), c.frames - k, c.gameArgs, save);
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const std::vector<TraceValue> traceA = ParseTrace(a.out), traceB = ParseTrace(b.out);
    ASSERT_EQ(traceA.size(), static_cast<size_t>(c.frames));
    ASSERT_EQ(traceB.size(), static_cast<size_t>(c.frames - k));
    EXPECT_EQ(traceA[k - 1]["message"].text, "ИГРА СОХРАНЕНА");
    for (size_t i = 0; i < traceB.size(); ++i) {
      const std::string& lineA = traceA[k + i].raw;
      if (WithoutFrame(lineA) == WithoutFrame(traceB[i].raw)) continue;
      ADD_FAILURE() << "frame " << k + 1 + i << " differs after the load:\nA: " << lineA.substr(0, 1200)
                    << "\nB: " << traceB[i].raw.substr(0, 1200);
      break;
    }
  }
}

std::vector<ContinuityCase> Cases() {
  std::vector<ContinuityCase> base = {
      {"BuiltIn", "built-in", "golden/built-in.txt", 700, {"missing.dat", "action", "debug-hud"}, {kRandom}},
      {"Demo", "demo", "golden/demo.txt", 900, {"map.dat"}, {kScene}},
      // Without weapons the guards are not shot before they give chase.
      {"EpisodeUnarmed", "demo", "episode/play.txt", 3500, {"map.dat", "adventure"}, {kScene, kDoor, kChase}},
      {"LitPortalsScenes", "lit", "golden/lit.txt", 600, {"map.dat", "action"}, {kScene, kFade, kLevelChange}},
      {"RandomKeysBuiltIn", "built-in", "", 600, {"missing.dat", "debug-hud"}, {kRandom}},
      {"RandomKeysLit", "lit", "", 600, {"map.dat", "action"}, {kRandom}},
  };
  std::vector<ContinuityCase> all;
  for (const ContinuityCase& c : base) {
    all.push_back(c);
    ContinuityCase modern = c;
    modern.name += "Modern";
    modern.gameArgs.push_back("modern");
    // Modern rules end the opening scene facing the start angle, not the
    // scene's last one: the walk into the portal needs no turn back.
    if (c.name == "LitPortalsScenes") modern.leftOutKey = "LEFT";
    all.push_back(modern);
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Runs, SavedGameContinuity, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ContinuityCase>& param) { return param.param.name; });

}  // namespace
