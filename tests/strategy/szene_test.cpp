// The scene (strategy/szene.h) against the truth: whole lockstep games with
// the simulator's game model in this process, where each object's velocity
// and each shot's owner are read off the model and compared with what the
// scene made of the frames; and small hand-made frames that show what the
// slots of the memories do not keep (a shot that changes its slot, an object
// across the wrap).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "harness/partie.h"
#include "strategy/szene.h"
#include "support/allokationen.h"

namespace {

// A velocity component within this of the model's, units per frame, is right.
constexpr double TEMPO_TOLERANZ = 0.2;
// An object counts toward the share once the scene has followed its course
// this many frames.
constexpr int VERFOLGT_MINDEST = 10;
// The model's position, cut to whole units as it is drawn, within this many
// units of the scene's: the same thing.
constexpr double GLEICH = 1.5;
constexpr int FRAMES = 6000;

struct Zaehlung {
    int objekte = 0, objekteRichtig = 0;    // tracked VERFOLGT_MINDEST frames or more
    int seitZehn = 0, seitZehnRichtig = 0;  // seen since VERFOLGT_MINDEST frames or more, whatever the course
    int schuesse = 0, schuesseRichtig = 0;  // shots matched to one of the model's
    int ohnePartner = 0;                    // shots of the scene the model has none of (or two) at that place
    int fremdeTreffer = 0;                  // saucer shots that the scene saw coming at the ship
    int flagRichtig = 0;                    // shots whose slot's SchussVonSchiff flag names the owner, beside
    int schiff = 0, schiffRichtig = 0;      // passes with the ship's velocity known, and right
};

// A position of the model, in sub-units, as it is drawn: whole units, cut off.
std::int32_t Gezeichnet(std::int32_t sub) { return sub / sim::SUB; }

double Abstand(double ax, double ay, double bx, double by) { return std::hypot(FaltenX(ax - bx), FaltenY(ay - by)); }

// The model's entry at the scene object's place, of its kind; -1 none.
int Eintrag(const sim::Spiel& spiel, const SzenenObjekt& o) {
    const sim::Art art = o.art == ObjektArt::Ufo ? sim::Art::Ufo : sim::Art::Asteroid;
    for (int i = 0; i < sim::MAX_EINTRAEGE; ++i) {
        const sim::Eintrag& e = spiel.Objekt(i);
        if (e.art != art) continue;
        if (Abstand(o.bahn.x, o.bahn.y, Gezeichnet(e.x), Gezeichnet(e.y)) <= GLEICH) return i;
    }
    return -1;
}

void Pruefen(const sim::Spiel& spiel, const RadarKopie& bild, const Szene& szene, Zaehlung& z) {
    for (const SzenenObjekt& o : szene.objekt) {
        if (!o.da || !o.bekannt) continue;
        const int i = Eintrag(spiel, o);
        if (i < 0) continue;
        const sim::Eintrag& e = spiel.Objekt(i);
        const bool richtig = std::fabs(o.bahn.vx - static_cast<double>(e.vx) / sim::SUB) <= TEMPO_TOLERANZ &&
                             std::fabs(o.bahn.vy - static_cast<double>(e.vy) / sim::SUB) <= TEMPO_TOLERANZ;
        if (o.verfolgt >= VERFOLGT_MINDEST) {
            ++z.objekte;
            z.objekteRichtig += richtig ? 1 : 0;
        }
        if (o.alter >= VERFOLGT_MINDEST) {
            ++z.seitZehn;
            z.seitZehnRichtig += richtig ? 1 : 0;
        }
    }
    const sim::Eintrag& modell = spiel.Objekt(sim::EINTRAG_SCHIFF);
    if (szene.schiffBekannt && spiel.SchiffDa()) {
        ++z.schiff;
        const bool richtig = std::fabs(szene.schiff.vx - static_cast<double>(modell.vx) / sim::SUB) <= TEMPO_TOLERANZ &&
                             std::fabs(szene.schiff.vy - static_cast<double>(modell.vy) / sim::SUB) <= TEMPO_TOLERANZ;
        z.schiffRichtig += richtig ? 1 : 0;
    }
    for (int j = 0; j < MAX_SCHUESSE; ++j) {
        const SzenenSchuss& s = szene.schuss[j];
        if (!s.da) continue;
        int schiff = 0, ufo = 0;
        for (int k = 0; k < sim::MAX_SCHIFFSSCHUESSE; ++k) {
            const sim::Schuss& m = spiel.Schiffsschuss(k);
            if (m.aktiv && Abstand(s.bahn.x, s.bahn.y, Gezeichnet(m.x), Gezeichnet(m.y)) <= GLEICH) ++schiff;
        }
        for (int k = 0; k < sim::MAX_UFOSCHUESSE; ++k) {
            const sim::Schuss& m = spiel.Ufoschuss(k);
            if (m.aktiv && Abstand(s.bahn.x, s.bahn.y, Gezeichnet(m.x), Gezeichnet(m.y)) <= GLEICH) ++ufo;
        }
        if (schiff + ufo != 1) {
            ++z.ohnePartner;
            continue;
        }
        ++z.schuesse;
        z.schuesseRichtig += (s.von == Schuetze::Schiff) == (schiff == 1) ? 1 : 0;
        z.flagRichtig += bild.SchussVonSchiff[1][j] == (schiff == 1) ? 1 : 0;
        if (ufo == 1 && s.trifftSchiff >= 0) ++z.fremdeTreffer;
    }
}

struct SzenenFall {
    std::uint64_t seed;
    const char* modul;
    int luecke;  // every this many passes two frames are lost on the way; 0: none
};

// clang-format off
constexpr SzenenFall FAELLE[] = {
    {1, "nearest", 0}, {7, "nearest", 0}, {1979, "nearest", 0}, {101, "nearest", 0}, {103, "nearest", 37},
    {2, "strong", 0}, {3, "strong", 0}, {102, "strong", 0}, {104, "strong", 37},
};
// clang-format on

TEST(Szene, VelocitiesAndOwnersAgreeWithTheGameModel) {
    Zaehlung gesamt;
    long allokationen = 0;
    for (const SzenenFall& f : FAELLE) {
        Strategie s;
        ASSERT_TRUE(Strategie::NachName(f.modul, s)) << f.modul;
        durchlauf::Partie partie(f.seed, s);
        Zaehlung z;
        for (int n = 0; n < FRAMES; ++n) {
            const long vorher = AllokationenBisher();
            partie.Durchlauf(f.luecke > 0 && n % f.luecke == 0 ? 2 : 0);
            if (n >= 10) allokationen += AllokationenBisher() - vorher;
            Pruefen(partie.Spiel(), partie.Spieler(), partie.Spieler().SzeneJetzt(), z);
        }
        std::printf(
            "seed %llu %-8s lost %2d: objects %5d of %5d right (%.2f %%), seen 10+ frames %5d of %5d (%.2f %%), "
            "shots' owners %5d of %5d (%.2f %%; the slot's flag %.2f %%), %d unmatched, %d saucer shots seen "
            "coming; the ship's velocity %.2f %% of %d passes\n",
            static_cast<unsigned long long>(f.seed), f.modul, f.luecke, z.objekteRichtig, z.objekte,
            100.0 * z.objekteRichtig / z.objekte, z.seitZehnRichtig, z.seitZehn, 100.0 * z.seitZehnRichtig / z.seitZehn,
            z.schuesseRichtig, z.schuesse, 100.0 * z.schuesseRichtig / z.schuesse, 100.0 * z.flagRichtig / z.schuesse,
            z.ohnePartner, z.fremdeTreffer, 100.0 * z.schiffRichtig / z.schiff, z.schiff);
        gesamt.objekte += z.objekte;
        gesamt.objekteRichtig += z.objekteRichtig;
        gesamt.seitZehn += z.seitZehn;
        gesamt.seitZehnRichtig += z.seitZehnRichtig;
        gesamt.schuesse += z.schuesse;
        gesamt.schuesseRichtig += z.schuesseRichtig;
    }
    std::printf(
        "all: objects %d of %d right (%.3f %%), seen 10+ frames %d of %d (%.3f %%), shots' owners %d of %d "
        "(%.3f %%)\n",
        gesamt.objekteRichtig, gesamt.objekte, 100.0 * gesamt.objekteRichtig / gesamt.objekte, gesamt.seitZehnRichtig,
        gesamt.seitZehn, 100.0 * gesamt.seitZehnRichtig / gesamt.seitZehn, gesamt.schuesseRichtig, gesamt.schuesse,
        100.0 * gesamt.schuesseRichtig / gesamt.schuesse);
    ASSERT_GT(gesamt.objekte, 10000);
    ASSERT_GT(gesamt.schuesse, 10000);
    EXPECT_GE(gesamt.objekteRichtig, 0.99 * gesamt.objekte);
    EXPECT_GE(gesamt.seitZehnRichtig, 0.99 * gesamt.seitZehn);
    EXPECT_GE(gesamt.schuesseRichtig, 0.99 * gesamt.schuesse);
    EXPECT_EQ(allokationen, 0) << "the passes with the scene allocated";
}

// ----- Hand-made frames -------------------------------------------------------

struct Bild {
    RadarKopie b;
    std::int32_t typ[MAX_OBJEKTE] = {};
    std::int32_t groesse[MAX_OBJEKTE] = {};
    SzenenBauer bauer;
    Szene szene;
    std::uint8_t nummer = 0;

