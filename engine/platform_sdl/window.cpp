/*
 * Opens an SDL window with an OpenGL context and ties it to a world's frame loop through two
 * systems that opening registers and closing removes. At input poll, each SDL event is translated
 * into a WindowEvent, by the window first and by the controllers if the window declines it, and is
 * then dispatched to the input queue, the screen size, the pause state or a quit. At render, the
 * world's renderer draws, the buffers are swapped and the pacer decides how long to sleep. The
 * native handles exist only while the window is open, so a null handle is the test for closed
 * throughout. Opening acquires video, window, context and renderer in that order, and a failure at
 * any stage releases what was already taken.
 */
#include "engine/platform_sdl/window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world_context.hpp"
#include "engine/render/renderer3d.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

// Gives the window the asset picture icons/<name>.png as its icon (the task bar's, the switcher's).
void SetIcon(SDL_Window* window, const std::string& name) {
    if (name.empty()) return;
    static constexpr std::string_view kPng[] = {".png"};
    const auto files = Resources::FindFiles(name, kPng, "icons");
    if (files.empty()) {
        Debug::LogWarning("Window: no icon picture icons/" + name + ".png in the asset folders");
        return;
    }
    // The first file found wins. A picture that cannot be loaded leaves the window with its
    // default icon.
    const auto picture = Texture::Load(files.front());
    if (!picture) return;
    // The texture keeps its rows bottom-up, for OpenGL; SDL wants them top-down.
    const int w = picture->width(), h = picture->height();
    // Four bytes per pixel, matching the 32-bit RGBA format given to SDL below; this is also the
    // surface's pitch.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> pixels(picture->pixels().size());
    // Flips the picture: with h = 4, output row 0 is copied from stored row 3 and output row 3
    // from stored row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(picture->pixels().begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(h - 1 - y)),
                    row, pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    // The surface borrows the pixel buffer instead of copying it, so the vector must outlive the
    // surface. SDL makes its own copy when the icon is set, which is why both can go at the end of
    // this function.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, static_cast<int>(row),
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// Maps an SDL key symbol to the engine's code, or None for keys the engine does not take. The
// three ranges are mapped by offset, so SDLK_c becomes KeyCode::A + 2; this needs the letters,
// digits and function keys to stay consecutive in KeyCode.
KeyCode ToKeyCode(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back key is the game's Escape
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        default: return KeyCode::None;
    }
}

// SDL numbers the buttons left 1, middle 2, right 3, while the engine counts left 0, right 1,
// middle 2, so a plain subtraction would swap right and middle. Other buttons give -1, which the
// caller drops.
int ToButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Gives the video subsystem back; the last user of SDL also shuts SDL down, which is what
// closes its D-Bus connection (SDL_QuitSubSystem alone leaves it open until exit).
void ReleaseVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Whether SDL_VIDEODRIVER names this driver (a list of names separated by commas).
bool DriverChosen(const std::string& driver) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen) return false;
    // Commas at both ends let every entry be matched whole: "x11,dummy" becomes ",x11,dummy," and
    // contains ",dummy,", whereas a longer name that merely starts with "dummy" does not match.
    std::string list = std::string(",") + chosen + ",";
    return list.find("," + driver + ",") != std::string::npos;
}

// Why no window opened on the display the environment names.
std::string UnreachableDisplay() {
    // DISPLAY is looked at first, so it is the one named when both are set. A variable that is set
    // but empty counts as unset.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* display = std::getenv(name); display && *display)
            return std::string("the display ") + display + " (" + name + ") cannot be reached";
    }
    return "no display is set (DISPLAY, WAYLAND_DISPLAY)";
}

// Time from SDL's high-resolution counter. Its origin is arbitrary, which is enough for the pacer
// because it works only with differences.
double Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The diagonal density of the display the window is on; 0 (the fallback) when the system gives none
// or an implausible one (some X servers report a made-up size).
float DisplayDpi(SDL_Window* window) {
    float diagonal = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0.0f;
    return diagonal >= 20.0f && diagonal <= 2000.0f ? diagonal : 0.0f;
}

}  // namespace

