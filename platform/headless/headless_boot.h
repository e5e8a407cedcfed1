// The engine as the tests, fuzzers and benchmarks start it: the headless
// backend reset, the tables, textures and lighting built, the built-in level
// and no entities. The game's own start-up (project file, texture pack, start
// level) is not run.
#pragma once

// commandLine: what PlatformCommandLine returns from now on; null keeps the
// one set before (a reset of the backend keeps it too).
void BootHeadlessEngine(const char* commandLine);
