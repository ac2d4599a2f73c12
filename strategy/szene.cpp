// The scene builder: matches each object and shot of this frame to the track
// whose flight leads to it, and reads velocities, ages and owners off the
// tracks.
//
// Positions are whole units (the game keeps finer ones and draws them cut
// off), so a position two sightings apart is off by less than one unit each
// way, and over n frames a velocity is known to within 1 / n. A track keeps,
// per axis, the velocities its straight course still allows: each sighting
// narrows them to (way - 1) / n .. (way + 1) / n, with the way unwrapped
// from the course's first sighting. When nothing is left, the course changed
// (a saucer turns): it starts again from the sighting before. The velocity
// is the middle of what is allowed.
#include "strategy/szene.h"

#include <cmath>

#include "aim/vorhersage.h"
#include "screen/radar_liste.h"

namespace {

// Largest step, units per frame, of an object or a shot whose velocity is not
// known yet that still counts as the same one (asteroids and saucers move at
// most a few units a frame, shots about eight).
constexpr double OBJEKT_SCHRITT = 6.0;
constexpr double SCHUSS_SCHRITT = 10.0;
// A sighting within this of where a known track leads to, units, plus what
// the velocity's error adds over the frames, is that track's. Whole-unit
// positions put a sighting up to a unit off either way.
constexpr double FANG = 2.0;
// A saucer may change its course by up to this much per frame between two
// sightings, units per frame: its track catches it on the new course.
constexpr double UFO_WENDE = 2.5;
// A sighting of the track of the same slot this near its prediction is taken
// at once, without a search over the other tracks.
constexpr double SOFORT = 1.5;
// The ship's shots fly faster than this, units per frame (7.875 to 8 per
// axis, at most a fraction of a unit slower on the diagonals); the saucer's
// slower (about 5).
constexpr double SCHUSS_TEMPO_GRENZE = 6.5;
// The ship: a step of more than this per frame, or a gap of more than
// SCHIFF_LUECKE frames, is a new ship or a return from hyperspace.
constexpr double SCHIFF_SCHRITT = 8.0;
constexpr std::int64_t SCHIFF_LUECKE = 3;

bool Gueltig(std::int32_t marke) { return marke != MARKE_LEER && marke != MARKE_GEHALTEN; }

double Quadrat(double x) { return x * x; }

}  // namespace

// ----- Tracks ---------------------------------------------------------------

