// snap OUT.bmp [CLASS [menu]]: saves the screen as a 24-bit BMP. With a window class, waits for that
// window and saves just its rectangle; with "menu", first opens its right-button menu and saves the
// screen around the window and the menu.
#include <cstring>
#include <memory>
#include <string>

#include "testkit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 2) return 2;
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (__argc >= 3) {
        HWND window = nullptr;
        if (!testkit::wait_for([&] { return (window = FindWindowA(__argv[2], nullptr)) && IsWindowVisible(window); },
                               20000))
            return 3;
        Sleep(1500);  // let it settle and paint a few frames
        GetWindowRect(window, &area);
        if (__argc >= 4 && std::strcmp(__argv[3], "menu") == 0) {
            int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
            testkit::mouse_move(cx, cy);
            Sleep(100);
            testkit::mouse_button(false, true);
            Sleep(100);
            testkit::mouse_button(false, false);
            Sleep(800);
            area.top = area.top > 180 ? area.top - 180 : 0;
            area.right += 200;
        }
    }
    std::unique_ptr<testkit::Canvas> shot(testkit::capture_screen(area));
    return shot->save_bmp(__argv[1]) ? 0 : 1;
}
