// An example decision module, a few dozen lines: it turns toward the heading
// whose shot meets the nearest object soonest, fires when the shot along its
// heading meets any object, and jumps when something is about to touch the
// ship. It reads only the scene (strategy/szene.h) and the intercept
// (aim/abfang.h). Written as a start for a module of your own
// (docs/modules.md walks through it); it plays stronger than the standard
// decisions and weaker than the strong ones.
#pragma once

#include "aim/abfang.h"
#include "strategy/modul.h"

class NaechstesZiel final : public Entscheider {
public:
    void Entscheiden(const Lage& lage, Entscheidung& e) override;

private:
    SchussTabelle tabelle_;  // shot velocity by heading index, filled in the first pass
    bool bereit_ = false;
};
