// The clock frame window: class, message map, off-screen paint, menus, notification-area icon, drag,
// the face bitmaps and the alarm's tick.
#include "clock_frame.h"

#include <mmsystem.h>
#include <windowsx.h>

#include <cstddef>

#include "common/dib32.h"
#include "common/popup_menu.h"
#include "common/random.h"
#include "common/shown_dc.h"

namespace {

// The full notification-area record of the systems the suite targets (up to guidItem).
const DWORD CLOCK_TRAY_RECORD_SIZE = 952;
// OnCreate passes this size to the tray record. The record contains pointer-sized handles, so a
// build with wider pointers stops here instead of giving the shell a size that does not fit the
// layout.
static_assert(offsetof(NOTIFYICONDATAW, guidItem) + sizeof(GUID) == CLOCK_TRAY_RECORD_SIZE,
              "NOTIFYICONDATAW layout");
// The 2 is HTCAPTION: with it the system moves the window with the pressed mouse button, as if it
// were held by a caption, where plain SC_MOVE starts the move of the window menu.
const WPARAM SC_DRAG_MOVE = SC_MOVE + 2;                           // 0xF012, the caption-drag form
// SND_ASYNC lets the tick go on while the sound plays, and SND_NODEFAULT keeps the system's
// default sound from replacing one that is not found.
const DWORD CLOCK_ALARM_SOUND_FLAGS = SND_RESOURCE | SND_ASYNC | SND_NODEFAULT;  // 0x40007

// A menu point that lies on no monitor has its x pulled into the nearest monitor's work area.
int corrected_menu_x(POINT point) {
    // A point on some monitor is left alone, even where the taskbar covers it. If the monitor
    // cannot be queried, x is returned unchanged as well.
    if (MonitorFromPoint(point, MONITOR_DEFAULTTONULL)) return point.x;
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info)) return point.x;
    if (point.x < info.rcWork.left) return info.rcWork.left;
    if (point.x > info.rcWork.right) return info.rcWork.right;
    return point.x;
}

