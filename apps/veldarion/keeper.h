// The desktop keeper's window: a row for each program and each copy of one, with its state in words and
// its boxes, the notification-area icon, and the watch that starts, adopts, restores, restarts and
// records their windows.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "keeper_rules.h"

namespace keeper {

extern const wchar_t WINDOW_CLASS[];  // "VELDARION Desktop"
// Posted by a second start to the first keeper's window: show yourself.
UINT show_message();
// The command-line switch of the sign-in start: the notification area only.
extern const wchar_t TRAY_SWITCH[];

// The languages the keeper speaks: Japanese for a Japanese interface, English for every other.
enum class Language { English, Japanese };
Language interface_language();
std::wstring text_in(Language language, UINT id);
std::wstring text(UINT id);  // in the interface language

// ---- the window's layout ------------------------------------------------------------------------------
enum {
    CLIENT_W = 780,
    HEADER_H = 64,
    NOTICE_Y = HEADER_H,  // the settings file's problems, or where it is kept
    NOTICE_H = 34,
    HEADINGS_Y = NOTICE_Y + NOTICE_H,
    HEADINGS_H = 20,
    ROW_Y0 = HEADINGS_Y + HEADINGS_H,
    ROW_H = 30,
    BELOW_ROWS_H = 8 + 34 + 26 + 40,  // buttons, the sign-in box, the status line with About and Exit
    MIN_VISIBLE_ROWS = 5,
    // Columns: the icon, the file and what it is, its state in words, the two boxes, the scroll bar.
    ICON_X = 12,
    NAME_X = 44,
    NAME_R = 300,
    STATE_X = 306,
    STATE_R = 500,
    RUNNING_X = 506,
    RUNNING_W = 100,
    KEEP_X = 610,
    KEEP_W = 146,
    SCROLL_X = CLIENT_W - 18,
    BUTTON_W = (CLIENT_W - 16 - 3 * 8) / 4,
    ABOUT_X = 540,
    SMALL_BUTTON_W = 110,
};
// The client height for this many rows shown at once.
inline int client_height(int visible_rows) { return ROW_Y0 + visible_rows * ROW_H + BELOW_ROWS_H; }

// A text of the window and the width it has to fit in (a box's text beside the box's square).
struct Label {
    UINT text;
    int width;
    bool box;
    bool bold;
};
std::vector<Label> labels();

// ---- painting -----------------------------------------------------------------------------------------

// What the window paints besides its controls, drawn into any device context (the test's too).
struct PaintLook {
    Language language = Language::English;
    HBITMAP header = nullptr;
    HFONT font = nullptr, bold = nullptr, title = nullptr;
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
