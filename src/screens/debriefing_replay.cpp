// Debriefing screen and replay: the replay clock over the samples taken during the mission,
// the replay picture (ground, arrowheads with shadows and ribbon trails, ground objects,
// wreck marks) and the result panel with the kill table.
#include "screens/debriefing_replay.h"

#include "battle/object_release.h"
#include "records/vertex_formats.h"
#include "sys.h"

namespace {

// Plays the mission's position samples back as a moving picture and lays the result panel over it.
// Debriefing_Main drives a frame: it rewinds while ReplaySample is 0, draws, then lets
// Debriefing_ReplayAdvance move the clock, so a picture shows what the advance before it left.
// Rewind and advance write the sample cursors, trails and shown positions inside the records; the
// drawing reads them and sets the camera fields of nowarea. The camera and the player colours rest
// on the player's record being first in the plane list.
constexpr float kTex = 1.0f / 1024.0f;  // texel to texture coordinate of DB_Show.PNG

struct Colour {
    float r, g, b, a;
    uint32_t Word() const { return dx::ColorValue(r, g, b, a); }
};

// Where the camera looks when there is no plane to follow: the middle of the area.
constexpr dx::Vec3 kAreaCentre{80000.0f, 0.0f, 80000.0f};

dx::Vec3 Row(const dx::Matrix& m, int r) { return dx::Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}; }

// Element-wise a + (b - a) / 4 × f, the in-between of two samples.
float Toward(float a, float b, float f) { return a + (b - a) / 4.0f * f; }
// f is the frame within the step. At the normal 4 frames a step it runs from 1 to 3, so going from
// 100 to 140 gives 110, 120 and 130, and the sample itself is set at the next step.
dx::Vec3 Toward(dx::Vec3 a, dx::Vec3 b, float f) {
    return dx::Vec3{Toward(a.x, b.x, f), Toward(a.y, b.y, f), Toward(a.z, b.z, f)};
}
dx::Matrix Toward(const dx::Matrix& a, const dx::Matrix& b, float f) {
    dx::Matrix m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m.m[i][j] = Toward(a.m[i][j], b.m[i][j], f);
    return m;
}

// A one-coloured triangle in world space. The caller must have set FVF_VERTEX2 and unbound the
// texture, since the texture coordinates are all zero.
void Triangle(gfx::Device* d, dx::Vec3 a, dx::Vec3 b, dx::Vec3 c, uint32_t colour) {
    const VERTEX2 v[3] = {
        {a.x, a.y, a.z, colour, 0.0f, 0.0f},
        {b.x, b.y, b.z, colour, 0.0f, 0.0f},
        {c.x, c.y, c.z, colour, 0.0f, 0.0f},
    };
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 1, v, sizeof(VERTEX2));
}

// A horizontal square at height y from (x0, z0) to (x1, z1), corners in the order
// (x0, z0), (x1, z0), (x1, z1), (x0, z1) with the texture corners given the same way.
void FlatSquare(gfx::Device* d, float x0, float z0, float x1, float z1, float y, float u0,
                float v0, float u1, float v1, uint32_t colour) {
    const VERTEX2 v[4] = {
        {x0, y, z0, colour, u0, v0},
        {x1, y, z0, colour, u1, v0},
        {x1, y, z1, colour, u1, v1},
        {x0, y, z1, colour, u0, v1},
    };
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEX2));
}

// A screen quad from the panel atlas: top-left (x, y), size w × h, texel cell (tx0, ty0)-(tx1, ty1).
void PanelQuad(gfx::Device* d, float x, float y, float w, float h, float tx0, float ty0,
               float tx1, float ty1, uint32_t colour) {
    const VERTEXRHW v[4] = {
        {x, y, 0.5f, 1.0f, colour, tx0 * kTex, ty0 * kTex},
        {x + w, y, 0.5f, 1.0f, colour, tx1 * kTex, ty0 * kTex},
        {x + w, y + h, 0.5f, 1.0f, colour, tx1 * kTex, ty1 * kTex},
        {x, y + h, 0.5f, 1.0f, colour, tx0 * kTex, ty1 * kTex},
    };
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEXRHW));
}