// LR_CREATEDIBSECTION keeps the resource's own pixel format and gives memory that can be read and
// written directly, which the mask and palette code below depends on. The caller owns the result,
// which is null when loading fails.
HBITMAP load_dib(HINSTANCE instance, int id) {
    return static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// The same bits with the palette black, white: a one-bit sprite's set bits as a mask.
HBITMAP recoloured_black_white(HBITMAP loaded) {
    BITMAP info;
    // Null and any bitmap that is not one bit deep come back unchanged, so the caller need not
    // check first.
    if (!loaded || !GetObjectW(loaded, sizeof info, &info) || info.bmBitsPixel != 1) return loaded;
    const RGBQUAD black_white[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // A colour table can be set only while the DIB section is selected into a DC, hence the
    // temporary one. The bitmap is deselected before the DC goes, so that others can select or
    // delete it.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, loaded);
    SetDIBColorTable(dc, 0, 2, black_white);
    SelectObject(dc, old);
    DeleteDC(dc);
    return loaded;
}

}  // namespace

// WindowProc takes the first entry that matches. A handler that clears its handled flag passes the
// message on to DefWindowProcW. The taskbar message is missing here because its number is known
// only at run time.
const ClockFrameWindow::MessageEntry ClockFrameWindow::messageMap[] = {
    {WM_CREATE, &ClockFrameWindow::OnCreate},
    {WM_TIMER, &ClockFrameWindow::OnTimer},
    {WM_PAINT, &ClockFrameWindow::OnPaint},
    {WM_PRINTCLIENT, &ClockFrameWindow::OnPrintClient},
    {WM_ERASEBKGND, &ClockFrameWindow::OnEraseBackground},
    {WM_CONTEXTMENU, &ClockFrameWindow::OnContextMenu},
    {WM_COMMAND, &ClockFrameWindow::OnCommand},
    {WM_CLOCKTRAY, &ClockFrameWindow::OnTrayNotify},
    {WM_LBUTTONDOWN, &ClockFrameWindow::OnLeftButtonDown},
    {WM_DESTROY, &ClockFrameWindow::OnDestroy},
    {WM_TIMECHANGE, &ClockFrameWindow::OnTimeChange},
};

// The fallback for a face that has no wait of its own: the regular period, whatever the clock
// says.
int ClockFace::NextTickMs(const ClockFrameWindow& frame, const SYSTEMTIME&) const {
    return static_cast<int>(frame.constants.period);
}

ClockFrameWindow::ClockFrameWindow(const ClockConstants& constants, ClockFace& face, HINSTANCE instance)
    : constants(constants), face(face), instance(instance) {}

ClockFrameWindow::~ClockFrameWindow() {
    if (tray.trayEnabled) tray.data.remove();
    // Still set only if the window was not destroyed by itself, since WM_NCDESTROY clears it.
    if (window && IsWindow(window)) {
        // Only when the loop did not run to its end (a test): the window must not outlive its object.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // With the link to this object cut, DestroyWindow no longer reaches OnDestroy. The timer
        // must therefore be killed here, and no quit message is posted.
        if (constants.killTimerOnDestroy) timer.kill(window);
        DestroyWindow(window);
    }
    // The face releases its things first, while the bitmaps kept for it in bitmaps_ still exist.
    face.FreeFace();
    FreeSurface();
    for (OwnedBitmap& b : bitmaps_)
        if (b.bitmap) DeleteObject(b.bitmap);
    bitmaps_.clear();
}

HWND ClockFrameWindow::Create() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    // A class of that name may be left from an earlier frame in this process, and registering it
    // twice would fail. The title doubles as the class name.
    if (!GetClassInfoExW(instance, constants.title, &wc)) {
        wc = {};
        wc.cbSize = sizeof wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = StaticWindowProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_CLOCK));
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = constants.title;
        if (!RegisterClassExW(&wc)) return nullptr;
    }
    const RECT& r = constants.window;
    // The last argument hands this object to WM_NCCREATE. A layered window stays unseen until its
    // attributes are set, which OnCreate does; messages up to WM_CREATE are handled before this
    // call returns.
    return CreateWindowExW(WS_EX_LAYERED, constants.title, constants.title, WS_POPUP | WS_VISIBLE, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, this);
}

int ClockFrameWindow::RunLoop() {
    MSG msg = {};
    // GetMessageW returns 0 for WM_QUIT and -1 for an error, and both end the loop. After an error
    // msg is no quit message, so the exit code is then 0.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

int ClockFrameWindow::Main(const ClockConstants& constants, ClockFace& face, HINSTANCE instance) {
    // The frame lives on this stack until the loop has ended, so the window procedure's pointer to
    // it stays valid, and its destructor frees the face and the bitmaps on both ways out.
    ClockFrameWindow frame(constants, face, instance);
    if (!frame.Create()) return 1;
    return RunLoop();
}

LRESULT CALLBACK ClockFrameWindow::StaticWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<ClockFrameWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The earliest point at which the object's address is available. window is set here as well,
    // because OnCreate and the first tick need it before CreateWindowExW has returned it.
    if (message == WM_NCCREATE) {
        self = static_cast<ClockFrameWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self) self->window = hwnd;
    }
    // Messages that arrive before WM_NCCREATE, or after the destructor has cut the link, get
    // default handling.
    if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
    // The last message of a window. Clearing window here keeps the destructor from destroying it
    // again and makes Arm refuse to start a timer.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->window = nullptr;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    return self->WindowProc(message, wparam, lparam);
}

