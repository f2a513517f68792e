// The clock frame: one borderless, layered popup per process (the analog and digital clocks and the
// month calendar), painted through an off-screen surface the size of the update rectangle, ticked by
// one timer, dragged with the left button, with the right-button menu, the notification-area icon and
// its menu. Each program supplies its constants and one ClockFace; the frame owns the window, the
// timer, the menus, the icon, the two toggles, the alarm fields and every face bitmap.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "clock_rules.h"
#include "common/period_timer.h"
#include "common/popup_menu.h"
#include "common/tray_icon.h"
#include "masked_copy.h"

enum : UINT {
    IDT_CLOCK_TICK = 4567,
    WM_CLOCKTRAY = WM_USER + 1,
    CLOCK_TRAY_UID = 101,
};

enum : int {
    ID_CLOCK_EXIT = 40007,
    ID_CLOCK_HALF_TRANSPARENT = 40009,
    ID_CLOCK_TOPMOST = 40010,
    ID_CLOCK_TRAY = 40011,
    ID_CLOCK_RESTORE = 40012,
    ID_CLOCK_ALARM = 40013,
    ID_CALENDAR_PREV_MONTH = 40013,
    ID_CALENDAR_NEXT_MONTH = 40014,
};

// Resource numbers every clock program carries.
enum : int {
    IDI_CLOCK = 107,          // group icon: class, notification area, alarm dialog
    IDM_CLOCK_MENU = 107,     // the right-button menu
    IDM_CLOCK_TRAY_MENU = 109,
    IDD_CLOCK_ALARM = 112,    // the alarm dialog (clocks only)
    IDW_CLOCK_ALARM = 113,    // the alarm sound, resource type "WAVE" (clocks only)
    IDC_ALARM_HOUR = 1510,
    IDC_ALARM_MINUTE = 1511,
    IDC_ALARM_LABEL = -1,     // the colon label that frames the two edits
};

// What each program fixes about its window.
struct ClockConstants {
    const wchar_t* title;     // the window title, also the class name
    RECT window;              // left, top, right, bottom on the screen
    UINT period;              // timer period in ms while what the face shows is counted in ticks
    bool variantFromName;     // FaceVariant from the executable's name (else always 0)
    bool killTimerOnDestroy;  // WM_DESTROY kills IDT_CLOCK_TICK
    bool alarmCountdown;      // CheckAlarm also computes countdownMs (the digital clock)
};

// The off-screen surface a face paints into: a 32-bit top-down DIB section selected into dc, whose
// viewport is moved so that the face draws in window coordinates. pixels(0, 0) is window point
// (left, top).
struct ClockSurface {
    HDC dc;
    Pixels32 pixels;
    int left, top;
    // Whether the rectangle of w x h at window point (x, y) reaches into the surface: a drawing step
    // that does not is clipped away whole.
    bool meets(int x, int y, int w, int h) const {
        return x < left + pixels.width && x + w > left && y < top + pixels.height && y + h > top;
    }
};

class ClockFrameWindow;

class ClockFace {
public:
    virtual ~ClockFace() = default;
    // Once in WM_CREATE: the face's bitmaps (through the frame's loaders) and tables.
    virtual void LoadFace(ClockFrameWindow& frame) = 0;
    // Every tick, after frame.now is read: what the tick changed in the picture (client coordinates),
    // the only part of the window the frame then repaints; empty when nothing changed.
    virtual FaceArea TickFace(ClockFrameWindow& frame) = 0;
    // The milliseconds to arm the timer with after a tick or a command, given a clock reading: the
    // program's period while anything the face shows is counted in ticks, else the wait to the next
    // change the reading tells (at most one second).
    virtual int NextTickMs(const ClockFrameWindow& frame, const SYSTEMTIME& clock) const;
    // Every paint: the whole picture, background first, in window coordinates.
    virtual void PaintFace(ClockFrameWindow& frame, const ClockSurface& surface) = 0;
    // Commands 40013 and 40014.
    virtual void FaceCommand(ClockFrameWindow& frame, int command) = 0;
    // A left press at client (x, y); true when consumed (the window is then not dragged).
    virtual bool ClickFace(ClockFrameWindow&, int, int) { return false; }
    // At teardown, before the bitmaps are deleted: the face's own lists.
    virtual void FreeFace() {}
};

