// Headless text layer: fonts with fixed metrics and a record of every line drawn; the
// dialogs and edit boxes are the shared ones.
#include "ui_null.h"

#include <map>
#include <memory>
#include <tuple>

#include "../common/ui_dialog_impl.h"
#include "ui.h"

namespace ui {

class Font {
public:
    std::string face, family;
    int height = 0, weight = 0;
};

}  // namespace ui

namespace {

struct NullUi {
    // Keyed by face, clamped height and weight. Each font is its own allocation, so pointers
    // handed out by GetFont stay valid while the map grows.
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<ui::Font>> fonts;
    std::vector<nullui::DrawnText> drawn;
};

NullUi& U() {
    static NullUi u;
    return u;
}

}  // namespace

namespace nullui {

// The reference is to the live record: a later DrawText or ClearDrawn changes it and can
// invalidate references to its elements.
const std::vector<DrawnText>& Drawn() { return U().drawn; }
void ClearDrawn() { U().drawn.clear(); }

}  // namespace nullui

namespace ui {

Font* GetFont(const std::string& face, int height, int weight) {
    // Clamped before the lookup, so heights 0 and -5 both share the font of height 1.
    if (height < 1) height = 1;
    if (height > 512) height = 512;
    auto& slot = U().fonts[{face, height, weight}];
    if (!slot) {
        slot = std::make_unique<Font>();
        slot->face = face;
        slot->family = detail::ChooseFace(face, weight).family;
        slot->height = height;
        slot->weight = weight;
    }
    return slot.get();
}

std::string FontFamily(const Font* f) { return f ? f->family : std::string(); }
int FontHeight(const Font* f) { return f ? f->height : 0; }

int TextWidth(Font* f, const std::string& utf8) {
    if (!f) return 0;
    int w = 0;
    // At height 15 a Latin letter adds 7 and a CJK character 15, so one of each measures 22.
    for (char32_t c : Utf8ToUtf32(utf8)) w += c < 0x100 ? f->height / 2 : f->height;
    return w;
}

void DrawText(gfx::Device* d, Font* f, const std::string& utf8, int x, int y, uint32_t colour) {
    if (!d || !f || utf8.empty()) return;
    nullui::DrawnText t;
    t.text = utf8;
    t.family = f->family;
    t.height = f->height;
    t.weight = f->weight;
    t.x = x;
    t.y = y;
    t.colour = colour;
    // Without a current target the recorded size stays 0 by 0.
    if (const gfx::Surface* s = d->GetRenderTarget()) {
        t.targetWidth = s->Width();
        t.targetHeight = s->Height();
    }
    U().drawn.push_back(std::move(t));
}

void ReleaseDeviceObjects() {}

// Frees the fonts, so pointers from GetFont dangle afterwards; the drawn lines stay until
// ClearDrawn.
void Shutdown() { U().fonts.clear(); }

}  // namespace ui