namespace {

template <class Spur>
void Beginnen(Spur& s, double x, double y, std::int64_t frame) {
    s.aktiv = true;
    s.gesehen = true;
    s.erstFrame = s.ankerFrame = s.letzterFrame = s.vorFrame = frame;
    s.letzteX = x;
    s.letzteY = y;
    s.wegX = s.wegY = s.schrittX = s.schrittY = 0;
    s.vxMin = s.vyMin = -INFINITY;
    s.vxMax = s.vyMax = INFINITY;
}

template <class Spur>
bool Bekannt(const Spur& s) {
    return s.letzterFrame > s.ankerFrame;
}

template <class Spur>
double Vx(const Spur& s) {
    return Bekannt(s) ? 0.5 * (s.vxMin + s.vxMax) : 0.0;
}
template <class Spur>
double Vy(const Spur& s) {
    return Bekannt(s) ? 0.5 * (s.vyMin + s.vyMax) : 0.0;
}
template <class Spur>
double Unsicher(const Spur& s) {
    if (!Bekannt(s)) return INFINITY;
    const double ux = 0.5 * (s.vxMax - s.vxMin), uy = 0.5 * (s.vyMax - s.vyMin);
    return ux > uy ? ux : uy;
}

// The squared distance of (x, y) in `frame` from where the track leads, and
// whether it lies within the track's catch: `schritt` per frame for a track
// without a velocity, FANG and the velocity's error (and `wende` per frame)
// for one with.
template <class Spur>
bool Faengt(const Spur& s, double x, double y, std::int64_t frame, double schritt, double wende, double& d2) {
    const auto dt = static_cast<double>(frame - s.letzterFrame);
    const double px = s.letzteX + Vx(s) * dt, py = s.letzteY + Vy(s) * dt;
    d2 = Quadrat(FaltenX(x - px)) + Quadrat(FaltenY(y - py));
    const double fang =
        Bekannt(s) ? FANG + Unsicher(s) * (static_cast<double>(frame - s.ankerFrame)) + wende * dt : schritt * dt;
    return d2 <= fang * fang;
}

// One allowed interval of an axis after another sighting: the way `weg` over
// `n` frames. False when nothing is left.
bool Eingrenzen(double weg, double n, double& lo, double& hi) {
    const double a = (weg - 1.0) / n, b = (weg + 1.0) / n;
    const double nlo = a > lo ? a : lo, nhi = b < hi ? b : hi;
    if (!(nlo < nhi)) return false;
    lo = nlo;
    hi = nhi;
    return true;
}

// The track seen again at (x, y) in `frame`. When the course it kept allows
// no velocity any more, it starts again from the sighting before.
template <class Spur>
void Fortsetzen(Spur& s, double x, double y, std::int64_t frame) {
    const double sx = FaltenX(x - s.letzteX), sy = FaltenY(y - s.letzteY);
    const double wx = s.wegX + sx, wy = s.wegY + sy;
    const auto n = static_cast<double>(frame - s.ankerFrame);
    double xlo = s.vxMin, xhi = s.vxMax, ylo = s.vyMin, yhi = s.vyMax;
    if (Eingrenzen(wx, n, xlo, xhi) && Eingrenzen(wy, n, ylo, yhi)) {
        s.wegX = wx;
        s.wegY = wy;
        s.vxMin = xlo;
        s.vxMax = xhi;
        s.vyMin = ylo;
        s.vyMax = yhi;
    } else {
        // A new course from the sighting before: the way of this step alone.
        const auto dt = static_cast<double>(frame - s.letzterFrame);
        s.ankerFrame = s.letzterFrame;
        s.wegX = sx;
        s.wegY = sy;
        s.vxMin = s.vyMin = -INFINITY;
        s.vxMax = s.vyMax = INFINITY;
        Eingrenzen(sx, dt, s.vxMin, s.vxMax);
        Eingrenzen(sy, dt, s.vyMin, s.vyMax);
    }
    s.vorFrame = s.letzterFrame;
    s.schrittX = sx;
    s.schrittY = sy;
    s.letzterFrame = frame;
    s.letzteX = x;
    s.letzteY = y;
    s.gesehen = true;
}

// Of the tracks not yet matched that `passt(spur)`, the one whose catch holds
// (x, y) nearest to where it leads; -1 none. `zuerst` is tried first and
// taken at once when it leads within SOFORT.
template <class Spur, int N, class Passt>
int Suchen(const Spur (&spuren)[N], int zuerst, double x, double y, std::int64_t frame, double schritt, double wende,
           Passt&& passt) {
    double d2 = 0;
    if (zuerst >= 0 && spuren[zuerst].aktiv && !spuren[zuerst].gesehen && passt(spuren[zuerst]) &&
        Faengt(spuren[zuerst], x, y, frame, schritt, wende, d2) && d2 <= SOFORT * SOFORT)
        return zuerst;
    int beste = -1;
    double besterD2 = INFINITY;
    for (int k = 0; k < N; ++k) {
        const Spur& s = spuren[k];
        if (!s.aktiv || s.gesehen || !passt(s)) continue;
        if (Faengt(s, x, y, frame, schritt, wende, d2) && d2 < besterD2) {
            besterD2 = d2;
            beste = k;
        }
    }
    return beste;
}

template <class Spur, int N>
int Frei(const Spur (&spuren)[N]) {
    for (int k = 0; k < N; ++k)
        if (!spuren[k].aktiv) return k;
    return -1;
}

// Once a shot has flown, its speed tells whose it is, when the speed's error
// leaves no doubt; until then it stays as judged.
template <class Spur>
Schuetze NachTempo(const Spur& s) {
    if (!Bekannt(s)) return s.von;
    const double vx = Vx(s), vy = Vy(s);
    const double tempo = std::sqrt(vx * vx + vy * vy);
    const double fehler = Unsicher(s) * std::sqrt(2.0);
    if (tempo - fehler > SCHUSS_TEMPO_GRENZE) return Schuetze::Schiff;
    if (tempo + fehler < SCHUSS_TEMPO_GRENZE) return Schuetze::Ufo;
    return s.von;
}

// The first frame from now in which a foreign shot of a known velocity comes
// within SCHUSS_KONTAKT of the ship, within its life; -1 none.
int Ankunft(const SzenenSchuss& z, const Szene& szene) {
    const int rest = LEBENSDAUER_SCHUSS - z.alter - 1;
    if (!z.bekannt || !szene.schiffDa || rest < 0) return -1;
    const Bahn& schiff = szene.schiff;
    return ErsteBeruehrung(z.bahn.x - schiff.x, z.bahn.y - schiff.y, z.bahn.vx - schiff.vx, z.bahn.vy - schiff.vy,
                           SCHUSS_KONTAKT, rest);
}

}  // namespace

// ----- The builder ----------------------------------------------------------

void SzenenBauer::Zaehlen(std::uint8_t frameNummer) {
    if (begonnen_) {
        const auto d = static_cast<std::uint8_t>(frameNummer - nummer_);
        if (d == 0 || d > 128) {
            // Back, or too far ahead to tell: every track starts afresh.
            for (Spur& s : objektSpur_) s.aktiv = false;
            for (Spur& s : schussSpur_) s.aktiv = false;
            schiffAnzahl_ = 0;
            ufoVorher_ = false;
            frame_ += SCHIFF_LUECKE + 1;
        } else {
            frame_ += d;
        }
    } else {
        for (int& k : objektSlotSpur_) k = -1;
    }
    begonnen_ = true;
    nummer_ = frameNummer;
}

