/*
 * Sets up the device, fills the buffers and textures the game draws from, and releases them again.
 * InitD3d comes first because it sets pDevice, which InitFVF then uses to set the drawing states,
 * build the sky and quad buffers and load the textures kept for the run. The TC_ Load and Release
 * pairs bring in and drop the textures of single screens. At the end FreeDx and ReleaseRunBuffers
 * must both run before ReleaseD3d destroys the device. A picture that fails to load stops nothing,
 * whereas a buffer that cannot be made ends the set-up.
 */
#include "core/graphics.h"

#include <cstdio>

#include "core/sound.h"
#include "dx_texture.h"
#include "sys.h"

namespace {

// Owns the device; pDevice is a plain pointer to the same object, set by InitD3d and cleared by
// ReleaseD3d.
std::unique_ptr<gfx::Device> g_device;  // whole run

// The sky dome: 42 vertices in five rings of eight between a bottom and a top point,
// 80 triangles. Its colours hold until the first recolouring from the mission's sky.
bool BuildSkyDome(gfx::Device* device, twodimpic* sky) {
    // The index code below relies on this layout: vertex 0 is the bottom, 1 + 8k + j is point j of
    // ring k, and 41 is the top.
    sky->pVB = device->CreateVertexBuffer(42 * sizeof(SkyVertex), gfx::FVF_SKYVERTEX);
    if (!sky->pVB) return false;
    auto* v = static_cast<SkyVertex*>(sky->pVB->Lock());
    sky->pVertices = v;
    sky->Reserved = 0;
    auto set = [](SkyVertex* p, float x, float y, float z, float c, float u, float t) {
        *p = SkyVertex{x, y, z, 0, 0, 0, dx::ColorValue(c, c, c, 1.0f), u, t};
    };
    set(&v[0], 0.0f, -5.0f, 0.0f, 0.64f, 0.0f, 0.95f);
    // The rings narrow as they rise: k = 0 lies at height 0.1 with radius 5 * cos 15°, about 4.83,
    // and k = 4 at height 4.02 with radius 5 * cos 75°, about 1.29.
    for (int k = 0; k < 5; ++k) {
        // The lowest ring shares the bottom point's grey; the others brighten with height, from
        // about 0.61 at k = 1 to 0.89 at k = 4.
        const float c = k == 0 ? 0.64f : 0.99f - 0.478f * (1.0f - static_cast<float>(k) / 5.0f);
        const float ring = dx::Cos(15.0f * static_cast<float>(k + 1) * dx::DegToRad);
        for (int j = 0; j < 8; ++j) {
            const float a = 45.0f * static_cast<float>(j) * dx::DegToRad;
            set(&v[1 + 8 * k + j], 5.0f * dx::Cos(a) * ring, 0.98f * static_cast<float>(k) + 0.1f,
                5.0f * dx::Sin(a) * ring, c, static_cast<float>(j) / 8.0f,
                1.0f - static_cast<float>(k + 1) / 6.0f);
        }
    }
    set(&v[41], 0.0f, 5.0f, 0.0f, 0.99f, 0.0f, 0.05f);
    sky->pVB->Unlock();

    // 8 bottom, 64 side and 8 top triangles of three indices make 240. If this fails, the vertex
    // buffer stays in the holder, where ReleaseRunBuffers can find it.
    sky->pIB = device->CreateIndexBuffer(240);
    if (!sky->pIB) return false;
    uint16_t* idx = sky->pIB->Lock();
    sky->pIndices = idx;
    int n = 0;
    auto tri = [&](int a, int b, int c) {
        idx[n++] = static_cast<uint16_t>(a);
        idx[n++] = static_cast<uint16_t>(b);
        idx[n++] = static_cast<uint16_t>(c);
    };
    // The modulo closes the ring: j = 7 gives 0, 1, 8, where a plain j + 2 would reach vertex 9 in
    // the next ring.
    for (int j = 0; j < 8; ++j) tri(0, 1 + (j + 1) % 8, 1 + j);
    for (int k = 1; k <= 4; ++k)
        for (int j = 0; j < 8; ++j) {
            // Splits the cell between rings k - 1 and k along one diagonal. For k = 1, j = 0, a =
            // 2, b = 10 and c = 1, giving triangles 2, 10, 1 and 9, 1, 10.
            const int a = 8 * (k - 1) + (j + 1) % 8 + 1;
            const int b = a + 8;
            const int c = 8 * (k - 1) + j + 1;
            tri(a, b, c);
            tri(c + 8, c, b);
        }
    // The highest ring starts at 1 + 8 * 4 = 33.
    for (int j = 0; j < 8; ++j) tri(33 + j, 33 + (j + 1) % 8, 41);
    sky->pIB->Unlock();
    return true;
}

// Corners go top left, top right, bottom left, bottom right; the index pattern in BuildQuadBuffer
// depends on that order. Positions are screen pixels.
void SetQuad(VERTEXRHW* q, float x0, float y0, float x1, float y1, float z, uint32_t color,
             float u0, float v0, float u1, float v1) {
    q[0] = VERTEXRHW{x0, y0, z, 1.0f, color, u0, v0};
    q[1] = VERTEXRHW{x1, y0, z, 1.0f, color, u1, v0};
    q[2] = VERTEXRHW{x0, y1, z, 1.0f, color, u0, v1};
    q[3] = VERTEXRHW{x1, y1, z, 1.0f, color, u1, v1};
}

}  // namespace

