// The heading calibration's upkeep and the fire release, as the standard
// decisions run them in every automatic pass; the strong decisions run the
// same steps (defined in autopilot/decisions.cpp).
#pragma once

class Player2;

// The calibration's check for this pass; a measurement clears the lost-frame
// and jump counts that put the heading in doubt.
void KalibrierungPflegen(Player2& p);

// The fire release moves on by one automatic pass (a release in the pass
// before blocks this one), then the calibration fire: pressed when a
// calibration shot is wanted and the release allows it, counted either way.
void FeuerFreigabeUndKalibrierfeuer(Player2& p);
