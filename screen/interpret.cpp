// The vector RAM interpreter: walks the display list of one frame once,
// recognises the pictures by the address of the routine the list calls, a
// shot by its dot and the ship by its pair of lines, and fills GameStatus, the
// radar list, generation 00 of both memories and the ship and saucer fields.
// It draws nothing and follows no call.
#include <array>

#include "autopilot/player2.h"
#include "screen/radar_liste.h"
#include "tracking/speicher.h"
#include "screen/vector_words.h"

namespace {

// The radar list's codes and classes are in screen/radar_liste.h.

// Generation 00's third argument, which no one reads.
constexpr std::int32_t UNBENUTZT = 999;

// The ship's lines: long vectors with this opcode and intensity.
constexpr int SCHIFF_OPCODE = 6;
constexpr int SCHIFF_HELLIGKEIT = 12;
// A shot: a zero-length long vector at full intensity.
constexpr int SCHUSS_HELLIGKEIT = 15;

// Radar code of every picture routine address (12 bits); 0: not a picture
// the interpreter knows (no picture has the ship's code 0).
constexpr std::array<std::uint8_t, 4096> BildTabelle() {
    std::array<std::uint8_t, 4096> t{};
    for (int i = 0; i < 4; ++i) t[vram::bild::PLATZHALTER[i]] = static_cast<std::uint8_t>(CODE_ERSTER_PLATZHALTER + i);
    for (int i = 0; i < 4; ++i) t[vram::bild::ASTEROID[i]] = static_cast<std::uint8_t>(CODE_ERSTER_ASTEROID + i);
    t[vram::bild::UFO] = CODE_UFO;
    t[vram::bild::SYMBOL_SCHIFF] = CODE_SYMBOL;
    for (int i = 0; i < 36; ++i) t[vram::bild::ZEICHEN[i]] = static_cast<std::uint8_t>(CODE_ERSTES_ZEICHEN + i);
    return t;
}
constexpr std::array<std::uint8_t, 4096> BILD_CODE = BildTabelle();

inline std::uint16_t Wort(const std::uint8_t* ram, int i) {
    return static_cast<std::uint16_t>(ram[2 * i] | (ram[2 * i + 1] << 8));
}

// 10 bits of magnitude, negated when bit 0x400 is set.
inline std::int32_t Vorzeichen10(std::uint16_t w) {
    const std::int32_t m = w & 0x3FF;
    return (w & 0x400) ? -m : m;
}

// Adds one radar entry at the next cell. A full list (200 entries) drops the
// entry: the frame goes on, and the window never sees a cell beyond 199.
inline void RadarEintrag(Player2& p, std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t klasse,
                         std::int32_t skalierung) {
    if (p.ObjektRadarElement >= MAX_RADAROBJEKTE) return;
    p.SetzeObjektRadar(code, x, y, klasse, skalierung, p.ObjektRadarElement);
    ++p.ObjektRadarElement;
}

// Generation 00 keeps its last cell empty: room for 54 objects and 6 shots.
// An object or shot beyond that is left out of the memory and takes no list
// number, so the count always equals the list numbers that were stored.
inline bool ObjektPlatz(const Player2& p) { return p.Objektspeicher00Zaehler < MAX_OBJEKTE - 1; }
inline bool SchussPlatz(const Player2& p) { return p.SchussSpeicher00Zaehler < MAX_SCHUESSE - 1; }

}  // namespace

// The parameters are ObjektX, ObjektY, ObjektTyp in the declaration; here they
// are named apart from the object memory's arrays of those names.
void Player2::SetzeObjektRadar(std::int32_t Objekt, std::int32_t X, std::int32_t Y, std::int32_t Typ,
                               std::int32_t ObjektSkalierung, std::int32_t ObjektElement) {
    if (ObjektElement < 0 || ObjektElement >= MAX_RADAROBJEKTE) return;
    ObjektRadar[ObjektElement] = Objekt;
    ObjektRadarX[ObjektElement] = X;
    ObjektRadarY[ObjektElement] = FENSTER_Y_OBEN - Y;
    ObjektRadarTyp[ObjektElement] = Typ;
    ObjektRadarSkalierung[ObjektElement] = ObjektSkalierung;
}

