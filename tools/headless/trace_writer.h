// The headless runner's trace: one line per frame, written in frame order.
// The frame's hash costs several frames' worth of rendering (FNV-1a reads the
// 307,200 bytes one after another), so where the runner has threads the
// hashes are worked out beside the engine on copies of the frames, and each
// line goes out as soon as its hash and those of the frames before it are known.
#pragma once
#include <cstdint>
#include <cstdio>

void TraceStart(FILE* out, bool closeAtEnd);  // before the first frame
void TraceFrame(uint32_t frame);              // after a frame was presented, before its sounds are cleared
void TraceFinish();                           // writes what is pending, flushes; again does nothing
