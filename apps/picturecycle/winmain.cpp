// picturecycle's entry point.
#include <windows.h>

#include "picturecycle.h"

// Hands startup to run_photo_frame and returns its result as exit code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
    return picturecycle::run_photo_frame(instance, show_command);
}