void Player2::InterpretScreen(const FramePacket& packet, GameStatus& game) {
    // Frame start.
    UFOLetztesFrame = UFODiesesFrame;
    UFODiesesFrame = false;
    ObjektRadarElement = 0;
    Objektspeicher00Zaehler = 0;
    SchussSpeicher00Zaehler = 0;
    game.clear();
    int paarung = 0;  // ship lines: 0 none yet, 1 first line seen, 2 ship found
    std::int32_t dx1 = 0, dy1 = 0;

    // Frame test: word 0 only marks a frame and is never decoded.
    const std::uint8_t* ram = packet.vectorram;
    if (ram[1] != 0xE0 && ram[1] != 0xE2) return;

    // Position and scale in force. A picture or shot before the first
    // position instruction takes these start values: (0, 0), scale 0.
    std::int32_t x = 0, y = 0, s = 0;

    // The walk ends at an end instruction or at word 511. A frame without an
    // end instruction gets no end entry, and a two-word instruction that
    // would start in word 511 is not read: nothing beyond the image is read.
    int i = 1;
    while (i < vram::WORDS) {
        const std::uint16_t w = Wort(ram, i);
        const int opcode = w >> 12;

        if (opcode <= 9) {
            // Long vector.
            if (i + 1 >= vram::WORDS) break;
            const std::uint16_t w2 = Wort(ram, i + 1);
            const std::int32_t dy = Vorzeichen10(w);
            const std::int32_t dx = Vorzeichen10(w2);
            const int helligkeit = w2 >> 12;

            if (dx == 0 && dy == 0 && helligkeit == SCHUSS_HELLIGKEIT) {
                if (game.shot_count < GameStatus::MAX_SHOTS) {
                    game.shot_list[game.shot_count].set(x, y);
                    ++game.shot_count;
                }
                RadarEintrag(*this, CODE_SCHUSS, x, y, KLASSE_FIGUR, s);
                if (SchussPlatz(*this)) {
                    ++SchussSpeicher00Anzahl;
                    SetzeSchussSpeicher(0, SchussSpeicher00Anzahl, UNBENUTZT, x, y, true);
                }
                // The first shot while a calibration shot is awaited is taken
                // as the calibration shot. The window may set the flag at any
                // time, so it is tested and cleared in one step.
                bool erwartet = true;
                if (SchiffRichtungKalibrieren.load() &&
                    SchiffRichtungBraucheKalibrierfeuer.compare_exchange_strong(erwartet, false)) {
                    SchiffRichtungKalibrierfeuerX = x;
                    SchiffRichtungKalibrierfeuerY = y;
                }
            }

            const bool schiffLinie = opcode == SCHIFF_OPCODE && helligkeit == SCHIFF_HELLIGKEIT && dx != 0 && dy != 0;
            if (schiffLinie) {
                if (paarung == 0) {
                    dx1 = dx;
                    dy1 = dy;
                    paarung = 1;
                } else if (paarung == 1) {
                    game.ship_visible = true;
                    game.ship_x = x;
                    game.ship_y = y;
                    game.ship_dx = dx1 - dx;
                    game.ship_dy = dy1 - dy;
                    SchiffPositionX = x;
                    SchiffPositionY = y;
                    SchiffRichtungWeitX = dx1 - dx;
                    SchiffRichtungWeitY = dy1 - dy;
                    SchiffRichtungSetzen(SchiffPositionX, SchiffPositionY, SchiffRichtungIndex);
                    paarung = 2;
                    RadarEintrag(*this, CODE_SCHIFF, x, y, KLASSE_FIGUR, s);
                }
                // paarung 2: a frame yields one ship at most.
            } else if (paarung == 1) {
                // Only another long vector breaks a pair.
                paarung = 0;
            }
            i += 2;
        } else if (opcode == 10) {
            // Position.
            if (i + 1 >= vram::WORDS) break;
            const std::uint16_t w2 = Wort(ram, i + 1);
            y = static_cast<std::int32_t>(w & 0x3FF) - 128;
            x = w2 & 0x3FF;
            s = w2 >> 12;
            i += 2;
        } else if (opcode == 12) {
            // Picture call; unknown addresses are skipped.
            const std::int32_t code = BILD_CODE[w & 0xFFF];
            if (IstAsteroidCode(code)) {
                if (game.asteroid_count < GameStatus::MAX_ASTEROIDS) {
                    game.asteroid_list[game.asteroid_count].set(x, y, code, s);
                    ++game.asteroid_count;
                }
                RadarEintrag(*this, code, x, y, code, s);
                if (ObjektPlatz(*this)) {
                    ++Objektspeicher00Anzahl;
                    SetzeObjektspeicher(0, Objektspeicher00Anzahl, UNBENUTZT, x, y, code, s);
                }
            } else if (code == CODE_UFO) {
                // A second saucer in one frame overwrites the first's fields.
                game.saucer_visible = true;
                UFODiesesFrame = true;
                game.saucer_x = x;
                game.saucer_y = y;
                game.saucer_sf = s;
                RadarEintrag(*this, CODE_UFO, x, y, KLASSE_FIGUR, s);
                if (ObjektPlatz(*this)) {
                    ++Objektspeicher00Anzahl;
                    SetzeObjektspeicher(0, Objektspeicher00Anzahl, UNBENUTZT, x, y, CODE_UFO, s);
                }
            } else if (code >= CODE_ERSTER_PLATZHALTER) {
                // A placeholder holds a slot but takes no list number.
                RadarEintrag(*this, code, x, y, KLASSE_PLATZHALTER, s);
                if (ObjektPlatz(*this)) SetzeObjektspeicher(0, MARKE_GEHALTEN, UNBENUTZT, x, y, code, s);
            } else if (code >= CODE_SYMBOL) {
                // The symbol and the characters: radar entries only.
                RadarEintrag(*this, code, x, y, KLASSE_TEXT, s);
            }
            i += 1;
        } else if (opcode == 15) {
            // Short vector.
            i += 1;
        } else {
            // End (11, 13, 14): the end entry closes the radar's last text group.
            RadarEintrag(*this, CODE_ENDE, 0, 0, KLASSE_TEXT, s);
            return;
        }
    }
}
