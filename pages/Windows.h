#pragma once

// The windows of the program live for the whole run, each reached through a global pointer named
// like the window (`DM`, `c_factF`). Each library declares the windows it holds, with their
// pointers, in a list of its own (this header for the core, MasterdataWindows.h, SalesWindows.h,
// ShellWindows.h); a library sees only its own list and those of the libraries below it. The
// application keeps the table that creates them all, in start-up's order (Windows.cpp).
//
// A list row is ROW(Class, name). The pointers stay null until the application creates the
// windows.
#define TARVENTO_DECLARE_WINDOW(Class, name) \
    class Class;                             \
    extern Class *name;
#define TARVENTO_DEFINE_WINDOW(Class, name) Class *name = nullptr;

// The core's own: the data module and the export options dialog of the list pages.
#define TARVENTO_PAGES_WINDOWS(ROW) \
    ROW(TDM, DM)                    \
    ROW(TFormXlsxExportOptions, FormXlsxExportOptions)

TARVENTO_PAGES_WINDOWS(TARVENTO_DECLARE_WINDOW)