// Keeps SDL's types out of the header. The handles are plain pointers with no destructor behind
// them, so Close and the failure paths of Open must release them explicitly, context before
// window.
struct Window::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    // Drawing pixels per window unit, for mouse positions on high-density screens.
    Vector2 PixelScale() const {
        // A window 540 units wide with a 1080-pixel drawable gives a scale of 2. A window without
        // a size gives 1, which avoids dividing by zero.
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        if (w <= 0 || h <= 0) return Vector2(1.0f);
        return {static_cast<float>(dw) / static_cast<float>(w), static_cast<float>(dh) / static_cast<float>(h)};
    }

    // Turns an SDL event into a WindowEvent without changing any state; nullopt means the window
    // has no use for it. Mouse positions come out in drawing pixels from the top-left and finger
    // positions as SDL's fractions of the window, and Dispatch converts both to engine
    // coordinates.
    std::optional<WindowEvent> Translate(const SDL_Event& e) const {
        WindowEvent out;
        switch (e.type) {
            case SDL_QUIT: out.kind = WindowEvent::Kind::CloseRequested; return out;
            case SDL_MOUSEMOTION: {
                // Touches already arrive as fingers; their mouse echo would press twice.
                if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
                Vector2 scale = PixelScale();
                out.kind = WindowEvent::Kind::MouseMove;
                out.x = static_cast<float>(e.motion.x) * scale.x;
                out.y = static_cast<float>(e.motion.y) * scale.y;
                return out;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
                int button = ToButton(e.button.button);
                if (button < 0) return std::nullopt;
                Vector2 scale = PixelScale();
                out.kind = WindowEvent::Kind::MouseButton;
                out.button = button;
                out.down = e.type == SDL_MOUSEBUTTONDOWN;
                out.x = static_cast<float>(e.button.x) * scale.x;
                out.y = static_cast<float>(e.button.y) * scale.y;
                return out;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                out.kind = e.type == SDL_FINGERDOWN   ? WindowEvent::Kind::FingerDown
                           : e.type == SDL_FINGERUP   ? WindowEvent::Kind::FingerUp
                                                      : WindowEvent::Kind::FingerMove;
                out.finger = static_cast<std::int64_t>(e.tfinger.fingerId);
                out.x = e.tfinger.x;
                out.y = e.tfinger.y;
                return out;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat would read as fresh presses.
                if (e.key.repeat) return std::nullopt;
                out.kind = WindowEvent::Kind::Key;
                out.key = ToKeyCode(e.key.keysym.sym);
                out.down = e.type == SDL_KEYDOWN;
                // Unmapped keys are dropped here, so Dispatch is never handed KeyCode::None by
                // this path.
                if (out.key == KeyCode::None) return std::nullopt;
                return out;
            case SDL_TEXTINPUT:
                out.kind = WindowEvent::Kind::Text;
                out.text = e.text.text;
                return out;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        out.kind = WindowEvent::Kind::Resized;
                        // The event itself carries the size in window units; the drawable is
                        // queried because the screen size is kept in pixels.
                        SDL_GL_GetDrawableSize(window, &out.width, &out.height);
                        return out;
                    case SDL_WINDOWEVENT_MINIMIZED: out.kind = WindowEvent::Kind::Minimized; return out;
                    case SDL_WINDOWEVENT_RESTORED: out.kind = WindowEvent::Kind::Restored; return out;
                    case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = WindowEvent::Kind::FocusLost; return out;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = WindowEvent::Kind::FocusGained; return out;
                    // By default SDL also sends SDL_QUIT when the last window is closed, so one
                    // click on the close button can yield two CloseRequested events.
                    case SDL_WINDOWEVENT_CLOSE: out.kind = WindowEvent::Kind::CloseRequested; return out;
                    default: return std::nullopt;
                }
            default: return std::nullopt;
        }
    }
};

Window::Window(World& world) : world_(world) {}

Window::~Window() { Close(); }

bool Window::Open() { return Open(Settings{}); }

