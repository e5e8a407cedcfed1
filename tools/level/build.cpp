// murok-level build SRC -o OUT.dat: a level source text into a level file.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/level/commands.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/level_source.h"

namespace {

void BuildHelp(FILE* out) {
  std::fprintf(out,
               "usage: murok-level build SRC -o OUT.dat\n"
               "\n"
               "Builds the level source text SRC into the level file OUT.dat, in the\n"
               "version the source asks for with its version statement (5 when it has\n"
               "none). Errors name the line and column of the source. The level format\n"
               "is described in docs/level-format.md; check the result with\n"
               "'murok-level check OUT.dat'.\n"
               "\n"
               "Exit status: 0 when the file was written, 1 when the source has an\n"
               "error, 2 on a usage error.\n");
}

int RunBuild(int argc, char** argv) {
  std::string source, output;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      BuildHelp(stdout);
      return kExitOk;
    }
    if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
      output = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != 0) {
      std::fprintf(stderr, "murok-level build: unknown option '%s'\n\n", argv[i]);
      BuildHelp(stderr);
      return kExitUsage;
    } else if (source.empty()) {
      source = argv[i];
    } else {
      std::fprintf(stderr, "murok-level build: one source file at a time\n\n");
      BuildHelp(stderr);
      return kExitUsage;
    }
  }
  if (source.empty() || output.empty()) {
    BuildHelp(stderr);
    return kExitUsage;
  }
  std::vector<uint8_t> text;
  if (!ReadWholeFile(source, text)) {
    std::fprintf(stderr, "murok-level build: cannot read %s\n", source.c_str());
    return kExitRejected;
  }
  std::vector<uint8_t> bytes;
  LevelSourceError error;
  if (!ParseLevelSource(std::string(text.begin(), text.end()), bytes, error)) {
    std::fprintf(stderr, "%s:%d:%d: %s\n", source.c_str(), error.line, error.column, error.message.c_str());
    return kExitRejected;
  }
  if (!WriteWholeFile(output, bytes)) {
    std::fprintf(stderr, "murok-level build: cannot write %s\n", output.c_str());
    return kExitRejected;
  }
  return kExitOk;
}

}  // namespace

const LevelCommand kBuildCommand = {"build", "build a level source text into a level file", RunBuild,
                                    BuildHelp};
