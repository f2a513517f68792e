// The alarm dialog driven through its real controls, and the alarm command of a frame with a fixed
// clock: proposals, refusal while typing, "set" and "clear", the ring on the next tick.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "frame_fixture.h"
#include "testkit.h"

namespace {

using namespace frametest;

// Finds the open dialog by the system's dialog class and its caption, so the caption here must
// match the dialog's own. It is null while no such window exists, which run_dialog and
// AlarmCommand::open test before touching any control.
HWND alarm_dialog() { return FindWindowW(L"#32770", L"警报设置"); }

// Text past 63 characters is cut; a window without text, or a failed read, gives an empty string
// because the buffer starts empty.
std::wstring text_of(HWND w) {
    wchar_t buf[64] = L"";
    GetWindowTextW(w, buf, 64);
    return buf;
}

// Each character is sent, not posted, so the edit and its parent's reaction to the change are done
// before the next one goes in. Neither focus nor keyboard state is needed.
void type(HWND edit, const wchar_t* keys) {
    for (const wchar_t* k = keys; *k; ++k) SendMessageW(edit, WM_CHAR, *k, 1);
}

// A snapshot taken while the dialog is up, since its controls are gone once it closes. A script
// that never found the dialog leaves open false, so tests assert that before they trust the rest.
struct Seen {
    bool open = false;
    std::wstring hour, minute, caption;
    LRESULT hour_limit = 0, minute_limit = 0;
    RECT rect = {};
    DWORD selection = 0;
};

// Opens the dialog at hour:minute; script runs inside it, then presses the given button.
INT_PTR run_dialog(AlarmDialog& dialog, HWND owner, std::function<void(HWND)> script, int button) {
    // Queued before Run, because Run returns only after the dialog has closed; the script
    // therefore executes inside the dialog's own message loop.
    schedule([=] {
        HWND d = alarm_dialog();
        if (!d) return;
        script(d);
        // Clicked last and synchronously, so the dialog reads the edits exactly as the script left
        // them.
        SendMessageW(GetDlgItem(d, button), BM_CLICK, 0, 0);
    });
    return dialog.Run(GetModuleHandleW(nullptr), owner);
}

// Unicode text on the clipboard, owned by window.
bool put_on_clipboard(HWND window, const wchar_t* text) {
    if (!OpenClipboard(window)) return false;
    EmptyClipboard();
    // The terminating null is counted, as CF_UNICODETEXT requires it: "-1" takes three characters.
    const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    // The clipboard takes only movable global memory, which has to be locked to get a pointer for
    // the copy.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool put = false;
    if (memory) {
        std::memcpy(GlobalLock(memory), text, bytes);
        GlobalUnlock(memory);
        put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        // After a successful SetClipboardData the system owns the block and it must not be freed
        // here; only a refused block is still ours.
        if (!put) GlobalFree(memory);
    }
    // Closed on success and failure alike, since the edit has to open the clipboard itself when it
    // handles WM_PASTE.
    CloseClipboard();
    return put;
}

// Must run while the dialog is open, and before a script changes the edits if the opening proposal
// is what matters.
void look(HWND d, Seen& seen) {
    seen.open = true;
    seen.caption = text_of(d);
    seen.hour = text_of(GetDlgItem(d, IDC_ALARM_HOUR));
    seen.minute = text_of(GetDlgItem(d, IDC_ALARM_MINUTE));
    seen.hour_limit = SendMessageW(GetDlgItem(d, IDC_ALARM_HOUR), EM_GETLIMITTEXT, 0, 0);
    seen.minute_limit = SendMessageW(GetDlgItem(d, IDC_ALARM_MINUTE), EM_GETLIMITTEXT, 0, 0);
    GetWindowRect(d, &seen.rect);
}

}  // namespace

TEST(AlarmDialog, OpensWithTheHourPlainAndTheMinutePaddedLimitedToTwoDigits) {
    AlarmDialog dialog(10, 6);
    Seen seen;
    INT_PTR result = run_dialog(dialog, nullptr, [&](HWND d) { look(d, seen); }, IDOK);
    ASSERT_TRUE(seen.open);
    EXPECT_EQ(seen.caption, L"警报设置");
    EXPECT_EQ(seen.hour, L"10");
    EXPECT_EQ(seen.minute, L"06");
    EXPECT_EQ(seen.hour_limit, 2);
    EXPECT_EQ(seen.minute_limit, 2);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.hour, 10);
    EXPECT_EQ(dialog.minute, 6);
}