// Does nothing but return true when a window is already open, whatever the new settings say.
// Otherwise native_ is assigned only after every step that can fail, so a failed call leaves the
// window closed and can be repeated.
bool Window::Open(const Settings& settings) {
    if (isOpen()) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::LogWarning(std::string("Window: no display to open a window on (") + SDL_GetError() + ")");
        return false;
    }
    // When the display named cannot be reached, SDL falls back to a driver that draws nowhere; a
    // window was asked for, so that is no window, unless SDL_VIDEODRIVER chose that driver.
    if (const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        (driver == "offscreen" || driver == "dummy") && !DriverChosen(driver)) {
        Debug::LogWarning("Window: " + UnreachableDisplay());
        ReleaseVideo();
        return false;
    }
    // These must be set before the window is created, because SDL picks the window's pixel format
    // from them at that point.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    auto native = std::make_unique<Native>();
    native->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (!native->window) {
        Debug::LogWarning(std::string("Window: cannot create the window (") + SDL_GetError() + ")");
        ReleaseVideo();
        return false;
    }
    native->context = SDL_GL_CreateContext(native->window);
    // epoxy_gl_version returns ten times the major version plus the minor, so 33 means 3.3. It
    // needs a current context, hence its place after SDL_GL_MakeCurrent in the condition.
    if (!native->context || SDL_GL_MakeCurrent(native->window, native->context) != 0 || epoxy_gl_version() < 33) {
        Debug::LogWarning(std::string("Window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
        if (native->context) SDL_GL_DeleteContext(native->context);
        SDL_DestroyWindow(native->window);
        ReleaseVideo();
        return false;
    }
    // V-sync counts as on only if it was asked for and the driver accepted it. Otherwise the pacer
    // holds the rate by sleeping.
    bool vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    // A fresh pacer, so a reopened window does not start from the previous window's deadline.
    pacer_ = FramePacer();
    pacer_.vsync(vsync);

    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(native->window, &width, &height);
    // This window's world's screen, whichever world is current.
    ScreenState& screen = world_.context().screen;
    screen.SetSize(width, height);
    screen.SetDpi(DisplayDpi(native->window));
    screen.handheld = SDL_IsTablet() == SDL_TRUE;
    if (!world_.Extension<Renderer3D>().AttachContext()) {
        SDL_GL_DeleteContext(native->context);
        SDL_DestroyWindow(native->window);
        ReleaseVideo();
        return false;
    }
    SDL_SetWindowMinimumSize(native->window, kMinimumSide, kMinimumSide);
    SetIcon(native->window, settings.icon);
    // From here isOpen() is true and nothing below can make the call fail.
    native_ = std::move(native);
    controllers_ = std::make_unique<ControllerInput>();
    fullscreen_ = settings.fullscreen;
    // Recorded even when opening in fullscreen, where SDL would report the fullscreen size instead
    // of the one to return to.
    windowed_ = {std::max(settings.width, 1), std::max(settings.height, 1)};
    // Both systems capture this window, so their ids are kept for Close to remove them before the
    // handles go.
    pollSystem_ = world_.AddSystem(FramePhase::InputPoll, "window events", [this] { PollEvents(); });
    renderSystem_ = world_.AddSystem(FramePhase::Render, "window present", [this] { Present(); });
    return true;
}

void Window::Close() {
    if (!native_) return;
    // The systems go first, since Present uses native_ without checking it. The renderer then
    // detaches while the context still exists, and only afterwards are the context and window
    // destroyed.
    world_.RemoveSystem(pollSystem_);
    world_.RemoveSystem(renderSystem_);
    // The renderer may already be gone when the world is tearing down its extensions.
    if (Renderer3D* renderer = world_.FindExtension<Renderer3D>()) renderer->DetachContext();
    SDL_GL_DeleteContext(native_->context);
    SDL_DestroyWindow(native_->window);
    native_.reset();
    // Must come before ReleaseVideo: the controllers hold an SDL subsystem of their own, and while
    // it is still in use ReleaseVideo would not shut SDL down.
    controllers_.reset();
    ReleaseVideo();
}

Window::Size Window::windowedSize() const {
    if (!native_) return {};
    if (fullscreen_) return windowed_;
    Size now;
    SDL_GetWindowSize(native_->window, &now.width, &now.height);
    return now;
}

void Window::fullscreen(bool value) {
    if (value == fullscreen_) return;
    // The size to come back to when fullscreen ends.
    if (value && native_) windowed_ = windowedSize();
    if (native_ && SDL_SetWindowFullscreen(native_->window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning(std::string("Window: cannot change fullscreen (") + SDL_GetError() + ")");
        // The flag is left as it was, so fullscreen() keeps describing the window's real state.
        return;
    }
    fullscreen_ = value;
}

// Gives each touching finger a small stable index. Say fingers 71 and 72 hold slots 0 and 1 and 71
// lifts in frame 10: a new finger in frame 10 gets slot 2, while one arriving in frame 11 gets
// slot 0. The list grows as needed and never shrinks.
int Window::SlotFor(std::int64_t finger) {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i].down && fingers_[i].finger == finger) return static_cast<int>(i);
    }
    const std::int64_t frame = world_.time().frameCount();
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingers_[i].down && fingers_[i].freedInFrame != frame) {
            fingers_[i] = {finger, true, -1};
            return static_cast<int>(i);
        }
    }
    fingers_.push_back({finger, true, -1});
    return static_cast<int>(fingers_.size() - 1);
}

