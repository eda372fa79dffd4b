// The battle camera.
#pragma once
#include "core/records.h"

void CameraSetting_Battle(MainSystem* pMainSystemST, nowarea* pareast);