LRESULT ClockFrameWindow::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    // A new taskbar (the shell restarted): the icon again, or the window shown.
    if (message == TrayIcon::taskbar_created_message()) {
        if (tray.trayEnabled) tray.data.taskbar_created();
        return 0;
    }
    // handled starts out true, so only a handler that declines a message has to touch it; the
    // break then leads to DefWindowProcW.
    for (const MessageEntry& entry : messageMap) {
        if (entry.message != message) continue;
        bool handled = true;
        LRESULT result = (this->*entry.handler)(wparam, lparam, handled);
        if (handled) return result;
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT ClockFrameWindow::OnCreate(WPARAM, LPARAM, bool&) {
    // The variant must be known before LoadFace runs, as the face can read it from the frame
    // passed to it.
    FaceVariant = 0;
    if (constants.variantFromName) {
        wchar_t path[MAX_PATH] = L"";
        DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
        // When the path does not fit, the call returns MAX_PATH, and the terminator then goes into
        // the last element: the name is cut but stays a proper string.
        path[n < MAX_PATH ? n : MAX_PATH - 1] = L'\0';
        FaceVariant = face_variant_of_path(path);
    }
    face.LoadFace(*this);

    topmost = false;
    halfTransparent = false;
    tray.data.fill(CLOCK_TRAY_RECORD_SIZE, window, CLOCK_TRAY_UID, WM_CLOCKTRAY,
                   LoadIconW(instance, MAKEINTRESOURCEW(IDI_CLOCK)), constants.title);
    tray.trayEnabled = true;
    // The alarm and tray state must be in place before the first Tick, which hands the whole frame
    // to the face.
    reset_alarm(*this);

    // Fully opaque; without this call the layered window would not appear at all.
    SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
    // Cleared before Tick, because Tick arms the timer; clearing it afterwards would lose the wait
    // just recorded.
    timer.armed_ms = 0;
    Tick();  // also arms the timer, for the period or the wait that this first tick leaves
    return 0;
}

// One clock reading serves the whole tick: the face is advanced with it, the changed area is drawn
// and the next wait is planned from it. It stays in now for CheckAlarm and for the alarm dialog's
// proposal.
void ClockFrameWindow::Tick() {
    readClock(&now);
    const FaceArea changed = face.TickFace(*this);
    if (!changed.empty()) Show(RECT{changed.left, changed.top, changed.right, changed.bottom});
    Arm(face.NextTickMs(*this, now));
}

// A tick's change on the screen at once through the window's DC (see shown_window_dc); a window that
// shows nothing (hidden in the notification area, minimised) gets the area invalidated.
void ClockFrameWindow::Show(const RECT& area) {
    HDC dc = shown_window_dc(window);
    if (!dc) {
        InvalidateRect(window, &area, FALSE);
        return;
    }
    Paint(dc, area);
    ReleaseDC(window, dc);
}

// Plans the wait anew without advancing the face. The reading is kept local, so now still holds
// the time of the last tick, the one the face has worked with.
void ClockFrameWindow::Replan() {
    SYSTEMTIME clock;
    readClock(&clock);
    Arm(face.NextTickMs(*this, clock));
}

void ClockFrameWindow::Arm(int ms) {
    // A wait below 1 ms or a window already gone leaves the timer as it was.
    if (!window || ms < 1) return;
    timer.arm(window, static_cast<UINT>(ms), ms != static_cast<int>(constants.period));
}

LRESULT ClockFrameWindow::OnTimer(WPARAM, LPARAM, bool&) {
    Tick();
    return 0;
}

// The system time was set: the new second, day or hold shows at once, and the wait is planned anew.
LRESULT ClockFrameWindow::OnTimeChange(WPARAM, LPARAM, bool&) {
    Tick();
    return 0;
}

bool ClockFrameWindow::PrepareSurface(HDC target, int w, int h) {
    // surfaceDc_ stands for the whole set: it is non-null only while the bitmap, its bits and both
    // sizes are valid.
    if (surfaceDc_ && surfaceWidth_ == w && surfaceHeight_ == h) return true;
    FreeSurface();
    // The negative height makes the rows run from the top down, so the first pixel in memory is
    // the top left one.
    BITMAPINFO info = dib32_info(w, -h);
    HDC dc = CreateCompatibleDC(target);
    void* bits = nullptr;
    HBITMAP bitmap = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    // After a failure the members stay empty from FreeSurface, so this paint draws nothing and the
    // next one tries again.
    if (!bitmap) {
        if (dc) DeleteDC(dc);
        return false;
    }
    surfaceDc_ = dc;
    surfaceBitmap_ = bitmap;
    surfaceOld_ = SelectObject(dc, bitmap);
    surfaceBits_ = static_cast<std::uint32_t*>(bits);
    surfaceWidth_ = w;
    surfaceHeight_ = h;
    return true;
}

void ClockFrameWindow::FreeSurface() {
    if (!surfaceDc_) return;
    // The original bitmap goes back first, because GDI does not delete a bitmap that is selected
    // into a DC.
    SelectObject(surfaceDc_, surfaceOld_);
    DeleteObject(surfaceBitmap_);
    DeleteDC(surfaceDc_);
    surfaceDc_ = nullptr;
    surfaceBitmap_ = nullptr;
    surfaceBits_ = nullptr;
    surfaceWidth_ = surfaceHeight_ = 0;
}

void ClockFrameWindow::Paint(HDC target, const RECT& area) {
    // The surface is kept while the update rectangle keeps its size (a tick's is always the same):
    // every paint draws the whole picture into it, so nothing of an earlier paint shows through.
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0 || !PrepareSurface(target, w, h)) return;
    // Shifts the origin so that the face draws in window coordinates: with area starting at (100,
    // 50), window pixel (100, 50) lands on surface pixel (0, 0).
    SetViewportOrgEx(surfaceDc_, -area.left, -area.top, nullptr);
    // Code that writes the bits directly is not helped by the shifted origin, so the surface also
    // carries the area's corner to subtract. The last w is the row length in pixels, as 32-bit
    // rows need no padding.
    ClockSurface s = {surfaceDc_, {surfaceBits_, w, h, w}, area.left, area.top};
    face.PaintFace(*this, s);
    // The source corner is given in window coordinates too, since the shifted origin applies to
    // reading from the surface as well.
    BitBlt(target, area.left, area.top, w, h, surfaceDc_, area.left, area.top, SRCCOPY);
}

