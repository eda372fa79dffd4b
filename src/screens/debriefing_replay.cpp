// Debriefing screen: not built yet (no replay is drawn); the screen state machine leaves it
// on Enter.
#include "screens/debriefing_replay.h"

void Debriefing_Main(gfx::Device*, nowarea*, DB_Status*, keyflag*) {}
