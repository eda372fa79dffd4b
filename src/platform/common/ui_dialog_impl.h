// The backend-free part of the ui seam: dialogs, statics, edit boxes and the keyboard focus,
// formatted text on top of the backend's single-line drawing, filled rectangles, and the
// device-state guard every drawing of the text layer runs under.
//
// Each backend's ui source includes this file once (only one backend is linked into a
// program), because these functions call the backend's text drawing.
#pragma once
#include <algorithm>
#include <cstring>

#include "sys.h"
#include "ui.h"

namespace ui {

namespace detail {

// Keeps the states the text layer changes and puts them back when it goes.
class StateGuard {
public:
    // Reads the current states, so it must be built before anything is changed. The device must
    // not be null and must outlive the guard, because the destructor writes to it.
    explicit StateGuard(gfx::Device* d) : d_(d) {
        for (int i = 0; i < kRs; ++i) rs_[i] = d->GetRenderState(kRsList[i]);
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < kTss; ++i) tss_[s][i] = d->GetTextureStageState(s, kTssList[i]);
        for (int i = 0; i < kSs; ++i) ss_[i] = d->GetSamplerState(0, kSsList[i]);
        tex0_ = d->GetTexture(0);
        tex1_ = d->GetTexture(1);
        fvf_ = d->GetFVF();
    }
    // Runs at the end of the scope, on early returns too, and writes back everything the
    // constructor read, whether or not it was changed.
    ~StateGuard() {
        for (int i = 0; i < kRs; ++i) d_->SetRenderState(kRsList[i], rs_[i]);
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < kTss; ++i) d_->SetTextureStageState(s, kTssList[i], tss_[s][i]);
        for (int i = 0; i < kSs; ++i) d_->SetSamplerState(0, kSsList[i], ss_[i]);
        d_->SetTexture(0, tex0_);
        d_->SetTexture(1, tex1_);
        d_->SetFVF(fvf_);
    }
    // A copy would restore the same states a second time, at some later point, over whatever had
    // been set since.
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

    // The 2-D text state: normal blending, no depth, no fog, lighting or culling; texture
    // times vertex colour on stage 0 only.
    void SetTextState(gfx::TFilter filter) {
        using gfx::RS;
        d_->SetRenderState(RS::ZEnable, 0);
        d_->SetRenderState(RS::ZWriteEnable, 0);
        d_->SetRenderState(RS::AlphaBlendEnable, 1);
        d_->SetRenderState(RS::SrcBlend, gfx::BLEND_SRCALPHA);
        d_->SetRenderState(RS::DestBlend, gfx::BLEND_INVSRCALPHA);
        d_->SetRenderState(RS::AlphaTestEnable, 0);
        d_->SetRenderState(RS::Lighting, 0);
        d_->SetRenderState(RS::FogEnable, 0);
        d_->SetRenderState(RS::CullMode, gfx::CULL_NONE);
        d_->SetTextureStageState(0, gfx::TSS::ColorOp, gfx::TOP_MODULATE);
        d_->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);
        d_->SetTextureStageState(0, gfx::TSS::ColorArg2, gfx::TA_DIFFUSE);
        d_->SetTextureStageState(0, gfx::TSS::AlphaOp, gfx::TOP_MODULATE);
        d_->SetTextureStageState(0, gfx::TSS::AlphaArg1, gfx::TA_TEXTURE);
        d_->SetTextureStageState(0, gfx::TSS::AlphaArg2, gfx::TA_DIFFUSE);
        // Disabling stage 1 ends the texture cascade there, so a second texture left over from
        // earlier drawing can't tint the text.
        d_->SetTextureStageState(1, gfx::TSS::ColorOp, gfx::TOP_DISABLE);
        d_->SetTextureStageState(1, gfx::TSS::AlphaOp, gfx::TOP_DISABLE);
        d_->SetSamplerState(0, gfx::SS::MinFilter, filter);
        d_->SetSamplerState(0, gfx::SS::MagFilter, filter);
        // No mip filter: only level 0 of the texture is sampled, whatever other levels it has.
        d_->SetSamplerState(0, gfx::SS::MipFilter, gfx::TEXF_NONE);
        d_->SetSamplerState(0, gfx::SS::AddressU, gfx::TADDRESS_CLAMP);
        d_->SetSamplerState(0, gfx::SS::AddressV, gfx::TADDRESS_CLAMP);
        d_->SetTexture(1, nullptr);
        // Vertices of this format are already in screen space, so no transform applies and callers
        // give plain pixel positions.
        d_->SetFVF(gfx::FVF_VERTEXRHW);
    }

