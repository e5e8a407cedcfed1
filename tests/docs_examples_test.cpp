// The example commands of the README and docs/level-format.md, run as
// written in a copy of the game folder: each must succeed and write what
// it names with -o. The run.sh examples are checked by what run.sh does
// once the game is built: the game started in build/ with those words must
// load the level they name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_support.h"

#if defined(MUROK_LEVEL_EXE) && defined(MUROK_TEXPACK_EXE) && !defined(_WIN32)

namespace fs = std::filesystem;

namespace {

// The commands of the indented code blocks that start with one of prefixes.
std::vector<std::string> ExampleCommands(const std::string& file, const std::vector<std::string>& prefixes) {
  std::ifstream in(std::string(MUROK_SOURCE_DIR) + "/" + file);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("    ", 0) != 0) continue;
    const std::string command = line.substr(4);
    for (const std::string& p : prefixes)
      if (command.rfind(p, 0) == 0) out.push_back(command);
  }
  return out;
}

std::vector<std::string> Words(const std::string& command) {
  std::istringstream in(command.substr(0, command.find(" #")));
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A copy of the repository's sources of levels and of the built game folder,
// with the level tools where the examples call them.
void SetUpCheckout(const ScopedWorkDir& dir) {
  fs::create_directories("build");
  fs::copy(std::string(MUROK_SOURCE_DIR) + "/levels", "levels");
  fs::copy(std::string(MUROK_DEMO_GAME_DIR) + "/assets", "build/assets", fs::copy_options::recursive);
  fs::create_symlink(MUROK_LEVEL_EXE, "build/murok-level");
  fs::create_symlink(MUROK_TEXPACK_EXE, "build/murok-texpack");
  (void)dir;
}

void RunExamples(const std::string& file) {
  const std::vector<std::string> commands =
      ExampleCommands(file, {"build/murok-level ", "build/murok-texpack ", "./scripts/run.sh "});
  ASSERT_FALSE(commands.empty()) << file;
  ScopedWorkDir dir;
  SetUpCheckout(dir);
  for (const std::string& command : commands) {
    SCOPED_TRACE(file + ": " + command);
    const std::vector<std::string> words = Words(command);
    if (words[0] == "./scripts/run.sh") {
      // run.sh ends by starting the game in build/ with its words.
      std::vector<std::string> args = {"--frames", "1", "--trace", "-", "--dir", "build", "--"};
      args.insert(args.end(), words.begin() + 1, words.end());
      ProcessResult r = RunProcess(MUROK_HEADLESS_EXE, args);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const std::string level = words.size() > 1 ? words[1] : "map.dat";  // the start level by default
      EXPECT_NE(r.out.find("\"level\":\"assets\\\\" + level + "\""), std::string::npos)
          << "the game did not load " << level << ": " << r.out.substr(0, 400);
      continue;
    }
    ProcessResult r = RunProcess("/bin/sh", {"-c", command});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i] == "-o") {
        EXPECT_TRUE(fs::exists(words[i + 1])) << words[i + 1] << " was not written";
      }
    }
  }
}

TEST(DocsExamples, TheReadmesLevelCommandsWorkAsWritten) { RunExamples("README.md"); }

TEST(DocsExamples, TheLevelFormatsCommandsWorkAsWritten) { RunExamples("docs/level-format.md"); }

}  // namespace

#endif
