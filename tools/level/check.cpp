// murok-level check FILE...: runs the engine's own level validation on each
// file and says why a file is rejected.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "tools/level/commands.h"
#include "tools/levelsrc/engine_view.h"
#include "tools/level/file_io.h"
#include "world/level_loader.h"

namespace {

// Validates level files by handing them one by one to the engine's ReadLevel and printing its
// verdict. RunCheck first sorts the arguments into options and names, so a usage error returns
// before the engine state is touched; then it resets that state and walks the names in order, and
// a bad file does not stop the ones after it. Verdicts go to stdout, refused inputs and usage
// errors to stderr, and the highest exit code met is the one returned.
void CheckHelp(FILE* out) {
  std::fprintf(out,
               "usage: murok-level check FILE...\n"
               "\n"
               "Validates each level file exactly as the game loads it, with the file's\n"
               "own start cell, and prints one line per file:\n"
               "  FILE: ok\n"
               "  FILE: rejected: REASON\n"
               "REASON names the section, the record index and the broken rule, e.g.\n"
               "  portal 2: target name must end in .dat\n"
               "\n"
               "Exit status: 0 when every file loads, 1 when any file is rejected,\n"
               "2 on a usage error or when a name is not a regular file or larger than\n"
               "the largest level file.\n");
}

int RunCheck(int argc, char** argv) {
  std::vector<std::string> files;
  bool optionsDone = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!optionsDone && !std::strcmp(a, "--")) {
      optionsDone = true;
    } else if (!optionsDone && (!std::strcmp(a, "--help") || !std::strcmp(a, "-h"))) {
      CheckHelp(stdout);
      return kExitOk;
    } else if (!optionsDone && a[0] == '-' && a[1] != 0) {
      std::fprintf(stderr, "murok-level check: unknown option '%s'\n\n", a);
      CheckHelp(stderr);
      return kExitUsage;
    } else {
      files.emplace_back(a);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "murok-level check: no level file given\n\n");
    CheckHelp(stderr);
    return kExitUsage;
  }

  ResetEngineState();
  int status = kExitOk;
  for (const std::string& file : files) {
    // Something other than a regular file is no level to check.
    std::string readError;
    // A kMissing outcome is let through on purpose of this test: such a name goes on to ReadLevel,
    // whose answer decides its line.
    if (CheckInputFile(file, kMaxLevelFileBytes, readError) == ReadOutcome::kRefused) {
      std::fprintf(stderr, "murok-level check: %s: %s\n", file.c_str(), readError.c_str());
      status = kExitUsage;
      continue;
    }
    // A fresh, zeroed report for this file, so no reason carries over from the one before.
    LevelLoadReport report = {};
    const std::string path = LevelNameForLoader(file);
    if (ReadLevel(path.c_str(), -1, -1, 0, &report)) {
      std::printf("%s: ok\n", file.c_str());
    } else {
      std::printf("%s: rejected: %s\n", file.c_str(), report.reason);
      // A rejection raises the status from 0 to 1 but does not lower a 2: a refused file followed
      // by a rejected one still exits with 2.
      if (status == kExitOk) status = kExitRejected;
    }
  }
  return status;
}

}  // namespace

const LevelCommand kCheckCommand = {"check", "validate level files as the game loads them", RunCheck,
                                    CheckHelp};