// Only the indices are filled here; the caller writes the vertices afterwards.
bool BuildQuadBuffer(gfx::Device* device, twodimpicRHW* h, int quads) {
    h->pVB = device->CreateVertexBuffer(static_cast<uint32_t>(quads) * 4 * sizeof(VERTEXRHW),
                                        gfx::FVF_VERTEXRHW);
    if (!h->pVB) return false;
    // The address stays in the holder past Unlock and InitFVF writes its quads through it, so the
    // vertex memory must not move while the buffer lives.
    h->pVertices = h->pVB->Lock();
    h->pVB->Unlock();
    h->pIB = device->CreateIndexBuffer(static_cast<uint32_t>(quads) * 6);
    if (!h->pIB) return false;
    uint16_t* idx = h->pIB->Lock();
    h->pIndices = idx;
    for (int q = 0; q < quads; ++q) {
        // Quad q owns vertices 4q to 4q + 3. Indices have 16 bits, which limits a buffer to 16384
        // quads; the radar's 500 end at index 1999.
        const auto b = static_cast<uint16_t>(4 * q);
        uint16_t* i = idx + 6 * q;
        // Both triangles run the same way round and share the diagonal from top right to bottom
        // left.
        i[0] = b;
        i[1] = b + 1;
        i[2] = b + 2;
        i[3] = b + 1;
        i[4] = b + 3;
        i[5] = b + 2;
    }
    h->pIB->Unlock();
    return true;
}

gfx::Texture* LoadTexture(gfx::Device* device, const char* path, uint32_t width,
                          uint32_t height, uint32_t levels, uint32_t colorKey) {
    if (!device) return nullptr;
    dx::TextureLoad opt;
    opt.Width = width;
    opt.Height = height;
    opt.Levels = levels;
    opt.ColorKey = colorKey;
    opt.Filter = false;
    // The game draws on without it (untextured, or nothing); the loader names the picture.
    return dx::CreateTextureFromFile(device, path, opt);
}

// Takes the handle's address so that it can be nulled; a second call on the same handle then does
// nothing.
void ReleaseTexture(gfx::Texture** t) {
    if (*t) {
        (*t)->Release();
        *t = nullptr;
    }
}

