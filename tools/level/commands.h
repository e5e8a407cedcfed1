// murok-level: tools for level authors. Each subcommand lives in its own
// file and registers here; main.cpp dispatches on the first argument.
#pragma once
#include <cstdio>

struct LevelCommand {
  const char* name;
  const char* summary;            // one line for the command list
  int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name
  void (*help)(FILE* out);
};

// Exit codes shared by all subcommands.
constexpr int kExitOk = 0;
constexpr int kExitRejected = 1;
constexpr int kExitUsage = 2;

// One entry per subcommand (add new ones to kLevelCommands in main.cpp).
extern const LevelCommand kCheckCommand;
extern const LevelCommand kBuildCommand;
extern const LevelCommand kDumpCommand;
extern const LevelCommand kMapCommand;
extern const LevelCommand kRenderCommand;
extern const LevelCommand kKeysCommand;
// Tiled import and export, where the XML and JSON libraries are found.
extern const LevelCommand kImportCommand;
extern const LevelCommand kExportCommand;