private:
    // Every state SetTextState sets must appear in these three lists, or it would leak into the
    // drawing that follows. The stage list is saved for stages 0 and 1, the sampler list for stage
    // 0 only.
    static constexpr gfx::RS kRsList[] = {
        gfx::RS::ZEnable,         gfx::RS::ZWriteEnable, gfx::RS::AlphaBlendEnable,
        gfx::RS::SrcBlend,        gfx::RS::DestBlend,    gfx::RS::AlphaTestEnable,
        gfx::RS::Lighting,        gfx::RS::FogEnable,    gfx::RS::CullMode};
    static constexpr gfx::TSS kTssList[] = {gfx::TSS::ColorOp,  gfx::TSS::ColorArg1,
                                            gfx::TSS::ColorArg2, gfx::TSS::AlphaOp,
                                            gfx::TSS::AlphaArg1, gfx::TSS::AlphaArg2};
    static constexpr gfx::SS kSsList[] = {gfx::SS::MinFilter, gfx::SS::MagFilter,
                                          gfx::SS::MipFilter, gfx::SS::AddressU,
                                          gfx::SS::AddressV};
    // The counts come from the lists, so a new entry widens both the saved arrays and the loops.
    static constexpr int kRs = sizeof(kRsList) / sizeof(kRsList[0]);
    static constexpr int kTss = sizeof(kTssList) / sizeof(kTssList[0]);
    static constexpr int kSs = sizeof(kSsList) / sizeof(kSsList[0]);

    gfx::Device* d_;
    uint32_t rs_[kRs];
    uint32_t tss_[2][kTss];
    uint32_t ss_[kSs];
    gfx::Texture* tex0_;
    gfx::Texture* tex1_;
    uint32_t fvf_;
};

// The field order must match FVF_VERTEXRHW: position with rhw, packed ARGB colour, then one
// texture coordinate pair. The device receives these as raw bytes.
struct QuadVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
// Seven 4-byte fields make 28 bytes; padding would break the stride given to DrawPrimitiveUP.
static_assert(sizeof(QuadVertex) == 28);

// A screen quad upper-left, upper-right, lower-left, lower-right as a strip.
inline void DrawQuad(gfx::Device* d, float x0, float y0, float x1, float y1, uint32_t colour,
                     float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    // An rhw of 1 means no perspective, and z has no effect while depth testing is off. The strip
    // makes two triangles from the four corners. No state is set here: the caller must have set
    // the text state and the stage 0 texture.
    const QuadVertex q[4] = {{x0, y0, 0.5f, 1.0f, colour, u0, v0},
                             {x1, y0, 0.5f, 1.0f, colour, u1, v0},
                             {x0, y1, 0.5f, 1.0f, colour, u0, v1},
                             {x1, y1, 0.5f, 1.0f, colour, u1, v1}};
    d->DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, q, sizeof(QuadVertex));
}

// The single focus for the whole program, shared by all dialogs. It is handed out by reference so
// SetFocus can write it. It doesn't own the box, so whoever destroys a focused box must clear it
// first.
inline EditBox*& FocusSlot() {
    static EditBox* focus = nullptr;
    return focus;
}

// A plain threshold rather than a test for a script: everything from U+2E80 up counts, Hangul,
// full-width forms and emoji included. It only steers line breaking.
inline bool IsCjk(char32_t c) { return c >= 0x2E80; }

// The face a game face name stands for on this machine: a fontconfig family, whether a bold
// face file is asked for, and whether bold is made by emboldening the outlines (faces with no
// bold file). The Japanese Gothic stands behind every face for the characters it lacks.
struct FaceChoice {
    const char* family;
    bool boldFile;
    bool synthBold;
};

