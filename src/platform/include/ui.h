// ui seam: text faces, single-line text drawing, and the dialogs of the screens — static texts
// and edit boxes drawn over the frame into whatever render target is current.
//
//  - Faces are asked for by the names the game uses ("MS UI Gothic", "Arial Black",
//    "Comic Sans MS", "Arial", "Courier New"); the backend maps them to faces it has (a
//    Japanese Gothic for the first, Latin display faces for the others, with the Japanese
//    face behind every Latin one for characters it lacks).
//  - A height is the text cell's height in pixels (ascent plus descent); weights of 600 and
//    more draw bold.
//  - Texts are UTF-8 here; the records keep CP932 and convert where they draw or read.
//  - Drawing blends normally (source alpha, inverse source alpha) with the depth test off and
//    leaves the device's states, textures and vertex format as it found them.
//  - Edit boxes take the window messages WM_CHAR, WM_KEYDOWN and WM_IME_COMPOSITION of sys.h
//    and raise EVENT_EDITBOX_STRING (Enter) and EVENT_EDITBOX_CHANGE (text changed) to their
//    dialog's callback.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx.h"

namespace ui {

// Events of edit boxes.
constexpr uint32_t EVENT_EDITBOX_STRING = 0x0601;  // Enter pressed in the box
constexpr uint32_t EVENT_EDITBOX_CHANGE = 0x0602;  // the box's text changed

// Text formats of a control's rectangle (combinable).
enum : uint32_t {
    DT_TOP = 0x00,
    DT_LEFT = 0x00,
    DT_CENTER = 0x01,
    DT_RIGHT = 0x02,
    DT_VCENTER = 0x04,
    DT_BOTTOM = 0x08,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
};

// --- text faces and single-line drawing (the backend's part) ---

class Font;  // owned by the ui layer; lives until Shutdown

// The face for a game face name, cell height and weight; the same request gives the same
// font. Never null: an unknown name gets the Japanese Gothic.
Font* GetFont(const std::string& face, int height, int weight);
// Family of the face file actually used (for tests and logs).
std::string FontFamily(const Font* font);
int FontHeight(const Font* font);
// Advance width of one line in pixels.
int TextWidth(Font* font, const std::string& utf8);
// Draws one line with its cell's upper-left corner at (x, y) of the current render target,
// in colour (0xAARRGGBB: the text's alpha is the colour's alpha times the glyph coverage).
void DrawText(gfx::Device* device, Font* font, const std::string& utf8, int x, int y,
              uint32_t colour);
// Frees what the text layer made on a device (text textures). Call before the device goes.
void ReleaseDeviceObjects();
// Frees every font (end of the program; tests).
void Shutdown();

// Text in a rectangle with a format: single line aligned left, centre or right (and top,
// middle or bottom), or broken into lines at spaces and between CJK characters (DT_WORDBREAK).
// Lines beyond the rectangle's bottom are not drawn.
void DrawTextInRect(gfx::Device* device, Font* font, const std::string& utf8, int x, int y,
                    int w, int h, uint32_t colour, uint32_t format);
// A filled rectangle in a colour (edit-box backgrounds, borders, caret), same state rules.
void FillRect(gfx::Device* device, int x, int y, int w, int h, uint32_t colour);

// --- dialogs ---

class Dialog;

class Control {
public:
    virtual ~Control() = default;
    int Id() const { return id_; }
    Dialog* Owner() const { return owner_; }
    void SetLocation(int x, int y) { x_ = x; y_ = y; }
    void SetSize(int w, int h) { w_ = w; h_ = h; }
    int X() const { return x_; }
    int Y() const { return y_; }
    int W() const { return w_; }
    int H() const { return h_; }
    void SetVisible(bool v) { visible_ = v; }
    bool Visible() const { return visible_; }
    virtual void SetEnabled(bool e) { enabled_ = e; }
    bool Enabled() const { return enabled_; }
    void SetTextColor(uint32_t c) { textColour_ = c; }
    uint32_t TextColor() const { return textColour_; }
    void SetTextFormat(uint32_t f) { format_ = f; }
    uint32_t TextFormat() const { return format_; }
    // Index of the dialog's font (SetFont) the control draws with.
    void SetFont(int index) { font_ = index; }
    int FontIndex() const { return font_; }

    virtual void SetText(const std::string& utf8) { text_ = utf8; }
    const std::string& Text() const { return text_; }

protected:
    friend class Dialog;
    Control(Dialog* owner, int id) : owner_(owner), id_(id) {}
    virtual void Render(gfx::Device* device) = 0;

