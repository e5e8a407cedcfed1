// Control of the headless backend: a virtual clock, scripted keys and focus,
// recorded sounds, and the presented frames. Used by the headless runner,
// the tests and the benchmarks.
#pragma once
#include <cstdint>

#include "platform/input/key_map.h"

struct HeadlessSoundCall {
  char path[260];  // empty for a stop
  uint32_t flags;
};

void HeadlessReset();                      // clock 0, no key held, focus on, nothing presented
void HeadlessSetCommandLine(const char* commandLine);
void HeadlessSetKey(int virtualKey, bool held);
// The player's key map (HeadlessReset puts back the default one).
void HeadlessSetKeyMap(const KeyMap& map);
// A pad's buttons and axes (pad 0..3, SDL's numbering and ranges); the first
// event of a pad plugs it in, and the pad mapper hears it at once.
void HeadlessSetPadButton(int pad, int button, bool held);
void HeadlessSetPadAxis(int pad, int axis, int16_t value);
void HeadlessUnplugPad(int pad);
void HeadlessSetFocus(bool focused);
void HeadlessCloseWindow();                // the user closes the window (WM_DESTROY path)
void HeadlessRequestQuit();                // the next drain meets WM_QUIT
void HeadlessSetClock(uint32_t ticks);
uint32_t HeadlessFramesPresented();
const uint32_t* HeadlessPresentedFrame();  // the 320x240 pixels of the last presentation
uint64_t HeadlessFrameHash(const uint32_t* pixels);  // FNV-1a 64 of a 320x240 frame's bytes
// HeadlessFrameHash of up to four frames at once (hashes[i] of frames[i]): the
// hash is one serial chain, and four independent chains share the time of one.
void HeadlessFrameHashes(const uint32_t* const* frames, int count, uint64_t* hashes);
int HeadlessSoundCallCount();
const HeadlessSoundCall* HeadlessSoundCalls();
void HeadlessClearSoundCalls();
// Called when RunFrame has returned (from PlatformFrameFinished) and before
// each drain of the message queue; either may be null.
void HeadlessSetHooks(void (*frameFinished)(), void (*beforeDrain)());
// Called by PlatformExitProcess before the process ends; may be null.
void HeadlessSetExitHook(void (*beforeExit)(uint32_t code));
