// The notification-area icon on a real window and the real notification area: hiding behind the icon,
// restoring, a new taskbar, the tip, and where the icon's menu opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tests/tray_probe.h"
#include "common/tray_icon.h"
#include "testkit.h"

namespace {

const UINT kId = 7;
const UINT kCallback = WM_APP + 3;

// Every call the icon makes, with the flags it sent, passed on to the real notification area (or
// refused, for the adds and changes of a notification area that takes nothing).
struct Call {
    DWORD message;
    UINT flags;
    BOOL result;
    bool operator==(const Call& o) const { return message == o.message && flags == o.flags && result == o.result; }
};
std::vector<Call> calls;
bool refuse_add_and_modify = false;
BOOL WINAPI recording_notify(DWORD message, PNOTIFYICONDATAW data) {
    BOOL result = refuse_add_and_modify && message != NIM_DELETE ? FALSE : Shell_NotifyIconW(message, data);
    calls.push_back({message, data->uFlags, result});
    return result;
}
std::ostream& operator<<(std::ostream& out, const Call& c) {
    const char* names[] = {"NIM_ADD", "NIM_MODIFY", "NIM_DELETE"};
    return out << (c.message < 3 ? names[c.message] : "?") << " flags " << c.flags << " -> " << c.result;
}

BOOL WINAPI no_cursor(LPPOINT) { return FALSE; }

class Tray : public testing::Test {
protected:
    HWND window = nullptr;
    TrayIcon icon;

    void SetUp() override {
        window = testkit::plain_window(L"VELDARION Tray Test", DefWindowProcW, 120, 90, 80, 60);
        ASSERT_NE(window, nullptr);
        icon.fill(NOTIFYICONDATAW_V1_SIZE, window, kId, kCallback, LoadIconW(nullptr, MAKEINTRESOURCEW(32512)), L"Tray Test");
        icon.notify = recording_notify;
        calls.clear();
        refuse_add_and_modify = false;
    }
    void TearDown() override {
        refuse_add_and_modify = false;
        icon.remove();
        tray_probe::take_icon_away(window, kId);
        DestroyWindow(window);
    }
    bool exists() { return tray_probe::icon_exists(window, kId); }
    bool visible() { return IsWindowVisible(window) != FALSE; }
    // The icon of this window and id put there by someone else first.
    void add_another_record() {
        NOTIFYICONDATAW other = {};
        other.cbSize = NOTIFYICONDATAW_V1_SIZE;
        other.hWnd = window;
        other.uID = kId;
        other.uFlags = NIF_TIP;
        ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &other));
    }
};

}  // namespace

TEST_F(Tray, FillMakesTheRecordItsSizeGivesWithNothingShown) {
    EXPECT_EQ(icon.cbSize, static_cast<DWORD>(NOTIFYICONDATAW_V1_SIZE));
    EXPECT_EQ(icon.hWnd, window);
    EXPECT_EQ(icon.uID, kId);
    EXPECT_EQ(icon.uFlags, 7u);
    EXPECT_EQ(icon.uCallbackMessage, kCallback);
    EXPECT_STREQ(icon.szTip, L"Tray Test");
    EXPECT_FALSE(icon.shown);
    EXPECT_FALSE(exists());
    EXPECT_TRUE(calls.empty()) << "filling the record calls nothing";
}

TEST_F(Tray, TheWindowIsHiddenOnlyBehindAnIconOfItsOwn) {
    EXPECT_TRUE(icon.hide_window());
    EXPECT_TRUE(icon.shown);
    EXPECT_FALSE(visible());
    EXPECT_TRUE(exists());
    EXPECT_EQ(calls, (std::vector<Call>{{NIM_ADD, 7, TRUE}}));
    // Hidden already: nothing is added twice.
    EXPECT_TRUE(icon.hide_window());
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Tray, ARefusedFirstAddLeavesTheWindowShown) {
    add_another_record();  // the area refuses a second icon of the same window and id
    EXPECT_FALSE(icon.hide_window());
    EXPECT_FALSE(icon.shown);
    EXPECT_TRUE(visible()) << "hidden without an icon of its own";
    EXPECT_EQ(calls, (std::vector<Call>{{NIM_ADD, 7, FALSE}})) << "a refused first add is not taken over by a change";
}

