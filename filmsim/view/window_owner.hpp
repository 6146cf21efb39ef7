#pragma once

// Marks the current window with the process id (_NET_WM_PID), as desktops expect of a client:
// window managers use it to end a program that stops responding, and tools to find its windows.
void mark_window_owner();
