// The login screen and the lobby's briefing as the real device draws them from the generated
// pictures: the title, the green labels, the field backgrounds with their texts, the mission
// panel, the team badges and the chat window. TIRVANE_SHOT_DIR keeps the frames.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "battle/object_release.h"
#include "core/objects.h"
#include "core/kinds.h"
#include "files.h"
#include "ui.h"
#include "gl_fixture.h"
#include "network/chat.h"
#include "network/lobby.h"
#include "network/login.h"
#include "network/net_battle.h"
#include "network/network.h"
#include "network/players.h"

namespace {

class NetScreens : public gltest::GlTest {};

struct Pixels {
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    // Texels in the rectangle whose channel c is above v.
    int Count(int x0, int y0, int x1, int y1, int c, int v) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += px[(size_t(y) * w + x) * 4 + c] > v;
        return n;
    }
};

TEST_F(NetScreens, LoginAndBriefing) {
    if (!D()) return;
    ASSERT_EQ(chdir(TIRVANE_DATA), 0) << "no data tree at " TIRVANE_DATA;
    MainSystem* p = MainSystem_Create();
    STPlaneKindDiffSt_Initialize_Main(p);
    STWeaponKindDiffSt_Initialize_Main(p);
    NW_Dialogs_Initialize(D(), p);
    ChatMessage_Initialize(D(), p);
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    NW_NetWork_Tirvane_Initalize(D(), s);
    ASSERT_NE(p->ChatMessageST.LoginST.LoginTexture, nullptr);
    // Stage 0 as the start-up leaves it: texture times vertex colour, alpha too.
    D()->SetTextureStageState(0, gfx::TSS::ColorOp, gfx::TOP_MODULATE);
    D()->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);
    D()->SetTextureStageState(0, gfx::TSS::ColorArg2, gfx::TA_DIFFUSE);
    D()->SetTextureStageState(0, gfx::TSS::AlphaOp, gfx::TOP_MODULATE);
    D()->SetTextureStageState(0, gfx::TSS::AlphaArg1, gfx::TA_TEXTURE);
    D()->SetTextureStageState(0, gfx::TSS::AlphaArg2, gfx::TA_DIFFUSE);

    p->ChatMessageST.LoginST.LoginCursor = 3;
    s->LogoState = 0;
    Login_Render(D(), p);
    if (const char* dir = std::getenv("TIRVANE_SHOT_DIR"); dir && *dir)
        gldebug::SaveBackBuffer(D(), std::string(dir) + "/net_login.png");
    Pixels a;
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &a.px, &a.w, &a.h));
    EXPECT_GT(a.Count(215, 30, 425, 84, 2, 120), 300) << "the title";
    EXPECT_GT(a.Count(110, 150, 206, 176, 1, 80), 300) << "the address label, green";
    EXPECT_GT(a.Count(250, 195, 524, 235, 0, 60), 8000) << "the port field's background";
    EXPECT_LT(a.Count(250, 195, 524, 235, 0, 200), 3000) << "translucent, but for the text";
    EXPECT_GT(a.Count(250, 195, 524, 235, 0, 200), 100) << "the port's text";
    EXPECT_GT(a.Count(540, 17, 622, 33, 0, 60), 50) << "the badge";
    EXPECT_LT(a.Count(20, 380, 620, 470, 0, 40), 100) << "nothing below the buttons";

    // The briefing's team step on the server: two planes with names and badges.
    s->NetworkRole = Role_Server;
    s->LogoState = 1;
    ST_NW_MissionCreate_Briefing& l = s->NW_MissionCreate_BriefingST;
    l.Settings[NW_Set_PlayerNum].Value = 2;
    NW_Battle_PlayerPlane_Create(p);
    std::memcpy(p->pPlaneList->NW_Name, "host", 4);
    std::memcpy(p->pPlaneList->pNext->NW_Name, "guest", 5);
    p->pPlaneList->pNext->NW_Belong = 3;
    NW_DataQueueRecv_PlayerNameToUI(p, s);
    l.LobbyMissionState = 115;
    l.LobbyStep = 24;
    keyflag keys{};
    NW_MissionCreate_Briefing_Main(D(), p, &keys);
    ASSERT_EQ(l.LobbyStep, 124);
    ChatMessage_Create(&p->ChatMessageST, files::Utf8ToCp932("( guest ) よろしく").c_str());
    Chat_Render(D(), p);
    if (const char* dir = std::getenv("TIRVANE_SHOT_DIR"); dir && *dir)
        gldebug::SaveBackBuffer(D(), std::string(dir) + "/net_briefing.png");
    Pixels b;
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &b.px, &b.w, &b.h));
    EXPECT_GT(b.Count(5, 5, 336, 133, 1, 80), 3000) << "the mission panel";
    EXPECT_GT(b.Count(350, 70, 637, 133, 1, 80), 2000) << "the briefing panel";
    EXPECT_GT(b.Count(20, 230, 86, 254, 2, 120), 100) << "plane 1's badge, team 3 blue";
    EXPECT_GT(b.Count(10, 380, 512, 440, 2, 100), 500) << "the chat window with its line";

    MessageUI_Release_Tex(p);
    ChatMessage_Release(p);
    Login_Release_Tex(D(), p);
    NW_NetWork_Tirvane_Release(s);
    NW_Dialogs_Release(D(), p);
    Release_CPlane_All(p, nullptr);
    Release_CWeapon_All(p);
    Release_STPlaneKindDiffSt(p);
    Release_STWeaponKindDiffSt(p);
    MainSystem_Destroy(p);
    ui::ReleaseDeviceObjects();  // the texts' textures go with the device
}

}  // namespace
