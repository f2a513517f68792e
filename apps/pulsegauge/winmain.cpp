// pulsegauge's entry point.
#include "pulsegauge.h"

// Starts the program: game_main runs PulseGauge, and its result becomes the process exit code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return game_main<PulseGauge>(instance, PULSEGAUGE_TITLE); }
