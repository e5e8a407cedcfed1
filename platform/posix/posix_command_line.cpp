// The command line string the engine parses, built from argv.
#include "platform/posix/posix_port.h"

// An empty argument still takes its place as a bare pair of quotes: program murok with the
// arguments a b (one word) and nothing gives murok "a b" "".
std::string PosixBuildCommandLine(const std::string& program, const std::vector<std::string>& args) {
  auto append = [](std::string& line, const std::string& word) {
    bool quote = word.empty() || word.find_first_of(" \t") != std::string::npos;
    if (quote) line += '"';
    line += word;
    if (quote) line += '"';
  };
  std::string line;
  append(line, program);
  for (const std::string& a : args) {
    line += ' ';
    append(line, a);
  }
  return line;
}