// I_WindowMode must be settled before this runs. A failure part way keeps what was already made in
// its fields, for ReleaseRunBuffers to release.
long InitD3d(nowarea* a, OnObject* pOnObjectST) {
    gfx::DeviceParams params;
    params.FullScreen = I_WindowMode == 1;
    bool fallback = false;
    g_device = gfx::CreateDevice(params, &fallback);
    // The retry notice appears only when the fallback produced a device; otherwise the failure
    // message below is the only one.
    if (fallback && g_device)
        sys::MessageBox("HALモードでDIRECT3Dデバイスを作成できません\nREFモードで再試行します", "");
    if (!g_device) {
        sys::MessageBox("DIRECT3Dデバイスの作成に失敗しました", "");
        return gfx::E_FAIL;
    }
    pDevice = g_device.get();
    if (params.FullScreen) sys::ShowCursor(false);

    OnObject_Initialize_Main(pDevice, pOnObjectST);

    // InitFVF later turns depth testing and lighting off again; of these three states only
    // specular is left as set here.
    pDevice->SetRenderState(gfx::RS::ZEnable, 1);
    pDevice->SetRenderState(gfx::RS::Lighting, 1);
    pDevice->SetRenderState(gfx::RS::SpecularEnable, 1);

    a->CommRenderTarget = pDevice->CreateRenderTarget(461, 83);
    if (!a->CommRenderTarget) return gfx::E_FAIL;
    // The depth surface is larger than the 461 by 83 target, so it covers every pixel of it.
    a->CommDepthSurface = pDevice->CreateDepthStencilSurface(512, 128);
    if (!a->CommDepthSurface) return gfx::E_FAIL;
    a->CommRenderSurface = a->CommRenderTarget->GetSurfaceLevel0();
    if (!a->CommRenderSurface) return gfx::E_FAIL;
    a->RadarRenderTarget = pDevice->CreateRenderTarget(256, 256);
    if (!a->RadarRenderTarget) return gfx::E_FAIL;
    a->RadarDepthSurface = pDevice->CreateDepthStencilSurface(256, 256);
    if (!a->RadarDepthSurface) return gfx::E_FAIL;
    a->RadarRenderSurface = a->RadarRenderTarget->GetSurfaceLevel0();
    if (!a->RadarRenderSurface) return gfx::E_FAIL;
    return gfx::OK;
}

// Null entries are skipped and released ones cleared, so array slots that were never built are
// fine and a repeated call finds nothing to do.
void ReleaseRunBuffers(MainSystem* p, nowarea* a, twodimpic* t, twodimpicRHW* rhw) {
    auto releaseHolder = [](twodimpic* h) {
        if (h->pVB) h->pVB->Release();
        if (h->pIB) h->pIB->Release();
        *h = twodimpic{};
    };
    for (int i = 0; i < 4; ++i) releaseHolder(&t[i]);
    for (int i = 0; i < 5; ++i) releaseHolder(&rhw[i]);
    for (auto& row : p->TileVertexBuffers)
        for (auto& vb : row)
            if (vb) {
                vb->Release();
                vb = nullptr;
            }
    ReleaseTexture(&a->CommRenderTarget);
    ReleaseTexture(&a->RadarRenderTarget);
    // These surfaces were obtained from the two targets just released, so their pointers are
    // cleared along with them.
    a->CommRenderSurface = a->RadarRenderSurface = nullptr;
    if (a->CommDepthSurface) a->CommDepthSurface->Release();
    if (a->RadarDepthSurface) a->RadarDepthSurface->Release();
    a->CommDepthSurface = a->RadarDepthSurface = nullptr;
}

void ReleaseD3d() {
    // Cleared first, so that pDevice does not point at a destroyed device.
    pDevice = nullptr;
    g_device.reset();
}

