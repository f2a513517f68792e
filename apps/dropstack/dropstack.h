// dropstack's program: the window, the task chain stepped by the message loop, the frame pacer, the
// bitmaps kept as 32-bit DIB sections and the paint of the game screen.
#pragma once
#include <windows.h>

#include <vector>

#include "blocks_game.h"
#include "pixels.h"

namespace dropstack {

enum {
    ICON_ID = 108,
    MENU_ID = 109,
    CMD_ABOUT = 104,
    CMD_EXIT = 105,
    SPRITES_ID = 130,
    FRAME_ID = 131,
    CAPTIONS_ID = 143,
    GAME_RATE = 65,  // steps per second
    BASE_RATE = 60,
};

extern const wchar_t CLASS_NAME[];   // "Window"
extern const wchar_t WINDOW_TITLE[];  // "VELDARION Blocks"

// A bitmap resource copied into a 32-bit top-down DIB section.
struct Image {
    HBITMAP bitmap;
    Pixels pixels;
    RunIndex runs;  // its opaque runs, for keyed copies
};
bool load_image(HINSTANCE instance, int id, Image& image);  // replaces what image held
void free_image(Image& image);

enum TaskState { NEEDS_LOAD = 0, NEEDS_RESET = 1, RUNNING = 2 };

struct Task {
    const char* name;
    int state = NEEDS_RESET;
    Pacer pacer;
    Task* next = nullptr;
    Task(const char* task_name, int rate) : name(task_name) { init_pacer(pacer, rate); }
    virtual ~Task() = default;
    virtual void load() {}
    virtual void reset() {}
    virtual void draw() {}
    virtual void input() {}
    virtual void update() {}
    virtual void release() {}
    virtual void present();  // paces the steps, painting those its pacer lets through
};

// Sound set-up and release.
struct BaseTask : Task {
    explicit BaseTask(Task* next_task) : Task("BaseTask", BASE_RATE) { next = next_task; }
    void reset() override;
    void release() override;
};

// The game.
struct TitleTask : Task {
    BlocksGame game;
    Image picture, sprites, frame, cover, captions;
    ScreenPlan plan;   // the last paint's copies
    ScreenPlan shown;  // what the surface holds (and the window, once painted)
    bool shown_valid = false;  // false: the surface holds nothing of this game's art
    bool fresh = false;        // the step's paint is planned; the WM_PAINT it causes shows it as it is
    bool court_opaque = false; // the picture and the frame round it leave no pixel of the window uncovered
    Areas changed = {};        // what the last paint changed
    TitleTask() : Task("Title", GAME_RATE) { init_game(game); }
    void load() override;
    void reset() override;
    void draw() override;
    void input() override;
    void update() override;
    void release() override;
    void present() override;
    void load_stage(int level);
    void note_court();
    void draw_blit(const Pixels& target, const Blit& b);
    // Draws the copies of plan that fall inside area into target, over black.
    void compose(const Pixels& target, const ScreenPlan& copies, const Rect& area);
    // One paint: plans the screen (which moves the explosions on), brings the surface up to it where it
    // changed, and marks those parts of the window for painting.
    void refresh();
    // The whole screen into target, as a paint draws it.
    void paint(const Pixels& target);
};

// What the loop reaches outside the window; tests put their own in place.
struct LoopPlatform {
    std::uint32_t (*clock)();            // milliseconds, timeGetTime
    void (*sleep)(int ms);
    bool (*rest)(int ms);                // waits for input, at most ms: true when a message came
    void (*read_keys)(std::uint8_t state[256]);  // GetKeyboardState
};
extern LoopPlatform g_loop_platform;

struct App {
    HINSTANCE instance;
    HWND window;
    Task* current;  // the task that paints; none before the first step
    HDC surface_dc;
    HBITMAP surface_bitmap;
    HGDIOBJ surface_old;
    Pixels surface;  // the desktop-sized off-screen surface
    KeyTable keys;
    POINT mouse;
    // The chain: the sound's task first, then the game.
    BaseTask base{&title};
    TitleTask title;
};
extern App g_app;

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
bool register_window_class(HINSTANCE instance);
// Creates the popup with a 344 x 460 client area, shows it, centres it on the desktop and paints it.
HWND create_main_window(HINSTANCE instance, int show);
// One step of the task chain.
void run_step();
// The message loop; returns the quit message's code.
int run_loop();
int dropstack_main(HINSTANCE instance, int show);

}  // namespace dropstack
