// The main function: start-up, the main loop with its frame limiter, and shutdown.
#pragma once
#include "core/main_loop_state.h"

// Runs the program; returns the quit message's code, or non-zero when start-up fails.
int WinMain();

// The state the main loop runs on (null outside WinMain), for tests and the headless runner.
MainLoopState* MainLoop_Current();
