#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "app/launch_options.h"
#include "platform/headless/headless.h"
#include "support/test_support.h"

namespace {

enum class Preset { kNone, kAdventure, kAction };

// Puts the four preset fields into a mix that neither preset produces, so
// that a test can tell which preset (if any) was applied.
void MixSettings() {
  gEngine.settings.weaponsEnabled = 7;
  gEngine.settings.weaponsShown = 7;
  gEngine.settings.crosshairShown = 7;
  gEngine.stats.weapon = 7;
}

// Sorts the four fields into one of three outcomes. A mix such as 0, 0, 7, 7 is recorded as a
// failure and still returns kNone. It has to be EXPECT_TRUE, since the ASSERT macros need a
// function that returns void.
Preset AppliedPreset() {
  const GameSettings& s = gEngine.settings;
  int w = gEngine.stats.weapon;
  if (s.weaponsEnabled == 0 && s.weaponsShown == 0 && s.crosshairShown == 0 && w == -1) return Preset::kAdventure;
  if (s.weaponsEnabled == 1 && s.weaponsShown == 1 && s.crosshairShown == 1 && w == 1) return Preset::kAction;
  EXPECT_TRUE(s.weaponsEnabled == 7 && s.weaponsShown == 7 && s.crosshairShown == 7 && w == 7)
      << "preset fields only partly changed";
  return Preset::kNone;
}

// Gives the presets as text, so a failed EXPECT_STREQ prints words instead of enum values.
const char* Name(Preset p) { return p == Preset::kAdventure ? "adventure" : p == Preset::kAction ? "action" : "none"; }

}  // namespace

// The search must step back after a partial match: in "aaab" the word "aab" fails at index 0 on
// its third byte and is found at index 1. For the fold, '[' is 0x5B and '{' is 0x7B, exactly 0x20
// apart, so adding 0x20 beyond Z would wrongly match them.
TEST(ContainsNoCase, FoldsOnlyAsciiCapitalsAndFindsWordsAnywhere) {
  struct Case {
    const char* text;
    const char* word;
    int expected;
  } cases[] = {
      {"GameMode=1", "GameMode=1", 1},
      {"xxgamemode=1yy", "GameMode=1", 1},
      {"GAMEMODE=1", "gamemode=1", 1},
      {"GameMode = 1", "GameMode=1", 0},
      {"C:\\Games\\Action\\murok.exe", "action", 1},  // inside a longer word
      {"reaction", "action", 1},
      {"actio", "action", 0},   // end of text counts as a difference
      {"", "action", 0},
      {"\xC4\xC2\xC5\xD0\xDC", "\xC4\xC2\xC5\xD0\xDC", 1},  // Cyrillic bytes compare as they are
      {"\xE4\xE2\xE5\xF0\xFC", "\xC4\xC2\xC5\xD0\xDC", 0},  // ... and do not fold
      {"[", "{", 0},            // only A..Z fold, not the bytes 0x20 below their lower-case pair
      {"aaab", "aab", 1},       // restart after a partial match
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContainsNoCase(c.text, c.word), c.expected) << "text \"" << c.text << "\" word \"" << c.word << "\"";
  }
  // A null text counts as holding no word.
  EXPECT_EQ(ContainsNoCase(nullptr, "action"), 0);
}