LRESULT ClockFrameWindow::OnPaint(WPARAM, LPARAM, bool&) {
    PAINTSTRUCT ps;
    // BeginPaint also marks the area as valid; without it the system would keep sending WM_PAINT.
    HDC dc = BeginPaint(window, &ps);
    if (dc) Paint(dc, ps.rcPaint);
    EndPaint(window, &ps);
    return 0;
}

LRESULT ClockFrameWindow::OnPrintClient(WPARAM wparam, LPARAM, bool&) {
    HDC dc = reinterpret_cast<HDC>(wparam);
    RECT client;
    // Draws the whole client area into the caller's DC. If that is larger than a tick's area, the
    // kept surface is replaced here and again at the next tick.
    if (dc && GetClientRect(window, &client)) Paint(dc, client);
    return 0;
}

// Claims the erasing as done. Otherwise the class's background brush would show for a moment
// before Paint covers it.
LRESULT ClockFrameWindow::OnEraseBackground(WPARAM, LPARAM, bool&) { return 1; }

// Takes over the menu and destroys it after use, submenu included. A menu that failed to load is
// ignored. The first submenu is shown because a popup cannot be opened from the menu bar that
// holds it.
void ClockFrameWindow::TrackMenu(HMENU menu, POINT at, popup_menu::Focus focus) {
    if (!menu) return;
    popup_menu::track(window, GetSubMenu(menu, 0), TPM_LEFTBUTTON, POINT{corrected_menu_x(at), at.y}, focus);
    DestroyMenu(menu);
}

