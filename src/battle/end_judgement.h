// Radio messages, end judgement and reinforcements.
#pragma once
#include "core/records.h"

void EndJadge(MainSystem* pMainSystemST, nowarea* pareast);
void WaitPlanePopJadge(MainSystem* pMainSystemST, nowarea* pareast);
