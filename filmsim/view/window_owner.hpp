#pragma once

// Marks the current window with the process id (_NET_WM_PID), as desktops expect of a client:
// window managers use it to end a program that stops responding, and tools to find its windows.
// It also gets the WM_CLASS of the launcher's desktop entry (FILM_WINDOW_CLASS), with `instance`
// (the build's name) as its instance, so that a dock shows a film's windows under the launcher
// that started them, with its icon.
void mark_window_owner(const char* instance);