    Dialog* owner_;
    int id_;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    bool visible_ = true, enabled_ = true;
    uint32_t textColour_ = 0xFFFFFFFFu;
    uint32_t format_ = DT_CENTER | DT_VCENTER;
    int font_ = 0;
    std::string text_;
};

// A static text. A disabled one draws in grey.
class Static : public Control {
public:
    static constexpr uint32_t kDisabledColour = 0xC8808080u;

protected:
    friend class Dialog;
    using Control::Control;
    void Render(gfx::Device* device) override;
};

// A one-line edit box with the IME's composition drawn at the caret.
class EditBox : public Control {
public:
    static constexpr size_t kDefaultMaxChars = 255;

    // Replaces the text (no event) and puts the caret at its end.
    void SetText(const std::string& utf8) override;
    void ClearText() { SetText(""); }
    void SetMaxChars(size_t n) { maxChars_ = n; }
    void SetBackColor(uint32_t c) { backColour_ = c; }
    void SetDisabledBackColor(uint32_t c) { disabledBackColour_ = c; }
    void SetBorderWidth(int w) { border_ = w; }
    void SetBorderColor(uint32_t c) { borderColour_ = c; }
    void SetCaretColor(uint32_t c) { caretColour_ = c; }
    size_t Caret() const { return caret_; }  // in code points
    const std::string& Composition() const { return composition_; }
    bool HasFocus() const;
    void SetEnabled(bool e) override;

    // Handles one window message while the box has the keyboard; true when it used it.
    bool HandleMessage(uint32_t message, uint64_t wParam, int64_t lParam);

protected:
    friend class Dialog;
    using Control::Control;
    void Render(gfx::Device* device) override;
    void Changed();

    size_t caret_ = 0;
    size_t maxChars_ = kDefaultMaxChars;
    std::string composition_;
    uint32_t backColour_ = 0xDC37379Bu, disabledBackColour_ = 0xC8808080u;
    uint32_t borderColour_ = 0xFFC3C3C3u, caretColour_ = 0xFFFF4040u;
    int border_ = 0;
};

// A dialog: controls by id, a table of fonts, a place on the target and a callback for the
// controls' events.
class Dialog {
public:
    using Callback = void (*)(uint32_t event, int controlId, Control* control, void* user);

    Dialog() = default;
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // The device the dialog draws with.
    void Init(gfx::Device* device) { device_ = device; }
    gfx::Device* Device() const { return device_; }
    void SetCallback(Callback cb, void* user) { callback_ = cb; user_ = user; }
    void SetFont(int index, const std::string& face, int height, int weight);
    Font* GetFontAt(int index) const;  // the font of an index (index 0 when unset)
    void SetLocation(int x, int y) { x_ = x; y_ = y; }
    void SetSize(int w, int h) { w_ = w; h_ = h; }
    int X() const { return x_; }
    int Y() const { return y_; }

    // Adds a control; an id already in use is refused (null).
    Static* AddStatic(int id, const std::string& utf8, int x, int y, int w, int h);
    EditBox* AddEditBox(int id, const std::string& utf8, int x, int y, int w, int h);
    Control* GetControl(int id) const;
    Static* GetStatic(int id) const;
    EditBox* GetEditBox(int id) const;
    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
    void RemoveAllControls();

    // Draws the visible controls in the order they were added, into the current target.
    // The elapsed time is the kit's own fade clock; the game fades its texts itself.
    void OnRender(float elapsedSeconds);

    // Raises an event to the callback.
    void SendEvent(uint32_t event, Control* control);

private:
    gfx::Device* device_ = nullptr;
    Callback callback_ = nullptr;
    void* user_ = nullptr;
    std::vector<Font*> fonts_;
    int x_ = 0, y_ = 0, w_ = 640, h_ = 480;
    std::vector<std::unique_ptr<Control>> controls_;
};

// --- the keyboard focus (one edit box of all dialogs at a time) ---

// Gives the keyboard to a box (null: to none) and starts or stops the system's text input.
void SetFocus(EditBox* box);
EditBox* Focus();
// Hands a window message to the focused edit box; true when it was used.
bool HandleMessage(uint32_t message, uint64_t wParam, int64_t lParam);

// UTF-8 helpers of the text layer.
std::u32string Utf8ToUtf32(const std::string& utf8);
std::string Utf32ToUtf8(const std::u32string& text);

}  // namespace ui
