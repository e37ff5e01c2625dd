// The saturation table, Sat, Dew and the dew point and water-vapour content
// derived from a record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "memory/DerivedQuantities.h"
#include "memory/SaturationTable.h"

namespace koral {
namespace {

struct TellingRow {
    int degree;
    double pascals;
};

class TellingRowTest : public testing::TestWithParam<TellingRow> {};

TEST_P(TellingRowTest, TableHoldsTheRowExactly) {
    const TellingRow& row = GetParam();
    EXPECT_EQ(SaturationTable()[static_cast<std::size_t>(row.degree + 40)], row.pascals);
    EXPECT_EQ(Sat(row.degree), row.pascals);
    if (row.degree < 79) {
        EXPECT_DOUBLE_EQ(*Dew(row.pascals), row.degree);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TellingRowTest,
                         testing::Values(TellingRow{-40, 12.85}, TellingRow{-30, 38.02}, TellingRow{-20, 103.26},
                                         TellingRow{-10, 259.9}, TellingRow{-1, 562.67}, TellingRow{0, 611.21},
                                         TellingRow{1, 657.1}, TellingRow{10, 1228.0}, TellingRow{20, 2338.6},
                                         TellingRow{30, 4245.2}, TellingRow{40, 7382.0}, TellingRow{50, 12344.0},
                                         TellingRow{60, 19932.0}, TellingRow{70, 31178.0}, TellingRow{80, 47376.0}),
                         [](const testing::TestParamInfo<TellingRow>& p) {
                             return (p.param.degree < 0 ? "Minus" : "") + std::to_string(std::abs(p.param.degree));
                         });

TEST(SaturationTableTest, RisesStrictlyAndRepeatsTheLastEntry) {
    const auto& table = SaturationTable();
    for (std::size_t k = 1; k + 1 < table.size(); ++k) ASSERT_GT(table[k], table[k - 1]) << k;
    EXPECT_EQ(table[121], table[120]);
}

TEST(SatTest, InterpolatesWithinTheTruncatedDegree) {
    EXPECT_DOUBLE_EQ(*Sat(20.5), 2338.6 + (2487.4 - 2338.6) * 0.5);
    // Between -1 and 0 the 0..1 step is extrapolated.
    EXPECT_DOUBLE_EQ(*Sat(-0.5), 611.21 - (657.1 - 611.21) * 0.5);
    EXPECT_DOUBLE_EQ(*Sat(-40.5), 12.85 - (14.38 - 12.85) * 0.5);
    EXPECT_DOUBLE_EQ(*Sat(80.9), 47376.0);
}

TEST(SatTest, OutsideTheTableGivesNothing) {
    EXPECT_FALSE(Sat(-41.0));
    EXPECT_FALSE(Sat(81.0));
    EXPECT_FALSE(Sat(1e300));
    EXPECT_FALSE(Sat(std::numeric_limits<double>::quiet_NaN()));
}

TEST(DewTest, InterpolatesAndStopsAtTheEndsOfTheTable) {
    EXPECT_DOUBLE_EQ(*Dew(1169.3), 9.0 + (1169.3 - 1148.1) / (1228.0 - 1148.1));
    EXPECT_FALSE(Dew(12.84));                   // below -40 degrees C
    EXPECT_FALSE(Dew(SaturationTable()[119]));  // +79 degrees C and above
    EXPECT_LT(*Dew(SaturationTable()[119] - 0.01), 79.0);
    EXPECT_FALSE(Dew(-5.0));
    EXPECT_FALSE(Dew(std::numeric_limits<double>::infinity()));
}

// ------------------------------------------------------------ records

CMemoryRec Record(double t1, double rh) {
    CMemoryRec r;
    r.m_hasT1 = r.m_hasRh = true;
    r.m_t1 = t1;
    r.m_rh = rh;
    return r;
}

CMemoryRec WithPressure(CMemoryRec r, double hPa, bool err = false) {
    r.m_hasP = true;
    r.m_errP = err;
    r.m_p = err ? 0 : hPa;
    return r;
}

constexpr DerivedOptions kBoth{true, true, 0.0};

TEST(DeriveTest, HandComputedDewPointAndVapour) {
    // 20 degrees C, 50 %: e = 1169.3 Pa; at 1000 hPa 1169.3 / 98830.7 x 10^6 ppm.
    CMemoryRec r = WithPressure(Record(20.0, 50.0), 1000.0);
    DeriveQuantities(r, kBoth);
    EXPECT_TRUE(r.m_hasDp);
    EXPECT_FALSE(r.m_errDp);
    EXPECT_NEAR(r.m_dp, 9.26533, 1e-5);
    EXPECT_TRUE(r.m_hasWb);
    EXPECT_FALSE(r.m_errWb);
    EXPECT_NEAR(r.m_wb, 11831.34, 0.01);
}

TEST(DeriveTest, BelowZeroUsesTheIceValues) {
    // -10 degrees C, 80 %: e = 207.92 Pa, in the ice step from -13 to -12.
    CMemoryRec r = Record(-10.0, 80.0);
    DeriveQuantities(r, {true, false, 0.0});
    const double e = 259.9 * 0.8;
    EXPECT_NEAR(r.m_dp, -13.0 + (e - 198.52) / (217.32 - 198.52), 1e-9);
}

TEST(DeriveTest, OutsideTheTableIsAnErrorNotANumber) {
    for (double t1 : {85.0, -45.0}) {
        CMemoryRec r = WithPressure(Record(t1, 50.0), 1000.0);
        DeriveQuantities(r, kBoth);
        EXPECT_TRUE(r.m_hasDp && r.m_errDp) << t1;
        EXPECT_TRUE(r.m_hasWb && r.m_errWb) << t1;
    }
    // A vapour pressure below the -40 degree entry: no dew point, a content.
    CMemoryRec dry = WithPressure(Record(-40.0, 10.0), 1000.0);
    DeriveQuantities(dry, kBoth);
    EXPECT_TRUE(dry.m_errDp);
    EXPECT_FALSE(dry.m_errWb);
    EXPECT_NEAR(dry.m_wb, 1.285 / (100000 - 1.285) * 1e6, 1e-9);
}

TEST(DeriveTest, PressureBelowTheVapourPressureIsAnError) {
    CMemoryRec r = WithPressure(Record(20.0, 100.0), 0.5);
    DeriveQuantities(r, kBoth);
    EXPECT_TRUE(r.m_hasWb && r.m_errWb);
}

TEST(DeriveTest, VapourUsesTheFallbackPressureOrNone) {
    CMemoryRec noPressure = Record(20.0, 50.0);
    DeriveQuantities(noPressure, kBoth);
    EXPECT_TRUE(noPressure.m_hasDp);
    EXPECT_FALSE(noPressure.m_hasWb);  // no pressure and no fallback: empty cell

    CMemoryRec badPressure = WithPressure(Record(20.0, 50.0), 0, true);
    DeriveQuantities(badPressure, {false, true, 1000.0});
    EXPECT_FALSE(badPressure.m_hasDp);
    EXPECT_NEAR(badPressure.m_wb, 11831.34, 0.01);

    CMemoryRec zeroPressure = WithPressure(Record(20.0, 50.0), 0.0);
    DeriveQuantities(zeroPressure, {false, true, 1000.0});
    EXPECT_FALSE(zeroPressure.m_hasWb);
}

TEST(DeriveTest, NeedsTemperatureOneAndHumidityWithoutError) {
    CMemoryRec errT1 = Record(20.0, 50.0);
    errT1.m_errT1 = true;
    CMemoryRec noRh = Record(20.0, 50.0);
    noRh.m_hasRh = false;
    CMemoryRec errRh = Record(20.0, 50.0);
    errRh.m_errRh = true;
    for (CMemoryRec r : {errT1, noRh, errRh}) {
        DeriveQuantities(r, {true, true, 1000.0});
        EXPECT_FALSE(r.m_hasDp);
        EXPECT_FALSE(r.m_hasWb);
    }
}

}  // namespace
}  // namespace koral
