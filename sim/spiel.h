// The game model of vandor-sim: a ship that shoots asteroids and a saucer on a
// wrapping 1024 x 768 playfield. Pure and deterministic: a seed and the keys of
// each frame decide everything; no clock, no I/O, no allocation after
// construction. One Schritt(keys) is one game frame; Zeichnen writes that
// frame's vector RAM in the display-list format the autopilot decodes.
//
// Units. Positions and velocities are kept in sub-pixels (SUB per pixel), x to
// the right, y upward, like the playfield coordinates of the display list;
// drawn positions are the sub-pixel values divided by SUB, rounded down.
//
// Decisions where the game leaves a choice:
// - A ship shot does NOT inherit the ship's velocity: it flies from the ship's
//   position along the heading of the rotation state it was fired in, at a
//   fixed speed of about 63.5/8 pixels per frame, whatever the ship does.
//   (The autopilot's shot prediction assumes the same.)
// - Rotation state i points along the angle of index i of the heading table
//   (aim/heading_table.h). The shot velocity of each state is the pair of
//   components in eighths of a pixel whose direction comes nearest to that
//   angle, so the flight of a shot shows the table angle to within a few
//   tenths of a degree.
// - The ship keeps its rotation state through hyperspace, death and a new
//   game: a heading counted from the turn keys stays right.
// - Turn keys turn only while the ship is on screen; left and right together
//   cancel. Fire and hyperspace act on the press (a frame with the key after a
//   frame without it).
// - Asteroids and saucers count as destroyed (statistics, points) when the
//   ship destroys them, by a shot or by colliding with them. Saucer shots and
//   the saucer break asteroids too, for no points.
#pragma once

#include <cstdint>

#include "aim/spielregeln.h"
#include "link/packets.h"
#include "screen/radar_liste.h"
#include "sim/zufall.h"

namespace sim {

// The keys byte of a key packet: the link's bits, under the game model's names.
inline constexpr std::uint8_t TASTE_HYPERSPACE = KeysPacket::KEY_HYPERSPACE;
inline constexpr std::uint8_t TASTE_FEUER = KeysPacket::KEY_FIRE;
inline constexpr std::uint8_t TASTE_SCHUB = KeysPacket::KEY_THRUST;
inline constexpr std::uint8_t TASTE_RECHTS = KeysPacket::KEY_RIGHT;
inline constexpr std::uint8_t TASTE_LINKS = KeysPacket::KEY_LEFT;

inline constexpr std::int32_t SUB = SUB_PRO_EINHEIT;           // sub-pixels per pixel
inline constexpr std::int32_t FELD_BREITE = SPIELFELD_BREITE;  // pixels, wraps
inline constexpr std::int32_t FELD_HOEHE = SPIELFELD_HOEHE;    // pixels, wraps

// The object table: asteroid entries first, then the saucer's, then the
// ship's. Drawn in this order every frame.
inline constexpr int MAX_ASTEROIDEN = 27;
inline constexpr int EINTRAG_UFO = MAX_ASTEROIDEN;
inline constexpr int EINTRAG_SCHIFF = MAX_ASTEROIDEN + 1;
inline constexpr int MAX_EINTRAEGE = MAX_ASTEROIDEN + 2;

inline constexpr int MAX_SCHIFFSSCHUESSE = 4;
inline constexpr int MAX_UFOSCHUESSE = 2;
inline constexpr int LEBENSDAUER_SCHIFFSSCHUSS = 70;  // frames
inline constexpr int LEBENSDAUER_UFOSCHUSS = 60;      // frames
inline constexpr int EXPLOSION_STUFE = 4;             // frames per placeholder picture; four pictures
inline constexpr int EXPLOSION_DAUER = 4 * EXPLOSION_STUFE;

// One hyperspace jump in this many does not come back (the ship is lost on
// its return), unless the server is told otherwise.
inline constexpr std::int32_t HYPERSPACE_VERLUST_STANDARD = 16;
inline constexpr std::int32_t MAX_HYPERSPACE_VERLUST = 1000000;

inline constexpr int START_LEBEN = 3;
inline constexpr int EXTRA_LEBEN_PUNKTE = 10000;
inline constexpr int PUNKTE_ASTEROID[3] = {20, 50, 100};  // large, medium, small
inline constexpr int PUNKTE_UFO[2] = {200, 1000};         // large, small
inline constexpr int SKALA_ASTEROID[3] = {SKALA_GROSS, SKALA_MITTEL, SKALA_KLEIN};
inline constexpr int SKALA_UFO[2] = {SKALA_MITTEL, SKALA_KLEIN};

inline constexpr int MAX_SPIELSTAENDE = 4096;  // scores listed in the statistics

// Rules the evaluation's bound is computed from as well (sim/schranke.h).
inline constexpr std::int32_t UFO_PAUSE_MIN = 420, UFO_PAUSE_MAX = 900;  // frames between saucers
inline constexpr std::int32_t WELLEN_PAUSE = 90;  // frames between the last asteroid and the next wave
inline constexpr std::int32_t MAX_WELLE_ASTEROIDEN = 11;
// Large asteroids of wave `welle` (1, 2, ...): 4, 6, 8, 10, then 11.
constexpr std::int32_t AsteroidenDerWelle(std::int32_t welle) {
    return 2 + 2 * welle < MAX_WELLE_ASTEROIDEN ? 2 + 2 * welle : MAX_WELLE_ASTEROIDEN;
}

// Why a ship was lost, the index of Statistik::lebenDurch.
enum Todesursache : int { DURCH_ASTEROID, DURCH_UFO, DURCH_UFOSCHUSS, DURCH_HYPERSPACE, TODESURSACHEN };

enum class Art : std::uint8_t { Frei, Asteroid, Ufo, Schiff, Explosion };

struct Eintrag {
    Art art = Art::Frei;
    std::int32_t x = 0, y = 0;    // sub-pixels
    std::int32_t vx = 0, vy = 0;  // sub-pixels per frame
    std::int32_t groesse = 0;     // asteroid: 0 large, 1 medium, 2 small; saucer: 0 large, 1 small
    std::int32_t bild = 0;        // asteroid picture 0..3
    std::int32_t skala = 0;       // scale of the picture; an explosion keeps the destroyed object's
    std::int32_t zeit = 0;        // explosion: frames shown; saucer: frames flown
};

struct Schuss {
    bool aktiv = false;
    std::int32_t x = 0, y = 0;    // sub-pixels
    std::int32_t vx = 0, vy = 0;  // sub-pixels per frame
    std::int32_t alter = 0;       // frames flown
};

struct Statistik {
    std::int64_t frames = 0;                           // game frames stepped
    std::int32_t spiele = 1;                           // games begun, the running one included
    std::int32_t spielstaende[MAX_SPIELSTAENDE] = {};  // final score of each finished game
    std::int32_t spielstaendeAnzahl = 0;
    std::int32_t lebenVerloren = 0;
    std::int32_t asteroiden[3] = {};  // destroyed by the ship, by size
    std::int32_t ufos[2] = {};        // destroyed by the ship: large, small
    std::int32_t schuesse = 0;        // ship shots fired
    std::int32_t treffer = 0;         // ship shots that hit something
    std::int32_t hyperspace = 0;      // jumps
    std::int32_t hoechstPunkte = 0;

