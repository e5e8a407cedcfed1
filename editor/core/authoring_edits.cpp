/*
 * Turns scene and lighting edits into steps of the document's history. A field edit copies the
 * part it concerns, lets a helper check and change the copy, and only then hands it to
 * Document::Apply, so a refused value returns before the document is touched. Events refer to
 * scene texts by index in a1, so removing an event, changing its opcode or giving it another text
 * also clears unused texts in the same step.
 */
#include "editor/core/authoring_edits.h"

#include <cstring>

#include "editor/core/lighting_model.h"
#include "scene/scene_player.h"
#include "world/level_loader.h"

namespace editor {
namespace {

std::string EventName(size_t event) { return "scene event " + std::to_string(event); }

const char* FieldName(SceneField field) {
  switch (field) {
    case SceneField::kTick: return "tick";
    case SceneField::kFlag: return "loop";
    default: return "argument";
  }
}

// Points the event at a text holding bytes (shared with equal texts, added
// when new) and drops the texts nothing refers to any more.
std::string ReferToText(Document& doc, size_t event, const std::string& bytes, const std::string& stepName,
                        int mergeKey = 0) {
  std::string problem;
  // The lambda runs inside Apply, so problem is filled in by the time it is returned. When no slot
  // is free it leaves before touching level, and Apply then finds no difference and records
  // nothing.
  doc.Apply(stepName, [&](LevelData& level) {
    // A text only this event used can be replaced without taking a slot.
    std::vector<SceneText> texts = level.texts;
    std::vector<SceneEvent> events = level.events;
    // Takes away this event's own reference first, so its old text counts as unused unless another
    // event shares it. With 32 texts, one of them used only here, the list shrinks to 31 and the
    // new text still fits.
    events[event].a1 = 0xFFFFFFFFu;
    RemoveUnusedSceneTexts(events, texts);
    const int index = FindOrAddSceneText(texts, bytes);
    if (index < 0) {
      problem = "all 32 scene texts are taken";
      return;
    }
    events[event].a1 = static_cast<uint32_t>(index);
    // Both lists go in together, because the a1 values are only right for this list of texts.
    level.texts = std::move(texts);
    level.events = std::move(events);
  }, mergeKey);
  return problem;
}

}  // namespace

SceneContext SceneContextOf(const LevelData& level) {
  return {static_cast<uint32_t>(level.texts.size()), static_cast<uint32_t>(level.portals.size())};
}

std::string EditSceneField(Document& doc, size_t event, SceneField field, uint32_t value) {
  std::vector<SceneEvent> events = doc.level().events;
  // The context passes the level's text and portal counts, the bounds for values that refer to
  // either.
  const std::string problem = SetSceneField(events, event, field, value, SceneContextOf(doc.level()));
  if (!problem.empty()) return problem;
  doc.Apply("Set " + EventName(event) + " " + FieldName(field), [&](LevelData& level) { level.events = events; });
  return "";
}

std::string EditSceneOpcode(Document& doc, size_t event, uint8_t opcode) {
  std::vector<SceneEvent> events = doc.level().events;
  const std::string problem = SetSceneOpcode(events, event, opcode, SceneContextOf(doc.level()));
  if (!problem.empty()) return problem;
  doc.Apply(std::string("Make ") + EventName(event) + " " + OpcodeInfo(opcode).name, [&](LevelData& level) {
    level.events = events;
    // The event may have been the last to use its text under the old opcode.
    RemoveUnusedSceneTexts(level.events, level.texts);
  });
  return "";
}

int AddSceneEvent(Document& doc, size_t before, uint8_t opcode) {
  std::vector<SceneEvent> events = doc.level().events;
  // The insertion is tried on a copy, so a full script returns -1 without leaving a step.
  const int index = InsertSceneEvent(events, before, opcode);
  if (index < 0) return -1;
  doc.Apply(std::string("Add ") + OpcodeInfo(opcode).name + " event", [&](LevelData& level) { level.events = events; });
  return index;
}

bool RemoveSceneEventAt(Document& doc, size_t event) {
  if (event >= doc.level().events.size()) return false;
  return doc.Apply("Remove " + EventName(event), [&](LevelData& level) {
    // The event has to go first; while it is in the list, its text still counts as used.
    RemoveSceneEvent(level.events, event);
    RemoveUnusedSceneTexts(level.events, level.texts);
  });
}

bool MoveSceneEventTo(Document& doc, size_t from, size_t to) {
  const size_t n = doc.level().events.size();
  // Both positions must be existing events: with 5 events, to may be 0 to 4, and 5 is refused
  // rather than taken as the end.
  if (from >= n || to >= n || from == to) return false;
  return doc.Apply("Move " + EventName(from), [&](LevelData& level) { MoveSceneEvent(level.events, from, to); });
}

std::string SetSubtitle(Document& doc, size_t event, const std::string& utf8, int mergeKey) {
  // ReferToText overwrites a1 without looking at the opcode, so this check keeps it from replacing
  // another kind of event's argument.
  if (event >= doc.level().events.size() || doc.level().events[event].opcode != kSceneShowText)
    return "not a subtitle event";
  const EncodedText text = EncodeSubtitle(utf8);
  if (!text.problem.empty()) return text.problem;
  return ReferToText(doc, event, text.bytes, "Change subtitle of " + EventName(event), mergeKey);
}

std::string SetSceneSound(Document& doc, size_t event, const std::string& fileName) {
  if (event >= doc.level().events.size() || doc.level().events[event].opcode != kScenePlaySound)
    return "not a sound event";
  if (fileName.empty()) {
    // 0xFFFFFFFF in a1 means that the event refers to no text.
    EditSceneField(doc, event, SceneField::kA1, 0xFFFFFFFFu);
    return "";
  }
  const SceneText name = MakeSceneText(fileName);
  if (fileName.size() > kSoundNameBytes || !ValidateSoundName(name.bytes))
    return "\"" + fileName + "\" cannot be a sound: 5 to 63 plain characters ending in .wav";
  return ReferToText(doc, event, fileName, "Change sound of " + EventName(event));
}

// The ambient level's index among the lighting header's fields.
constexpr int kAmbientField = 1;

std::string EditLightingField(Document& doc, int field, uint32_t value) {
  LightingHeader header = doc.level().lighting;
  const std::string problem = SetLightingHeaderField(header, field, value);
  if (!problem.empty()) return problem;
  // A lightmap that is the bake of the old ambient level follows a new one in
  // the same step, so the lightmap modes show the change at once; a lightmap
  // painted by hand stays as it is.
  const LevelData& level = doc.level();
  // The cheap comparisons come first, so the trial bake runs only when the ambient level really
  // changes. The lightmap must equal that bake exactly; one cell painted differently is enough to
  // keep it as it is.
  const bool rebake = field == kAmbientField && header.ambient != level.lighting.ambient &&
                      level.lightmap == BakeLightmap(level, AmbientGrey(level.lighting.ambient));
  // Baked before Apply, while level still refers to the document's current state; only the base
  // colour comes from the new header.
  const auto rebaked = rebake ? BakeLightmap(level, AmbientGrey(header.ambient)) : level.lightmap;
  // Header and lightmap share a step, so one undo brings back both.
  doc.Apply(std::string("Set ") + LightingHeaderField(field).label, [&](LevelData& l) {
    l.lighting = header;
    l.lightmap = rebaked;
  });
  return "";
}

std::string EditLightField(Document& doc, size_t light, int field, uint32_t value) {
  if (light >= doc.level().lights.size()) return "no such light";
  LightRecord record = doc.level().lights[light];
  const std::string problem = SetLightField(record, field, value);
  if (!problem.empty()) return problem;
  doc.Apply("Set light " + std::to_string(light) + " " + LightField(field).label,
            [&](LevelData& level) { level.lights[light] = record; });
  return "";
}

bool BakeLightmapInto(Document& doc, uint32_t base) {
  const auto lightmap = BakeLightmap(doc.level(), base);
  return doc.Apply("Bake lightmap", [&](LevelData& level) { level.lightmap = lightmap; });
}

bool PaintLightmapCells(Document& doc, const std::vector<int>& cells, uint32_t colour, int mergeKey) {
  // The count for the step's name is taken against the level before the whole stroke, not before
  // this call. If a stroke paints 3 cells and then 2 others under the same key, the step is named
  // for 5. The reference points into the document's history or level, so it must not be used after
  // Apply.
  const LevelData& base = doc.MergeBase(mergeKey);
  auto painted = doc.level().lightmap;
  PaintLightmap(painted, cells, colour);
  int changed = 0;
  for (size_t i = 0; i < painted.size(); ++i) changed += painted[i] != base.lightmap[i];
  const std::string name = "Paint lightmap " + std::to_string(changed) + (changed == 1 ? " cell" : " cells");
  return doc.Apply(name, [&](LevelData& level) { level.lightmap = painted; }, mergeKey);
}

}  // namespace editor
