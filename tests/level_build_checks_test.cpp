// murok-level build: every mistake the game rejects stops the build at the
// source's line and column, and the ones it lets through are warned about;
// the check library gives the editor the same findings with their subjects.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_support.h"
#include "tools/levelsrc/level_checks.h"
#include "tools/levelsrc/level_lints.h"
#include "tools/levelsrc/nearest_word.h"

namespace {

// A small level: walls around, a portal cell at (20, 10), lit evenly.
// Line numbers: 1 version, 2 start, 3 map, 4..35 the rows, 36 entity,
// 37 portal, 38 scene, 39 text, 40 and 41 events, 42 lighting, 43 lightmap.
std::string BaseSource() {
  std::string s = "version 5\nstart 2 2 0\nmap\n";
  for (int y = 0; y < 32; ++y) {
    std::string row(32, '.');
    if (y == 0 || y == 31) row = std::string(32, '#');
    row[0] = row[31] = '#';
    if (y == 10) row[20] = 'P';
    s += row + "\n";
  }
  s += "entity medkit cell 5 5\n";
  // The portal needs next.dat beside the built level, or the build warns; WriteTarget supplies it.
  // Its cell must also be the one marked P in row 10, since a portal tile without a record is
  // rejected.
  s += "portal 20 10 \"next.dat\" to 3 3 angle=0 fade\n";
  s += "scene manual\n";
  s += "text hello \"Привет\"\n";
  s += "event 0 show hello 60\n";
  s += "event 60 end\n";
  s += "lighting mode=dynamic ambient=40\n";
  s += "lightmap #808080\n";
  return s;
}

// The source with line `line` (1-based) replaced, or text added after the
// last line when line is 0.
std::string Edited(int line, const std::string& text, std::string s = BaseSource()) {
  if (line == 0) return s + text + "\n";
  size_t start = 0;
  for (int i = 1; i < line; ++i) start = s.find('\n', start) + 1;
  const size_t end = s.find('\n', start);
  // The tail starts at the old newline, so a one-line replacement leaves the numbers of all later
  // lines as they were. Calls can be nested through s to change two lines.
  return s.substr(0, start) + text + s.substr(end);
}

// Overwrites one map character, with x and y from 0 to 31. The loop skips the 3 + y newlines
// before the row, and because no length changes, other findings keep their lines and columns.
std::string EditedCell(int x, int y, char c) {
  std::string s = BaseSource();
  size_t start = 0;
  for (int i = 1; i < 4 + y; ++i) start = s.find('\n', start) + 1;
  s[start + x] = c;
  return s;
}

// One source with one mistake and the result the build must give. A rejected source exits with 1;
// the others exit with 0 and a warning, and fail only under --strict.
struct BrokenSource {
  const char* mistake;
  std::string source;
  bool rejected;         // no .dat may be written
  const char* expected;  // the whole first line printed, after "src.lvl:"
};

std::vector<BrokenSource> BrokenSources() {
  return {
      {"start outside the map", Edited(2, "start 33 3"), true,
       "2:7: header: start cell x not below 32: start 33 3 0"},
      {"start in a wall", Edited(2, "start 0 5"), true,
       "2:7: start: cell is not 0, 6 or 10: cell (0, 5) holds '#' (brick wall)"},
      {"portal arrival outside the map", Edited(37, "portal 20 10 \"next.dat\" to 2 36"), true,
       "37:30: portal 0: destination cell outside the grid: (2, 36)"},
      {"ambient out of range", Edited(42, "lighting mode=dynamic ambient=4000"), true,
       "42:23: lighting header: ambient level above 255"},
      {"portal tile without a portal", EditedCell(25, 20, 'P'), true,
       "24:26: map cell (25, 20): portal tile without a portal record"},
      {"events after the end", Edited(0, "event 70 hide"), true,
       "41:1: scene event 1: end event is not the last event"},
      {"portal on a wall", Edited(37, "portal 0 10 \"next.dat\" to 3 3"), true,
       "37:8: portal 0: cell is not 0, 6 or 10: cell (0, 10) holds '#' (brick wall)"},
      {"unknown option", Edited(36, "entity enemy cell 5 5 helth=60"), true,
       "36:23: unknown option helth=; did you mean \"health=\"? (one of: health=, speed=, sight=, texture=, "
       "scale=, behaviour=, distance=, frac-x=, frac-y=)"},
      {"unknown kind", Edited(36, "entity medkat cell 5 5"), true,
       "36:8: unknown entity kind \"medkat\"; did you mean \"medkit\"? (one of: enemy, medkit, ammo, key, switch, "
       "barrel, sprite)"},
      {"unknown event", Edited(40, "event 0 shwo hello 60"), true,
       "40:9: unknown event \"shwo\"; did you mean \"show\"? (one of: end, wait, move, turn, show, hide, sound, "
       "fade, portal)"},
      {"unknown statement", Edited(0, "entiy medkit cell 6 6"), true,
       "44:1: unknown statement \"entiy\"; did you mean \"entity\"? (one of: version, start, ceiling, floor, map, "
       "entity, portal, scene, text, event, lighting, light, lightmap, header)"},
      {"entity in world units inside a wall", Edited(36, "entity enemy 16 5"), false,
       "36:14: warning: entity 0 (enemy) at 16, 5 is inside cell (0, 0), which holds '#' (brick wall); positions are "
       "world units, 64 a cell: write 'cell 16 5' for the centre of cell (16, 5)"},
      {"portal to a missing file", Edited(37, "portal 20 10 \"nowhere.dat\" to 3 3"), false,
       "37:14: warning: portal 0: target \"nowhere.dat\" is not in . (the game looks for it beside this level)"},
      {"portal arriving in a wall", Edited(37, "portal 20 10 \"next.dat\" to 0 3"), false,
       "37:28: warning: portal 0: destination cell (0, 3) of next.dat is not open (not '.', 'd' or 'P'): the game "
       "cannot load the level there"},
      {"portal on an empty cell", EditedCell(20, 10, '.'), false,
       "37:8: warning: portal 0: cell (20, 10) is empty ('.'): the portal is an invisible trigger; put 'P' on the "
       "map to show it"},
      {"four-line subtitle with a long line",
       Edited(39, "text hello \"Оперативник прибыл к внешним воротам базы\\nдва\\nтри\""), false,
       "39:12: warning: text hello: the subtitle takes 4 lines on screen and only 3 are shown; never shown: "
       "\"три\"; a line longer than 38 bytes is broken inside the word \"базы\" (put \\n between words)"},
      {"too dark", Edited(43, "lightmap #020202", Edited(42, "lighting mode=dynamic flashlight=off")), false,
       "42:10: warning: the level is too dark to see in its lighting mode dynamic: walls within two cells of the "
       "start reach a brightness of 0 of 255 (16 or more can be seen); brighten the lightmap or add lights"},
  };
}

#ifdef MUROK_LEVEL_EXE

// Runs the tool on src.lvl with relative names, so the caller must hold a ScopedWorkDir and have
// written src.lvl first. The extra arguments go last.
ProcessResult Build(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"build", "src.lvl", "-o", "out.dat"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunProcess(MUROK_LEVEL_EXE, args);
}

// The portal target of the base level, beside the built files.
void WriteTarget(const ScopedWorkDir& dir) {
  // The target is the base level itself, whose cell (3, 3) is open, so the portal's arrival is
  // valid. It is built without --strict, because a warning about its own portal must not stop it.
  dir.WriteText("next.lvl", BaseSource());
  ASSERT_EQ(RunProcess(MUROK_LEVEL_EXE, {"build", "next.lvl", "-o", "next.dat"}).exitCode, 0);
}

TEST(LevelBuildChecks, TheBaseLevelBuildsWithoutAWord) {
  ScopedWorkDir dir;
  WriteTarget(dir);
  dir.WriteText("src.lvl", BaseSource());
  // The other tests lean on this: as the unedited source gives no warning even under --strict, a
  // finding in an edited one comes from the edit.
  ProcessResult r = Build({"--strict"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(std::filesystem::exists("out.dat"));
}

TEST(LevelBuildChecks, EachMistakeIsNamedAtItsLineAndColumn) {
  for (const BrokenSource& b : BrokenSources()) {
    SCOPED_TRACE(b.mistake);
    ScopedWorkDir dir;
    WriteTarget(dir);
    dir.WriteText("src.lvl", b.source);
    ProcessResult r = Build({});
    // Just the first line is compared, since one mistake may lead to further findings below it.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("src.lvl:") + b.expected);
    EXPECT_EQ(r.exitCode, b.rejected ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists("out.dat"), !b.rejected);
    if (!b.rejected) {
      // Warnings are errors with --strict: nothing is written.
      std::filesystem::remove("out.dat");
      EXPECT_EQ(Build({"--strict"}).exitCode, 1);
      // The file from the first build was removed above, so one found here could only have come
      // from the strict run.
      EXPECT_FALSE(std::filesystem::exists("out.dat"));
    }
  }
}

TEST(LevelBuildChecks, ARejectedBuildLeavesAnEarlierFileAsItWas) {
  ScopedWorkDir dir;
  WriteTarget(dir);
  // The old content is not a level at all, so any write to out.dat, even a partial one, would show
  // in the comparison.
  dir.WriteText("out.dat", std::string("old"));
  dir.WriteText("src.lvl", Edited(2, "start 33 3"));
  EXPECT_EQ(Build({}).exitCode, 1);
  const std::vector<uint8_t> kept = dir.ReadFile("out.dat");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old");
}

TEST(LevelBuildChecks, ARoomThePlayerCannotEnterIsNamedOnceAtItsFirstCell) {
  ScopedWorkDir dir;
  WriteTarget(dir);
  // A 3 by 3 room walled off in the corner, with an entity in it.
  std::string s = BaseSource();
  // Walls go on x = 4 and y = 4, which with the outer walls close off cells 1 to 3 in both
  // directions: the 9 open cells of the message.
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 4; ++x)
      if (x == 4 || y == 4) {
        size_t start = 0;
        for (int i = 1; i < 4 + y; ++i) start = s.find('\n', start) + 1;
        s[start + x] = '#';
      }
  // The base start (2, 2) lies inside the new room, so it moves out to (8, 8); otherwise the rest
  // of the map would be the unreachable part.
  s = s.replace(s.find("start 2 2 0"), 11, "start 8 8 0");
  s += "entity ammo cell 2 2\n";
  dir.WriteText("src.lvl", s);
  ProcessResult r = Build({});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err,
            "src.lvl:5:2: warning: 9 open cells from (1, 1) on cannot be reached from the start (with 1 entity)\n");
}

TEST(LevelBuildChecks, ALevelReachedThroughAnotherLevelsPortalIsNotUnreachable) {
  ScopedWorkDir dir;
  // Two halves split by a wall; the east half is where next.dat's portal arrives.
  std::string s = BaseSource();
  for (int y = 1; y <= 30; ++y) {
    size_t start = 0;
    for (int i = 1; i < 4 + y; ++i) start = s.find('\n', start) + 1;
    // Column 16 is walled from row 1 to 30, and the outer walls close the ends, so the start at
    // (2, 2) cannot walk to the east half.
    s[start + 16] = '#';
  }
  dir.WriteText("src.lvl", s);
  std::string other = BaseSource();
  // The portal names out.dat because that is what Build writes, and it arrives at (25, 3), east of
  // the wall.
  other.replace(other.find("\"next.dat\" to 3 3"), 17, "\"out.dat\" to 25 3");
  dir.WriteText("next.lvl", other);
  // next.dat must exist before src.lvl is built, since the check reads the neighbour's portals
  // from it.
  ASSERT_EQ(RunProcess(MUROK_LEVEL_EXE, {"build", "next.lvl", "-o", "next.dat"}).exitCode, 0);
  ProcessResult r = Build({"--strict"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

#endif  // MUROK_LEVEL_EXE

// The library as the editor calls it: bytes in, findings with subjects out.
TEST(LevelChecks, FindingsWithoutPlacesNameTheirSubject) {
  std::vector<uint8_t> bytes;
  LevelSourceError error;
  ASSERT_TRUE(ParseLevelSource(Edited(36, "entity enemy 16 5"), bytes, error)) << error.message;
  std::vector<LevelFinding> findings = CheckLevel(bytes);
  // The one finding is the entity's, although no next.dat was written here: called with bytes
  // alone, the check does not complain about the portal's target.
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].severity, FindingSeverity::kWarning);
  EXPECT_EQ(findings[0].subject, FindingSubject::kEntity);
  EXPECT_EQ(findings[0].index, 0);
  // World position 16, 5 divided by 64 gives cell (0, 0), a corner of the outer wall.
  EXPECT_EQ(findings[0].cellX, 0);
  EXPECT_EQ(findings[0].cellY, 0);
  EXPECT_EQ(findings[0].place.line, 0);
  EXPECT_EQ(FormatFinding("x.dat", findings[0]).rfind("x.dat: warning: entity 0 (enemy)", 0), 0u);

  // Parsing succeeds though the level is bad: it turns text into bytes, and the missing portal
  // record is found by CheckLevel.
  ASSERT_TRUE(ParseLevelSource(EditedCell(25, 20, 'P'), bytes, error));
  findings = CheckLevel(bytes);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].severity, FindingSeverity::kError);
  EXPECT_EQ(findings[0].subject, FindingSubject::kCell);
  // A cell's index is y * 32 + x, here 665.
  EXPECT_EQ(findings[0].index, 20 * 32 + 25);
  EXPECT_EQ(findings[0].cellX, 25);
  EXPECT_TRUE(HasErrors(findings));
}

