// murok-bench --figures and --worst-poses: the renderer's instruction counts
// by callgrind, instead of the Google Benchmark run.
#pragma once

bool IsRenderFiguresCall(int argc, char** argv);
// Returns the exit code.
int RunRenderFigures(int argc, char** argv);
