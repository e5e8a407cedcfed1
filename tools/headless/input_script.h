// The input script of murok-headless: one event per line,
//   F KEY down | F KEY up | F focus off | F focus on | F close
//   F pad BUTTON down | F pad BUTTON up | F pad AXIS VALUE
// (BUTTON and AXIS by SDL's game controller names, VALUE -32768..32767)
// with F the frame (from 1) before which the event takes effect; blank lines
// and lines starting with '#' are skipped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class EventKind { KeyDown, KeyUp, FocusOff, FocusOn, Close, PadDown, PadUp, PadAxis };

struct ScriptEvent {
  uint32_t frame;
  EventKind kind;
  int key;      // the virtual key, or the pad's button or axis
  int value;    // a pad axis's value
};

// A positive decimal frame number of at most 9 digits.
bool ParseFrame(const std::string& text, uint32_t* out);
// The virtual key of a key name ("W", "SPACE", "0x41"...), -1 if unknown.
int KeyCode(const std::string& name);
// Parses the whole script text. On success fills events, sorted by frame
// with the file order kept within a frame, and returns true; otherwise
// returns false with error "LINE: why: line text".
bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);
