// Main menu and save slots: the hub of the single-player campaign. Five items (mission, shop,
// save, load, title) on the left; choosing one opens its panel to the right: for mission, shop
// and title two captions (go ahead, back), for save and load the five save slots with their
// date and money, then a confirmation (go ahead, back) and a result box. A 2-D screen on black
// with a drifting grid and scan line over it. Its state lives in MainSystem (Menu* fields,
// reset on every entry to the menu).
#pragma once
#include <cstdint>

#include "records/records.h"
#include "render/draw2d.h"
#include "records/vertex_formats.h"

// MenuLevel values.
constexpr int MenuLevel_Items = 0;
constexpr int MenuLevel_Panel = 1;
constexpr int MenuLevel_Confirm = 2;
constexpr int MenuLevel_Result = 3;
// MenuItem values.
constexpr int MenuItem_Mission = 0;
constexpr int MenuItem_Shop = 1;
constexpr int MenuItem_Save = 2;
constexpr int MenuItem_Load = 3;
constexpr int MenuItem_Title = 4;

// Level 0 on the mission item, both sub-cursors 0, both panels closed, opening 0.05 a frame.
void Menu_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// One menu frame: keys, the panels' opening, drawing. pTitle_MenuST is not used.
void Menu_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, twodimpicRHW* pTitle_MenuST,
               keyflag* pKeyFlagst);
// The keys of one frame, by the level the frame starts at. Every key that acts plays the cursor
// sound and is marked seen; keys a level does not use are left alone. The second caption of a
// panel and of the confirmation goes back one level, like left or cancel.
void Menu_KeyMovement(MainSystem* pMainSystemST, keyflag* pKeyFlagst);
// Carries out a choice: 0 the mission card (when the mission's directory exists; else a
// console message and the menu stays), 1 the shop (while anything is left to buy), 2 the
// title.
void Menu_MoveFrag(MainSystem* pMainSystemST, int SelectPoint);
// Draws and presents the frame.
void Menu_Render_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, twodimpicRHW* pTitle_MenuST);
// Draws the lowest `Figure` decimal digits of |Num| (leading zeros drawn) from the menu
// picture's 8×10 digit strip, right to left: the ones digit's top-left corner at
// RenderTopLeftFg1, each further digit 8 pixels to the left.
void Menu_Render_Num(gfx::Device* pDevice, MainSystem* pMainSystemST, Pos2 RenderTopLeftFg1,
                     Color4 Color, int64_t Num, int Figure);

// The lowest seven digits of money truncated toward zero, as the panels show it (*negative set
// for a debt, which the panels draw in red: the digit strip has no minus sign).
int64_t Menu_MoneyShown(double Money, bool* negative);
// The blinking cursor's alpha at a time of the millisecond clock: a triangle wave of 500 ms.
float Menu_BlinkAlpha(uint32_t time);
