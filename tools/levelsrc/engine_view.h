// Sets the engine up the way the game does before its first frame, with a
// given level file, for the tools that show a level (map, render).
#pragma once
#include <string>

// Angle tables, procedural textures and the texture pack (the file given, or
// the game's own assets/textures/texturepack.bin below the working
// directory), default lighting, then the level through the engine's loader
// and the entity state derived from it. False with a reason when the level
// (or a named pack) is rejected.
bool SetUpEngineWithLevel(const std::string& levelFile, const std::string& packFile, std::string& error);