TEST(AlarmDialog, TypingRefusesADigitThatLeavesTheRange) {
    AlarmDialog dialog(0, 0);
    std::wstring hour, minute;
    DWORD hour_selection = 0;
    INT_PTR result = run_dialog(dialog, nullptr, [&](HWND d) {
        HWND h = GetDlgItem(d, IDC_ALARM_HOUR), m = GetDlgItem(d, IDC_ALARM_MINUTE);
        // The edit opens with text in it; emptying it first makes the typed digits the whole
        // content.
        SetWindowTextW(h, L"");
        // The 2 stands, then 27 exceeds 23 and is cut back to its first digit.
        type(h, L"27");
        hour = text_of(h);
        // EM_GETSEL packs the start in the low word and the end in the high word; 1 and 1 mean a
        // bare caret after the remaining digit.
        hour_selection = static_cast<DWORD>(SendMessageW(h, EM_GETSEL, 0, 0));
        SetWindowTextW(m, L"");
        type(m, L"65");
        minute = text_of(m);
        type(m, L"9");  // 69 refused too; "6" then "9" would be 69, so it stays "6"
    }, IDOK);
    EXPECT_EQ(hour, L"2");
    EXPECT_EQ(LOWORD(hour_selection), 1);
    EXPECT_EQ(HIWORD(hour_selection), 1);
    EXPECT_EQ(minute, L"6");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.hour, 2);
    // The text was read before the 9 was typed, so this value is what shows that 69 was refused as
    // well.
    EXPECT_EQ(dialog.minute, 6);
}

TEST(AlarmDialog, APastedNegativeNumberIsRefusedAndOtherPastesStandOrAreCut) {
    // Each paste replaces the whole text of an edit that held the dialog's own opening text ("9", "05").
    const struct {
        int edit;
        const wchar_t* pasted;  // null: the text deleted instead
        const wchar_t* shown;
        // A caret of -1 means its position is not checked; value is what the dialog's field must
        // hold after the button.
        int caret, value;
    } cases[] = {
        {IDC_ALARM_MINUTE, L"-1", L"05", 2, 5},  // refused whole: the edit keeps what it held
        {IDC_ALARM_HOUR, L"-9", L"9", 1, 9},
        {IDC_ALARM_MINUTE, L"99", L"9", 1, 9},   // out of range: cut to the first digit, as when typed
        {IDC_ALARM_HOUR, L"99", L"9", 1, 9},
        {IDC_ALARM_MINUTE, L"7a", L"7a", -1, 0}, // no number: 0
        {IDC_ALARM_HOUR, L"-", L"-", -1, 0},
        {IDC_ALARM_MINUTE, nullptr, L"", -1, 0}, // empty: 0
    };
    for (const auto& c : cases) {
        const char* what = c.pasted ? "pasted" : "deleted";
        const std::wstring label = c.pasted ? c.pasted : L"";
        // A new dialog for each case, so every paste starts from "9" and "05" and not from the
        // previous result.
        AlarmDialog dialog(9, 5);
        std::wstring shown;
        DWORD selection = 0;
        run_dialog(dialog, nullptr, [&](HWND d) {
            HWND e = GetDlgItem(d, c.edit);
            // Selecting everything makes the paste replace the text; otherwise "05" already fills
            // the two-character limit and leaves no room.
            SendMessageW(e, EM_SETSEL, 0, -1);
            if (c.pasted) {
                // A failed assertion leaves only this lambda, so run_dialog still presses the
                // button and the dialog closes.
                ASSERT_TRUE(put_on_clipboard(d, c.pasted));
                SendMessageW(e, WM_PASTE, 0, 0);
            } else {
                SendMessageW(e, WM_CLEAR, 0, 0);
            }
            shown = text_of(e);
            selection = static_cast<DWORD>(SendMessageW(e, EM_GETSEL, 0, 0));
        }, IDOK);
        const bool hour = c.edit == IDC_ALARM_HOUR;
        EXPECT_EQ(shown, c.shown) << what << " '" << label << "'";
        if (c.caret >= 0) {
            EXPECT_EQ(LOWORD(selection), c.caret) << what << " '" << label << "'";
            EXPECT_EQ(HIWORD(selection), c.caret) << what << " '" << label << "'";
        }
        EXPECT_EQ(hour ? dialog.hour : dialog.minute, c.value) << what << " '" << label << "'";
        EXPECT_EQ(hour ? dialog.minute : dialog.hour, hour ? 5 : 9) << "the other edit is untouched";
    }
}