// How a face bitmap is kept once loaded (every one is loaded by number as a DIB section).
enum class BitmapUse {
    Colour32,  // a colour bitmap widened to a 32-bit DIB section, the surface's format (one-bit ones stay)
    AsStored,  // kept at its own depth (a one-bit mask: MaskBits, the mask of MaskedBlt)
    InkMask,   // a one-bit image whose palette is made black and white: its set bits as a mask
};

// The notification-area record.
struct ClockTray {
    bool trayEnabled = false;  // every add or delete is skipped while false
    TrayIcon data;             // cbSize 952 (the full record)
    const bool& iconShown = data.shown;  // true after an add, false after a delete
    int menu = IDM_CLOCK_TRAY_MENU;
};

class ClockFrameWindow : public AlarmFields {
public:
    ClockFrameWindow(const ClockConstants& constants, ClockFace& face, HINSTANCE instance);
    ~ClockFrameWindow();  // teardown: a shown icon deleted, the face's lists freed, every bitmap deleted
    ClockFrameWindow(const ClockFrameWindow&) = delete;
    ClockFrameWindow& operator=(const ClockFrameWindow&) = delete;

    // Registers the class (once) and creates the visible window; null when it cannot be created.
    HWND Create();
    // The message loop until WM_QUIT; returns the quit code.
    static int RunLoop();
    // The whole program: create, loop, tear down. 1 when the window cannot be created.
    static int Main(const ClockConstants& constants, ClockFace& face, HINSTANCE instance);

    // One tick: now read, TickFace, what it changed painted, the timer armed for the next one.
    void Tick();
    // What a tick changed, painted into the window at once (or invalidated while the window is hidden
    // or minimised).
    void Show(const RECT& area);
    // The timer armed again for what the face now shows (after a command or a click changed it), from
    // a fresh clock reading.
    void Replan();
    // The off-screen paint of a tick, WM_PAINT and WM_PRINTCLIENT: area (client coordinates) into target,
    // through a 32-bit surface of the area's size.
    void Paint(HDC target, const RECT& area);

    // Loaders for LoadFace. The frame owns what they return; loading the same (id, use) again
    // replaces (and deletes) the earlier handle. A bitmap that does not load gives null.
    HBITMAP LoadFaceBitmap(int id, BitmapUse use = BitmapUse::Colour32);
    // A colour sprite at 32 bits with its pixels made black where the mask bit is 0: the sprite of
    // MaskedBlt.
    HBITMAP LoadMaskedSprite(int id, int mask_id);

    // The alarm: 40013's dialog, and the tick's check (and the countdown where the constants ask).
    void OnAlarmCommand();
    bool CheckAlarm();  // true when it rang on this tick

    HWND window = nullptr;
    int FaceVariant = 0;
    bool topmost = false;
    bool halfTransparent = false;
    SYSTEMTIME now = {};
    ClockTray tray;
    const ClockConstants& constants;
    ClockFace& face;
    HINSTANCE instance;
    // Where ticks read the time: GetLocalTime; tests put a fixed clock here.
    void (WINAPI* readClock)(LPSYSTEMTIME) = GetLocalTime;
    // The tick timer; timer.armed_ms is the period it was last armed with (0: not armed). Tests that
    // deliver every tick themselves clear timer.own: the periods are then only noted.
    PeriodTimer timer = {IDT_CLOCK_TICK};

    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);

