// The one input mapper of the game process: the player's key map and the
// pads, which every backend asks for the engine's key states.
#pragma once
#include <cstdint>
#include <string>

#include "platform/input/key_map.h"
#include "platform/input/pad_map.h"

struct InputMapper {
  KeyMap keys;
  PadMapper pads;
};
InputMapper& GameInput();
void ResetGameInput();  // the default key map, no pad

// PlatformAsyncKeyState of every backend: bit 15 when the keyboard (through
// the key map) or a pad holds the engine's virtual key.
int16_t MappedKeyState(int virtualKey, bool (*keyboardHeld)(int virtualKey));

// PlatformKeyLabel and PlatformPadMenuChoice of every backend.
const char* MappedKeyLabel(int virtualKey);
int MappedPadMenuChoice();

// What the game shows now, for the pads' buttons (read from the engine's state).
PadContext GamePadContext();
// Every connected pad updated with its state as it stands, so the pause
// menu's choice follows the game even while no button changes.
void RefreshPads();

// Reads a keys.txt over the defaults. A missing file is no error; every bad
// line is written to stderr as FILE:LINE:COLUMN: message. Returns the
// number of errors (-1: the file is there but cannot be read).
int LoadKeyMapFile(const char* path, KeyMap& map);
// The start of `murok --keys`: the map in force, or errors (exit code 1).
int PrintKeyMapInForce(const char* path);
