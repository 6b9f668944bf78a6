// The sdl2 backend: one host window that shows the desktop at an integer
// scale; the host's keyboard, mouse, clipboard and sound become the
// system's. Its event pump runs on the main thread and takes the baton
// only while it hands an event over or fetches a frame.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "backend/sdl2_beep.h"
#include "backend/sdl2_clipboard.h"
#include "backend/x11_clipboard.h"
#include "platform/backends.h"
#include "user.h"

namespace platform::backend {
namespace {

WORD VirtualKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return WORD('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return WORD('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return WORD(VK_F1 + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return WORD(VK_NUMPAD1 + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
  }
  return 0;
}

// The system's button for an SDL button, or -1.
int ButtonOf(Uint8 sdlButton) {
  int b = sdlButton == SDL_BUTTON_LEFT     ? 0
          : sdlButton == SDL_BUTTON_RIGHT  ? 1
          : sdlButton == SDL_BUTTON_MIDDLE ? 2
                                           : -1;
  if (b >= 0 && b < 2 && GetSystemMetrics(SM_SWAPBUTTON)) b = 1 - b;
  return b;
}

class Sdl2 : public Backend {
 public:
  explicit Sdl2(const ProgramOptions& o) : options_(o) {}

  void Beep(WORD type) override { SoundBeep(type); }
  bool HostClipboard() const override { return true; }
  void ClipboardText(const std::string& hostText) override { ClipboardFromProgram(hostText); }
  bool ClipboardImage(std::shared_ptr<const Surface> image) override {
    return ClipboardImageFromProgram(std::move(image));
  }
  void PointerWarped(POINT p) override {
    std::lock_guard<std::mutex> l(warpMutex_);
    warp_ = p;
  }
  int Run(Task* program) override;

 private:
  bool Open();
  void Close();
  int ChooseScale() const;

  // One handler for each kind of host event; each takes the baton itself.
  void Dispatch(const SDL_Event& e);
  void OnQuit();
  void OnMouseMotion(const SDL_MouseMotionEvent& e);
  void OnButton(const SDL_MouseButtonEvent& e);
  void OnWheel(const SDL_MouseWheelEvent& e);
  void OnKey(const SDL_KeyboardEvent& e);
  void OnText(const SDL_TextInputEvent& e);
  void OnWindowEvent(const SDL_WindowEvent& e);
  void OnDrop(const SDL_DropEvent& e);

  // A turn of the pump after the events: the frame and the title fetched
  // from the system, the pointer's jump, the clipboard, the frame shown.
  // False once the program has ended.
  bool Turn();
  void Present();
  // Milliseconds the pump may wait for events: until the next frame is due,
  // 10 at most.
  Uint32 WaitMs() const;

  const ProgramOptions options_;
  Task* program_ = nullptr;
  std::vector<std::string> dropped_;  // files of the drop in progress
  bool inDrop_ = false;
  std::string programName_;
  int scale_ = 1;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Surface frame_;
  std::vector<SDL_Rect> changed_;  // parts of frame_ the texture does not have yet
  bool wholeFrame_ = true;         // the texture needs all of frame_
  bool shown_ = true;              // the window shows the texture as it is
  Uint64 nextFrame_ = 0;           // frames go at most once a host refresh
  Uint64 frameTicks_ = 0;
  std::string title_;
  bool dirty_ = true;          // the frame must be shown again
  bool hostClipboard_ = true;  // the host's text is there for the program from the start
  std::mutex warpMutex_;       // warp_ is set on the tasks' threads
  std::optional<POINT> warp_;
};

int Sdl2::ChooseScale() const {
  if (options_.scale > 0) return options_.scale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  // Room for the host's own window frame.
  int w = usable.w - 16, h = usable.h - 48;
  return std::max(1, std::min(w / options_.width, h / options_.height));
}

bool Sdl2::Open() {
  X11Clipboard::HandleErrors();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  // Without a display SDL falls back to drawing nowhere; a program nobody
  // can see would run on for ever. Only asked for by name is that wanted.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) &&
      !getenv("SDL_VIDEODRIVER")) {
    fprintf(stderr,
            "cannot open a window: there is no display (DISPLAY is not set); "
            "use --headless to run without one\n");
    SDL_Quit();
    return false;
  }
  scale_ = ChooseScale();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Until a window of the program is active, the host window bears the
  // program file's name.
  programName_ = std::filesystem::path(options_.modulePath).filename().string();
  window_ = SDL_CreateWindow(programName_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options_.width * scale_, options_.height * scale_, 0);
  if (!window_) {
    fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 options_.width, options_.height);
  if (!texture_) {
    fprintf(stderr, "cannot draw in the window: %s\n", SDL_GetError());
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
    return false;
  }
  // The platform draws the pointer itself.
  SDL_ShowCursor(SDL_DISABLE);
  // One frame a refresh of the host's display (60 a second when it does
  // not say).
  SDL_DisplayMode mode;
  const int hz = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
                         mode.refresh_rate > 0
                     ? mode.refresh_rate
                     : 60;
  frameTicks_ = SDL_GetPerformanceFrequency() / Uint64(hz);
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
  SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
  return true;
}

void Sdl2::Close() {
  StopClipboard();
  StopBeeps();
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

int Sdl2::Run(Task* program) {
  program_ = program;
  if (!Open()) return 1;
  StartClipboard();
  for (;;) {
    SDL_Event e;
    for (bool got = SDL_WaitEventTimeout(&e, int(WaitMs())); got; got = SDL_PollEvent(&e))
      Dispatch(e);
    if (!Turn()) break;
  }
  Close();
  return 0;
}

// --- Events ------------------------------------------------------------------------

void Sdl2::Dispatch(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: OnQuit(); break;
    case SDL_MOUSEMOTION: OnMouseMotion(e.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnButton(e.button); break;
    case SDL_MOUSEWHEEL: OnWheel(e.wheel); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(e.key); break;
    case SDL_TEXTINPUT: OnText(e.text); break;
    case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
    case SDL_CLIPBOARDUPDATE: hostClipboard_ = true; break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE: OnDrop(e.drop); break;
  }
}

void Sdl2::OnQuit() {
  BatonGuard g;
  RequestClose(program_);
}

void Sdl2::OnMouseMotion(const SDL_MouseMotionEvent& e) {
  BatonGuard g;
  InjectMouseMove(e.x / scale_, e.y / scale_);
}

void Sdl2::OnButton(const SDL_MouseButtonEvent& e) {
  BatonGuard g;
  int b = ButtonOf(e.button);
  if (b < 0) return;
  InjectMouseMove(e.x / scale_, e.y / scale_);
  InjectButton(b, e.type == SDL_MOUSEBUTTONDOWN);
}

void Sdl2::OnWheel(const SDL_MouseWheelEvent& e) {
  const int flip = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
  BatonGuard g;
  InjectMouseMove(e.mouseX / scale_, e.mouseY / scale_);
  // Away from the user is up; a wheel tilted right scrolls right.
  InjectWheel(e.y * flip, false);
  InjectWheel(-e.x * flip, true);
}

void Sdl2::OnKey(const SDL_KeyboardEvent& e) {
  WORD vk = VirtualKey(e.keysym.sym);
  if (!vk) return;
  BatonGuard g;
  // Losing the keyboard (Alt+Tab on the host), the window hears its held
  // keys let go: no Alt tap, that would select the menu bar.
  if (e.type == SDL_KEYUP && !SDL_GetKeyboardFocus()) KeyboardLost();
  InjectKey(vk, e.type == SDL_KEYDOWN);
}

void Sdl2::OnText(const SDL_TextInputEvent& e) {
  // Letters, digits and the US punctuation come from their keys; other
  // characters (accented letters) arrive as text.
  std::string t = e.text;
  if (std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return;
  BatonGuard g;
  InjectText(t);
}

void Sdl2::OnWindowEvent(const SDL_WindowEvent& e) {
  if (e.event == SDL_WINDOWEVENT_EXPOSED) shown_ = false;
  // Coming back from another program of the host, whose copying may not
  // have been announced.
  if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED) hostClipboard_ = true;
}

// Files dropped on the window come one event each, between the drop's
// beginning and its end (or alone, from an older SDL): the program hears
// of them all at once, where the pointer is.
void Sdl2::OnDrop(const SDL_DropEvent& e) {
  if (e.type == SDL_DROPFILE && e.file) dropped_.push_back(e.file);
  if (e.file) SDL_free(e.file);
  if (e.type == SDL_DROPBEGIN) {
    dropped_.clear();
    inDrop_ = true;
    return;
  }
  if (e.type == SDL_DROPTEXT || (e.type == SDL_DROPFILE && inDrop_)) return;
  inDrop_ = false;
  if (dropped_.empty()) return;
  std::optional<POINT> at;
  int gx, gy, wx, wy, ww, wh;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(window_, &wx, &wy);
  SDL_GetWindowSize(window_, &ww, &wh);
  if (gx >= wx && gy >= wy && gx < wx + ww && gy < wy + wh)
    at = POINT{(gx - wx) / scale_, (gy - wy) / scale_};
  std::vector<std::string> files;
  files.swap(dropped_);
  BatonGuard g;
  InjectDropFiles(files, at);
}

// --- Frames ------------------------------------------------------------------------

Uint32 Sdl2::WaitMs() const {
  // (A frame waiting to be shown goes at once; nothing else makes the pump
  // turn without waiting, which would keep the baton from the tasks.)
  const Uint64 now = SDL_GetPerformanceCounter();
  if (now >= nextFrame_) return (dirty_ || !shown_) && frame_.width > 0 ? 0 : 10;
  const Uint64 ms = (nextFrame_ - now) * 1000 / SDL_GetPerformanceFrequency();
  return Uint32(ms < 10 ? ms : 10);
}

bool Sdl2::Turn() {
  bool finished;
  const bool due = SDL_GetPerformanceCounter() >= nextFrame_;
  {
    BatonGuard g;
    BatonNotify();  // waits on the message clock look again
    finished = program_->finished;
    if (!finished && due && ScreenChanged()) {
      // Only what changed is composed again, and goes to the texture.
      for (const RECT& r : ComposeScreenChanges(frame_, true))
        changed_.push_back(SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
      dirty_ = !changed_.empty();
    }
    std::string t = ActiveTitle();
    if (t != title_) {
      title_ = t;
      SDL_SetWindowTitle(window_, title_.empty() ? programName_.c_str() : title_.c_str());
    }
  }
  std::optional<POINT> warp;
  {
    std::lock_guard<std::mutex> l(warpMutex_);
    warp.swap(warp_);
  }
  if (warp)
    SDL_WarpMouseInWindow(window_, warp->x * scale_ + scale_ / 2, warp->y * scale_ + scale_ / 2);
  if (finished) return false;
  SyncClipboard(hostClipboard_);
  hostClipboard_ = false;
  if (due) Present();
  return true;
}

void Sdl2::Present() {
  if (frame_.width <= 0) {
    dirty_ = false;  // nothing to show yet
    changed_.clear();
    return;
  }
  if (!dirty_ && shown_) return;
  if (wholeFrame_) {
    SDL_UpdateTexture(texture_, nullptr, frame_.bits.data(), frame_.stride);
    wholeFrame_ = false;
  } else {
    for (const SDL_Rect& r : changed_)
      SDL_UpdateTexture(texture_, &r,
                        frame_.bits.data() + size_t(r.y) * frame_.stride + size_t(r.x) * 4,
                        frame_.stride);
  }
  changed_.clear();
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  dirty_ = false;
  shown_ = true;
  nextFrame_ = SDL_GetPerformanceCounter() + frameTicks_;
}

}  // namespace

std::unique_ptr<Backend> MakeSdl2Backend(const ProgramOptions& options) {
  return std::make_unique<Sdl2>(options);
}

}  // namespace platform::backend