int InitFVF(MainSystem* p, nowarea* a, DB_Status*, twodimpic* ptwodimpicst,
            twodimpicRHW* rhw) {
    gfx::Device* d = pDevice;
    // The states suit flat, blended drawing in call order: with no depth test, later quads cover
    // earlier ones, and with no culling, the winding of a triangle does not matter.
    d->SetRenderState(gfx::RS::Lighting, 0);
    d->SetRenderState(gfx::RS::AlphaBlendEnable, 1);
    d->SetRenderState(gfx::RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_INVSRCALPHA);
    d->SetRenderState(gfx::RS::ZEnable, 0);
    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_NONE);
    // Texture and vertex colour are multiplied, alpha included, so a quad's diffuse alpha of 0.5
    // halves the opacity of its picture.
    d->SetTextureStageState(0, gfx::TSS::ColorOp, gfx::TOP_MODULATE);
    d->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);
    d->SetTextureStageState(0, gfx::TSS::ColorArg2, gfx::TA_DIFFUSE);
    d->SetTextureStageState(0, gfx::TSS::AlphaOp, gfx::TOP_MODULATE);
    d->SetTextureStageState(0, gfx::TSS::AlphaArg1, gfx::TA_TEXTURE);
    d->SetTextureStageState(0, gfx::TSS::AlphaArg2, gfx::TA_DIFFUSE);
    // Where the alpha test is on, this drops fully transparent pixels and keeps all others.
    d->SetRenderState(gfx::RS::AlphaRef, 0);
    d->SetRenderState(gfx::RS::AlphaFunc, gfx::CMP_GREATER);

    if (!BuildSkyDome(d, &ptwodimpicst[0])) return static_cast<int>(gfx::E_FAIL);

    // Message window: its frame from the HUD atlas, and the window's render target on screen.
    if (!BuildQuadBuffer(d, &rhw[2], 2)) return static_cast<int>(gfx::E_FAIL);
    {
        auto* q = static_cast<VERTEXRHW*>(rhw[2].pVertices);
        // On the 1024-pixel atlas these coordinates are texels 5 to 464 and 936 to 1018, that is
        // 459 by 82, the same as the quad on screen, so the frame is drawn unscaled.
        SetQuad(q, 2, 0, 461, 82, 1.0f, dx::ColorValue(1, 1, 1, 1), 0.0048828125f, 0.9140625f,
                0.453125f, 0.994140625f);
        // 638 - 177 = 461, the width of CommRenderTarget; the diffuse alpha makes the window half
        // transparent.
        SetQuad(q + 4, 177, 2, 638, 86, 1.0f, dx::ColorValue(1, 1, 1, 0.5f), 0.001f, 0.0f, 1.0f,
                1.0f);
    }
    // Radar: panel, backdrop, and 498 blips filled each frame.
    if (!BuildQuadBuffer(d, &rhw[4], 500)) return static_cast<int>(gfx::E_FAIL);
    {
        auto* q = static_cast<VERTEXRHW*>(rhw[4].pVertices);
        // On a 256-pixel texture the coordinates are 5 and 251, the bounds of the backdrop quad
        // below, so the margin outside them is cut off.
        SetQuad(q, 10, 210, 260, 460, 0.5f, dx::ColorValue(1, 1, 1, 1), 0.01953125f, 0.01953125f,
                0.98046875f, 0.98046875f);
        // All four corners share one texture point, so the quad gets an even colour.
        SetQuad(q + 4, 5, 5, 251, 251, 1.0f, dx::ColorValue(0, 0.8f, 0, 0.65f), 0.0f,
                0.1708984375f, 0.0f, 0.1708984375f);
    }

    static const char* const kMapTextures[5] = {
        "MapTexture/Sea_Base.png", "MapTexture/Green_Base.PNG", "MapTexture/Sand_Base.png",
        "MapTexture/City_Base.png", "MapTexture/Rock_Base.png"};
    // Only the first texture gets a full mip chain; the other four have a single level.
    for (int i = 0; i < 5; ++i) p->MapTexture[i] = LoadTexture(d, kMapTextures[i], 512, 512, i == 0 ? 0 : 1);

    struct BattleTex {
        const char* file;
        uint32_t w, h;
    };
    // The position in this table is the index in BattleTexture, so inserting a row shifts all
    // later ones.
    static const BattleTex kBattle[18] = {
        {"picture/shadow.PNG", 64, 64},          {"picture/LightC.png", 64, 64},
        {"picture/Sky01.jpg", 512, 512},         {"picture/Smoke.PNG", 64, 64},
        {"picture/Explosion.PNG", 512, 512},     {"picture/hud1.PNG", 1024, 1024},
        {"picture/Container.PNG", 32, 32},       {"picture/ContainerNoLock.PNG", 32, 32},
        {"picture/ContainerCircle.PNG", 32, 32}, {"picture/FellSpotCircle.PNG", 64, 64},
        {"picture/FellSpotLine.PNG", 8, 128},    {"picture/Weapon00.PNG", 32, 64},
        {"picture/Weapon01.PNG", 32, 64},        {"picture/Weapon02.PNG", 32, 64},
        {"picture/Cloud.PNG", 256, 256},         {"picture/Smoke_Explosion.PNG", 512, 512},
        {"picture/ObjectName01.PNG", 512, 256},  {"picture/Burner.PNG", 64, 64},
    };
    for (int i = 0; i < 18; ++i)
        a->BattleTexture[i] = LoadTexture(d, kBattle[i].file, kBattle[i].w, kBattle[i].h);

    p->OptionTexture = LoadTexture(d, "picture/Option.PNG", 512, 256, 0, dx::COLORKEY_MAGENTA);
    p->AccessoryTexture = LoadTexture(d, "picture/Accessory01.PNG", 256, 128);
    return 0;
}