// Works in three stages: input is queued, then the hook hears window changes, then the world's
// state is updated. None of it needs an open window, so scripted events work without one.
void Window::Dispatch(const WindowEvent& event) {
    Input& input = world_.input();
    const ScreenState& screen = world_.context().screen;
    const auto width = static_cast<float>(screen.width), height = static_cast<float>(screen.height);
    switch (event.kind) {
        case WindowEvent::Kind::MouseMove:
        case WindowEvent::Kind::MouseButton: {
            // Row 0 of the window is its top; the engine counts from the bottom.
            input.QueueMouseMove({event.x, height - 1.0f - event.y});
            if (event.kind == WindowEvent::Kind::MouseButton) input.QueueMouseButton(event.button, event.down);
            break;
        }
        case WindowEvent::Kind::FingerDown:
        case WindowEvent::Kind::FingerMove:
        case WindowEvent::Kind::FingerUp: {
            bool lifted = event.kind == WindowEvent::Kind::FingerUp;
            int slot = SlotFor(event.finger);
            // Fractions become pixels. The clamp keeps the edges on the screen: at 540 by 960, x =
            // 1 would give 540 and is held to 539, and y = 0 would give 960 and is held to 959.
            Vector2 position{std::clamp(event.x * width, 0.0f, width - 1.0f),
                             std::clamp((1.0f - event.y) * height, 0.0f, height - 1.0f)};
            TouchPhase phase = event.kind == WindowEvent::Kind::FingerDown ? TouchPhase::Began
                               : lifted                                     ? TouchPhase::Ended
                                                                            : TouchPhase::Moved;
            input.QueueTouch(slot, phase, position);
            // The slot is freed only after the Ended touch is queued, and the frame is noted so
            // that SlotFor does not hand it out again within this frame.
            if (lifted) {
                fingers_[static_cast<std::size_t>(slot)].down = false;
                fingers_[static_cast<std::size_t>(slot)].freedInFrame = world_.time().frameCount();
            }
            break;
        }
        case WindowEvent::Kind::Key:
            input.QueueKey(event.key, event.down);
            // Toggles on the press alone, as the release would switch it straight back. The game
            // still receives F11 as a key.
            if (event.key == KeyCode::F11 && event.down) fullscreen(!fullscreen_);
            break;
        case WindowEvent::Kind::Text: input.QueueText(event.text); break;
        default: break;
    }
    // Relies on the order of WindowEvent::Kind: Resized and everything declared after it count as
    // window changes. The hook runs before the change is applied, so during a resize the screen
    // still has its old size. It may close the window, because the code below uses only the world
    // and the pause flags.
    if (event.kind >= WindowEvent::Kind::Resized && onWindowChange) onWindowChange(event);
    switch (event.kind) {
        case WindowEvent::Kind::Resized: world_.context().screen.SetSize(event.width, event.height); break;
        // The application is in the background while the window is minimised or has lost the focus.
        case WindowEvent::Kind::Minimized: minimized_ = true; UpdatePause(); break;
        case WindowEvent::Kind::Restored: minimized_ = false; UpdatePause(); break;
        case WindowEvent::Kind::FocusLost: unfocused_ = true; UpdatePause(); break;
        case WindowEvent::Kind::FocusGained: unfocused_ = false; UpdatePause(); break;
        case WindowEvent::Kind::CloseRequested: world_.Quit(); break;
        default: break;
    }
}

// The event takes the full route of a real click: Translate scales it to drawing pixels and
// Dispatch flips y. Nothing is pushed while the window is closed.
void Window::PushMouseButton(int x, int y, bool down) {
    if (!native_) return;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(native_->window);
    // Any value but SDL_TOUCH_MOUSEID will do; Translate discards that one as the echo of a touch.
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// Combines two independent reasons to pause and reports only changes. If the window is minimised
// and also loses focus, the world is paused once, and being restored does not resume it until the
// focus is back as well.
void Window::UpdatePause() {
    const bool paused = minimized_ || unfocused_;
    if (paused == paused_) return;
    paused_ = paused;
    world_.SetApplicationPaused(paused);
}

void Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        std::optional<WindowEvent> event = native_->Translate(e);
        // Controllers see only what the window declined, so each SDL event is dispatched at most
        // once.
        if (!event && controllers_) event = controllers_->Translate(e);
        if (event) Dispatch(*event);
        // Dispatch may have closed the window (through a hook that closes it).
        if (!native_) return;
    }
}

bool Window::SaveLastFrame(const std::filesystem::path& path) {
    Renderer3D* renderer = world_.FindExtension<Renderer3D>();
    // The request must precede the RenderFrame below, which draws the picture it asks for. With no
    // renderer, or a refused request, the result is false without a message from here.
    if (!native_ || !renderer || !renderer->RequestScreenshot(path)) {
        if (!native_) Debug::LogWarning("Screenshot " + path.string() + " not taken: the window is not open");
        return false;
    }
    // Nothing has run since the last frame was drawn, so drawing again gives the same picture.
    renderer->RenderFrame();
    return true;
}

// The clock is read after the swap, so any wait for the display is already counted. Without
// v-sync, a frame presented 10 ms after the last deadline sleeps about 6.7 ms to fill 1/60 s; one
// presented 20 ms after it does not sleep, and the schedule restarts from that moment.
void Window::Present() {
    if (Renderer3D* renderer = world_.FindExtension<Renderer3D>()) renderer->RenderFrame();
    SDL_GL_SwapWindow(native_->window);
    double sleep = pacer_.FramePresented(Seconds());
    if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
}

}  // namespace engine
