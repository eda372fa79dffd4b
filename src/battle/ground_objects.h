// Ground and sea objects of the mission: their movement and their guns.
#pragma once
#include "core/kinds.h"
#include "core/records.h"

// One step of every ground object, in list order.
void movement_OnObject(MainSystem* pMainSystemST, nowarea* pareast, OnObject* pOnObjectST);
