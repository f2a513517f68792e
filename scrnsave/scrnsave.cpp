// The screen-saver library: the saver window's class, the full-screen and preview windows, the settings
// dialog, and DefScreenSaverProc, which ends a full-screen saver on user input. The program supplies
// ScreenSaverProc, ScreenSaverConfigureDialog and RegisterDialogClasses; the entry point hands them in.
#include "scrnsave_layer.h"

#include "saver_args.h"

HINSTANCE hMainInstance;
HWND hMainWindow;
WINBOOL fChildPreview;

namespace {

// What the full-screen saver remembers from its window's creation, to tell real input from noise.
struct StartState {
    POINT cursor;
    bool cursor_known;
    BYTE ac_line;
    bool ac_known;
    // True once WM_CLOSE is in the queue, so further input posts no second one.
    bool ending;
};
StartState g_start;
SaverHooks g_hooks;
PowerStatusReader g_read_power = GetSystemPowerStatus;

// Posts the close instead of destroying the window, so the handler that noticed the input finishes
// first. DefWindowProcW then answers WM_CLOSE by destroying the window, and WM_DESTROY ends
// run_loop.
void end_saver(HWND window) {
    if (g_start.ending) return;
    // A full queue refuses the post: the next input tries again.
    g_start.ending = PostMessageW(window, WM_CLOSE, 0, 0) != FALSE;
}

// Either reading may fail; its flag then stays false, and check_mouse or check_power takes the
// first later reading as the starting point.
void remember_start() {
    g_start = StartState{};
    g_start.cursor_known = GetCursorPos(&g_start.cursor) != FALSE;
    SYSTEM_POWER_STATUS status;
    if (g_read_power(&status)) {
        g_start.ac_line = status.ACLineStatus;
        g_start.ac_known = true;
    }
}

void check_mouse() {
    POINT now;
    // Asks for the real position, since WM_MOUSEMOVE can arrive without any movement.
    if (!GetCursorPos(&now)) return;
    if (!g_start.cursor_known) {  // no starting point yet: the first movement sets it
        g_start.cursor = now;
        g_start.cursor_known = true;
        return;
    }
    // Measured from the starting point, not the previous message, so slow drift adds up: from x =
    // 100, 104 keeps the saver running and 105 ends it.
    if (scrnsave::moved_beyond_slack(g_start.cursor.x, g_start.cursor.y, now.x, now.y)) end_saver(hMainWindow);
}

void check_power(WPARAM event) {
    if (event == PBT_APMSUSPEND) {
        end_saver(hMainWindow);
        return;
    }
    // Other events, such as a resume, are ignored.
    if (event != PBT_APMPOWERSTATUSCHANGE) return;
    SYSTEM_POWER_STATUS status;
    if (!g_read_power(&status)) return;
    // The same event reports battery charge changes, so only the AC line is compared with the
    // start.
    if (!g_start.ac_known) {
        g_start.ac_line = status.ACLineStatus;
        g_start.ac_known = true;
    } else if (status.ACLineStatus != g_start.ac_line) {
        end_saver(hMainWindow);
    }
}

const wchar_t* saver_title(wchar_t* buffer, int size) {
    if (LoadStringW(hMainInstance, IDS_DESCRIPTION, buffer, size) <= 0) lstrcpynW(buffer, L"Screen Saver", size);
    return buffer;
}

bool register_saver_class() {
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = g_hooks.saver_proc;
    wc.hInstance = hMainInstance;
    wc.hIcon = LoadIconW(hMainInstance, L"MYICON");
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = SAVER_WINDOW_CLASS;
    return RegisterClassW(&wc) != 0;
}

int run_loop() {
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int run_full_screen() {
    // FindWindowW searches top-level windows only, so a preview, being a child window, does not
    // count as a running saver.
    if (FindWindowW(SAVER_WINDOW_CLASS, nullptr)) return 0;  // one saver at a time
    if (!register_saver_class()) return 0;
    // Must be set before the window exists: WM_CREATE arrives inside CreateWindowExW, and
    // DefScreenSaverProc reads the flag there.
    fChildPreview = FALSE;
    wchar_t title[64];
    // ShowCursor keeps a counter, so this call is paired with the one after the loop.
    ShowCursor(FALSE);
    // The virtual screen spans all monitors; its origin is negative when one lies left of or above
    // the primary.
    HWND window = CreateWindowExW(WS_EX_TOPMOST, SAVER_WINDOW_CLASS, saver_title(title, 64), WS_POPUP | WS_VISIBLE,
                                  GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                                  GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
                                  nullptr, nullptr, hMainInstance, nullptr);
    // The loop waits for the quit message from WM_DESTROY, so it is entered only with a window.
    int code = window ? run_loop() : 0;
    ShowCursor(TRUE);
    return code;
}

int run_preview(HWND parent) {
    if (!IsWindow(parent)) return 0;
    if (!register_saver_class()) return 0;
    fChildPreview = TRUE;
    RECT area;
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    if (!GetClientRect(parent, &area)) return 0;
    wchar_t title[64];
    HWND window = CreateWindowExW(0, SAVER_WINDOW_CLASS, saver_title(title, 64), WS_CHILD | WS_VISIBLE, 0, 0,
                                  area.right, area.bottom, parent, nullptr, hMainInstance, nullptr);
    return window ? run_loop() : 0;
}

int run_settings(HWND owner) {
    // A stale owner handle is dropped, so the dialog still opens, without an owner.
    if (owner && !IsWindow(owner)) owner = nullptr;
    // Comes before the dialog, whose template may use these classes.
    if (!g_hooks.register_dialog_classes(hMainInstance)) return 0;
    DialogBoxParamW(hMainInstance, MAKEINTRESOURCEW(DLG_SCRNSAVECONFIGURE), owner, g_hooks.configure_dialog, 0);
    return 0;
}

}  // namespace

void set_power_status_reader(PowerStatusReader reader) { g_read_power = reader ? reader : GetSystemPowerStatus; }

int screen_saver_main(HINSTANCE instance, const SaverHooks& hooks) {
    hMainInstance = instance;
    g_hooks = hooks;
    scrnsave::SaverCommand command =
        scrnsave::parse_saver_command(scrnsave::skip_program_name(GetCommandLineW()));
    HWND parent = reinterpret_cast<HWND>(command.parent);
    switch (command.mode) {
    case scrnsave::SaverMode::Save: return run_full_screen();
    case scrnsave::SaverMode::Preview: return run_preview(parent);
    case scrnsave::SaverMode::Configure: return run_settings(parent);
    case scrnsave::SaverMode::ChangePassword:
    case scrnsave::SaverMode::Invalid: break;
    }
    return 0;
}

// The first switch serves both kinds of window; the second is reached only by a full-screen saver,
// so input never ends a preview.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        // Stored first, as check_mouse and check_power close the saver through this global.
        hMainWindow = window;
        if (!fChildPreview) remember_start();
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    if (fChildPreview) return DefWindowProcW(window, message, wparam, lparam);

    switch (message) {
    case WM_SETCURSOR:
        SetCursor(nullptr);
        // TRUE stops here; DefWindowProcW could set a cursor again.
        return TRUE;
    // The system uses the low four bits of the command itself, hence the mask.
    case WM_SYSCOMMAND:
        // Another start of the saver, or a close from the system menu, changes nothing.
        if ((wparam & 0xFFF0) == SC_SCREENSAVE || (wparam & 0xFFF0) == SC_CLOSE) return 0;
        break;
    case WM_MOUSEMOVE:
        check_mouse();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        end_saver(window);
        break;
    case WM_ACTIVATE:
        // The high word holds the minimized state, so only the low word is compared.
        if (LOWORD(wparam) == WA_INACTIVE) end_saver(window);
        break;
    case WM_ACTIVATEAPP:
        if (!wparam) end_saver(window);
        break;
    case WM_POWERBROADCAST:
        check_power(wparam);
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
