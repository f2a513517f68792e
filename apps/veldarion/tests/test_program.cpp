// The keeper as its own process, alone in a folder of its own (so it starts nothing): one per session,
// its notification-area icon, its settings file of every bad kind, its texts, the sign-in value, and the
// message storm every program takes.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/tests/tray_probe.h"
#include "keeper_checks.h"
#include "robustness.h"

using namespace keeper_checks;

namespace {

// The per-user key whose values Windows runs at sign-in. run_value reads it, and the sign-in test
// deletes its own value from it before it starts.
const wchar_t RUN_KEY[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Reads the keeper's sign-in command back from the registry. A missing key, a missing value and a
// failed read all give "(none)", so the tests compare with one text and need no second result for
// "not there".
std::wstring run_value() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return L"(none)";
    wchar_t value[1024] = L"";
    // The size is in bytes and leaves out the last wchar_t: 2048 - 2 = 2046 bytes, 1023
    // characters. The registry may hold a string without its closing null; the zeroed end of the
    // buffer then closes it.
    DWORD size = sizeof value - 2;
    LONG r = RegQueryValueExW(key, L"VELDARION Desktop", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? value : L"(none)";
}

// Turns wide text into bytes that a failure message can print. With -1 as the length, both calls
// count the closing null, so the string is made one byte too long and pop_back takes that byte
// off; an empty text gives 1 byte and ends as "".
std::string utf8(const std::wstring& w) {
    std::string s(WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], static_cast<int>(s.size()), nullptr, nullptr);
    s.pop_back();
    return s;
}



}  // namespace

