// The sky dome's drawing and recolouring.
#include "render/sky.h"

void render_sky(gfx::Device* d, const dx::Matrix* matView, nowarea* a, twodimpic* t) {
    const twodimpic& dome = t[0];
    // The dome moves with the eye, so it never comes nearer or goes farther.
    d->SetTransform(gfx::TransformType::World,
                    dx::MatrixTranslation(a->CameraEye.x, a->CameraEye.y, a->CameraEye.z));
    d->SetTransform(gfx::TransformType::View, *matView);
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, 4266.6665f));
    // The colour operation stays modulate: the vertex colours tint the sky picture.
    d->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);
    d->SetTexture(0, a->BattleTexture[2]);
    if (!dome.pVB || !dome.pIB) return;  // not built (start-up failed before it)
    d->SetStreamSource(dome.pVB, sizeof(SkyVertex));
    d->SetFVF(gfx::FVF_SKYVERTEX);
    d->SetIndices(dome.pIB);
    d->DrawIndexedPrimitive(gfx::Primitive::TriangleList, 0, 0, 42, 0, 80);
}

void Movement_SkyColor(nowarea* a, twodimpic* t) {
    gfx::VertexBuffer* vb = t[0].pVB;
    if (!vb) return;
    auto* v = static_cast<SkyVertex*>(vb->Lock());
    if (v && vb->Size() >= 42 * sizeof(SkyVertex)) {
        const float* H = a->SkyHorizonColor;
        const float* Z = a->SkyZenithColor;
        const uint32_t horizon = dx::ColorValue(H[0], H[1], H[2], 1.0f);
        v[0].color = horizon;
        for (int j = 0; j < 8; ++j) v[1 + j].color = horizon;
        for (int k = 1; k <= 4; ++k) {
            const float f = 1.0f - static_cast<float>(k) / 5.0f;
            float c[3];
            for (int i = 0; i < 3; ++i) c[i] = f * (0.8f * H[i] - Z[i]) + Z[i];
            const uint32_t ring = dx::ColorValue(c[0], c[1], c[2], 1.0f);
            for (int j = 0; j < 8; ++j) v[1 + 8 * k + j].color = ring;
        }
        v[41].color = dx::ColorValue(Z[0], Z[1], Z[2], 1.0f);
    }
    vb->Unlock();
}