TEST(LevelChecks, SubtitlesAreMeasuredAsTheGameLaysThemOut) {
  const std::string line38(38, 'a');
  EXPECT_EQ(SubtitleProblem("one\ntwo\nthree"), "");
  // The full first line, the empty line made by the newline and "b" are three lines, which just
  // fit.
  EXPECT_EQ(SubtitleProblem(line38 + "\nb"), "");
  // A break right after a full line starts an empty line of its own.
  EXPECT_NE(SubtitleProblem(line38 + "\nb\nc").find("never shown: \"c\""), std::string::npos);
  // The cut comes at a fixed 38 bytes: 37 letters and the space fill the line, so it lands in
  // front of "bbb".
  EXPECT_EQ(SubtitleProblem(std::string(37, 'a') + " bbb"), "");  // wraps between words
  EXPECT_EQ(SubtitleProblem(line38 + " bbb"), "");
  EXPECT_NE(SubtitleProblem("a\nb\nc\nd"), "");
  // 95 letters make lines of 38, 38 and 19. All three are shown, yet the cuts inside the word are
  // still a problem.
  EXPECT_NE(SubtitleProblem(std::string(95, 'a')), "");  // cut twice inside one word
  // 77 letters take lines of 38, 38 and 1, which pushes "b" to a fourth.
  EXPECT_NE(SubtitleProblem(std::string(77, 'a') + "\nb").find("only 3 are shown"), std::string::npos);
}

TEST(NearestWord, FindsSlipsAndIgnoresStrangers) {
  const std::vector<std::string> options = {"health", "speed", "sight", "texture"};
  EXPECT_EQ(NearestWord("helth", options), "health");
  EXPECT_EQ(NearestWord("HEALTH", options), "health");
  EXPECT_EQ(NearestWord("seped", options), "speed");  // a swap is one slip
  // Too many letters differ from any option, and an empty result means no suggestion.
  EXPECT_EQ(NearestWord("colour", options), "");
  // A one-letter word is a single slip from any other, so "x" gets the list of options without a
  // guess.
  EXPECT_EQ(UnknownWordHint("x", {"a", "b"}), " (one of: a, b)");
}

}  // namespace