// Follows one keeper through hidden and shown twice: closed and brought back by a second start,
// then closed and brought back by its icon. The icon and the visible window have to take turns, so
// each change of one is followed by a look at the other.
TEST(KeeperProgram, ClosingKeepsItInTheNotificationAreaAndASecondStartBringsItBack) {
    std::wstring dir = desk_folder(L"second", {});
    std::wstring appdata = use_settings_folder(L"second-appdata");
    write_file(settings_file(appdata), keeps_nothing());
    KeeperProcess first(dir);
    ASSERT_NE(first.window, nullptr);
    EXPECT_TRUE(testkit::wait_for([&] { return IsWindowVisible(first.window) != FALSE; }, 5000));
    // Posted, not sent: the call returns at once, and the effect in the other process is then
    // polled for with a time limit.
    PostMessageW(first.window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(testkit::wait_for([&] { return !IsWindowVisible(first.window); }, 8000)) << "close did not hide it";
    EXPECT_TRUE(tray_probe::icon_exists(first.window, 1)) << "hidden without its icon";
    // Looks without waiting. STILL_ACTIVE (259) is the exit code Windows reports for a process
    // that has not ended.
    EXPECT_EQ(first.process.wait_exit(0), STILL_ACTIVE) << "closing the window ended the keeper";

    // The same program from the same folder while the first still runs hidden. It has to end by
    // itself with 0 within 15 seconds, having made the first one show its window.
    Started second(dir + L"\\veldarion.exe");
    EXPECT_EQ(second.wait_exit(15000), 0u) << "a second keeper";
    EXPECT_TRUE(testkit::wait_for([&] { return IsWindowVisible(first.window) != FALSE; }, 8000)) << "the first one not brought back";
    // Read once, with no wait, so the icon has to be gone by the time the window is seen.
    EXPECT_FALSE(tray_probe::icon_exists(first.window, 1)) << "the icon stayed beside the window";
    EXPECT_EQ(keeper_window(second.pid()), nullptr);

    // Its icon's double click brings it back too; its menu's exit ends it alone, with 0 and no icon.
    PostMessageW(first.window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(testkit::wait_for([&] { return !IsWindowVisible(first.window); }, 8000));
    // The form in which the notification area reports to a window: the callback message, the
    // icon's id (1, the same id that icon_exists is asked for) and the mouse message as the last
    // parameter.
    PostMessageW(first.window, WM_APP + 1, 1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(testkit::wait_for([&] { return IsWindowVisible(first.window) != FALSE; }, 8000)) << "double click on the icon";
    // Copied before exit(), because the icon is looked up by this handle after the keeper has
    // ended, whatever exit() leaves in first.window.
    HWND w = first.window;
    EXPECT_EQ(first.exit(), 0u);
    EXPECT_FALSE(tray_probe::icon_exists(w, 1)) << "a stale icon";
}

// Each case gets its own program folder and settings folder, prepares the bad file, starts a
// keeper on it and looks for the matching words in the notice. Then it changes one box and reads
// the file back to see whether the change arrived. The words looked for are the English ones, so
// the test needs an English interface.
TEST(KeeperProgram, ASettingsFileOfEveryBadKindGivesDefaultsAndSaysSo) {
    struct Case {
        const wchar_t* name;
        std::string bytes;  // the file's content (unused for the folder)
        // folder makes a directory under the settings file's name; read_only sets the attribute
        // once the bytes are written.
        bool folder, read_only;
        const wchar_t* status;  // part of the status line
        bool saves;             // a change is written to the file
    } cases[] = {
        {L"empty", "", false, false, L"was empty", true},
        {L"garbage", std::string("\x01\x9a\xff\x00\x13garbage\x80\x81", 13) + std::string(3000, '\x7f'), false, false, L"could not be read", true},
        {L"truncated", keeps_nothing().substr(0, 401), false, false, L"had a line that could not be read (line", true},
        {L"hostile", utf16(L"[zerohour]\r\nkept=0\r\nx=99999999999\r\ny=-99999999\r\n[calc]\r\nkept=1\r\n[memload]\r\nfile=" +
                           std::wstring(100000, L'A') + L"\r\nkept=0\r\n"),
         false, false, L"lines that could not be read", true},
        {L"folder", "", true, false, L"A folder stands where the settings file belongs", false},
        {L"read-only", keeps_nothing(), false, true, L"read-only: changes cannot be saved", false},
    };
    for (const Case& c : cases) {
        // Copies the name character by character into a narrow string, which is enough for the
        // plain ASCII names above.
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        std::wstring dir = desk_folder(std::wstring(L"bad-") + c.name, {});
        std::wstring appdata = use_settings_folder(std::wstring(L"bad-appdata-") + c.name);
        std::wstring file = settings_file(appdata);
        if (c.folder) {
            // CreateDirectoryW makes one level only, so the parent has to be there before the
            // folder that takes the file's place.
            CreateDirectoryW((appdata + L"\\VELDARION").c_str(), nullptr);
            CreateDirectoryW(file.c_str(), nullptr);
        } else {
            write_file(file, c.bytes);
            // Set after the write, because a file with this attribute cannot be opened for
            // writing.
            if (c.read_only) SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
        }
        KeeperProcess k(dir);
        ASSERT_NE(k.window, nullptr) << "no window";
        // Filled inside the wait below, so that a failure prints the last text read and not an
        // empty one.
        std::wstring status;
        // Above the rows, where the settings file is named otherwise.
        EXPECT_TRUE(testkit::wait_for([&] { return (status = control_text(k.window, IDC_NOTICE)).find(c.status) != std::wstring::npos; }, 5000))
            << "status: " << std::string(status.begin(), status.end());
        // A change: the calendar no longer kept (every case but the folder and read-only ones saves it).
        click_box(k.window, IDC_KEEP + 7);
        // Taken from the box after the click and not assumed: the cases start from different
        // settings, so the click ticks the box in some and may untick it in others.
        const bool wanted = checked(k.window, IDC_KEEP + 7);
        // Reads the file again at each poll until program 7 has the state of the box. The size
        // test keeps an empty file out, whose default values could pass for a saved change. Where
        // nothing is to be saved, the wait has to run its full 10 seconds.
        bool saved = testkit::wait_for([&] {
            keeper::Settings s = keeper::read_settings(read_file(file));
            return read_file(file).size() > 2 && s.programs[7].kept == wanted;
        }, 10000);
        EXPECT_EQ(saved, c.saves);
        if (c.read_only) {
            // Compares each byte, which is stricter than the wait above: that one looks at a
            // single setting.
            EXPECT_EQ(read_file(file), c.bytes) << "a read-only file was changed";
        }
        if (c.folder) {
            EXPECT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << "the folder was replaced";
        }
        EXPECT_EQ(k.exit(), 0u) << "did not end cleanly";
        // Takes the read-only attribute off again, which would stop a later run from writing or
        // deleting the file.
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Gives the keeper a file with good and bad lines mixed, makes it save, and reads the result with
// the keeper's own reader. What was readable has to survive the rewrite, and the bad lines must
// not be carried over.
TEST(KeeperProgram, ASavedHostileFileKeepsWhatWasReadable) {
    std::wstring dir = desk_folder(L"readable", {});
    std::wstring appdata = use_settings_folder(L"readable-appdata");
    std::wstring text = L"[keeper]\r\nversion=1\r\n";
    // Each program first gets a section with kept=0. The zerohour section then comes a second time
    // with other keys, so its values have to be gathered from both.
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
        std::string n = keeper::PROGRAMS[i].name;
        text += L"[" + widen(n) + L"]\r\nkept=0\r\n";
    }
    // The second x, 12345678901, is beyond a 32-bit int (at most 2147483647). It has to be refused
    // without harming the -1234 read before it. An unknown section and a line of 5000 characters
    // follow.
    text += L"[zerohour]\r\nx=-1234\r\ny=56\r\nhalf=1\r\nx=12345678901\r\n[nonsense]\r\n" + std::wstring(5000, L'z') + L"\r\n";
    write_file(settings_file(appdata), utf16(text));
    KeeperProcess k(dir);
    ASSERT_NE(k.window, nullptr);
    click_box(k.window, IDC_KEEP + 7);  // a change, to be saved
    EXPECT_EQ(k.exit(), 0u);
    // Read after the keeper has ended, so this is the file as it finally left it. A report with no
    // bad line shows that the settings were written anew and not patched into the old text.
    keeper::ReadReport r;
    keeper::Settings s = keeper::read_settings(read_file(settings_file(appdata)), &r);
    EXPECT_TRUE(r.sound()) << "the file written is whole";
    const keeper::ProgramSettings& z = s.programs[keeper::program_index(u"zerohour")];
    EXPECT_FALSE(z.kept);
    // No line of the text above says "placed": it has to follow from the position having been
    // read.
    EXPECT_TRUE(z.placed);
    EXPECT_EQ(z.state.x, -1234);
    EXPECT_EQ(z.state.y, 56);
    EXPECT_TRUE(z.state.half);
}

// Run under the suite's locale (English) and, as veldarion.program.ja, .zh, .tw and .de, under ja_JP, zh_CN,
// zh_TW and de_DE. The keeper takes the locale the session started it with, so the expectation follows
// this process's own: Japanese, Simplified Chinese for every Chinese, English for every other.
TEST(KeeperProgram, TextsInTheInterfaceLanguage) {
    std::wstring dir = desk_folder(L"texts", {});
    std::wstring appdata = use_settings_folder(L"texts-appdata");
    write_file(settings_file(appdata), keeps_nothing());
    // The same four texts for each language. The first three are compared whole, status only as
    // the beginning of the status line.
    struct Texts {
        const wchar_t *title, *keep, *start_all, *status;
    };
    // The Japanese and Chinese texts are written as escapes, so the encoding of the source file
    // has no say in the comparison.
    const Texts japanese = {L"VELDARION \x30C7\x30B9\x30AF\x30C8\x30C3\x30D7",
                            L"\x30C7\x30B9\x30AF\x30C8\x30C3\x30D7\x306B\x6B8B\x3059", L"\x3059\x3079\x3066\x8D77\x52D5",
                            L"0 \x500B\x304C\x5B9F\x884C\x4E2D (\x6B8B\x3059\x30D7\x30ED\x30B0\x30E9\x30E0 0 \x500B\x306E\x3046\x3061)"};
    const Texts chinese = {L"VELDARION \x684C\x9762", L"\x4FDD\x7559\x5728\x684C\x9762\x4E0A", L"\x5168\x90E8\x542F\x52A8",
                           L"0 \x4E2A\x6B63\x5728\x8FD0\x884C (\x5171\x4FDD\x7559 0 \x4E2A)"};
    const Texts english = {L"VELDARION Desktop", L"Keep on my desktop", L"Start all", L"Running 0 of the 0 kept."};
    const LANGID ui = GetUserDefaultUILanguage();
    // PRIMARYLANGID drops the region: 0x0804 (China) and 0x0404 (Taiwan) both give 0x04,
    // LANG_CHINESE. That is how zh_TW comes to expect the Simplified texts.
    const bool ja = PRIMARYLANGID(ui) == LANG_JAPANESE, zh = PRIMARYLANGID(ui) == LANG_CHINESE;
    // One run checks one language, so the log names which one it was.
    std::printf("[ locale   ] %04x: %s\n", ui, ja ? "Japanese" : zh ? "Chinese" : "English");
    const Texts& want = ja ? japanese : zh ? chinese : english;
    KeeperProcess k(dir);
    ASSERT_NE(k.window, nullptr);
    wchar_t title[128] = L"";
    GetWindowTextW(k.window, title, 128);
    EXPECT_EQ(utf8(title), utf8(want.title));
    EXPECT_EQ(utf8(control_text(k.window, IDC_KEEP + 3)), utf8(want.keep));
    EXPECT_EQ(utf8(control_text(k.window, IDC_START_ALL)), utf8(want.start_all));
    // rfind with position 0 looks at the start only, so this asks whether the line begins with the
    // text; more may follow it.
    EXPECT_EQ(utf8(control_text(k.window, IDC_STATUS)).rfind(utf8(want.status), 0), 0u) << utf8(control_text(k.window, IDC_STATUS));
    EXPECT_EQ(k.exit(), 0u);
}

// Ticks and unticks the box and reads the registry after each click, then starts the keeper with
// the /tray switch that the stored command carries.
TEST(KeeperProgram, StartWhenISignInWritesTheRunValueOnlyWhileTicked) {
    // The space in the folder's name matters: without quotes around the path, the command in the
    // Run value could be cut at the space. The expected value below has them.
    std::wstring dir = desk_folder(L"sign in", {});
    std::wstring appdata = use_settings_folder(L"sign-in-appdata");
    write_file(settings_file(appdata), keeps_nothing());
    HKEY key = nullptr;  // a value left by an earlier run of this test in this prefix
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, L"VELDARION Desktop");
        RegCloseKey(key);
    }
    KeeperProcess k(dir);
    ASSERT_NE(k.window, nullptr);
    EXPECT_EQ(run_value(), L"(none)") << "written without the tick";
    EXPECT_FALSE(checked(k.window, IDC_SIGN_IN));
    click_box(k.window, IDC_SIGN_IN);
    EXPECT_TRUE(testkit::wait_for([&] { return run_value() == L"\"" + dir + L"\\veldarion.exe\" /tray"; }, 5000))
        << utf8(run_value());
    EXPECT_TRUE(checked(k.window, IDC_SIGN_IN));
    click_box(k.window, IDC_SIGN_IN);
    EXPECT_TRUE(testkit::wait_for([&] { return run_value() == L"(none)"; }, 5000)) << "not removed when unticked";
    EXPECT_EQ(k.exit(), 0u);

    // The sign-in start: the notification area only.
    KeeperProcess tray(dir, L"/tray");
    HWND w = nullptr;
    // The window is hidden here, so it is found by its process id. The && keeps icon_exists from
    // being asked before there is a window.
    ASSERT_TRUE(testkit::wait_for([&] { return (w = keeper_window(tray.process.pid())) != nullptr && tray_probe::icon_exists(w, 1); }, 10000));
    EXPECT_FALSE(IsWindowVisible(w));
    // Filled in from the lookup above, before exit() is called.
    tray.window = w;
    EXPECT_EQ(tray.exit(), 0u);
}

// Throws 20000 messages at one keeper, then checks that it still ends with 0 on its exit command
// and that no sign-in value was written.
TEST(KeeperProgram, TakesAMessageStorm) {
    std::wstring dir = desk_folder(L"storm", {});
    std::wstring appdata = use_settings_folder(L"storm-appdata");
    write_file(settings_file(appdata), keeps_nothing());
    testkit::Program p("veldarion", "VELDARION Desktop");  // from the build's folder: nothing to start there is kept
    ASSERT_NE(p.window(), nullptr);
    testkit::Storm storm;
    storm.window = p.window();
    storm.count = 20000;
    storm.right_click = true;  // the menu opens on the release (WM_CONTEXTMENU)
    storm.command_ids = {IDC_END_ALL, IDM_OPEN};
    // The "keep" boxes may be pressed in any order; the "running" boxes are avoided below, because
    // ticking one starts a program.
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) storm.command_ids.push_back(static_cast<WORD>(IDC_KEEP + i));
    // Never the exit, the starts (programs in the build folder), the screen saver or the sign-in value.
    storm.avoid = {IDM_EXIT, IDC_EXIT, IDC_ABOUT, IDC_START_ALL, IDC_SAVER_SETTINGS, IDC_SAVER_TRY, IDC_SIGN_IN};
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) storm.avoid.push_back(static_cast<WORD>(IDC_RUNNING + i));
    // Windows gives the same number to each process that registers the same text, so the test gets
    // the keeper's own "show" message without sharing a constant.
    const UINT show = RegisterWindowMessageW(L"VELDARION Desktop: show");
    // The storm may hide the window, as a close does. This brings it back, and the same function
    // serves as the settle step.
    storm.unhide = [&] { PostMessageW(p.window(), show, 0, 0); };
    storm.settle = storm.unhide;
    storm.extra_messages = {{show, 0, 0, false}};
    EXPECT_TRUE(testkit::run_storm(p, storm));
    EXPECT_EQ(run_value(), L"(none)");
    EXPECT_EQ(testkit::exit_by_command(p, p.window(), IDM_EXIT), 0u);
    // Keys in the keeper's window may have pressed a screen saver button: its settings dialogs are closed,
    // so that nothing the storm started outlives the test.
    testkit::wait_for([&] {
        // Lists the dialogs afresh at each poll and cancels those it finds, until a listing comes
        // back empty. With none open it returns at the first look.
        std::vector<HWND> dialogs = windows_of(L"#32770", bin_folder());
        for (HWND d : dialogs) PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        return dialogs.empty();
    }, 10000);
}

