// The desktop keeper's window: a row for each program and each copy of one, with its state in words and
// its boxes, the notification-area icon, and the watch that starts, adopts, restores, restarts and
// records their windows.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "common/language.h"
#include "keeper_rules.h"

namespace keeper {

extern const wchar_t WINDOW_CLASS[];  // "VELDARION Desktop"
// Posted by a second start to the first keeper's window: show yourself.
UINT show_message();
// The command-line switch of the sign-in start: the notification area only.
extern const wchar_t TRAY_SWITCH[];

// The languages the keeper speaks, chosen as every program of the suite chooses.
using Language = language::Language;
std::wstring text_in(Language language, UINT id);
std::wstring text(UINT id);  // in the interface language

// ---- the window's layout ------------------------------------------------------------------------------
enum {
    // Small enough that on 1920 x 1080 the first layout places the keeper's window beside all thirteen.
    CLIENT_W = 674,
    HEADER_H = 64,
    NOTICE_Y = HEADER_H,  // the settings file's problems, or where it is kept
    NOTICE_H = 30,
    HEADINGS_Y = NOTICE_Y + NOTICE_H,
    HEADINGS_H = 18,
    ROW_Y0 = HEADINGS_Y + HEADINGS_H,
    ROW_H = 28,
    BELOW_ROWS_H = 6 + 32 + 24 + 38,  // buttons, the sign-in box, the status line with About and Exit
    MIN_VISIBLE_ROWS = 5,
    // Columns: the icon, the file and what it is, its state in words, the two boxes, the scroll bar.
    ICON_X = 10,
    NAME_X = 40,
    NAME_R = 210,
    STATE_X = 214,
    STATE_R = 376,
    RUNNING_X = 380,
    RUNNING_W = 110,
    KEEP_X = 494,
    KEEP_W = 160,
    SCROLL_X = CLIENT_W - 18,
    START_BUTTON_W = 120,                                    // "Start all", "End all"
    SAVER_BUTTON_W = (CLIENT_W - 16 - 24 - 2 * START_BUTTON_W) / 2,  // the screen saver's two
    SMALL_BUTTON_W = 110,
    ABOUT_X = CLIENT_W - 8 - 2 * SMALL_BUTTON_W - 8,
};
// The client height for this many rows shown at once.
inline int client_height(int visible_rows) { return ROW_Y0 + visible_rows * ROW_H + BELOW_ROWS_H; }

// A text of the window, the width it has to fit in (a box's text beside the box's square) and its font.
enum class Font { Normal, Bold, Small };
struct Label {
    UINT text;
    int width;
    bool box;
    Font font;
};
std::vector<Label> labels();

// ---- painting -----------------------------------------------------------------------------------------

// What the window paints besides its controls, drawn into any device context (the test's too).
struct PaintLook {
    Language language = Language::English;
    HBITMAP header = nullptr;
    HFONT font = nullptr, bold = nullptr, small = nullptr, title = nullptr;
    HICON icons[PROGRAM_COUNT] = {};
};
struct RowView {
    int program = 0;
    std::wstring file, state;
    bool problem = false;  // the state is a problem (shown brighter)
};
struct View {
    std::vector<RowView> rows;  // in the order shown
    int first = 0;              // the first row shown (the rows scroll)
    int visible = PROGRAM_COUNT;
};
void paint_keeper(HDC dc, const PaintLook& look, const View& view, int width, int height);
PaintLook make_look(HINSTANCE instance, const std::wstring& folder, Language language);
void free_look(PaintLook& look);

// The whole program: the window (hidden in the notification area when tray_only) and its loop.
int run_keeper(HINSTANCE instance, bool tray_only);

}  // namespace keeper
