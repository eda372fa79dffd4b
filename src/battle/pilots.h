// Computer pilots: CPlane::MoveCPU and CPlane::MoveCPU_PointOnly (declared with the plane in
// core/objects.h) and the steering helpers they share.
//
// A pilot raises four command flags each frame — push (pf_up, nose down), pull (pf_down, nose
// up), roll left and roll right, a roll flag's value being its strength in percent — and
// adjusts the throttle; the flags then become aileron and elevator commands for the flight
// model, exactly as a human's input would.
#pragma once
#include "core/objects.h"

// Behaviour values (MovePattern) of computer planes.
constexpr int MovePattern_Point = 11;
constexpr int MovePattern_PointAndChase = 12;
constexpr int MovePattern_AttackClose = 21;
constexpr int MovePattern_Attack = 22;
constexpr int MovePattern_PickTarget = 23;
constexpr int MovePattern_Search = 91;
constexpr int MovePattern_ConsortAttack = 1001;
constexpr int MovePattern_ConsortSearch = 1091;
// Aiming modes: steer by rolling and pulling, or by rudder with small corrections.
constexpr int AimMode_Coarse = 100;
constexpr int AimMode_Fine = 110;
// Set while the pilot breaks away toward DetourPoint.
constexpr int DetourState_Active = 10001;

// Aims at pos: sets the command flags, Rudder, AimMode and the throttle. Flag 10 uses the
// throttle bands of a ground attack, any other value those of a dog-fight.
void cpuact_case100_Class(nowarea* pareast, CPlane* pCPlane, int* pf_up, int* pf_down,
                          int* pf_left, int* pf_right, dx::Vec3 pos, int Flag);
// Terrain look-ahead: 1 when it took over the controls this frame (pulling up or rolling
// away), 0 when the way ahead is clear or the probe lies outside the terrain.
int cpuact_case200_Class(MainSystem* pMainSystemST, nowarea* pareast, CPlane* pCPlane, int* pf_up,
                         int* pf_down, int* pf_left, int* pf_right);
// Sets the roll flag that levels the wings.
void cpuact_case001_Class(nowarea* pareast, CPlane* pCPlane, int* pf_up, int* pf_down,
                          int* pf_left, int* pf_right);
// Throttle up; throttle down (toward the middle when slow); throttle toward the middle.
void cpuact_case031_Class(CPlane* pCPlane);
void cpuact_case032_Class(CPlane* pCPlane);
void cpuact_case033_Class(CPlane* pCPlane);
