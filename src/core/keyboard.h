// Keyboard and menu input: the window procedure (game/window_messages.h) writes the raw key
// words of KeyFlagst through keyflag_RawWord; the menu mapping derives the edge-triggered
// menu commands once per frame.
#pragma once
#include <cstdint>

#include "records/records.h"
#include "input.h"

// Runs the start dialog: window or full screen into I_WindowMode; closing it posts the quit
// message, so the program quits before its first frame.
int StartDialogProc();
void keyflag_initialize(keyflag* pKeyFlagst);
void GameLoop_Menu_PlayerOperate(MainSystem* pMainSystemST, keyflag* pKeyFlagst,
                                 const input::JoyState& dijs, int f_Joystick);
// Raw word of a virtual-key code, or null for keys the game does not read.
int* keyflag_RawWord(keyflag* pKeyFlagst, uint32_t vk, bool* repeats);