// The last two rows sit on either side of the read limit. 1013 spaces and the 10 bytes of
// GameMode=0 make 1023, which still fits; with 1014 spaces the final 0 is byte 1024 and is lost,
// and the remaining "GameMode=" selects nothing.
TEST(ReadProjectFile, KeysSelectPresets) {
  struct Case {
    // A std::string and not a char pointer, so that the row with a zero byte in the middle keeps
    // its full 17 bytes.
    std::string text;
    Preset expected;
  } cases[] = {
      {"GameMode=1", Preset::kAction},
      {"[project]\r\ngamemode=1\r\n", Preset::kAction},
      {"GameMode=0", Preset::kAdventure},
      {"showweapons=0", Preset::kAdventure},
      {"GameMode=1\nShowWeapons=0\n", Preset::kAdventure},  // the adventure keys win
      {"GameMode = 1", Preset::kNone},
      {"ShowWeapons=1", Preset::kNone},
      {"", Preset::kNone},
      {std::string("name=x") + '\0' + "GameMode=0", Preset::kNone},  // a zero byte ends the text
      {std::string(1013, ' ') + "GameMode=0", Preset::kAdventure},   // ends at byte 1023
      {std::string(1014, ' ') + "GameMode=0", Preset::kNone},        // last byte beyond 1023
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    dir.WriteText("project.murokproj", c.text);
    // The reset has to come before MixSettings, or it would wipe the sevens that show an untouched
    // field.
    ResetEngineState();
    MixSettings();
    ReadProjectFile();
    // The size is printed because the first 40 characters of the two long rows are all spaces and
    // would not tell them apart.
    EXPECT_STREQ(Name(AppliedPreset()), Name(c.expected)) << "file of " << c.text.size() << " bytes: " << c.text.substr(0, 40);
  }
}

TEST(ReadProjectFile, MissingFileChangesNothing) {
  ScopedWorkDir dir;
  ResetEngineState();
  // No file is written to the directory, so all four sevens must still be there after the read.
  MixSettings();
  ReadProjectFile();
  EXPECT_EQ(AppliedPreset(), Preset::kNone);
}

TEST(ParseCommandLine, LevelPathAndWords) {
  // 258 characters is the longest path accepted; one of 259 leaves the path empty instead of being
  // cut short.
  const std::string len258(258, 'p');
  const std::string len259(259, 'p');
  // Named strings, because the table keeps only their c_str() pointers and they must live until
  // the loop ends.
  const std::string line258 = "murok.exe " + len258;
  const std::string line259 = "murok.exe " + len259;
  struct Case {
    const char* line;
    const char* path;
    Preset preset;
    int infoHud;  // starts at 5 so that both words show
  } cases[] = {
      {"murok.exe", "", Preset::kNone, 5},
      {"murok.exe ", "", Preset::kNone, 5},
      {"\"C:\\Program Files\\murok.exe\"", "", Preset::kNone, 5},
      {"\"C:\\Program Files\\murok.exe\" \"maps\\my level.dat\" adventure", "maps\\my level.dat", Preset::kAdventure, 5},
      {"murok.exe maps\\e1.dat --debug-hud", "maps\\e1.dat", Preset::kNone, 1},
      {"murok.exe \t  maps\\e1.dat", "maps\\e1.dat", Preset::kNone, 5},
      {"murok.exe maps\\e1.dat\tclean-hud", "maps\\e1.dat", Preset::kNone, 0},
      {"murok.exe --adventure", "", Preset::kAdventure, 5},
      {"murok.exe -x.dat", "", Preset::kNone, 5},
      {"murok.exe action", "action", Preset::kAction, 5},
      {"murok.exe noweapons action", "noweapons", Preset::kAction, 5},  // the later test wins
      {"murok.exe x.dat debug-hud clean-hud", "x.dat", Preset::kNone, 0},
      {"C:\\Action\\murok.exe", "", Preset::kAction, 5},  // the program path counts too
      {"murok.exe --preview:MurokPreview_1234", "--preview:MurokPreview_1234", Preset::kNone, 5},
      {"murok.exe --Preview:MurokPreview_1234", "", Preset::kNone, 5},
      {"murok.exe --preview", "", Preset::kNone, 5},  // shorter than the prefix
      {"murok.exe lev\"el.dat", "lev", Preset::kNone, 5},
      {"murok.exe \"maps\\a b.dat", "maps\\a b.dat", Preset::kNone, 5},  // unclosed quote: to the end
      {"murok.exe\tmaps\\e1.dat", "", Preset::kNone, 5},  // a tab does not end the program name
      {"\"murok.exe\"maps\\e1.dat", "maps\\e1.dat", Preset::kNone, 5},
      {"\"murok.exe", "", Preset::kNone, 5},
      {line258.c_str(), len258.c_str(), Preset::kNone, 5},
      {line259.c_str(), "", Preset::kNone, 5},
  };
  for (const Case& c : cases) {
    ResetEngineState();
    HeadlessReset();
    MixSettings();
    gEngine.settings.infoHud = 5;
    // The old contents are filled with z, so the rows that expect an empty path prove that the
    // parser clears the buffer itself. The zero in the last byte keeps it a valid string for
    // EXPECT_STREQ even if nothing is written.
    std::memset(gEngine.LaunchLevelPath, 'z', sizeof gEngine.LaunchLevelPath);
    gEngine.LaunchLevelPath[kLaunchLevelPathSize - 1] = '\0';
    HeadlessSetCommandLine(c.line);
    ParseCommandLine();
    EXPECT_STREQ(gEngine.LaunchLevelPath, c.path) << c.line;
    EXPECT_STREQ(Name(AppliedPreset()), Name(c.preset)) << c.line;
    EXPECT_EQ(gEngine.settings.infoHud, c.infoHud) << c.line;
  }
}

