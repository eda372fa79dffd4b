// Shop: every plane still for sale stands on its own stand in a row along z, lit by rows of
// lights; a camera circles the selected one. Over the scene lie a rating chart, the money,
// the price and the balance, the plane's name plate and the buy and quit buttons. A purchase
// moves the kind from the stock into the owned planes.
#pragma once
#include <cstdint>

#include "records/records.h"
#include "render/draw2d.h"

// Builds the scene (display planes and stands) and resets the screen.
void ShopBuy_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// One frame: keys, purchase, ratings, camera, drawing.
void ShopBuy_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                  keyflag* pKeyFlagst);
// Buys the selected entry; 1 when the stock is now empty, else 0.
int ShopBuy_Buy(MainSystem* pMainSystemST, nowarea* pareast);
// ShopCurrentPlane := the first display plane of the kind at ShopCursor (unchanged if none).
void Shop_ChagePlane(gfx::Device* pDevice, MainSystem* pMainSystemST);
// Draws and presents the frame.
void ShopBuy_Render(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// The lowest three digits of Value, hundreds at RenderPos.x + 12.
void ShopBuy_Render_Number(gfx::Device* pDevice, MainSystem* pMainSystemST, Pos2 RenderPos,
                           int Value);
// Figure digits of Value (most significant at RenderPos.x + 12), green, or red when f_Color
// is 1.
void ShopBuy_Render_NumberLong(gfx::Device* pDevice, MainSystem* pMainSystemST, Pos2 RenderPos,
                               int64_t Value, int Figure, int f_Color);
// Tears the scene down.
void ShopBuy_Release(MainSystem* pMainSystemST, nowarea* pareast);

// The price of the selected plane in whole money units; false when the entry at the cursor is
// not a plane kind the table holds.
bool ShopBuy_SelectedPrice(MainSystem* pMainSystemST, int64_t* pPrice);
