#include "harness/durchlauf.h"

namespace durchlauf {

std::FILE* Stumm() {
    // Never closed: every Player2 of the process may write to it until exit.
    static std::FILE* const nichts = std::fopen("/dev/null", "w");
    return nichts;
}

std::unique_ptr<Player2> Spieler(const Strategie& strategie, std::FILE* ausgabe) {
    auto p = std::make_unique<Player2>(strategie);
    if (ausgabe != nullptr) p->Ausgabe = ausgabe;
    return p;
}

}  // namespace durchlauf
