/*
 * Computes the view for the current frame and leaves it in the nowarea camera fields. The mission
 * phase is checked first and overrides the camera mode; the mode then selects a view built from
 * the viewed plane's matrices. Chase and the default view turn a posture by the player's look
 * angles, while the orbit and the fly-by carry their own angles, point and wobble from frame to
 * frame and leave CameraMatrix as it was. The battle step must have run before, because the chase
 * view reads the posture history it writes.
 */
#include "battle/camera.h"

#include "core/objects.h"
#include "core/terrain_hit.h"
#include "core/kinds.h"
#include "core/music.h"
#include "core/random.h"
#include "core/sound.h"
#include "core/hooks.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// Rows 0, 1 and 2 of a posture are the plane's right, up and forward axes; row 3 is its position.
dx::Vec3 Row(const dx::Matrix& m, int r) { return dx::Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}; }

// R × P on the upper 3×3, in double precision; R's rows given.
dx::Matrix* Turn(dx::Matrix* out, const dx::Matrix& P, const double R[3][3]) {
    // The result is built in a copy and stored at the end, so out may be the same matrix as P. The
    // copy also carries over the row and column that the loops leave alone.
    dx::Matrix m = P;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double v = R[i][0] * static_cast<double>(P.m[0][j]) +
                             R[i][1] * static_cast<double>(P.m[1][j]) +
                             R[i][2] * static_cast<double>(P.m[2][j]);
            m.m[i][j] = static_cast<float>(v);
        }
    *out = m;
    return out;
}

// The mission is over: the result once, then the orbit.
void Orbit(MainSystem* p, nowarea* a) {
    // The flag limits notice, silence and sound to the first frame of the orbit. Phases 30000 to
    // 30049 count as success, 30050 and above as failure.
    if (p->f_MissionSEPlayed == 0) {
        const bool failed = a->PhaseNo >= 30050;
        // "Mission Failure" / "Mission Complete"
        if (pNoticeUI_TextSetting) pNoticeUI_TextSetting(p, failed ? 1 : 2);
        Sound_BGM_SetVolume(&p->SoundBGMST, -10000);
        SoundBuffer_Play(failed ? p->pSE_MissionFailure : p->pSE_MissionSuccess, false);
        p->f_MissionSEPlayed = 1;
    }
    // A full turn takes 432 frames, a full rise and fall about 617, so the path does not repeat
    // after one turn. Both angles advance even when no plane is viewed.
    a->OrbitAngle += 0.8333333f;
    if (a->OrbitAngle > 360.0f) a->OrbitAngle -= 360.0f;
    a->OrbitElevation += 0.5833333f;
    if (a->OrbitElevation > 360.0f) a->OrbitElevation -= 360.0f;
    const CPlane* v = p->pViewPlane;
    if (!v) return;
    const float r = Camera_IsLargeAircraft(v) ? 50.0f : 13.0f;
    const dx::Vec3 pos = Row(v->WorldMatrix, 3);
    const float A = a->OrbitAngle * kDegToRad, E = a->OrbitElevation * kDegToRad;
    // The horizontal radius stays r at every elevation, so the line of sight never becomes
    // parallel to the up vector. The distance therefore varies, for r = 13 between 13 and about
    // 18.4.
    a->CameraEye = pos + dx::Vec3{dx::Sin(A) * r, dx::Sin(E) * r, dx::Cos(A) * r};
    a->CameraTarget = pos;
    a->CameraUp = dx::Vec3{0.0f, 1.0f, 0.0f};
}

dx::Matrix Looked(const dx::Matrix& posture, const nowarea* a) {
    dx::Matrix m;
    // Yaw comes first, so the pitch turns about the right axis that the yaw has already moved.
    NowMatrixRoationY(&m, posture, a->LookYaw);
    NowMatrixRoationZ(&m, m, a->LookPitch);
    return m;
}

