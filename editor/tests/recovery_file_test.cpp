// The recovery file: what is written reads back, and anything else (another
// file, a cut one, a damaged level) is refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/recovery_file.h"

namespace {

using namespace editor;

TEST(RecoveryFile, ReadsBackWhatWasWrittenAndRefusesAnythingElse) {
  Recovery r;
  r.savedAt = 1798761600;
  r.path = "/home/author/levels/depot.lvl";
  r.level = NewLevelData();
  // One changed cell, at index 166, so a parser that handed back a fresh level would fail the
  // comparison.
  r.level.map[5 * 32 + 6] = 3;
  const std::vector<uint8_t> bytes = RecoveryFileBytes(r);
  Recovery read;
  std::string error;
  ASSERT_TRUE(ParseRecoveryFile(bytes, read, error)) << error;
  EXPECT_EQ(read.savedAt, r.savedAt);
  EXPECT_EQ(read.path, r.path);
  EXPECT_TRUE(SameLevel(read.level, r.level));

  const std::string head(bytes.begin(), bytes.begin() + 40);
  struct Case {
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<uint8_t> badTime(bytes);
  // "saved " is six characters long, so this overwrites the first digit of the time.
  badTime[std::string(bytes.begin(), bytes.end()).find("saved ") + 6] = 'x';
  // The inputs fail at successively later stages: the opening bytes, the length of the head, a
  // value in the head, and last the level, which loses 100 bytes while the head stays whole.
  const Case cases[] = {
      {{}, "not a recovery file"},
      {std::vector<uint8_t>({'M', 'R', 'L', 'V'}), "not a recovery file"},
      {std::vector<uint8_t>(bytes.begin(), bytes.begin() + 30), "head is cut"},
      {badTime, "time is no number"},
      {std::vector<uint8_t>(bytes.begin(), bytes.end() - 100), "the recovered level"},
  };
  for (const Case& c : cases) {
    // Starts as a good result, so a path overwritten before the refusal would show.
    Recovery untouched = read;
    EXPECT_FALSE(ParseRecoveryFile(c.bytes, untouched, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(untouched.path, r.path);  // nothing half read
  }
}

}  // namespace
