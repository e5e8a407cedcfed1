// Saved games in the engine's own process: F5 and F9 with their messages,
// the file a save writes, and every way a save file can be unusable. A
// refused save leaves the running game byte for byte as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/input.h"
#include "app/save_bytes.h"
#include "app/saved_game.h"
#include "app/shell.h"
#include "app/text1251.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/level_builder.h"
#include "support/lit_levels.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "app/level_start.h"
#include "world/level_loader.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kHeaderBytes = 312;  // the sections start here

// A copy of the live state; the save's own buffers are scratch.
std::vector<uint8_t> LiveState() {
  std::vector<uint8_t> bytes(sizeof(EngineState));
  std::memcpy(bytes.data(), &gEngine, sizeof(EngineState));
  return bytes;
}

bool SameLiveState(const std::vector<uint8_t>& before) {
  const auto* now = reinterpret_cast<const uint8_t*>(&gEngine);
  const size_t saves = reinterpret_cast<const uint8_t*>(&gEngine.saves) - now;
  const size_t staging = reinterpret_cast<const uint8_t*>(&gEngine.staging) - now;
  for (size_t i = 0; i < sizeof(EngineState); ++i) {
    if (i >= saves && i < saves + sizeof gEngine.saves) continue;
    if (i >= staging && i < staging + sizeof gEngine.staging) continue;
    if (now[i] != before[i]) return false;
  }
  return true;
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The CRC of a changed file made right again, so that the other checks are reached.
void Reseal(std::vector<uint8_t>& b) { Put32(b, b.size() - 4, SaveCrc32(b.data(), static_cast<uint32_t>(b.size() - 4))); }

// Where a section's fields start (after its id and size).
size_t SectionFields(const std::vector<uint8_t>& b, const char* id) {
  size_t at = kHeaderBytes;
  while (at + 8 <= b.size() - 4) {
    if (std::memcmp(&b[at], id, 4) == 0) return at + 8;
    at += 8 + Get32(b, at + 4);
  }
  ADD_FAILURE() << "no section " << id;
  return 0;
}

// The engine on the lit levels, a few frames in, with a save of it written.
class SavedGame : public testing::Test {
 protected:
  void SetUp() override {
    WriteLevel(dir_, "assets/map.dat", LitLevel(true));
    WriteLevel(dir_, "assets/second.dat", LitLevel(false));
    BootEngineForTest();
    ASSERT_TRUE(LoadLevel("map.dat", -1, -1, 0));
    gEngine.shell.window = PlatformForegroundWindow();  // the keys count
    for (int i = 0; i < 70; ++i) RunFrame();  // past the level's opening scene
    fs::create_directories(dir_.path() + "/saves");
    SaveReport report;
    ASSERT_TRUE(WriteSavedGame(kQuickSavePath, &report)) << report.detail.reason;
    saved_ = dir_.ReadFile("saves/quick.murok-save");
  }

  // Writes bytes as the save and loads it; expects a refusal that changes nothing.
  void ExpectRefused(const std::vector<uint8_t>& bytes, SaveProblem problem, const std::string& reasonPart = "") {
    dir_.WriteFile("hostile.murok-save", bytes);
    ExpectRefusedFile("hostile.murok-save", problem, reasonPart);
  }
  void ExpectRefusedFile(const std::string& path, SaveProblem problem, const std::string& reasonPart = "") {
    const std::vector<uint8_t> before = LiveState();
    SaveReport report;
    EXPECT_FALSE(LoadSavedGame(path.c_str(), &report, 1));
    EXPECT_EQ(static_cast<int>(report.problem), static_cast<int>(problem)) << report.detail.reason;
    EXPECT_NE(report.detail.reason[0], 0);
    EXPECT_NE(std::string(report.detail.reason).find(reasonPart), std::string::npos) << report.detail.reason;
    EXPECT_TRUE(SameLiveState(before)) << "a refused save changed the game";
  }

  ScopedWorkDir dir_;
  std::vector<uint8_t> saved_;
};

TEST_F(SavedGame, LoadingPutsBackEveryRecordAndTheFileIsLittleEndianFixedSize) {
  const std::vector<uint8_t> atSave = LiveState();
  EXPECT_EQ(std::string(saved_.begin(), saved_.begin() + 4), "MRSV");
  EXPECT_EQ(Get32(saved_, 4), kSaveFormatVersion);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved_[28])), "assets\\map.dat");
  EXPECT_EQ(Get32(saved_, 304), gEngine.shell.frameCount);
  EXPECT_EQ(Get32(saved_, SectionFields(saved_, "PLYR")), static_cast<uint32_t>(gEngine.player.x));

  for (int i = 0; i < 90; ++i) {  // walk on, into other states
    HeadlessSetKey(kVkW, i < 60);
    RunFrame();
  }
  HeadlessSetKey(kVkW, false);
  SaveReport report;
  ASSERT_TRUE(LoadSavedGame(kQuickSavePath, &report, 0)) << report.detail.reason;
  // The pacing follows the clock; the rest that differs is rebuilt each frame.
  const auto& then = *reinterpret_cast<const EngineState*>(atSave.data());
  gEngine.shell.lastFrameTick = then.shell.lastFrameTick;
  gEngine.shell.fpsTimerTick = then.shell.fpsTimerTick;
  gEngine.frame = then.frame;
  gEngine.world.sight = then.world.sight;
  gEngine.glass = then.glass;
  gEngine.spriteShades = then.spriteShades;
  std::memcpy(gEngine.SpriteOrder, then.SpriteOrder, sizeof gEngine.SpriteOrder);
  std::memcpy(gEngine.subtitleLine, then.subtitleLine, sizeof gEngine.subtitleLine);
  std::memcpy(gEngine.light.tint, then.light.tint, sizeof gEngine.light.tint);
  std::memcpy(gEngine.light.accumulators, then.light.accumulators, sizeof gEngine.light.accumulators);
  EXPECT_TRUE(SameLiveState(atSave));
}

