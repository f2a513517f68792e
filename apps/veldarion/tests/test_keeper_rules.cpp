/*
 * Checks the keeper's rules through plain values, with no real window, file or clock involved.
 * Settings travel as byte strings through write_settings and read_settings, windows as Observed
 * and Rect records, and time as millisecond numbers handed in by each test. The helpers in the
 * first unnamed namespace build such inputs and compare whole records, and those in the second do
 * the same for layouts. Each test builds its own state, but inside a test the steps often depend
 * on earlier ones, above all for the pacer, the rows and the restart series. Many expected results
 * are exact boundary values, so changing a limit in the rules shows up here.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "keeper_rules.h"

using namespace keeper;

namespace {

// Writes each UTF-16 unit low byte first, so u"A" becomes 41 00, whatever the byte order of the
// machine. With mark false the two leading bytes are left out, which lets a test hand the reader
// unmarked text.
std::string utf16le(const std::u16string& text, bool mark = true) {
    std::string b = mark ? "\xFF\xFE" : "";
    for (char16_t c : text) {
        b.push_back(static_cast<char>(c & 0xFF));
        b.push_back(static_cast<char>(c >> 8));
    }
    return b;
}

// Widens the name one char to one UTF-16 unit, which is right for ASCII names only. An unknown
// name gives -1, and most callers use the result directly as an array index, so they must pass a
// name from the program table.
int index_of(const char* name) { return program_index(std::u16string(name, name + std::char_traits<char>::length(name))); }

// A settings record where every field differs from the defaults and from every other program's.
Settings unusual_settings() {
    Settings s = default_settings();
    // The fields follow different remainders of i, so a reader or writer that swaps two fields or
    // shifts by one program gives a visible difference in some record.
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        ProgramSettings& p = s.programs[i];
        p.kept = i % 2 == 0;
        p.placed = i % 3 != 2;
        // The comma makes both assignments part of the if. For i = 1 this gives x = -1900 + 317 =
        // -1583 and y = -1080 + 41 = -1039, so negative coordinates are covered too; i = 2 stays
        // unplaced and keeps its default x and y.
        if (p.placed) p.state.x = -1900 + 317 * i, p.state.y = (i % 4 == 1 ? -1080 : 0) + 41 * i;
        p.state.in_tray = i % 4 == 0;
        p.state.half = i % 5 < 2;
        p.state.topmost = i % 3 == 0;
    }
    s.programs[index_of("hourhand")].file = u"hourhand2.exe";
    s.programs[index_of("litdigits")].file = u"LitDigits3.EXE";
    return s;
}

// Compares the thirteen programs' own records only. Copies and monitors are left out, so a test
// that fills them has to check them itself.
void expect_same(const Settings& a, const Settings& b) {
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        const ProgramSettings &p = a.programs[i], &q = b.programs[i];
        SCOPED_TRACE(PROGRAMS[i].name);
        EXPECT_EQ(p.kept, q.kept);
        EXPECT_TRUE(p.file == q.file);
        EXPECT_EQ(p.placed, q.placed);
        // Coordinates count only when both sides are placed. A difference in placed itself has
        // already been reported by the line above, so skipping here hides nothing.
        if (p.placed && q.placed) {
            EXPECT_EQ(p.state.x, q.state.x);
            EXPECT_EQ(p.state.y, q.state.y);
        }
        EXPECT_EQ(p.state.in_tray, q.state.in_tray);
        EXPECT_EQ(p.state.half, q.state.half);
        EXPECT_EQ(p.state.topmost, q.state.topmost);
    }
}

}  // namespace

// Pins the numbers that are sent to the windows and the class names used to find them. A 0 stands
// for a command the program does not have, such as topmost for picturecycle.
TEST(Programs, TheThirteenWithTheirClassesAndCommands) {
    struct Row {
        const char* name;
        const char16_t* cls;
        int exit, hide, restore, half, topmost;
    } rows[] = {
        {"cellcharge", u"QUILN Battery Meter", 9999, 1000, 1001, 1010, 1020},
        {"coreload", u"QUILN CPU Meter", 9999, 1000, 1001, 1010, 1020},
        {"cupwait", u"QUILN Daruvez Timer", 9999, 1000, 1001, 1010, 1020},
        {"dropstack", u"Window", 105, 0, 0, 0, 0},
        {"hourhand", u"VELDARION Analog Clock", 40007, 40011, 40012, 40009, 40010},
        {"litdigits", u"VELDARION Digital Clock", 40007, 40011, 40012, 40009, 40010},
        {"memload", u"QUILN RAM Meter", 9999, 1000, 1001, 1010, 1020},
        {"monthleaf", u"VELDARION Calendar", 40007, 40011, 40012, 40009, 40010},
        {"picturecycle", u"PICTURECYCLE", 105, 200, 205, 201, 0},
        {"pulsegauge", u"VELDARION Synchronous Meter", 40033, 0, 0, 0, 0},
        {"tileslide", u"VELDARION 15 Puzzle", 40005, 0, 0, 0, 0},
        {"trioecho", u"QUILN Trivex Signal", 9999, 1000, 1001, 1010, 1020},
        {"zerohour", u"QUILN Nullpoint Timer", 9999, 1000, 1001, 1010, 1020},
    };
    // Together with the lookup of each name below, the equal count means that a program added to
    // the table fails here until it gets a row.
    ASSERT_EQ(std::size(rows), size_t(PROGRAM_COUNT));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int i = index_of(r.name);
        // Has to be an ASSERT: with -1 the next lines would read before the start of PROGRAMS.
        ASSERT_GE(i, 0);
        EXPECT_TRUE(std::u16string(PROGRAMS[i].window_class) == r.cls);
        EXPECT_EQ(PROGRAMS[i].exit_command, r.exit);
        // The exit command belongs to the single program, the other four to its kind. That is why
        // pulsegauge and tileslide can share four zeros and still end by 40033 and 40005.
        Commands c = commands_of(PROGRAMS[i].kind);
        EXPECT_EQ(c.hide, r.hide);
        EXPECT_EQ(c.restore, r.restore);
        EXPECT_EQ(c.half, r.half);
        EXPECT_EQ(c.topmost, r.topmost);
    }
    EXPECT_EQ(index_of("idleveil"), -1) << "the screen saver is not kept";
    EXPECT_EQ(index_of("HourHand"), index_of("hourhand"));
}

// An accepted name starts with the program's name in either letter case, ends in .exe and is a
// bare file name. Separators, a colon, a quote or a tab refuse it, and so does a space or a dot
// right before the extension. Text between name and extension may hold inner spaces and letters
// outside ASCII.
TEST(Programs, OnlyAPlainFileOfTheProgramIsOneOfItsFiles) {
    int hh = index_of("hourhand");
    struct Case {
        const char16_t* file;
        bool ok;
    } cases[] = {
        {u"hourhand.exe", true},       {u"hourhand2.exe", true},      {u"HOURHAND3.EXE", true},
        {u"hourhand brass2.exe", true}, {u"hourhand\u6642\u8A08.exe", true},
        {u"litdigits.exe", false},     {u"hourhand", false},           {u"hourhand.exe.txt", false},
        {u"..\\hourhand.exe", false},  {u"hourhand\\..\\x.exe", false}, {u"C:\\hourhand.exe", false},
        {u"hourhand/../cmd.exe", false}, {u"hourhand.exe:stream.exe", false}, {u"hourhand\".exe", false},
        {u"hourhand\t.exe", false},    {u"hourhand .exe", false},      {u"hourhand..exe", false},
        {u"", false},
    };
    // The name is narrowed to char for the failure message only, so letters outside ASCII come out
    // garbled there; the check itself uses the full name.
    for (const Case& c : cases) EXPECT_EQ(is_program_file(hh, c.file), c.ok) << std::string(c.file, c.file + std::char_traits<char16_t>::length(c.file));
    // The name is 8 + 200 + 4 = 212 units long and well formed otherwise, so only its length can
    // refuse it.
    EXPECT_FALSE(is_program_file(hh, u"hourhand" + std::u16string(200, u'x') + u".exe")) << "a very long name";
}

TEST(WindowStates, WhatEachKindRecords) {
    Observed seen;
    // Invisible is recorded as being in the tray, and an alpha of 128 as half transparent. All
    // three flags are on, so a false in the table below can only come from the kind.
    seen.x = -1500, seen.y = 20, seen.visible = false, seen.alpha = 128, seen.topmost = true;
    struct Row {
        const char* name;
        bool tray, half, topmost;
    } rows[] = {{"cellcharge", true, true, true}, {"hourhand", true, true, true},
                {"picturecycle", true, true, false}, {"dropstack", false, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A kind records just the flags it has commands for: picturecycle has no topmost command
        // and therefore reports false although the window is topmost. The position is recorded for
        // each of these kinds.
        WindowState s = state_of(PROGRAMS[index_of(r.name)].kind, seen);
        EXPECT_EQ(s.x, -1500);
        EXPECT_EQ(s.y, 20);
        EXPECT_EQ(s.in_tray, r.tray);
        EXPECT_EQ(s.half, r.half);
        EXPECT_EQ(s.topmost, r.topmost);
    }
    seen.alpha = -1;  // not readable yet: not half transparent
    EXPECT_FALSE(state_of(Kind::Gadget, seen).half);
    seen.alpha = 255;
    EXPECT_FALSE(state_of(Kind::Gadget, seen).half);
}

// Half and topmost have one command for both directions, so sending it to a window that is already
// right would switch the state off again. Hide and restore are two separate commands, chosen by
// the wanted state.
TEST(WindowStates, ACommandOnlyWhereTheStateDiffers) {
    struct Case {
        Kind kind;
        bool want_tray, want_half, want_top;
        bool visible;
        int alpha;
        bool topmost;
        // Compared as a whole vector, so the order counts as well: half, then topmost, then hide
        // or restore last. A gadget seen hidden, at alpha 128 and topmost, but wanted plain, gets
        // 1010, 1020, 1001.
        std::vector<int> expected;
    } cases[] = {
        {Kind::Gadget, false, false, false, true, 255, false, {}},
        {Kind::Gadget, true, true, true, true, 255, false, {1010, 1020, 1000}},
        {Kind::Gadget, false, false, false, false, 128, true, {1010, 1020, 1001}},
        {Kind::Gadget, true, true, true, false, 128, true, {}},
        {Kind::Gadget, false, true, false, true, -1, false, {}},  // alpha not set yet: left alone
        {Kind::Clock, true, true, true, true, 255, false, {40009, 40010, 40011}},
        {Kind::Clock, false, false, false, false, 128, true, {40009, 40010, 40012}},
        {Kind::Clock, false, true, false, true, 128, false, {}},
        {Kind::PhotoFrame, true, true, true, true, 255, false, {201, 200}},
        {Kind::PhotoFrame, false, false, false, false, 128, true, {201, 205}},
        {Kind::PositionOnly, true, true, true, true, 255, false, {}},
        {Kind::PositionOnly, false, false, false, false, 128, true, {}},
    };
    // Counts the cases only to name the failing one, numbered from 0 in table order.
    int n = 0;
    for (const Case& c : cases) {
        WindowState want;
        want.in_tray = c.want_tray, want.half = c.want_half, want.topmost = c.want_top;
        Observed seen;
        seen.visible = c.visible, seen.alpha = c.alpha, seen.topmost = c.topmost;
        EXPECT_EQ(commands_to_restore(c.kind, want, seen), c.expected) << "case " << n;
        ++n;
    }
}

TEST(Settings, EveryFieldSurvivesARoundTrip) {
    Settings s = unusual_settings();
    std::string bytes = write_settings(s);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << "UTF-16LE with its mark";
    ReadReport r;
    Settings back = read_settings(bytes, &r);
    EXPECT_TRUE(r.sound()) << r.bad_lines << " bad lines, first " << r.first_bad_line;
    expect_same(s, back);
    // Writing what was read must give the same bytes. This also catches differences expect_same
    // does not look at, and shows that writing a record twice does not change the file.
    EXPECT_EQ(write_settings(back), bytes);
}

// Unplaced is the default so that a program without a stored position can be told from one stored
// at 0, 0. Other tests rely on these values whenever a damaged or absent line has to fall back.
TEST(Settings, TheDefaultsKeepEveryProgramUnplaced) {
    Settings d = default_settings();
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        EXPECT_TRUE(d.programs[i].kept);
        EXPECT_FALSE(d.programs[i].placed);
        EXPECT_TRUE(d.programs[i].file == default_file(i));
    }
}

TEST(Settings, ADamagedFileKeepsEverythingStillReadable) {
    // Two sound sections surround the damage. Each holds values that differ from the defaults, so
    // they can only come from having been read.
    const std::u16string good =
        u"[zerohour]\r\nkept=0\r\nx=-1700\r\ny=-900\r\nhalf=1\r\n"
        u"[hourhand]\r\nfile=hourhand2.exe\r\nx=10\r\ny=20\r\ntray=1\r\n";
    struct Case {
        const char* what;
        std::u16string insert;  // put between the two sections
        // Counts refused lines, not damaged sections. For an unknown program only the heading
        // counts: [notepad] with two lines below it gives 1. In the huge coordinates case both x
        // and y = 40000 are out of range and give 2, while kept=0 is accepted.
        int bad_lines;
    } cases[] = {
        {"nothing wrong", u"", 0},
        {"an unknown program", u"[notepad]\r\nkept=1\r\nx=5\r\n", 1},
        {"huge coordinates", u"[cellcharge]\r\nx=99999999999\r\ny=40000\r\nkept=0\r\n", 2},
        {"a very long line", u"[memload]\r\nfile=memload" + std::u16string(5000, u'x') + u".exe\r\nkept=0\r\n", 1},
        {"values that are not numbers", u"[coreload]\r\nx=12px\r\ny=\r\ntray=yes\r\nkept=0\r\n", 3},
        {"a file in another folder", u"[litdigits]\r\nfile=..\\..\\Windows\\system32\\cmd.exe\r\nkept=0\r\n", 1},
        {"unknown keys and junk", u"[cupwait]\r\ncolour=red\r\n\x01\x02\x03garbage\r\n[broken\r\nkept=0\r\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cuts the good text right before [hourhand] and puts the damage there. The section after
        // it must still read in full, which shows that the damage does not reach past the next
        // heading.
        std::u16string text = good.substr(0, good.find(u"[hourhand]")) + c.insert + good.substr(good.find(u"[hourhand]"));
        ReadReport r;
        Settings s = read_settings(utf16le(text), &r);
        EXPECT_EQ(r.bad_lines, c.bad_lines);
        const ProgramSettings& z = s.programs[index_of("zerohour")];
        EXPECT_FALSE(z.kept);
        EXPECT_TRUE(z.placed);
        EXPECT_EQ(z.state.x, -1700);
        EXPECT_EQ(z.state.y, -900);
        EXPECT_TRUE(z.state.half);
        const ProgramSettings& h = s.programs[index_of("hourhand")];
        EXPECT_TRUE(h.file == u"hourhand2.exe");
        EXPECT_EQ(h.state.x, 10);
        EXPECT_EQ(h.state.y, 20);
        EXPECT_TRUE(h.state.in_tray);
    }
    // What was damaged keeps its default; the good lines of the same section still count.
    Settings s = read_settings(utf16le(u"[cellcharge]\r\nx=99999999999\r\ny=40\r\nkept=0\r\n"));
    EXPECT_FALSE(s.programs[index_of("cellcharge")].placed) << "x alone is no place";
    EXPECT_FALSE(s.programs[index_of("cellcharge")].kept);
    // A later damaged value does not undo an earlier good one.
    s = read_settings(utf16le(u"[cellcharge]\r\nx=-150\r\ny=40\r\nx=99999999999\r\ny=abc\r\n"));
    EXPECT_TRUE(s.programs[index_of("cellcharge")].placed);
    EXPECT_EQ(s.programs[index_of("cellcharge")].state.x, -150);
    EXPECT_EQ(s.programs[index_of("cellcharge")].state.y, 40);
    // A refused file name leaves the program's default name standing, so no part of the refused
    // path ends up in the settings.
    s = read_settings(utf16le(u"[litdigits]\r\nfile=..\\cmd.exe\r\n"));
    EXPECT_TRUE(s.programs[index_of("litdigits")].file == u"litdigits.exe");
    s = read_settings(utf16le(u"[memload]\r\nfile=memload" + std::u16string(5000, u'x') + u".exe\r\n"));
    EXPECT_TRUE(s.programs[index_of("memload")].file == u"memload.exe");
}

TEST(Settings, EmptyGarbageAndCutFilesGiveDefaultsAndSayWhy) {
    ReadReport r;
    // Empty input is reported as empty, with all programs missing, and yields the same settings as
    // a first start would.
    Settings s = read_settings("", &r);
    EXPECT_TRUE(r.empty);
    EXPECT_EQ(r.missing_programs, PROGRAM_COUNT);
    expect_same(s, default_settings());

    // The fixed seed gives the same 3000 bytes on each run, since the standard defines the
    // sequence of mt19937. A failure can therefore be repeated.
    std::mt19937 random(7);
    std::string junk(3000, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    s = read_settings(junk, &r);
    EXPECT_TRUE(r.not_text);
    EXPECT_FALSE(r.sound());
    expect_same(s, default_settings());

    // A file cut anywhere (a crash in the middle of someone else's write): every line before the cut is
    // kept, whatever is cut gives its defaults, nothing ends the reading.
    const Settings full = unusual_settings();
    const std::string bytes = write_settings(full);
    const Settings defaults = default_settings();
    // Runs from no bytes to all of them, one byte at a time, so cuts fall inside the mark, between
    // the halves of a unit, and inside names, numbers and line ends.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        ReadReport cr;
        Settings part = read_settings(bytes.substr(0, cut), &cr);
        // Only the whole file has to be sound. For shorter ones the report is left open, and just
        // the values are checked.
        if (cut == bytes.size()) {
            EXPECT_TRUE(cr.sound());
        }
        for (int i = 0; i < PROGRAM_COUNT; ++i) {
            const ProgramSettings &p = part.programs[i], &f = full.programs[i], &d = defaults.programs[i];
            SCOPED_TRACE(std::string(PROGRAMS[i].name) + " cut at " + std::to_string(cut));
            EXPECT_TRUE(p.kept == f.kept || p.kept == d.kept);
            EXPECT_TRUE(p.file == f.file || p.file == d.file);
            EXPECT_TRUE(p.state.in_tray == f.state.in_tray || p.state.in_tray == d.state.in_tray);
            // A cut number must not pass for a shorter one. If x=-1583 is cut to x=-15, the
            // program may stay unplaced but may not be placed at -15, so once placed is set both
            // coordinates must be the full ones.
            if (p.placed) {
                EXPECT_TRUE(f.placed);
                EXPECT_EQ(p.state.x, f.state.x);
                EXPECT_EQ(p.state.y, f.state.y);
            }
        }
    }
    // Cut at an odd byte: the half unit is dropped, the rest reads.
    std::string odd = bytes.substr(0, bytes.size() - 1);
    Settings o = read_settings(odd, &r);
    EXPECT_EQ(o.programs[index_of("zerohour")].kept, full.programs[index_of("zerohour")].kept);
    EXPECT_EQ(o.programs[index_of("cellcharge")].state.x, full.programs[index_of("cellcharge")].state.x);
}

TEST(Settings, OtherEncodingsOfTheSameText) {
    const char* text = "[tileslide]\r\nkept=0\r\nx=-300\r\ny=120\r\n[hourhand]\r\nfile=hourhand2.exe\r\n";
    std::u16string wide(text, text + std::char_traits<char>::length(text));
    std::string be = "\xFE\xFF";
    for (char16_t c : wide) be.push_back(static_cast<char>(c >> 8)), be.push_back(static_cast<char>(c & 0xFF));
    // In order: UTF-16LE with its mark, the same without a mark, UTF-16BE with its mark, plain
    // bytes without a mark, and UTF-8 with its mark. The second and fourth have nothing at the
    // start to tell them apart, so the reader has to go by the content.
    const std::string forms[] = {utf16le(wide), utf16le(wide, false), be, text, std::string("\xEF\xBB\xBF") + text};
    for (const std::string& f : forms) {
        ReadReport r;
        Settings s = read_settings(f, &r);
        const ProgramSettings& t = s.programs[index_of("tileslide")];
        EXPECT_FALSE(t.kept);
        EXPECT_EQ(t.state.x, -300);
        EXPECT_EQ(t.state.y, 120);
        EXPECT_TRUE(s.programs[index_of("hourhand")].file == u"hourhand2.exe");
        EXPECT_EQ(r.bad_lines, 0);
        // The text names two programs, so the other eleven count as missing. That is counted apart
        // from bad lines, which stay at 0.
        EXPECT_EQ(r.missing_programs, PROGRAM_COUNT - 2);
    }
}

// ---- layout ------------------------------------------------------------------------------------------

namespace {

// Bit i of the mask chooses program i, and the sizes come out in ascending program order. A window
// number in a failure message is therefore a position among the chosen ones, not a program index.
// The shift binds tighter than the &, so the test reads mask & (1u << i).
std::vector<Size> sizes_of(unsigned mask, bool framed) {
    std::vector<Size> out;
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        if (!(mask & 1u << i)) continue;
        Size s = {PROGRAMS[i].width, PROGRAMS[i].height};
        // The games' windows have a caption and a border around the size they give.
        if (framed && PROGRAMS[i].kind == Kind::PositionOnly && std::string(PROGRAMS[i].name) != "dropstack")
            s.width += 8, s.height += 34;
        out.push_back(s);
    }
    return out;
}

::testing::AssertionResult inside(const std::vector<Rect>& rects, const std::vector<Size>& sizes, const Rect& work) {
    // The layout may move windows but not resize them, so each rectangle is held against the size
    // of the same index. The result must keep the order of the input.
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        if (r.width() != sizes[i].width || r.height() != sizes[i].height)
            return ::testing::AssertionFailure() << "window " << i << " resized";
        // Right and bottom lie one past the last pixel, so a window ending exactly at work.right
        // is still inside.
        if (r.left < work.left || r.top < work.top || r.right > work.right || r.bottom > work.bottom)
            return ::testing::AssertionFailure() << "window " << i << " at (" << r.left << ", " << r.top << ") leaves the work area";
    }
    return ::testing::AssertionSuccess();
}

// Adds up pairs, so a spot shared by three windows counts three times. The callers only ask
// whether the sum is zero, and for that the pairs are enough.
std::int64_t total_overlap(const std::vector<Rect>& rects) {
    std::int64_t t = 0;
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) t += overlap_area(rects[i], rects[j]);
    return t;
}

}  // namespace

TEST(Layout, OnFullHdEverySetOfTheThirteenFitsWithoutOverlap) {
    const Rect work = {0, 0, 1920, 1080};
    const Rect with_taskbar = {0, 0, 1920, 1040};
    for (bool framed : {false, true}) {
        // With thirteen programs this runs through 8191 non-empty sets, each framed and unframed
        // on two work areas, which makes 32764 layouts. The asserts stop at the first failure
        // instead of reporting thousands.
        for (unsigned mask = 1; mask < 1u << PROGRAM_COUNT; ++mask) {
            std::vector<Size> sizes = sizes_of(mask, framed);
            for (const Rect& w : {work, with_taskbar}) {
                std::vector<Rect> r = lay_out(sizes, w);
                ASSERT_TRUE(inside(r, sizes, w)) << "set " << mask;
                ASSERT_EQ(total_overlap(r), 0) << "set " << mask << (framed ? " framed" : "") << " on " << w.bottom;
            }
        }
    }
}

TEST(Layout, OnXgaNoWindowIsHiddenAndWhatFitsDoesNotOverlap) {
    const Rect work = {0, 0, 1024, 768};
    int overlapped_sets = 0;
    // The crowded sets (eleven windows or more) all, and a spread of the others.
    for (unsigned mask = 1; mask < 1u << PROGRAM_COUNT; ++mask) {
        // Skips a set only if it has fewer than eleven windows and its mask is no multiple of 29.
        // The 92 sets of eleven, twelve or thirteen windows are thus all tried.
        if (__builtin_popcount(mask) < 11 && mask % 29) continue;
        std::vector<Size> sizes = sizes_of(mask, true);
        std::vector<Rect> r = lay_out(sizes, work);
        ASSERT_TRUE(inside(r, sizes, work)) << "set " << mask;
        // Overlap is allowed here, but no single other window may cover a whole one, because then
        // there would be nothing left to click. Each pair is looked at by itself; the area left by
        // several windows together is what uncovered_area measures.
        for (size_t i = 0; i < r.size(); ++i)
            for (size_t j = 0; j < r.size(); ++j)
                ASSERT_TRUE(i == j || overlap_area(r[i], r[j]) < std::int64_t(r[i].width()) * r[i].height())
                    << "set " << mask << ": window " << i << " hidden whole under window " << j;
        // Adds 1 for a set with some overlap. The check at the end that this is above 0 makes sure
        // the crowded case was really met.
        overlapped_sets += total_overlap(r) > 0;
    }
    // Sets that clearly fit: side by side by hand.
    const char* fitting[][4] = {{"monthleaf", "hourhand", nullptr},
                                {"monthleaf", "cellcharge", "hourhand", nullptr},
                                {"coreload", "zerohour", "cellcharge", nullptr},
                                {"dropstack", "picturecycle", "hourhand", nullptr}};
    for (auto& set : fitting) {
        unsigned mask = 0;
        // Each list ends with nullptr, and its names become bits of the mask. The order in a list
        // therefore does not matter.
        for (int k = 0; set[k]; ++k) mask |= 1u << index_of(set[k]);
        EXPECT_EQ(total_overlap(lay_out(sizes_of(mask, true), work)), 0) << set[0] << " and the others";
    }
    std::vector<Rect> all = lay_out(sizes_of((1u << PROGRAM_COUNT) - 1, true), work);
    EXPECT_GT(total_overlap(all), 0) << "thirteen windows cannot fit on 1024x768";
    EXPECT_GT(overlapped_sets, 0);
}

TEST(Layout, UncoveredAreaCountsAPartCoveredTwiceOnce) {
    // All other rectangles count as cover, before and after the one asked for. For index 2 the
    // single overlaps are 9000, 4000 and 4000, together more than its own area of 10000, so
    // subtracting them one by one would go below zero.
    std::vector<Rect> r = {{0, 0, 100, 100}, {50, 0, 150, 100}, {60, 0, 160, 100}, {0, 0, 100, 100}};
    EXPECT_EQ(uncovered_area(r, 2), 100 * 10 - 0 + 0);   // 150..160 only
    EXPECT_EQ(uncovered_area(r, 0), 0);                  // the last one covers it whole
    r.pop_back();
    // Without the duplicate only the strip from 0 to 50 of the first rectangle stays free. The
    // second is still covered whole, by its two neighbours together and by neither alone.
    EXPECT_EQ(uncovered_area(r, 0), 50 * 100);
    EXPECT_EQ(uncovered_area(r, 1), 0);
}

TEST(Monitors, APlaceOnNoMonitorMovesOntoTheNearest) {
    // The first rectangle of a monitor is its whole area, the second the work area without the
    // taskbar. The left monitor has negative x and starts at y = 56, so code that takes 0, 0 for
    // the corner of everything fails here.
    const Monitor primary = {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
    const Monitor left = {{-1280, 56, 0, 1080}, {-1280, 56, 0, 1080}};
    // A place is kept if at least 32 pixels show each way on a monitor's whole area: the corner at
    // y = 1048 lies below the work area's 1040 and still counts. Otherwise it moves the least
    // distance into the nearest work area, so on 1024 by 738 a window of 240 by 320 ends at 784,
    // 418. One that is too large goes to the top left corner with its size kept.
    struct Case {
        const char* what;
        std::vector<Monitor> monitors;
        Rect place;
        Rect expected;
    } cases[] = {
        {"on the primary", {primary}, {100, 200, 340, 520}, {100, 200, 340, 520}},
        {"on the left monitor, negative", {primary, left}, {-1000, 300, -760, 620}, {-1000, 300, -760, 620}},
        {"left monitor removed", {primary}, {-1000, 300, -760, 620}, {0, 300, 240, 620}},
        {"above the left monitor", {primary, left}, {-1000, -400, -760, -80}, {-1000, 56, -760, 376}},
        {"resolution lowered", {{{0, 0, 1024, 768}, {0, 0, 1024, 738}}}, {1600, 900, 1840, 1220}, {784, 418, 1024, 738}},
        {"a 32 pixel corner still shows", {primary}, {1888, 1048, 2128, 1368}, {1888, 1048, 2128, 1368}},
        {"a 31 pixel strip is not enough", {primary}, {1889, 100, 2129, 420}, {1680, 100, 1920, 420}},
        {"far away", {primary, left}, {-30000, 29000, -29760, 29320}, {-1280, 760, -1040, 1080}},
        {"larger than the work area", {{{0, 0, 800, 600}, {0, 0, 800, 570}}}, {-2000, 0, -1000, 800}, {0, 0, 1000, 800}},
    };
    for (const Case& c : cases) {
        Rect got = bring_onto_monitors(c.place, c.monitors);
        EXPECT_TRUE(got.left == c.expected.left && got.top == c.expected.top && got.right == c.expected.right &&
                    got.bottom == c.expected.bottom)
            << c.what << ": (" << got.left << ", " << got.top << ", " << got.right << ", " << got.bottom << ")";
    }
}

// ---- saving ---------------------------------------------------------------------------------------------

TEST(Saving, SoonAfterAChangeAndDuringALongDrag) {
    // A save falls due once no change has come for QUIET_MS, or LATEST_MS after the first unsaved
    // change, whichever is earlier. Calling saved clears both waits, and without a change nothing
    // is due however late it gets.
    SavePacer p;
    EXPECT_FALSE(p.due(0));
    p.changed(1000);
    EXPECT_FALSE(p.due(1000 + SavePacer::QUIET_MS - 1));
    EXPECT_TRUE(p.due(1000 + SavePacer::QUIET_MS));
    p.saved();
    EXPECT_FALSE(p.due(100000));
    // A window that moves every 100 ms is saved LATEST_MS after its first move, not only when it stops.
    for (int t = 0; t <= 5000; t += 100) {
        // The change is reported at the very moment that due is asked about, so the quiet wait has
        // just begun again. Only the limit counted from the first move can make the save due.
        p.changed(10000 + t);
        if (p.due(10000 + t)) {
            EXPECT_EQ(t, SavePacer::LATEST_MS);
            p.saved();
            break;
        }
    }
    // Fails if the loop ran out without a save, in which case the check of t inside it would never
    // have run.
    EXPECT_FALSE(p.pending());
    EXPECT_LE(SavePacer::LATEST_MS, 3000) << "a crash loses at most the last few seconds";
}

TEST(Saving, AChangeIsAnyFieldThatDiffers) {
    WindowState a;
    a.x = 5, a.y = -7;
    WindowState b = a;
    EXPECT_FALSE(a != b);
    // Each flag is flipped alone against an otherwise equal state, so a comparison that leaves one
    // out is found. A new flag in WindowState needs an entry here.
    bool WindowState::*flags[] = {&WindowState::in_tray, &WindowState::half, &WindowState::topmost};
    for (auto f : flags) {
        WindowState c = a;
        c.*f = !(c.*f);
        EXPECT_TRUE(a != c);
    }
    b.x = 6;
    EXPECT_TRUE(a != b);
    // Copies a back first, so that y is the only difference and the changed x of the step before
    // cannot hide a missing comparison.
    b = a, b.y = -8;
    EXPECT_TRUE(a != b);
}

// ---- copies as rows ----------------------------------------------------------------------------------

TEST(Rows, EachFileThatRunsHasARowOfItsOwn) {
    // Rows 0 to PROGRAM_COUNT - 1 are the programs' own, and copies follow in the order they were
    // added. A row number is thus an index that shifts when an earlier copy is removed.
    Settings s = default_settings();
    const int hour = index_of("hourhand"), lit = index_of("litdigits");
    // Holds one flag for each program, not for each row. It is passed in because a program's own
    // row may only take over a new file while that program is not running.
    std::vector<bool> running(PROGRAM_COUNT, false);
    running[hour] = running[lit] = true;
    // The program's own file is its own row, whatever the case of its letters.
    EXPECT_EQ(row_for_running_file(s, hour, u"HourHand.exe", running), hour);
    // Further files of a running, kept program: a row each, kept, in the order they came; the same file again
    // is the same row.
    const int h2 = row_for_running_file(s, hour, u"hourhand2.exe", running);
    const int h3 = row_for_running_file(s, hour, u"hourhand3.exe", running);
    const int l3 = row_for_running_file(s, lit, u"litdigits3.exe", running);
    EXPECT_EQ(h2, PROGRAM_COUNT);
    EXPECT_EQ(h3, PROGRAM_COUNT + 1);
    EXPECT_EQ(l3, PROGRAM_COUNT + 2);
    EXPECT_EQ(row_for_running_file(s, hour, u"HOURHAND3.EXE", running), h3);
    EXPECT_TRUE(row_settings(s, h3).kept);
    EXPECT_EQ(program_of_row(s, l3), lit);
    // Shown under their program.
    std::vector<int> order = shown_order(s);
    // The shown order differs from the row numbers: each copy stands right after its program, so
    // litdigits moves down by the two hourhand copies above it.
    ASSERT_EQ(order.size(), size_t(PROGRAM_COUNT + 3));
    EXPECT_EQ(order[hour], hour);
    EXPECT_EQ(order[hour + 1], h2);
    EXPECT_EQ(order[hour + 2], h3);
    EXPECT_EQ(order[hour + 3], lit);
    EXPECT_EQ(order[hour + 4], l3);
    // A program's own row that is neither kept nor running takes a new file (the brass clock instead of the
    // plain one); one that is kept, or running, does not.
    const int cup = index_of("cupwait");
    s.programs[cup].kept = false;
    // No new row is made here: the own row changes its file and stays not kept, so seeing a
    // program run does not by itself make it a kept one.
    EXPECT_EQ(row_for_running_file(s, cup, u"cupwait-tea.exe", running), cup);
    EXPECT_TRUE(s.programs[cup].file == u"cupwait-tea.exe");
    EXPECT_FALSE(s.programs[cup].kept);
    // Not a file of the program; no more copies than the limit.
    EXPECT_EQ(row_for_running_file(s, hour, u"litdigits4.exe", running), -1);
    // Builds a new name each round, with k % 26 as the first letter and k / 26 as the second: k =
    // 0 gives litdigits-aa.exe and k = 26 gives litdigits-ab.exe. A refused name has to stop the
    // test, since the row count would no longer grow and the loop would not end.
    for (int k = 0; row_count(s) < PROGRAM_COUNT + COPY_LIMIT; ++k)
        ASSERT_GE(row_for_running_file(s, lit, u"litdigits-" + std::u16string(1, char16_t(u'a' + k % 26)) +
                                                   std::u16string(1, char16_t(u'a' + k / 26)) + u".exe", running), 0);
    EXPECT_EQ(row_for_running_file(s, lit, u"litdigits-last.exe", running), -1);
    // A copy's row goes; the program's own rows stay.
    const int before = row_count(s);
    // Removing h2 moves the later copies down by one, so hourhand3.exe is now at PROGRAM_COUNT and
    // the number in h3 is out of date. The call for the program's own row changes nothing, which
    // is why the count drops by one only.
    remove_row(s, h2);
    remove_row(s, hour);
    EXPECT_EQ(row_count(s), before - 1);
    EXPECT_EQ(row_of_file(s, hour, u"hourhand3.exe"), PROGRAM_COUNT);
}

TEST(Rows, CopiesAndMonitorsSurviveTheFileAndTodaysFileReadsAsItStands) {
    Settings s = unusual_settings();
    CopySettings c;
    c.program = index_of("hourhand");
    c.settings.file = u"hourhand3.exe";
    c.settings.kept = true;
    c.settings.placed = true;
    c.settings.state.x = 1610, c.settings.state.y = -40;
    c.settings.state.topmost = true;
    s.copies.push_back(c);
    c.program = index_of("litdigits");
    // Clears what the first copy set, so its position and topmost flag do not carry over into the
    // second, which has to stay unplaced.
    c.settings = ProgramSettings();
    c.settings.file = u"litdigits.exe";  // the program's own file is held by its row as "LitDigits3.EXE"
    c.settings.kept = false;
    c.settings.state.in_tray = true;
    s.copies.push_back(c);
    s.monitors = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{-1280, 56, 0, 1080}, {-1280, 56, 0, 1080}}};
    ReadReport r;
    Settings back = read_settings(write_settings(s), &r);
    EXPECT_TRUE(r.sound()) << r.bad_lines << " bad lines, the first " << r.first_bad_line;
    expect_same(s, back);
    ASSERT_EQ(back.copies.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const ProgramSettings &a = s.copies[k].settings, &b = back.copies[k].settings;
        EXPECT_EQ(back.copies[k].program, s.copies[k].program);
        EXPECT_TRUE(a.file == b.file);
        EXPECT_EQ(a.kept, b.kept);
        EXPECT_EQ(a.placed, b.placed);
        // The whole state is compared only for a placed copy, as the coordinates of an unplaced
        // one mean nothing. The tray flag gets its own check below, because the second copy is
        // unplaced but in the tray.
        EXPECT_TRUE(a.state == b.state || !a.placed);
        EXPECT_EQ(a.state.in_tray, b.state.in_tray);
    }
    ASSERT_EQ(back.monitors.size(), 2u);
    EXPECT_EQ(back.monitors[1].area.left, -1280);
    EXPECT_EQ(back.monitors[1].work.top, 56);
    EXPECT_EQ(back.monitors[0].work.bottom, 1040);

    // A file as the keeper wrote it before copies: one row a program, no monitors, nothing unread.
    const std::u16string old = u"[keeper]\r\nversion=1\r\n\r\n[hourhand]\r\nkept=1\r\nfile=hourhand2.exe\r\nx=10\r\ny=20\r\n";
    Settings o = read_settings(utf16le(old), &r);
    EXPECT_EQ(r.bad_lines, 0);
    EXPECT_TRUE(o.copies.empty());
    EXPECT_TRUE(o.monitors.empty());
    EXPECT_TRUE(o.programs[index_of("hourhand")].file == u"hourhand2.exe");

    // Copies that cannot be rows: another program's file, the program's own file again, one twice, a file
    // key inside a copy, a monitor with no area; each a bad line, the rest read.
    const std::u16string odd = u"[hourhand]\r\nfile=hourhand2.exe\r\n[hourhand2.exe]\r\nkept=1\r\n[hourhand3.exe]\r\nx=5\r\ny=6\r\n"
                               u"[HOURHAND3.EXE]\r\n[hourhand4.exe]\r\nfile=hourhand5.exe\r\n[notepad.exe]\r\n[keeper]\r\n"
                               u"monitor=0,0,0,0,0,0,0,0\r\nmonitor=0,0,800,600,0,0,800,570\r\nmonitor=1,2,3\r\n";
    Settings d = read_settings(utf16le(odd), &r);
    // A copy takes its name from its heading, so hourhand4.exe remains although the file= line
    // below it is refused. The repeated heading in capitals makes no second copy and leaves the
    // position of the first alone.
    ASSERT_EQ(d.copies.size(), 2u);  // hourhand3.exe and hourhand4.exe
    EXPECT_TRUE(d.copies[0].settings.file == u"hourhand3.exe");
    EXPECT_TRUE(d.copies[0].settings.placed);
    EXPECT_EQ(d.copies[0].settings.state.y, 6);
    EXPECT_TRUE(d.copies[1].settings.file == u"hourhand4.exe");
    ASSERT_EQ(d.monitors.size(), 1u);
    EXPECT_EQ(d.monitors[0].work.bottom, 570);
    // [HOURHAND3.EXE] twice, file= in a copy, [notepad.exe] and two monitors; [hourhand2.exe] is the file of
    // the program's own row, which is that row and no copy.
    EXPECT_EQ(r.bad_lines, 5);
}

// ---- the watch ------------------------------------------------------------------------------------------

TEST(Watch, AWindowFoundIsPutBackUnlessItRanWellBeforeTheKeeper) {
    // A program that is not kept is only watched, whatever else is true. For a kept one a fresh
    // tick wins and adopts the window where it stands. Otherwise the stored place is restored,
    // unless the program began more than RECENT_MS before the keeper.
    struct Case {
        bool kept, started_here, just_ticked;
        // Counted back from the keeper's start: 9000 means nine seconds before it, and a negative
        // value means the program began while the keeper was already running.
        std::int64_t began_before_ms;
        Take expected;
    } cases[] = {
        {false, false, false, 60000, Take::Watch},
        {false, true, false, 0, Take::Watch},
        {true, true, false, -5000, Take::Restore},       // started by the keeper
        {true, false, false, 9000, Take::Restore},       // from the Startup folder, a moment before the keeper
        {true, false, false, RECENT_MS, Take::Restore},
        {true, false, false, RECENT_MS + 1, Take::Adopt},  // running well before: where the user has it now
        {true, false, false, -30000, Take::Restore},     // started by hand while the keeper runs
        {true, false, true, -30000, Take::Adopt},        // "keep" ticked for one that runs
        {true, false, true, 0, Take::Adopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(take_found(c.kept, c.started_here, c.just_ticked, c.began_before_ms), c.expected)
            << c.kept << c.started_here << c.just_ticked << " " << c.began_before_ms;
}

TEST(Watch, RestartsAfterOneFiveAndTwentyFiveSecondsThenStaysStopped) {
    // Each failure returns the wait before the next start in milliseconds, or -1 for no further
    // start. Three failures are answered with a wait, and the fourth of the same series stops the
    // program.
    Restarts r;
    EXPECT_EQ(r.failed(100000), 1000);
    EXPECT_EQ(r.failed(102000), 5000);
    EXPECT_EQ(r.failed(108000), 25000);
    EXPECT_FALSE(r.stopped());
    // Exactly SERIES_MS after the first failure still belongs to the series, and one millisecond
    // more begins a new one, as the last case below shows.
    EXPECT_EQ(r.failed(100000 + Restarts::SERIES_MS), -1);  // the fourth within a minute of the first
    EXPECT_TRUE(r.stopped());
    // Time alone does not lift the stop, even though this failure comes long after the series.
    // Only reset does, and the waits then begin again at one second.
    EXPECT_EQ(r.failed(900000), -1) << "stopped until the user starts it";
    r.reset();
    EXPECT_EQ(r.failed(900000), 1000);
    // Ends a minute apart are no series: each is the first of its own.
    Restarts slow;
    for (std::int64_t t = 0; t < 10 * 70000; t += 70000) ASSERT_EQ(slow.failed(t), 1000) << t;
    // A series that began more than a minute before starts anew.
    Restarts late;
    // Three failures use up all the waits, so the next would stop the program if it still belonged
    // to the series. Being outside it, it gets the first wait again and the count restarts at 1.
    late.failed(0), late.failed(2000), late.failed(8000);
    EXPECT_EQ(late.failed(Restarts::SERIES_MS + 1), 1000);
    EXPECT_EQ(late.failures(), 1);
}
