// The radar picture: everything drawn into one picture, from a finished copy
// of the autopilot's state. Radarbild (the window) derives from this; tests
// draw with it directly into an off-screen image.
#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>

#include "autopilot/radar_kopie.h"

class QPainter;

struct Punkt {
    int x = 0, y = 0;
};

class RadarbildMaler {
public:
    // Display flags, toggled by the window's keys; all start false.
    bool ZeigeHilfe = false;
    bool ZeigeObjektspeicher = false;
    bool ZeigeRadarStatus = false;
    bool ZeigeObjektbewegung = false;
    bool ZeigeObjektIDs = false;
    bool ZeigeObjektvektoren = false;
    bool ZeigeSchussZukunft = false;
    bool ZeigeSchussZukunftListe = false;

    // Ship position and direction point in window coordinates, set at the
    // start of every picture.
    int SchiffPositionX = 0, SchiffPositionY = 0;
    int SchiffRichtungX = 0, SchiffRichtungY = 0;

    // Where the ship triangle's diagnostic lines go (standard error).
    std::FILE* Fehlerausgabe = stderr;

    // Draws one complete picture of the copy k onto g, whose surface is
    // breite x hoehe pixels.
    void RadarbildZeichnen(QPainter& g, const RadarKopie& k, int breite, int hoehe);

    void SetzeSchiffsPosition(std::int32_t PositionX, std::int32_t PositionY, std::int32_t SchiffRichtungX,
                              std::int32_t SchiffRichtungY);
    // The ship triangle: base corner, tip, base corner.
    void BerechneSchiffsecken(std::int32_t SchiffPositionX, std::int32_t SchiffPositionY, std::int32_t SchiffRichtungX,
                              std::int32_t SchiffRichtungY, Punkt ecken[3]);
    static QString Schriftzeichen(std::int32_t ZeichenNr);
};
