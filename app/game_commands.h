#pragma once
#include <cstddef>
#include <ostream>
#include <string>

namespace app {

class Host;

/// What the start screen's Play does: a run at grade `grade` with the HUD open (a run in progress
/// is ended first).
void startRun(Host& host, int grade);
/// Stops spawning and returns every creature and prop on the field to the pool; the run goes on.
void quietField(Host& host);
/// Puts a creature of `grade` onto the player through the real trigger path.
void contactCreature(Host& host, int grade);
/// Puts a prop of `kind` ("MaxGrade", "UPEX", "Bomb", "DoubleEX") onto the player.
void contactProp(Host& host, const std::string& kind);
/// Opens the screen `name` through the screen manager, as the game does; a name without a
/// template is a script error.
void openScreen(Host& host, const std::string& name);
/// "name volume pitch" per sound played since the last call.
void printSounds(std::ostream& out);
/// Fails unless the sound `name` was played (or, `played` false, unless it was not) since the last
/// `sounds` or sound check; the sounds played meanwhile are taken, as `sounds` takes them.
void expectSound(const std::string& name, bool played);
/// One line per vibration or haptic since the last call.
void printHaptics(Host& host, std::ostream& out);
/// The show probabilities in force, as one JSON array.
void printRemote(std::ostream& out);
/// The analytics events from index `cursor` on, one JSON object a line; moves `cursor` past them.
void printEvents(std::ostream& out, size_t& cursor);
/// Fails unless the analytics client has recorded an event `name` (with parameter value `value`, if
/// given).
void expectEvent(const std::string& name, const std::string* value);

}  // namespace app
