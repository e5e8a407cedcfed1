/*
 * Runs a test body in a forked child that mounts its own tmpfs, and carries the findings back
 * through a pipe and the verdict through the exit code. The other two functions change the state
 * of that mount from inside the body.
 */
#include "support/small_file_system.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

int WithSmallFileSystem(const std::string& folder, const std::function<std::string()>& body, std::string& problems) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 77;
  // Empties the stdio buffers first, or the child would inherit pending output and could print it
  // twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    // Private: the mount goes with the child, even when it dies.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) _exit(77);
    const std::string found = body();
    if (!found.empty() && write(pipeFds[1], found.data(), found.size()) < 0) _exit(3);
    _exit(found.empty() ? 0 : 1);
  }
  // While the parent held this end open, its read loop would never see the end of the pipe.
  // Reading comes before waitpid so that long findings cannot fill the pipe and block the child.
  close(pipeFds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) problems.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void FillFileSystem(const std::string& folder) {
  std::FILE* f = std::fopen((folder + "/filler").c_str(), "wb");
  const std::vector<char> block(4096, 'f');
  while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
  }
  if (f) std::fclose(f);
  // The last bytes, and the last free inodes.
  for (int i = 0; i < 64; ++i) {
    std::FILE* g = std::fopen((folder + "/filler" + std::to_string(i)).c_str(), "wb");
    if (!g) break;
    std::fputc('f', g);
    std::fclose(g);
  }
}

bool RemountReadOnly(const std::string& folder) {
  return mount("none", folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