// One ribbon of a trail between two trail entries, half-width 50 along each entry's right
// axis, in one colour; sets no blend or depth-write state.
void TrailRibbon(gfx::Device* d, const dx::Matrix& view, dx::Vec3 p1, const dx::Matrix& m1,
                 dx::Vec3 p2, const dx::Matrix& m2, uint32_t colour) {
    // Trail entries are world positions, hence the identity. The view and projection stay set
    // afterwards, so records drawn after a ribbon use this far plane of 9,999,000 and not the
    // larger one from Debriefing_Render.
    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    d->SetTransform(gfx::TransformType::View, view);
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(dx::Pi / 4.0f, 4.0f / 3.0f, 1.0f, 9999000.0f));
    d->SetFVF(gfx::FVF_VERTEX2);
    // Row 0 is the right axis, so the ribbon tilts with the plane's bank. The corners run round
    // the quad; swapping c and e would make the fan cross itself.
    const dx::Vec3 w1 = Row(m1, 0) * 50.0f, w2 = Row(m2, 0) * 50.0f;
    const dx::Vec3 a = p1 + w1, b = p2 + w2, c = p2 - w2, e = p1 - w1;
    const VERTEX2 v[4] = {
        {a.x, a.y, a.z, colour, 0.0f, 0.0f},
        {b.x, b.y, b.z, colour, 1.0f, 0.0f},
        {c.x, c.y, c.z, colour, 1.0f, 1.0f},
        {e.x, e.y, e.z, colour, 0.0f, 1.0f},
    };
    d->SetTexture(0, nullptr);
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEX2));
}

// The wreck mark: a 400 × 400 square on the ground plane at p.
void WreckMark(gfx::Device* d, const DB_Status* db, dx::Vec3 p) {
    d->SetTexture(0, db->DBPanelTexture);
    d->SetFVF(gfx::FVF_VERTEX2);
    FlatSquare(d, p.x - 200.0f, p.z + 200.0f, p.x + 200.0f, p.z - 200.0f, p.y, 5.0f * kTex,
               40.0f * kTex, 54.0f * kTex, 89.0f * kTex, Colour{1, 1, 1, 0.8f}.Word());
}

struct PlaneColours {
    Colour marker, shadow;
};
constexpr PlaneColours kPlayerColours{{0.2f, 1.0f, 0.2f, 0.8f}, {0.1f, 0.7f, 0.1f, 0.7f}};
constexpr PlaneColours kHostileColours{{1.0f, 0.2f, 0.2f, 0.8f}, {0.8f, 0.1f, 0.1f, 0.7f}};
constexpr PlaneColours kFriendlyColours{{0.2f, 0.2f, 1.0f, 0.8f}, {0.1f, 0.1f, 1.0f, 0.7f}};

// Picks what a plane shows from the replay step. With FirstSampleNo 10 and LastSampleNo 50 it is
// hidden up to step 9, an arrowhead with trail from 10 to 49, a wreck mark from 50 to 109, and
// nothing from 110 on. k is the record's place in the list, 0 being the player.
void RenderPlaneRecord(gfx::Device* d, const dx::Matrix& view, const DB_Status* db,
                       const Debriefing_Plane* r, int k) {
    if (!r->pDBPosHead) return;  // a record without samples has nothing to show
    if (r->FirstSampleNo > db->ReplaySample) return;
    const dx::Vec3 p = r->TrailPos[0];
    if (db->ReplaySample < r->LastSampleNo) {
        const PlaneColours& c =
            k == 0 ? kPlayerColours : (r->f_Enemy != 0 ? kHostileColours : kFriendlyColours);
        const dx::Vec3 right = Row(r->TrailPosture[0], 0), front = Row(r->TrailPosture[0], 2);
        d->SetTexture(0, nullptr);
        d->SetFVF(gfx::FVF_VERTEX2);
        Triangle(d, p + front * 200.0f, p + right * 90.0f, p - right * 90.0f, c.marker.Word());
        // The shadow drops the height of each corner, so it shortens as the plane climbs or dives.
        // It lies at 0.1, just above the ground squares at 0, so that the two do not compete at
        // equal depth.
        Triangle(d, dx::Vec3{p.x + 170.0f * front.x, 0.1f, p.z + 170.0f * front.z},
                 dx::Vec3{p.x + 70.0f * right.x, 0.1f, p.z + 70.0f * right.z},
                 dx::Vec3{p.x - 70.0f * right.x, 0.1f, p.z - 70.0f * right.z}, c.shadow.Word());
        for (int i = 0; i < DEBRIEFING_TRAIL_LENGTH - 1; ++i)
            TrailRibbon(d, view, r->TrailPos[i], r->TrailPosture[i], r->TrailPos[i + 1],
                        r->TrailPosture[i + 1], c.marker.Word());
    } else if (db->ReplaySample < r->LastSampleNo + DEBRIEFING_WRECK_STEPS) {
        WreckMark(d, db, p);
    }
}

