// The battle camera: eye, look-at point, up vector and field of view for the viewed plane,
// once a frame after the battle step. Cockpit, chase and fly-by while the mission runs; an
// orbit around the viewed plane once it is over (with the result notice and sound, once).
#pragma once
#include "records/records.h"
#include "dx.h"

constexpr int CameraMode_Cockpit = 0;
constexpr int CameraMode_Chase = 1;
constexpr int CameraMode_FlyBy = 2;

void CameraSetting_Battle(MainSystem* pMainSystemST, nowarea* pareast);

// The posture turned about its own up axis by the angle in degrees (nose right for
// positive), computed in double precision; the position row and the fourth column stay.
dx::Matrix* NowMatrixRoationY(dx::Matrix* pOut, dx::Matrix Posture, float ailerondifference);
// The posture turned about its own right axis by the angle in degrees (nose up for positive).
dx::Matrix* NowMatrixRoationZ(dx::Matrix* pOut, dx::Matrix Posture, float aileron);

// Planes whose kind has NameNo 6, 7 or 8 are the large aircraft: the camera keeps farther off.
bool Camera_IsLargeAircraft(const CPlane* pCPlane);
