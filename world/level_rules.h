// The rules a level must keep, shared by the level file loader and the
// editor's preview link: each check takes the records already copied into
// our own memory and, for the loader, names the first broken rule in a
// report ("<section> <index>: <rule>"). A check returns 1 when all is well.
#pragma once
#include <cstdint>
#include "world/level_reason.h"
#include "world/level_records.h"

// Writes the codes of the tiles one may stand on: "0, 6 or 10".
ReasonWriter StandableTileCodes(ReasonWriter w);

// A plain file name in a field of fieldSize bytes ending in ext (".dat" or
// ".wav"): null when acceptable, else the broken rule, worded to follow
// "target name " or "sound name ".
const char* FileNameProblem(const char* field, int fieldSize, const char* ext);

int CheckSceneData(uint32_t S, uint32_t T, uint32_t flags, const SceneEvent* events, const SceneText* texts,
                   const uint8_t* map, uint32_t P, LevelLoadReport* report);
int CheckLighting(const LightingHeader* h, const LightRecord* lights, uint32_t L, LevelLoadReport* report);
// One light: a level file's (gameTypes 0) or a light slot of the running
// game, which may also hold the lights the game makes (gameTypes 1).
int CheckLightRecord(const LightRecord& light, const char* section, uint32_t index, int gameTypes,
                     LevelLoadReport* report);
int CheckLightmap(const uint32_t* lightmap, LevelLoadReport* report);
int CheckTileCodes(const uint8_t* map, LevelLoadReport* report);
// Positions in world units (after the version-1 16.16 positions are shifted).
int CheckEntities(const EntityRecord* entities, uint32_t E, LevelLoadReport* report);
int CheckPortals(const PortalRecord* portals, uint32_t P, const uint8_t* map, LevelLoadReport* report);
// Every portal tile has a portal record on its cell.
int CheckPortalTiles(const uint8_t* map, const PortalRecord* portals, uint32_t P, LevelLoadReport* report);
