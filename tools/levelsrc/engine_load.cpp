/*
 * Checks a level by writing its bytes to a temporary file and passing that file's name to the
 * engine's loader, whose report supplies the reason for a rejection. The file object must live
 * until the loader returns.
 */
#include "tools/levelsrc/engine_load.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>

#include "tools/levelsrc/engine_view.h"
#include "world/level_loader.h"

namespace fs = std::filesystem;

TemporaryFile::TemporaryFile(const std::vector<uint8_t>& bytes) {
  // Shared by all instances, so names differ within the process even if the random part repeats.
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  const fs::path dir = fs::temp_directory_path(ec);
  if (ec) return;
  std::random_device random;
  for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
    const fs::path p =
        dir / ("murok-level-check-" + std::to_string(random()) + "-" + std::to_string(counter++) + ".dat");
    if (fs::exists(p, ec)) continue;
    FILE* f = std::fopen(p.string().c_str(), "wb");
    if (!f) continue;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test, so the file is closed even after a short write, and a failed
    // final flush also counts. path_ is set only for a complete file.
    if (std::fclose(f) == 0 && written) path_ = p.string();
    else fs::remove(p, ec);
  }
}

TemporaryFile::~TemporaryFile() {
  // The error-code form of remove keeps the destructor from throwing.
  std::error_code ec;
  if (!path_.empty()) fs::remove(path_, ec);
}

bool EngineAcceptsLevelFile(const std::string& path, int32_t startCx, int32_t startCy, uint32_t startAngle,
                            std::string& reason) {
  const std::string name = LevelNameForLoader(path);
  LevelLoadReport report = {};
  if (LoadLevelReported(name.c_str(), startCx, startCy, startAngle, &report, 0)) return true;
  reason = report.reason;
  return false;
}

bool EngineAcceptsLevel(const std::vector<uint8_t>& bytes, std::string& reason) {
  TemporaryFile file(bytes);
  if (file.path().empty()) {
    reason = "file: cannot write a temporary copy to check";
    return false;
  }
  return EngineAcceptsLevelFile(file.path(), -1, -1, 0, reason);
}
