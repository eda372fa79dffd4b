#include "battle/ground_objects.h"

// Not built yet: the ground objects stand still.
void movement_OnObject(MainSystem*, nowarea*, OnObject*) {}