void SzenenBauer::Bauen(const RadarKopie& bild, const std::int32_t (&typ)[MAX_OBJEKTE],
                        const std::int32_t (&groesse)[MAX_OBJEKTE], std::uint8_t frameNummer, bool schiffDa,
                        Szene& szene) {
    Zaehlen(frameNummer);
    szene.frame = frame_;
    SchiffFolgen(bild, schiffDa, szene);
    ObjekteFolgen(bild, typ, groesse, szene);
    SchuesseFolgen(bild, szene);
}

void SzenenBauer::SchiffFolgen(const RadarKopie& bild, bool schiffDa, Szene& szene) {
    szene.schiffDa = schiffDa;
    const auto x = static_cast<double>(bild.SchiffPositionX), y = static_cast<double>(bild.SchiffPositionY);
    szene.schiff = Bahn{x, y, 0.0, 0.0};
    szene.schiffBekannt = false;
    szene.schiffVerfolgt = 0;
    szene.schiffSpur = 0;
    if (!schiffDa) return;
    if (schiffAnzahl_ > 0) {
        const std::int64_t luecke = frame_ - schiffFrame_[0];
        const auto weit = SCHIFF_SCHRITT * static_cast<double>(luecke);
        if (luecke < 1 || luecke > SCHIFF_LUECKE || std::fabs(FaltenX(x - schiffX_[0])) > weit ||
            std::fabs(FaltenY(y - schiffY_[0])) > weit)
            schiffAnzahl_ = 0;
    }
    for (int i = Szene::SCHIFF_FENSTER - 1; i > 0; --i) {
        schiffFrame_[i] = schiffFrame_[i - 1];
        schiffX_[i] = schiffX_[i - 1];
        schiffY_[i] = schiffY_[i - 1];
    }
    schiffFrame_[0] = frame_;
    schiffX_[0] = x;
    schiffY_[0] = y;
    if (schiffAnzahl_ < Szene::SCHIFF_FENSTER) ++schiffAnzahl_;
    szene.schiffSpur = schiffAnzahl_;
    for (int i = 0; i < schiffAnzahl_; ++i) {
        szene.schiffVor[i] = static_cast<int>(frame_ - schiffFrame_[i]);
        szene.schiffSpurX[i] = schiffX_[i];
        szene.schiffSpurY[i] = schiffY_[i];
    }
    if (schiffAnzahl_ < 2) return;
    // The way over the positions remembered, step by step across the wrap.
    double wx = 0, wy = 0;
    for (int i = 0; i + 1 < schiffAnzahl_; ++i) {
        wx += FaltenX(schiffX_[i] - schiffX_[i + 1]);
        wy += FaltenY(schiffY_[i] - schiffY_[i + 1]);
    }
    const auto frames = static_cast<double>(frame_ - schiffFrame_[schiffAnzahl_ - 1]);
    szene.schiff.vx = wx / frames;
    szene.schiff.vy = wy / frames;
    szene.schiffBekannt = true;
    szene.schiffVerfolgt = static_cast<int>(frames);
}