TEST(KeeperProgram, OffersTheScreenSaversSettingsFromItsFolder) {
    std::wstring dir = desk_folder(L"saver", {L"idleveil.scr"});
    std::wstring appdata = use_settings_folder(L"saver-appdata");
    write_file(settings_file(appdata), keeps_nothing());
    KeeperProcess k(dir);
    ASSERT_NE(k.window, nullptr);
    // The message a button sends its parent when clicked, without the button's handle in the last
    // parameter.
    PostMessageW(k.window, WM_COMMAND, MAKEWPARAM(IDC_SAVER_SETTINGS, BN_CLICKED), 0);
    std::vector<HWND> dialogs;
    ASSERT_TRUE(testkit::wait_for([&] { return !(dialogs = windows_of(L"#32770", dir)).empty(); }, 15000))
        << "no settings dialog of the folder's idleveil.scr";
    PostMessageW(dialogs[0], WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testkit::wait_for([&] { return windows_of(L"#32770", dir).empty(); }, 10000));
    // This keeper has to be gone before the next one starts: there is one per session, and a
    // second would only bring the first back and end.
    EXPECT_EQ(k.exit(), 0u);

    // Without the screen saver in its folder, the status line says what is missing.
    std::wstring bare = desk_folder(L"saver-missing", {});
    KeeperProcess m(bare);
    ASSERT_NE(m.window, nullptr);
    PostMessageW(m.window, WM_COMMAND, MAKEWPARAM(IDC_SAVER_TRY, BN_CLICKED), 0);
    EXPECT_TRUE(testkit::wait_for([&] { return control_text(m.window, IDC_STATUS).find(L"idleveil.scr") != std::wstring::npos; }, 5000));
    EXPECT_EQ(m.exit(), 0u);
}

