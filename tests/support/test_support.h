// Shared helpers of the engine tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A fresh temporary directory that becomes the working directory for the
// lifetime of the object (tests run one per process under CTest).
class ScopedWorkDir {
 public:
  ScopedWorkDir();
  ~ScopedWorkDir();
  const std::string& path() const { return path_; }
  // Writes bytes to a path relative to the directory, creating folders on the way.
  void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  void WriteText(const std::string& relative, const std::string& text) const;
  std::vector<uint8_t> ReadFile(const std::string& relative) const;

 private:
  std::string path_;
  std::string previous_;
};

// Puts the engine into the state start-up leaves it in with the built-in
// level, without reading any file: initial values, headless platform reset,
// angle tables, procedural textures, default lighting, built-in level.
void BootEngineForTest();

// FNV-1a 64-bit of the frame buffer bytes, the hash of the headless trace.
uint64_t FrameHash(const uint32_t* pixels);

// Binds a listening Unix socket at path (a connect to it would succeed); its
// descriptor stays open until the process ends. False when that fails.
bool MakeListeningSocket(const std::string& path);
