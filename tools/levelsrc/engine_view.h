// Sets the engine up the way the game does before its first frame, with a
// given level file, for the tools that show a level (map, render).
#pragma once
#include <string>

// Angle tables, procedural textures and the texture pack (the file given, or
// the game's own assets/textures/texturepack.bin below the working
// directory), default lighting, then the level through the engine's loader
// and the entity state derived from it. False with a reason when the level
// (or a named pack) is rejected.
// True (with the reason printed as "TOOL: PATH: ...") when the level file or
// the pack is no regular file or larger than its format allows: the tools
// answer that with exit status 2 before the engine sees either.
bool ReportRefusedLevelAndPack(const char* tool, const std::string& levelFile, const std::string& packFile);
bool SetUpEngineWithLevel(const std::string& levelFile, const std::string& packFile, std::string& error);

// The name to hand the engine's loader for a level file named on a tool's
// command line. The name goes as the game would take it from its own
// command line, through the same path rules, whenever those rules keep it
// as it stands (an absolute path, or one into assets/); any other name would
// get "assets\" in front, so it goes as an absolute path, which the rules
// keep. Either way the file named is the one read.
std::string LevelNameForLoader(const std::string& file);