namespace {

// A settings file keeping only these programs, each at its place (x, y), the others unkept.
struct Keep {
    const char* name;
    int x, y;
};
// Starts from the default settings, unkeeps all programs, then keeps and places those given.
// write_settings makes the bytes, so the tests do not depend on the details of the file's format.
std::string keeping(std::initializer_list<Keep> kept) {
    keeper::Settings s = keeper::default_settings();
    for (auto& p : s.programs) p.kept = false;
    for (const Keep& k : kept) {
        // The name is widened character by character, which suits ASCII names. The index is used
        // as it comes, so the name has to be one from PROGRAMS.
        keeper::ProgramSettings& p = s.programs[keeper::program_index(std::u16string(k.name, k.name + strlen(k.name)))];
        p.kept = true;
        p.placed = true;
        p.state.x = k.x;
        p.state.y = k.y;
    }
    return keeper::write_settings(s);
}

int index_of(const char* name) { return keeper::program_index(std::u16string(name, name + strlen(name))); }

// Ends the window's process from outside with the given exit code, as a crash or an ended task
// would, and waits up to 5 seconds for it to be gone. It returns void because ASSERT_NE needs
// that; a failed assertion leaves this function only, and the caller goes on.
void end_with_code(HWND w, UINT code) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    ASSERT_NE(p, nullptr);
    TerminateProcess(p, code);
    WaitForSingleObject(p, 5000);
    CloseHandle(p);
}

