// End judgement and reinforcements: not built yet; a mission never ends by its conditions.
#include "battle/end_judgement.h"

void EndJadge(MainSystem*, nowarea*) {}
void WaitPlanePopJadge(MainSystem*, nowarea*) {}