    // Where the frames went. Counted only: nothing of the game reads them.
    std::int32_t wellenBegonnen = 0;  // waves put on the field, the first of each game included
    std::int32_t wellenGeraeumt = 0;  // waves of which no asteroid is left, whoever broke them
    std::int64_t wellenFrames = 0;    // frames from a wave's start to the frame it was cleared, cleared waves added up
    std::int64_t flugFrames = 0;      // frames flown by each ship shot that hit, added up (a hit in its first frame: 1)
    std::int64_t drehFrames = 0;      // frames in which the ship turned a step
    // Frames in which a shot could have gone out (the ship on screen, a slot
    // free, fire not held in the frame before) and none did: nothing on the
    // field to shoot (no asteroid, no saucer), the ship turning, anything else.
    std::int64_t ohneSchussKeinZiel = 0;
    std::int64_t ohneSchussDrehen = 0;
    std::int64_t ohneSchussSonst = 0;
    std::int32_t ufosErschienen = 0;              // saucers the timer brought
    std::int32_t ufosAsteroid = 0;                // saucers broken on an asteroid
    std::int32_t ufosWeg = 0;                     // saucers that crossed the screen and left
    std::int64_t ufoFrames = 0;                   // frames from a saucer's arrival to its end by the ship, added up
    std::int32_t lebenDurch[TODESURSACHEN] = {};  // ships lost, by cause
};

class Spiel {
public:
    explicit Spiel(std::uint64_t seed);

    // One game frame with the keys held in it (bits TASTE_*).
    void Schritt(std::uint8_t tasten);
    // Writes this frame's vector RAM (all 1024 bytes of frame.vectorram);
    // frame number and ping echo are the server's.
    void Zeichnen(FramePacket& frame) const;

    // State, for the server, tests and tools.
    const Eintrag& Objekt(int i) const { return tabelle_[i]; }
    const Schuss& Schiffsschuss(int i) const { return schiffsschuss_[i]; }
    const Schuss& Ufoschuss(int i) const { return ufoschuss_[i]; }
    std::int32_t Richtung() const { return richtung_; }
    bool SchiffDa() const { return tabelle_[EINTRAG_SCHIFF].art == Art::Schiff; }
    std::int32_t Punkte() const { return punkte_; }
    std::int32_t Leben() const { return leben_; }
    bool SpielVorbei() const { return spielVorbeiZeit_ > 0; }
    const Statistik& Bilanz() const { return bilanz_; }
    // Shot velocity of rotation state i, in eighths of a pixel per frame, y up.
    std::int32_t SchussAchtelX(int i) const { return schussVX_[i] / (SUB / 8); }
    std::int32_t SchussAchtelY(int i) const { return schussVY_[i] / (SUB / 8); }