// Fly-by: a fixed point ahead of the plane, re-placed once the plane is 2500 away; the look
// wobbles around the plane.
void FlyBy(MainSystem* p, nowarea* a, const CPlane* v) {
    a->FieldOfView = 0.19634955f;
    const dx::Vec3 pos = Row(v->WorldMatrix, 3);
    // The point is set about 2000 ahead, so the plane flies up to it, passes it and gets 2500 away
    // before a new one is chosen. Each axis is scattered by −50 to 149.9.
    if (dx::Vec3Length(pos - a->FlyByPoint) >= 2500.0f) {
        const dx::Vec3 ahead = pos + Row(v->WorldMatrix, 2) * 2000.0f;
        const float rx = static_cast<float>(Random_Next() % 2000) * 0.1f - 50.0f;
        const float ry = static_cast<float>(Random_Next() % 2000) * 0.1f - 50.0f;
        const float rz = static_cast<float>(Random_Next() % 2000) * 0.1f - 50.0f;
        a->FlyByPoint = ahead + dx::Vec3{rx, ry, rz};
    }

    // A new wobble starts at a speed of 10 to 29 and lasts until it falls below 10: one frame from
    // 10, 29 frames from 29.
    a->FlyByWobbleSpeed -= 0.6666667f;
    if (a->FlyByWobbleSpeed < 10.0f) {
        const int dx_ = Random_Next() % 1000 / 5 - 100;
        const int dy_ = Random_Next() % 1000 / 5 - 100;
        const int dz_ = Random_Next() % 1000 / 5 - 100;
        a->FlyByWobbleDir = dx::Vec3Normalize(dx::Vec3{static_cast<float>(dx_), static_cast<float>(dy_),
                                                       static_cast<float>(dz_)});
        a->FlyByWobbleSpeed = static_cast<float>(Random_Next() % 200 / 10 + 10);
    }
    float* off[3] = {&a->FlyByLookOffset.x, &a->FlyByLookOffset.y, &a->FlyByLookOffset.z};
    float* dir[3] = {&a->FlyByWobbleDir.x, &a->FlyByWobbleDir.y, &a->FlyByWobbleDir.z};
    for (int i = 0; i < 3; ++i) *off[i] += *dir[i] * a->FlyByWobbleSpeed / 60.0f;
    // An offset outside ±10 turns its component of the wobble back.
    for (int i = 0; i < 3; ++i) {
        // The extra step with the reversed direction cancels the one just taken. With a step of
        // 0.4, an offset of 9.8 goes to 10.2 and back to 9.8, then moves inward next frame.
        if (*off[i] < -10.0f || *off[i] > 10.0f) {
            *dir[i] = -*dir[i];
            *off[i] += *dir[i] * a->FlyByWobbleSpeed / 60.0f;
        }
    }

    // The eye sits 40% of the way from the point to the plane, so it drifts along with the plane.
    // At 2000 from the point it is 1200 from the plane.
    a->CameraEye = a->FlyByPoint - (a->FlyByPoint - pos) * 0.4f;
    a->CameraTarget = pos + a->FlyByLookOffset;
    a->CameraUp = dx::Vec3{0.0f, 1.0f, 0.0f};
    float depth = 0.0f;
    // Must follow the placing of the eye, which it lifts clear of the ground by the reported depth
    // plus 1.
    if (HitJudge_PointToMapV_TouchDown(p, a->CameraEye, &depth, 1)) a->CameraEye.y += depth + 1.0f;
}

}  // namespace

bool Camera_IsLargeAircraft(const CPlane* c) {
    if (!c || !c->pKind) return false;
    const int n = c->pKind->NameNo;
    return n == 6 || n == 7 || n == 8;
}

dx::Matrix* NowMatrixRoationY(dx::Matrix* pOut, dx::Matrix Posture, float angle) {
    const float t = angle * kDegToRad;
    const double c = dx::Cos(t), s = dx::Sin(t);
    // At 90 degrees the forward row becomes the old right row, which is the nose turning right.
    const double R[3][3] = {{c, 0.0, -s}, {0.0, 1.0, 0.0}, {s, 0.0, c}};
    return Turn(pOut, Posture, R);
}

dx::Matrix* NowMatrixRoationZ(dx::Matrix* pOut, dx::Matrix Posture, float angle) {
    const float t = angle * kDegToRad;
    const double c = dx::Cos(t), s = dx::Sin(t);
    // At 90 degrees the forward row becomes the old up row; the right row does not change.
    const double R[3][3] = {{1.0, 0.0, 0.0}, {0.0, c, -s}, {0.0, s, c}};
    return Turn(pOut, Posture, R);
}

void CameraSetting_Battle(MainSystem* p, nowarea* a) {
    if (!p || !a) return;
    // Comes before the test for a viewed plane, so the result is announced even when there is
    // none.
    if (a->PhaseNo >= 30000) {
        Orbit(p, a);
        return;
    }
    const CPlane* v = p->pViewPlane;
    if (!v) return;  // nothing to look at: the camera stays

    switch (a->CameraMode) {
    case CameraMode_Chase: {
        a->FieldOfView = 0.7853982f;
        const dx::Matrix M = Looked(v->PostureHistory[9], a);  // the attitude of 9 frames ago
        // The position is the newest one, only the attitude lags, so the plane visibly swings in
        // the picture before the camera follows its turn.
        const dx::Vec3 pos = Row(v->PostureHistory[0], 3);
        const bool large = Camera_IsLargeAircraft(v);
        // More engine output moves the camera back: at 100 a small plane has d = 25, a large one
        // 50.
        const float d = large ? v->EngineOutput * 0.2f + 30.0f : v->EngineOutput * 0.1f + 15.0f;
        const float h = large ? 15.0f : 7.0f;
        const dx::Vec3 front = Row(M, 2), up = Row(M, 1);
        // Eye and target are both raised by h, so the view runs parallel to front, from d + h
        // behind: 32 for that small plane.
        a->CameraEye = pos - front * d + up * h - front * h;
        a->CameraTarget = pos + up * h;
        a->CameraUp = up;
        a->CameraMatrix = M;
        break;
    }
    case CameraMode_FlyBy:
        FlyBy(p, a, v);
        break;
    // Any mode other than chase and fly-by gets the cockpit view. The 100 only sets a direction
    // for the look-at point.
    default: {
        a->FieldOfView = 0.7853982f;
        const dx::Matrix M = Looked(v->WorldMatrix, a);
        const dx::Vec3 pos = Row(v->WorldMatrix, 3);
        a->CameraEye = pos;
        a->CameraTarget = pos + Row(M, 2) * 100.0f;
        a->CameraUp = Row(M, 1);
        a->CameraMatrix = M;
        break;
    }
    }
}
