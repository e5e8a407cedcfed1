// murok-level COMMAND [ARGS...]: tools for level files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "murok_version.h"
#include "tools/level/commands.h"
#include "tools/levelsrc/nearest_word.h"

namespace {

// Picks the subcommand named by the first argument and hands it the rest of the command line. This
// table is what the usage text, the lookup in main and the spelling hint all read, so a command
// added here appears in all three. The entries are pointers to constants defined in the commands'
// own files.
const LevelCommand* const kLevelCommands[] = {&kCheckCommand, &kBuildCommand, &kDumpCommand, &kMapCommand,
                                              &kRenderCommand, &kKeysCommand,
#ifdef MUROK_HAVE_TILED
                                              &kImportCommand, &kExportCommand,
#endif
};

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: murok-level COMMAND [ARGS...]\n"
               "       murok-level COMMAND --help\n"
               "       murok-level --version\n"
               "\n"
               "Tools for Murok level files (\"MRLV\", versions 1 to 5).\n"
               "\n"
               "commands:\n");
  for (const LevelCommand* c : kLevelCommands) std::fprintf(out, "  %-8s %s\n", c->name, c->summary);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  const char* name = argv[1];
  if (!std::strcmp(name, "--help") || !std::strcmp(name, "-h") || !std::strcmp(name, "help")) {
    PrintUsage(stdout);
    return kExitOk;
  }
  if (!std::strcmp(name, "--version")) {
    std::printf("murok-level %s\n", MUROK_VERSION);
    return kExitOk;
  }
  // The arguments shift by one: "murok-level check a.dat" reaches the command as argc 2 with
  // argv[0] "check", which is why the commands start their loops at 1.
  for (const LevelCommand* c : kLevelCommands)
    if (!std::strcmp(name, c->name)) return c->run(argc - 1, argv + 1);
  std::vector<std::string> names;
  for (const LevelCommand* c : kLevelCommands) names.push_back(c->name);
  // An empty answer means no word is offered, and the hint is left out of the message.
  const std::string nearest = NearestWord(name, names);
  std::fprintf(stderr, "murok-level: unknown command '%s'%s\n\n", name,
               nearest.empty() ? "" : ("; did you mean '" + nearest + "'?").c_str());
  PrintUsage(stderr);
  return kExitUsage;
}
