// Shop.
#pragma once
#include "core/records.h"

void ShopBuy_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
void ShopBuy_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                  keyflag* pKeyFlagst);
void ShopBuy_Release(MainSystem* pMainSystemST, nowarea* pareast);
