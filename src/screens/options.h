// Options panel (over the pause menu).
#pragma once
#include "core/records.h"

void Option_Key(MainSystem* pMainSystemST, keyflag* pKeyFlagst);
