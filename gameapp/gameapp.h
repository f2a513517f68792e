// The game application skeleton: a base class `_main` that owns one top-level window, ties it to the
// object through a window property, centres it and runs the message loop, and `_appMain`, the game
// window every game program derives from: window creation, timer 1, images, the screen-sized back
// buffer, the common window procedure (paint, Esc/F12, context menu, exit command, ticks) and shutdown.
// A program describes its window with one GameWindowDesc and overrides the game hooks.
#pragma once
#include <windows.h>

#include <vector>

#include "anchor.h"
#include "change.h"
#include "common/period_timer.h"

enum {
    GAME_TIMER_ID = 1,
    GAME_NAME_CHARS = 256,
    GAME_ICON = 130,           // group icon, the class icon
    GAME_CONTEXT_MENU = 119,   // one popup, shown by WM_CONTEXTMENU when the program allows it
    GAME_FIRST_IMAGE = 121,    // image k is bitmap resource 121 + k
};

// The window property that holds the object's address.
extern const char GAME_PROPERTY[];  // "Main Class Property"

enum GameTimerDelivery {
    GAME_TIMER_MESSAGE,   // WM_TIMER
    GAME_TIMER_CALLBACK,  // a timer procedure that reaches the object through _appMain::current
};

// What differs between the game windows.
struct GameWindowDesc {
    DWORD style;                // WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, or WS_POPUP
    int client_width;           // the client size asked for; AdjustWindowRect widens it with a menu bar
    int client_height;
    int class_menu;             // menu resource of the class (the menu bar), 0 for none
    UINT timer_period;          // ms, while anything the game shows is counted in ticks
    GameTimerDelivery timer_delivery;
    int image_count;            // bitmaps 121 .. 121 + image_count - 1
    int exit_command;           // the WM_COMMAND that closes the window
};

// One loaded bitmap, with its size and depth as GetObject reports them, and the one-bit mask of its
// black pixels that keyed copies at the image's own scale use.
struct ImageEntry {
    HBITMAP bitmap;
    int width, height, bits_per_pixel;
    HBITMAP key_mask;  // 1 where the image is black (transparent); null for a one-bit image
};

// Loads bitmap resource `number` of the program's module as a DIB section (kept at 32 bits per pixel, the
// back buffer's format, so that every copy of it is a plain copy) and makes its key mask. A null handle
// and zero sizes when the resource is missing.
ImageEntry load_image(int number);
void free_image(ImageEntry& image);

// The blitting helpers. Each selects the image into a memory context for one transfer to the anchored
// rectangle and takes it out again (the context itself is kept for the next copy: release_blit_context,
// which the shutdown step calls, deletes it).
// raster 0 means keyed, black transparent: two copies through the key mask (the same pixels as
// TransparentBlt, which Wine makes some ten times slower; scaled, whole rows and columns are picked),
// TransparentBlt for an image without a mask; otherwise StretchBlt with that operation. A copy wholly
// outside the target's clip box (the part of the window being repainted) is skipped.
void blit_image(HDC target, const ImageEntry& image, int x, int y, int width, int height, int sx, int sy, int sw,
                int sh, unsigned anchor, DWORD raster);
void release_blit_context();
// StretchBlt SRCCOPY from the image's (0, 0, width, height).
void copy_image(HDC target, const ImageEntry& image, int x, int y, int width, int height, unsigned anchor);
// TransparentBlt from the image's (0, 0, width, height), black transparent.
void keyed_image(HDC target, const ImageEntry& image, int x, int y, int width, int height, unsigned anchor);
// StretchBlt SRCCOPY from the source rectangle (scales when the sizes differ).
void image_part(HDC target, const ImageEntry& image, int x, int y, int width, int height, int sx, int sy, int sw,
                int sh, unsigned anchor);

// Sounds are WAVE resources of the module, played asynchronously: a new one cuts off the one playing, a
// missing one plays nothing.
void play_sound(HINSTANCE instance, int number);
void stop_sound(HINSTANCE instance);

// The procedure registered for every game class: the object comes from the creation record on WM_CREATE
// and from the window property otherwise; without one the message gets DefWindowProcA; WM_DESTROY
// detaches first; everything else goes to the object's windowProc.
LRESULT CALLBACK game_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class _main {
public:
    HINSTANCE instance;
    HWND window;
    MSG message;                  // the last message taken by the loop
    char name[GAME_NAME_CHARS];   // the class name and the window text

    _main();

    // The six operations, in this slot order.
    // Stores the instance and the title; the base registers a plain class and makes an overlapped window.
    virtual int create(HINSTANCE instance, const char* title);
    // GetMessageA / TranslateMessage / DispatchMessageA until WM_QUIT; returns its wParam.
    virtual int run();
    // SetPropA(GAME_PROPERTY, this) when the window exists.
    virtual BOOL attach();
    // RemovePropA(GAME_PROPERTY) when the window exists.
    virtual void detach();
    // Centres the window on the desktop, clamping a negative offset to 0.
    virtual void centre();
    virtual LRESULT windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    virtual ~_main();
};

