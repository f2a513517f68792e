// dropstack's window, its task chain and the loop that runs one game step whenever no message waits.
#include "dropstack.h"

#include <windowsx.h>
#include <mmsystem.h>

#include "common/dib32.h"
#include "common/popup_menu.h"
#include "common/random.h"
#include "common/tick_wait.h"
#include "sound.h"

namespace dropstack {

// Runs the program from window creation to quit. The message loop handles waiting messages first
// and runs a step of the task chain only when the queue is empty; a step reads the keys, feeds
// them to the game, ticks it and presents the result. Painting goes through WM_PAINT, which copies
// from one off-screen surface made when the window is created and freed on exit. Window procedure,
// tasks and paint code share their state through g_app, all on the thread that runs the loop.
const wchar_t CLASS_NAME[] = L"Window";
const wchar_t WINDOW_TITLE[] = L"VELDARION Blocks";

App g_app = {};

// ---- tasks --------------------------------------------------------------------------------------------

static std::uint32_t real_clock() { return timeGetTime(); }
// Callers pass only positive values; a negative one would become a huge unsigned wait.
static void real_sleep(int ms) { Sleep(static_cast<DWORD>(ms)); }
// Any message ends the rest: input, a paint, a time change, a message sent from elsewhere.
static bool real_rest(int ms) {
    // With no handles to wait for, WAIT_OBJECT_0 itself means a message and a timeout gives false.
    // MWMO_INPUTAVAILABLE makes input that an earlier peek saw but left queued end the wait too.
    return MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(ms), QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
           WAIT_OBJECT_0;
}
// GetKeyboardState changes as the thread takes key messages off its queue, so it is up to date
// here because run_loop empties the queue before each step.
static void real_read_keys(std::uint8_t state[256]) { GetKeyboardState(state); }

LoopPlatform g_loop_platform = {real_clock, real_sleep, real_rest, real_read_keys};

// UpdateWindow sends WM_PAINT straight to window_proc, so the painting is finished before the
// sleep begins.
void Task::present() {
    const Pace p = pace(pacer, g_loop_platform.clock());
    if (p.paint) {
        InvalidateRect(g_app.window, nullptr, FALSE);
        UpdateWindow(g_app.window);
    }
    if (p.sleep_ms > 0) g_loop_platform.sleep(p.sleep_ms);
}

// Paints what the step changed; then, when nothing on the screen counts its ticks, rests until input comes
// (at most a second, or until the last sound has ended) instead of stepping on at 65 a second. The sound
// device rests as soon as no sound is left to play, in play too; the next request wakes it.
void TitleTask::present() {
    const std::uint32_t now = g_loop_platform.clock();
    const Pace p = pace(pacer, now);
    if (p.paint) {
        refresh();
        fresh = true;
        UpdateWindow(g_app.window);
        fresh = false;
    }
    const int quiet = sound_ms_to_rest(now);
    // A step that painted nothing rests not: the next one shows what this one changed.
    if (!p.paint || !at_rest(game, g_app.keys)) {
        if (quiet == 0 && sound_open()) rest_sound();
        if (p.sleep_ms > 0) g_loop_platform.sleep(p.sleep_ms);
        return;
    }
    int wait = tick_wait::MAX_WAIT_MS;
    // Resting here also lets a wake that failed be tried again at the next request.
    if (quiet == 0)
        rest_sound();
    else if (quiet < wait)
        wait = quiet;
    g_loop_platform.rest(wait);
    pacer.rested = true;
}

// Being first in the chain, this runs before the game's reset hands out play_effect. A failure is
// only logged, and the game goes on.
void BaseTask::reset() {
    if (!init_sound(g_app.window)) OutputDebugStringA("InitializeSound ERROR\n");
}

void BaseTask::release() { free_sound(); }

// The game's callback is a plain function pointer with no context argument, so the task is reached
// through g_app.
static void load_stage_art(int level) { g_app.title.load_stage(level); }

void TitleTask::reset() {
    // Both callbacks are set before new_game, so that whatever it asks for already has somewhere
    // to go.
    game.sound = play_effect;
    game.load_stage = load_stage_art;
    new_game(game);
}

void TitleTask::input() { handle_keys(game, g_app.keys); }
void TitleTask::update() { tick(game); }

// Each task moves one state per step: the first step resets both, the second loads both. The walk
// leaves current at the last task, the game, so only that one gets input, update and present,
// starting in the second step right after its load.
void run_step() {
    for (Task* t = &g_app.base; t; t = t->next) {
        g_app.current = t;
        if (t->state == NEEDS_RESET) {
            t->reset();
            t->state = NEEDS_LOAD;
        } else if (t->state == NEEDS_LOAD) {
            t->load();
            t->state = RUNNING;
        }
    }
    Task* t = g_app.current;
    if (t && t->state == RUNNING) {
        // Zeroed first, so a failed read counts as no key held.
        std::uint8_t state[256] = {};
        g_loop_platform.read_keys(state);
        update_keys(g_app.keys, state);
        t->input();
        t->update();
        t->present();
    }
}

int run_loop() {
    MSG m;
    for (;;) {
        // The peek leaves the message queued so that GetMessageW takes it and can return 0 for
        // WM_QUIT, which ends the loop with the quit code.
        if (PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageW(&m, nullptr, 0, 0)) return static_cast<int>(m.wParam);
            TranslateMessage(&m);
            DispatchMessageW(&m);
        } else {
            run_step();
        }
    }
}

// ---- the window ------------------------------------------------------------------------------------------

