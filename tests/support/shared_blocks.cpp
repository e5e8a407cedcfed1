/*
 * Finds another process's shared memory through the file system, either by name in /dev/shm or by
 * the links in /proc/PID/fd. A directory that cannot be opened yields an empty result.
 */
#include "support/shared_blocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

std::vector<std::string> PreviewBlockNamesOf(pid_t pid) {
  // The closing dash keeps pid 12 from matching the blocks of pid 123.
  const std::string prefix = "murok-preview-" + std::to_string(pid) + "-";
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/dev/shm", ec))
    if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().filename().string());
  return names;
}

int ShrinkPreviewBlocksOf(pid_t pid, off_t size) {
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  std::set<std::string> done;  // one object may be open twice
  int shrunk = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fds, ec)) {
    std::error_code linkError;
    const std::string target = fs::read_symlink(e.path(), linkError).string();
    // Linux adds " (deleted)" to the link of a removed file, so only the start is compared.
    if (linkError || target.rfind("/dev/shm/murok-preview-", 0) != 0 || !done.insert(target).second) continue;
    // Opening the /proc link reaches the object itself, even without a name.
    const int fd = open(e.path().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    if (ftruncate(fd, size) == 0) ++shrunk;
    close(fd);
  }
  return shrunk;
}