// Compares the top left corner only; a window of another size at the same corner passes.
bool at(HWND w, int x, int y) {
    RECT r = testkit::window_rect(w);
    return r.left == x && r.top == y;
}

}  // namespace

// Needs the real waits, so it runs for more than half a minute. Three ends with code 1 are each
// answered by a later restart, the fourth by giving up; ticking "running" then starts the program
// again, and its own exit unkeeps it.
TEST(KeeperProgram, AProgramThatEndsUnexpectedlyIsStartedAgainThreeTimesThenLeftStopped) {
    std::wstring dir = desk_folder(L"restart", {L"zerohour.exe"});
    std::wstring appdata = use_settings_folder(L"restart-appdata");
    const int zero = index_of("zerohour");
    write_file(settings_file(appdata), keeping({{"zerohour", 300, 200}}));
    KeeperProcess k(dir);
    ASSERT_NE(k.window, nullptr);
    HWND w = nullptr;
    // Waits for the window and its place together. w is assigned inside the condition, and the &&
    // keeps at() from being called with a null handle.
    ASSERT_TRUE(testkit::wait_for([&] { return (w = program_window(zero, dir)) != nullptr && at(w, 300, 200); }, 20000));
    // Each end with a non-zero code (a crash, an ended task): back at its place after 1, 5 and 25 s.
    for (DWORD wait : {1000u, 5000u, 25000u}) {
        SCOPED_TRACE(wait);
        end_with_code(w, 1);
        // Read once the process has gone, so the time measured does not include ending it.
        const DWORD ended = GetTickCount();
        // find() == 0 asks for the beginning of the line. Seeing the count fall to 0 shows that
        // the keeper noticed the end, before the test looks for a new window.
        EXPECT_TRUE(testkit::wait_for([&] { return control_text(k.window, IDC_STATUS).find(L"Running 0 of the 1 kept") == 0; }, 5000))
            << utf8(control_text(k.window, IDC_STATUS));
        HWND again = nullptr;
        // The limit grows with the wait: 6 + 10, 20 and 40 seconds in the three rounds, the wait
        // itself plus 15 for the start.
        ASSERT_TRUE(testkit::wait_for([&] { return (again = program_window(zero, dir)) != nullptr && IsWindowVisible(again); }, wait + 15000))
            << "not started again";
        const DWORD back = GetTickCount() - ended;
        std::printf("[ measured ] started again %lu ms after an unexpected end (waits %lu)\n", back, wait);
        // Up to 100 ms early is allowed, so 4900 ms passes for a wait of 5000: the keeper may
        // notice the end a little before the test reads its clock.
        EXPECT_GE(back, wait - 100);
        EXPECT_TRUE(testkit::wait_for([&] { return at(again, 300, 200); }, 5000)) << "not put back";
        EXPECT_TRUE(checked(k.window, IDC_KEEP + zero));
        // The next round has to end the new process; the old handle belongs to one that is gone.
        w = again;
    }
    // The fourth within a minute of the first: stopped, and the status says so.
    end_with_code(w, 1);
    // The three waits add up to 1 + 5 + 25 = 31 seconds, which leaves room for the starts before
    // the minute is over.
    EXPECT_TRUE(testkit::wait_for([&] { return control_text(k.window, IDC_STATUS).find(L"One stopped after ending unexpectedly") != std::wstring::npos; }, 5000))
        << utf8(control_text(k.window, IDC_STATUS));
    testkit::pump(3000);
    // Four starts so far: the first one and three restarts. The 3 seconds before this line give a
    // wrong quick restart time to show.
    EXPECT_EQ(program_window(zero, dir), nullptr) << "started a fifth time";
    EXPECT_TRUE(checked(k.window, IDC_KEEP + zero)) << "still kept";
    EXPECT_FALSE(checked(k.window, IDC_RUNNING + zero));
    // Ticked "running": started afresh. An exit with code 0 is the user's own: no longer kept, not started.
    click_box(k.window, IDC_RUNNING + zero);
    ASSERT_TRUE(testkit::wait_for([&] { return (w = program_window(zero, dir)) != nullptr && IsWindowVisible(w); }, 15000));
    // The program's own exit command, so it ends by itself with code 0 and not through the keeper.
    PostMessageW(w, WM_COMMAND, keeper::PROGRAMS[zero].exit_command, 0);
    EXPECT_TRUE(testkit::wait_for([&] { return !checked(k.window, IDC_KEEP + zero); }, 10000));
    testkit::pump(2000);
    EXPECT_EQ(program_window(zero, dir), nullptr);
    EXPECT_EQ(k.exit(), 0u);
}

