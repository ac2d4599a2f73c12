#include "bench/umgebung.h"

#include <cstdio>

#include "support/szenen.h"
#ifdef VANDOR_MIT_SIM
#include "sim/spiel.h"
#endif

std::unique_ptr<Player2> StummerSpieler(std::int32_t richtung) {
    static std::FILE* nichts = std::fopen("/dev/null", "w");
    auto p = std::make_unique<Player2>(static_cast<std::uint32_t>(-1), 0);
    if (nichts != nullptr) p->Ausgabe = nichts;
    p->SchiffRichtungIndex = richtung;
    return p;
}

std::vector<FramePacket> VolleSzeneFolge(int anzahl) {
    std::vector<FramePacket> folge(static_cast<std::size_t>(anzahl));
    for (int i = 0; i < anzahl; ++i) VolleSzene(folge[static_cast<std::size_t>(i)], i);
    return folge;
}

std::vector<FramePacket> SchwereFolge(int anzahl) {
    std::vector<FramePacket> folge(static_cast<std::size_t>(anzahl));
    for (int i = 0; i < anzahl; ++i) SchwererFrame(folge[static_cast<std::size_t>(i)], i);
    return folge;
}

std::vector<FramePacket> SimSpielFolge(int anzahl, std::size_t* busiest) {
    std::vector<FramePacket> folge;
#ifdef VANDOR_MIT_SIM
    (void)anzahl;
    (void)busiest;
#else
    (void)anzahl;
    (void)busiest;
#endif
    return folge;
}
