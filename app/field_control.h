#pragma once
// Direct control of a run's field for the test driver and tests: silence the spawners and place
// creatures and props exactly where the player is, so the next physics step reports the contact
// through the ordinary trigger path.

#include <optional>
#include <string>

#include "gameplay/data.h"

namespace quorl {

class AIScript;
class PropBase;

/// A run started directly, whatever is on screen: every screen is put away (a boot under way is cut
/// short, the menu set up and nothing played; each screen stops its own timers; every open screen is
/// hidden without its Close), the time scale is 1, and then what the start screen's Play does: a run
/// at grade `grade` with the HUD open (a run in progress is ended first).
/// Throws std::invalid_argument for a grade outside 1..top.
void StartRunAt(int grade);
/// Stops the run's two spawning routines and returns every creature and flying prop to the pool;
/// the run goes on. Throws std::logic_error when no run has been started.
void QuietField();
/// A creature of `grade` on the first lane, moved onto the player's creature.
AIScript* SendCreatureOntoPlayer(int grade);
/// A prop of `kind`, flying across the field, moved onto the player's creature.
PropBase* SendPropOntoPlayer(PropEnum kind);
/// The prop kind of a name ("MaxGrade", "UPEX", "Bomb", "DoubleEX").
std::optional<PropEnum> propKindNamed(const std::string& name);

}  // namespace quorl
