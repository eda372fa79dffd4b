// Flight input and the joystick: the pad's set-up, one frame of the player's flight input
// (KeyFlagOperateAll) from the keyboard words and the pad, and the battle's direct inputs
// (camera mode, map view, cockpit look, pause).
#pragma once
#include <cstdint>

#include "records/records.h"
#include "records/vertex_formats.h"

// Size of a flight input frame on the wire.
constexpr int KEYFLAG_OPERATE_ALL_BYTES = 24;
// The camera button of the pad (fixed).
constexpr int PadButtonCamera = 11;
// The stick's dead zone for pitch and roll, and for the cockpit look (axis units, -1000..1000).
constexpr int32_t StickDeadZone = 250;
constexpr int32_t LookDeadZone = 500;

// Opens the first game controller and keeps its capabilities; 1 when one is ready
// (pJoystickDevice set), 0 otherwise (the game runs on the keyboard alone).
int InitD3irectInput(MainSystem* pMainSystemST);

// Sets every byte of the record to 0, padding included (the record goes on the wire).
void Initialize_KeyFlagOperateAll(KeyFlagOperateAll* pKeyFlagOperateAll);
// The record's 24 wire bytes, little-endian, field by field: bytes 0-3 zero, the four floats
// at 4, 8, 12 and 16, the three commands at 20, 21 and 22, byte 23 zero.
void KeyFlagOperateAll_ToBytes(const KeyFlagOperateAll& k, uint8_t out[KEYFLAG_OPERATE_ALL_BYTES]);
// The record from its wire bytes; the reserved and padding bytes are not read (they are 0 in
// the record).
KeyFlagOperateAll KeyFlagOperateAll_FromBytes(const uint8_t in[KEYFLAG_OPERATE_ALL_BYTES]);

// The next camera mode: cockpit → chase → fly-by → cockpit.
int CameraMode_Next(int CameraMode);

// The battle's player input for one frame: KeyFlagOperateAllST rebuilt from zero, the
// command latches, the camera mode, the map view, the cockpit look and the pause.
void GameLoop_MainFlag1000_PlayerOperate(gfx::Device* pDevice, MainSystem* pMainSystemST,
                                         nowarea* pareast, twodimpic* ptwodimpicst,
                                         keyflag* pKeyFlagst, const input::JoyState& dijs,
                                         int f_Joystick, uint32_t Time_Now);