static void make_surface(HWND window) {
    RECT desktop;
    GetClientRect(GetDesktopWindow(), &desktop);
    const int w = desktop.right - desktop.left, h = desktop.bottom - desktop.top;
    HDC window_dc = GetDC(window);
    g_app.surface_dc = CreateCompatibleDC(window_dc);
    ReleaseDC(window, window_dc);
    void* bits = nullptr;
    // The negative height makes the rows run top-down, so row 0 is the top of the screen.
    const BITMAPINFO info = dib32_info(w, -h);
    g_app.surface_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!g_app.surface_dc || !g_app.surface_bitmap) return;
    g_app.surface_old = SelectObject(g_app.surface_dc, g_app.surface_bitmap);
    g_app.surface = Pixels{static_cast<std::uint32_t*>(bits), w, h, w};
    g_app.title.shown_valid = false;  // a new surface holds nothing yet
}

static void free_surface() {
    if (g_app.surface_dc) {
        // A bitmap cannot be deleted while selected into a DC, so the old one goes back first. The
        // handles are cleared below, which makes a second call harmless: both the exit command and
        // WM_DESTROY come here.
        if (g_app.surface_old) SelectObject(g_app.surface_dc, g_app.surface_old);
        DeleteDC(g_app.surface_dc);
    }
    if (g_app.surface_bitmap) DeleteObject(g_app.surface_bitmap);
    g_app.surface_dc = nullptr;
    g_app.surface_bitmap = nullptr;
    g_app.surface_old = nullptr;
    g_app.surface = Pixels{nullptr, 0, 0, 0};
}

static void on_paint(HWND window) {
    // The task's draw brings the surface up to date before BeginPaint, so that what it marks as changed
    // is painted by this same paint.
    const bool drawing = g_app.current && g_app.surface_dc;
    if (drawing) g_app.current->draw();
    PAINTSTRUCT ps;
    // Called even when there is nothing to draw, as before the first step, because BeginPaint
    // validates the region; otherwise WM_PAINT would keep coming.
    HDC dc = BeginPaint(window, &ps);
    if (drawing) {
        const RECT& r = ps.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, g_app.surface_dc, r.left, r.top, SRCCOPY);
    }
    EndPaint(window, &ps);
}

static void show_menu(HWND window, int x, int y) {
    HMENU menu = LoadMenuW(g_app.instance, MAKEINTRESOURCEW(MENU_ID));
    if (!menu) return;
    POINT at = {x, y};
    ClientToScreen(window, &at);
    popup_menu::track(window, GetSubMenu(menu, 0), TPM_LEFTBUTTON, at, popup_menu::Focus::kept);
    DestroyMenu(menu);
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    BlocksGame& game = g_app.title.game;
    const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    switch (message) {
    case WM_CREATE:
        // WM_CREATE arrives inside CreateWindowExW, before g_app.window is set, so the handle is
        // passed along.
        make_surface(window);
        return 0;
    case WM_PAINT:
        on_paint(window);
        return 0;
    case WM_MOUSEMOVE:
        g_app.mouse = POINT{x, y};
        mouse_move(game, x, y);
        return 0;
    case WM_LBUTTONDOWN:
        g_app.mouse = POINT{x, y};
        // The restart button takes every press; the next-stage button only while a result shows.
        if (!mouse_press(game, x, y)) PostMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, lparam);
        return 0;
    case WM_LBUTTONUP:
        mouse_release(game);
        return 0;
    case WM_RBUTTONDOWN:
        g_app.mouse = POINT{x, y};
        show_menu(window, x, y);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wparam) == CMD_EXIT) {
            free_surface();
            PostQuitMessage(0);
        }
        return 0;
    case WM_DESTROY:
        free_surface();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

bool register_window_class(HINSTANCE instance) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(ICON_ID));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The null brush keeps Windows from erasing the background before a paint, which would
    // flicker.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = CLASS_NAME;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND create_main_window(HINSTANCE instance, int show) {
    g_app.instance = instance;
    HWND window = CreateWindowExW(0, CLASS_NAME, WINDOW_TITLE, WS_POPUP, 0, 0, SCREEN_W, SCREEN_H, nullptr, nullptr,
                                  instance, nullptr);
    if (!window) return nullptr;
    g_app.window = window;
    RECT outer, inner;
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    // Adds whatever the frame takes so that the client area is exactly SCREEN_W by SCREEN_H.
    const int w = SCREEN_W + (outer.right - outer.left) - (inner.right - inner.left);
    const int h = SCREEN_H + (outer.bottom - outer.top) - (inner.bottom - inner.top);
    MoveWindow(window, 0, 0, w, h, FALSE);
    ShowWindow(window, show);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    // On a 1920 x 1080 desktop with no frame this gives x = (1920 - 344) / 2 = 788 and y = (1080 -
    // 460) / 2 = 310.
    SetWindowPos(window, nullptr, (desktop.right - desktop.left - w) / 2, (desktop.bottom - desktop.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    UpdateWindow(window);
    return window;
}

static std::uint64_t ticks_of(const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// Milliseconds since this process was created.
static std::uint32_t process_age_ms() {
    FILETIME created, ended, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return GetTickCount();
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t a = ticks_of(created), b = ticks_of(now);
    // FILETIME counts 100 ns units, 10000 to a millisecond. The comparison keeps a clock set back
    // since the start from wrapping the unsigned difference.
    return b > a ? static_cast<std::uint32_t>((b - a) / 10000) : 0;
}

int dropstack_main(HINSTANCE instance, int show) {
    if (!register_window_class(instance)) return 0;
    if (!create_main_window(instance, show)) return 0;
    // Seeded before the loop, because its first step already starts a new game.
    seed_random_b(process_age_ms());
    const int code = run_loop();
    // Released in reverse chain order, the game before the sound it plays through.
    g_app.title.release();
    g_app.base.release();
    return code;
}

}  // namespace dropstack
