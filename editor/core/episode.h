// The level files of a level's folder: the Level menu, portal targets and
// opening the level a portal leads to.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace editor {

// The level files of a folder (names ending in .dat or .lvl, any case),
// sorted by name; file names only.
std::vector<std::string> LevelFilesOf(const std::string& folder);
// Those a portal can name: .dat files whose names the game accepts as a
// portal target (5 to 31 plain characters).
std::vector<std::string> PortalTargetsOf(const std::string& folder);
// True when the game accepts the name as a portal target.
bool IsPortalTargetName(const std::string& name);

// The path of `name` in folder, found also when its letter case differs
// (level packs are made on Windows); empty when there is none.
std::string FindLevelFile(const std::string& folder, const std::string& name);
bool ReadLevelBytes(const std::string& path, std::vector<uint8_t>& bytes);

// The folder the game runs in for a level file: the parent of the level's
// `assets` folder (any case) when it lies in one, else empty.
std::string GameFolderOf(const std::string& levelPath);

}  // namespace editor