TEST_F(Tray, RestoreDeletesTheIconAndShowsTheWindowInPlace) {
    ASSERT_TRUE(icon.hide_window());
    icon.restore_window();
    EXPECT_FALSE(icon.shown);
    EXPECT_TRUE(visible());
    EXPECT_FALSE(exists());
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 90);
    // With no icon shown a removal calls nothing.
    calls.clear();
    icon.remove();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Tray, ANewTaskbarGetsTheIconAgainOrTheWindowIsShown) {
    struct Case {
        const char* name;
        bool taskbar_kept_the_icon;
        bool area_refuses;
        std::vector<Call> expected;
        bool shown_after;
    };
    const Case cases[] = {
        {"the icon went with the old taskbar", false, false, {{NIM_ADD, 7, TRUE}}, true},
        {"the icon is still there", true, false, {{NIM_ADD, 7, FALSE}, {NIM_MODIFY, 7, TRUE}}, true},
        {"the new taskbar takes nothing", false, true, {{NIM_ADD, 7, FALSE}, {NIM_MODIFY, 7, FALSE}}, false},
    };
    const UINT message = TrayIcon::taskbar_created_message();
    EXPECT_EQ(message, RegisterWindowMessageW(L"TaskbarCreated"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        icon.restore_window();
        ASSERT_TRUE(icon.hide_window());
        icon.modify_tip(L"a later tip");  // the record's flags now name the tip alone
        if (!c.taskbar_kept_the_icon) {
            ASSERT_TRUE(tray_probe::take_icon_away(window, kId));
        }
        refuse_add_and_modify = c.area_refuses;
        calls.clear();
        EXPECT_EQ(icon.taskbar_created(), c.shown_after);
        refuse_add_and_modify = false;
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(icon.shown, c.shown_after);
        EXPECT_EQ(visible(), !c.shown_after) << "never hidden without an icon, never shown beside one";
        EXPECT_EQ(exists(), c.shown_after);
    }
    // A window that is not hidden gets no icon from a new taskbar.
    icon.restore_window();
    calls.clear();
    EXPECT_FALSE(icon.taskbar_created());
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(exists());
    EXPECT_TRUE(visible());
}

TEST_F(Tray, ATipChangeReachesOnlyAShownIcon) {
    EXPECT_FALSE(icon.modify_tip(L"not shown"));
    EXPECT_STREQ(icon.szTip, L"not shown") << "kept for the next add";
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(icon.hide_window());
    calls.clear();
    EXPECT_TRUE(icon.modify_tip(L"shown"));
    EXPECT_STREQ(icon.szTip, L"shown");
    EXPECT_EQ(calls, (std::vector<Call>{{NIM_MODIFY, NIF_TIP, TRUE}}));
    // The next add (after a restore) sends the whole record again.
    icon.restore_window();
    calls.clear();
    ASSERT_TRUE(icon.hide_window());
    EXPECT_EQ(calls, (std::vector<Call>{{NIM_ADD, 7, TRUE}}));
}

TEST_F(Tray, TheTipIsCutToWhatTheRecordsFormHolds) {
    const std::wstring long_text(300, L'x');
    struct Case {
        DWORD size;
        size_t kept;
    };
    for (Case c : {Case{NOTIFYICONDATAW_V1_SIZE, 63}, Case{952, 127}}) {
        icon.fill(c.size, window, kId, kCallback, nullptr, long_text.c_str());
        EXPECT_EQ(std::wcslen(icon.szTip), c.kept) << "record of " << c.size << " bytes";
        icon.set_tip(L"short");
        EXPECT_STREQ(icon.szTip, L"short");
        icon.set_tip(nullptr);
        EXPECT_STREQ(icon.szTip, L"");
    }
}

TEST_F(Tray, TheMenuOpensAtTheCursorOrAtTheWindowWithoutOne) {
    ASSERT_TRUE(SetCursorPos(300, 200));
    POINT at = icon.menu_point();
    EXPECT_EQ(at.x, 300);
    EXPECT_EQ(at.y, 200);
    icon.read_cursor = no_cursor;
    ASSERT_TRUE(icon.hide_window());  // the icon's menu opens while the window is hidden
    at = icon.menu_point();
    EXPECT_EQ(at.x, 120) << "the window's left edge";
    EXPECT_EQ(at.y, 90) << "the window's top edge";
}