// Follows the same timetable as a plane: hidden, live, wreck mark, gone. There is no trail and no
// friend or foe colour.
void RenderGroundRecord(gfx::Device* d, const DB_Status* db, const Debriefing_OnObject* r) {
    if (!r->pDBPosHead) return;
    if (r->FirstSampleNo > db->ReplaySample) return;
    const dx::Vec3 p = r->ShowPos[0];
    if (db->ReplaySample < r->LastSampleNo) {
        d->SetTexture(0, nullptr);
        d->SetFVF(gfx::FVF_VERTEX2);
        FlatSquare(d, p.x - 100.0f, p.z + 100.0f, p.x + 100.0f, p.z - 100.0f, p.y, 0.0f, 0.0f,
                   0.0f, 0.0f, Colour{1, 0.2f, 0.2f, 0.8f}.Word());
    } else if (db->ReplaySample < r->LastSampleNo + DEBRIEFING_WRECK_STEPS) {
        WreckMark(d, db, p);
    }
}

// The name plate of a tally key in the name atlas (512 × 256): column key / 1000, row
// key mod 1000. False for a key outside the atlas.
bool NameCell(int key, float* u0, float* v0, float* u1, float* v1) {
    if (key < 0) return false;
    const int c = key / 1000, r = key % 1000;
    // Cells are 150 apart across and 15 down, each 140 × 14 with a margin of 6. Key 2005 is column
    // 2, row 5: x 306 to 446, y 81 to 95. The size test lets through columns 0 to 2 and rows 0 to
    // 15; row 16 would end at 260.
    const int x0 = 150 * c + 6, y0 = 15 * r + 6, x1 = 150 * c + 146, y1 = 15 * r + 20;
    if (x1 > 512 || y1 > 256) return false;
    *u0 = x0 / 512.0f;
    *v0 = y0 / 256.0f;
    *u1 = x1 / 512.0f;
    *v1 = y1 / 256.0f;
    return true;
}

void ScreenQuad(gfx::Device* d, float x, float y, float w, float h, float u0, float v0, float u1,
                float v1, uint32_t colour) {
    const VERTEXRHW v[4] = {
        {x, y, 0.5f, 1.0f, colour, u0, v0},
        {x + w, y, 0.5f, 1.0f, colour, u1, v0},
        {x + w, y + h, 0.5f, 1.0f, colour, u1, v1},
        {x, y + h, 0.5f, 1.0f, colour, u0, v1},
    };
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEXRHW));
}

// Glyph cells start at texel 5 and stand 10 apart, so digit 7 is 75 to 83. The panel texture and
// FVF_VERTEXRHW must be set already.
void DigitGlyph(gfx::Device* d, float x, float y, int glyph) {
    const float tx = 10.0f * static_cast<float>(glyph) + 5.0f;
    PanelQuad(d, x, y, 8.0f, 12.0f, tx, 525.0f, tx + 8.0f, 537.0f,
              Colour{0.0f, 0.8f, 0.0f, 0.65f}.Word());
}

constexpr int kSeparatorGlyph = 10;
constexpr int kMinusGlyph = 11;

}  // namespace

// Phases 0 and 3 are full, 1 fades out and 2 fades in: 1250 ms gives 0.75 and 2250 ms about 0.25.
float Debriefing_PromptAlpha(uint32_t t) {
    const uint32_t phase = (t / 1000u) % 4u;
    if (phase == 0 || phase == 3) return 1.0f;
    if ((t - 1000u) % 2000u >= 1000u) return (static_cast<float>(t % 1000u) + 0.01f) / 1000.0f;
    return 1.0f - static_cast<float>(t % 1000u) / 1000.0f;
}

