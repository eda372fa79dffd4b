// The game's side of core/hooks.h.
#pragma once

// Points every hook of core/hooks.h at its function. WinMain does it first; so does anything
// else that runs the game's parts without it (the tests).
void Game_ConnectHooks();
