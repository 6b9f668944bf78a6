// The system's side of the backend contract (platform/backend.h): what a
// backend calls, over USER's input queue, clock, clipboard and compositor,
// and the hooks through which the system tells the installed backend.
#include "platform/backend.h"

#include "kernel/cp1252.h"
#include "kernel/system_hooks.h"
#include "user/clipboard/host.h"
#include "user/compose.h"
#include "user/input.h"
#include "user/internal.h"
#include "user/queue.h"

namespace platform::backend {
namespace {

Backend* installed = nullptr;

void SoundBeep(WORD type) {
  if (installed) installed->Beep(type);
}

}  // namespace

void Install(Backend* b) {
  installed = b;
  kernel::SetBeepSound(b ? SoundBeep : nullptr);
  if (b && b->HostClipboard()) {
    user::SetClipboardTextHook([](const std::string& text) {
      if (installed) installed->ClipboardText(text);
    });
    user::SetClipboardImageHook([](std::shared_ptr<const Surface> image) {
      return installed && installed->ClipboardImage(std::move(image));
    });
  } else {
    user::SetClipboardTextHook(nullptr);
    user::SetClipboardImageHook(nullptr);
  }
  if (b)
    user::SetPointerWarpHook([](POINT p) {
      if (installed) installed->PointerWarped(p);
    });
  else
    user::SetPointerWarpHook(nullptr);
}

Backend* Installed() { return installed; }

// --- Input ---------------------------------------------------------------------

void InjectMouseMove(int x, int y) { user::InjectMouseMove(x, y); }
void InjectButton(int button, bool down) { user::InjectButton(button, down); }
void InjectWheel(int notches, bool horizontal) { user::InjectWheel(notches, horizontal); }
void InjectKey(WORD vk, bool down) { user::InjectKey(vk, down); }
void InjectChar(BYTE ch) { user::InjectChar(ch); }

bool InjectText(const std::string& utf8) {
  std::optional<std::string> ansi = kernel::Utf8ToAnsi(utf8);
  if (!ansi) return false;
  for (char c : *ansi) user::InjectChar(BYTE(c));
  return true;
}

void KeyboardLost() { user::ForgetAltTap(); }
bool InputPending() { return user::InputPending(); }
bool KeyForChar(BYTE ch, WORD* vk, bool* shift) { return user::KeyForChar(ch, vk, shift); }

// --- Time ----------------------------------------------------------------------

void SetClockManual(bool manual) { user::SetClockManual(manual); }
void AdvanceClock(DWORD ms) { user::AdvanceClock(ms); }
DWORD Clock() { return user::Now(); }

// --- The host's clipboard ------------------------------------------------------

bool PutHostClipboardText(const std::string& hostText) {
  return user::PutHostClipboardText(hostText);
}
bool PutHostClipboardImage(const Surface& image, const std::string& hostText) {
  return user::PutHostClipboardImage(image, hostText);
}

// --- The screen ----------------------------------------------------------------

void SetScreenSize(int width, int height) { user::SetScreenSize(width, height); }
void ComposeScreen(Surface& out, bool withPointer) { user::ComposeScreen(out, withPointer); }
std::vector<RECT> ComposeScreenChanges(Surface& out, bool withPointer) {
  return user::ComposeScreenChanges(out, withPointer);
}
bool ScreenChanged() { return user::ScreenChanged(); }

std::string ActiveTitle() {
  user::Window* w = user::Win(user::State().active);
  while (w && w->owner) w = user::Win(w->owner);
  return w ? kernel::AnsiToUtf8(w->text) : std::string();
}

int AddWindowObserver(std::function<void(HWND, WindowEvent)> observer) {
  return user::AddWindowObserver([observer = std::move(observer)](HWND h, int event) {
    user::Window* w = user::Win(h);
    if (w && user::IsTopLevel(w)) observer(h, WindowEvent(event));
  });
}

void RemoveWindowObserver(int id) { user::RemoveWindowObserver(id); }

// --- The program ---------------------------------------------------------------

void RequestClose(Task* program) {
  for (HWND h : user::Desktop()->children) {
    user::Window* w = user::Win(h);
    if (w && w->task == program && !w->owner && (w->style & WS_VISIBLE) &&
        (w->style & WS_SYSMENU)) {
      user::PostTo(w, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
  }
  QuitProgram(program, 0);
}

void QuitProgram(Task* program, int code) {
  user::Queue& q = user::QueueOf(program);
  // A quit the program asked for itself keeps its code.
  if (!q.quit) q.quitCode = code;
  q.quit = true;
  BatonNotify();
}

bool EndLoadedPrograms(int milliseconds) {
  std::vector<Task*> running;
  for (Task* t : AllTasks())
    if (t->loaded && !t->finished) {
      QuitProgram(t, 0);
      running.push_back(t);
    }
  return BatonWaitFor(
      [&running] {
        for (Task* t : running)
          if (!t->finished) return false;
        return true;
      },
      milliseconds);
}

}  // namespace platform::backend
