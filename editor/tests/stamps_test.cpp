// Stamps: a piece of a level saved as text, read back, turned, mirrored and
// placed as one step; the limits checked before placing.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/core/edits.h"
#include "editor/core/find_replace.h"
#include "editor/core/level_files.h"
#include "editor/core/stamps.h"
#include "editor/core/vocabulary.h"
#include "editor_test_support.h"

namespace {
using namespace editor;

// A 4 by 3 piece with a door, a glass cell, a portal, an enemy and a light.
Stamp SamplePiece() {
  // The level is set up in grid coordinates, but the stamp's are relative to the selection's
  // corner (10, 10). The selection's corners are inclusive, so columns 10 to 13 and rows 10 to 12
  // give 4 by 3 cells.
  LevelData level = NewLevelData();
  level.SetTile(10, 10, 5);
  level.SetTile(11, 10, 8);
  level.SetTile(13, 12, 10);
  // The braces zero the fields not set below, which matters because SameStamp compares whole
  // records byte for byte.
  PortalRecord portal{};
  portal.cellX = 13;
  portal.cellY = 12;
  SetPortalTarget(portal, "labs.dat");
  portal.destX = 3;
  portal.destY = 4;
  portal.fade = 1;
  level.portals.push_back(portal);
  // World units, 64 to a cell: 20 units into column 10 and 40 into row 11. Relative to the corner,
  // x becomes 660 - 640 = 20.
  EntityRecord enemy{10 * 64 + 20, 11 * 64 + 40, 13, 0, 0, 0x3C01};
  level.entities.push_back(enemy);
  LightRecord light{12 * 64 + 32, 11 * 64 + 32, 200, 180, 180, 1, 1, 0xFF8040, 0, 0};
  level.lights.push_back(light);
  return StampFromSelection(level, CellRect{10, 10, 13, 12}, "sample");
}

// Compares contents only: the name is left out. Records must also be in the same order, since each
// list is compared as one run of bytes.
bool SameStamp(const Stamp& a, const Stamp& b) {
  auto bytes = [](const auto& v) {
    return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(v.data()),
                                reinterpret_cast<const uint8_t*>(v.data() + v.size()));
  };
  return a.tiles.width == b.tiles.width && a.tiles.height == b.tiles.height && a.tiles.codes == b.tiles.codes &&
         bytes(a.entities) == bytes(b.entities) && bytes(a.lights) == bytes(b.lights) &&
         bytes(a.portals) == bytes(b.portals);
}

TEST(Stamps, TextGivesTheSamePieceBack) {
  const Stamp piece = SamplePiece();
  ASSERT_EQ(piece.tiles.width, 4);
  ASSERT_EQ(piece.entities.size(), 1u);
  EXPECT_EQ(piece.entities[0].x, 20);
  EXPECT_EQ(piece.portals[0].cellX, 3);
  Stamp read;
  std::string error;
  ASSERT_TRUE(ParseStamp(StampText(piece), "sample", read, error)) << error << "\n" << StampText(piece);
  EXPECT_TRUE(SameStamp(piece, read)) << StampText(piece);
}

TEST(Stamps, FourQuarterTurnsAndTwoMirrorsGiveThePieceBack) {
  const Stamp piece = SamplePiece();
  // A clockwise turn takes cell (x, y) of a piece H cells high to (H - 1 - y, x), so with H = 3
  // the portal's (3, 2) becomes (3 - 1 - 2, 3).
  const Stamp turned = RotateStampClockwise(piece);
  EXPECT_EQ(turned.tiles.width, 3);
  EXPECT_EQ(turned.tiles.height, 4);
  // The portal at (3, 2) of a 4 by 3 piece lands at (0, 3).
  EXPECT_EQ(turned.portals[0].cellX, 0);
  EXPECT_EQ(turned.portals[0].cellY, 3);
  // The piece has been turned once already, so three more turns complete the circle.
  EXPECT_TRUE(SameStamp(RotateStampClockwise(RotateStampClockwise(RotateStampClockwise(turned))), piece));
  EXPECT_TRUE(SameStamp(FlipStampHorizontally(FlipStampHorizontally(piece)), piece));
  EXPECT_TRUE(SameStamp(FlipStampVertically(FlipStampVertically(piece)), piece));
}

