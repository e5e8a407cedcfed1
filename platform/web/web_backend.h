// Shared between the web backend and the page's entry point.
#pragma once
#include <string>

// The command line the engine reads, as Windows would hand it over.
void WebSetCommandLine(const std::string& line);

// A level file the player dropped onto the page has been written into the
// game's assets/ folder under `name`; the entry point loads it between two
// frames (the platform layer itself never calls the engine).
void WebSetLevelDropHook(void (*startLevel)(const char* name));
