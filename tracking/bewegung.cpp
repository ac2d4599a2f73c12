// Motion estimates and the screen wrap.
//
// A slot's motion is its displacement between generation 10 and generation 01
// (nine frames apart), taken only while it changes by less than a bound from
// one frame to the next; a jump resets it to 0. The estimate does not wrap.
#include "autopilot/player2.h"
#include "screen/radar_liste.h"

namespace {

// Largest change of an estimate, in coordinate units, that is still taken:
// objects and shots. Strict bounds: a change of exactly the bound resets.
constexpr double SPRUNG_OBJEKT = 50.0;
constexpr double SPRUNG_SCHUSS = 75.0;

// One axis of one slot. d is the int32 difference made float32, compared in
// double precision against the stored float32 value. (The difference wraps
// like a 32-bit register rather than overflow; decoded positions are far
// from that.)
inline float Glaetten(float p, std::int32_t neu, std::int32_t alt, double sprung) {
    const auto diff = static_cast<std::int32_t>(static_cast<std::uint32_t>(neu) - static_cast<std::uint32_t>(alt));
    const float d = static_cast<float>(diff);
    const double pd = p;
    const double dd = d;
    return (pd - sprung < dd && dd < pd + sprung) ? d : 0.0f;
}

// The representative of v modulo periode in [-periode/2, periode/2 - 1]: the
// same value as adding or subtracting the period until it lies there, without
// the long loop for values far out.
inline std::int32_t Falten(std::int32_t v, std::int64_t periode) {
    const std::int64_t halb = periode / 2;
    std::int64_t m = (static_cast<std::int64_t>(v) + halb) % periode;
    if (m < 0) m += periode;
    return static_cast<std::int32_t>(m - halb);
}

}  // namespace

void Player2::Objektgeschwindigkeiten() {
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        ObjektPPF_X[i] = Glaetten(ObjektPPF_X[i], Objektspeicher01_X[i], Objektspeicher10_X[i], SPRUNG_OBJEKT);
        ObjektPPF_Y[i] = Glaetten(ObjektPPF_Y[i], Objektspeicher01_Y[i], Objektspeicher10_Y[i], SPRUNG_OBJEKT);
    }
}

void Player2::Schussgeschwindigkeiten() {
    for (int i = 0; i < MAX_SCHUESSE; ++i) {
        SchussPPF_X[i] = Glaetten(SchussPPF_X[i], SchussSpeicher01_X[i], SchussSpeicher10_X[i], SPRUNG_SCHUSS);
        SchussPPF_Y[i] = Glaetten(SchussPPF_Y[i], SchussSpeicher01_Y[i], SchussSpeicher10_Y[i], SPRUNG_SCHUSS);
    }
}

// Into -512..511: the playfield is 1024 wide and wraps left to right.
std::int32_t Player2::NormalisierenX(std::int32_t WertX) { return Falten(WertX, SPIELFELD_BREITE); }

// Into -384..383: the playfield is 768 high and wraps bottom to top.
std::int32_t Player2::NormalisierenY(std::int32_t WertY) { return Falten(WertY, SPIELFELD_HOEHE); }
