// murok-bench --figures and --worst-poses: the renderer's instruction counts
// by callgrind, instead of the Google Benchmark run.
#pragma once
#include <string>

bool IsRenderFiguresCall(int argc, char** argv);
// Returns the exit code.
// Returns the exit code; pack is the --pack file (empty: the generated textures).
int RunRenderFigures(int argc, char** argv, const std::string& pack);