// The program is started first and its window is up before the keeper runs. The keeper has to take
// over that very window: the same handle must move to the saved place, and no second one may
// appear.
TEST(KeeperProgram, AProgramStartedJustBeforeTheKeeperIsPutBack) {
    std::wstring dir = desk_folder(L"just-before", {L"cupwait.exe"});
    std::wstring appdata = use_settings_folder(L"just-before-appdata");
    const int cup = index_of("cupwait");
    write_file(settings_file(appdata), keeping({{"cupwait", 410, 330}}));
    Started early(dir + L"\\cupwait.exe");
    HWND w = shown_window(cup, dir);
    ASSERT_NE(w, nullptr);
    // A check on the test itself: were the window already there, the wait below would pass with
    // the keeper doing nothing.
    ASSERT_FALSE(at(w, 410, 330)) << "opens where it was to be put back: the test shows nothing";
    KeeperProcess k(dir);
    ASSERT_NE(k.window, nullptr);
    EXPECT_TRUE(testkit::wait_for([&] { return at(w, 410, 330); }, 5000)) << "adopted where it opened";
    EXPECT_EQ(windows_of(L"QUILN Daruvez Timer", dir).size(), 1u) << "started a second time";
    EXPECT_EQ(k.exit(), 0u);
    // The keeper's exit ends the keeper alone, so the program is still running and has to be ended
    // here.
    end_programs(dir);
}

