// Login screen: server or client, the server address, the port and the player name, edited in
// the login edit box (5557) over the field of the chosen line.
#pragma once
#include <string>

#include "records/records.h"

// The dialog with its edit box and the three fields (once at start-up; the fields keep what
// was last entered for the whole run).
void Login_Init(gfx::Device* pDevice, MainSystem* pMainSystemST);
void Login_Release(gfx::Device* pDevice, MainSystem* pMainSystemST);
// On entry to network mode (and the lobby's reload): cursor, mode and choice reset; the login
// and team pictures loaded when still missing.
void Login_Init_Tex(gfx::Device* pDevice, MainSystem* pMainSystemST);
void Login_Release_Tex(gfx::Device* pDevice, MainSystem* pMainSystemST);
// The screen's keys.
void NetWorkMain_MovementCase10(MainSystem* pMainSystemST, keyflag* pKeyFlagst);
// Draws and presents the login frame.
void Login_Render(gfx::Device* pDevice, MainSystem* pMainSystemST);

// Enter in the login box: the text (UTF-8, at most 15 characters) goes to the field of the
// open line (address and port also to the socket wrapper).
void Login_TakeEntry(MainSystem* pMainSystemST, const std::string& utf8);
// CP932 text cut to at most maxBytes bytes, never ending in half a double-byte character.
std::string Login_CutCp932(const std::string& cp932, size_t maxBytes);
