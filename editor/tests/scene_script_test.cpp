// The scene editor's model: fields and their ranges for every opcode, the
// edits of the event list, and subtitles typed as Unicode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/core/level_data.h"
#include "editor/core/scene_script.h"
#include "app/text1251.h"
#include "hud/draw.h"
#include "scene/scene_player.h"
#include "support/level_builder.h"
#include "tools/levelsrc/engine_load.h"

namespace {

using namespace editor;

SceneEvent Event(uint16_t tick, uint8_t opcode, uint32_t a1 = 0, uint32_t a2 = 0, uint32_t a3 = 0) {
  return MakeEvent(tick, opcode, a1, a2, a3);
}

TEST(SceneScript, EveryOpcodeHasItsFieldsAndRanges) {
  // Three texts and two portals, so the highest valid indices are 2 and 1. Sounds are limited by
  // the text count as well, because a sound names its file through a text.
  const SceneContext context{3, 2};
  const struct {
    uint8_t opcode;
    SceneField field;
    bool has;
    uint32_t min, max;
  } cases[] = {
      {kSceneEnd, SceneField::kA1, false, 0, 0},
      {kSceneWait, SceneField::kA1, true, 0, 3600},
      {kSceneWait, SceneField::kA2, false, 0, 0},
      {kSceneMoveCamera, SceneField::kA1, true, 0, 2047},
      {kSceneMoveCamera, SceneField::kA2, true, 0, 2047},
      {kSceneMoveCamera, SceneField::kA3, true, 0, 3600},
      {kSceneTurnCamera, SceneField::kA1, true, 0, 511},
      {kSceneTurnCamera, SceneField::kA2, true, 0, 3600},
      {kSceneShowText, SceneField::kA1, true, 0, 2},
      {kSceneShowText, SceneField::kA2, true, 0, 3600},
      {kSceneHideText, SceneField::kA1, false, 0, 0},
      {kScenePlaySound, SceneField::kA1, true, 0, 2},
      {kScenePlaySound, SceneField::kFlag, true, 0, 1},
      {kSceneFade, SceneField::kA1, true, 0, 16},
      {kSceneFade, SceneField::kA2, true, 0, 3600},
      {kSceneUsePortal, SceneField::kA1, true, 0, 1},
      {kSceneUsePortal, SceneField::kTick, true, 0, 65535},
  };
  for (const auto& c : cases) {
    uint32_t min = 99, max = 99;
    // Both limits are inclusive. They are compared only where the field exists; the zeros in the
    // other rows carry no meaning.
    EXPECT_EQ(SceneFieldRange(c.opcode, c.field, context, &min, &max), c.has) << int(c.opcode);
    if (c.has) {
      EXPECT_EQ(min, c.min) << int(c.opcode);
      EXPECT_EQ(max, c.max) << int(c.opcode);
    }
  }
  // Without texts or portals there is nothing to refer to.
  uint32_t min, max;
  // The field still exists, so the call succeeds, but the range is empty and is reported as min
  // above max. Taking count minus one in unsigned arithmetic would instead wrap to the largest
  // value and allow every index, which the next check would catch.
  ASSERT_TRUE(SceneFieldRange(kSceneShowText, SceneField::kA1, SceneContext{0, 0}, &min, &max));
  EXPECT_GT(min, max);
  EXPECT_STREQ(OpcodeInfo(kSceneMoveCamera).name, "Move camera");
  // The index counts a1 as 0, so 1 means that a fade keeps its duration in a2.
  EXPECT_EQ(OpcodeInfo(kSceneFade).durationField, 1);
}

TEST(SceneScript, FieldEditsOutsideTheRulesAreRefusedAndChangeNothing) {
  const SceneContext context{2, 1};
  // Events may share a tick, as the last three do. Tick 65000 is close enough to the 16-bit limit
  // for a duration to run past it.
  std::vector<SceneEvent> events = {Event(10, kSceneWait, 5), Event(20, kSceneMoveCamera, 100, 100, 30),
                                    Event(65000, kSceneFade, 8, 10), Event(65000, kScenePlaySound, 0xFFFFFFFF),
                                    Event(65000, kSceneEnd)};
  const std::vector<SceneEvent> before = events;
  // Each row breaks one rule: the range of a field, the order of ticks against either neighbour,
  // the last tick a duration may reach, or a field the opcode lacks.
  const struct {
    size_t index;
    SceneField field;
    uint32_t value;
    const char* problem;
  } refused[] = {
      {0, SceneField::kA1, 3601, "3601 is outside 0 to 3600"},
      {1, SceneField::kA1, 2048, "2048 is outside 0 to 2047"},
      {1, SceneField::kTick, 9, "tick 9 is before the previous event's tick 10"},
      {0, SceneField::kTick, 21, "tick 21 is after the next event's tick 20"},
      {2, SceneField::kA2, 536, "tick 65000 plus 536 frames ends after tick 65535"},
      {3, SceneField::kA1, 2, "2 is outside 0 to 1"},
      {3, SceneField::kFlag, 2, "2 is outside 0 to 1"},
      {4, SceneField::kA1, 0, "this event has no such field"},
  };
  for (const auto& r : refused) {
    // The edit reports through its return value: an empty string means done, anything else is the
    // reason for the refusal.
    EXPECT_EQ(SetSceneField(events, r.index, r.field, r.value, context), r.problem);
    // Compares the records whole, so a change to a field other than the one being edited would
    // show too.
    EXPECT_EQ(0, std::memcmp(events.data(), before.data(), sizeof(SceneEvent) * events.size())) << r.problem;
  }
  // 65000 + 535 = 65535, the last tick there is; one frame more was refused above.
  EXPECT_EQ(SetSceneField(events, 2, SceneField::kA2, 535, context), "");
  EXPECT_EQ(SetSceneField(events, 3, SceneField::kA1, 1, context), "");
  // Accepted although it lies far outside 0 to 1: this value is no text index but the mark for
  // silence.
  EXPECT_EQ(SetSceneField(events, 3, SceneField::kA1, 0xFFFFFFFF, context), "");  // stop the sound
  EXPECT_EQ(SetSceneField(events, 3, SceneField::kFlag, 1, context), "");
  EXPECT_EQ(events[3].flag, 1);
  // Equal to the previous event's tick, which the order allows; 9 was refused above.
  EXPECT_EQ(SetSceneField(events, 1, SceneField::kTick, 10, context), "");
  EXPECT_EQ(events[1].tick, 10);
}

TEST(SceneScript, InsertRemoveMoveKeepTheListPlayable) {
  std::vector<SceneEvent> events;
  // The result is the index at which the event ended up, which can differ from the one asked for.
  EXPECT_EQ(InsertSceneEvent(events, 0, kSceneWait), 0);
  ASSERT_EQ(events.size(), 2u);  // the end event comes with the first one
  EXPECT_EQ(events[1].opcode, kSceneEnd);
  // The end event is moved first, because no event may be given a tick later than that of the
  // event after it.
  EXPECT_EQ(SetSceneField(events, 1, SceneField::kTick, 50, {}), "");
  EXPECT_EQ(SetSceneField(events, 0, SceneField::kTick, 5, {}), "");
  // Appending goes before the end event and takes the tick of the event before it.
  EXPECT_EQ(InsertSceneEvent(events, events.size(), kSceneFade), 1);
  EXPECT_EQ(events[1].opcode, kSceneFade);
  EXPECT_EQ(events[1].tick, 5);
  EXPECT_EQ(events.back().opcode, kSceneEnd);
  EXPECT_EQ(events[InsertSceneEvent(events, 0, kScenePlaySound)].a1, 0xFFFFFFFFu);  // silence, needs no text

  // Moving an event past a later tick brings its tick along.
  events = {Event(0, kSceneWait), Event(10, kSceneFade), Event(20, kSceneHideText), Event(30, kSceneEnd)};
  // The wait lands behind the event at tick 20, so its tick rises from 0 to 20.
  MoveSceneEvent(events, 0, 2);
  EXPECT_EQ(events[2].opcode, kSceneWait);
  EXPECT_EQ(events[2].tick, 20);
  // Going back, it stands before the fade at tick 10, so its tick drops from 20 to 10 to keep the
  // order.
  MoveSceneEvent(events, 2, 0);
  EXPECT_EQ(events[0].tick, 10);
  RemoveSceneEvent(events, 0);
  EXPECT_EQ(events.size(), 3u);

  // A script built only through these edits is one the game accepts.
  LevelData level = NewLevelData();
  // Show text refers to a text by index, so the level needs one before the script can be accepted.
  level.texts.push_back(MakeSceneText("HELLO"));
  events.clear();
  const SceneContext context{1, 0};
  // Each event goes in just before the end event, so the six keep the order of this list at
  // indices 0 to 5, and the wait is number 5.
  for (uint8_t op : {kSceneMoveCamera, kSceneTurnCamera, kSceneShowText, kSceneFade, kSceneHideText, kSceneWait})
    InsertSceneEvent(events, events.size(), op);
  SetSceneField(events, 0, SceneField::kA1, 500, context);
  SetSceneField(events, 0, SceneField::kA2, 500, context);
  SetSceneField(events, 0, SceneField::kA3, 60, context);
  SetSceneOpcode(events, 5, kScenePlaySound, context);
  // With the silence mark the sound does not refer to "HELLO" as if it were a sound file.
  SetSceneField(events, 5, SceneField::kA1, 0xFFFFFFFF, context);
  level.events = events;
  std::string reason;
  EXPECT_TRUE(EngineAcceptsLevel(SerializeLevel(level), reason)) << reason;
  // With no portals even index 0 is out of range. The opcode is changed all the same, and the
  // fault only comes to light when the level is loaded.
  SetSceneOpcode(level.events, 5, kSceneUsePortal, context);  // no portal to use
  EXPECT_FALSE(EngineAcceptsLevel(SerializeLevel(level), reason));
  EXPECT_EQ(reason, "scene event 5: portal index not below the portal count");
}

TEST(SceneScript, SubtitlesAreTypedAsUnicodeAndCheckedAsTheGameShowsThem) {
  const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // "Привет"
  EncodedText t = EncodeSubtitle(cyrillic + "\n\xD1\x91 ok");               // line break, yo
  EXPECT_EQ(t.problem, "");
  EXPECT_EQ(t.bytes, "\xCF\xF0\xE8\xE2\xE5\xF2\n\xB8 ok");
  // One byte per character: six letters, the line break, the yo, a space and two letters make 11,
  // fewer than in UTF-8.
  EXPECT_EQ(t.byteCount, 11u);
  EXPECT_TRUE(t.shownWhole);
  EXPECT_EQ(SceneTextToUtf8(MakeSceneText(t.bytes)), cyrillic + "\n\xD1\x91 ok");

  // The first character the code page lacks is named; later ones are not.
  t = EncodeSubtitle("Snow \xE2\x98\x83 and \xE2\x82\xBF");
  EXPECT_EQ(t.problem, "\"\xE2\x98\x83\" (U+2603) cannot be written in Windows-1251");
  EXPECT_EQ(t.badCharacter, 5);
  // Characters that cannot be written still count as one byte each: 12 characters give 12,
  // although the UTF-8 input is longer.
  EXPECT_EQ(t.byteCount, 12u);
  // Signs Windows-1251 holds but the game's font draws as "?" are refused too, named.
  for (const char* sign : {"\xE2\x82\xAC", "\xC2\xAB", "\xC2\xBB", "\xE2\x80\x94", "\xE2\x80\xA6", "\xC2\xA7",
                           "\xC2\xA9", "\xE2\x80\xB0"})
    EXPECT_NE(EncodeSubtitle(std::string("a ") + sign).problem.find(std::string("\"") + sign + "\" (U+"), std::string::npos)
        << sign;
  EXPECT_NE(EncodeSubtitle("\xE2\x82\xAC").problem.find("is not drawn by the game's font"), std::string::npos);
  // Taken exactly when the font's own table holds a glyph of its own for the byte.
  const uint8_t* question = Font8x8 + '?' * 8;
  for (int byte = 0x21; byte < 256; ++byte) {
    if (byte == 0x98 || byte == 0xA0) continue;  // no character; the no-break space draws blank
    char utf8[4];
    // The buffer is not treated as a terminated string; the returned length says how much of it to
    // use.
    const int n = text1251::EncodeUtf8(text1251::ToCodePoint(static_cast<uint8_t>(byte)), utf8);
    const bool ownGlyph = byte == '?' || std::memcmp(Font8x8 + byte * 8, question, 8) != 0;
    EXPECT_EQ(EncodeSubtitle(std::string(utf8, static_cast<size_t>(n))).problem.empty(), ownGlyph) << "byte " << byte;
  }
  // The line break was accepted above, so the ban on control characters does not cover all of
  // them.
  EXPECT_EQ(EncodeSubtitle("tab\there").problem, "control character U+0009 is not allowed in a subtitle");
  EXPECT_EQ(EncodeSubtitle("bad \xFF utf").problem, "the text is not valid UTF-8");

  // 95 bytes fit, 96 do not; Cyrillic letters count one byte each.
  std::string long95;
  // Each letter is two bytes in UTF-8, so the input has 190 bytes and would fail if the limit were
  // applied before the conversion.
  for (int i = 0; i < 95; ++i) long95 += "\xD0\xB6";
  EXPECT_EQ(EncodeSubtitle(long95).problem, "");
  EXPECT_EQ(EncodeSubtitle(long95).byteCount, 95u);
  EXPECT_EQ(EncodeSubtitle(long95 + "x").problem, "96 bytes, a text holds at most 95");
  // 95 bytes make three lines of 38, 38 and 19: shown whole; a fourth line is not.
  EXPECT_TRUE(EncodeSubtitle(long95).shownWhole);
  EXPECT_FALSE(EncodeSubtitle("one\ntwo\nthree\nfour").shownWhole);
}

TEST(SceneScript, TextsAreSharedAndUnusedOnesRemoved) {
  std::vector<SceneText> texts;
  // Sound files and subtitles share one list. Adding a text that is already there gives back its
  // index and leaves the list as it is.
  EXPECT_EQ(FindOrAddSceneText(texts, "door.wav"), 0);
  EXPECT_EQ(FindOrAddSceneText(texts, "HELLO"), 1);
  EXPECT_EQ(FindOrAddSceneText(texts, "door.wav"), 0);
  FindOrAddSceneText(texts, "UNUSED");
  std::vector<SceneEvent> events = {Event(0, kScenePlaySound, 0), Event(0, kSceneShowText, 1),
                                    Event(0, kScenePlaySound, 0xFFFFFFFF), Event(0, kSceneEnd)};
  // The order is now "UNUSED", "HELLO", "door.wav". Removing the first shifts the others down, so
  // the events' indices must follow, from 2 to 1 and from 1 to 0.
  std::swap(texts[0], texts[2]);  // "UNUSED" first
  events[0].a1 = 2;
  RemoveUnusedSceneTexts(events, texts);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_STREQ(texts[events[0].a1].bytes, "door.wav");
  EXPECT_STREQ(texts[events[1].a1].bytes, "HELLO");
  // The silence mark must be neither looked up as an index nor shifted.
  EXPECT_EQ(events[2].a1, 0xFFFFFFFFu);
  // Two texts are left, and 30 new ones bring the list to 32, which is full; the next is answered
  // with -1.
  for (int i = 0; i < 30; ++i) FindOrAddSceneText(texts, "T" + std::to_string(i));
  EXPECT_EQ(FindOrAddSceneText(texts, "one too many"), -1);
}

}  // namespace
