// A closed-loop test pilot for the headless runner: once a battle runs it reads the player's
// plane, the other planes, the ground objects, the missiles and the mission's end conditions,
// and queues key presses, as a player at the keyboard would. From the end conditions of the
// current stage it picks its task: shoot down the mission's target planes or a named plane,
// keep a friendly plane alive (stay near it and engage whatever attacks it), destroy the
// marked ground objects and ships (missiles where a seeker can hold them, level bombing runs
// where it cannot), or fly past the coordinate that decides the mission. Throughout it breaks
// away from missiles coming at it and keeps clear of the ground. It never writes game state;
// everything it does arrives through the key messages.
//
// Environment (read at the first call):
//   AUTOPILOT_TRACE=1     one line of the pilot's view on stderr every 60 battle frames
//   AUTOPILOT_MENUS=1     between battles it also walks the menus (decide every 30 frames:
//                         debriefing, main menu, mission card, briefing, plane selection), so
//                         one run flies mission after mission; each battle's start and end and
//                         each debriefing go to stderr as "autopilot: ..." lines
//   AUTOPILOT_BATTLES=N   with the menus: after the N-th battle has ended, Escape at the next
//                         main menu (the run ends)
//   AUTOPILOT_DELAY=F     with the menus: no decide before frame F (the frames spent on the
//                         title decide the random draws, so each F flies another course)
//   AUTOPILOT_IDLE=A,B    on missions A and B the pilot keeps flying but does not fight (to
//                         reach a mission's other outcome)
//   AUTOPILOT_BOMBS=1     ground objects are bombed even where a missile could hold them
#pragma once
#include <cstdint>

namespace autopilot {

// Called after each frame with its number; keys queued here act in the next frame.
void Step(uint32_t frame, bool trace);

}  // namespace autopilot
