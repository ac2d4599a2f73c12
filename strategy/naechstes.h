// An example decision module, a few dozen lines: it turns toward the nearest
// object and fires when the shot along its heading meets it. Written as a
// start for a module of your own (docs/modules.md walks through it); it
// plays far weaker than the standard decisions.
#pragma once

#include "strategy/modul.h"
#include "strategy/stark.h"

class NaechstesZiel final : public Entscheider {
public:
    void Entscheiden(const Lage& lage, Entscheidung& e) override;

private:
    SchussTabelle tabelle_;  // shot velocity by heading index, filled in the first pass
    bool bereit_ = false;
};
