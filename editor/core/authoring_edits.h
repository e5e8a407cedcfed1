// The edits of the scene editor and the lighting dock, each one named step
// of the document's history (Document::Apply). A value the game would
// reject is refused before anything changes: the functions return why, or
// "" when the edit was made (or changed nothing).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/core/document.h"
#include "editor/core/scene_script.h"

namespace editor {

// ---- Scene events
std::string EditSceneField(Document& doc, size_t event, SceneField field, uint32_t value);
std::string EditSceneOpcode(Document& doc, size_t event, uint8_t opcode);
// A new event before `before` (see InsertSceneEvent); its index, or -1 when the script is full.
int AddSceneEvent(Document& doc, size_t before, uint8_t opcode);
// Removes the event and the texts no event refers to any more.
bool RemoveSceneEventAt(Document& doc, size_t event);
bool MoveSceneEventTo(Document& doc, size_t from, size_t to);
// The subtitle of a show-subtitle event, typed as Unicode; typing with one
// merge key is one step.
std::string SetSubtitle(Document& doc, size_t event, const std::string& utf8, int mergeKey = 0);
// The sound file (a name in assets/sounds) of a sound event; "" stops the sound.
std::string SetSceneSound(Document& doc, size_t event, const std::string& fileName);
// What an event may refer to in this level.
SceneContext SceneContextOf(const LevelData& level);

// ---- Lighting
std::string EditLightingField(Document& doc, int field, uint32_t value);
std::string EditLightField(Document& doc, size_t light, int field, uint32_t value);
// The lightmap of the static lights over the base colour: "Bake lightmap".
bool BakeLightmapInto(Document& doc, uint32_t base);
// One stroke of the lightmap brush; strokes with the same merge key are one step.
bool PaintLightmapCells(Document& doc, const std::vector<int>& cells, uint32_t colour, int mergeKey = 0);

}  // namespace editor