private:
    using Handler = LRESULT (ClockFrameWindow::*)(WPARAM, LPARAM, bool& handled);
    struct MessageEntry {
        UINT message;
        Handler handler;
    };
    static const MessageEntry messageMap[];
    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    LRESULT OnCreate(WPARAM, LPARAM, bool&);
    LRESULT OnTimer(WPARAM, LPARAM, bool&);
    LRESULT OnPaint(WPARAM, LPARAM, bool&);
    LRESULT OnPrintClient(WPARAM, LPARAM, bool&);
    LRESULT OnEraseBackground(WPARAM, LPARAM, bool&);
    LRESULT OnContextMenu(WPARAM, LPARAM, bool&);
    LRESULT OnCommand(WPARAM, LPARAM, bool&);
    LRESULT OnTrayNotify(WPARAM, LPARAM, bool&);
    LRESULT OnLeftButtonDown(WPARAM, LPARAM, bool&);
    LRESULT OnDestroy(WPARAM, LPARAM, bool&);
    LRESULT OnTimeChange(WPARAM, LPARAM, bool&);

    // The timer armed for ms, unless it already runs at that period (a wait is always armed anew: it
    // counts from now).
    void Arm(int ms);

    // The menu's first popup at a point, its x pulled onto a monitor; the menu is destroyed after.
    void TrackMenu(HMENU menu, POINT at, popup_menu::Focus focus);

    struct OwnedBitmap {
        int id;
        BitmapUse use;
        int mask_id;
        HBITMAP bitmap;
    };
    HBITMAP Keep(int id, BitmapUse use, int mask_id, HBITMAP bitmap);
    std::vector<OwnedBitmap> bitmaps_;

    // The off-screen surface of the latest paint, kept for the next one of the same size.
    bool PrepareSurface(HDC target, int w, int h);
    void FreeSurface();
    HDC surfaceDc_ = nullptr;
    HBITMAP surfaceBitmap_ = nullptr;
    HGDIOBJ surfaceOld_ = nullptr;
    std::uint32_t* surfaceBits_ = nullptr;
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
};

// The alarm dialog (dialog IDD_CLOCK_ALARM): opened with an hour and a minute, it returns the two
// numbers read from its edits and IDOK ("set") or IDCANCEL ("clear", Escape, the close box).
class AlarmDialog {
public:
    AlarmDialog(int hour, int minute) : hour(hour), minute(minute) {}
    INT_PTR Run(HINSTANCE instance, HWND owner);
    int hour, minute;
    HWND hourEdit = nullptr, minuteEdit = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    INT_PTR OnInitDialog(HWND dialog);
    void OnEditChange(HWND edit, int maximum);
    void ReadEdits();
};

// Pixel views of bottom-up DIB sections, as LoadImage and the loaders above make them (null px / bits
// when the handle is not one of the right depth).
ConstPixels32 PixelsOf(HBITMAP dib32);
MaskBits MaskOf(HBITMAP dib1);

// The axis-aligned masked copy as two BitBlts: the mask (a one-bit image whose colour 1 is white, bit
// 1 = draw) clears the pixels to be drawn (ROP 0x00220326), then the sprite, black outside its mask,
// is OR-ed in. Both are selected into source in turn, at (sx, sy); the sprite stays selected.
void MaskedBlt(HDC target, int x, int y, int w, int h, HDC source, HBITMAP sprite, HBITMAP mask, int sx, int sy);

// A sprite with its mask, as the unrotated masked copy reads them: the sprite a 32-bit DIB section
// (LoadMaskedSprite), the mask a one-bit one (as stored). Empty views when either did not load.
struct MaskedSprite {
    ConstPixels32 pixels;
    MaskBits mask;
    bool loaded() const { return pixels.px && mask.bits; }
};
MaskedSprite MaskedSpriteOf(HBITMAP sprite32, HBITMAP mask1);

// The unrotated masked copy into the surface, straight over its pixels: sprite rectangle (sx, sy, w, h)
// to window point (x, y), drawn where the mask bit is 1. Call GdiFlush once after GDI drawing and
// before the first of a run of these.
inline void MaskedCopy(const ClockSurface& surface, const MaskedSprite& sprite, int x, int y, int sx, int sy, int w,
                       int h) {
    masked_rect_copy(surface.pixels, surface.left, surface.top, x, y, sprite.pixels, sx, sy, w, h, sprite.mask);
}

// A face's first step: the whole background bitmap (selected into source) onto the window area from
// (0, 0) at w x h. A background of exactly that size is copied as it stands, the same picture as the
// StretchBlt at its own size, at a fraction of that call's cost under Wine; any other size is stretched.
void DrawFaceBackground(HDC target, HDC source, HBITMAP background, int w, int h);

// The masked parallelogram copy into the surface: sprite (a 32-bit DIB section) rectangle (sx, sy,
// w, h) into the parallelogram of corners (window coordinates), mask bits at (sx, sy).
void MaskedPlgBlt(const ClockSurface& surface, const PlgPoint corners[3], HBITMAP sprite, int sx, int sy, int w,
                  int h, HBITMAP mask);
