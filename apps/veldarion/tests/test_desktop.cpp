// The whole desktop on a 1920x1080 display of its own (tests/desktop_test.py): the keeper and its
// thirteen programs as processes, started, arranged, changed by hand and brought back as they were left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <map>

#include "common/tests/tray_probe.h"
#include "keeper_checks.h"

using namespace keeper_checks;

namespace {

// The name is widened byte by byte, which is right for the plain ASCII names the tests pass. The
// number that comes back indexes PROGRAMS, the settings' programs and the IDC_RUNNING and IDC_KEEP
// boxes alike.
int index_of(const char* name) { return keeper::program_index(std::u16string(name, name + strlen(name))); }

RECT rect_of(HWND w) { return testkit::window_rect(w); }
bool same_rect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// A window that has no layered attributes makes the call fail and leaves the 0 set here, so 0 can
// also mean an ordinary opaque window. The desktop test compares with 128 only, which such a
// window can't give.
BYTE alpha_of(HWND w) {
    BYTE a = 0;
    DWORD flags = 0;
    GetLayeredWindowAttributes(w, nullptr, &a, &flags);
    return a;
}
bool topmost(HWND w) { return (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// When the process can't be read, image_of gives an empty string. find_last_of then returns npos,
// npos + 1 wraps to 0, and the result is an empty name instead of an exception.
std::wstring file_of(HWND w) {
    std::wstring image = image_of(w);
    return image.substr(image.find_last_of(L'\\') + 1);
}

// All thirteen shown, none covering another, inside the screen.
bool side_by_side(const std::wstring& folder, std::vector<HWND>* windows) {
    // Refilled on every poll, since a window may come or go between two. Only when the function
    // returns true is the list sure to hold every program, with entry i being program i's window;
    // the desktop test indexes it that way.
    windows->clear();
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
        HWND w = program_window(i, folder);
        if (!w || !IsWindowVisible(w)) return false;
        windows->push_back(w);
    }
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    for (size_t i = 0; i < windows->size(); ++i) {
        RECT a = rect_of((*windows)[i]), both;
        // A RECT's right and bottom lie one past the last pixel, so a window ending exactly at the
        // screen's edge still counts as inside.
        if (a.left < screen.left || a.top < screen.top || a.right > screen.right || a.bottom > screen.bottom) return false;
        // Starting at i + 1 compares each pair once and no window with itself. IntersectRect
        // reports only a shared area, so windows that merely touch pass: one ending at x = 400
        // beside one starting at x = 400.
        for (size_t j = i + 1; j < windows->size(); ++j) {
            RECT b = rect_of((*windows)[j]);
            if (IntersectRect(&both, &a, &b)) return false;
        }
    }
    return true;
}


// Walks the rows, so the copies are included, not just the programs' own entries. It is used in
// failure messages only, where a line cut at 199 characters does no harm.
std::string describe(const keeper::Settings& s) {
    std::string out;
    for (int i = 0; i < keeper::row_count(s); ++i) {
        const keeper::ProgramSettings& p = keeper::row_settings(s, i);
        char line[200];
        std::snprintf(line, sizeof line, "%s kept %d file %s at %d,%d tray %d half %d top %d; ",
                      keeper::PROGRAMS[keeper::program_of_row(s, i)].name, p.kept,
                      std::string(p.file.begin(), p.file.end()).c_str(), p.state.x, p.state.y, p.state.in_tray, p.state.half,
                      p.state.topmost);
        out += line;
    }
    return out;
}

// Reads the file afresh on each call, so a wait can poll it while the keeper is still running. A
// file that isn't there yet reaches read_settings as empty text.
keeper::Settings saved(const std::wstring& appdata) { return keeper::read_settings(read_file(settings_file(appdata))); }

// The thirteen windows' sizes on this display, the games with their frames.
std::vector<keeper::Size> framed_sizes() {
    std::vector<keeper::Size> out;
    for (const keeper::ProgramInfo& p : keeper::PROGRAMS) {
        keeper::Size s = {p.width, p.height};
        // The comma keeps both additions under the one condition. A framed 300x200 game counts as
        // 308x234, while dropstack and the programs of other kinds keep the size in the table.
        if (p.kind == keeper::Kind::PositionOnly && std::string(p.name) != "dropstack") s.width += 8, s.height += 34;
        out.push_back(s);
    }
    return out;
}

// A settings file with every program kept at these places, saved on these monitors.
std::string kept_at(const std::vector<keeper::Rect>& places, const std::vector<keeper::Monitor>& monitors) {
    keeper::Settings s = keeper::default_settings();
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
        // Places are matched to programs by index, so the list needs one entry for each program in
        // the order of PROGRAMS. lay_out fed with framed_sizes gives such a list.
        s.programs[i].placed = true;
        s.programs[i].state.x = places[i].left;
        s.programs[i].state.y = places[i].top;
    }
    s.monitors = monitors;
    return keeper::write_settings(s);
}

// Takes a copy, so sorting leaves the caller's runs in their order for printing. Three values give
// the middle one; an even count gives the upper of the two middles (1, 2, 3, 4 gives 3), and an
// empty list gives 0.
std::int64_t median(std::vector<std::int64_t> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

// Two keepers run one after the other on the same settings folder. The first lays the desktop out
// and records what is changed by hand; between them every program but the battery meter is ended;
// the second must restore the changes from the file and take over the one window still open.
TEST(Desktop, AFreshStartLaysOutThirteenAndEachComesBackAsLeft) {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    std::vector<std::wstring> files = all_program_files();
    files.push_back(L"idleveil.scr");
    std::wstring folder = desk_folder(L"desktop", files);
    // The same bytes under a second name: both files open a window of the same class, so only the
    // process's file tells them apart. The copy comes after desk_folder, which empties the folder
    // first.
    CopyFileW((folder + L"\\hourhand.exe").c_str(), (folder + L"\\hourhand2.exe").c_str(), FALSE);
    // Has to come before the keeper starts, because a child process takes its APPDATA from this
    // process's environment at that moment.
    std::wstring appdata = use_settings_folder(L"desktop-appdata");

    const DWORD t0 = GetTickCount();
    // Held by pointer so that this keeper can be ended and released halfway through, before the
    // second one starts.
    auto keeper = std::make_unique<KeeperProcess>(folder);
    ASSERT_NE(keeper->window, nullptr);
    std::vector<HWND> w;
    ASSERT_TRUE(testkit::wait_for([&] { return side_by_side(folder, &w); }, 90000)) << "not thirteen windows side by side";
    std::printf("[ measured ] a fresh start to the last of thirteen windows in place: %lu ms\n", GetTickCount() - t0);
    // The keeper's own window beside them, covered by none.
    {
        RECT k = rect_of(keeper->window), both;
        for (HWND x : w) {
            RECT r = rect_of(x);
            EXPECT_FALSE(IntersectRect(&both, &k, &r)) << "the keeper's window overlaps " << file_of(x).size() << "-letter " << std::string(file_of(x).begin(), file_of(x).end());
        }
    }
    testkit::pump(1500);  // each row says what it runs
    EXPECT_EQ(control_text(keeper->window, IDC_NOTICE).find(L"First start"), std::wstring::npos) << "the first start's words stayed";
    testkit::Canvas* shot = testkit::capture_screen({0, 0, 1920, 1080});
    shot->save_bmp(testkit::screenshot_path("veldarion-desktop"));
    delete shot;
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) EXPECT_TRUE(checked(keeper->window, IDC_RUNNING + i)) << i;

    // What the user does: one moved, one half transparent, one hidden behind its icon, one kept on top,
    // one ended from its own menu, and the analog clock swapped for its brass look.
    const int zero = index_of("zerohour"), mem = index_of("memload"), lit = index_of("litdigits"), core = index_of("coreload"),
              trio = index_of("trioecho"), hour = index_of("hourhand"), cell = index_of("cellcharge");
    SetForegroundWindow(w[zero]);
    RECT z = rect_of(w[zero]);
    // Grabs the window 200 right and 150 down from its corner and pulls it 173 left and 61 down: a
    // window at 500, 100 would go to 327, 161. The place is then read back from the window, so the
    // later checks compare with where it really landed.
    testkit::drag(z.left + 200, z.top + 150, z.left + 200 - 173, z.top + 150 + 61);
    ASSERT_TRUE(testkit::wait_for([&] { return rect_of(w[zero]).left != z.left; }, 5000)) << "the drag did not move it";
    z = rect_of(w[zero]);
    // Posted commands return before the programs act on them, so their effects are waited for
    // further down: memload, litdigits and coreload through the saved file, trioecho and hourhand
    // through their windows going away.
    PostMessageW(w[mem], WM_COMMAND, 1010, 0);
    PostMessageW(w[lit], WM_COMMAND, 40011, 0);
    PostMessageW(w[core], WM_COMMAND, 1020, 0);
    PostMessageW(w[trio], WM_COMMAND, 9999, 0);
    PostMessageW(w[hour], WM_COMMAND, 40007, 0);
    // The old clock must be gone before its copy starts. Both have the same window class, so
    // program_window(hour) could otherwise return the old window in place of the new one.
    ASSERT_TRUE(testkit::wait_for([&] { return !IsWindow(w[hour]) && !IsWindow(w[trio]); }, 10000));
    Started brass(folder + L"\\hourhand2.exe");
    HWND h2 = nullptr;
    ASSERT_TRUE(testkit::wait_for([&] { return (h2 = program_window(hour, folder)) != nullptr && IsWindowVisible(h2); }, 10000));
    // Also needed for the click below: a click flips the box, so it keeps the clock again only if
    // the keeper has already cleared the tick.
    ASSERT_TRUE(testkit::wait_for([&] { return !checked(keeper->window, IDC_KEEP + hour); }, 10000)) << "ended by the user, still kept";
    // SWP_NOSIZE makes the two zeros for the size count for nothing; only the place changes. The
    // 1610 is looked for again in the saved file.
    SetWindowPos(h2, nullptr, 1610, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    click_box(keeper->window, IDC_KEEP + hour);  // kept again, as it runs now
    RECT h2_place = rect_of(h2);

    // Saved soon after, the keeper ended: the programs run on.
    EXPECT_TRUE(testkit::wait_for([&] {
        // The keeper is still running at this point, so a match shows that it saves while it
        // watches and not just on exit. The copy's file name must be in hourhand's own entry, as
        // it replaced the original there.
        keeper::Settings s = saved(appdata);
        const auto& p = s.programs;
        return p[zero].state.x == z.left && p[zero].state.y == z.top && p[mem].state.half && p[lit].state.in_tray &&
               p[core].state.topmost && !p[trio].kept && p[hour].kept && p[hour].file == u"hourhand2.exe" &&
               p[hour].state.x == 1610;
    }, 15000)) << "the changes were not saved within seconds: " << describe(saved(appdata));
    EXPECT_EQ(keeper->exit(), 0u);
    keeper.reset();
    EXPECT_TRUE(IsWindow(w[cell]) && IsWindow(h2)) << "the programs ended with the keeper";

    // Everything but the battery meter ends (a new sign-in would find nothing but what still runs).
    HWND battery = w[cell];
    // program_window looks by class, so hourhand's index finds the copy now running. trioecho has
    // no window any more and is skipped.
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
        HWND x = program_window(i, folder);
        if (x && i != cell) PostMessageW(x, WM_COMMAND, keeper::PROGRAMS[i].exit_command, 0);
    }
    // Remembers which program held up the wait, for the message. That text is built only on
    // failure, when a poll that returned false has already set the index.
    int left = -1;
    ASSERT_TRUE(testkit::wait_for([&] {
        for (int i = 0; i < keeper::PROGRAM_COUNT; ++i)
            if (i != cell && program_window(i, folder)) return left = i, false;
        return true;
    }, 15000)) << keeper::PROGRAMS[left].name << " did not end";

    KeeperProcess again(folder);
    ASSERT_NE(again.window, nullptr);
    HWND zw = nullptr, mw = nullptr, lw = nullptr, cw = nullptr, hw = nullptr;
    // The handles are looked up anew, since these programs run as new processes. The null checks
    // come first, so no rectangle or style is read from a window that isn't there yet.
    bool back = testkit::wait_for([&] {
        zw = program_window(zero, folder), mw = program_window(mem, folder), lw = program_window(lit, folder);
        cw = program_window(core, folder), hw = program_window(hour, folder);
        return zw && mw && lw && cw && hw && rect_of(zw).left == z.left && rect_of(zw).top == z.top && alpha_of(mw) == 128 &&
               !IsWindowVisible(lw) && topmost(cw) && same_rect(h2_place, rect_of(hw)) && tray_probe::icon_exists(lw, 101);
    }, 60000);
    // A soft check, so the lines after it still report on the other programs. Each -1 in the
    // message stands for a window that was not found.
    EXPECT_TRUE(back) << "zerohour at " << (zw ? rect_of(zw).left : -1) << ", " << (zw ? rect_of(zw).top : -1) << " (left at "
                      << z.left << ", " << z.top << "); memload alpha " << (mw ? int(alpha_of(mw)) : -1) << "; litdigits shown "
                      << (lw ? IsWindowVisible(lw) : -1) << "; coreload on top " << (cw ? topmost(cw) : -1);
    if (hw) {
        EXPECT_TRUE(file_of(hw) == L"hourhand2.exe") << "the clock came back without its brass look";
    }
    // Looked at only after the wait for the others, so the keeper has had the time to start it if
    // it were going to.
    EXPECT_EQ(program_window(trio, folder), nullptr) << "ended from its own menu, started again";
    EXPECT_EQ(windows_of(L"QUILN Battery Meter", folder).size(), 1u) << "a running program started twice";
    // The very same handle as before the second keeper started shows that the meter was neither
    // ended nor started again; the count above rules out a second one beside it.
    EXPECT_EQ(program_window(cell, folder), battery) << "the running battery meter was not adopted";
    EXPECT_EQ(again.exit(), 0u);
    // The programs end after the keeper has gone, so it doesn't take their going for the user's
    // own doing and untick them.
    end_programs(folder);
}

// While the keeper runs normally, a program ended by its own exit command loses its tick, as the
// test above expects. Here the same commands follow the session-end messages, and the ticks must
// survive in the file.
TEST(Desktop, ASignOutKeepsEverythingThatWasRunning) {
    std::wstring folder = desk_folder(L"sign-out", all_program_files());
    std::wstring appdata = use_settings_folder(L"sign-out-appdata");
    // Three kept, at places of their own.
    keeper::Settings s = keeper::default_settings();
    for (auto& p : s.programs) p.kept = false;
    const int kept[] = {index_of("cupwait"), index_of("monthleaf"), index_of("tileslide")};
    // The three go to x = 40, 740 and 1440, all at y = 500, so each can be told by its left edge.
    int x = 40;
    for (int i : kept) {
        s.programs[i].kept = true;
        s.programs[i].placed = true;
        s.programs[i].state.x = x;
        s.programs[i].state.y = 500;
        x += 700;
    }
    write_file(settings_file(appdata), keeper::write_settings(s));
    auto keeper = std::make_unique<KeeperProcess>(folder);
    ASSERT_NE(keeper->window, nullptr);
    // Used for both keepers: it compares with the places put into the file at the start, so the
    // second start must bring back the same ones.
    auto all_at_their_places = [&] {
        for (int i : kept) {
            HWND w = program_window(i, folder);
            if (!w || rect_of(w).left != s.programs[i].state.x || rect_of(w).top != 500) return false;
        }
        return true;
    };
    ASSERT_TRUE(testkit::wait_for(all_at_their_places, 30000)) << "not started at their places";

    // One kept later, never placed: it opens where it opens by itself, and is kept there.
    const int gauge = index_of("pulsegauge");
    RECT own = {};
    {
        // Run once by itself to learn where it opens unaided. Its exit is waited for, so the
        // search after the click can't find this first window.
        Started alone(folder + L"\\pulsegauge.exe");
        HWND w = nullptr;
        ASSERT_TRUE(testkit::wait_for([&] { return (w = program_window(gauge, folder)) && IsWindowVisible(w); }, 10000));
        own = rect_of(w);
        PostMessageW(w, WM_COMMAND, keeper::PROGRAMS[gauge].exit_command, 0);
        ASSERT_EQ(alone.wait_exit(10000), 0u);
    }
    click_box(keeper->window, IDC_KEEP + gauge);
    HWND g = nullptr;
    ASSERT_TRUE(testkit::wait_for([&] { return (g = program_window(gauge, folder)) && IsWindowVisible(g); }, 10000)) << "not started";
    // A wrong move could come shortly after the window shows. Without this pause the comparison
    // might pass before the keeper had acted.
    testkit::pump(1500);  // the keeper has taken it in
    EXPECT_TRUE(same_rect(rect_of(g), own)) << "moved to " << rect_of(g).left << ", " << rect_of(g).top << " from " << own.left << ", " << own.top;
    // Unticked and ended again, so that just the three programs placed at the start take part in
    // the sign-out.
    click_box(keeper->window, IDC_KEEP + gauge);
    PostMessageW(g, WM_COMMAND, keeper::PROGRAMS[gauge].exit_command, 0);
    ASSERT_TRUE(testkit::wait_for([&] { return !program_window(gauge, folder); }, 10000));

    // The session ends: the keeper is asked first, then the programs go, then the keeper.
    DWORD_PTR answer = 0;
    // Sent directly, because the send helper drops the answer. The answer starts at 0, so a keeper
    // that doesn't reply in time fails the check just as a refusal does.
    SendMessageTimeoutW(keeper->window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000, &answer);
    EXPECT_EQ(answer, 1u) << "the keeper refused the sign-out";
    // This returns once the keeper has handled the message or ten seconds have passed, and only
    // then are the programs told to exit. In the other order their ends would look like the user
    // closing them.
    send(keeper->window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    for (int i : kept) PostMessageW(program_window(i, folder), WM_COMMAND, keeper::PROGRAMS[i].exit_command, 0);
    ASSERT_TRUE(testkit::wait_for([&] {
        for (int i : kept)
            if (program_window(i, folder)) return false;
        return true;
    }, 15000));
    testkit::pump(1000);  // a few polls of the keeper see them gone
    // Killed instead of asked to exit, so the file read next holds only what the keeper had
    // written by itself before this moment.
    TerminateProcess(keeper->process.process(), 0);
    keeper.reset();
    keeper::Settings after = saved(appdata);
    for (int i : kept) EXPECT_TRUE(after.programs[i].kept) << keeper::PROGRAMS[i].name << " no longer kept after the sign-out";

    KeeperProcess again(folder);
    EXPECT_TRUE(testkit::wait_for(all_at_their_places, 30000)) << "the next sign-in did not bring them back";
    EXPECT_EQ(again.exit(), 0u);
    end_programs(folder);
}

// Each window is in its place moments after it shows, and the whole desktop soon after the keeper starts.
TEST(Desktop, EachWindowIsPutBackAsItAppears) {
    std::wstring folder = desk_folder(L"restore-time", all_program_files());
    std::wstring appdata = use_settings_folder(L"restore-time-appdata");
    // Places of their own: the first run's layout, mirrored (no program opens at any of them).
    std::vector<keeper::Rect> places = keeper::lay_out(framed_sizes(), {0, 0, 1920, 1040});
    for (keeper::Rect& r : places) {
        // The width is taken before either edge changes, and the new left edge uses the old right
        // one. A window from 100 to 400 is 300 wide and lands at 1520 to 1820. Mirroring keeps the
        // windows on the screen and apart from each other.
        const int w = r.width();
        r.left = 1920 - r.right, r.right = r.left + w;
    }
    std::vector<std::int64_t> wholes, lags;
    std::vector<std::vector<std::int64_t>> window_lags(keeper::PROGRAM_COUNT);
    for (int run = 0; run < 3; ++run) {
        // Written again for each run, since the keeper saves to the same file; every run starts
        // from the same places.
        write_file(settings_file(appdata), kept_at(places, {}));
        // Zero means not seen yet, so each time is set once, at the first poll that finds the
        // window shown or in place.
        std::vector<DWORD> shown(keeper::PROGRAM_COUNT, 0), placed(keeper::PROGRAM_COUNT, 0);
        const DWORD t0 = GetTickCount();
        KeeperProcess keeper(folder);
        ASSERT_NE(keeper.window, nullptr);
        bool all = testkit::wait_for([&] {
            // One time serves the whole poll: a window first seen both shown and in place in the
            // same poll gets a lag of 0.
            const DWORD now = GetTickCount();
            int done = 0;
            for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
                HWND w = program_window(i, folder);
                if (!w) continue;
                if (!shown[i] && IsWindowVisible(w)) shown[i] = now;
                RECT r = rect_of(w);
                if (!placed[i] && r.left == places[i].left && r.top == places[i].top) placed[i] = now;
                done += shown[i] && placed[i];
            }
            return done == keeper::PROGRAM_COUNT;
        }, 30000);
        if (!all) {
            for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
                HWND w = program_window(i, folder);
                RECT r = w ? rect_of(w) : RECT{-1, -1, -1, -1};
                std::printf("  %s shown %d placed %d at %ld,%ld (%ldx%ld) wanted %d,%d\n", keeper::PROGRAMS[i].name, shown[i] != 0,
                            placed[i] != 0, r.left, r.top, r.right - r.left, r.bottom - r.top, places[i].left, places[i].top);
            }
        }
        ASSERT_TRUE(all) << "not every window was put back";
        DWORD last = 0;
        for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
            // A window can be in its place before it shows; placed at 4980 and shown at 5000 gives
            // -20, which counts as 0. The casts come before the subtraction because the unsigned
            // tick values would wrap to a huge number.
            const std::int64_t lag = std::max<std::int64_t>(0, std::int64_t(placed[i]) - std::int64_t(shown[i]));
            lags.push_back(lag);
            window_lags[i].push_back(lag);
            last = std::max(last, placed[i]);
        }
        // The run is as long as its slowest window. Unsigned subtraction stays right even if the
        // tick count wraps during the run.
        wholes.push_back(last - t0);
        EXPECT_EQ(keeper.exit(), 0u);
        // Everything has to be gone before the next run: a keeper takes over programs that still
        // run, and windows already standing in place would spoil the times.
        end_programs(folder);
    }
    std::printf("[ measured ] the restore: the whole desktop in place %lld, %lld, %lld ms after the keeper's start (median %lld);"
                " a window in its place at most %lld ms after it showed (median %lld)\n",
                (long long)wholes[0], (long long)wholes[1], (long long)wholes[2], (long long)median(wholes),
                (long long)*std::max_element(lags.begin(), lags.end()), (long long)median(lags));
    // Each window in its place within 300 ms of showing, and the whole desktop within 1.5 s, in the median
    // of the three runs.
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i)
        EXPECT_LE(median(window_lags[i]), 300) << keeper::PROGRAMS[i].name << " stood where it opened for "
                                               << window_lags[i][0] << ", " << window_lags[i][1] << ", " << window_lags[i][2] << " ms";
    // The median lets one slow run pass: 1200, 2600 and 1300 ms give 1300. Two slow runs of the
    // three fail.
    EXPECT_LE(median(wholes), 1500);
}

