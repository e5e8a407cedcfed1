// The map analysis dock's checks on the level as the editor holds it: the
// game's own verdict with the level checker's reasons, and each design check
// on a small level that shows it and one that does not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/core/map_analysis.h"
#include "scene/scene_player.h"
#include "support/level_builder.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "world/map_grid.h"

namespace {

using editor::LevelData;

// Turns a test level into the editor's own data by way of its file bytes. The parse has to succeed
// even for levels the checker rejects, since the analysis is what must report them.
LevelData Parts(const TestLevel& spec) {
  LevelData level;
  std::string error;
  EXPECT_TRUE(editor::ParseLevelBytes(BuildLevelBytes(spec), level, error)) << error;
  return level;
}

// One line for each finding, printed when a count is wrong.
std::string Messages(const std::vector<LevelFinding>& findings) {
  std::string s;
  for (const LevelFinding& f : findings) s += FormatFinding("level", f) + "\n";
  return s;
}

// Breaks one rule at a time and expects a single error on the right subject, in the level tool's
// words and leading to the right cell.
TEST(MapAnalysis, TheGamesVerdictComesWithTheLevelCheckersReason) {
  ScopedWorkDir dir;
  const struct {
    std::function<void(TestLevel&)> breaks;
    FindingSubject subject;
    // The expected cell is the position divided by 64 and rounded down: the entity at (100, 300)
    // is in (1, 4), the light at (200, 100) in (3, 1) and the camera target (600, 400) in (9, 6).
    int cx, cy;
  } cases[] = {
      {[](TestLevel& s) { s.SetCell(2, 2, 1); }, FindingSubject::kStart, 2, 2},
      {[](TestLevel& s) { s.SetCell(5, 5, kTilePortal); s.portals.push_back(MakePortal(5, 5, "next.txt", 3, 3)); },
       FindingSubject::kPortal, 5, 5},
      {[](TestLevel& s) { s.entities.push_back(MakeEntity(100, 300, 16)); }, FindingSubject::kEntity, 1, 4},
      {[](TestLevel& s) { s.lights.push_back(MakeLight(200, 100, 0, 100)); }, FindingSubject::kLight, 3, 1},
      {[](TestLevel& s) { s.events = {MakeEvent(0, kSceneMoveCamera, 600, 400, 3601), MakeEvent(0, 0)}; },
       FindingSubject::kSceneEvent, 9, 6},
  };
  for (const auto& c : cases) {
    TestLevel spec;
    c.breaks(spec);
    const LevelData level = Parts(spec);
    const std::vector<LevelFinding> findings = editor::AnalyseLevel(level, {});
    ASSERT_EQ(findings.size(), 1u) << Messages(findings);
    const LevelFinding& f = findings[0];
    EXPECT_EQ(f.severity, FindingSeverity::kError);
    EXPECT_EQ(f.subject, c.subject) << f.message;
#ifdef MUROK_LEVEL_EXE
    dir.WriteFile("broken.dat", BuildLevelBytes(spec));
    ProcessResult r = RunProcess(MUROK_LEVEL_EXE, {"check", "broken.dat"}, dir.path());
    const std::string prefix = "broken.dat: rejected: ";
    ASSERT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
    // The tool prints the prefix, the reason and a newline; the final 1 takes off the newline.
    const std::string reason = r.out.substr(prefix.size(), r.out.size() - prefix.size() - 1);
    // Only the beginning has to agree, so a finding may add words after the reason.
    EXPECT_EQ(f.message.substr(0, reason.size()), reason);
#endif
    int cx = -1, cy = -1;
    ASSERT_TRUE(editor::FindingCell(f, level, cx, cy)) << f.message;
    EXPECT_EQ(cx, c.cx) << f.message;
    EXPECT_EQ(cy, c.cy) << f.message;
  }
  // The unchanged test level gives no findings, so what the cases report comes from their own
  // change.
  EXPECT_TRUE(editor::AnalyseLevel(Parts(TestLevel()), {}).empty());
}

// A pair of levels for one design check. The second keeps the check from passing merely because it
// reports too much.
struct DesignCase {
  const char* name;
  std::function<void(TestLevel&)> shows;  // a level with the fault
  std::function<void(TestLevel&)> fine;   // a near one without it
  const char* words;                      // in the finding's message
  FindingSubject subject;
  int cx, cy;                             // where the dock turns the camera
};

TEST(MapAnalysis, EachDesignCheckFindsItsFaultAndOnlyThat) {
  ScopedWorkDir dir;
  TestLevel target;
  // A wall at (4, 4) makes arriving there blocked, while (4, 5) next to it stays open.
  target.SetCell(4, 4, 1);
  // The capital N matters: the cases name next.dat and next.DAT, so the target has to be found
  // whatever its letter case.
  WriteLevel(dir, "assets/Next.dat", target);
  // No file is written under this name; the path tells the analysis which folder to search for
  // portal targets.
  const std::string levelPath = dir.path() + "/assets/here.dat";
  // The entity at x = 20 is in column 0, the border wall. The wall at column 20 cuts off columns
  // 21 to 30 over rows 1 to 30, which is 10 * 30 = 300 cells, first met at (21, 1). A closed door
  // in that wall counts as a way through, yet an entity inside a closed door is a fault. In the
  // fine subtitle the newline after THREE does not count as a fourth line.
  const DesignCase cases[] = {
      {"entity in a wall",
       [](TestLevel& s) { s.entities.push_back(MakeEntity(20, 5 * 64 + 32, 13)); },
       [](TestLevel& s) { s.entities.push_back(MakeEntity(5 * 64 + 32, 5 * 64 + 32, 13)); },
       "is inside cell (0, 5)", FindingSubject::kEntity, 0, 5},
      {"entity in a closed door",
       [](TestLevel& s) { s.SetCell(6, 6, kTileClosedDoor); s.entities.push_back(MakeEntity(6 * 64 + 5, 6 * 64 + 5, 14)); },
       [](TestLevel& s) { s.SetCell(6, 6, kTileOpenDoor); s.entities.push_back(MakeEntity(6 * 64 + 5, 6 * 64 + 5, 14)); },
       "is inside cell (6, 6)", FindingSubject::kEntity, 6, 6},
      {"portal target missing",
       [](TestLevel& s) { s.SetCell(9, 9, kTilePortal); s.portals.push_back(MakePortal(9, 9, "gone.dat", 2, 2)); },
       [](TestLevel& s) { s.SetCell(9, 9, kTilePortal); s.portals.push_back(MakePortal(9, 9, "next.DAT", 2, 2)); },
       "target \"gone.dat\" is not in", FindingSubject::kPortal, 9, 9},
      {"portal arrival blocks",
       [](TestLevel& s) { s.SetCell(9, 9, kTilePortal); s.portals.push_back(MakePortal(9, 9, "next.dat", 4, 4)); },
       [](TestLevel& s) { s.SetCell(9, 9, kTilePortal); s.portals.push_back(MakePortal(9, 9, "next.dat", 4, 5)); },
       "destination cell (4, 4) of next.dat is not open", FindingSubject::kPortal, 9, 9},
      {"unreachable room",
       [](TestLevel& s) { for (int y = 1; y < 31; ++y) s.SetCell(20, y, 1); },
       [](TestLevel& s) { for (int y = 1; y < 31; ++y) s.SetCell(20, y, y == 12 ? kTileClosedDoor : 1); },
       "300 open cells from (21, 1) on cannot be reached", FindingSubject::kCell, 21, 1},
      {"subtitle cut",
       [](TestLevel& s) { s.texts = {MakeText("ONE\nTWO\nTHREE\nFOUR")}; s.events = {MakeEvent(0, 4, 0, 60), MakeEvent(60, 0)}; },
       [](TestLevel& s) { s.texts = {MakeText("ONE\nTWO\nTHREE\n")}; s.events = {MakeEvent(0, 4, 0, 60), MakeEvent(60, 0)}; },
       "only 3 are shown", FindingSubject::kSceneText, -1, -1},
      {"too dark",
       [](TestLevel& s) { s.lighting.mode = 1; for (uint32_t& c : s.lightmap) c = 0x030303; },
       [](TestLevel& s) { s.lighting.mode = 1; for (uint32_t& c : s.lightmap) c = 0x909090; },
       "too dark to see", FindingSubject::kLighting, 2, 2},
  };
  for (const DesignCase& c : cases) {
    // Both levels start from the same plain test level, so they differ only by what the case does.
    TestLevel shows, fine;
    c.shows(shows);
    c.fine(fine);
    const LevelData bad = Parts(shows);
    const std::vector<LevelFinding> found = editor::AnalyseLevel(bad, {levelPath});
    const std::vector<LevelFinding> good = editor::AnalyseLevel(Parts(fine), {levelPath});
    EXPECT_TRUE(good.empty()) << c.name << ":\n" << Messages(good);
    // Exactly one finding: a fault must not set off a second check as well.
    ASSERT_EQ(found.size(), 1u) << c.name << ":\n" << Messages(found);
    EXPECT_EQ(found[0].severity, FindingSeverity::kWarning) << c.name;
    EXPECT_NE(found[0].message.find(c.words), std::string::npos) << c.name << ": " << found[0].message;
    EXPECT_EQ(found[0].subject, c.subject) << c.name;
    int cx = -1, cy = -1;
    // A subtitle has no place on the map. For it FindingCell must return false and leave both
    // values at -1.
    EXPECT_EQ(editor::FindingCell(found[0], bad, cx, cy), c.cx >= 0) << c.name;
    EXPECT_EQ(cx, c.cx) << c.name;
    EXPECT_EQ(cy, c.cy) << c.name;
  }
}

// A level saved nowhere yet is checked without its portal targets.
TEST(MapAnalysis, AnUnsavedLevelSkipsThePortalTargets) {
  // The same missing target gives a warning in the test above, where a level path is passed; with
  // an empty second argument there is no folder to search.
  TestLevel spec;
  spec.SetCell(9, 9, kTilePortal);
  spec.portals.push_back(MakePortal(9, 9, "gone.dat", 2, 2));
  EXPECT_TRUE(editor::AnalyseLevel(Parts(spec), {}).empty());
}

}  // namespace
