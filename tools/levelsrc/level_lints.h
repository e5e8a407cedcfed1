// Warnings about a level the game accepts: mistakes it lets through.
#pragma once
#include <vector>

#include "tools/levelsrc/level_checks.h"
#include "tools/levelsrc/level_file_view.h"

// Appends the warnings about the level (bytes, read into view) to out.
void AddLintFindings(const std::vector<uint8_t>& bytes, const LevelFileView& view, const LevelCheckOptions& options,
                     std::vector<LevelFinding>& out);

// A subtitle as the scene presentation lays it out: at most three lines of
// at most 38 bytes; the rest of the text is not shown. Says what is lost or
// cut, or returns "" when the text is shown whole.
std::string SubtitleProblem(const std::string& text);

// Renders the view from the start in the level's own lighting mode, looking
// in the four directions, and measures the walls within two cells. True with
// the brightness (the mean of the brightest channel of their pixels, 0 to
// 255) when the engine loads the level; dark levels are below
// kSeenBrightness.
bool MeasureNearWallBrightness(const std::vector<uint8_t>& bytes, const std::string& texturePack, int& brightness);
constexpr int kSeenBrightness = 16;