// hourhand.exe beside hourhand2.exe and hourhand3.exe, litdigits.exe beside litdigits3.exe: a row each, each kept
// and brought back on its own.
TEST(Desktop, EveryCopyOfAClockHasItsRowAndComesBack) {
    std::wstring folder = desk_folder(L"copies", {L"hourhand.exe", L"litdigits.exe"});
    for (const wchar_t* copy : {L"hourhand2.exe", L"hourhand3.exe"})
        CopyFileW((folder + L"\\hourhand.exe").c_str(), (folder + L"\\" + copy).c_str(), FALSE);
    CopyFileW((folder + L"\\litdigits.exe").c_str(), (folder + L"\\litdigits3.exe").c_str(), FALSE);
    std::wstring appdata = use_settings_folder(L"copies-appdata");
    keeper::Settings s = keeper::default_settings();
    for (auto& p : s.programs) p.kept = false;
    const int hour = index_of("hourhand"), lit = index_of("litdigits");
    // Just these two are kept, so the keeper opens one window of each clock class, and the counts
    // of three and two further down can come only from the copies started by hand.
    s.programs[hour].kept = s.programs[lit].kept = true;
    write_file(settings_file(appdata), keeper::write_settings(s));
    auto keeper = std::make_unique<KeeperProcess>(folder);
    ASSERT_NE(keeper->window, nullptr);
    ASSERT_TRUE(testkit::wait_for([&] { return windows_of(L"VELDARION Analog Clock", folder).size() == 1 &&
                                               windows_of(L"VELDARION Digital Clock", folder).size() == 1; }, 20000));
    // The user starts the copies by hand; the keeper gives each a row, kept.
    std::vector<std::unique_ptr<Started>> copies;
    // The objects stay in the vector because a Started ends its process when it is destroyed; a
    // temporary would close the copy at once.
    for (const wchar_t* copy : {L"hourhand2.exe", L"hourhand3.exe", L"litdigits3.exe"}) copies.push_back(std::make_unique<Started>(folder + L"\\" + copy));
    ASSERT_TRUE(testkit::wait_for([&] { return windows_of(L"VELDARION Analog Clock", folder).size() == 3 &&
                                               windows_of(L"VELDARION Digital Clock", folder).size() == 2; }, 20000));
    // The copies' rows follow the programs' own, at PROGRAM_COUNT to PROGRAM_COUNT + 2. Waiting
    // for the last box means waiting for the third copy's row.
    ASSERT_TRUE(testkit::wait_for([&] { return GetDlgItem(keeper->window, IDC_KEEP + keeper::PROGRAM_COUNT + 2) != nullptr; }, 10000))
        << "no row for each copy";
    for (int r = keeper::PROGRAM_COUNT; r < keeper::PROGRAM_COUNT + 3; ++r)
        EXPECT_TRUE(testkit::wait_for([&] { return checked(keeper->window, IDC_KEEP + r) && checked(keeper->window, IDC_RUNNING + r); }, 5000)) << r;
    // Each moved to a place of its own.
    std::map<std::wstring, POINT> where;
    int x = 100;
    for (const wchar_t* cls : {L"VELDARION Analog Clock", L"VELDARION Digital Clock"})
        for (HWND w : windows_of(cls, folder)) {
            // The five stand 340 apart, at x = 100, 440, 780, 1120 and 1460. The order in which
            // windows are listed isn't fixed, so the place each one got is noted under its file
            // name, which still holds after a restart when the handles have changed.
            SetWindowPos(w, nullptr, x, 600, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            where[file_of(w)] = {x, 600};
            x += 340;
        }
    // Five different names: had two windows run the same file, one place would have overwritten
    // the other.
    ASSERT_EQ(where.size(), 5u);
    ASSERT_TRUE(testkit::wait_for([&] {
        keeper::Settings now = saved(appdata);
        if (now.copies.size() != 3) return false;
        for (const auto& c : now.copies)
            if (!c.settings.kept || where[std::wstring(c.settings.file.begin(), c.settings.file.end())].x != c.settings.state.x) return false;
        return now.programs[hour].state.x == where[L"hourhand.exe"].x;
    }, 30000)) << "the copies' places were not saved: " << describe(saved(appdata));
    // Signed out: the keeper goes, then every program; at the next sign-in all five come back at their places.
    EXPECT_EQ(keeper->exit(), 0u);
    keeper.reset();
    end_programs(folder);
    // Comes after the exit commands, so the copies can close by themselves; destroying the objects
    // ends only those still running. The next keeper then has to start all five itself.
    copies.clear();
    KeeperProcess again(folder);
    ASSERT_NE(again.window, nullptr);
    bool back = testkit::wait_for([&] {
        int n = 0;
        for (const wchar_t* cls : {L"VELDARION Analog Clock", L"VELDARION Digital Clock"})
            for (HWND w : windows_of(cls, folder)) {
                // Each window is matched by its file name, so a clock standing at another clock's
                // place doesn't count.
                RECT r = rect_of(w);
                auto it = where.find(file_of(w));
                n += it != where.end() && r.left == it->second.x && r.top == it->second.y;
            }
        return n == 5;
    }, 30000);
    EXPECT_TRUE(back) << "not all five came back at their places";
    // A copy unkept and ended: its row goes.
    HWND h3 = nullptr;
    for (HWND w : windows_of(L"VELDARION Analog Clock", folder))
        if (file_of(w) == L"hourhand3.exe") h3 = w;
    ASSERT_NE(h3, nullptr);
    // Box ids run on without a gap from IDC_KEEP, so the first id with no control behind it gives
    // the number of rows.
    const int rows_before = [&] { int n = 0; while (GetDlgItem(again.window, IDC_KEEP + n)) ++n; return n; }();
    EXPECT_EQ(rows_before, keeper::PROGRAM_COUNT + 3);
    int h3_row = -1;
    for (int r = keeper::PROGRAM_COUNT; r < rows_before; ++r) {
        keeper::Settings now = saved(appdata);
        // Takes the copies in the file to be in the order of their rows: entry 1 belongs to row
        // PROGRAM_COUNT + 1.
        if (now.copies[r - keeper::PROGRAM_COUNT].settings.file == u"hourhand3.exe") h3_row = r;
    }
    // Stops here if the copy isn't in the file, as a row of -1 would send the click to the id just
    // below the keep boxes.
    ASSERT_GE(h3_row, 0);
    // Unticked before it is told to exit: the row should go once the copy is neither kept nor
    // running.
    click_box(again.window, IDC_KEEP + h3_row);
    PostMessageW(h3, WM_COMMAND, keeper::PROGRAMS[hour].exit_command, 0);
    // The remaining rows close up, so the last id disappears whichever of the three copies was
    // removed.
    EXPECT_TRUE(testkit::wait_for([&] { return GetDlgItem(again.window, IDC_KEEP + keeper::PROGRAM_COUNT + 2) == nullptr; }, 10000))
        << "the row of an unkept, ended copy stayed";
    EXPECT_TRUE(testkit::wait_for([&] { return saved(appdata).copies.size() == 2; }, 10000));
    EXPECT_EQ(again.exit(), 0u);
    end_programs(folder);
}

// Places left on 1920x1080 opened on 1366x768: every window wholly on the screen, none wholly under another.
TEST(SmallScreen, AFullHdDesktopComesWhollyOntoASmallerScreen) {
    const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_EQ(W, 1366);
    ASSERT_EQ(H, 768);
    std::wstring folder = desk_folder(L"small", all_program_files());
    std::wstring appdata = use_settings_folder(L"small-appdata");
    std::vector<keeper::Rect> places = keeper::lay_out(framed_sizes(), {0, 0, 1920, 1040});
    // The file says these places were left on a single 1920x1080 monitor, whose second rectangle
    // is 1920x1040. Some can lie beyond x = 1366 or y = 768, so the keeper has to fit them to the
    // screen it finds.
    write_file(settings_file(appdata), kept_at(places, {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}}));
    KeeperProcess keeper(folder);
    ASSERT_NE(keeper.window, nullptr);
    std::vector<HWND> windows;
    auto all_on_screen = [&] {
        // Started over on each poll; after a successful one, entry i is program i's window, which
        // the names in the message below rely on.
        windows.clear();
        for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
            HWND w = program_window(i, folder);
            if (!w || !IsWindowVisible(w)) return false;
            RECT r = rect_of(w);
            if (r.left < 0 || r.top < 0 || r.right > W || r.bottom > H) return false;
            windows.push_back(w);
        }
        return true;
    };
    EXPECT_TRUE(testkit::wait_for(all_on_screen, 30000)) << "not every window wholly on the screen";
    testkit::pump(1500);  // the keeper has settled
    std::vector<keeper::Rect> now;
    for (HWND w : windows) {
        // Read again after the pause, so the check judges where the windows came to rest and not
        // where the first good poll saw them.
        RECT r = rect_of(w);
        now.push_back({r.left, r.top, r.right, r.bottom});
    }
    // Windows may overlap on the small screen; each needs only some part that no other covers.
    for (size_t i = 0; i < now.size(); ++i) EXPECT_GT(keeper::uncovered_area(now, i), 0) << keeper::PROGRAMS[i].name << " wholly under others";
    testkit::Canvas* shot = testkit::capture_screen({0, 0, W, H});
    shot->save_bmp(testkit::screenshot_path("veldarion-small-screen"));
    delete shot;
    // Saved anew on today's screen.
    EXPECT_TRUE(testkit::wait_for([&] {
        keeper::Settings s = saved(appdata);
        // The size is checked first, so the entry is read only when there is one. The file began
        // with a right edge of 1920, so 1366 shows that the keeper has written it anew.
        return s.monitors.size() == 1 && s.monitors[0].area.right == W;
    }, 15000));
    EXPECT_EQ(keeper.exit(), 0u);
    end_programs(folder);
}
