/*
 * Builds the editor's tables of entity kinds and light types from the engine's, adding menu labels
 * and map colours, and edits entity records without changing their kind by accident. Both editing
 * functions read the kind through EntityKindOf before they touch the record, since the change
 * itself can alter what the record is read as.
 */
#include "editor/core/vocabulary.h"

#include "game/entity_kinds.h"
#include "world/level_records.h"

namespace editor {
namespace {

// The menus' words for the kinds, by kind number.
constexpr const char* kKindLabels[kEntityKindCount] = {"Inert sprite", "Enemy", "Medkit", "Ammunition",
                                                       "Key",          "Switch", "Barrel"};
constexpr uint32_t kKindMapColours[kEntityKindCount] = {0xAAAAAA, 0xE63C32, 0xF0F0F0, 0xDCB428,
                                                        0xFAD23C, 0x50A0F0, 0xA06432};

constexpr std::array<EntityKindInfo, kEntityKindCount> MakeKinds() {
  // The label and colour tables have the editor's count, so a kind added to the engine alone stops
  // the build here.
  static_assert(::kEntityKindCount == kEntityKindCount);
  std::array<EntityKindInfo, kEntityKindCount> kinds {};
  for (int kind = 0; kind < kEntityKindCount; ++kind) {
    const ::EntityKindInfo* k = FindEntityKind(static_cast<uint32_t>(kind));
    kinds[static_cast<size_t>(kind)] = {k->name, kKindLabels[kind], k->texture, k->sourceBehaviour, k->mapLetter,
                                         kKindMapColours[kind]};
  }
  return kinds;
}

constexpr std::array<LightTypeInfo, kLightTypeCount> MakeLightTypes() {
  std::array<LightTypeInfo, kLightTypeCount> types {};
  size_t n = 0;
  for (const ::LightTypeInfo& t : ::kLightTypes)
    if (IsLightTypeOfLevelFiles(t.type) && n < types.size()) types[n++] = {t.name, t.type};
  return types;
}

}  // namespace

const std::array<EntityKindInfo, kEntityKindCount> kEntityKinds = MakeKinds();
const std::array<LightTypeInfo, kLightTypeCount> kLightTypes = MakeLightTypes();

int EntityKindOf(const EntityRecord& e) {
  const int32_t kind = EntityKindOfRecord(e.texture, e.behaviour);
  // A kind outside the table becomes 0, so the result can index kEntityKinds directly.
  return kind >= 0 && kind < kEntityKindCount ? kind : 0;
}

EntityRecord WithTuningByte(EntityRecord e, int shift, uint8_t value) {
  const uint32_t kind = static_cast<uint32_t>(EntityKindOf(e));
  e.behaviour = (e.behaviour & ~(0xFFu << shift)) | (static_cast<uint32_t>(value) << shift);
  // For a word of 0 read as kind 1, setting the byte at shift 8 to 50 gives 0x3200, and this line
  // makes it 0x3201. A word that ends up 0 stays 0.
  if ((e.behaviour & 0xFFu) == 0 && e.behaviour != 0) e.behaviour |= kind;
  return e;
}

EntityRecord WithTexture(EntityRecord e, uint32_t texture) {
  const uint32_t kind = static_cast<uint32_t>(EntityKindOf(e));
  e.texture = texture;
  // A behaviour word other than 0 is left alone; a word of 0 is replaced only when the new texture
  // would change the kind.
  if (e.behaviour == 0 && static_cast<uint32_t>(EntityKindOf(e)) != kind) e.behaviour = kind;
  return e;
}

const char* LightTypeName(uint32_t type) {
  for (const LightTypeInfo& t : kLightTypes)
    if (t.type == type) return t.name;
  return "unknown";
}

}  // namespace editor
