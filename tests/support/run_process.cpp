/*
 * Spawns a child whose output and error streams go to two temporary files, waits for it to end,
 * then reads both files back. With files in place of pipes, a child that prints a lot cannot stall
 * on a full pipe while the parent is still waiting.
 */
#include "support/run_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace {
std::string ReadAll(int fd) {
  std::string text;
  // The child wrote through a duplicate of this descriptor, which shares its file offset, so
  // without the rewind reading would begin at the end.
  lseek(fd, 0, SEEK_SET);
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  return text;
}

int TempFile() {
  char name[] = "/tmp/murok-child-XXXXXX";
  int fd = mkstemp(name);
  // The open descriptor keeps the file usable without a name, and nothing is left behind once it
  // is closed.
  if (fd >= 0) unlink(name);
  return fd;
}
}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDir) {
  ProcessResult result;
  int outFd = TempFile();
  int errFd = TempFile();
  if (outFd < 0 || errFd < 0) {
    result.err = "cannot make temporary files";
    return result;
  }
  std::vector<std::string> words;
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must stay unchanged until the spawn.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  // The directory changes before the program is loaded, so a relative program path is looked up
  // from workingDir.
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  }
  result.out = ReadAll(outFd);
  result.err = ReadAll(errFd);
  // After a failed start exitCode keeps its initial -1, and this text tells the case apart from a
  // killed child.
  if (rc != 0) result.err += "cannot start " + program;
  close(outFd);
  close(errFd);
  return result;
}
