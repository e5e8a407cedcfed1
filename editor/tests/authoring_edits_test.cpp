// The scene and lighting edits as steps of the document: each one undone
// gives the level back byte for byte, refusals change nothing, and each step
// is named in the Edit menu's words.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/core/authoring_edits.h"
#include "editor/core/lighting_model.h"
#include "scene/scene_player.h"

namespace {

using namespace editor;

// A level with a short scene and two lights.
LevelData SceneLevel() {
  LevelData level = NewLevelData();
  level.texts = {MakeSceneText("HELLO"), MakeSceneText("door.wav")};
  level.events = {{0, kSceneShowText, 0, 0, 60, 0}, {10, kScenePlaySound, 0, 1, 0, 0}, {30, kSceneFade, 0, 8, 20, 0},
                  {60, kSceneEnd, 0, 0, 0, 0}};
  level.lights = {NewLight(5, 5), NewLight(9, 9)};
  level.lights[1].type = kLightStatic;
  return level;
}

Document Opened(const LevelData& level) {
  Document doc;
  doc.Apply("set up", [&](LevelData& l) { l = level; });
  return doc;
}

TEST(AuthoringEdits, EveryEditUndoesToTheSameBytes) {
  const struct {
    const char* step;  // the name in the Edit menu
    std::function<void(Document&)> edit;
  } edits[] = {
      {"Set scene event 2 tick", [](Document& d) { EXPECT_EQ(EditSceneField(d, 2, SceneField::kTick, 40), ""); }},
      {"Set scene event 2 argument", [](Document& d) { EXPECT_EQ(EditSceneField(d, 2, SceneField::kA1, 16), ""); }},
      {"Set scene event 1 loop", [](Document& d) { EXPECT_EQ(EditSceneField(d, 1, SceneField::kFlag, 1), ""); }},
      {"Make scene event 0 Wait", [](Document& d) { EXPECT_EQ(EditSceneOpcode(d, 0, kSceneWait), ""); }},
      {"Add Turn camera event", [](Document& d) { EXPECT_EQ(AddSceneEvent(d, 4, kSceneTurnCamera), 3); }},
      {"Remove scene event 0", [](Document& d) { EXPECT_TRUE(RemoveSceneEventAt(d, 0)); }},
      {"Move scene event 2", [](Document& d) { EXPECT_TRUE(MoveSceneEventTo(d, 2, 0)); }},
      {"Change subtitle of scene event 0",
       [](Document& d) { EXPECT_EQ(SetSubtitle(d, 0, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"), ""); }},
      {"Change sound of scene event 1", [](Document& d) { EXPECT_EQ(SetSceneSound(d, 1, "wind.WAV"), ""); }},
      {"Set scene event 1 argument", [](Document& d) { EXPECT_EQ(SetSceneSound(d, 1, ""), ""); }},
      {"Set flashlight cone", [](Document& d) { EXPECT_EQ(EditLightingField(d, 5, 60), ""); }},
      {"Set light 1 colour", [](Document& d) { EXPECT_EQ(EditLightField(d, 1, 7, 0xFF8000), ""); }},
      {"Bake lightmap", [](Document& d) { EXPECT_TRUE(BakeLightmapInto(d, 0x202020)); }},
      {"Paint lightmap 9 cells", [](Document& d) { EXPECT_TRUE(PaintLightmapCells(d, BrushCells(6, 6, 1), 0xFF0000)); }},
  };
  for (const auto& e : edits) {
    Document doc = Opened(SceneLevel());
    const std::vector<uint8_t> before = SerializeLevel(doc.level());
    e.edit(doc);
    EXPECT_NE(SerializeLevel(doc.level()), before) << e.step;
    EXPECT_EQ(doc.UndoName(), e.step);
    ASSERT_TRUE(doc.Undo()) << e.step;
    EXPECT_EQ(SerializeLevel(doc.level()), before) << e.step;
  }
}

TEST(AuthoringEdits, RefusedValuesChangeNothing) {
  Document doc = Opened(SceneLevel());
  const uint64_t revision = doc.revision();
  EXPECT_EQ(EditSceneField(doc, 2, SceneField::kA1, 17), "17 is outside 0 to 16");
  EXPECT_EQ(EditSceneField(doc, 0, SceneField::kA1, 2), "2 is outside 0 to 1");
  EXPECT_EQ(SetSubtitle(doc, 0, "\xE2\x98\x83"), "\"\xE2\x98\x83\" (U+2603) cannot be written in Windows-1251");
  EXPECT_EQ(SetSubtitle(doc, 1, "not a subtitle event"), "not a subtitle event");
  EXPECT_EQ(SetSceneSound(doc, 1, "../x.wav"), "\"../x.wav\" cannot be a sound: 5 to 63 plain characters ending in .wav");
  EXPECT_EQ(SetSceneSound(doc, 1, "song.mp3"), "\"song.mp3\" cannot be a sound: 5 to 63 plain characters ending in .wav");
  EXPECT_EQ(EditLightingField(doc, 0, 3), "lighting mode 3 is outside 0 to 2");
  EXPECT_EQ(EditLightField(doc, 0, 5, 3), "type 3 is not 0 (static), 1 (steady) or 4 (pulse)");
  EXPECT_EQ(EditLightField(doc, 7, 0, 1), "no such light");
  EXPECT_EQ(doc.revision(), revision);
}

TEST(AuthoringEdits, TextsFollowTheirEvents) {
  Document doc = Opened(SceneLevel());
  // A subtitle used by one event is replaced in place: no text slot is lost.
  ASSERT_EQ(SetSubtitle(doc, 0, "NEW"), "");
  ASSERT_EQ(doc.level().texts.size(), 2u);
  EXPECT_STREQ(doc.level().texts[doc.level().events[0].a1].bytes, "NEW");
  // Two events with the same words share one text.
  ASSERT_EQ(AddSceneEvent(doc, 1, kSceneShowText), 1);
  ASSERT_EQ(SetSubtitle(doc, 1, "NEW"), "");
  EXPECT_EQ(doc.level().texts.size(), 2u);
  EXPECT_EQ(doc.level().events[1].a1, doc.level().events[0].a1);
  // Removing the sound event drops its file name.
  ASSERT_TRUE(RemoveSceneEventAt(doc, 2));
  ASSERT_EQ(doc.level().texts.size(), 1u);
  EXPECT_STREQ(doc.level().texts[0].bytes, "NEW");
  EXPECT_EQ(doc.level().events[0].a1, 0u);

  // One brush stroke is one step, named by all the cells it changed.
  Document paint = Opened(SceneLevel());
  PaintLightmapCells(paint, {33}, 0x00FF00, 7);
  PaintLightmapCells(paint, {34, 35}, 0x00FF00, 7);
  paint.EndMerge();
  EXPECT_EQ(paint.UndoName(), "Paint lightmap 3 cells");
  paint.Undo();
  EXPECT_EQ(paint.level().lightmap[34], SceneLevel().lightmap[34]);
}

}  // namespace