// Names are compared exactly, case included, and 600 is the first bold weight. "Arial" at 700
// gives the DejaVu Sans bold file; "MS UI Gothic" at 700 gives IPAPGothic with emboldened
// outlines. "Arial Black" is bold at any weight.
inline FaceChoice ChooseFace(const std::string& face, int weight) {
    const bool bold = weight >= 600;
    if (face == "Arial Black") return {"DejaVu Sans", true, false};
    if (face == "Arial" || face == "Comic Sans MS") return {"DejaVu Sans", bold, false};
    if (face == "Courier New") return {"DejaVu Sans Mono", bold, false};
    // "MS UI Gothic" and anything unknown: the proportional Japanese Gothic.
    return {"IPAPGothic", false, bold};
}

}  // namespace detail

// The lead byte tells the length and gives the top bits; each following byte adds six more. E3 81
// 82 (hex) goes 0x3, 0xC1, 0x3042. Bad input becomes U+FFFD instead of failing, so the result can
// be used without an error check.
std::u32string Utf8ToUtf32(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
        else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
        else { out.push_back(0xFFFD); ++i; continue; }
        // A sequence needing more bytes than are left ends the conversion with one U+FFFD in place
        // of the rest. This also keeps s[i + k] below within the string.
        if (i + n > s.size()) { out.push_back(0xFFFD); break; }
        bool bad = false;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) { bad = true; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so the bytes after it are read afresh: E3 41 42 gives
        // U+FFFD, A, B.
        if (bad) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Writes one to four bytes by the size of the code point: U+3042 becomes E3 81 82 (hex). Values
// from 0x110000 up have no UTF-8 form and are left out.
std::string Utf32ToUtf8(const std::u32string& t) {
    std::string out;
    for (char32_t c : t) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x110000) {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Brings its own guard, so it can be called between other drawing without disturbing it. The right
// and bottom edges are x + w and y + h; an empty or negative size draws nothing.
void FillRect(gfx::Device* d, int x, int y, int w, int h, uint32_t colour) {
    if (!d || w <= 0 || h <= 0) return;
    detail::StateGuard guard(d);
    guard.SetTextState(gfx::TEXF_POINT);
    d->SetTexture(0, nullptr);
    detail::DrawQuad(d, float(x), float(y), float(x + w), float(y + h), colour);
}

// Splits the text into lines, places the block vertically and each line horizontally, and hands
// each one to the backend's DrawText. Without DT_WORDBREAK the whole string is one line, newlines
// included.
void DrawTextInRect(gfx::Device* d, Font* f, const std::string& utf8, int x, int y, int w, int h,
                    uint32_t colour, uint32_t format) {
    if (!d || !f || utf8.empty()) return;
    const int lineH = std::max(1, FontHeight(f));
    std::vector<std::string> lines;
    if (format & DT_WORDBREAK) {
        // Greedy breaking: after a space, or between two characters where either is CJK.
        const std::u32string t = Utf8ToUtf32(utf8);
        std::u32string line;
        size_t lastBreak = std::u32string::npos;  // index in line after which a break may come
        for (char32_t c : t) {
            // A newline closes the line even when it is empty, so blank lines keep their height.
            // One at the very end adds no extra line, because an empty remainder is not stored.
            if (c == U'\n') {
                lines.push_back(Utf32ToUtf8(line));
                line.clear();
                lastBreak = std::u32string::npos;
                continue;
            }
            // Marks the place before c, which is not in the line yet. A space is excepted so that
            // it stays at the end of the old line, where it is trimmed.
            if (!line.empty() && (detail::IsCjk(c) || detail::IsCjk(line.back())) && c != U' ')
                lastBreak = line.size();
            line.push_back(c);
            if (c == U' ') lastBreak = line.size();
            // The size test keeps a single character wider than w on a line of its own and ensures
            // that every cut below takes at least one character.
            if (line.size() > 1 && TextWidth(f, Utf32ToUtf8(line)) > w) {
                // Without a break place the word is split before its last character. With "ab cd"
                // overflowing at d, lastBreak is 3: the head "ab " is trimmed to "ab", and "cd"
                // starts the next line.
                size_t cut = (lastBreak != std::u32string::npos && lastBreak > 0)
                                 ? lastBreak
                                 : line.size() - 1;
                std::u32string head = line.substr(0, cut);
                while (!head.empty() && head.back() == U' ') head.pop_back();
                lines.push_back(Utf32ToUtf8(head));
                line.erase(0, cut);
                while (!line.empty() && line.front() == U' ') line.erase(0, 1);
                // The old index no longer fits the shortened line. Nothing is lost, as the cut was
                // made at the latest break place.
                lastBreak = std::u32string::npos;
            }
        }
        if (!line.empty()) lines.push_back(Utf32ToUtf8(line));
    } else {
        lines.push_back(utf8);
    }
    int top = y;
    const int total = lineH * int(lines.size());
    // Centring wins if both flags are set. Two lines of 16 in a height of 40 start 4 below y; a
    // block taller than h starts above y.
    if (format & DT_VCENTER) top = y + (h - total) / 2;
    else if (format & DT_BOTTOM) top = y + h - total;
    for (const std::string& line : lines) {
        // Wrapped text stops at the first line that would not fit whole. Unwrapped text is drawn
        // even when taller than the rectangle.
        if ((format & DT_WORDBREAK) && top + lineH > y + h) break;
        int left = x;
        if (format & (DT_CENTER | DT_RIGHT)) {
            const int tw = TextWidth(f, line);
            // Centring wins over right alignment. A 60 pixel line in a width of 100 starts at x +
            // 20 centred and x + 40 right-aligned; a line wider than w starts left of x.
            left = (format & DT_CENTER) ? x + (w - tw) / 2 : x + w - tw;
        }
        DrawText(d, f, line, left, top, colour);
        top += lineH;
    }
}

// --- statics ---

void Static::Render(gfx::Device* d) {
    // Positions are relative to the dialog, so moving the dialog moves its controls.
    if (text_.empty()) return;
    const uint32_t colour = enabled_ ? textColour_ : kDisabledColour;
    DrawTextInRect(d, owner_->GetFontAt(font_), text_, owner_->X() + x_, owner_->Y() + y_, w_,
                   h_, colour, format_);
}

// --- edit boxes ---

void EditBox::SetText(const std::string& utf8) {
    // The limit counts code points, not bytes, so a cut never splits a character. The caret goes
    // to the end, and no change event is sent, unlike typing.
    std::u32string t = Utf8ToUtf32(utf8);
    if (t.size() > maxChars_) t.resize(maxChars_);
    text_ = Utf32ToUtf8(t);
    caret_ = t.size();
}

bool EditBox::HasFocus() const { return detail::FocusSlot() == this; }

// A disabled box refuses messages, so it gives up the focus, which also stops text input. Enabling
// it again does not bring the focus back.
void EditBox::SetEnabled(bool e) {
    enabled_ = e;
    if (!e && HasFocus()) ui::SetFocus(nullptr);
}

// The dialog's callback runs inside this call, so text_ and caret_ must be up to date first.
void EditBox::Changed() { owner_->SendEvent(EVENT_EDITBOX_CHANGE, this); }

// Returns true when the message is used up, even if nothing changed. Editing works on decoded code
// points, so caret_ counts characters, from 0 to t.size(), and not bytes of text_.
bool EditBox::HandleMessage(uint32_t message, uint64_t wParam, int64_t) {
    if (!enabled_ || !visible_) return false;
    std::u32string t = Utf8ToUtf32(text_);
    caret_ = std::min(caret_, t.size());
    switch (message) {
    case sys::WM_CHAR: {
        const char32_t c = char32_t(wParam);
        // Control characters come as key-downs; code points beyond Unicode are dropped.
        if (c < 0x20 || c == 0x7F || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return true;
        // A full box swallows the character without an event.
        if (t.size() >= maxChars_) return true;
        t.insert(t.begin() + long(caret_), c);
        ++caret_;
        // A typed or committed character replaces the unfinished composition, which would
        // otherwise still be drawn beside it.
        composition_.clear();
        text_ = Utf32ToUtf8(t);
        Changed();
        return true;
    }
    case sys::WM_IME_COMPOSITION:
        // The message is only a signal; the text itself is fetched from sys and stays out of text_
        // until it arrives as characters.
        composition_ = sys::GetComposition();
        return true;
    case sys::WM_KEYDOWN:
        switch (uint32_t(wParam & 0xFF)) {
        case sys::VK_RETURN:
            // Enter leaves the text and the focus as they are; what happens next is up to the
            // dialog's callback.
            owner_->SendEvent(EVENT_EDITBOX_STRING, this);
            return true;
        case sys::VK_BACK:
            // At the start of the text the key is used up but nothing is erased and no event goes
            // out.
            if (caret_ > 0) {
                t.erase(t.begin() + long(caret_ - 1));
                --caret_;
                text_ = Utf32ToUtf8(t);
                Changed();
            }
            return true;
        case sys::VK_DELETE:
            // Erases the character after the caret, so the caret keeps its index.
            if (caret_ < t.size()) {
                t.erase(t.begin() + long(caret_));
                text_ = Utf32ToUtf8(t);
                Changed();
            }
            return true;
        case sys::VK_LEFT:
            // Caret moves stay within the text and send no change event.
            if (caret_ > 0) --caret_;
            return true;
        case sys::VK_RIGHT:
            if (caret_ < t.size()) ++caret_;
            return true;
        case sys::VK_HOME:
            caret_ = 0;
            return true;
        case sys::VK_END:
            caret_ = t.size();
            return true;
        default:
            // Keys without a use here, such as Tab or the up and down arrows, are left to the
            // caller.
            return false;
        }
    default:
        return false;
    }
}

void EditBox::Render(gfx::Device* d) {
    const int x = owner_->X() + x_, y = owner_->Y() + y_;
    FillRect(d, x, y, w_, h_, enabled_ ? backColour_ : disabledBackColour_);
    if (border_ > 0) {
        // The four border strips lie inside the box's own w_ by h_ area, over the background, so a
        // border doesn't enlarge the control.
        FillRect(d, x, y, w_, border_, borderColour_);
        FillRect(d, x, y + h_ - border_, w_, border_, borderColour_);
        FillRect(d, x, y, border_, h_, borderColour_);
        FillRect(d, x + w_ - border_, y, border_, h_, borderColour_);
    }
    Font* f = owner_->GetFontAt(font_);
    const int pad = border_ + 2;
    // Centres the line: a box 24 high with a 16 pixel font puts the text 4 pixels down.
    const int textY = y + (h_ - FontHeight(f)) / 2;
    const std::u32string t = Utf8ToUtf32(text_);
    const size_t caret = std::min(caret_, t.size());
    // The text is cut at the caret so that the composition can be drawn between the halves and the
    // caret placed by measured width.
    const std::string before = Utf32ToUtf8(t.substr(0, caret));
    const std::string after = Utf32ToUtf8(t.substr(caret));
    int pen = x + pad;
    DrawText(d, f, before, pen, textY, textColour_);
    pen += TextWidth(f, before);
    if (!composition_.empty()) {
        // The composition is drawn in place, underlined, until the IME commits it.
        const int cw = TextWidth(f, composition_);
        DrawText(d, f, composition_, pen, textY, textColour_);
        FillRect(d, pen, textY + FontHeight(f) - 1, cw, 1, textColour_);
        pen += cw;
    }
    // Taken after the composition and before the rest of the text, so the caret stands at the end
    // of what is being composed.
    const int caretX = pen;
    DrawText(d, f, after, pen, textY, textColour_);
    // Half a second on, half a second off, read from the system clock, so no blink state has to be
    // kept.
    if (HasFocus() && (sys::timeGetTime() / 500) % 2 == 0)
        FillRect(d, caretX, textY, 2, FontHeight(f), caretColour_);
}

// --- dialogs ---

Dialog::~Dialog() {
    // The focus slot holds a bare pointer. It must be cleared before the controls are destroyed,
    // or the next message would reach a dead box.
    for (auto& c : controls_)
        if (detail::FocusSlot() == c.get()) ui::SetFocus(nullptr);
}

// Indexes outside 0 to 64 are ignored. Setting index 3 first leaves 0 to 2 as null, which
// GetFontAt covers with its fallback.
void Dialog::SetFont(int index, const std::string& face, int height, int weight) {
    if (index < 0 || index > 64) return;
    if (fonts_.size() <= size_t(index)) fonts_.resize(size_t(index) + 1, nullptr);
    fonts_[size_t(index)] = GetFont(face, height, weight);
}

// Tries the asked slot, then slot 0, then a fixed default, so a control can draw before the dialog
// has set fonts.
Font* Dialog::GetFontAt(int index) const {
    if (index >= 0 && size_t(index) < fonts_.size() && fonts_[size_t(index)])
        return fonts_[size_t(index)];
    if (!fonts_.empty() && fonts_[0]) return fonts_[0];
    return GetFont("MS UI Gothic", 16, 400);
}

// Ids are unique across all kinds of control, and a taken id gives nullptr. The dialog owns the
// new control; the returned pointer is good until RemoveAllControls or the dialog's end.
Static* Dialog::AddStatic(int id, const std::string& utf8, int x, int y, int w, int h) {
    if (GetControl(id)) return nullptr;
    auto* s = new Static(this, id);
    s->SetText(utf8);
    s->SetLocation(x, y);
    s->SetSize(w, h);
    controls_.emplace_back(s);
    return s;
}

// Same id and ownership rules as AddStatic. The text goes through EditBox::SetText, so it is cut
// to the box's limit and the caret starts at its end.
EditBox* Dialog::AddEditBox(int id, const std::string& utf8, int x, int y, int w, int h) {
    if (GetControl(id)) return nullptr;
    auto* e = new EditBox(this, id);
    e->SetTextFormat(DT_LEFT | DT_VCENTER);
    e->SetText(utf8);
    e->SetLocation(x, y);
    e->SetSize(w, h);
    controls_.emplace_back(e);
    return e;
}

Control* Dialog::GetControl(int id) const {
    for (const auto& c : controls_)
        if (c->Id() == id) return c.get();
    return nullptr;
}

// Gives nullptr both for an unknown id and for a control of another kind.
Static* Dialog::GetStatic(int id) const { return dynamic_cast<Static*>(GetControl(id)); }
EditBox* Dialog::GetEditBox(int id) const { return dynamic_cast<EditBox*>(GetControl(id)); }

// Ends the life of every control, so pointers got from the Add and Get methods are dead
// afterwards.
void Dialog::RemoveAllControls() {
    for (auto& c : controls_)
        if (detail::FocusSlot() == c.get()) ui::SetFocus(nullptr);
    controls_.clear();
}

void Dialog::OnRender(float) {
    if (!device_) return;
    // Drawn in the order they were added, so later controls cover earlier ones.
    for (auto& c : controls_)
        if (c->Visible()) c->Render(device_);
}

// Calls straight into the callback before returning; without one the event is dropped. An event
// without a control carries id 0.
void Dialog::SendEvent(uint32_t event, Control* control) {
    if (callback_) callback_(event, control ? control->Id() : 0, control, user_);
}

// --- focus ---

void SetFocus(EditBox* box) {
    EditBox*& slot = detail::FocusSlot();
    // Focusing the same box again does nothing, so a running text input isn't restarted.
    if (slot == box) return;
    slot = box;
    // The platform gets the box's screen rectangle as it is now. Moving the box or its dialog
    // later does not send it again.
    if (box)
        sys::StartTextInput(box->Owner()->X() + box->X(), box->Owner()->Y() + box->Y(), box->W(),
                            box->H());
    else
        sys::StopTextInput();
}

EditBox* Focus() { return detail::FocusSlot(); }

// Only the focused box gets messages. False means no box has the focus or it had no use for the
// message, so the caller may handle it.
bool HandleMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
    EditBox* box = detail::FocusSlot();
    return box && box->HandleMessage(message, wParam, lParam);
}

}  // namespace ui