    void Leeren() {
        for (int i = 0; i < MAX_OBJEKTE; ++i) {
            b.ObjektMarke[1][i] = MARKE_LEER;
            typ[i] = 0;
        }
        for (int j = 0; j < MAX_SCHUESSE; ++j) b.SchussMarke[1][j] = MARKE_LEER;
    }
    void Objekt(int slot, int x, int y, std::int32_t code, std::int32_t skala) {
        b.ObjektMarke[1][slot] = slot + 1;
        b.ObjektX[1][slot] = x;
        b.ObjektY[1][slot] = y;
        typ[slot] = code;
        groesse[slot] = skala;
    }
    void Schuss(int slot, int x, int y) {
        b.SchussMarke[1][slot] = slot + 1;
        b.SchussX[1][slot] = x;
        b.SchussY[1][slot] = y;
    }
    // The next frame, `frames` on from the last (more than one: lost on the way).
    void Bauen(int frames = 1) {
        nummer = static_cast<std::uint8_t>(nummer + frames);
        bauer.Bauen(b, typ, groesse, nummer, true, szene);
    }
};

// Two shots whose slots swap from one frame to the next, the saucer's
// coming at the ship: each keeps its own velocity and owner, and the
// saucer's is seen to arrive. An asteroid that drifts across the right edge
// keeps its velocity through the wrap.
TEST(Szene, ShotsThatChangeSlotsAndObjectsAcrossTheWrap) {
    Bild f;
    f.b.SchiffPositionX = 500;
    f.b.SchiffPositionY = 300;
    for (int t = 0; t <= 12; ++t) {
        if (t == 6) continue;  // this frame is lost on the way
        f.Leeren();
        f.Objekt(0, (1015 + 3 * t) % 1024, 100 - t, 2, SKALA_GROSS);  // 3 right, 1 down a frame
        f.Objekt(1, 495, 365 + t, CODE_UFO, SKALA_KLEIN);             // the saucer, 1 up a frame
        // The ship's shot flies right, the saucer's down at the ship; slots
        // 0 and 1 swap every frame.
        f.Schuss(t % 2, 508 + 8 * (t + 1), 300);
        f.Schuss(1 - t % 2, 500, 300 + 5 * (12 - t));
        f.Bauen(t == 7 ? 2 : 1);
    }
    const Szene& s = f.szene;
    ASSERT_TRUE(s.objekt[0].bekannt);
    EXPECT_GE(s.objekt[0].verfolgt, 10);
    EXPECT_NEAR(s.objekt[0].bahn.vx, 3.0, 0.1) << "the wrap unfolded";
    EXPECT_NEAR(s.objekt[0].bahn.vy, -1.0, 0.1);
    EXPECT_EQ(s.ufo, 1);
    EXPECT_EQ(s.objekt[1].art, ObjektArt::Ufo);
    EXPECT_EQ(s.objekt[1].radius, Radius(SKALA_KLEIN));
    const int schiff = 12 % 2, ufo = 1 - schiff;
    EXPECT_EQ(s.schuss[schiff].von, Schuetze::Schiff);
    EXPECT_EQ(s.schuss[ufo].von, Schuetze::Ufo);
    EXPECT_EQ(s.schuss[schiff].alter, 12);
    EXPECT_NEAR(s.schuss[schiff].bahn.vx, 8.0, 0.1);
    EXPECT_NEAR(s.schuss[ufo].bahn.vy, -5.0, 0.1);
    EXPECT_EQ(s.schuss[schiff].trifftSchiff, -1);
    // At the ship's centre now.
    EXPECT_EQ(s.schuss[ufo].trifftSchiff, 0);
    EXPECT_EQ(s.eigeneImFlug, 1);
    EXPECT_EQ(s.fremde, 1);
}

// A saucer flies right at 2 units a frame, then climbs 1 a frame as well:
// a few frames after the turn the scene follows it on the new course, over
// the frames since the turn only. A frame number that goes back starts every
// track afresh.
TEST(Szene, ASaucerThatTurnsIsFollowedOnItsNewCourse) {
    Bild f;
    f.b.SchiffPositionX = 500;
    f.b.SchiffPositionY = 100;
    int x = 100, y = 400;
    for (int t = 0; t < 30; ++t) {
        f.Leeren();
        f.Objekt(3, x, y, CODE_UFO, SKALA_MITTEL);
        f.Bauen();
        if (t == 19) {
            EXPECT_NEAR(f.szene.objekt[3].bahn.vx, 2.0, 0.1);
            EXPECT_NEAR(f.szene.objekt[3].bahn.vy, 0.0, 0.1);
            EXPECT_EQ(f.szene.objekt[3].verfolgt, 19);
        }
        x += 2;
        y += t >= 20 ? 1 : 0;
    }
    const SzenenObjekt& o = f.szene.objekt[3];
    EXPECT_EQ(o.alter, 29) << "the same saucer throughout";
    EXPECT_NEAR(o.bahn.vx, 2.0, 0.2);
    EXPECT_NEAR(o.bahn.vy, 1.0, 0.2);
    EXPECT_LE(o.verfolgt, 9) << "the course since the turn";
    f.nummer = static_cast<std::uint8_t>(f.nummer - 5);
    f.Bauen(0);
    EXPECT_EQ(f.szene.objekt[3].alter, 0);
    EXPECT_FALSE(f.szene.objekt[3].bekannt);
}

}  // namespace
