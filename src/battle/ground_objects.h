// Ground and sea objects of the mission: their movement and their guns. The objects and their
// chains (a ship, the gun base on it, the gun on the base) live in nowarea's list for one
// mission; a parent always precedes its child in the list.
#pragma once
#include "core/kinds.h"
#include "records/records.h"
#include "dx.h"

// One step of every ground object, in list order: destroyed objects blow up and go with their
// chain; ships turn and choose targets, gun bases turn toward theirs, launchers and machine
// guns raise their barrels and fire. The kinds give each object its behaviour; without them
// (null) the objects only follow their parents.
void movement_OnObject(MainSystem* pMainSystemST, nowarea* pareast, OnObject* pOnObjectST);

// The yaw, in (0, 360] degrees, that faces `to` from `from` (0 along +z, 90 along +x).
float OnObject_Bearing(dx::Vec3 from, dx::Vec3 to);
// The elevation of `to` seen from `from`, degrees, limited to [0, 90].
float OnObject_Elevation(dx::Vec3 from, dx::Vec3 to);