void Debriefing_PlanePos_Initialize(nowarea*, DB_Status* db) {
    for (Debriefing_Plane* r = db->pDB_PlaneHead; r; r = r->pNext) {
        r->pDBPosNow = r->pDBPosHead;
        if (!r->pDBPosHead) continue;
        // Every entry starts on the first sample, so the trail has no length at first and keeps
        // nothing of the previous run.
        for (int i = 0; i < DEBRIEFING_TRAIL_LENGTH; ++i) {
            r->TrailPos[i] = r->pDBPosHead->Pos;
            r->TrailPosture[i] = r->pDBPosHead->SamplePosture;
        }
    }
    for (Debriefing_OnObject* r = db->pDB_OnObjectHead; r; r = r->pNext) {
        r->pDBPosNow = r->pDBPosHead;
        if (!r->pDBPosHead) continue;
        r->ShowPos[0] = r->ShowPos[1] = r->pDBPosHead->Pos;
    }
}

// Each call does one of three things: hold the ended replay, take a step, or glide between
// samples. At step 4, three calls glide by a quarter each and the fourth moves the cursors.
void Debriefing_ReplayAdvance(DB_Status* db, int step) {
    db->ReplayFrame += 1;
    // ReplayFrame is 0 when the count is passed and grows by one a call, so the 121st call sets
    // the rewind. It is not cleared here: the next advance finds it above step and steps at once.
    if (db->ReplaySample > db->ReplaySampleCount) {
        // The replay has ended: the last picture holds, then the next frame rewinds.
        if (db->ReplayFrame > DEBRIEFING_END_HOLD) db->ReplaySample = 0;
        return;
    }
    if (db->ReplayFrame >= step) {
        db->ReplayFrame = 0;
        for (Debriefing_Plane* r = db->pDB_PlaneHead; r; r = r->pNext) {
            // A record's list begins at its own first sample, so its cursor waits until the clock
            // reaches FirstSampleNo; otherwise late arrivals would play too early.
            if (r->FirstSampleNo > db->ReplaySample || !r->pDBPosNow) continue;
            // On the last sample the cursor stays, and the shifting below then draws the trail up
            // into that point.
            if (r->pDBPosNow->pNext) r->pDBPosNow = r->pDBPosNow->pNext;
            // Runs from the oldest entry down, since the other way would copy entry 0 into all.
            // After gliding, entry 0 stands at three quarters: with samples at 0 and 400, entry 1
            // receives 300 and entry 0 then becomes 400.
            for (int i = DEBRIEFING_TRAIL_LENGTH - 1; i > 0; --i) {
                r->TrailPos[i] = r->TrailPos[i - 1];
                r->TrailPosture[i] = r->TrailPosture[i - 1];
            }
            r->TrailPos[0] = r->pDBPosNow->Pos;
            r->TrailPosture[0] = r->pDBPosNow->SamplePosture;
        }
        for (Debriefing_OnObject* r = db->pDB_OnObjectHead; r; r = r->pNext) {
            if (r->FirstSampleNo > db->ReplaySample || !r->pDBPosNow) continue;
            if (r->pDBPosNow->pNext) r->pDBPosNow = r->pDBPosNow->pNext;
            r->ShowPos[0] = r->pDBPosNow->Pos;
        }
        // Counted last, because both loops compare FirstSampleNo with the step that is ending.
        db->ReplaySample += 1;
        return;
    }
    // In between two samples: the newest trail entry glides toward the next sample and the
    // tail creeps after its neighbour.
    const float f = static_cast<float>(db->ReplayFrame);
    constexpr int tail = DEBRIEFING_TRAIL_LENGTH - 1;
    for (Debriefing_Plane* r = db->pDB_PlaneHead; r; r = r->pNext) {
        const Debriefing_Pos* cur = r->pDBPosNow;
        if (!cur || !cur->pNext) continue;
        const Debriefing_Pos* next = cur->pNext;
        r->TrailPos[0] = Toward(cur->Pos, next->Pos, f);
        r->TrailPosture[0] = Toward(cur->SamplePosture, next->SamplePosture, f);
        // Starts from the tail's own last value, so the shares multiply: a gap of 100 becomes 75,
        // then 37.5, then 9.375.
        r->TrailPos[tail] = Toward(r->TrailPos[tail], r->TrailPos[tail - 1], f);
        r->TrailPosture[tail] = Toward(r->TrailPosture[tail], r->TrailPosture[tail - 1], f);
    }
    for (Debriefing_OnObject* r = db->pDB_OnObjectHead; r; r = r->pNext) {
        const Debriefing_Pos_OnObject* cur = r->pDBPosNow;
        if (!cur || !cur->pNext) continue;
        r->ShowPos[0] = Toward(cur->Pos, cur->pNext->Pos, f);
    }
}

