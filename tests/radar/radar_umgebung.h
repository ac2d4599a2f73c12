// Shared by the radar tests: a lazily created QGuiApplication (the test
// program's main comes from gtest_main), a fresh copy per test, and rendering
// into an image of the window's client size.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "autopilot/radar_kopie.h"
#include "radar/radarbild_maler.h"

inline void RadarAppSicherstellen() {
    if (QGuiApplication::instance() != nullptr) return;
    // Headless unless the caller chose a platform.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_radar";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

class RadarTest : public ::testing::Test {
protected:
    static constexpr int BREITE = 1033, HOEHE = 796;  // the window's client area

    static void SetUpTestSuite() { RadarAppSicherstellen(); }

    void SetUp() override {
        kopie = std::make_unique<RadarKopie>();
        maler.Fehlerausgabe = nullptr;  // tests that look at the diagnostics set their own
    }

    RadarKopie& k() { return *kopie; }

    // Appends one radar entry.
    void Eintrag(std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t typ = 1, std::int32_t skalierung = 0) {
        const std::int32_t i = kopie->ObjektRadarElement++;
        kopie->ObjektRadar[i] = code;
        kopie->ObjektRadarX[i] = x;
        kopie->ObjektRadarY[i] = y;
        kopie->ObjektRadarTyp[i] = typ;
        kopie->ObjektRadarSkalierung[i] = skalierung;
    }

    QImage Zeichnen() { return Zeichnen(*kopie); }
    QImage Zeichnen(const RadarKopie& kk) {
        QImage bild(BREITE, HOEHE, QImage::Format_RGB32);
        bild.fill(QColor(1, 2, 3));  // anything the picture fails to cover shows
        QPainter g(&bild);
        maler.RadarbildZeichnen(g, kk, schalter, BREITE, HOEHE);
        g.end();
        return bild;
    }

    static QRgb Rgb(const QColor& c) { return c.rgb(); }

    // Number of pixels of exactly this colour in the rectangle x0..x1, y0..y1.
    static int Zaehle(const QImage& bild, const QColor& farbe, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (bild.pixel(x, y) == farbe.rgb()) ++n;
        return n;
    }

    std::unique_ptr<RadarKopie> kopie;
    RadarSchalter schalter;  // the window's switches the picture shows
    RadarbildMaler maler;
};

// Pixel colour as text, so a failed probe says what it found.
inline std::string FarbeText(QRgb p) {
    return "(" + std::to_string(qRed(p)) + "," + std::to_string(qGreen(p)) + "," + std::to_string(qBlue(p)) + ")";
}
#define EXPECT_PIXEL(bild, x, y, farbe) \
    EXPECT_EQ(FarbeText((bild).pixel((x), (y))), FarbeText((farbe).rgb())) << "at (" << (x) << ", " << (y) << ")"
