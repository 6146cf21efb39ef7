#pragma once

// Asks the driver to swap the current window's buffers in step with the display refresh, where
// its GLX offers that; otherwise nothing changes.
void sync_swaps_to_refresh();
