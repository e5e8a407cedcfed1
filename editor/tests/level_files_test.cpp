// Opening and saving levels: round trips of every file version, the saved
// level file equals what the level tool builds, rejected files change nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/core/document.h"
#include "editor/core/level_files.h"
#include "editor_test_support.h"
#include "support/run_process.h"
#include "tools/levelsrc/level_source.h"

namespace {
using namespace editor;
using editor_test::ReadBytes;
using editor_test::TempDir;
using editor_test::WriteText;

// Builds 32 rows of 32 characters, each closed by a newline, with walls all round. The P at column
// 9 of row 5 belongs to the portal line that SourceOfVersion adds.
std::string MapRows() {
  std::string rows;
  for (int y = 0; y < 32; ++y) {
    std::string row(32, '.');
    if (y == 0 || y == 31) row = std::string(32, '#');
    row[0] = row[31] = '#';
    if (y == 5) row[9] = 'P';
    if (y == 7) row[3] = 'D';
    rows += row + "\n";
  }
  return rows;
}

// A level source of the given version using what that version can hold.
std::string SourceOfVersion(int version) {
  std::string s = "version " + std::to_string(version) + "\nstart 2 3 128\nceiling #303040\nfloor #202020\nmap\n";
  s += version >= 2 ? MapRows() : [] {
    std::string r = MapRows();
    // With its newline a row takes 33 characters, so cell (9, 5) is at 5 * 33 + 9 = 174. Version 1
    // gets no portal line here, so its portal tile has to go as well.
    r[5 * 33 + 9] = '.';
    return r;
  }();
  // One entity is placed by cell and one by world units; the round trip test looks for the 300 of
  // the second.
  s += "entity enemy cell 10 12 health=60\nentity medkit 300 410 scale=0.5\n";
  if (version >= 2) s += "portal 9 5 \"depot.dat\" to 3 3 angle=128 fade\n";
  if (version >= 4) s += "scene manual\ntext hello \"Hello\"\nevent 0 show hello 120\nevent 120 end\n";
  if (version == 5)
    s += "lighting mode=dynamic ambient=30\nlight pulse cell 5 5 radius=300 intensity=200 colour=#FF8040 sight flicker\n"
         "lightmap #202020\nlightmap bake\n";
  return s;
}

// Builds a file of each version, opens it, saves it in both formats and opens the results again.
// The levels have to agree at every stage.
TEST(LevelFiles, EveryVersionOpensAndRoundTripsThroughBothFormats) {
  TempDir dir;
  for (int version = 1; version <= 5; ++version) {
    SCOPED_TRACE("version " + std::to_string(version));
    std::vector<uint8_t> built;
    LevelSourceError e;
    ASSERT_TRUE(ParseLevelSource(SourceOfVersion(version), built, e)) << e.line << ": " << e.message;
    const std::string original = dir.File("v" + std::to_string(version) + ".dat");
    ASSERT_TRUE(WriteFileReplacing(original, built, e.message));

    Document doc;
    std::string error;
    ASSERT_TRUE(doc.Open(original, error)) << error;
    EXPECT_EQ(doc.level().startY, 3u);
    EXPECT_EQ(doc.level().entities.size(), 2u);
    EXPECT_EQ(doc.level().entities[1].x, 300);  // version 1's 16.16 positions come in as world units
    // The saved files are measured against the level as opened, not against the original file;
    // only version 5 is also compared with the file's own bytes.
    const std::vector<uint8_t> asOpened = SerializeLevel(doc.level());

    for (const char* ext : {".dat", ".lvl"}) {
      const std::string saved = dir.File("saved" + std::to_string(version) + ext);
      ASSERT_TRUE(doc.SaveAs(saved, error)) << error;
      Document again;
      ASSERT_TRUE(again.Open(saved, error)) << error;
      EXPECT_EQ(SerializeLevel(again.level()), asOpened) << ext;
    }
    // A version 5 file opens and saves to itself, byte for byte.
    if (version == 5) {
      EXPECT_EQ(ReadBytes(dir.File("saved5.dat")), built);
    }
  }
}

// Compares two ways to a level file: the editor's direct save, and the editor's saved source built
// by the level tool. Both have to give the same bytes.
TEST(LevelFiles, SavedLevelFileIsWhatTheLevelToolBuildsFromTheSavedSource) {
  TempDir dir;
  Document doc;
  std::string error;
  WriteText(dir.File("busy.lvl"), editor_test::BusyLevelSource());
  ASSERT_TRUE(doc.Open(dir.File("busy.lvl"), error)) << error;
  ASSERT_TRUE(doc.SaveAs(dir.File("out.lvl"), error)) << error;
  ASSERT_TRUE(doc.SaveAs(dir.File("out.dat"), error)) << error;
  ProcessResult r = RunProcess(MUROK_LEVEL_EXE, {"build", dir.File("out.lvl"), "-o", dir.File("tool.dat")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadBytes(dir.File("out.dat")), ReadBytes(dir.File("tool.dat")));
  r = RunProcess(MUROK_LEVEL_EXE, {"check", dir.File("out.dat")});
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST(LevelFiles, RejectedFileLeavesTheDocumentAsItWasWithTheCheckersReason) {
  TempDir dir;
  std::vector<uint8_t> good;
  LevelSourceError e;
  ASSERT_TRUE(ParseLevelSource(SourceOfVersion(5), good, e));
  std::vector<uint8_t> badMagic = good;
  badMagic[0] = 'X';
  // Drops just the last byte.
  std::vector<uint8_t> shortFile(good.begin(), good.end() - 1);
  std::vector<uint8_t> badTile = good;
  badTile[38 + 40] = 16;
  std::string noPortal = SourceOfVersion(5);
  // Removes the whole portal line with its newline but leaves the P in the map, so a portal tile
  // is left without its portal.
  noPortal.erase(noPortal.find("portal 9 5"), noPortal.find('\n', noPortal.find("portal 9 5")) + 1 - noPortal.find("portal 9 5"));
  noPortal.erase(noPortal.find("event 0"));  // keeps no scene event pointing at it
  // The erase above ran to the end of the source and took the lighting lines too. This event gives
  // the scene its end again.
  noPortal += "event 0 end\n";

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"magic.dat", badMagic},
      {"short.dat", shortFile},
      {"tile.dat", badTile},
      {"syntax.lvl", {'s', 't', 'a', 'r', 't', ' ', '9', '9', '\n'}},
      {"noportal.lvl", std::vector<uint8_t>(noPortal.begin(), noPortal.end())},
  };
  Document doc;
  std::string error;
  WriteText(dir.File("busy.lvl"), editor_test::BusyLevelSource());
  ASSERT_TRUE(doc.Open(dir.File("busy.lvl"), error)) << error;
  // An unsaved change makes the document differ from its file, so a rejected open that reloaded or
  // reset anything would show up below.
  ASSERT_TRUE(doc.Apply("Paint 1 cell", [](LevelData& l) { l.SetTile(3, 3, 2); }));
  const std::vector<uint8_t> before = SerializeLevel(doc.level());
  // The revision also shows a document that was replaced and then put back, which equal bytes
  // alone would not.
  const uint64_t revision = doc.revision();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    WriteText(path, std::string(c.bytes.begin(), c.bytes.end()));
    // Cleared so that the message of the case before cannot satisfy the checks.
    error.clear();
    EXPECT_FALSE(doc.Open(path, error));
    // Searching backwards from position 0 can only match at the very start, so this demands that
    // the message begins with the path.
    EXPECT_EQ(error.rfind(path, 0), 0u) << error;
    if (std::string(c.name).ends_with(".dat")) {
      // The same words as the level checker.
      ProcessResult r = RunProcess(MUROK_LEVEL_EXE, {"check", path});
      EXPECT_EQ(r.out, error + "\n");
    }
    EXPECT_EQ(SerializeLevel(doc.level()), before);
    EXPECT_EQ(doc.revision(), revision);
    EXPECT_TRUE(doc.modified());
    EXPECT_EQ(doc.path(), dir.File("busy.lvl"));
  }
  EXPECT_FALSE(doc.Open(dir.File("missing.dat"), error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

// Makes three saves fail for different reasons: a level the checker refuses, a missing folder and
// a target that is a folder. After the first two, the document must still name its old path.
TEST(LevelFiles, FailedSaveKeepsTheOldFileAndLeavesNothingBehind) {
  TempDir dir;
  Document doc;
  std::string error;
  const std::string target = dir.File("level.dat");
  ASSERT_TRUE(doc.SaveAs(target, error)) << error;
  const std::vector<uint8_t> old = ReadBytes(target);

  // A level the game would refuse (a door under the start) is not written.
  doc.Apply("Paint 1 cell", [](LevelData& l) { l.SetTile(1, 1, 5); });
  EXPECT_FALSE(doc.SaveAs(target, error));
  EXPECT_NE(error.find("start: cell is not 0, 6 or 10"), std::string::npos) << error;
  // The refusal has to come before the target is touched, so the old bytes are still there.
  EXPECT_EQ(ReadBytes(target), old);
  EXPECT_TRUE(doc.modified());
  EXPECT_EQ(doc.path(), target);

  // A folder that does not exist: the reason is the system's.
  doc.Undo();
  // The undo has made the level valid again, so this save can fail only because of its path.
  const std::string nowhere = dir.File("no/such/folder/level.lvl");
  EXPECT_FALSE(doc.SaveAs(nowhere, error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_EQ(doc.path(), target);

  // A target the rename cannot replace (a folder) stays, and no temporary file is left.
  std::filesystem::create_directory(dir.File("taken.lvl"));
  EXPECT_FALSE(doc.SaveAs(dir.File("taken.lvl"), error));
  // Counting everything in the folder covers all three failures: a leftover temporary file, or a
  // folder made for the missing path, would raise the count above 2.
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2);  // level.dat and the folder
}

TEST(LevelFiles, NewLevelIsValidWithBorderWallsAndAStart) {
  const LevelData level = NewLevelData();
  std::string reason;
  EXPECT_TRUE(CheckLevelBytes(SerializeLevel(level), reason)) << reason;
  // Samples the left border and the far corner for walls, then the start's cell and the middle of
  // the room for open floor.
  EXPECT_EQ(level.Tile(0, 17), 1);
  EXPECT_EQ(level.Tile(31, 31), 1);
  EXPECT_EQ(level.Tile(1, 1), 0);
  EXPECT_EQ(level.Tile(16, 16), 0);
}

}  // namespace
