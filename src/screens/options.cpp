/*
 * Works a two-line panel: up and down move the cursor, decide runs the pad set-up or closes, and
 * drawing reads the same cursor. A key counts while it is 1 and is set to 2 once used, so a later
 * check for 1 does not take the same press again.
 */
#include "screens/options.h"

#include "core/joystick.h"
#include "input.h"
#include "records/vertex_formats.h"

namespace {

// A quad of the 512×256 options picture as a fan of two triangles.
void Quad(gfx::Device* d, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    const uint32_t c = dx::ColorValue(0.99f, 0.99f, 0.99f, 0.99f);
    const VERTEXRHW v[4] = {
        {x0, y0, 0.5f, 1.0f, c, u0 / 512.0f, v0 / 256.0f},
        {x1, y0, 0.5f, 1.0f, c, u1 / 512.0f, v0 / 256.0f},
        {x1, y1, 0.5f, 1.0f, c, u1 / 512.0f, v1 / 256.0f},
        {x0, y1, 0.5f, 1.0f, c, u0 / 512.0f, v1 / 256.0f},
    };
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEXRHW));
}

int OtherLine(int cursor) { return cursor == OptionCursor_PadAware ? OptionCursor_Close : OptionCursor_PadAware; }

}  // namespace

void Option_Key(MainSystem* p, keyflag* k) {
    if (p->OptionOpen == 0) return;
    if (k->KeyUp == 1) {
        p->OptionCursor = OtherLine(p->OptionCursor);
        k->KeyUp = 2;
    }
    if (k->KeyDown == 1) {
        p->OptionCursor = OtherLine(p->OptionCursor);
        k->KeyDown = 2;
    }
    if (k->KeyDecide == 1) {
        if (p->OptionCursor == OptionCursor_PadAware) {
            Option_PadAware(p);
        } else {
            p->OptionOpen = 0;
            // Closing leaves the cursor on the first line for the next opening.
            p->OptionCursor = OptionCursor_PadAware;
        }
        k->KeyDecide = 2;
    }
}

void Option_PadAware(MainSystem* p) {
    // Acquiring follows only a set-up that returned non-zero.
    if (InitD3irectInput(p) != 0) input::JoystickAcquire();
}

void Option_Render(gfx::Device* d, MainSystem* p) {
    // Only depth is cleared, so the picture already in the target stays visible around the panel.
    d->Clear(gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);
    d->SetTexture(0, p->OptionTexture);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    Quad(d, 189, 184, 450, 295, 5, 5, 266, 116);
    // The cursor is on one of the two lines whatever the field holds.
    const float line = p->OptionCursor == OptionCursor_Close ? 3.0f : 0.0f;
    // The close line has value 3, so its cursor sits at 209 + 60 = 269; the other line is at 209.
    const float y = 209.0f + 20.0f * line;
    Quad(d, 209, y, 225, y + 10, 5, 131, 21, 141);
}
