// The entity kinds: one row each. A record's behaviour word names its kind in
// the low byte; when the word is 0, the kind comes from the texture (the rows
// with kindFromTexture). Adding a kind is a row here plus its behaviour in
// UpdateEntities; the level source words, the tools' map and the docs follow
// this table.
#pragma once
#include <cstdint>

enum EntityKind : int32_t {
  kKindInert = 0, kKindEnemy = 1, kKindMedkit = 2, kKindAmmo = 3, kKindKey = 4,
  kKindSwitch = 5, kKindBarrel = 6,
};

// Entities with this texture explode when shot, whatever their kind.
constexpr uint32_t kBarrelTexture = 11;

struct EntityKindInfo {
  EntityKind kind;
  const char* name;           // the word of level sources and tools
  uint32_t texture;           // the sprite slot a level source gives it
  uint32_t sourceBehaviour;   // the behaviour word a level source writes for it
  bool kindFromTexture;       // with behaviour 0, this texture alone makes the kind
  char mapLetter;             // murok-level map: the letter on its disc
  uint32_t mapColour;         // murok-level map: the disc's colour
};

// In the order level sources list the words.
constexpr EntityKindInfo kEntityKinds[] = {
    {kKindEnemy, "enemy", 13, 0, true, 'E', 0xFF3030},
    {kKindMedkit, "medkit", 14, 0, true, '+', 0x30E040},
    {kKindAmmo, "ammo", 15, 0, true, 'A', 0xFFE030},
    {kKindKey, "key", 12, kKindKey, false, 'K', 0x30E0FF},
    {kKindSwitch, "switch", 10, kKindSwitch, false, 'S', 0xFF9020},
    {kKindBarrel, "barrel", kBarrelTexture, 0, false, 'B', 0xC07030},
    {kKindInert, "sprite", 12, 0, false, 'o', 0xA0A0A0},
};
constexpr int kEntityKindCount = sizeof kEntityKinds / sizeof kEntityKinds[0];

// The row of a kind number, or null for a number no kind has.
constexpr const EntityKindInfo* FindEntityKind(uint32_t kind) {
  for (const EntityKindInfo& k : kEntityKinds)
    if (static_cast<uint32_t>(k.kind) == kind) return &k;
  return nullptr;
}

constexpr bool EveryKindHasOneRow() {
  for (int kind = 0; kind < kEntityKindCount; ++kind) {
    int rows = 0;
    for (const EntityKindInfo& k : kEntityKinds) rows += k.kind == kind ? 1 : 0;
    if (rows != 1) return false;
  }
  return true;
}
static_assert(EveryKindHasOneRow(), "kEntityKinds needs one row for each kind 0 to kEntityKindCount - 1");

// The kind a record gets at load: the behaviour word's low byte, else the
// kind its texture makes, else inert.
constexpr int32_t EntityKindOfRecord(uint32_t texture, uint32_t behaviour) {
  if (behaviour != 0) return static_cast<int32_t>(behaviour & 0xFF);
  for (const EntityKindInfo& k : kEntityKinds)
    if (k.kindFromTexture && k.texture == texture) return k.kind;
  return kKindInert;
}