TEST(Stamps, SavedPlacedTurnedInAnotherLevelAndUndoneGivesTheBytesBack) {
  editor_test::TempDir dir;
  std::string error;
  ASSERT_TRUE(SaveStamp(dir.path().string(), SamplePiece(), error)) << error;
  std::vector<std::string> errors;
  const std::vector<Stamp> stamps = LoadStampFolder(dir.path().string(), &errors);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(stamps[0].name, "sample");

  Document doc;
  // Loading is a step of its own, so the bytes are taken after it and the single undo below takes
  // back only the placement.
  doc.Apply("load", [](LevelData& l) { l = editor_test::BusyLevel(); });
  const std::vector<uint8_t> before = SerializeLevel(doc.level());
  const Stamp turned = RotateStampClockwise(stamps[0]);
  ASSERT_TRUE(PlaceStamp(doc, turned, 20, 20, &error)) << error;
  EXPECT_EQ(doc.UndoName(), "Place stamp sample");
  // The stamp's top left cell goes to (20, 20), and the turned portal is at (0, 3) within it.
  EXPECT_EQ(doc.level().Tile(20, 23), 10);  // the portal, turned
  std::string reason;
  EXPECT_TRUE(CheckLevelBytes(SerializeLevel(doc.level()), reason)) << reason;
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(SerializeLevel(doc.level()), before);
}

TEST(Stamps, APieceThatDoesNotFitIsRefusedWithTheReason) {
  Document doc;
  doc.Apply("load", [](LevelData& l) {
    l = NewLevelData();
    // Fills the entity list to its limit, so the piece's one enemy has no room.
    for (int i = 0; i < kMaxEntities; ++i) l.entities.push_back(EntityRecord{100 + i, 100, 14, 0, 0, 0});
  });
  std::string error;
  EXPECT_FALSE(PlaceStamp(doc, SamplePiece(), 5, 5, &error));
  EXPECT_EQ(error, "the stamp's 1 entities do not fit: the level has 32 of 32");
  // Four columns from 30 would reach column 33, while the grid ends at 31. The level is still full
  // here, yet the edge is the reason expected.
  EXPECT_FALSE(PlaceStamp(doc, SamplePiece(), 30, 5, &error));
  EXPECT_NE(error.find("past the grid's edge"), std::string::npos);
  // The one step is the load: a refused placement must leave no entry in the history.
  EXPECT_EQ(doc.HistorySize(), 1u);
}

TEST(Stamps, ABrokenStampNamesItsLineAndColumn) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"map\n#\n", "1:1: no 'stamp WIDTH HEIGHT' line"},
      {"stamp 2 1\nmap\n#\n", "3:1: a map row of the stamp holds 2 cells"},
      {"stamp 2 1\nmap\n#D\n\nentity dragon 10 10\n", "5:8:"},
      {"stamp 40 1\nmap\n", "1:1: stamp needs a width and a height of 1 to 32 cells"},
  };
  for (const Case& c : cases) {
    Stamp s;
    std::string error;
    EXPECT_FALSE(ParseStamp(c.text, "x", s, error)) << c.text;
    // Tests that the message starts with the expected text, so a case may give just the position.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(Stamps, TheShippedStampsAllRead) {
  std::vector<std::string> errors;
  const std::vector<Stamp> stamps = LoadStampFolder(MUROK_SOURCE_DIR "/editor/stamps", &errors);
  for (const std::string& e : errors) ADD_FAILURE() << e;
  // The count must be changed along with the folder whenever a stamp is added or removed.
  EXPECT_EQ(stamps.size(), 4u);
}

TEST(FindReplace, FindsByTileKindAndTargetAndReplacesInOneStep) {
  Document doc;
  doc.Apply("load", [](LevelData& l) { l = editor_test::BusyLevel(); });
  const LevelData& level = doc.level();
  const size_t bricks = FindTileCells(level, 1).size();
  ASSERT_GT(bricks, 0u);
  EXPECT_FALSE(FindEntitiesOfKind(level, EntityKindOf(level.entities[6])).empty());
  ASSERT_FALSE(level.portals.empty());
  const std::string target = PortalTarget(level.portals[0]);
  std::string shouted = target;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The target is found whatever its case, and portal 0 must be the only one leading there.
  EXPECT_EQ(FindPortalsTo(level, shouted), std::vector<int>{0});

  const std::vector<uint8_t> before = SerializeLevel(doc.level());
  // Limited to the top row, whose 32 cells must all be code 1 for the counts below to hold.
  ASSERT_TRUE(ReplaceTile(doc, 1, 3, CellRect{0, 0, 31, 0}));
  EXPECT_EQ(doc.UndoName(), "Replace 32 cells");
  EXPECT_EQ(FindTileCells(doc.level(), 1).size(), bricks - 32);
  ASSERT_TRUE(ReplaceTile(doc, 1, 3));
  EXPECT_TRUE(FindTileCells(doc.level(), 1).empty());
  // A replacement that changes nothing must add no step, or the two undos below would not get back
  // to the loaded level.
  EXPECT_FALSE(ReplaceTile(doc, 1, 3));  // nothing left to replace
  doc.Undo();
  doc.Undo();
  EXPECT_EQ(SerializeLevel(doc.level()), before);
}

}  // namespace
