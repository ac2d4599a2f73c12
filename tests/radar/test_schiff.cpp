// Ship position in the window, the ship triangle and its diagnostic lines.
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <string>

#include "radar_umgebung.h"

namespace {

// Runs BerechneSchiffsecken with the diagnostics written to a temporary file
// and returns what was written.
std::string MitDiagnose(RadarbildMaler& m, int px, int py, int rx, int ry, Punkt ecken[3]) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return {};
    m.Fehlerausgabe = f;
    m.BerechneSchiffsecken(px, py, rx, ry, ecken);
    m.Fehlerausgabe = nullptr;
    std::rewind(f);
    std::string s;
    char puffer[256];
    while (std::fgets(puffer, sizeof puffer, f) != nullptr) s += puffer;
    std::fclose(f);
    return s;
}

// The seven lines: names in order, values read back.
std::vector<double> DiagnoseWerte(const std::string& s) {
    static const char* namen[7] = {
        "SchiffDreieck\\[0\\]\\.X", "BackbordX", "BackbordY", "SpitzeX", "SpitzeY", "SteuerbordX", "SteuerbordY"};
    QString muster = QStringLiteral("^");
    for (int i = 0; i < 7; ++i)
        muster += QStringLiteral("DEBUG: ") + QString::fromLatin1(namen[i]) +
                  (i == 0 ? QStringLiteral(": (-?\\d+)\\n") : QStringLiteral(": (-?\\d+\\.\\d{6})\\n"));
    muster += QStringLiteral("$");
    const QRegularExpressionMatch m = QRegularExpression(muster).match(QString::fromStdString(s));
    std::vector<double> werte;
    if (!m.hasMatch()) return werte;
    for (int i = 1; i <= 7; ++i) werte.push_back(m.captured(i).toDouble());
    return werte;
}

}  // namespace

