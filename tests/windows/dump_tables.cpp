// Prints the angle tables that BuildAngleTables computes with floating point,
// one value a line. Built for Linux and for Windows: the two outputs must be
// identical, whatever the compiler and C library do with sin, cos and atan.
#include <cstdio>

#include "app/angle_tables.h"
#include "app/engine_state.h"

int main() {
  BuildAngleTables();
  const AngleTables& t = gEngine.tables;
  for (int i = 0; i < 512; ++i) std::printf("sin %d %d\n", i, t.SinTable[i]);
  for (int i = 0; i < 512; ++i) std::printf("cos %d %d\n", i, t.CosTable[i]);
  for (int i = 0; i < 320; ++i) std::printf("column-angle %d %d\n", i, t.ColumnAngleTable[i]);
  for (int i = 0; i < 320; ++i) std::printf("column-cos %d %d\n", i, t.ColumnCosTable[i]);
  return 0;
}