TEST(KeeperProgram, UntickingRunningWhileItStartsEndsItAsItsWindowAppears) {
    std::wstring dir = desk_folder(L"untick", {L"memload.exe"});
    std::wstring appdata = use_settings_folder(L"untick-appdata");
    write_file(settings_file(appdata), keeps_nothing());
    const int mem = index_of("memload");
    KeeperProcess k(dir);
    ASSERT_NE(k.window, nullptr);
    click_box(k.window, IDC_RUNNING + mem);  // started
    click_box(k.window, IDC_RUNNING + mem);  // and ended at once, before its window comes
    EXPECT_FALSE(checked(k.window, IDC_RUNNING + mem));
    // Gives the program time to come up. Without this the next check could pass at once, simply
    // because the window had not appeared yet.
    testkit::pump(4000);
    EXPECT_TRUE(testkit::wait_for([&] { return program_window(mem, dir) == nullptr; }, 10000)) << "it came up anyway";
    EXPECT_FALSE(checked(k.window, IDC_RUNNING + mem));
    EXPECT_EQ(k.exit(), 0u);
}

TEST(KeeperProgram, EveryMissingFileIsNamedAndItsRowSaysSo) {
    std::wstring dir = desk_folder(L"missing", {});
    std::wstring appdata = use_settings_folder(L"missing-appdata");
    write_file(settings_file(appdata), keeping({{"cupwait", 10, 10}, {"zerohour", 500, 10}, {"tileslide", 10, 400}}));
    KeeperProcess k(dir);
    ASSERT_NE(k.window, nullptr);
    std::wstring status;
    // All three names have to stand in the same reading of the status line; naming them one after
    // another would not pass.
    EXPECT_TRUE(testkit::wait_for([&] {
        status = control_text(k.window, IDC_STATUS);
        return status.find(L"cupwait.exe") != std::wstring::npos && status.find(L"zerohour.exe") != std::wstring::npos &&
               status.find(L"tileslide.exe") != std::wstring::npos;
    }, 5000)) << utf8(status);
    EXPECT_EQ(status.find(L"Running 0 of the 3 kept."), 0u) << utf8(status);
    EXPECT_EQ(k.exit(), 0u);
}

