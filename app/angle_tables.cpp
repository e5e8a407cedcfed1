// The sine, cosine and per-column tables. Floating point is used here only;
// everything at run time reads these integers.
#include "app/angle_tables.h"

#include <cmath>

#include "app/engine_state.h"

void BuildAngleTables() {
  AngleTables& t = gEngine.tables;
  const double kPi = 3.14159265358979323846;
  for (int a = 0; a < 512; ++a) {
    const double radians = kPi * a / 256.0;
    // nearbyint rounds ties to even under the default rounding mode.
    t.SinTable[a] = static_cast<int32_t>(std::nearbyint(std::sin(radians) * 65536.0));
    t.CosTable[a] = static_cast<int32_t>(std::nearbyint(std::cos(radians) * 65536.0));
  }
  // The constants are single-precision values: 0.66817862 is tan(33.75 degrees)
  // (96 angle units across the screen), 81.48733 is 256 / pi.
  const double kHalfViewTan = static_cast<double>(0.66817862f);
  const double kRadiansToAngle = static_cast<double>(81.48733f);
  for (int i = 0; i < kScreenWidth; ++i) {
    const double tangent = ((i - 160.0) / 160.0) * kHalfViewTan;
    t.ColumnAngleTable[i] = static_cast<int32_t>(std::nearbyint(std::atan(tangent) * kRadiansToAngle));
    t.ColumnCosTable[i] = t.CosTable[ReduceAngle(t.ColumnAngleTable[i])];
  }
}