LRESULT ClockFrameWindow::OnContextMenu(WPARAM, LPARAM lparam, bool& handled) {
    const POINT point = popup_menu::context_point(window, lparam);
    RECT client;
    GetClientRect(window, &client);
    // The click point is in screen coordinates, so both corners of the client rectangle are
    // converted before the test. A point outside gets default handling.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (!PtInRect(&client, point)) {
        handled = false;
        return 0;
    }
    HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(IDM_CLOCK_MENU));
    if (menu) {
        // The menu is loaded afresh each time, so its check marks must be set from the current
        // state before it opens.
        popup_menu::set_check(menu, ID_CLOCK_TOPMOST, topmost);
        popup_menu::set_check(menu, ID_CLOCK_HALF_TRANSPARENT, halfTransparent);
    }
    TrackMenu(menu, point, popup_menu::Focus::kept);
    return 0;
}

LRESULT ClockFrameWindow::OnCommand(WPARAM wparam, LPARAM, bool& handled) {
    const int command = LOWORD(wparam);
    switch (command) {
    case ID_CLOCK_TRAY:
        // Hidden only behind an icon that the notification area took: else the window stays.
        if (tray.trayEnabled) tray.data.hide_window();
        return 0;
    // Also reached by a double click on the tray icon, through OnTrayNotify.
    case ID_CLOCK_RESTORE:
        if (tray.trayEnabled) tray.data.remove();
        ShowWindow(window, SW_SHOWNORMAL);
        return 0;
    case ID_CLOCK_TOPMOST:
        topmost = !topmost;
        SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
        return 0;
    case ID_CLOCK_HALF_TRANSPARENT: {
        // Chosen from the state before the switch: a half-transparent window goes back to 255, an
        // opaque one to 128, about half.
        BYTE alpha = halfTransparent ? 255 : 128;
        halfTransparent = !halfTransparent;
        SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
        return 0;
    }
    case ID_CLOCK_EXIT:
        if (tray.trayEnabled) tray.data.remove();
        // Posted so that this command returns before the window closes. Default handling of
        // WM_CLOSE then destroys the window, and OnDestroy ends the loop.
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    // One number serves two commands, so the frame cannot tell them apart; the face decides what
    // it means.
    case ID_CLOCK_ALARM:  // also ID_CALENDAR_PREV_MONTH
    case ID_CALENDAR_NEXT_MONTH:
        face.FaceCommand(*this, command);
        // A face command may run a modal dialog, whose own message loop can see this window
        // destroyed; window is null then.
        if (window) Replan();  // an alarm set or a month paged to may count in ticks again, or not
        return 0;
    default:
        handled = false;
        return 0;
    }
}

LRESULT ClockFrameWindow::OnTrayNotify(WPARAM wparam, LPARAM lparam, bool&) {
    if (wparam != CLOCK_TRAY_UID) return 0;
    if (lparam == WM_LBUTTONDBLCLK) {
        // OnCommand needs a flag to write to, but nothing here depends on its value.
        bool handled = true;
        OnCommand(ID_CLOCK_RESTORE, 0, handled);
    } else if (lparam == WM_RBUTTONDOWN) {
        // At the window when the cursor cannot be read.
        TrackMenu(LoadMenuW(instance, MAKEINTRESOURCEW(tray.menu)), tray.data.menu_point(),
                  popup_menu::Focus::foreground);
    }
    return 0;
}

LRESULT ClockFrameWindow::OnLeftButtonDown(WPARAM, LPARAM lparam, bool&) {
    // The face is asked first. A click it accepts changes its state, so the wait is planned again,
    // and the window is not dragged.
    if (face.ClickFace(*this, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam))) {
        Replan();
        return 0;
    }
    // The system's move loop needs the mouse for itself, so any capture is given up first. The
    // call below returns once the drag has ended.
    ReleaseCapture();
    SendMessageW(window, WM_SYSCOMMAND, SC_DRAG_MOVE, 0);
    return 0;
}

LRESULT ClockFrameWindow::OnDestroy(WPARAM, LPARAM, bool&) {
    if (tray.trayEnabled) tray.data.remove();  // however the window goes, no icon stays behind
    if (constants.killTimerOnDestroy) timer.kill(window);
    PostQuitMessage(0);
    return 0;
}

