// Saved games: the whole running game written to a file between two frames,
// and read back so that the next frame continues exactly as it would have.
//
// The file: a header (magic "MRSV", format version, engine version, rule
// set, the level's path, FNV-1a 64 hashes of the level file's bytes and of
// the texture bank, the frame count, the number of sections), the sections
// of app/saved_game_sections.h, and a CRC-32 of everything before it. All
// numbers little-endian, every field of fixed width.
#pragma once
#include <cstdint>
#include "app/saved_game_state.h"
#include "world/level_rules.h"

constexpr char kSaveMagic[4] = {'M', 'R', 'S', 'V'};
constexpr uint32_t kSaveFormatVersion = 1;
extern const char kQuickSavePath[];    // "saves\quick.murok-save"
extern const char kSaveFolder[];       // "saves"

// Why a save could not be written or loaded; each has its on-screen message.
enum class SaveProblem : uint8_t {
  kNone,
  kNoSave,           // missing, a link, a folder, a FIFO or anything but a plain file
  kNotASave,         // another magic
  kOlderFormat,
  kNewerFormat,
  kDamaged,          // size, CRC, a section or a value out of its range
  kLevelMissing,     // the level file it was made on cannot be read
  kLevelChanged,     // the level file's bytes differ from the ones it was made on
  kTexturesChanged,  // the game runs with other textures
  kWriteFailed,
};

struct SaveReport {
  SaveProblem problem;
  LevelLoadReport detail;  // the broken rule, for the tools and tests
};

// The save of the running game into gEngine.saves.bytes: its size, 0 on failure.
uint32_t EncodeSavedGame(SaveReport* report);
// Writes the game to path: a new file beside it, renamed over it when whole.
// A failure leaves what was at path as it was. report may be null.
int WriteSavedGame(const char* path, SaveReport* report);
// Checks the whole file, then replaces the live game with it; a refused
// save changes nothing. keepKeyLatches keeps the keyboard's state of the
// running game (an in-game load, where the keys under the player's fingers
// are the live ones); 0 takes the saved one too (a new process continuing
// a run). report may be null.
int LoadSavedGame(const char* path, SaveReport* report, int keepKeyLatches);
// The on-screen message of a problem (Windows-1251).
const char* SaveProblemMessage(SaveProblem problem);

// F5 and F9: the quick slot, with the confirmation or the reason as a message.
void QuickSave();
void QuickLoad();
