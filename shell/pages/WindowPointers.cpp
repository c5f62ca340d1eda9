#include "Windows.h"

// The page table's pointers live with the pages that reach them; they stay null until the
// application creates the windows (CreateWindows).
#define TARVENTO_DEFINE_WINDOW(Class, name, role) Class *name = nullptr;
TARVENTO_WINDOWS(TARVENTO_DEFINE_WINDOW)
#undef TARVENTO_DEFINE_WINDOW
