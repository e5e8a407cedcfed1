// The layout of a level file (magic "MRLV", versions 1 to 5), read in one
// place: the engine's loader reads it through the platform layer, the tools,
// the editor, the preview client and the Windows preview test from bytes in
// memory. Sections in file order: header, map, entities, portals (version 2
// and up), scene events and texts (version 4 and up), lighting header, lights
// and lightmap (version 5). All numbers little-endian, as the records hold them.
#pragma once
#include <cstdint>

#include "world/level_reason.h"
#include "world/level_records.h"

// What the header says the file holds (counts of sections the version lacks are 0).
struct LevelCounts {
  uint32_t version = 0;
  uint32_t E = 0, P = 0, S = 0, T = 0, flags = 0, L = 0;
};

// Every section of a level file, each array as large as its limit. A level
// without a lighting section gets the built-in lighting header and the
// default lightmap.
struct LevelFileContents {
  LevelHeader header;
  uint8_t map[kMapCells];
  EntityRecord entities[kMaxEntities];
  PortalRecord portals[kMaxPortals];
  SceneEvent sceneEvents[kMaxSceneEvents];
  SceneText sceneTexts[kMaxSceneTexts];
  LightingHeader lightingHeader;
  LightRecord lights[kMaxLevelLights];
  uint32_t lightmap[kMapCells];
};

// Which header rules a reader keeps: only those that fix where the sections
// are (tools that show a level that need not load), or also the header's own
// fields (start cell and angle, the reserved word), as the engine does.
enum class LevelHeaderRules { kLayout, kAll };

// The first rule a file broke, for readers that word it their own way. The
// report holds the engine's words ("header: magic is not MRLV", ...).
enum class LevelFileProblem {
  kNone,
  kShort,        // shorter than the header
  kMagic,
  kVersion,
  kWidth,
  kHeight,
  kHeaderField,  // start cell or angle, reserved word (LevelHeaderRules::kAll only)
  kCount,        // a record count above its limit
  kSize,         // the file's size is not the one its header asks for
  kRead,         // a section could not be read
};

// Version 1 stores entity positions as 16.16; later versions in world units.
constexpr int32_t EntityPositionInWorldUnits(uint32_t version, int32_t stored) {
  return version == 1 ? stored >> 16 : stored;
}

// Checks the header's rules in the order the level checker names them and
// fills the counts.
LevelFileProblem CheckLevelHeader(const LevelHeader& h, LevelHeaderRules rules, LevelCounts& c,
                                  LevelLoadReport* report);
// The size is compared in full: a file beyond 4 GiB must not pass by its low word.
LevelFileProblem CheckLevelFileSize(const LevelCounts& c, uint64_t actual, LevelLoadReport* report);

// One section after the header: its name in reasons, where it goes, its size.
struct LevelFileSection {
  const char* name;
  void* into;
  uint32_t bytes;
};
constexpr int kLevelFileSectionsMax = 8;
// The sections after the header of a file with these counts, in file order;
// returns how many. Sets the built-in lighting of a version without it.
int LevelFileSections(const LevelCounts& c, LevelFileContents& into, LevelFileSection (&out)[kLevelFileSectionsMax]);

// Reads a level file from a source with
//   int Read(void* into, uint32_t bytes)  – 1 when it got all of them, in order
//   uint64_t Size()                        – the whole file's size
// (asked once, after the header). The header's rules first, then the size,
// then the sections; kNone when all are read.
template <typename Source>
LevelFileProblem ReadLevelFile(Source& source, LevelHeaderRules rules, LevelFileContents& into, LevelCounts& counts,
                               LevelLoadReport* report) {
  if (!source.Read(&into.header, kLevelHeaderBytes)) {
    Reason(report).Text("header: file shorter than ").Number(kLevelHeaderBytes).Text(" bytes");
    return LevelFileProblem::kShort;
  }
  LevelFileProblem problem = CheckLevelHeader(into.header, rules, counts, report);
  if (problem == LevelFileProblem::kNone) problem = CheckLevelFileSize(counts, source.Size(), report);
  if (problem != LevelFileProblem::kNone) return problem;
  LevelFileSection sections[kLevelFileSectionsMax];
  const int n = LevelFileSections(counts, into, sections);
  for (int i = 0; i < n; ++i) {
    if (sections[i].bytes == 0 || source.Read(sections[i].into, sections[i].bytes)) continue;
    Reason(report).Text(sections[i].name).Text(": read failed");
    return LevelFileProblem::kRead;
  }
  return LevelFileProblem::kNone;
}

// A level file's bytes in memory as a source of ReadLevelFile.
struct LevelBytesSource {
  const uint8_t* bytes;
  uint64_t size;
  uint64_t at = 0;

  int Read(void* into, uint32_t count);
  uint64_t Size() const { return size; }
};
