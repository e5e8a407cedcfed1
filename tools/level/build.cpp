// murok-level build SRC -o OUT.dat: a level source text into a level file,
// checked by the game's own loader before anything is written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/level/commands.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/level_checks.h"
#include "tools/levelsrc/level_source.h"

namespace fs = std::filesystem;

namespace {

// The stream is a parameter because requested help goes to stdout and help after a usage error to
// stderr. The text is itself the format string, so a percent sign added to it must be doubled.
void BuildHelp(FILE* out) {
  std::fprintf(out,
               "usage: murok-level build SRC -o OUT.dat [--strict | --unchecked]\n"
               "\n"
               "Builds the level source text SRC into the level file OUT.dat, in the\n"
               "version the source asks for with its version statement (5 when it has\n"
               "none). The level format is described in docs/level-format.md.\n"
               "\n"
               "The built level goes through every check the game's loader makes; a\n"
               "level the game would reject is not written. Then come warnings about\n"
               "what the game accepts but an author rarely means: an entity inside a\n"
               "wall, a portal whose target is not in OUT.dat's folder or cannot be\n"
               "entered at its destination, parts of the map the start cannot reach,\n"
               "a subtitle the game cuts, a level too dark to see near the start.\n"
               "Errors and warnings name the line and column of the source:\n"
               "  SRC:LINE:COLUMN: message\n"
               "  SRC:LINE:COLUMN: warning: message\n"
               "\n"
               "  --strict     treat warnings as errors (nothing is written)\n"
               "  --unchecked  write the file even when the game would reject it (for\n"
               "               test files and for a dump of a broken file); the\n"
               "               rejection is still printed\n"
               "\n"
               "Exit status: 0 when the file was written, 1 when the source has an\n"
               "error (or a warning, with --strict), 2 on a usage error.\n");
}

// Runs the steps in order, each returning early on failure: arguments, reading, parsing, checking,
// writing. The output file is written last, so a source that fails an earlier step leaves an
// existing output as it was.
int RunBuild(int argc, char** argv) {
  std::string source, output;
  bool strict = false, unchecked = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      BuildHelp(stdout);
      return kExitOk;
    }
    // The next argument is taken as the path whatever it looks like, and a later -o replaces an
    // earlier one. With nothing after it, -o falls through to the unknown option branch.
    if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
      output = argv[++i];
    } else if (!std::strcmp(argv[i], "--strict")) {
      strict = true;
    } else if (!std::strcmp(argv[i], "--unchecked")) {
      unchecked = true;
    } else if (argv[i][0] == '-' && argv[i][1] != 0) {
      std::fprintf(stderr, "murok-level build: unknown option '%s'\n\n", argv[i]);
      BuildHelp(stderr);
      return kExitUsage;
    } else if (source.empty()) {
      // A lone "-" also ends up here as a source name, since the option test above wants a
      // character after the dash.
      source = argv[i];
    } else {
      std::fprintf(stderr, "murok-level build: one source file at a time\n\n");
      BuildHelp(stderr);
      return kExitUsage;
    }
  }
  // --strict and --unchecked contradict each other: one refuses to write on a warning, the other
  // writes despite errors.
  if (source.empty() || output.empty() || (strict && unchecked)) {
    BuildHelp(stderr);
    return kExitUsage;
  }
  std::vector<uint8_t> text;
  std::string readError;
  const ReadOutcome read = ReadInputFile(source, kMaxTextFileBytes, text, readError);
  // A refused input ends with the usage status and the reader's own message; other read failures
  // end with the rejected status below.
  if (read == ReadOutcome::kRefused) {
    std::fprintf(stderr, "murok-level build: %s: %s\n", source.c_str(), readError.c_str());
    return kExitUsage;
  }
  if (read != ReadOutcome::kRead) {
    std::fprintf(stderr, "murok-level build: cannot read %s\n", source.c_str());
    return kExitRejected;
  }
  std::vector<uint8_t> bytes;
  LevelSourceError error;
  LevelSourcePlaces places;
  // A source that does not parse yields no level to write, so --unchecked has no effect on this
  // exit. places is filled here for the checks below, which use it to tie findings to the source.
  if (!ParseLevelSource(std::string(text.begin(), text.end()), bytes, error, &places)) {
    std::fprintf(stderr, "%s:%d:%d: %s\n", source.c_str(), error.line, error.column, error.message.c_str());
    return kExitRejected;
  }

  LevelCheckOptions options;
  options.places = &places;
  const fs::path out(output);
  // Splits the output path for the checks: "maps/a.dat" gives folder "maps" and name "a.dat",
  // while a plain "a.dat" gives the current folder ".".
  options.outputFolder = out.has_parent_path() ? out.parent_path().string() : std::string(".");
  options.fileName = out.filename().string();
  const std::vector<LevelFinding> findings = CheckLevel(bytes, options);
  // Findings are printed before the decision to write, so they appear even when --unchecked lets
  // the level through.
  for (const LevelFinding& f : findings) std::fprintf(stderr, "%s\n", FormatFinding(source, f).c_str());
  // With one warning and no error, a plain build goes on to write and --strict stops. With an
  // error, only --unchecked goes on, and it then ends with the success status if the write
  // succeeds.
  if (!unchecked && (HasErrors(findings) || (strict && !findings.empty()))) return kExitRejected;

  if (std::string why; !WriteOutputFile(output, bytes, why)) {
    std::fprintf(stderr, "murok-level build: cannot write %s: %s\n", output.c_str(), why.c_str());
    return kExitRejected;
  }
  return kExitOk;
}

}  // namespace

// The command's name, its one-line summary, and the functions that run it and print its help. Both
// functions are local to this source and are reached through these pointers.
const LevelCommand kBuildCommand = {"build", "build a level source text into a level file (checked as the game loads it)",
                                    RunBuild, BuildHelp};
