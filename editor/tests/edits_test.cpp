// Every kind of edit, then undo: the document comes back byte for byte;
// redo gives the edited level again. Plus naming, merging and the saved mark.
#include <gtest/gtest.h>

#include <functional>

#include "editor/core/edits.h"
#include "editor/core/level_files.h"
#include "editor/core/vocabulary.h"
#include "editor_test_support.h"

namespace {
using namespace editor;

// The load is itself an applied step, so the history is not empty: the edit under test lies on top
// of it, and a single Undo takes back the edit alone.
Document BusyDocument() {
  Document doc;
  doc.Apply("load", [](LevelData& l) { l = editor_test::BusyLevel(); });
  return doc;
}

// These are indices into the busy level. The expected names below depend on entity 6 being an
// enemy.
const ObjectRef kEnemy{ObjectKind::kEntity, 6};
const ObjectRef kLight0{ObjectKind::kLight, 0};
const ObjectRef kPortal0{ObjectKind::kPortal, 0};
const ObjectRef kStart{ObjectKind::kStart, 0};

// The name serves three times: as the trace label, as the undo name after the edit and as the redo
// name after the undo. The edit has to report true.
struct EditCase {
  const char* expectedName;
  std::function<bool(Document&)> edit;
};

TEST(Edits, EveryEditUndoesByteForByteAndRedoes) {
  // The counts follow from the shapes. The outline of the 5 by 5 square is 25 - 9 = 16 cells. A
  // CellRect includes both corners, so {3, 3, 5, 4} is 3 by 2, or 6 cells, and {0, 0, 3, 2} is 4
  // by 3, or 12. Deleting the portal, the light and the start gives 2, because the start stays.
  const EditCase cases[] = {
      {"Paint 3 cells", [](Document& d) { return PaintCells(d, {{3, 3}, {4, 3}, {5, 3}}, 2); }},
      {"Paint 5 cells", [](Document& d) { return PaintCells(d, LineCells({2, 2}, {6, 2}), 1); }},
      {"Paint 1 cell", [](Document& d) { return PaintCells(d, {{2, 10}}, 10); }},  // a new portal tile gets a portal
      {"Paint 1 cell", [](Document& d) { return PaintCells(d, {{30, 16}}, 1); }},  // a portal under a wall goes
      {"Paint 16 cells", [](Document& d) { return PaintCells(d, RectCells(CellRect::Spanning({1, 1}, {5, 5}), false), 3); }},
      {"Paint 113 cells", [](Document& d) { return PaintCells(d, FloodCells(d.level().map, {9, 3}), 4); }},
      {"Move 6 cells", [](Document& d) { return MoveTiles(d, CellRect{3, 3, 5, 4}, 2, 1); }},
      {"Cut 6 cells", [](Document& d) { return ClearTiles(d, CellRect{0, 0, 5, 0}, "Cut"); }},
      {"Paste 4 cells", [](Document& d) { return PasteTiles(d, CopyClip(d.level().map, CellRect{0, 0, 1, 1}), 10, 10); }},
      {"Flip 12 cells", [](Document& d) { return TransformTiles(d, CellRect{0, 0, 3, 2}, FlipClipHorizontally, "Flip 12 cells"); }},
      {"Rotate 6 cells", [](Document& d) { return TransformTiles(d, CellRect{0, 0, 2, 1}, RotateClipClockwise, "Rotate 6 cells"); }},
      {"Place enemy", [](Document& d) { return PlaceEntity(d, 1, 700, 800, nullptr, nullptr); }},
      {"Place pulse light", [](Document& d) { return PlaceLight(d, kLightPulse, 100, 100, nullptr, nullptr); }},
      {"Place portal", [](Document& d) { return PlacePortal(d, 4, 4, nullptr, nullptr); }},
      {"Set start", [](Document& d) { return SetStart(d, 5, 6, 256); }},
      {"Move Entity 6 (enemy)", [](Document& d) { return MoveObjects(d, {kEnemy}, 40, -8); }},
      {"Move Portal 0", [](Document& d) { return MoveObjects(d, {kPortal0}, 0, 64); }},
      {"Move 3 objects", [](Document& d) { return MoveObjects(d, {kEnemy, kLight0, kStart}, 64, 64); }},
      {"Nudge 2 objects", [](Document& d) { return NudgeObjects(d, {kEnemy, kStart}, 1, 0, 8); }},
      {"Delete Entity 6 (enemy)", [](Document& d) { return DeleteObjects(d, {kEnemy}) == 1; }},
      {"Delete 2 objects", [](Document& d) { return DeleteObjects(d, {kPortal0, kLight0, kStart}) == 2; }},
      {"Duplicate 2 objects", [](Document& d) { return DuplicateObjects(d, {kEnemy, kLight0}, nullptr, nullptr); }},
      {"Change entity 6", [](Document& d) {
         // The record cases copy the current record, change some fields and hand the whole record
         // back, so the other fields keep the busy level's values.
         EntityRecord e = d.level().entities[6];
         e.behaviour = 0x03200001;
         e.scale = 0x8000;
         return SetEntity(d, 6, e);
       }},
      {"Change light 0", [](Document& d) {
         LightRecord l = d.level().lights[0];
         l.colour = 0x102030;
         l.flags = kLightActive | kLightFlicker;
         l.type = kLightPulse;
         return SetLight(d, 0, l);
       }},
      {"Change portal 0", [](Document& d) {
         // The new cell column moves the portal along its row, and the level must still pass the
         // checker afterwards.
         PortalRecord p = d.level().portals[0];
         SetPortalTarget(p, "labs.dat");
         p.cellX = 29;
         p.destAngle = 5;
         return SetPortal(d, 0, p);
       }},
      {"Change colours", [](Document& d) { return SetColours(d, 0x112233, 0x445566); }},
      {"Change lighting", [](Document& d) {
         LightingHeader h = d.level().lighting;
         h.mode = 1;
         h.flashlightCone = 60;
         return SetLightingHeader(d, h);
       }},
      {"Change scene start", [](Document& d) { return SetSceneFlags(d, d.level().sceneFlags ^ 1); }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.expectedName);
    // Each case gets a fresh document, so edits do not add up and the object indices stay valid.
    Document doc = BusyDocument();
    const std::vector<uint8_t> before = SerializeLevel(doc.level());
    ASSERT_TRUE(c.edit(doc));
    EXPECT_EQ(doc.UndoName(), c.expectedName);
    const std::vector<uint8_t> after = SerializeLevel(doc.level());
    // Without this, an edit that changed nothing would also pass the undo and redo comparisons
    // below.
    EXPECT_NE(after, before);
    // Every edit keeps the level one the game loads.
    std::string reason;
    EXPECT_TRUE(CheckLevelBytes(after, reason)) << reason;
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(SerializeLevel(doc.level()), before);
    // The undone step keeps its name when it moves over to the redo side.
    EXPECT_EQ(doc.RedoName(), c.expectedName);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(SerializeLevel(doc.level()), after);
  }
}

// Follows the saved mark through two merged drags: edits that share a merge key become one step
// until EndMerge, and the modified flag is clear whenever the history stands at the saved state.
TEST(Edits, OneDragIsOneStepAndUndoingToTheSavedStateClearsTheMark) {
  editor_test::TempDir dir;
  Document doc;
  std::string error;
  ASSERT_TRUE(doc.SaveAs(dir.File("new.lvl"), error)) << error;
  EXPECT_FALSE(doc.modified());
  const std::vector<uint8_t> saved = SerializeLevel(doc.level());

  constexpr int kDrag = 7;
  PaintCells(doc, {{4, 4}}, 1, kDrag);
  PaintCells(doc, {{5, 4}}, 1, kDrag);
  PaintCells(doc, {{5, 4}}, 1, kDrag);  // no change: still one step
  PaintCells(doc, {{6, 4}}, 1, kDrag);
  // Closes the first drag. The move below uses the same key 7 and still has to become a second
  // step.
  doc.EndMerge();
  EXPECT_EQ(doc.HistorySize(), 1u);
  EXPECT_EQ(doc.UndoName(), "Paint 3 cells");
  EXPECT_TRUE(doc.modified());

  // A moving drag passes its whole offset each time.
  MoveObjects(doc, {{ObjectKind::kStart, 0}}, 30, 0, kDrag);
  // The offset counts from where the drag began, not from the last call. The start goes from cell
  // (1, 1) by 70 and 64 units, one 64-unit cell each way, to (2, 2).
  MoveObjects(doc, {{ObjectKind::kStart, 0}}, 70, 64, kDrag);
  doc.EndMerge();
  EXPECT_EQ(doc.HistorySize(), 2u);
  EXPECT_EQ(doc.level().startX, 2u);
  EXPECT_EQ(doc.level().startY, 2u);

  // Two undos, one for the move and one for the painting, lead back to the saved bytes.
  doc.Undo();
  doc.Undo();
  EXPECT_FALSE(doc.modified());
  EXPECT_EQ(SerializeLevel(doc.level()), saved);
  doc.Redo();
  EXPECT_TRUE(doc.modified());
  // A new edit after an undo drops the redo branch; the saved state is still reachable.
  doc.Undo();
  PaintCells(doc, {{9, 9}}, 2);
  EXPECT_FALSE(doc.CanRedo());
  doc.Undo();
  EXPECT_FALSE(doc.modified());
}

TEST(Edits, LimitsOfTheLevelAreKept) {
  Document doc;
  std::string error;
  // Fills the level to its entity limit; the 33rd one below is refused with a message.
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(PlaceEntity(doc, 2, 100 + i, 100, nullptr, &error));
  EXPECT_FALSE(PlaceEntity(doc, 2, 100, 100, nullptr, &error));
  EXPECT_EQ(error, "A level holds at most 32 entities.");
  // Thirteen lights go in and the fourteenth is refused.
  for (int i = 0; i < 13; ++i) ASSERT_TRUE(PlaceLight(doc, kLightSteady, 100, 100, nullptr, &error));
  EXPECT_FALSE(PlaceLight(doc, kLightSteady, 100, 100, nullptr, &error));
  // A copy would be the 33rd entity, so duplicating meets the same limit as placing.
  EXPECT_FALSE(DuplicateObjects(doc, {{ObjectKind::kEntity, 0}}, nullptr, &error));
  // Moves stay on the grid; the start cannot be deleted.
  MoveObjects(doc, {{ObjectKind::kEntity, 0}}, -5000, 9000);
  // Entity 0 stood at (100, 100). The sum gives x = -4900 and y = 9100, which are held to 0 and
  // 2047, the last unit of 32 cells of 64.
  EXPECT_EQ(doc.level().entities[0].x, 0);
  EXPECT_EQ(doc.level().entities[0].y, 2047);
  EXPECT_EQ(DeleteObjects(doc, {{ObjectKind::kStart, 0}}), 0);
  // Painting portal tiles past the 16th portal leaves those cells empty.
  std::vector<Cell> cells;
  // Twenty cells get the portal tile but only 16 portals fit, so the last cell, (20, 10), must end
  // up as 0.
  for (int x = 1; x <= 20; ++x) cells.push_back({x, 10});
  PaintCells(doc, cells, 10);
  EXPECT_EQ(doc.level().portals.size(), 16u);
  EXPECT_EQ(doc.level().Tile(20, 10), 0);
  std::string reason;
  // A level filled up to its limits still has to be one the checker accepts.
  EXPECT_TRUE(CheckLevelBytes(SerializeLevel(doc.level()), reason)) << reason;
}

TEST(TileTools, ShapesAndClips) {
  // A line has one cell for each step along its longer axis: columns 0 to 3 give 4.
  EXPECT_EQ(LineCells({0, 0}, {3, 1}).size(), 4u);
  // Spanning takes the corners in either order. Columns 2 to 5 and rows 3 to 5 are 12 cells
  // filled; the outline leaves out the 2 inner ones, which gives 10.
  EXPECT_EQ(RectCells(CellRect::Spanning({5, 5}, {2, 3}), true).size(), 12u);
  EXPECT_EQ(RectCells(CellRect::Spanning({2, 3}, {5, 5}), false).size(), 10u);
  EXPECT_EQ(RectCells(CellRect{30, 30, 40, 40}, true).size(), 4u);  // clipped to the grid
  const LevelData level = NewLevelData();
  // A flood from inside fills the 30 by 30 room. One from the corner follows the connected border
  // wall, 4 * 31 = 124 cells.
  EXPECT_EQ(FloodCells(level.map, {10, 10}).size(), 30u * 30u);
  EXPECT_EQ(FloodCells(level.map, {0, 0}).size(), 124u);
  // Codes are stored row by row: 1 2 3 above 4 5 6.
  TileClip clip{3, 2, {1, 2, 3, 4, 5, 6}};
  EXPECT_EQ(FlipClipHorizontally(clip).codes, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
  EXPECT_EQ(FlipClipVertically(clip).codes, (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
  // The left column, read from the bottom up, becomes the top row: 4 1, then 5 2, then 6 3. Width
  // and height change places.
  const TileClip turned = RotateClipClockwise(clip);
  EXPECT_EQ(turned.width, 2);
  EXPECT_EQ(turned.codes, (std::vector<uint8_t>{4, 1, 5, 2, 6, 3}));
}

}  // namespace