// Both folders hold the same program, so only the folder tells the two windows apart. The foreign
// one is up before the keeper starts and must come through the start, the placing and "End all"
// with the same window and the same rectangle.
TEST(KeeperProgram, TakesNoWindowOfAnotherFoldersProgram) {
    // The same program from another folder runs already: the keeper starts its own and never ends the other.
    std::wstring elsewhere = desk_folder(L"elsewhere", {L"zerohour.exe"});
    std::wstring dir = desk_folder(L"own-folder", {L"zerohour.exe"});
    std::wstring appdata = use_settings_folder(L"own-folder-appdata");
    const int zero = index_of("zerohour");
    write_file(settings_file(appdata), keeping({{"zerohour", 200, 150}}));
    Started other(elsewhere + L"\\zerohour.exe");
    HWND foreign = shown_window(zero, elsewhere);
    ASSERT_NE(foreign, nullptr);
    const RECT before = testkit::window_rect(foreign);
    KeeperProcess k(dir);
    ASSERT_NE(k.window, nullptr);
    HWND own = nullptr;
    EXPECT_TRUE(testkit::wait_for([&] { return (own = program_window(zero, dir)) != nullptr && at(own, 200, 150); }, 15000))
        << "its own program was not started and put back";
    PostMessageW(k.window, WM_COMMAND, MAKEWPARAM(IDC_END_ALL, BN_CLICKED), 0);
    EXPECT_TRUE(testkit::wait_for([&] { return program_window(zero, dir) == nullptr; }, 10000));
    // A wrongly sent end would take a moment to show, so the foreign window is looked at a second
    // later.
    testkit::pump(1000);
    EXPECT_TRUE(IsWindow(foreign)) << "End all ended another folder's program";
    const RECT after = testkit::window_rect(foreign);
    EXPECT_TRUE(EqualRect(&before, &after)) << "another folder's program was moved";
    EXPECT_EQ(k.exit(), 0u);
    end_programs(elsewhere);
}

TEST(KeeperProgram, AboutNamesTheVersionAndTheSettingsFileAndExitEndsIt) {
    std::wstring dir = desk_folder(L"about", {});
    std::wstring appdata = use_settings_folder(L"about-appdata");
    write_file(settings_file(appdata), keeps_nothing());
    KeeperProcess k(dir);
    ASSERT_NE(k.window, nullptr);
    // Where the settings are kept stands above the rows.
    EXPECT_NE(control_text(k.window, IDC_NOTICE).find(settings_file(appdata)), std::wstring::npos) << utf8(control_text(k.window, IDC_NOTICE));
    PostMessageW(k.window, WM_COMMAND, MAKEWPARAM(IDC_ABOUT, BN_CLICKED), 0);
    std::vector<HWND> boxes;
    ASSERT_TRUE(testkit::wait_for([&] { return !(boxes = windows_of(L"#32770", dir)).empty(); }, 10000)) << "no About box";
    const std::wstring v = KEEPER_VERSION;  // the suite's version, as the build gives it
    std::wstring all;
    // Read once its texts are in (the box is found as soon as it is made, its controls a moment later).
    testkit::wait_for([&] {
        // Cleared at each poll, or the texts of earlier readings would pile up in front of the new
        // ones.
        all.clear();
        // Walks the box's direct children and joins their texts, so the test need not know which
        // control holds the version and which the path.
        for (HWND c = GetWindow(boxes[0], GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            wchar_t t[1024] = L"";
            GetWindowTextW(c, t, 1024);
            all += t;
        }
        return all.find(settings_file(appdata)) != std::wstring::npos;
    }, 5000);
    EXPECT_NE(all.find(settings_file(appdata)), std::wstring::npos) << utf8(all);
    EXPECT_NE(all.find(L"VELDARION Desktop " + v), std::wstring::npos) << utf8(all) << " (version " << utf8(v) << ")";
    PostMessageW(boxes[0], WM_COMMAND, IDOK, 0);
    // The box has to be closed before the Exit button is tried.
    EXPECT_TRUE(testkit::wait_for([&] { return windows_of(L"#32770", dir).empty(); }, 10000));
    // The Exit button ends the keeper alone, cleanly.
    PostMessageW(k.window, WM_COMMAND, MAKEWPARAM(IDC_EXIT, BN_CLICKED), 0);
    // Waits on the process itself and does not call k.exit(), so that it is the button that has to
    // end the keeper.
    EXPECT_EQ(k.process.wait_exit(10000), 0u);
}
