#include "bench/umgebung.h"

#include <cstdio>
#include <cstdlib>
#include <random>

#include "support/szenen.h"
#ifdef VANDOR_MIT_SIM
#include "harness/partie.h"
#include "sim/spiel.h"
#endif

std::unique_ptr<Player2> StummerSpieler(std::int32_t richtung) {
    auto p = durchlauf::Spieler();
    p->SchiffRichtungIndex = richtung;
    return p;
}

std::vector<FramePacket> SchwereFolge(int anzahl) {
    std::vector<FramePacket> folge(static_cast<std::size_t>(anzahl));
    for (int i = 0; i < anzahl; ++i) SchwererFrame(folge[static_cast<std::size_t>(i)], i);
    return folge;
}

std::vector<FramePacket> SimSpielFolge(int anzahl, std::size_t* busiest) {
    std::vector<FramePacket> folge;
#ifdef VANDOR_MIT_SIM
    // In lockstep, as vandor-sim plays with one frame per key packet: the
    // keys of each pass step the model, and the frame it then draws is the
    // next pass's.
    folge.resize(static_cast<std::size_t>(anzahl));
    durchlauf::Partie partie(1979u);
    const Player2* p = &partie.Spieler();
    std::int32_t meiste = -1;
    for (std::size_t n = 0; n < folge.size(); ++n) {
        partie.Durchlauf();
        folge[n] = partie.Frame();
        if (p->ObjektRadarElement > meiste) {
            meiste = p->ObjektRadarElement;
            if (busiest != nullptr) *busiest = n;
        }
    }
#else
    (void)anzahl;
    (void)busiest;
#endif
    return folge;
}

bool SimVollsterFrame(FramePacket& frame) {
#ifdef VANDOR_MIT_SIM
    auto spiel = std::make_unique<sim::Spiel>(1979u);
    spiel->FeldLeeren();  // and no new waves
    std::mt19937 zufall(7u);
    auto gleich = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(zufall); };
    for (int i = 0; i < sim::MAX_ASTEROIDEN; ++i) {
        // Away from the ship, slow, of all sizes.
        const int x = gleich(0, 1023), y = gleich(0, 767);
        if (std::abs(x - 512) < 200 && std::abs(y - 384) < 200) {
            --i;
            continue;
        }
        spiel->AsteroidSetzen(x, y, gleich(-96, 96), gleich(-96, 96), i % 3, i % 4);
    }
    spiel->UfoSetzen(60, 600, 256, 0, 0);
    spiel->SchiffSetzen(512, 384);

    auto p = StummerSpieler();
    GameStatus game;
    FramePacket bild{};
    std::int32_t meiste = -1;
    for (int n = 0; n < 400; ++n) {
        // Fire acts on a press: every other frame, turning now and then.
        std::uint8_t tasten = n % 2 ? sim::TASTE_FEUER : 0;
        if (n % 16 < 4) tasten = static_cast<std::uint8_t>(tasten | sim::TASTE_LINKS);
        spiel->Schritt(tasten);
        spiel->Zeichnen(bild);
        p->InterpretScreen(bild, game);
        p->Objektspeicher00Anzahl = 0;
        p->SchussSpeicher00Anzahl = 0;
        if (p->ObjektRadarElement > meiste) {
            meiste = p->ObjektRadarElement;
            frame = bild;
        }
    }
    return true;
#else
    (void)frame;
    return false;
#endif
}
