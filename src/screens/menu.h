// Main menu and save slots.
#pragma once
#include "core/records.h"
#include "render/vertex_formats.h"

void Menu_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
void Menu_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, twodimpicRHW* pTitle_MenuST,
               keyflag* pKeyFlagst);
// Carries out a choice: 0 the mission card, 1 the shop (while anything is left to buy), 2 the
// title.
void Menu_MoveFrag(MainSystem* pMainSystemST, int SelectPoint);
