#include "harness/durchlauf.h"

namespace durchlauf {

std::FILE* Stumm() {
    // Never closed: every Player2 of the process may write to it until exit.
    static std::FILE* const nichts = std::fopen("/dev/null", "w");
    return nichts;
}

std::unique_ptr<Player2> Spieler(Strategie strategie, std::FILE* ausgabe, std::uint32_t server_ip) {
    auto p = std::make_unique<Player2>(server_ip, strategie);
    if (ausgabe != nullptr) p->Ausgabe = ausgabe;
    return p;
}

}  // namespace durchlauf
