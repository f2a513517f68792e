// The entry point of a screen saver: the command line decides what runs.
#include "scrnsave_layer.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    SaverHooks hooks = {ScreenSaverProc,
                        reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)()>(ScreenSaverConfigureDialog)),
                        RegisterDialogClasses};
    return screen_saver_main(instance, hooks);
}
