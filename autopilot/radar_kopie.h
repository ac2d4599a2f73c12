// The finished copy of everything the radar picture and its overlays read,
// published by the frame cycle at the end of every pass. The UI thread draws
// only from such a copy, never from the calculation thread's working arrays.
#pragma once

#include <cstdint>

inline constexpr int MAX_RADAROBJEKTE = 200;   // cells of the radar list
inline constexpr int MAX_OBJEKTE = 55;         // slots of the object memory
inline constexpr int MAX_SCHUESSE = 7;         // slots of the shot memory
inline constexpr int LEBENSDAUER_SCHUSS = 70;  // frames a shot lives: points of the predicted path

struct RadarKopie {
    std::uint64_t Durchlauf = 0;  // pass that published this copy (cycle count); 0: none yet

    // Radar list, window coordinates (y downward); cells below ObjektRadarElement are valid.
    std::int32_t ObjektRadarElement = 0;
    std::int32_t ObjektRadar[MAX_RADAROBJEKTE] = {};
    std::int32_t ObjektRadarX[MAX_RADAROBJEKTE] = {};
    std::int32_t ObjektRadarY[MAX_RADAROBJEKTE] = {};
    std::int32_t ObjektRadarTyp[MAX_RADAROBJEKTE] = {};
    std::int32_t ObjektRadarSkalierung[MAX_RADAROBJEKTE] = {};

    // Ship, heading and calibration, playfield coordinates.
    std::int32_t SchiffPositionX = 0, SchiffPositionY = 0;
    std::int32_t SchiffRichtungWeitX = 0, SchiffRichtungWeitY = 0;
    std::int32_t SchiffRichtungX = 0, SchiffRichtungY = 0;  // direction point
    std::int32_t SchiffRichtungIndex = 0;
    std::int32_t SchiffRichtungKalibrierfeuerX = 0, SchiffRichtungKalibrierfeuerY = 0;
    bool SchiffRichtungKalibrieren = false;
    bool SchiffRichtungBraucheKalibrierfeuer = false;
    bool SteuerungAutomatik = true;
    std::int32_t ZielObjektID = 0;
    std::int32_t tmp_dx = 0, tmp_dy = 0;  // never written by the autopilot: always 0

    // Object memory as the overlays show it.
    std::int32_t Objektspeicher00Info[MAX_OBJEKTE] = {};
    std::int32_t Objektspeicher01[MAX_OBJEKTE] = {};
    std::int32_t Objektspeicher02[MAX_OBJEKTE] = {};
    std::int32_t Objektspeicher03[MAX_OBJEKTE] = {};
    std::int32_t Objektspeicher04[MAX_OBJEKTE] = {};
    std::int32_t Objektspeicher05[MAX_OBJEKTE] = {};
    std::int32_t Objektspeicher01_X[MAX_OBJEKTE] = {}, Objektspeicher01_Y[MAX_OBJEKTE] = {};
    std::int32_t Objektspeicher10_X[MAX_OBJEKTE] = {}, Objektspeicher10_Y[MAX_OBJEKTE] = {};
    std::int32_t Objektspeicher00Anzahl = 0, Objektspeicher01Anzahl = 0, Objektspeicher02Anzahl = 0;
    std::int32_t Objektspeicher03Anzahl = 0, Objektspeicher04Anzahl = 0, Objektspeicher05Anzahl = 0;

    // Shot memory, generation 01.
    std::int32_t SchussSpeicher01[MAX_SCHUESSE] = {};
    std::int32_t SchussSpeicher01_X[MAX_SCHUESSE] = {}, SchussSpeicher01_Y[MAX_SCHUESSE] = {};
    bool SchussSpeicher01_VonSchiff[MAX_SCHUESSE] = {true, true, true, true, true, true, true};

    // Motion estimates, units per frame, y upward.
    float ObjektPPF_X[MAX_OBJEKTE] = {}, ObjektPPF_Y[MAX_OBJEKTE] = {};
    float SchussPPF_X[MAX_SCHUESSE] = {}, SchussPPF_Y[MAX_SCHUESSE] = {};

    // Predicted path of a shot fired now: offsets from the ship, y downward.
    std::int32_t SchussZukunftX[LEBENSDAUER_SCHUSS] = {}, SchussZukunftY[LEBENSDAUER_SCHUSS] = {};
};
