// Runs a built program of the project (the headless runner, the level tool)
// as a child process and collects what it printed.
#pragma once
#include <string>
#include <vector>

struct ProcessResult {
  int exitCode = -1;  // -1 when the child did not exit normally (killed by a signal)
  std::string out;    // everything written to standard output
  std::string err;    // everything written to standard error
};

// Runs program with args (argv[0] is the program itself) in workingDir (the
// current directory when empty), standard input from /dev/null.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDir = "");
