/*
 * Gives tests a working directory of their own, file access relative to it, and thin wrappers over
 * the headless engine. The constructor changes the directory of the whole process, so relative
 * paths in the code under test and in child processes land there too.
 */
#include "support/test_support.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/headless/headless.h"
#include "platform/headless/headless_boot.h"

ScopedWorkDir::ScopedWorkDir() {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char tmpl[] = "/tmp/murok-test-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  path_ = dir ? dir : "/tmp";
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScopedWorkDir::~ScopedWorkDir() {
  std::error_code ec;
  // Leaves the directory before deleting it. The error_code overloads keep the destructor from
  // throwing.
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void ScopedWorkDir::WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  std::filesystem::path p = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScopedWorkDir::WriteText(const std::string& relative, const std::string& text) const {
  WriteFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> ScopedWorkDir::ReadFile(const std::string& relative) const {
  // A file that cannot be opened reads as an empty vector, which tests use to check that nothing
  // was written.
  std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BootEngineForTest() { BootHeadlessEngine("murok"); }

uint64_t FrameHash(const uint32_t* pixels) { return HeadlessFrameHash(pixels); }

bool MakeListeningSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path as long as sun_path is refused too, because the copy below needs one more byte for the
  // terminating zero.
  if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 1) == 0;
}
