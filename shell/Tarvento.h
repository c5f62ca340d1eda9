#pragma once

// Start-up: the look of the application, the windows created in their order, and the main window
// shown (which connects and opens the datasets). The caller runs the event loop.
void LoadApplicationLook();
void StartUp();
