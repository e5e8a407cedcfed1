// Why a level was rejected, worded without the C library's formatting so
// that the engine stays free of locale and heap. The level file's reader,
// the rules of its records and the saved games write their reasons here.
#pragma once
#include <cstdint>

// Filled by the loader for the level checker; the game never shows it.
struct LevelLoadReport {
  char reason[160];
};

// Builds a reason into a report (which may be null).
struct ReasonWriter {
  LevelLoadReport* report;
  uint32_t len = 0;

  ReasonWriter& Text(const char* s);
  ReasonWriter& Number(uint64_t v);
  ReasonWriter& Hex(uint32_t v);
};
// Starts an empty reason.
ReasonWriter Reason(LevelLoadReport* report);
// Starts "<section> <index>: " for a record.
ReasonWriter RecordReason(LevelLoadReport* report, const char* section, uint32_t index);
