// Opening and saving levels: the text source (.lvl) and level files (.dat).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/level_data.h"

namespace editor {

// Whether a path names a text source (".lvl", any letter case); everything
// else is taken as a level file.
bool IsSourcePath(const std::string& path);

// Runs the engine's own level loader over the bytes without loading them.
// False with the loader's reason (the words of 'murok-level check') when the
// game would reject the file.
bool CheckLevelBytes(const std::vector<uint8_t>& bytes, std::string& reason);

// Reads a .lvl (built like 'murok-level build') or a level file of versions
// 1 to 5, and checks it as the game would. On any failure the level is left
// as it was and error says why: "FILE:LINE:COLUMN: message" for a source,
// "FILE: rejected: REASON" for a file the game refuses.
bool OpenLevelFile(const std::string& path, LevelData& level, std::string& error);

// The source text of the level (what a .lvl save writes).
bool LevelSourceText(const LevelData& level, std::string& text, std::string& error);
// The level file of version 5 built from that text, exactly as
// 'murok-level build' builds the saved source.
bool BuildLevelFileBytes(const LevelData& level, std::vector<uint8_t>& bytes, std::string& error);

// Saves as a .lvl or a .dat by the path's extension. The bytes go to a new
// file beside the target which then replaces it, so a failed save leaves the
// old file whole. A level file the game would reject is not written.
bool SaveLevelFile(const std::string& path, const LevelData& level, std::string& error);

// Writes bytes through a temporary file in the same folder and a rename.
// A check given sees the written temporary file first and can stop the
// rename (false, with its reason).
using FileCheck = std::function<bool(const std::string& writtenPath, std::string& reason)>;
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                        const FileCheck& check = {});

}  // namespace editor
