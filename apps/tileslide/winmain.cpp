// tileslide's entry point.
#include "tileslide.h"

// Runs game_main with TileSlide as the window type; its result becomes the exit code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return game_main<TileSlide>(instance, TILESLIDE_TITLE); }