TEST(AlarmDialog, BothButtonsReadTheEditsAndEmptyOrPastedJunkIsZero) {
    const struct {
        const wchar_t *hour, *minute;
        int button, want_hour, want_minute;
    } cases[] = {
        {L"5", L"30", IDCANCEL, 5, 30},
        {L"", L"", IDOK, 0, 0},
        {L"x", L"4", IDOK, 0, 4},  // text an edit can only get by pasting
    };
    for (const auto& c : cases) {
        // No case expects a 9, so a field the dialog failed to update would show.
        AlarmDialog dialog(9, 9);
        INT_PTR result = run_dialog(dialog, nullptr, [&](HWND d) {
            SetDlgItemTextW(d, IDC_ALARM_HOUR, c.hour);
            SetDlgItemTextW(d, IDC_ALARM_MINUTE, c.minute);
        }, c.button);
        EXPECT_EQ(result, c.button) << "hour '" << c.hour << "'";
        EXPECT_EQ(dialog.hour, c.want_hour) << "hour '" << c.hour << "'";
        EXPECT_EQ(dialog.minute, c.want_minute) << "minute '" << c.minute << "'";
    }
}

TEST(AlarmDialog, IsCentredOverAVisibleOwnerOrElseTheWorkArea) {
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 300, 200, 300, 200, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    AlarmDialog over_owner(1, 2);
    Seen a;
    run_dialog(over_owner, owner, [&](HWND d) { look(d, a); }, IDCANCEL);
    ASSERT_TRUE(a.open);
    // The owner's centre is 300 + 300 / 2 = 450 across and 200 + 200 / 2 = 300 down; the tolerance
    // of 1 absorbs the halving of an odd dialog size.
    EXPECT_NEAR((a.rect.left + a.rect.right) / 2, 450, 1);
    EXPECT_NEAR((a.rect.top + a.rect.bottom) / 2, 300, 1);

    // The same owner is still passed but is now hidden, so it no longer counts for the centring.
    ShowWindow(owner, SW_HIDE);
    AlarmDialog over_work(1, 2);
    Seen b;
    run_dialog(over_work, owner, [&](HWND d) { look(d, b); }, IDCANCEL);
    ASSERT_TRUE(b.open);
    EXPECT_NEAR((b.rect.left + b.rect.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((b.rect.top + b.rect.bottom) / 2, (work.top + work.bottom) / 2, 1);

    // An owner near the corner: the dialog is pushed back inside the work area.
    SetWindowPos(owner, nullptr, work.right - 40, work.bottom - 30, 60, 40, SWP_NOZORDER | SWP_SHOWWINDOW);
    AlarmDialog at_edge(1, 2);
    Seen c;
    run_dialog(at_edge, owner, [&](HWND d) { look(d, c); }, IDCANCEL);
    ASSERT_TRUE(c.open);
    // The owner's centre lies 10 pixels inside the right and bottom edges, so a centred dialog
    // would overrun both; it must end flush with them.
    EXPECT_EQ(c.rect.right, work.right);
    EXPECT_EQ(c.rect.bottom, work.bottom);
    DestroyWindow(owner);
}

namespace {

class AlarmCommand : public testing::Test {
protected:
    RecordingFace face;
    std::unique_ptr<ClockFrameWindow> frame;
    void SetUp() override {
        face.alarmOnCommand = true;
        set_fixed_time(23, 59, 10, 0);
        frame.reset(new ClockFrameWindow(kTestClock, face, GetModuleHandleW(nullptr)));
        // Set before Create, because creating the window already takes a reading of the clock.
        frame->readClock = fixed_clock;
        ASSERT_NE(frame->Create(), nullptr);
        testkit::pump(60);
    }
    void TearDown() override {
        // The frame goes first, so that a WM_QUIT posted during its destruction is removed too;
        // one left in the thread's queue would end the next test's message loop.
        frame.reset();
        MSG m;
        while (PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    // Opens the dialog through the menu command; returns what it proposed.
    Seen open(int button, const wchar_t* hour = nullptr, const wchar_t* minute = nullptr) {
        Seen seen;
        // Capturing locals by reference works because the WM_COMMAND below returns only after the
        // dialog has closed.
        schedule([&] {
            HWND d = alarm_dialog();
            if (!d) return;
            // Looked at before the edits are overwritten, so the result holds the proposal and not
            // the caller's hour and minute.
            look(d, seen);
            if (hour) SetDlgItemTextW(d, IDC_ALARM_HOUR, hour);
            if (minute) SetDlgItemTextW(d, IDC_ALARM_MINUTE, minute);
            SendMessageW(GetDlgItem(d, button), BM_CLICK, 0, 0);
        });
        SendMessageW(frame->window, WM_COMMAND, ID_CLOCK_ALARM, 0);
        return seen;
    }
};

}  // namespace

TEST_F(AlarmCommand, ProposesTheNextMinuteThenTheArmedTimeAndClearForgetsIt) {
    EXPECT_FALSE(frame->alarmArmed);
    Seen first = open(IDOK);
    ASSERT_TRUE(first.open);
    // One minute after the fixture's 23:59 wraps to 0:00, with the hour plain and the minute
    // padded.
    EXPECT_EQ(first.hour, L"0");
    EXPECT_EQ(first.minute, L"00");
    EXPECT_TRUE(frame->alarmArmed);
    EXPECT_EQ(frame->alarmHour, 0);
    EXPECT_EQ(frame->alarmMinute, 0);

    set_fixed_time(10, 5);
    // The tick makes the frame read the new time; 10:05 is not the armed 0:00, so the alarm stays
    // armed.
    SendMessageW(frame->window, WM_TIMER, IDT_CLOCK_TICK, 0);
    Seen armed = open(IDCANCEL);
    EXPECT_EQ(armed.hour, L"0") << "while armed it proposes the armed time";
    EXPECT_EQ(armed.minute, L"00");
    // IDCANCEL is the "clear" button: it disarms although the edits still hold the armed time.
    EXPECT_FALSE(frame->alarmArmed);

    Seen again = open(IDCANCEL);
    EXPECT_EQ(again.hour, L"10") << "after clear the proposal comes from the clock again";
    EXPECT_EQ(again.minute, L"06");
}

TEST_F(AlarmCommand, SetToTheCurrentMinuteItRingsOnTheNextTickOnce) {
    set_fixed_time(7, 45, 30, 250);
    SendMessageW(frame->window, WM_TIMER, IDT_CLOCK_TICK, 0);
    // The proposal would be 7:46; typing over it arms the minute already running.
    open(IDOK, L"7", L"45");
    ASSERT_TRUE(frame->alarmArmed);
    EXPECT_EQ(face.rings, 0);
    SendMessageW(frame->window, WM_TIMER, IDT_CLOCK_TICK, 0);
    EXPECT_EQ(face.rings, 1) << "rings (the missing sound is ignored)";
    EXPECT_FALSE(frame->alarmArmed);
    // Still 7:45, but the ring has disarmed the alarm, so this tick must stay silent.
    SendMessageW(frame->window, WM_TIMER, IDT_CLOCK_TICK, 0);
    EXPECT_EQ(face.rings, 1) << "once";
}

TEST_F(AlarmCommand, TheClockKeepsTickingWhileTheDialogIsOpen) {
    int during = 0;
    schedule([&] {
        HWND d = alarm_dialog();
        const int before = face.ticks;
        testkit::wait_for([&] {
            MSG m;
            // This callback holds up the dialog's own loop, so it has to dispatch messages itself
            // or no WM_TIMER would reach the frame. IsDialogMessageW gets each message first, as
            // in a modal loop.
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                if (!IsDialogMessageW(d, &m)) DispatchMessageW(&m);
            }
            return face.ticks >= before + 3;
        }, 3000);
        // Counted before the click, so ticks after the dialog closes cannot help the test pass.
        during = face.ticks - before;
        SendMessageW(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0);
    });
    SendMessageW(frame->window, WM_COMMAND, ID_CLOCK_ALARM, 0);
    EXPECT_GE(during, 3);
}
