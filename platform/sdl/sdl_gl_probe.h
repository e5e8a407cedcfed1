// Whether OpenGL would draw on a GPU. Asking means loading the GL driver,
// and a software rasteriser stays behind once loaded (its threads, tens of
// megabytes, the time it took): so a machine without a GPU device is not
// asked at all, and elsewhere a short-lived copy of the game asks and answers
// with its exit code.
#pragma once

bool OpenGlRunsOnGpu();

// The copy of the game that asks: true when this process was started for it
// (then RunOpenGlProbe answers and the process ends with its result).
bool IsOpenGlProbe();
int RunOpenGlProbe();