class _appMain : public _main {
public:
    // The object the timer callback reaches (the last one constructed).
    static _appMain* current;

    int running;              // set once the window, images and timer are ready; gates paint, input, ticks
    RECT windowRect;          // the window as created (GetWindowRect, before centring)
    RECT client;              // right and bottom: the size copied to the window on every paint
    POINT pointer;            // client coordinates of the mouse, after readPointer()
    std::vector<ImageEntry> images;  // index k holds bitmap 121 + k
    HBITMAP backBuffer;       // desktop-sized, compatible with the window
    HDC memoryContext;        // screen-compatible, holds the back buffer; every frame is drawn here

    explicit _appMain(const GameWindowDesc& desc);
    ~_appMain() override;

    // The window creation steps; on failure the message box, the shutdown step, and 0.
    int create(HINSTANCE instance, const char* title) override;
    // The loop, then the shutdown step.
    int run() override;
    // The common game window procedure; program specifics go through the hooks below.
    LRESULT windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

    // Clears running, kills timer 1, frees the images, the memory context and the back buffer.
    void shutdown();
    // pointer = the cursor in client coordinates; (-1, -1), on nothing, when it cannot be read.
    void readPointer();
    void playSound(int number) { play_sound(instance, number); }
    void stopSound() { stop_sound(instance); }
    const GameWindowDesc& desc() const { return desc_; }

    // Timer 1 fired: the program's tick, only while running; then the timer is armed for the next one.
    void timerTick(DWORD now) {
        if (!running) return;
        tick(now);
        planTicks();
    }
    // What a step changed: painted into the window at once when asked (while the window shows), else
    // invalidated (never erasing) for the next WM_PAINT. Nothing changed: nothing is painted.
    void show(const gameapp::Change& change, bool paint_now);
    // render(memoryContext) clipped to part (null: the whole frame), and the frame copied into dc,
    // whose clip the caller has set to the same part.
    void paintPart(HDC dc, HRGN part);
    // Arms timer 1 for the next tick: the program's period while countsTicks(), else the longest wait
    // (nothing the game shows changes by itself; the input that starts something arms the period again).
    void planTicks();
    // Timer 1; timer.armed_ms is the period it runs at (0 while it is not set). A test that delivers
    // the ticks itself clears timer.own: the periods are then only noted.
    PeriodTimer timer;

    // Hooks, called on the window's thread.
    virtual void seedRandom() {}                 // after attach and centre, before the images
    virtual void initialState() = 0;             // after the images and the back buffer
    virtual void tick(DWORD now) = 0;            // timer 1 (now: the timer's time in ms)
    virtual void render(HDC target) = 0;         // the whole frame, into any device context
    // Where a paint copies the window's invalid part from once render(memoryContext) has drawn it: the
    // memory context, or a program's own surface that holds the same frame there.
    virtual HDC paintSource() { return memoryContext; }
    virtual bool leftButton(LPARAM) { return false; }  // while running; true: handled, result 0
    virtual bool mouseMove(LPARAM) { return false; }   // while running; true: handled, result 0
    virtual void command(int) {}                 // while running, any command but the exit one
    virtual bool contextMenuShown() { return false; }  // while running: whether menu 119 is offered
    virtual void prepareContextMenu(HMENU) {}    // the loaded menu, before its first popup is shown
    // Whether anything the game shows is counted in ticks (an animation, a count, a blink); while not,
    // the screen stands still until input.
    virtual bool countsTicks() { return true; }
    // Timer 1 armed with this period and the program's delivery (the same id replaces the timer); called
    // only when the period changes.
    virtual void armTimer(UINT period);

private:
    static void CALLBACK timerCallback(HWND window, UINT message, UINT_PTR id, DWORD now);
    int createWindow();
    void showContextMenu(HWND window, LPARAM lparam);

    GameWindowDesc desc_;
};

// The entry function's work: construct the program's object, create, run, return the exit code.
template <class App> int game_main(HINSTANCE instance, const char* title) {
    App app;
    if (!app.create(instance, title)) return 0;
    return app.run();
}
