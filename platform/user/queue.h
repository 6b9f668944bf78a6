// Per-task message queues and the system message clock.
#pragma once

#include <deque>

#include "user/window.h"

namespace platform::user {

struct SentMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
};

struct Queue {
  Task* task = nullptr;
  std::deque<MSG> posted;
  std::deque<MSG> input;          // input turned into messages, not yet retrieved
  std::deque<SentMessage*> sent;  // sent by other tasks, waiting here
  bool quit = false;
  int quitCode = 0;
  MSG last{};                       // the last message retrieved (GetMessagePos, GetMessageTime)
  SentMessage* replying = nullptr;  // the other task's send being handled
  // Inside a waiting call that handles sends (GetMessage, WaitMessage, the
  // modal loops, its own SendMessage to another task).
  int receiving = 0;
};

Queue& QueueOf(Task* task);
Queue& CurrentQueue();
// Whether the task has anything to do (for waits and the idle check),
// a change of WIN.INI from outside the system that no window was told of
// yet included. Changes nothing of USER's: may run on any thread, with the
// baton held.
bool QueueReady(Task* task);
// One message for the task: posted, input, quit, paint, timer, in that
// order. Handles other tasks' sends first. When there is none, a change of
// WIN.INI made outside the system is told to every top-level window
// (WM_WININICHANGE, posted) and the queue looked at again. False when
// there is none.
bool FetchMessage(Queue& q, MSG* msg, HWND filter, UINT min, UINT max, bool remove);
// Handles the sends waiting for the task.
void HandleSentMessages(Queue& q);
void PostTo(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);
void PostInput(Queue& q, const MSG& msg);
bool MessageMatches(const MSG& m, HWND filter, UINT min, UINT max);
// Waits until the calling task has something to do (or extra says so).
void WaitForWork(Queue& q, const std::function<bool()>& extra = nullptr);

// The message clock in milliseconds. Headless runs and the test driver
// set it by hand so that double clicks and blinking are repeatable; the
// sdl2 backend lets it follow the real time.
DWORD Now();
void SetClockManual(bool manual);
bool ClockManual();
void AdvanceClock(DWORD ms);

// Timers (SetTimer): the next due for a task, as a WM_TIMER message.
bool TimerDue(Task* task);
bool FetchTimer(Queue& q, MSG* msg, HWND filter, UINT min, UINT max, bool remove);
void KillTimersOf(HWND hwnd);
void KillTimersOfTask(Task* task);

}  // namespace platform::user
