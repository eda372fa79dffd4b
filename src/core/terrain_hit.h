// The simulation's questions to the terrain: does a vertical ray from a point meet the ground,
// and how far away; and the angle between two directions.
//
// The height grid HeightGrid[x][z] has a vertex every 500 units (world (500·i, h, 500·j)); a
// cell of 1000 × 1000 holds 3 × 3 vertices and is cut into four quadrants of two triangles
// each, all sharing the cell's centre vertex. These results decide crashes, the computer
// pilots' terrain look-ahead and weapon impacts, so every peer must compute the same bits:
// only the game's own maths (dx::) is used here.
#pragma once
#include "records/records.h"
#include "dx.h"

// Looking down (Lay_DownOrUp −1) or up (1) from Point. 1 on a hit with the distance written to
// *pDest (the height above the ground, or the depth below it); 0 on no hit, *pDest unchanged.
// A point outside the grid (or with a coordinate that is not a finite number) is no hit. A
// point more than 1000 above its cell's centre vertex is a hit at distance 10000 without a
// ray being cast (callers treat 1000 or more as far away).
int HitJudge_PointToMapV(MainSystem* pMainSystemST, dx::Vec3 Point, float* pDest, int Lay_DownOrUp);

// The same for contact tests close to the ground, except that a point more than 100 above its
// cell's centre vertex writes 0 and is no hit.
int HitJudge_PointToMapV_TouchDown(MainSystem* pMainSystemST, dx::Vec3 Point, float* pDest,
                                   int Lay_DownOrUp);

// Angle between the directions of two vectors in degrees, 0 to 180.
float veca_vecb_angleall(dx::Vec3 veca, dx::Vec3 vecb);
