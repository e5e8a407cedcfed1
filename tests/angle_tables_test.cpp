/*
 * Checks the sine, cosine and screen column tables that BuildAngleTables fills in gEngine.tables,
 * and the fixed-point helpers used with them. A full circle is 512 steps and 65536 stands for 1.0.
 * The tables are shared global state, so the fixture resets the engine and rebuilds them before
 * each of its tests.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/angle_tables.h"
#include "app/engine_state.h"

namespace {

class AngleTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    BuildAngleTables();
  }
  const AngleTables& t = gEngine.tables;
};

TEST_F(AngleTablesTest, SineAndCosineAtTellingAngles) {
  const struct { int a; int32_t sin; } sines[] = {
      {0, 0}, {1, 804}, {128, 65536}, {256, 0}, {384, -65536}, {511, -804}};
  for (const auto& s : sines) EXPECT_EQ(t.SinTable[s.a], s.sin) << "angle " << s.a;
  EXPECT_EQ(t.CosTable[0], 65536);
  EXPECT_EQ(t.CosTable[128], 0);
  EXPECT_EQ(t.CosTable[256], -65536);
  // 464 is -48 reduced to 0..511, and cosine is the same on both sides of 0.
  EXPECT_EQ(t.CosTable[464], t.CosTable[48]);
}

TEST_F(AngleTablesTest, ColumnAnglesAreMeasuredFromColumn160) {
  const struct { int column; int32_t angle; } cases[] = {
      {0, -48}, {1, -48}, {2, -48}, {3, -47}, {80, -26}, {159, 0}, {160, 0},
      {161, 0}, {240, 26}, {316, 47}, {317, 47}, {318, 48}, {319, 48}};
  for (const auto& c : cases) EXPECT_EQ(t.ColumnAngleTable[c.column], c.angle) << "column " << c.column;

  bool seen[97] = {};
  for (int i = 0; i < 320; ++i) {
    // These two are ASSERTs because a value outside -48..48 would index past the ends of seen
    // below.
    ASSERT_GE(t.ColumnAngleTable[i], -48);
    ASSERT_LE(t.ColumnAngleTable[i], 48);
    if (i > 0) {
      EXPECT_GE(t.ColumnAngleTable[i], t.ColumnAngleTable[i - 1]);
    }
    seen[t.ColumnAngleTable[i] + 48] = true;
  }
  for (int v = 0; v <= 96; ++v) EXPECT_TRUE(seen[v]) << "offset " << v - 48 << " missing";
}

TEST_F(AngleTablesTest, ColumnCosineCorrectsFisheye) {
  for (int c : {0, 1, 2, 318, 319}) EXPECT_EQ(t.ColumnCosTable[c], t.CosTable[464]) << c;
  for (int c : {159, 160, 161}) EXPECT_EQ(t.ColumnCosTable[c], 65536) << c;
  // A ray distance of 256 at the screen edge is 212 perpendicular to the view.
  EXPECT_EQ(WideMul16(256, t.ColumnCosTable[0]), 212);
}

TEST_F(AngleTablesTest, RebuildGivesTheSameTables) {
  // A real copy: t refers to the live tables, which would otherwise be compared with themselves.
  const AngleTables first = t;
  BuildAngleTables();
  EXPECT_EQ(0, std::memcmp(&first, &t, sizeof(AngleTables)));
}

TEST(FixedPoint, IdiomsRoundTowardMinusInfinity) {
  ResetEngineState();
  BuildAngleTables();
  const AngleTables& t = gEngine.tables;
  EXPECT_EQ(ReduceAngle(10 + gEngine.tables.ColumnAngleTable[0]), 474);
  EXPECT_EQ(ReduceAngle(-48), 464);
  EXPECT_EQ(ShortMul16(t.CosTable[256], 3), -3);
  EXPECT_EQ(ShortMul16(t.SinTable[256], 3), 0);
  // The product -1 is shifted down to -1, where a division by 65536 would give 0.
  EXPECT_EQ(ShortMul16(-1, 1), -1);
  // A point just outside the map must not count as cell 0.
  EXPECT_EQ(CellOf(-1), -1);
  EXPECT_EQ(CellOf(2047), 31);
}

// The unsigned forms keep the arithmetic of the unsigned fields they serve
// (level starts, preview cameras): no sign, wrap-around as before.
TEST(FixedPoint, CellAndAngleOfUnsignedFields) {
  // With no sign to carry down, the shift by 6 brings in zeros.
  EXPECT_EQ(CellOf(0xFFFFFFFFu), 0x3FFFFFFu);
  EXPECT_EQ(ReduceAngle(0xFFFFFFFFu), 511u);
  // A centre is 64 * cell + 32, so cell 31 gives 2016 and cell -1 gives -32.
  EXPECT_EQ(CellCentre(0), 32);
  EXPECT_EQ(CellCentre(31), 2016);
  EXPECT_EQ(CellCentre(-1), -32);
  EXPECT_EQ(CellCentre(31u), 2016u);
  for (int32_t c = 0; c < kMapSide; ++c) EXPECT_EQ(CellOf(CellCentre(c)), c);
}

}  // namespace