void SzenenBauer::ObjekteFolgen(const RadarKopie& bild, const std::int32_t (&typ)[MAX_OBJEKTE],
                                const std::int32_t (&groesse)[MAX_OBJEKTE], Szene& szene) {
    for (Spur& s : objektSpur_) s.gesehen = false;
    int spurVon[MAX_OBJEKTE];
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        spurVon[i] = -1;
        if (!Gueltig(bild.ObjektMarke[1][i]) || !IstZielCode(typ[i])) continue;
        const auto x = static_cast<double>(bild.ObjektX[1][i]), y = static_cast<double>(bild.ObjektY[1][i]);
        const std::int32_t t = typ[i], g = groesse[i];
        const double wende = t == CODE_UFO ? UFO_WENDE : 0.0;
        const int k = Suchen(objektSpur_, objektSlotSpur_[i], x, y, frame_, OBJEKT_SCHRITT, wende,
                             [&](const Spur& s) { return s.typ == t && s.groesse == g; });
        if (k < 0) continue;
        Fortsetzen(objektSpur_[k], x, y, frame_);
        spurVon[i] = k;
    }
    // Tracks not seen again end; objects without a track begin one.
    for (Spur& s : objektSpur_)
        if (!s.gesehen) s.aktiv = false;
    szene.objekte = 0;
    szene.ufo = -1;
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        SzenenObjekt& o = szene.objekt[i];
        o = SzenenObjekt{};
        objektSlotSpur_[i] = -1;
        if (!Gueltig(bild.ObjektMarke[1][i]) || !IstZielCode(typ[i])) continue;
        const auto x = static_cast<double>(bild.ObjektX[1][i]), y = static_cast<double>(bild.ObjektY[1][i]);
        if (spurVon[i] < 0) {
            spurVon[i] = Frei(objektSpur_);
            if (spurVon[i] < 0) continue;  // more objects than slots: cannot happen, the memory has as many
            Spur& neu = objektSpur_[spurVon[i]];
            Beginnen(neu, x, y, frame_);
            neu.typ = typ[i];
            neu.groesse = groesse[i];
        }
        const Spur& s = objektSpur_[spurVon[i]];
        objektSlotSpur_[i] = spurVon[i];
        o.da = true;
        o.art = typ[i] == CODE_UFO ? ObjektArt::Ufo : ObjektArt::Asteroid;
        o.typ = typ[i];
        o.groesse = groesse[i];
        o.radius = Radius(groesse[i]);
        o.toleranz = Toleranz(groesse[i]);
        o.bekannt = Bekannt(s);
        o.bahn = Bahn{x, y, Vx(s), Vy(s)};
        o.verfolgt = static_cast<int>(frame_ - s.ankerFrame);
        o.unsicher = o.bekannt ? Unsicher(s) : 0.0;
        o.alter = static_cast<int>(frame_ - s.erstFrame);
        ++szene.objekte;
        if (o.art == ObjektArt::Ufo) szene.ufo = i;
    }
}

// Where a new shot came from: the saucer of the frame before (or of this
// one) when it is nearer than the ship, else the ship.
Schuetze SzenenBauer::Herkunft(double x, double y, const Szene& szene) const {
    const bool ufo = ufoVorher_ || szene.ufo >= 0;
    if (!ufo) return Schuetze::Schiff;
    const double ux = ufoVorher_ ? ufoX_ : szene.objekt[szene.ufo].bahn.x;
    const double uy = ufoVorher_ ? ufoY_ : szene.objekt[szene.ufo].bahn.y;
    const double ds = Quadrat(FaltenX(x - szene.schiff.x)) + Quadrat(FaltenY(y - szene.schiff.y));
    const double du = Quadrat(FaltenX(x - ux)) + Quadrat(FaltenY(y - uy));
    return du < ds ? Schuetze::Ufo : Schuetze::Schiff;
}

void SzenenBauer::SchuesseFolgen(const RadarKopie& bild, Szene& szene) {
    for (Spur& s : schussSpur_) s.gesehen = false;
    int spurVon[MAX_SCHUESSE];
    for (int j = 0; j < MAX_SCHUESSE; ++j) {
        spurVon[j] = -1;
        if (bild.SchussMarke[1][j] == MARKE_LEER) continue;
        const auto x = static_cast<double>(bild.SchussX[1][j]), y = static_cast<double>(bild.SchussY[1][j]);
        const int k = Suchen(schussSpur_, -1, x, y, frame_, SCHUSS_SCHRITT, 0.0, [](const Spur&) { return true; });
        if (k < 0) continue;
        Fortsetzen(schussSpur_[k], x, y, frame_);
        spurVon[j] = k;
    }
    for (Spur& s : schussSpur_)
        if (!s.gesehen) s.aktiv = false;

    szene.eigeneImFlug = 0;
    szene.fremde = 0;
    for (int j = 0; j < MAX_SCHUESSE; ++j) {
        SzenenSchuss& z = szene.schuss[j];
        z = SzenenSchuss{};
        if (bild.SchussMarke[1][j] == MARKE_LEER) continue;
        const auto x = static_cast<double>(bild.SchussX[1][j]), y = static_cast<double>(bild.SchussY[1][j]);
        if (spurVon[j] < 0) {
            spurVon[j] = Frei(schussSpur_);
            if (spurVon[j] < 0) continue;
            Spur& neu = schussSpur_[spurVon[j]];
            Beginnen(neu, x, y, frame_);
            neu.von = Herkunft(x, y, szene);
        }
        Spur& s = schussSpur_[spurVon[j]];
        s.von = NachTempo(s);
        z.da = true;
        z.von = s.von;
        z.bekannt = Bekannt(s);
        z.bahn = Bahn{x, y, Vx(s), Vy(s)};
        z.alter = static_cast<int>(frame_ - s.erstFrame);
        if (z.von == Schuetze::Schiff) {
            ++szene.eigeneImFlug;
        } else {
            ++szene.fremde;
            z.trifftSchiff = Ankunft(z, szene);
        }
    }
    ufoVorher_ = szene.ufo >= 0;
    if (ufoVorher_) {
        ufoX_ = szene.objekt[szene.ufo].bahn.x;
        ufoY_ = szene.objekt[szene.ufo].bahn.y;
    }
}
