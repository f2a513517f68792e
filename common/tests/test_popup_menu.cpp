// The popup menu helpers on a real window: the context menu's point, tracking with and without the
// foreground (and the message posted after), and a check mark that leaves an item's other states.
#include <gtest/gtest.h>

#include "common/popup_menu.h"
#include "menu_probe.h"
#include "testkit.h"

namespace {

// Both messages carry the menu's point in lparam, packed as WM_CONTEXTMENU packs it, so proc can
// hand it to context_point unchanged.
const UINT WM_OPEN_KEPT = WM_APP + 1, WM_OPEN_FOREGROUND = WM_APP + 2;
const UINT kFirst = 100, kSecond = 101;

// The caller owns the returned bar. Appending with MF_POPUP ties the popup to it, so one
// DestroyMenu(bar) frees both. The second item starts greyed to give the check mark test another
// state that must survive.
HMENU make_menu() {
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, kFirst, L"&First");
    AppendMenuW(popup, MF_STRING | MF_GRAYED, kSecond, L"&Second");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"menu");
    return bar;
}

LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_OPEN_KEPT || m == WM_OPEN_FOREGROUND) {
        HMENU bar = make_menu();
        // The popup is taken out of the bar because TrackPopupMenu needs a popup menu. The call
        // returns only once the menu has closed, so the bar can be destroyed right after it.
        popup_menu::track(w, GetSubMenu(bar, 0), TPM_LEFTBUTTON, popup_menu::context_point(w, lp),
                          m == WM_OPEN_FOREGROUND ? popup_menu::Focus::foreground : popup_menu::Focus::kept);
        DestroyMenu(bar);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

class Popup : public testing::Test {
protected:
    HWND window = nullptr;
    void SetUp() override {
        window = testkit::plain_window(L"PopupMenuTest", proc, 200, 150, 120, 80);
        ASSERT_NE(window, nullptr);
        SetForegroundWindow(window);
    }
    void TearDown() override {
        DestroyWindow(window);
        MSG m;
        // Empties the thread's queue without dispatching, so that nothing left by one test is read
        // by the next.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

}  // namespace

TEST_F(Popup, TheMenuOpensAtThePressOrFromTheKeyboardAtTheWindowsCorner) {
    const struct Case {
        const char* name;
        // MAKELPARAM keeps 16 bits of each coordinate: -300 travels as 65236 (0xFED4) and must
        // come back as -300. The keyboard case expects the window's own position, which holds only
        // while its client area starts at its top-left corner.
        POINT press, at;
    } cases[] = {{"a press", {300, 260}, {300, 260}},
                 {"the keyboard (-1, -1)", {-1, -1}, {200, 150}},
                 {"left of the primary monitor", {-300, 260}, {-300, 260}}};
    for (const Case& c : cases) {
        EXPECT_EQ(popup_menu::context_point(window, MAKELPARAM(c.press.x, c.press.y)).x, c.at.x) << c.name;
        EXPECT_EQ(popup_menu::context_point(window, MAKELPARAM(c.press.x, c.press.y)).y, c.at.y) << c.name;
    }
    const menuprobe::Shown m = menuprobe::menu_opened_by(window, WM_OPEN_KEPT, 0, MAKELPARAM(-1, -1));
    ASSERT_TRUE(m.open);
    EXPECT_EQ(m.rect.left, 200);
    EXPECT_EQ(m.rect.top, 150);
    EXPECT_EQ(m.items.size(), 2u);
}

TEST_F(Popup, AMenuFromTheIconTakesTheForegroundAndPostsAMessageAfterAWindowsKeepsIt) {
    HWND other = testkit::plain_window(L"PopupMenuTest", proc, 500, 150, 50, 50);
    ASSERT_NE(other, nullptr);
    const struct Case {
        const char* name;
        UINT message;
        bool foreground;
    } cases[] = {{"kept", WM_OPEN_KEPT, false}, {"foreground", WM_OPEN_FOREGROUND, true}};
    for (const Case& c : cases) {
        // SetUp left the tested window in front. Unless the other one takes the foreground before
        // each case, the kept case would find the tested window there without track having done
        // anything.
        SetForegroundWindow(other);
        const menuprobe::Shown m = menuprobe::menu_opened_by(window, c.message, 0, MAKELPARAM(300, 260));
        ASSERT_TRUE(m.open) << c.name;
        EXPECT_EQ(m.foreground == window, c.foreground) << c.name;
        EXPECT_EQ(m.null_after, c.foreground) << c.name;
    }
    DestroyWindow(other);
}

TEST_F(Popup, ACheckMarkComesAndGoesAndLeavesTheItemsOtherStates) {
    HMENU bar = make_menu();
    // On, off and on again: set_check has to clear the mark as well as set it, and a cleared item
    // must take it again.
    for (bool on : {true, false, true}) {
        popup_menu::set_check(bar, kSecond, on);  // found in the popup by its command
        const UINT state = GetMenuState(bar, kSecond, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_CHECKED) != 0, on);
        EXPECT_TRUE(state & MF_GRAYED) << "still greyed";
        EXPECT_FALSE(GetMenuState(bar, kFirst, MF_BYCOMMAND) & MF_CHECKED);
    }
    DestroyMenu(bar);
}
