// dropstack's entry point.
#include "dropstack.h"

// The previous instance and the command line are not used.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) { return dropstack::dropstack_main(instance, show); }
