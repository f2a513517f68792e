// The floor of a timer-driven gadget's cost, measured beside each program by ./suite bench: a layered
// popup of W x H that repaints every P ms by one BitBlt of an off-screen surface it never draws into.
// floor.exe W H P [0]: with 0 it keeps the timer but never repaints (the cost of the ticks alone).
#include <windows.h>
#include <stdlib.h>
static int W = 214, H = 152, P = 40, REPAINT = 1;
static HDC mem;
static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_CREATE: {
        SetLayeredWindowAttributes(h, 0, 255, LWA_ALPHA);
        HDC d = GetDC(h);
        mem = CreateCompatibleDC(d);
        SelectObject(mem, CreateCompatibleBitmap(d, W, H));
        ReleaseDC(h, d);
        SetTimer(h, 1, P, 0);
        return 0;
    }
    case WM_TIMER: if (REPAINT) InvalidateRect(h, 0, FALSE); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC d = BeginPaint(h, &ps);
        BitBlt(d, 0, 0, W, H, mem, 0, 0, SRCCOPY);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcA(h, m, w, l);
}
int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
    if (__argc >= 4) { W = atoi(__argv[1]); H = atoi(__argv[2]); P = atoi(__argv[3]); }
    if (__argc >= 5) REPAINT = atoi(__argv[4]);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc; wc.hInstance = inst; wc.lpszClassName = "floor";
    RegisterClassA(&wc);
    HWND h = CreateWindowExA(WS_EX_LAYERED, "floor", "floor", WS_POPUP, 0, 0, W, H, 0, 0, inst, 0);
    ShowWindow(h, show);
    MSG msg;
    while (GetMessageA(&msg, 0, 0, 0) > 0) { TranslateMessage(&msg); DispatchMessageA(&msg); }
    return 0;
}