TEST(Schiffsposition, WindowFieldsKeepTheOffsetsSign) {
    RadarbildMaler m;
    m.SetzeSchiffsPosition(500, 300, 536, 337);
    EXPECT_EQ(m.SchiffPositionX, 500);
    EXPECT_EQ(m.SchiffPositionY, 467);
    EXPECT_EQ(m.SchiffRichtungX, 536);
    EXPECT_EQ(m.SchiffRichtungY, 504);  // 767 - 2 * 300 + 337: 37 below the ship
    m.SetzeSchiffsPosition(0, 0, -52, 0);
    EXPECT_EQ(m.SchiffPositionY, 767);
    EXPECT_EQ(m.SchiffRichtungX, -52);
    EXPECT_EQ(m.SchiffRichtungY, 767);
    m.SetzeSchiffsPosition(0, std::numeric_limits<std::int32_t>::min(), 0, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(m.SchiffRichtungY, std::numeric_limits<std::int32_t>::max());  // clamped, no overflow
}

// Tip 10 units ahead along u, base 10 behind, corners 5 to either side; all
// truncated toward zero.
TEST(Schiffsecken, TipBaseAndCornersForManyHeadings) {
    RadarbildMaler m;
    m.Fehlerausgabe = nullptr;
    const int px = 400, py = 300;
    for (int grad = 0; grad < 360; grad += 7) {
        const double w = grad * std::acos(-1.0) / 180.0;
        const int rx = px + static_cast<int>(52 * std::cos(w)), ry = py + static_cast<int>(52 * std::sin(w));
        Punkt e[3];
        const std::string diag = MitDiagnose(m, px, py, rx, ry, e);
        EXPECT_TRUE(diag.empty()) << grad;
        double ux = rx == px ? 1.0 : rx - px, uy = ry == py ? 1.0 : ry - py;
        const double l = std::hypot(ux, uy);
        ux /= l;
        uy /= l;
        EXPECT_EQ(e[1].x, static_cast<int>(px + 10 * ux)) << grad;
        EXPECT_EQ(e[1].y, static_cast<int>(py + 10 * uy)) << grad;
        // Base corners: 10 apart, their middle 10 behind the ship, across the heading.
        const double bx = (e[0].x + e[2].x) / 2.0, by = (e[0].y + e[2].y) / 2.0;
        EXPECT_NEAR(std::hypot(e[0].x - e[2].x, e[0].y - e[2].y), 10.0, 1.5) << grad;
        EXPECT_NEAR(bx, px - 10 * ux, 1.0) << grad;
        EXPECT_NEAR(by, py - 10 * uy, 1.0) << grad;
        EXPECT_NEAR((e[0].x - e[2].x) * ux + (e[0].y - e[2].y) * uy, 0.0, 1.5) << grad;
        // C0 lies on the side away from x = 1: its x is at least C2's when B is right of x = 1.
        EXPECT_GE(e[0].x, e[2].x) << grad;
    }
}

TEST(Schiffsecken, DirectionPointOnTheShipsRowOrColumnIsMovedByOne) {
    RadarbildMaler m;
    m.Fehlerausgabe = nullptr;
    Punkt a[3], b[3];
    m.BerechneSchiffsecken(500, 467, 552, 467, a);
    m.BerechneSchiffsecken(500, 467, 552, 468, b);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
    EXPECT_EQ(a[0].x, 490);
    EXPECT_EQ(a[0].y, 461);
    EXPECT_EQ(a[1].x, 509);
    EXPECT_EQ(a[1].y, 467);
    EXPECT_EQ(a[2].x, 489);
    EXPECT_EQ(a[2].y, 471);
    m.BerechneSchiffsecken(500, 467, 500, 415, a);
    m.BerechneSchiffsecken(500, 467, 501, 415, b);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
}

// B exactly on x = 1: w has no direction. The triangle takes the
// perpendicular with positive x, stays finite, and the seven lines report it.
TEST(Schiffsecken, BaseCentreOnXEqualsOneIsReported) {
    RadarbildMaler m;
    const int px = 7, py = 100, rx = 37, ry = 140;  // u = (0.6, 0.8), B = (1, 92)
    const double ux = 30.0 / 50.0, uy = 40.0 / 50.0;
    ASSERT_EQ((px + 10.0 * ux) - 20.0 * ux, 1.0);
    (void)uy;
    Punkt e[3];
    const std::string diag = MitDiagnose(m, px, py, rx, ry, e);
    const std::vector<double> w = DiagnoseWerte(diag);
    ASSERT_EQ(w.size(), 7u) << diag;
    EXPECT_EQ(w[0], e[0].x);
    EXPECT_NEAR(w[1], 5.0, 1e-6);  // C0 = B + 5 (0.8, -0.6)
    EXPECT_NEAR(w[2], 89.0, 1e-6);
    EXPECT_NEAR(w[3], 13.0, 1e-6);  // T
    EXPECT_NEAR(w[4], 108.0, 1e-6);
    EXPECT_NEAR(w[5], -3.0, 1e-6);  // C2
    EXPECT_NEAR(w[6], 95.0, 1e-6);
    EXPECT_EQ(e[1].x, 13);
    EXPECT_EQ(e[1].y, 108);
    EXPECT_GE(e[0].x, 4);
    EXPECT_LE(e[0].x, 5);
    EXPECT_GE(e[2].x, -3);
    EXPECT_LE(e[2].x, -2);
}

TEST(Schiffsecken, FarLeftFirstCornerIsReported) {
    RadarbildMaler m;
    Punkt e[3];
    const std::string diag = MitDiagnose(m, -3000, 100, -2970, 140, e);
    const std::vector<double> w = DiagnoseWerte(diag);
    ASSERT_EQ(w.size(), 7u) << diag;
    EXPECT_LE(e[0].x, -2000);
    EXPECT_EQ(w[0], e[0].x);
    EXPECT_NEAR(w[1], -3010.0, 1e-6);  // B = (-3006, 92), w = (-0.8, 0.6)
    EXPECT_NEAR(w[2], 95.0, 1e-6);
    EXPECT_NEAR(w[3], -2994.0, 1e-6);
    EXPECT_NEAR(w[4], 108.0, 1e-6);
    EXPECT_NEAR(w[5], -3002.0, 1e-6);
    EXPECT_NEAR(w[6], 89.0, 1e-6);
    // Just inside the limit: silent.
    EXPECT_TRUE(MitDiagnose(m, -1980, 100, -1950, 140, e).empty());
}

TEST(Schiffsecken, FormatsAreExactlyTheDiagnosticLines) {
    RadarbildMaler m;
    Punkt e[3];
    const std::string diag = MitDiagnose(m, 7, 100, 37, 140, e);
    char erwartet[512];
    std::snprintf(erwartet, sizeof erwartet,
                  "DEBUG: SchiffDreieck[0].X: %d\nDEBUG: BackbordX: %f\nDEBUG: BackbordY: %f\nDEBUG: SpitzeX: "
                  "%f\nDEBUG: SpitzeY: %f\nDEBUG: SteuerbordX: %f\nDEBUG: SteuerbordY: %f\n",
                  e[0].x, 5.0, 89.0, 13.0, 108.0, -3.0, 95.0);
    EXPECT_EQ(diag, std::string(erwartet));
}