TEST_F(SavedGame, ASaveOnTheNextLevelAfterAPlayedSceneLoads) {
  ASSERT_GT(gEngine.scene.nextEvent, 0);  // the opening scene ran to its end
  TestLevel quiet = LitLevel(false);
  quiet.events.clear();  // a level without a scene, as a portal may lead to
  WriteLevel(dir_, "assets/quiet.dat", quiet);
  ASSERT_TRUE(LoadLevel("quiet.dat", -1, -1, 0));
  SaveReport report;
  ASSERT_TRUE(WriteSavedGame(kQuickSavePath, &report)) << report.detail.reason;
  EXPECT_TRUE(LoadSavedGame(kQuickSavePath, &report, 0)) << report.detail.reason;
  std::vector<uint8_t> playing = dir_.ReadFile("saves/quick.murok-save");  // the count matters while one plays
  Put32(playing, SectionFields(playing, "SCNS"), 1);
  Reseal(playing);
  ExpectRefused(playing, SaveProblem::kDamaged, "next event beyond the event count");
}

TEST_F(SavedGame, F5AndF9WithTheirMessagesAlsoFromThePauseMenu) {
  HeadlessSetKey(kVkEscape, true);
  RunFrame();
  HeadlessSetKey(kVkEscape, false);
  ASSERT_EQ(gEngine.input.paused, 1);
  HeadlessSetKey(kVkF5, true);
  RunFrame();
  HeadlessSetKey(kVkF5, false);
  EXPECT_STREQ(gEngine.message.messageText, "ИГРА СОХРАНЕНА"_w1251);
  const int32_t x = gEngine.player.x;

  HeadlessSetKey(kVkEscape, true);  // continue, walk away
  RunFrame();
  HeadlessSetKey(kVkEscape, false);
  HeadlessSetKey(kVkW, true);
  for (int i = 0; i < 20; ++i) RunFrame();
  HeadlessSetKey(kVkW, false);
  ASSERT_NE(gEngine.player.x, x);

  HeadlessSetKey(kVkF9, true);
  RunFrame();
  EXPECT_STREQ(gEngine.message.messageText, "ИГРА ЗАГРУЖЕНА"_w1251);
  EXPECT_EQ(gEngine.player.x, x);
  EXPECT_EQ(gEngine.input.paused, 1) << "the save was made in the pause menu";
  RunFrame();  // F9 still held: no second load
  EXPECT_EQ(gEngine.input.loadHeld, 1);
  HeadlessSetKey(kVkF9, false);
  RunFrame();

  fs::remove(dir_.path() + "/saves/quick.murok-save");
  const int32_t before = gEngine.player.y;
  HeadlessSetKey(kVkF9, true);
  RunFrame();
  HeadlessSetKey(kVkF9, false);
  EXPECT_STREQ(gEngine.message.messageText, "НЕТ СОХРАНЕНИЯ"_w1251);
  EXPECT_EQ(gEngine.player.y, before);
}

