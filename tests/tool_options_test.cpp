// Every program's --help, --version and a bad option: help on standard
// output and exit 0, "NAME VERSION" (the project's version) and exit 0, the
// usage on standard error and exit 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "murok_version.h"
#include "support/run_process.h"

namespace {

// One run of the checks. A program with two kinds of bad use has two entries, and its help and
// version are then checked twice.
struct Tool {
  const char* name;
  std::string path;
  std::vector<std::string> badUse;  // a usage error
};

std::vector<Tool> Tools() {
  const std::string bin = MUROK_BINARY_DIR;
  // A program whose path macro is not defined is left out, so the test still builds and passes
  // without it. An empty badUse means that running without arguments is the usage error.
  std::vector<Tool> tools = {
      {"murok-headless", MUROK_HEADLESS_EXE, {"--no-such-option"}},
      {"murok-headless", MUROK_HEADLESS_EXE, {"--frames"}},
#ifdef MUROK_LEVEL_EXE
      {"murok-level", MUROK_LEVEL_EXE, {"--no-such-option"}},
      {"murok-level", MUROK_LEVEL_EXE, {}},
#endif
#ifdef MUROK_TEXPACK_EXE
      {"murok-texpack", MUROK_TEXPACK_EXE, {"--no-such-option"}},
      {"murok-texpack", MUROK_TEXPACK_EXE, {"build", "a.bmp"}},
#endif
#ifdef MUROK_SOAK_EXE
      {"murok-soak", MUROK_SOAK_EXE, {"--no-such-option"}},
#endif
#ifdef MUROK_PREVIEW_EXE
      {"murok-preview", MUROK_PREVIEW_EXE, {"--no-such-option"}},
      {"murok-preview", MUROK_PREVIEW_EXE, {"--angle", "x", "a.dat", "b.bmp"}},
#endif
#ifdef MUROK_ARTGEN_EXE
      {"murok-artgen", MUROK_ARTGEN_EXE, {"--no-such-option"}},
      {"murok-artgen", MUROK_ARTGEN_EXE, {}},
#endif
#ifdef MUROK_EDIT_EXE
      {"murok-edit", MUROK_EDIT_EXE, {"--no-such-option"}},
#endif
  };
  return tools;
}

}  // namespace

TEST(ToolOptions, HelpVersionAndBadOptions) {
  for (const Tool& t : Tools()) {
    SCOPED_TRACE(t.path);
    ProcessResult help = RunProcess(t.path, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 can only match at the start, so nothing may come before the usage
    // line.
    EXPECT_EQ(help.out.rfind(std::string("usage: ") + t.name, 0), 0u) << help.out;

    ProcessResult version = RunProcess(t.path, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The whole output is compared, so an extra line or a missing newline fails.
    EXPECT_EQ(version.out, std::string(t.name) + " " + MUROK_VERSION + "\n");

    ProcessResult bad = RunProcess(t.path, t.badUse);
    EXPECT_EQ(bad.exitCode, 2);
    // Searched anywhere, because a message about the bad option may come before the usage.
    EXPECT_NE(bad.err.find(std::string("usage: ") + t.name), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "");
  }
}
