// The one reader of a level file's layout: the tools' view of bytes (and its
// words, which murok-level check prints after "file: ") and the engine's
// loader must keep the same rules in the same order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/level_builder.h"
#include "tools/levelsrc/engine_load.h"
#include "tools/levelsrc/level_file_view.h"
#include "world/level_file.h"
#include "world/scene_opcodes.h"

namespace {

struct HeaderCase {
  const char* engineReason;  // what the loader names (a prefix)
  const char* viewError;     // the view's words; empty when the layout holds
  std::function<void(TestLevel&)> edit;
};

const HeaderCase kHeaderCases[] = {
    {"header: file shorter than 38 bytes", "not a level file (no MRLV header)",
     [](TestLevel& s) { s.truncate = BuildLevelBytes(s).size() - 37; }},
    {"header: magic is not MRLV", "not a level file (no MRLV header)", [](TestLevel& s) { s.magic[0] = 'm'; }},
    {"header: version outside 1 to 5", "unknown level version 0", [](TestLevel& s) { s.version = 0; }},
    {"header: width is not 32", "the map is not 32 by 32", [](TestLevel& s) { s.width = 16; }},
    {"header: height is not 32", "the map is not 32 by 32", [](TestLevel& s) { s.height = 33; }},
    // The header's own fields: the engine refuses them, the layout holds.
    {"header: start cell x not below 32", "", [](TestLevel& s) { s.startX = 40; }},
    {"header: start angle above 511", "", [](TestLevel& s) { s.startAngle = 1000; }},
    {"header: reserved field is not 0", "", [](TestLevel& s) { s.reserved = 1; }},
    // A broken header field comes before a count above its limit for the engine only.
    {"header: start cell y not below 32", "a record count is above its limit",
     [](TestLevel& s) { s.startY = 32; s.entityCount = 40; }},
    {"header: light count above 13", "a record count is above its limit", [](TestLevel& s) { s.lightCount = 14; }},
    {"file: size 5193 bytes, expected 5190", "the file is 5193 bytes, its header asks for 5190",
     [](TestLevel& s) { s.trailing = {0, 0, 0}; }},
    {"file: size 5189 bytes, expected 5190", "the file is 5189 bytes, its header asks for 5190",
     [](TestLevel& s) { s.truncate = 1; }},
};

TEST(LevelFile, ToolsAndEngineReadTheHeaderByTheSameRules) {
  for (const HeaderCase& c : kHeaderCases) {
    SCOPED_TRACE(c.engineReason);
    TestLevel s;
    c.edit(s);
    const std::vector<uint8_t> bytes = BuildLevelBytes(s);

    LevelFileView view;
    std::string error;
    EXPECT_EQ(ReadLevelFileView(bytes, view, error), std::string(c.viewError).empty());
    if (c.viewError[0]) {
      EXPECT_EQ(error, c.viewError);
    }

    // From bytes with every header rule, and from a file through the platform layer.
    auto file = std::make_unique<LevelFileContents>();
    LevelBytesSource source{bytes.data(), bytes.size()};
    LevelCounts counts;
    LevelLoadReport report = {};
    EXPECT_NE(ReadLevelFile(source, LevelHeaderRules::kAll, *file, counts, &report), LevelFileProblem::kNone);
    EXPECT_EQ(std::string(report.reason).rfind(c.engineReason, 0), 0u) << report.reason;
    std::string reason;
    EXPECT_FALSE(EngineAcceptsLevel(bytes, reason));
    EXPECT_EQ(reason, report.reason);
  }
}

TEST(LevelFile, SectionsOfEachVersion) {
  for (uint16_t version = 1; version <= 5; ++version) {
    SCOPED_TRACE(version);
    TestLevel s;
    s.version = version;
    s.entities.push_back(MakeEntity(100 << (version == 1 ? 16 : 0), 300 << (version == 1 ? 16 : 0), 3));
    s.portals.push_back(MakePortal(5, 6, "next.dat", 1, 1));
    s.texts.push_back(MakeText("hello"));
    s.events.push_back(MakeEvent(0, kSceneEnd));
    s.lights.push_back(MakeLight(100, 200, 300, 180));
    s.lighting.ambient = 99;
    s.lightmap[7] = 0x123456;
    const std::vector<uint8_t> bytes = BuildLevelBytes(s);

    auto file = std::make_unique<LevelFileContents>();
    LevelBytesSource source{bytes.data(), bytes.size()};
    LevelCounts c;
    ASSERT_EQ(ReadLevelFile(source, LevelHeaderRules::kAll, *file, c, nullptr), LevelFileProblem::kNone);
    EXPECT_EQ(source.at, bytes.size());
    EXPECT_EQ(c.version, version);
    EXPECT_EQ(c.E, 1u);
    EXPECT_EQ(c.P, version >= 2 ? 1u : 0u);
    EXPECT_EQ(c.S + c.T, version >= 4 ? 2u : 0u);
    EXPECT_EQ(c.L, version == 5 ? 1u : 0u);
    EXPECT_EQ(EntityPositionInWorldUnits(version, file->entities[0].x), 100);
    EXPECT_EQ(EntityPositionInWorldUnits(version, file->entities[0].y), 300);
    // A version without lighting gets the built-in header and lightmap.
    EXPECT_EQ(file->lightingHeader.ambient, version == 5 ? 99u : 40u);
    EXPECT_EQ(file->lightmap[7], version == 5 ? 0x123456u : 0x282828u);
    EXPECT_EQ(file->lightmap[8], 0x282828u);
  }
}

}  // namespace
