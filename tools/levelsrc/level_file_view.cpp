/*
 * Turns the bytes of a level file into a LevelFileView, or into a one-line reason why they have no
 * valid layout. ReadLevelFile does the parsing into a LevelFileContents and reports the record
 * counts; ReadLevelFileView then copies that many records into the view's vectors. LayoutError
 * words each kind of refusal for the tools.
 */
#include "tools/levelsrc/level_file_view.h"

#include <algorithm>
#include <memory>

#include "world/level_file.h"

namespace {

// The tools' words for a broken layout rule (murok-level check prints them after "file: ").
std::string LayoutError(LevelFileProblem problem, const LevelCounts& c, uint64_t size) {
  switch (problem) {
    case LevelFileProblem::kVersion:
      return "unknown level version " + std::to_string(c.version);
    case LevelFileProblem::kWidth:
    case LevelFileProblem::kHeight:
      return "the map is not 32 by 32";
    case LevelFileProblem::kCount:
      return "a record count is above its limit";
    case LevelFileProblem::kSize:
      return "the file is " + std::to_string(size) + " bytes, its header asks for " +
             std::to_string(LevelFileSize(c.version, c.E, c.P, c.S, c.T, c.L));
    default:
      return "not a level file (no MRLV header)";
  }
}

// count must not exceed the records held at first; a count of 0 gives an empty vector.
template <typename T>
std::vector<T> Records(const T* first, uint32_t count) {
  return std::vector<T>(first, first + count);
}

}  // namespace

bool ReadLevelFileView(const std::vector<uint8_t>& b, LevelFileView& v, std::string& error) {
  auto file = std::make_unique<LevelFileContents>();
  LevelBytesSource source{b.data(), b.size()};
  LevelCounts c;
  const LevelFileProblem problem = ReadLevelFile(source, LevelHeaderRules::kLayout, *file, c, nullptr);
  // The view is written only past this check, so a refused file leaves the caller's v as it was
  // and sets only error.
  if (problem != LevelFileProblem::kNone) {
    error = LayoutError(problem, c, b.size());
    return false;
  }
  v.version = c.version;
  v.header = file->header;
  std::copy_n(file->map, kMapCells, v.map);
  v.entities = Records(file->entities, c.E);
  v.portals = Records(file->portals, c.P);
  v.events = Records(file->sceneEvents, c.S);
  v.texts = Records(file->sceneTexts, c.T);
  v.hasLighting = c.version == 5;
  v.lighting = file->lightingHeader;
  v.lights = Records(file->lights, c.L);
  std::copy_n(file->lightmap, kMapCells, v.lightmap);
  return true;
}
