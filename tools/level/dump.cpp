// murok-level dump IN.dat: a level file as level source text.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/level/commands.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/level_source.h"

namespace {

void DumpHelp(FILE* out) {
  std::fprintf(out,
               "usage: murok-level dump IN.dat [-o OUT.txt]\n"
               "\n"
               "Writes the level file IN.dat as level source text (to standard output,\n"
               "or to OUT.txt). Nothing is lost: 'murok-level build' of the text gives\n"
               "back the same bytes, the fields the engine ignores included.\n"
               "\n"
               "Exit status: 0 on success, 1 when the file is not laid out as a level\n"
               "file, 2 on a usage error.\n");
}

// Reads and decodes the whole level before any output is opened, so a file that cannot be decoded
// neither prints partial text nor truncates an existing OUT.txt.
int RunDump(int argc, char** argv) {
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      DumpHelp(stdout);
      return kExitOk;
    }
    if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
      output = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != 0) {
      std::fprintf(stderr, "murok-level dump: unknown option '%s'\n\n", argv[i]);
      DumpHelp(stderr);
      return kExitUsage;
    } else if (input.empty()) {
      input = argv[i];
    } else {
      DumpHelp(stderr);
      return kExitUsage;
    }
  }
  if (input.empty()) {
    DumpHelp(stderr);
    return kExitUsage;
  }
  std::vector<uint8_t> bytes;
  std::string readError;
  // The bound is the largest valid level file, 12270 bytes, so a file of 12271 bytes is refused
  // with exit status 2 and never reaches the decoder. Smaller files with a bad layout fail in
  // DumpLevelFile and give 1.
  const ReadOutcome read = ReadInputFile(input, kMaxLevelFileBytes, bytes, readError);
  if (read == ReadOutcome::kRefused) {
    std::fprintf(stderr, "murok-level dump: %s: %s\n", input.c_str(), readError.c_str());
    return kExitUsage;
  }
  if (read != ReadOutcome::kRead) {
    std::fprintf(stderr, "murok-level dump: cannot read %s\n", input.c_str());
    return kExitRejected;
  }
  std::string text, error;
  if (!DumpLevelFile(bytes, text, error)) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
    return kExitRejected;
  }
  if (output.empty()) {
    // Writes by length and adds nothing, so standard output receives the same characters that
    // OUT.txt would. Messages go to stderr and cannot mix with the text when it is redirected.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;
  }
  // WriteWholeFile takes bytes and opens in binary mode, so line endings reach the file as the
  // dump made them, on Windows too.
  if (!WriteWholeFile(output, std::vector<uint8_t>(text.begin(), text.end()))) {
    std::fprintf(stderr, "murok-level dump: cannot write %s\n", output.c_str());
    return kExitRejected;
  }
  return kExitOk;
}

}  // namespace

const LevelCommand kDumpCommand = {"dump", "write a level file as level source text", RunDump, DumpHelp};