TEST(ParseCommandLine, OverridesTheProjectFile) {
  ScopedWorkDir dir;
  dir.WriteText("project.murokproj", "GameMode=0\n");
  ResetEngineState();
  HeadlessReset();
  HeadlessSetCommandLine("murok.exe level.dat action");
  ReadProjectFile();
  // Checked between the two calls to show that the file was applied, so that kAction below is a
  // real override.
  EXPECT_EQ(AppliedPreset(), Preset::kAdventure);
  ParseCommandLine();
  EXPECT_EQ(AppliedPreset(), Preset::kAction);
  EXPECT_STREQ(gEngine.LaunchLevelPath, "level.dat");

  // Without a word the project file's choice stands.
  ResetEngineState();
  // The project file is still in place, since dir lives to the end of the test. After the reset,
  // the adventure preset can only come from reading it again.
  HeadlessSetCommandLine("murok.exe");
  ReadProjectFile();
  ParseCommandLine();
  EXPECT_EQ(AppliedPreset(), Preset::kAdventure);
  EXPECT_STREQ(gEngine.LaunchLevelPath, "");
}

// The rule set: "Rules=modern" in the project file or the whole word modern
// on the line turns the modern rules on; the word classic forces the classic
// ones. Unlike the other words these are whole arguments, so a folder named
// modern on the program's path changes nothing.
TEST(LaunchOptions, RuleSetFromTheProjectFileAndTheLine) {
  struct Case {
    const char* project;  // nullptr: no project file
    const char* line;
    int32_t rules;
  } cases[] = {
      {nullptr, "murok", kRulesClassic},
      {"GameMode=1\r\nRules=modern\r\n", "murok", kRulesModern},
      {"rules=MODERN", "murok", kRulesModern},
      {"Rules = modern", "murok", kRulesClassic},
      {"Rules=classic", "murok", kRulesClassic},
      {nullptr, "murok map.dat modern", kRulesModern},
      {nullptr, "murok map.dat MODERN action", kRulesModern},
      {nullptr, "murok modern", kRulesModern},  // also taken as the level path
      {nullptr, "murok \"modern\"", kRulesModern},
      {nullptr, "murok map.dat modern classic", kRulesClassic},
      {nullptr, "murok map.dat classic modern", kRulesClassic},  // classic wins wherever it stands
      {"Rules=modern", "murok map.dat classic", kRulesClassic},
      {nullptr, "/work/modern/build/murok map.dat", kRulesClassic},  // the program's path does not count
      {nullptr, "\"/my modern/murok\" map.dat", kRulesClassic},
      {nullptr, "murok modern.dat", kRulesClassic},
      {nullptr, "murok levels/modern/map.dat", kRulesClassic},
      {nullptr, "murok \"my modern levels/map.dat\"", kRulesClassic},
      {nullptr, "murok --modern", kRulesClassic},
      {nullptr, "murok moder", kRulesClassic},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    if (c.project) dir.WriteText("project.murokproj", c.project);
    ResetEngineState();
    HeadlessReset();
    HeadlessSetCommandLine(c.line);
    ReadProjectFile();
    ParseCommandLine();
    EXPECT_EQ(gEngine.settings.rules, c.rules) << (c.project ? c.project : "(no project file)") << " | " << c.line;
    EXPECT_EQ(ModernRules(), c.rules == kRulesModern ? 1 : 0);
  }
}