// Undoes the texture loading of InitFVF and hands the sounds to their own release; the buffers and
// render targets stay for ReleaseRunBuffers.
void FreeDx(MainSystem* p, nowarea* a, twodimpic*, twodimpicRHW*) {
    ReleaseTexture(&p->OptionTexture);
    ReleaseTexture(&p->AccessoryTexture);
    for (auto& t : p->MapTexture) ReleaseTexture(&t);
    for (auto& t : a->BattleTexture) ReleaseTexture(&t);
    SoundBuffer_Release_FreeDx(p, a);
}

// The Load functions overwrite their handles without releasing them, so the matching Release must
// come before another Load.
void TC_Title_Load(gfx::Device* d, MainSystem* p) {
    p->TitleTexture = LoadTexture(d, "picture/Title1.PNG", 512, 512, 0, dx::COLORKEY_MAGENTA);
    p->TitleMenuTexture = LoadTexture(d, "picture/Title_Menu.PNG", 128, 128);
}
void TC_Title_Release(gfx::Device*, MainSystem* p) {
    ReleaseTexture(&p->TitleTexture);
    ReleaseTexture(&p->TitleMenuTexture);
}

void TC_GameMenu_Load(gfx::Device* d, MainSystem* p) {
    p->MenuTexture[0] = LoadTexture(d, "picture/MainMenu.PNG", 512, 512);
    p->MenuTexture[1] = LoadTexture(d, "picture/SquareLine.PNG", 32, 32);
    p->MenuTexture[2] = LoadTexture(d, "picture/DegitalScreenLine.PNG", 1, 8);
}
void TC_GameMenu_Release(gfx::Device*, MainSystem* p) {
    for (auto& t : p->MenuTexture) ReleaseTexture(&t);
}

void TC_Briefing_Load(gfx::Device* d, MainSystem* p) {
    static const struct {
        const char* file;
        uint32_t w, h;
    } kSet[8] = {
        {"picture/plane_select01.PNG", 1024, 1024},
        {"picture/plane_select02.PNG", 1024, 1024},
        {"picture/PlaneSelect_Objects.PNG", 1024, 1024},
        {"picture/PlaneSelect_PlaneName001.PNG", 1024, 1024},
        {"picture/PlaneSelect_BodyPos.png", 256, 32},
        {"picture/PlaneSelect_BodyPro.png", 256, 32},
        {"picture/PlaneSelect_PSPPText.png", 128, 64},
        {"picture/PlaneSelect_PSPPPointer.png", 32, 64},
    };
    // The order of kSet fixes the index of each picture in PlaneSelectTexture.
    for (int i = 0; i < 8; ++i) p->PlaneSelectTexture[i] = LoadTexture(d, kSet[i].file, kSet[i].w, kSet[i].h);
}
void TC_Briefing_Release(gfx::Device*, MainSystem* p) {
    for (auto& t : p->PlaneSelectTexture) ReleaseTexture(&t);
}

// These two handles live in DB_Status, not in MainSystem like the other screens' textures.
void TC_Debriefing_Load(gfx::Device* d, MainSystem*, DB_Status* db) {
    db->DBGroundTexture = LoadTexture(d, "picture/DB_Surfase.PNG", 512, 512);
    db->DBPanelTexture = LoadTexture(d, "picture/DB_Show.PNG", 1024, 1024);
}
void TC_Debriefing_Release(gfx::Device*, MainSystem*, DB_Status* db) {
    ReleaseTexture(&db->DBGroundTexture);
    ReleaseTexture(&db->DBPanelTexture);
}

// Loads the same picture as PlaneSelectTexture[3] under a handle of its own, so either screen can
// release its copy independently.
void TC_Shop_Load(gfx::Device* d, MainSystem* p) {
    p->ShopST.ShopPlaneNameTexture =
        LoadTexture(d, "picture/PlaneSelect_PlaneName001.PNG", 1024, 1024);
}
void TC_Shop_Release(gfx::Device*, MainSystem* p) { ReleaseTexture(&p->ShopST.ShopPlaneNameTexture); }