    // Set-up for tests and tools. FeldLeeren removes asteroids, saucer and
    // shots and stops new waves and saucers until WellenZulassen(true).
    void FeldLeeren();
    void WellenZulassen(bool ja) { wellenAn_ = ja; }
    // Puts an asteroid (position in pixels, velocity in sub-pixels per frame)
    // into the first free entry; returns the entry or -1 when the table is full.
    int AsteroidSetzen(std::int32_t x, std::int32_t y, std::int32_t vx, std::int32_t vy, int groesse, int bild);
    // Puts the saucer at a place (pixels), flying with the given velocity.
    void UfoSetzen(std::int32_t x, std::int32_t y, std::int32_t vx, std::int32_t vy, int groesse);
    // Places the ship (pixels), at rest, on screen.
    void SchiffSetzen(std::int32_t x, std::int32_t y);
    // Puts a saucer shot (position in pixels, velocity in sub-pixels per
    // frame) into the first free slot, with no saucer needed; false when both
    // slots fly.
    bool UfoschussSetzen(std::int32_t x, std::int32_t y, std::int32_t vx, std::int32_t vy);
    // One jump in `einsIn` (1..MAX_HYPERSPACE_VERLUST) loses the ship on its
    // return: 1 loses every jump. The draw is the same for every value, so a
    // game with the default is the game it always was.
    void HyperspaceVerlustSetzen(std::int32_t einsIn);
    std::int32_t HyperspaceVerlust() const { return hyperspaceVerlust_; }

private:
    void NeuesSpiel();
    void NeueWelle();
    void SchiffSteuern(std::uint8_t tasten, std::uint8_t gedrueckt);
    void Bewegen();
    void UfoSteuern();
    void Kollisionen();
    void WelleGeraeumt();                // statistics: whether the last asteroid of the wave went in this frame
    void SchussVersaeumt(bool gedreht);  // statistics: a frame in which fire was ready and no shot went
    void Zeitablauf();
    void Zerstoeren(int eintrag, bool vomSchiff);
    void SchiffVerlieren();
    void PunkteGeben(std::int32_t p);
    int FreierAsteroidEintrag() const;
    bool ZentrumFrei() const;
    void ZufallsRichtung(std::int32_t tempo, std::int32_t& vx, std::int32_t& vy);
    static std::int64_t AbstandQuadrat(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by);
    static std::int32_t WickelnX(std::int32_t x);
    static std::int32_t WickelnY(std::int32_t y);

    Zufall zufall_;
    Eintrag tabelle_[MAX_EINTRAEGE];
    Schuss schiffsschuss_[MAX_SCHIFFSSCHUESSE];
    Schuss ufoschuss_[MAX_UFOSCHUESSE];
    Statistik bilanz_;

    // Ship.
    std::int32_t richtung_ = 0;        // rotation state 0..255
    std::uint8_t tastenVorher_ = 0;    // keys of the previous frame, for presses
    bool schub_ = false;               // thrust held in this frame
    std::int32_t hyperspaceZeit_ = 0;  // frames left in hyperspace, 0: not in it
    std::int32_t wartenZeit_ = 0;      // frames left before the ship may come back after a death

    // One return from hyperspace in this many is lost.
    std::int32_t hyperspaceVerlust_ = HYPERSPACE_VERLUST_STANDARD;

    // Game.
    std::int32_t punkte_ = 0;
    std::int32_t leben_ = START_LEBEN;
    std::int32_t naechstesExtraLeben_ = EXTRA_LEBEN_PUNKTE;
    std::int32_t welle_ = 0;            // waves begun in this game
    std::int32_t wellenPause_ = 0;      // frames before the next wave
    std::int32_t spielVorbeiZeit_ = 0;  // frames of "GAME OVER" left, 0: a game runs
    std::int32_t ufoZeit_ = 0;          // frames before the next saucer
    std::int32_t ufoFeuerZeit_ = 0;     // frames before the saucer's next shot
    std::int32_t ufoKursZeit_ = 0;      // frames before the saucer's next change of course
    bool wellenAn_ = true;

    // For the statistics only.
    bool welleOffen_ = false;     // the wave's asteroids are not all gone yet
    std::int64_t welleSeit_ = 0;  // frame count at the wave's start
    std::int64_t ufoSeit_ = 0;    // frame count at the saucer's arrival

    // Tables by rotation state, filled once by the constructor.
    std::int32_t schussVX_[256] = {}, schussVY_[256] = {};  // sub-pixels per frame
    std::int32_t schubX_[256] = {}, schubY_[256] = {};      // acceleration, sub-pixels per frame per frame
    // Ship outline, pixels, y up: blind move from the centre to the rear
    // corner, the two flanks (the pair the decoder reads), the rear edge.
    std::int32_t umriss_[256][4][2] = {};
    // A circle of 256 directions, unit length 4096, for drift and saucer shots.
    std::int32_t kreisX_[256] = {}, kreisY_[256] = {};
};

}  // namespace sim
