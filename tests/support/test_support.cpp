/*
 * Gives a test its own temporary working directory with file access inside it, and forwards engine
 * boot and frame hashing to the headless platform. The working directory belongs to the whole
 * process, so nested ScopedWorkDir objects must end in reverse order of creation for the right one
 * to be restored.
 */
#include "support/test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/headless/headless.h"
#include "platform/headless/headless_boot.h"

ScopedWorkDir::ScopedWorkDir() {
  char tmpl[] = "/tmp/murok-test-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  path_ = dir ? dir : "/tmp";
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScopedWorkDir::~ScopedWorkDir() {
  // The overloads taking an error code report failures without throwing, which a destructor must
  // not do.
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void ScopedWorkDir::WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  std::filesystem::path p = std::filesystem::path(path_) / relative;
  // Opening the stream creates the file but not its folders, so they come first.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScopedWorkDir::WriteText(const std::string& relative, const std::string& text) const {
  WriteFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<uint8_t> ScopedWorkDir::ReadFile(const std::string& relative) const {
  std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BootEngineForTest() { BootHeadlessEngine("murok"); }

uint64_t FrameHash(const uint32_t* pixels) { return HeadlessFrameHash(pixels); }
