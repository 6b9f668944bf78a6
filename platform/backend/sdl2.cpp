/*
 * Shows the program's desktop in a host window and feeds the host's input back to it, in one loop
 * that ends with the program's task. Each round empties the host's event queue, injecting mouse,
 * key and character input, and then composes the screen into a frame if it needs redrawing. State
 * shared with the program is touched under the baton, which is let go before the frame is drawn,
 * so drawing does not hold the program up. Pointer warps come the other way, through a hook and a
 * mutex of their own.
 */
#include "backend/sdl2.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#include "backend/sdl2_beep.h"
#include "backend/sdl2_clipboard.h"
#include "kernel/cp1252.h"
#include "user.h"
#include "user/compose.h"
#include "user/input.h"
#include "user/internal.h"
#include "user/queue.h"

namespace platform::backend {
namespace {

// SDL's codes for letters, digits and F1 to F12 run in sequence, as do the virtual keys, so an
// offset is enough. Keypad 0 has its own case because SDL numbers it after keypad 9. Left and
// right modifiers become the same key; 0 means no match, and the caller drops the event.
WORD VirtualKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return WORD('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return WORD('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return WORD(VK_F1 + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return WORD(VK_NUMPAD1 + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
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
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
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

// A scale given in the options wins. Otherwise it is the largest whole number that fits both ways:
// 1920x1032 usable and a 640x480 desktop give min(1904 / 640, 984 / 480) = 2. It is never below 1,
// even when the desktop does not fit.
int ChooseScale(const ProgramOptions& o) {
  if (o.scale > 0) return o.scale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  // Room for the host's own window frame.
  int w = usable.w - 16, h = usable.h - 48;
  return std::max(1, std::min(w / o.width, h / o.height));
}

// The host window's title follows the active window's.
std::string ActiveTitle() {
  // Climbs the owners, so an active dialog shows the title of the window that owns it. Empty when
  // nothing is active. The caller holds the baton.
  user::Window* w = user::Win(user::State().active);
  while (w && w->owner) w = user::Win(w->owner);
  return w ? kernel::AnsiToUtf8(w->text) : std::string();
}

void CloseProgram(Task* program) {
  // The host window's close box closes the program's main window.
  for (HWND h : user::Desktop()->children) {
    user::Window* w = user::Win(h);
    if (w && w->task == program && !w->owner && (w->style & WS_VISIBLE) && (w->style & WS_SYSMENU)) {
      // Posted like a click on the window's own close box, so the program can still ask about
      // unsaved work or refuse.
      user::PostTo(w, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
  }
  // With no such window to ask, the task's queue is told to quit, and the notify wakes a task that
  // waits so that it sees the flag.
  user::QueueOf(program).quit = true;
  BatonNotify();
}

}  // namespace

bool RunSdl2(const ProgramOptions& o, Task* program) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  // Without a display SDL falls back to drawing nowhere; a program nobody
  // can see would run on for ever. Only asked for by name is that wanted.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) &&
      !getenv("SDL_VIDEODRIVER")) {
    fprintf(stderr, "cannot open a window: there is no display (DISPLAY is not set); "
                    "use --headless to run without one\n");
    SDL_Quit();
    return false;
  }
  int scale = ChooseScale(o);
  // Nearest-pixel scaling keeps enlarged pixels sharp. SDL reads the hint when a texture is
  // created, so it has to come first.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Until a window of the program is active, the host window bears the
  // program file's name.
  const std::string programName = std::filesystem::path(o.modulePath).filename().string();
  SDL_Window* win = SDL_CreateWindow(programName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     o.width * scale, o.height * scale, 0);
  if (!win) {
    fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return false;
  }
  SDL_Renderer* ren = SDL_CreateRenderer(win, -1, 0);
  if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  // The texture has the desktop's own size; SDL_RenderCopy stretches it to the window. A missing
  // renderer leaves it null too, so one check below covers both.
  SDL_Texture* tex = ren ? SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             o.width, o.height)
                         : nullptr;
  if (!tex) {
    fprintf(stderr, "cannot draw in the window: %s\n", SDL_GetError());
    if (ren) SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return false;
  }
  // The platform draws the pointer itself.
  SDL_ShowCursor(SDL_DISABLE);

  std::mutex warpMutex;
  std::optional<POINT> warp;
  StartBeeps();
  StartClipboard();
  // The host's text is there for the program from the start.
  bool hostClipboard = true;
  {
    BatonGuard g;
    // The hook only stores the point, and the loop moves the host's pointer from the thread that
    // runs the window. A newer warp replaces one not yet carried out.
    user::SetPointerWarpHook([&](POINT p) {
      std::lock_guard<std::mutex> l(warpMutex);
      warp = p;
    });
  }
  Surface frame;
  std::string title;
  bool dirty = true;
  for (;;) {
    SDL_Event e;
    // The wait ends after 10 ms even without events, because changes of the program's screen,
    // title or clipboard do not arrive as SDL events.
    bool got = SDL_WaitEventTimeout(&e, 10);
    while (got) {
      switch (e.type) {
        case SDL_QUIT: {
          BatonGuard g;
          CloseProgram(program);
          break;
        }
        case SDL_MOUSEMOTION: {
          BatonGuard g;
          // Whole division maps a block of host pixels to one desktop pixel: at scale 3, host 6 to
          // 8 are all 2.
          user::InjectMouseMove(e.motion.x / scale, e.motion.y / scale);
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
          if (b < 0) break;
          // Only left (0) and right (1) trade places; the middle button stays 2.
          if (user::MouseButtonsSwapped() && b < 2) b = 1 - b;
          BatonGuard g;
          // The move goes first so that the button acts at the event's own position.
          user::InjectMouseMove(e.button.x / scale, e.button.y / scale);
          user::InjectButton(b, e.type == SDL_MOUSEBUTTONDOWN);
          break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          WORD vk = VirtualKey(e.key.keysym.sym);
          if (!vk) break;
          BatonGuard g;
          // Losing the keyboard (Alt+Tab on the host), the window hears its
          // held keys let go: no Alt tap, that would select the menu bar.
          if (e.type == SDL_KEYUP && !SDL_GetKeyboardFocus()) user::ForgetAltTap();
          user::InjectKey(vk, e.type == SDL_KEYDOWN);
          break;
        }
        case SDL_TEXTINPUT: {
          // Letters, digits and the US punctuation come from their keys;
          // other characters (accented letters) arrive as text.
          std::string t = e.text.text;
          bool ascii = std::all_of(t.begin(), t.end(), [](char c) { return (unsigned char)c < 0x80; });
          // These characters were already injected as keys and would otherwise appear twice.
          if (ascii) break;
          if (auto a = kernel::Utf8ToAnsi(t)) {
            BatonGuard g;
            for (char c : *a) user::InjectChar(BYTE(c));
          }
          break;
        }
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED) dirty = true;
          // Coming back from another program of the host, whose copying
          // may not have been announced.
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) hostClipboard = true;
          break;
        case SDL_CLIPBOARDUPDATE:
          hostClipboard = true;
          break;
      }
      // All waiting events are handled before the screen is composed, so a burst of mouse moves
      // costs one frame.
      got = SDL_PollEvent(&e);
    }
    bool finished;
    std::optional<POINT> pendingWarp;
    {
      BatonGuard g;
      BatonNotify();  // waits on the message clock look again
      finished = program->finished;
      if (!finished && (dirty || user::ScreenChanged())) {
        user::ComposeScreen(frame, true);
        dirty = true;
      }
      std::string t = ActiveTitle();
      if (t != title) {
        title = t;
        SDL_SetWindowTitle(win, title.empty() ? programName.c_str() : title.c_str());
      }
    }
    {
      std::lock_guard<std::mutex> l(warpMutex);
      pendingWarp = warp;
      warp.reset();
    }
    if (pendingWarp)
      SDL_WarpMouseInWindow(win, pendingWarp->x * scale + scale / 2, pendingWarp->y * scale + scale / 2);
    if (finished) break;
    // Called every round, as a program's text may be waiting for the host; the flag only decides
    // whether the host's text is read too.
    SyncClipboard(hostClipboard);
    hostClipboard = false;
    if (dirty && frame.width > 0) {
      SDL_UpdateTexture(tex, nullptr, frame.bits.data(), frame.stride);
      SDL_RenderClear(ren);
      SDL_RenderCopy(ren, tex, nullptr, nullptr);
      SDL_RenderPresent(ren);
      dirty = false;
    }
  }
  {
    BatonGuard g;
    // The hook refers to locals of this function, so it must be gone before they are.
    user::SetPointerWarpHook(nullptr);
  }
  // Clipboard and beeps both use SDL, so they stop before SDL_Quit.
  StopClipboard();
  StopBeeps();
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return true;
}

}  // namespace platform::backend