void Debriefing_Main(gfx::Device* d, nowarea* a, DB_Status* db, keyflag* k) {
    // While Key_C is held a sample plays every frame, four times the normal speed, and there is no
    // glide.
    const int step = k->Key_C >= 1 ? 1 : 4;
    // At step 0 this repeats each frame and undoes the glide made since, so the picture rests on
    // the first samples until step 1.
    if (db->ReplaySample == 0) Debriefing_PlanePos_Initialize(a, db);
    Debriefing_Render(d, a, db);
    Debriefing_ReplayAdvance(db, step);
}

void Debriefing_Render_Number(gfx::Device* d, nowarea*, DB_Status* db, dx::Vec2 pos,
                              int64_t value, int figure) {
    // The separator ignores value and returns before the texture is set, so it must follow a call
    // that has set it.
    if (figure == NONE_777) {
        DigitGlyph(d, pos.x, pos.y, kSeparatorGlyph);
        return;
    }
    if (figure <= 0) return;
    d->SetTexture(0, db->DBPanelTexture);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    const bool negative = value < 0;
    uint64_t v = negative ? static_cast<uint64_t>(-(value + 1)) + 1u : static_cast<uint64_t>(value);
    for (int i = 0; i < figure; ++i) {
        // i = 0 is the ones digit at the right, and the places fill leftward. A value too long
        // loses its top digits: 1234567 in 6 places shows 234567, while -250 shows -00250.
        const float x = pos.x + 10.0f * static_cast<float>(figure - i);
        if (negative && i == figure - 1) {
            DigitGlyph(d, x, pos.y, kMinusGlyph);
        } else {
            DigitGlyph(d, x, pos.y, static_cast<int>(v % 10u));
            v /= 10u;
        }
    }
}