TEST_F(SavedGame, TruncatedAtEverySectionAndFlippedBytesAreRefused) {
  std::vector<size_t> cuts = {0, 3, 8, kHeaderBytes - 1, kHeaderBytes, saved_.size() - 1};
  for (size_t at = kHeaderBytes; at + 8 <= saved_.size() - 4; at += 8 + Get32(saved_, at + 4)) {
    cuts.push_back(at + 4);
    cuts.push_back(at + 8 + Get32(saved_, at + 4) / 2);
  }
  for (size_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ExpectRefused(std::vector<uint8_t>(saved_.begin(), saved_.begin() + cut), SaveProblem::kDamaged);
  }
  for (size_t at = 0; at < saved_.size(); at += at < kHeaderBytes ? 1 : 37) {
    std::vector<uint8_t> b = saved_;
    b[at] ^= 0x10;
    SCOPED_TRACE("byte " + std::to_string(at));
    const SaveProblem expected = at < 4 ? SaveProblem::kNotASave
                                 : at == 4 ? SaveProblem::kNewerFormat
                                 : at < 8 ? SaveProblem::kNewerFormat
                                          : SaveProblem::kDamaged;
    ExpectRefused(b, expected);
  }
}

// A value out of its range in a file whose CRC is right: the rule is named.
TEST_F(SavedGame, ValuesOutsideTheirRangesAreRefusedByName) {
  struct Case {
    const char* section;
    size_t offset;  // within the section's fields
    uint32_t value;
    const char* reason;
  } cases[] = {
      {"PLYR", 0, 5000, "player: x 5000 outside 0 to 2047"},
      {"PLYR", 8, 512, "angle"},
      {"STAT", 0, 7, "weapon"},
      {"ENTS", 0, 33, "count"},
      {"ENTS", 4 + 24, 20, "kind"},            // entity 0's kind
      {"ENTS", 4 + 8, 99, "texture not below"},  // a level rule: entity 0's texture
      {"GRID", 40, 0x63, "tile code"},
      {"LITE", 0, 3, "lighting mode"},
      {"LITE", 28 + 40 + 20, 9, "type is not"},  // light slot 1's type
      {"SCNS", 20, 31, "subtitle not below"},
      {"TRAN", 0, 4096, "last cell"},
      {"MESG", 4, 0x1000000, "colour"},
      {"INPT", 28, 2, "paused"},
      {"SETS", 17, 2, "rule set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<uint8_t> b = saved_;
    const size_t at = SectionFields(b, c.section) + c.offset;
    if (std::string(c.section) == "GRID") b[at] = static_cast<uint8_t>(c.value);
    else Put32(b, at, c.value);
    Reseal(b);
    ExpectRefused(b, SaveProblem::kDamaged, c.reason);
  }

  std::vector<uint8_t> size = saved_;  // a section's size one too large
  const size_t player = SectionFields(size, "PLYR");
  Put32(size, player - 4, Get32(size, player - 4) + 1);
  Reseal(size);
  ExpectRefused(size, SaveProblem::kDamaged);
  std::vector<uint8_t> id = saved_;
  id[SectionFields(id, "STAT") - 8] = 'X';
  Reseal(id);
  ExpectRefused(id, SaveProblem::kDamaged, "statistics: the section is missing");
}

TEST_F(SavedGame, OtherFormatsLevelsAndTexturesAreRefusedWithTheReason) {
  std::vector<uint8_t> older = saved_;
  Put32(older, 4, 0);
  Reseal(older);
  ExpectRefused(older, SaveProblem::kOlderFormat, "older");
  std::vector<uint8_t> newer = saved_;
  Put32(newer, 4, kSaveFormatVersion + 1);
  Reseal(newer);
  ExpectRefused(newer, SaveProblem::kNewerFormat, "newer");

  // The header and the world naming the second level, whose bytes are others.
  std::vector<uint8_t> other = saved_;
  const char kSecond[] = "assets\\second.dat";
  std::memcpy(&other[28], kSecond, sizeof kSecond);
  std::memcpy(&other[SectionFields(other, "GRID") + 1024 + 8], kSecond, sizeof kSecond);
  Reseal(other);
  ExpectRefused(other, SaveProblem::kLevelChanged, "second.dat");

  std::vector<uint8_t> level = dir_.ReadFile("assets/map.dat");
  level[100] ^= 1;
  dir_.WriteFile("assets/map.dat", level);
  ExpectRefusedFile(kQuickSavePath, SaveProblem::kLevelChanged);
  fs::remove(dir_.path() + "/assets/map.dat");
  ExpectRefusedFile(kQuickSavePath, SaveProblem::kLevelMissing);
  level[100] ^= 1;
  dir_.WriteFile("assets/map.dat", level);

  gEngine.textures.slots[3][77] ^= 0x010101;
  gEngine.saves.textureHashKnown = 0;
  ExpectRefusedFile(kQuickSavePath, SaveProblem::kTexturesChanged);
}

TEST_F(SavedGame, AFifoAFolderALinkAndAHugeFileAreRefused) {
  const std::string d = dir_.path();
  ASSERT_EQ(mkfifo((d + "/fifo.murok-save").c_str(), 0600), 0);
  fs::create_directories(d + "/folder.murok-save");
  fs::create_symlink(d + "/saves/quick.murok-save", d + "/link.murok-save");  // to a good save
  {
    std::FILE* f = std::fopen((d + "/huge.murok-save").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    fs::resize_file(d + "/huge.murok-save", 2ull << 30);  // sparse
  }
  ExpectRefusedFile("fifo.murok-save", SaveProblem::kNoSave);
  ExpectRefusedFile("folder.murok-save", SaveProblem::kNoSave);
  ExpectRefusedFile("link.murok-save", SaveProblem::kNoSave);
  ExpectRefusedFile("missing.murok-save", SaveProblem::kNoSave);
  ExpectRefusedFile("huge.murok-save", SaveProblem::kDamaged, "more than a save holds");
}

TEST_F(SavedGame, WritingReplacesALinkAndAFailedWriteKeepsTheOldSave) {
  const std::string d = dir_.path();
  dir_.WriteText("elsewhere.txt", "not a save");
  fs::remove(d + "/saves/quick.murok-save");
  fs::create_symlink(d + "/elsewhere.txt", d + "/saves/quick.murok-save");
  SaveReport report;
  ASSERT_TRUE(WriteSavedGame(kQuickSavePath, &report)) << report.detail.reason;
  EXPECT_FALSE(fs::is_symlink(d + "/saves/quick.murok-save"));
  EXPECT_EQ(dir_.ReadFile("elsewhere.txt"), std::vector<uint8_t>({'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}));

  // The new file cannot be made (a folder holds its name): the old save stays.
  const std::vector<uint8_t> old = dir_.ReadFile("saves/quick.murok-save");
  fs::create_directories(d + "/saves/quick.murok-save.tmp");
  gEngine.player.x += 64;
  HeadlessSetKey(kVkF5, true);
  RunFrame();
  HeadlessSetKey(kVkF5, false);
  EXPECT_STREQ(gEngine.message.messageText, "НЕ УДАЛОСЬ СОХРАНИТЬ"_w1251);
  EXPECT_EQ(dir_.ReadFile("saves/quick.murok-save"), old);
}

// The runner's --load: a refused save ends it with exit status 1 and the reason.
TEST(SavedGameRunner, LoadRefusesABadSaveWithExitStatusOne) {
  ScopedWorkDir dir;
  dir.WriteText("bad.murok-save", "MRSV but nothing else");
  ProcessResult r = RunProcess(MUROK_HEADLESS_EXE, {"--frames", "2", "--load", dir.path() + "/bad.murok-save"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("the save is refused: file: shorter than the header"), std::string::npos) << r.err;
  r = RunProcess(MUROK_HEADLESS_EXE, {"--load"});
  EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