// Takes ownership of the bitmap, which the destructor frees; callers only borrow the handle and
// must not delete it. Loading the same id, use and mask again deletes the earlier bitmap, so a
// handle obtained before that is no longer valid. A null bitmap is recorded as well.
HBITMAP ClockFrameWindow::Keep(int id, BitmapUse use, int mask_id, HBITMAP bitmap) {
    for (OwnedBitmap& b : bitmaps_) {
        if (b.id != id || b.use != use || b.mask_id != mask_id) continue;
        if (b.bitmap && b.bitmap != bitmap) DeleteObject(b.bitmap);
        b.bitmap = bitmap;
        return bitmap;
    }
    bitmaps_.push_back({id, use, mask_id, bitmap});
    return bitmap;
}

HBITMAP ClockFrameWindow::LoadFaceBitmap(int id, BitmapUse use) {
    HBITMAP b = load_dib(instance, id);
    if (use == BitmapUse::Colour32) b = widen_to_32_bits(b);
    if (use == BitmapUse::InkMask) b = recoloured_black_white(b);
    // Mask id 0 marks a bitmap loaded without a mask, which keeps it apart from a masked sprite of
    // the same id.
    return Keep(id, use, 0, b);
}

HBITMAP ClockFrameWindow::LoadMaskedSprite(int id, int mask_id) {
    HBITMAP sprite = widen_to_32_bits(load_dib(instance, id), /*one_bit_too*/ true);
    HBITMAP mask = load_dib(instance, mask_id);
    // GDI may still hold drawing calls in a batch; they must be finished before the pixels are
    // read straight from memory.
    GdiFlush();
    ConstPixels32 pixels = PixelsOf(sprite);
    MaskBits bits = MaskOf(mask);
    // If the sprite or the mask is unavailable, the sprite is kept unmasked.
    if (pixels.px && bits.bits) {
        std::uint32_t* px = const_cast<std::uint32_t*>(pixels.px);
        // Every pixel whose mask bit is clear becomes 0 in all four bytes, and so does every pixel
        // beyond the mask's edge: with a sprite 10 wide and a mask 8 wide, columns 8 and 9 are
        // cleared.
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (x >= bits.width || y >= bits.height || !bits.at(x, y)) px[y * pixels.stride + x] = 0;
    }
    // The mask is needed only for the loop above, and bits points into its memory, so it must not
    // be deleted sooner.
    if (mask) DeleteObject(mask);
    return Keep(id, BitmapUse::Colour32, mask_id, sprite);
}

void ClockFrameWindow::OnAlarmCommand() {
    // The current time handed over is that of the last tick, not a new reading.
    AlarmTime proposal = alarm_proposal(*this, now.wHour, now.wMinute);
    AlarmDialog dialog(proposal.hour, proposal.minute);
    INT_PTR result = dialog.Run(instance, GetActiveWindow());
    // The dialog reads its edits on IDCANCEL too, so the hour and minute are passed on either way,
    // and only the flag tells whether the alarm was set.
    alarm_store(*this, result == IDOK, {dialog.hour, dialog.minute});
}

// Returns true only on the call in which the alarm goes off. In other calls, while an alarm is
// armed and the constants ask for it, countdownMs is refreshed from the tick's time; the result
// stays false, so a caller has to read the field itself.
bool ClockFrameWindow::CheckAlarm() {
    if (alarm_check(*this, now.wHour, now.wMinute)) {
        // A failed sound (no device) is ignored: the alarm is spent either way.
        PlaySoundW(MAKEINTRESOURCEW(IDW_CLOCK_ALARM), instance, CLOCK_ALARM_SOUND_FLAGS);
        return true;
    }
    if (alarmArmed && constants.alarmCountdown)
        countdownMs = alarm_countdown(now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, alarmHour, alarmMinute,
                                      countdown_noise_digit(next_random_b()));
    return false;
}