void Debriefing_Render(gfx::Device* d, nowarea* a, DB_Status* db) {
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF1E1E1Eu, 1.0f, 0);
    d->LightEnable(0, true);
    d->SetRenderState(gfx::RS::Lighting, 0);
    d->SetRenderState(gfx::RS::ZWriteEnable, 1);
    d->SetRenderState(gfx::RS::ZEnable, 1);
    d->SetRenderState(gfx::RS::FogEnable, 0);
    // Without a scene nothing is drawn or presented, yet Debriefing_Main still advances the clock.
    if (d->BeginScene() != gfx::OK) return;

    // The camera keeps its distance and direction from the player's newest trail point.
    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    const Debriefing_Plane* player = db->pDB_PlaneHead;
    const dx::Vec3 P = player && player->pDBPosHead ? player->TrailPos[0] : kAreaCentre;
    // The eye stands about 7071 away, toward smaller x and z, which is why the ground below
    // reaches further toward larger x and z.
    a->CameraEye = P + dx::Vec3{-4000.0f, 3000.0f, -5000.0f};
    a->CameraTarget = P;
    a->CameraUp = dx::Vec3{0.0f, 1.0f, 0.0f};
    const dx::Matrix view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
    d->SetTransform(gfx::TransformType::View, view);
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(dx::Pi / 4.0f, 4.0f / 3.0f, 1.0f, 1000000000.0f));

    // Ground: 7 × 7 squares of 10,000 around the camera point, more of them ahead.
    const int gx = static_cast<int>(P.x) / 10000, gz = static_cast<int>(P.z) / 10000;
    d->SetTexture(0, db->DBGroundTexture);
    d->SetFVF(gfx::FVF_VERTEX2);
    const uint32_t ground = Colour{0.0f, 1.0f, 0.0f, 0.9f}.Word();
    for (int i = -2; i <= 4; ++i)
        for (int j = -2; j <= 4; ++j) {
            const float x0 = static_cast<float>((gx + i) * 10000), z0 = static_cast<float>((gz + j) * 10000);
            FlatSquare(d, x0, z0, x0 + 10000.0f, z0 + 10000.0f, 0.0f, 0.0f, 0.0f, 0.9765625f,
                       0.9765625f, ground);
        }

    int k = 0;
    for (const Debriefing_Plane* r = db->pDB_PlaneHead; r; r = r->pNext, ++k)
        RenderPlaneRecord(d, view, db, r, k);
    for (const Debriefing_OnObject* r = db->pDB_OnObjectHead; r; r = r->pNext)
        RenderGroundRecord(d, db, r);

    // Clears depth alone, so world geometry already drawn cannot hide the panel quads, which lie
    // at depth 0.5.
    d->Clear(gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);

    // The result panel.
    d->SetTexture(0, db->DBPanelTexture);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    const float A = Debriefing_PromptAlpha(sys::timeGetTime());
    const uint32_t caption = Colour{1, 1, 1, 0.6f}.Word();
    PanelQuad(d, 41.5f, 38.0f, 557.0f, 385.0f, 10, 100, 569, 485, Colour{1, 1, 1, 0.5f}.Word());
    PanelQuad(d, 377.0f, 447.0f, 254.0f, 24.0f, 5, 5, 259, 29, Colour{1, 1, 1, A}.Word());
    PanelQuad(d, 10.0f, 447.0f, 319.0f, 24.0f, 5, 490, 324, 514, Colour{1, 1, 1, A}.Word());
    PanelQuad(d, 60.0f, 50.0f, 46.0f, 24.0f, 5, 540, 51, 564, caption);
    // Each separator uses the panel texture that the number before it has set, so keep the two
    // alternating. Two places at x 100 put digits at 110 and 120, leaving 132 for the separator.
    Debriefing_Render_Number(d, a, db, {100, 70}, db->TimeMinute, 2);
    Debriefing_Render_Number(d, a, db, {132, 70}, 0, NONE_777);
    Debriefing_Render_Number(d, a, db, {135, 70}, db->TimeSecond, 2);
    Debriefing_Render_Number(d, a, db, {167, 70}, 0, NONE_777);
    Debriefing_Render_Number(d, a, db, {170, 70}, db->TimeFrame, 2);
    PanelQuad(d, 60.0f, 100.0f, 116.0f, 24.0f, 55, 540, 171, 564, caption);
    Debriefing_Render_Number(d, a, db, {130, 130}, db->MissionScore, 6);
    PanelQuad(d, 60.0f, 160.0f, 72.0f, 24.0f, 5, 566, 77, 590, caption);
    Debriefing_Render_Number(d, a, db, {130, 190}, db->Reward, 6);
    PanelQuad(d, 60.0f, 220.0f, 85.0f, 24.0f, 81, 566, 166, 590, caption);
    // Ten places hold any money the game can reach; beyond them the figure stops at nines.
    double money = db->MoneyAfter;
    // Written as not-less so that NaN is caught as well and shown as 0; converting NaN or an
    // oversized double to int64_t is undefined.
    if (!(money < 9999999999.0)) money = money != money ? 0.0 : 9999999999.0;
    if (money < -999999999.0) money = -999999999.0;
    Debriefing_Render_Number(d, a, db, {90, 250}, static_cast<int64_t>(money), 10);

    // The destroyed objects, one line per name.
    int row = 0;
    const uint32_t nameColour = Colour{0.0f, 0.8f, 0.0f, 0.65f}.Word();
    for (const ObjectScore* s = db->pDB_ScoreList; s; s = s->pNext, ++row) {
        const float y = 70.0f + 20.0f * static_cast<float>(row);
        float u0, v0, u1, v1;
        if (NameCell(s->ScoreKey, &u0, &v0, &u1, &v1)) {
            // Set anew for each row, because Debriefing_Render_Number binds the panel texture.
            d->SetTexture(0, a->BattleTexture[16]);
            d->SetFVF(gfx::FVF_VERTEXRHW);
            ScreenQuad(d, 280.0f, y, 140.0f, 14.0f, u0, v0, u1, v1, nameColour);
        }
        Debriefing_Render_Number(d, a, db, {450, y}, s->ScoreCount, 3);
        Debriefing_Render_Number(d, a, db, {520, y}, s->ScoreSum, 5);
    }

    d->EndScene();
    d->Present();
}
