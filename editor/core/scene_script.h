// The scene script as the scene editor edits it: events with their fields
// and ranges, and the subtitle and sound texts they refer to.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "world/level_records.h"
#include "world/scene_opcodes.h"

namespace editor {

// Which part of an event a value goes to.
enum class SceneField { kTick, kA1, kA2, kA3, kFlag };

struct SceneFieldInfo {
  SceneField field;
  const char* label;  // column heading: "x", "frames", "text"
  uint32_t min, max;  // for the text and portal indices max is the table size - 1
};

struct SceneOpcodeInfo {
  const char* name;  // "Move camera"
  int fieldCount;    // 0 to 3 arguments (the tick is not counted)
  SceneFieldInfo fields[3];
  int durationField;  // index into fields of the argument that lasts, -1 for none
};

// The nine opcodes, 0 (end) to 8 (portal).
constexpr int kSceneOpcodes = kSceneOpcodeCount;
const SceneOpcodeInfo& OpcodeInfo(uint8_t opcode);

// What the indices of an event may point to.
struct SceneContext {
  uint32_t textCount = 0;
  uint32_t portalCount = 0;
};

// The range of a field of an event of that opcode in that context; false
// when the opcode has no such field. The sound event's text may also be
// 0xFFFFFFFF (stop the sound), and its flag 0 or 1 (loop).
bool SceneFieldRange(uint8_t opcode, SceneField field, const SceneContext& context, uint32_t* min, uint32_t* max);
uint32_t SceneFieldValue(const SceneEvent& event, SceneField field);

// Sets one field of events[index]; refuses (with why, and the event left as
// it was) a value out of its range, a tick before the previous event's or
// after the next one's, and a tick or duration that would end after 65535.
std::string SetSceneField(std::vector<SceneEvent>& events, size_t index, SceneField field, uint32_t value,
                          const SceneContext& context);
// Changes the opcode of events[index]; arguments that do not fit the new
// opcode are reset to their smallest value.
std::string SetSceneOpcode(std::vector<SceneEvent>& events, size_t index, uint8_t opcode,
                           const SceneContext& context);

// Inserts a new event of that opcode before events[index] (index = size
// appends before a closing end event, which stays last), at the tick of the
// event before it. A script without events gets an end event behind the new
// one. Returns the index of the new event, or -1 when the script is full.
int InsertSceneEvent(std::vector<SceneEvent>& events, size_t index, uint8_t opcode);
void RemoveSceneEvent(std::vector<SceneEvent>& events, size_t index);
// Moves events[from] to position to; its tick is brought between the ticks
// of its new neighbours so that ticks still never decrease.
void MoveSceneEvent(std::vector<SceneEvent>& events, size_t from, size_t to);

// ---- Texts ------------------------------------------------------------------

constexpr size_t kSceneTextBytes = 95;  // a text's bytes before its terminating zero
constexpr size_t kSoundNameBytes = 63;

// Unicode text (UTF-8) in the game's Windows-1251 bytes.
struct EncodedText {
  std::string bytes;          // as far as it could be encoded
  std::string problem;        // empty when the whole text is accepted
  int badCharacter = -1;      // index (in characters) of the first one refused, -1 for none
  size_t byteCount = 0;       // bytes of the whole text in Windows-1251 (refused ones count 1)
  bool shownWhole = true;     // the subtitle's three lines show all of it
};

// Encodes a subtitle; a line break becomes byte 10. Refused: a character the
// code page lacks or a control character (named, with its code point), and a
// text longer than 95 bytes.
EncodedText EncodeSubtitle(const std::string& utf8);
// The UTF-8 form of a text's bytes (up to its zero), line breaks as '\n'.
std::string SceneTextToUtf8(const SceneText& text);
SceneText MakeSceneText(const std::string& bytes);

// The index of the text holding exactly these bytes, adding it when there is
// none; -1 when all 32 texts are taken.
int FindOrAddSceneText(std::vector<SceneText>& texts, const std::string& bytes);
// Removes texts that no event refers to and renumbers the references.
void RemoveUnusedSceneTexts(std::vector<SceneEvent>& events, std::vector<SceneText>& texts);

}  // namespace editor
