/*
 * Turns plain values into decisions about the programs' windows, touching no system call and
 * keeping no state outside the save timer. The program table ties everything together: its index
 * picks a program's settings, and its kind picks the menu commands through which a window's state
 * is recorded and later restored. Settings text is decoded, split into lines and laid over the
 * defaults, while writing produces only what reading accepts. The layout tries several placement
 * orders, keeps the best and repairs it if a window ends up wholly covered. The save timer relies
 * on its caller to report each change and each finished save.
 */
#include "keeper_rules.h"

#include <algorithm>
#include <numeric>

namespace keeper {

// The one place that maps a kind to its commands; the values stand in the order hide, restore,
// half, topmost. A 0 switches the matching state off in both state_of and commands_to_restore, so
// recording and restoring agree on what a kind can do.
Commands commands_of(Kind kind) {
    switch (kind) {
    case Kind::Gadget: return {1000, 1001, 1010, 1020};
    case Kind::Clock: return {40011, 40012, 40009, 40010};
    case Kind::PhotoFrame: return {200, 205, 201, 0};
    case Kind::PositionOnly: break;
    }
    return {0, 0, 0, 0};
}

// The index here is also the index into Settings::programs, but the settings file identifies
// programs by name, so its sections may stand in any order. Names must stay lower case: the
// comparison lowers only the text it is given, not the name from this table.
const std::array<ProgramInfo, PROGRAM_COUNT> PROGRAMS = {{
    {"cellcharge", u"QUILN Battery Meter", Kind::Gadget, 9999, 214, 152},
    {"coreload", u"QUILN CPU Meter", Kind::Gadget, 9999, 420, 256},
    {"cupwait", u"QUILN Daruvez Timer", Kind::Gadget, 9999, 360, 177},
    {"dropstack", u"Window", Kind::PositionOnly, 105, 344, 460},
    {"hourhand", u"VELDARION Analog Clock", Kind::Clock, 40007, 240, 320},
    {"litdigits", u"VELDARION Digital Clock", Kind::Clock, 40007, 320, 240},
    {"memload", u"QUILN RAM Meter", Kind::Gadget, 9999, 340, 200},
    {"monthleaf", u"VELDARION Calendar", Kind::Clock, 40007, 640, 480},
    {"picturecycle", u"PICTURECYCLE", Kind::PhotoFrame, 105, 280, 376},
    {"pulsegauge", u"VELDARION Synchronous Meter", Kind::PositionOnly, 40033, 320, 240},
    {"tileslide", u"VELDARION 15 Puzzle", Kind::PositionOnly, 40005, 288, 304},
    {"trioecho", u"QUILN Trivex Signal", Kind::Gadget, 9999, 320, 240},
    {"zerohour", u"QUILN Nullpoint Timer", Kind::Gadget, 9999, 400, 300},
}};

static char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Tests only that b stands in a at from, so a may go on after it; callers that need the whole text
// equal must compare lengths too. A text that ends too early is a mismatch, not an overrun.
static bool equal_ascii_nocase(const std::u16string& a, size_t from, const char* b) {
    for (size_t i = 0; b[i]; ++i)
        if (from + i >= a.size() || lower(a[from + i]) != static_cast<char16_t>(b[i])) return false;
    return true;
}

static std::u16string widen(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

// The length test makes this an exact match: "HourHand" is found, while "hourhand2" is not,
// although is_program_file accepts hourhand2.exe for the same program.
int program_index(const std::u16string& name) {
    for (int i = 0; i < PROGRAM_COUNT; ++i)
        if (name.size() == std::char_traits<char>::length(PROGRAMS[i].name) && equal_ascii_nocase(name, 0, PROGRAMS[i].name))
            return i;
    return -1;
}

std::u16string default_file(int program) { return widen(PROGRAMS[program].name) + u".exe"; }

bool is_program_file(int program, const std::u16string& file) {
    if (program < 0 || program >= PROGRAM_COUNT) return false;
    const char* name = PROGRAMS[program].name;
    const size_t n = std::char_traits<char>::length(name);
    // The lower bound keeps the name and the extension from sharing characters and keeps size() -
    // 4 from wrapping below zero. For hourhand (8 letters) the shortest file accepted has 12
    // characters.
    if (file.size() < n + 4 || file.size() > 100) return false;
    if (!equal_ascii_nocase(file, 0, name) || !equal_ascii_nocase(file, file.size() - 4, ".exe")) return false;
    for (char16_t c : file) {
        if (c < 0x20 || c == 0x7F) return false;
        if (std::u16string(u"\\/:*?\"<>|").find(c) != std::u16string::npos) return false;
    }
    // Trailing dots and blanks before the extension are dropped by the file system: "hourhand .exe".
    char16_t before = file[file.size() - 5];
    return file.size() == n + 4 || (before != u'.' && before != u' ');
}

// ---- window states ----------------------------------------------------------------------------------

WindowState state_of(Kind kind, const Observed& seen) {
    const Commands c = commands_of(kind);
    WindowState s;
    s.x = seen.x;
    s.y = seen.y;
    // A window that is not visible counts as in the notification area only when its kind can be
    // hidden there by command; for other kinds the flag stays false.
    s.in_tray = c.hide && !seen.visible;
    // An alpha of -1 (unreadable) and one of 255 (opaque) both record false; only 0 to 254 counts
    // as half transparent.
    s.half = c.half && seen.alpha >= 0 && seen.alpha < 255;
    s.topmost = c.topmost && seen.topmost;
    return s;
}

// Half and topmost are toggles, so each is sent only when seen and wanted differ; sending one to a
// window that already matches would undo it. Example: a visible, opaque gadget that should be half
// transparent and in the notification area, with topmost matching, gets {1010, 1000}.
std::vector<int> commands_to_restore(Kind kind, const WindowState& wanted, const Observed& seen) {
    const Commands c = commands_of(kind);
    std::vector<int> out;
    // The toggles first, while the window still shows; hiding it in the notification area comes last.
    if (c.half && seen.alpha >= 0 && wanted.half != (seen.alpha < 255)) out.push_back(c.half);
    if (c.topmost && wanted.topmost != seen.topmost) out.push_back(c.topmost);
    if (c.hide && wanted.in_tray && seen.visible) out.push_back(c.hide);
    if (c.restore && !wanted.in_tray && !seen.visible) out.push_back(c.restore);
    return out;
}

// ---- settings -----------------------------------------------------------------------------------------

Settings default_settings() {
    Settings s;
    for (int i = 0; i < PROGRAM_COUNT; ++i) s.programs[i].file = default_file(i);
    return s;
}

// The text of the file, one char16_t per UTF-16 unit. 8-bit text is taken as UTF-8, each byte that is
// not part of a valid sequence as itself (Latin-1).
static std::u16string decode(const std::string& bytes) {
    // Bytes are read as unsigned: where char is signed, 0xFF would otherwise become -1 and fail
    // the comparisons with the marks and lead bytes below.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::u16string text;
    size_t n = bytes.size();
    bool le = n >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
    bool be = n >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
    if (!le && !be && n >= 2) {
        // Without a mark: UTF-16 when the high bytes of text units are zero where ASCII would stand.
        size_t zeros_odd = 0, zeros_even = 0;
        for (size_t i = 0; i + 1 < n && i < 4096; i += 2) {
            zeros_even += byte(i) == 0;
            zeros_odd += byte(i + 1) == 0;
        }
        size_t units = std::min<size_t>(n / 2, 2048);
        // More than half of the high bytes must be zero and fewer than a quarter of the low ones.
        // Example: the bytes 5B 00 6B 00 are 2 units with 2 zero high bytes and no zero low byte,
        // so 4 > 2 and 0 < 2 give little-endian. Text that passes neither test goes on to the
        // 8-bit path.
        le = zeros_odd * 2 > units && zeros_even * 4 < units;
        be = !le && zeros_even * 2 > units && zeros_odd * 4 < units;
    }
    if (le || be) {
        // Unmarked text recognised by its zeros begins at byte 0; only a real mark is skipped, or
        // the first character would be lost.
        size_t start = (n >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) ? 2 : 0;
        for (size_t i = start; i + 1 < n; i += 2)  // an odd last byte is a cut unit: dropped
            text.push_back(static_cast<char16_t>(le ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1)));
        return text;
    }
    size_t i = n >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF ? 3 : 0;
    while (i < n) {
        unsigned c = byte(i);
        // How many bytes should follow the lead byte. ASCII, stray continuation bytes and
        // impossible leads get 0, which makes ok false below and sends them through as themselves.
        // Example: C3 A9 has one extra byte; 3 << 6 | 0x29 gives 0xE9.
        int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
        unsigned cp = extra == 3 ? c & 7 : extra == 2 ? c & 15 : c & 31;
        bool ok = extra > 0 && i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) ok = false;
            else cp = cp << 6 | (byte(i + k) & 0x3F);
        }
        // A failed sequence uses up only its first byte, so the next one is examined afresh. A
        // damaged lead byte just before a line end therefore does not swallow the line end and
        // join two lines.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
            text.push_back(static_cast<char16_t>(c));
            ++i;
            continue;
        }
        // Code points above 0xFFFF need two units. Example: 0x1F600 less 0x10000 is 0xF600, which
        // splits into 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return text;
}

static std::u16string trim(const std::u16string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == u' ' || s[a] == u'\t' || s[a] == 0xFEFF)) ++a;
    while (b > a && (s[b - 1] == u' ' || s[b - 1] == u'\t')) --b;
    return s.substr(a, b - a);
}

static bool read_int(const std::u16string& v, int limit, int* out) {
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) negative = v[i++] == u'-';
    // Refuses an empty value and a sign standing alone. Nine digits at most keep the value within
    // 999999999, which a 32-bit long holds, so the loop cannot overflow before the limit is
    // checked.
    if (i == v.size() || v.size() - i > 9) return false;
    long value = 0;
    for (; i < v.size(); ++i) {
        if (v[i] < u'0' || v[i] > u'9') return false;
        value = value * 10 + (v[i] - u'0');
    }
    if (negative) value = -value;
    if (value < -limit || value > limit) return false;
    *out = static_cast<int>(value);
    return true;
}

// Like read_int, leaves *out alone on failure; that is how a refused value keeps its default in
// read_settings.
static bool read_bool(const std::u16string& v, bool* out) {
    if (v != u"0" && v != u"1") return false;
    *out = v == u"1";
    return true;
}

// Starts from the defaults and overwrites only what passes its check. When a key appears twice for
// a program, the later readable value wins.
Settings read_settings(const std::string& bytes, ReadReport* report) {
    ReadReport r;
    Settings s = default_settings();
    r.empty = bytes.empty();
    const std::u16string text = decode(bytes);
    std::array<bool, PROGRAM_COUNT> mentioned = {};
    // Per program, x and y are a place only together.
    std::array<int, PROGRAM_COUNT> xs = {}, ys = {};
    std::array<bool, PROGRAM_COUNT> has_x = {}, has_y = {};
    int section = -2;  // -2: none yet, -1: one that is not ours (or damaged)
    int line_number = 0, lines_read = 0;
    auto bad = [&] {
        if (!r.bad_lines++) r.first_bad_line = line_number;
    };
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of(u"\r\n", at);
        if (end == std::u16string::npos) end = text.size();
        const std::u16string raw = text.substr(at, end - at);
        // The file always ends its lines: a last line without its end was cut, and its value may be cut too.
        const bool cut = end == text.size();
        // CR LF is one line end, and a lone CR or LF is one too. Taking the pair as two would put
        // an empty line after each real one and make first_bad_line wrong.
        at = end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? end + 2 : end + 1;
        ++line_number;
        // A cut number can still look valid: "x=1250" cut to "x=12" would place the window wrongly
        // without a sign of damage. Blanks after the last line end are no error.
        if (cut && !trim(raw).empty()) {
            bad();
            continue;
        }
        if (raw.size() > LINE_LIMIT) {
            bad();
            continue;
        }
        const std::u16string line = trim(raw);
        if (line.empty() || line[0] == u';' || line[0] == u'#') {
            // Comment lines count as read, so a file holding nothing but comments is not reported
            // as not_text.
            if (!line.empty()) ++lines_read;
            continue;
        }
        if (line[0] == u'[') {
            if (line.back() != u']') {
                // Leaves the previous section as well; otherwise the keys under a damaged heading
                // would overwrite the settings of the program before it.
                section = -1;
                bad();
                continue;
            }
            // A lone "[" was refused above because it does not end in "]", so the line has at
            // least two characters here and size() - 2 cannot wrap.
            const std::u16string name = trim(line.substr(1, line.size() - 2));
            section = program_index(name);
            if (section >= 0) {
                mentioned[section] = true;
                ++lines_read;
            } else if (name == u"keeper") {
                // Shares its value with the start of the file, so version is accepted both under
                // this heading and before any heading.
                section = -2;
                ++lines_read;
            } else {
                section = -1;
                bad();
            }
            continue;
        }
        size_t eq = line.find(u'=');
        if (eq == std::u16string::npos) {
            bad();
            continue;
        }
        // Keys under an unknown heading add nothing to bad_lines: the heading was counted once,
        // however many of them follow.
        if (section == -1) continue;  // inside a section already counted as unreadable
        const std::u16string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (section == -2) {
            // The keeper's own section: nothing in it yet but the format's version.
            int version = 0;
            if (key == u"version" && read_int(value, 1000, &version)) ++lines_read;
            else bad();
            continue;
        }
        ProgramSettings& p = s.programs[section];
        // Stays false for an unknown key, which then counts as a bad line. In the chains below,
        // the file name is stored and has_x or has_y set only after the value has passed;
        // coordinates wait in xs and ys until the whole text is read.
        bool ok = false;
        if (key == u"kept") ok = read_bool(value, &p.kept);
        else if (key == u"file") ok = is_program_file(section, value) && (p.file = value, true);
        else if (key == u"x") ok = read_int(value, COORDINATE_LIMIT, &xs[section]) && (has_x[section] = true);
        else if (key == u"y") ok = read_int(value, COORDINATE_LIMIT, &ys[section]) && (has_y[section] = true);
        else if (key == u"tray") ok = read_bool(value, &p.state.in_tray);
        else if (key == u"half") ok = read_bool(value, &p.state.half);
        else if (key == u"topmost") ok = read_bool(value, &p.state.topmost);
        if (ok) ++lines_read;
        else bad();
    }
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        // One coordinate without the other is dropped: with x=120 and an unreadable y, placed
        // stays false and x stays 0, rather than pairing 120 with a y the user never chose.
        if (has_x[i] && has_y[i]) {
            s.programs[i].placed = true;
            s.programs[i].state.x = xs[i];
            s.programs[i].state.y = ys[i];
        }
        // A heading alone is enough to count as mentioned, even with no keys under it.
        r.missing_programs += !mentioned[i];
    }
    r.not_text = !r.empty && lines_read == 0;
    if (report) *report = r;
    return s;
}

static void put(std::u16string& out, const std::u16string& s) { out += s; out += u"\r\n"; }

static std::u16string number(int v) {
    std::string digits = std::to_string(v);
    return std::u16string(digits.begin(), digits.end());
}

std::string write_settings(const Settings& settings) {
    std::u16string t;
    put(t, u"; VELDARION Desktop: the programs it keeps and where each was left");
    put(t, u"[keeper]");
    put(t, u"version=1");
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        const ProgramSettings& p = settings.programs[i];
        put(t, u"");
        put(t, u"[" + widen(PROGRAMS[i].name) + u"]");
        put(t, u"kept=" + number(p.kept));
        // A name that reading would refuse is replaced by the default here, so the written file
        // does not produce a bad line. The clamps on x and y serve the same end: 40000 is written
        // as 30000.
        put(t, u"file=" + (is_program_file(i, p.file) ? p.file : default_file(i)));
        // Leaving both keys out is how "not placed" is stored; reading then finds neither and
        // leaves placed false.
        if (p.placed) {
            put(t, u"x=" + number(std::max(-COORDINATE_LIMIT, std::min<int>(COORDINATE_LIMIT, p.state.x))));
            put(t, u"y=" + number(std::max(-COORDINATE_LIMIT, std::min<int>(COORDINATE_LIMIT, p.state.y))));
        }
        put(t, u"tray=" + number(p.state.in_tray));
        put(t, u"half=" + number(p.state.half));
        put(t, u"topmost=" + number(p.state.topmost));
    }
    std::string bytes = "\xFF\xFE";
    for (char16_t c : t) {
        // The low byte goes first by hand, matching the mark above whatever the machine's own byte
        // order.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// ---- layout -------------------------------------------------------------------------------------------

std::int64_t overlap_area(const Rect& a, const Rect& b) {
    std::int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    std::int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both sides must be positive: two negative ones would multiply to a positive area for
    // rectangles that lie apart diagonally. Touching edges give 0, so windows side by side do not
    // overlap.
    return w > 0 && h > 0 ? w * h : 0;
}

// The area of the union of rects, by the grid their edges make.
static std::int64_t union_area(const std::vector<Rect>& rects) {
    std::vector<int> xs, ys;
    for (const Rect& r : rects) {
        xs.push_back(r.left), xs.push_back(r.right);
        ys.push_back(r.top), ys.push_back(r.bottom);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // No edge runs through the inside of a cell, so each cell is either wholly in a rectangle or
    // wholly outside it, and the break counts it once. Example: 0..10 and 5..15 wide, both 10
    // high, make three cells of 50, together 150 and not 200.
    std::int64_t total = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j)
            for (const Rect& r : rects)
                if (r.left <= xs[i] && xs[i + 1] <= r.right && r.top <= ys[j] && ys[j + 1] <= r.bottom) {
                    total += std::int64_t(xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
                    break;
                }
    return total;
}

// The others are clipped to this rectangle before their union is taken, so the part subtracted
// cannot exceed its own area. Stacking order plays no part: two windows on exactly the same spot
// both get 0.
std::int64_t uncovered_area(const std::vector<Rect>& rects, size_t i) {
    const Rect& me = rects[i];
    std::vector<Rect> cut;
    for (size_t k = 0; k < rects.size(); ++k) {
        if (k == i || !overlap_area(me, rects[k])) continue;
        const Rect& o = rects[k];
        cut.push_back({std::max(me.left, o.left), std::max(me.top, o.top), std::min(me.right, o.right),
                       std::min(me.bottom, o.bottom)});
    }
    return std::int64_t(me.width()) * me.height() - union_area(cut);
}

namespace {

struct Placement {
    // In the order of the sizes passed in, not the order of placing.
    std::vector<Rect> rects;
    // The sum over pairs of windows, so a spot where three overlap counts more than once; it
    // serves to compare placements, not to measure covered screen.
    std::int64_t overlap = 0;
    int hidden = 0;  // windows with no part of their own
};

// Each window in turn at the free corner nearest the top left; where no corner is free, at the one that
// overlaps least while every window placed so far keeps a part of its own (a quarter of it if it can).
Placement place_in_order(const std::vector<Size>& sizes, const std::vector<size_t>& order, const Rect& work) {
    Placement out;
    out.rects.assign(sizes.size(), Rect());
    std::vector<Rect> placed;
    std::vector<size_t> placed_index;
    for (size_t idx : order) {
        const int w = sizes[idx].width, h = sizes[idx].height;
        // Candidate edges: the work area's own, then beside and flush with each window already
        // placed. Example: with a window at 0..420, a new one 360 wide and a work area of 0..1920,
        // the x values become 0, 60, 420 and 1560 once -360 is clamped to 0; 420 is the place
        // right next to it.
        std::vector<int> xs = {work.left, work.right - w}, ys = {work.top, work.bottom - h};
        for (const Rect& p : placed) {
            xs.push_back(p.right), xs.push_back(p.left), xs.push_back(p.left - w), xs.push_back(p.right - w);
            ys.push_back(p.bottom), ys.push_back(p.top), ys.push_back(p.top - h), ys.push_back(p.bottom - h);
        }
        // A window larger than the work area has hi below lo and goes to the left or top edge, so
        // its upper left corner stays reachable.
        auto clamp = [](int v, int lo, int hi) { return hi < lo ? lo : std::max(lo, std::min(hi, v)); };
        auto tidy = [&] {
            for (int& x : xs) x = clamp(x, work.left, work.right - w);
            for (int& y : ys) y = clamp(y, work.top, work.bottom - h);
            std::sort(xs.begin(), xs.end());
            xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
            std::sort(ys.begin(), ys.end());
            ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        };
        tidy();
        auto free_corner = [&] {
            for (int y : ys)
                for (int x : xs) {
                    Rect r = {x, y, x + w, y + h};
                    bool free = true;
                    for (size_t k = 0; k < placed.size() && free; ++k) free = !overlap_area(r, placed[k]);
                    if (free) return true;
                }
            return false;
        };
        // Only asks whether the grid is needed; the choice itself is made below. The grid
        // multiplies the candidates, and the share test further down is costly for each of them.
        if (!placed.empty() && !free_corner()) {
            // Where corners are not enough (too many windows for the area), a coarse grid besides.
            const int step = 64;
            for (int x = work.left; x < work.right; x += step) xs.push_back(x);
            for (int y = work.top; y < work.bottom; y += step) ys.push_back(y);
            tidy();
        }

        // Every corner by how much it overlaps, then the first (least) whose windows all keep a quarter
        // of themselves, or else some part, or else the least overlap.
        struct Candidate {
            std::int64_t overlap;
            int y, x;
        };
        std::vector<Candidate> candidates;
        for (int y : ys)
            for (int x : xs) {
                Rect r = {x, y, x + w, y + h};
                std::int64_t overlap = 0;
                for (const Rect& p : placed) overlap += overlap_area(r, p);
                candidates.push_back({overlap, y, x});
            }
        // Ties in overlap go to the higher place, then to the one further left, so the same input
        // gives the same layout.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.overlap != b.overlap ? a.overlap < b.overlap : a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        // There is a first candidate even for the first window, since xs and ys start from the
        // work area's edges. If it overlaps nothing, it is taken as it is.
        const Candidate* chosen = &candidates[0];
        if (chosen->overlap > 0) {
            // Below any real share, so the first candidate is accepted even when it leaves some
            // window nothing; if no candidate does better, that one, with the least overlap, stays
            // chosen.
            double best_share = -1;
            for (const Candidate& c : candidates) {
                std::vector<Rect> all = placed;
                all.push_back({c.x, c.y, c.x + w, c.y + h});
                double share = 1;  // the least part of its own that a window keeps
                // Stops as soon as the share can no longer beat the best one, which saves most of
                // the area work on poor candidates.
                for (size_t k = 0; k < all.size() && share > best_share; ++k)
                    share = std::min(share, double(uncovered_area(all, k)) / (double(all[k].width()) * all[k].height()));
                if (share > best_share) {
                    best_share = share;
                    chosen = &c;
                }
                // Candidates come in order of overlap, so the first to reach a quarter overlaps
                // least among those that do. With shares of 0.1, 0.3 and 0.6 the second is taken
                // and the third is not looked at.
                if (best_share >= 0.25) break;
            }
        }
        const Rect best = {chosen->x, chosen->y, chosen->x + w, chosen->y + h};
        const std::int64_t best_overlap = chosen->overlap;
        placed.push_back(best);
        placed_index.push_back(idx);
        out.rects[idx] = best;
        out.overlap += best_overlap;
    }
    // Counted after the last window is placed, since a later one may cover an earlier one; without
    // any overlap nothing can be hidden and the loop is skipped.
    for (size_t k = 0; k < out.rects.size() && out.overlap; ++k) out.hidden += uncovered_area(out.rects, k) <= 0;
    return out;
}

// Shared edges count as inside, so two equal rectangles contain each other.
bool contains(const Rect& outer, const Rect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// A window that lies whole inside another (or holds another whole) moves to the place on a coarse grid
// where it does so with the fewest windows, overlapping least.
void repair_contained(std::vector<Rect>& rects, const Rect& work) {
    auto contained_count = [&](const Rect& r, size_t self) {
        int n = 0;
        for (size_t k = 0; k < rects.size(); ++k) n += k != self && (contains(rects[k], r) || contains(r, rects[k]));
        return n;
    };
    for (size_t i = 0; i < rects.size(); ++i) {
        if (!contained_count(rects[i], i)) continue;
        const int w = rects[i].width(), h = rects[i].height();
        Rect best = rects[i];
        int best_count = contained_count(best, i);
        // -1 until a grid place has been taken: the first with no more containments than the
        // present place is accepted, and after that only fewer containments or less overlap wins.
        std::int64_t best_overlap = -1;
        // The second condition gives a window taller than the work area one pass at the top edge;
        // the x loop does the same for one that is too wide.
        for (int y = work.top; y + h <= work.bottom || y == work.top; y += 16)
            for (int x = work.left; x + w <= work.right || x == work.left; x += 16) {
                Rect r = {x, y, x + w, y + h};
                int count = contained_count(r, i);
                if (count > best_count) continue;
                std::int64_t overlap = 0;
                for (size_t k = 0; k < rects.size(); ++k) overlap += k != i ? overlap_area(r, rects[k]) : 0;
                if (count < best_count || best_overlap < 0 || overlap < best_overlap) best = r, best_count = count, best_overlap = overlap;
            }
        // Written back at once, so the windows after this one are checked against its new place.
        rects[i] = best;
    }
}

}  // namespace

// Result i belongs to sizes[i]; an empty list gives an empty result. No single placing order suits
// every set of sizes, so four are tried.
std::vector<Rect> lay_out(const std::vector<Size>& sizes, const Rect& work) {
    auto area = [&](size_t i) { return std::int64_t(sizes[i].width) * sizes[i].height; };
    std::vector<std::vector<size_t>> orders;
    std::vector<size_t> base(sizes.size());
    std::iota(base.begin(), base.end(), 0);
    // Sorts by falling key; windows with equal keys keep their input order. The height and width
    // keys hold the main measure in the upper 32 bits, so the other one only breaks ties.
    auto by = [&](auto key) {
        std::vector<size_t> o = base;
        std::stable_sort(o.begin(), o.end(), [&](size_t a, size_t b) { return key(a) > key(b); });
        orders.push_back(o);
    };
    by([&](size_t i) { return std::int64_t(sizes[i].height) << 32 | sizes[i].width; });
    by(area);
    by([&](size_t i) { return std::int64_t(sizes[i].width) << 32 | sizes[i].height; });
    by([&](size_t i) { return -area(i); });  // the small ones first: they keep their places
    Placement best;
    bool have = false;
    for (const auto& order : orders) {
        Placement p = place_in_order(sizes, order, work);
        // A wholly covered window is worse than any amount of overlap, so hidden is compared first
        // and overlap only between equals.
        if (!have || p.hidden < best.hidden || (p.hidden == best.hidden && p.overlap < best.overlap)) {
            best = p;
            have = true;
        }
        if (best.overlap == 0) break;
    }
    if (best.hidden) repair_contained(best.rects, work);
    return best.rects;
}

// Each monitor is judged alone, by its full area rather than its work area. Example: a window 240
// wide at x = -220 shows 20 pixels on a monitor starting at 0 and is not on it; at -208 it shows
// 32 and is, given enough height.
bool is_on_a_monitor(const Rect& place, const std::vector<Monitor>& monitors) {
    const int need_w = std::min(place.width(), 32), need_h = std::min(place.height(), 32);
    for (const Monitor& m : monitors) {
        int w = std::min(place.right, m.area.right) - std::max(place.left, m.area.left);
        int h = std::min(place.bottom, m.area.bottom) - std::max(place.top, m.area.top);
        if (w >= need_w && h >= need_h && w > 0 && h > 0) return true;
    }
    return false;
}

Rect bring_onto_monitors(const Rect& place, const std::vector<Monitor>& monitors) {
    if (monitors.empty() || is_on_a_monitor(place, monitors)) return place;
    // The nearest monitor: the least distance from the window's centre to its area.
    const std::int64_t cx = (std::int64_t(place.left) + place.right) / 2, cy = (std::int64_t(place.top) + place.bottom) / 2;
    const Monitor* nearest = nullptr;
    std::int64_t best = 0;
    for (const Monitor& m : monitors) {
        // The right edge lies just outside the area, so the last pixel is right - 1. The squared
        // distances are only compared, so no root is needed, and a tie goes to the monitor listed
        // first.
        std::int64_t dx = cx < m.area.left ? m.area.left - cx : cx >= m.area.right ? cx - (m.area.right - 1) : 0;
        std::int64_t dy = cy < m.area.top ? m.area.top - cy : cy >= m.area.bottom ? cy - (m.area.bottom - 1) : 0;
        std::int64_t d = dx * dx + dy * dy;
        if (!nearest || d < best) nearest = &m, best = d;
    }
    const Rect& work = nearest->work;
    const int w = place.width(), h = place.height();
    auto clamp = [](std::int64_t v, int lo, int hi) { return int(hi < lo ? lo : std::max<std::int64_t>(lo, std::min<std::int64_t>(hi, v))); };
    // Moves the window no further than needed and keeps its size: one 240 wide at x = 2000 goes to
    // 1680 in a work area of 0..1920.
    int x = clamp(place.left, work.left, work.right - w), y = clamp(place.top, work.top, work.bottom - h);
    return {x, y, x + w, y + h};
}

// ---- saving --------------------------------------------------------------------------------------------

void SavePacer::changed(std::int64_t now_ms) {
    // The start of the longest wait is set only by the first change since the last save; resetting
    // it on each one would let a long drag put off saving without end.
    if (!pending_) first_ = now_ms;
    pending_ = true;
    last_ = now_ms;
}

// Changes at 0 and 300 ms are due at 900; a change every 100 ms from 0 is due at 2500. It stays
// true until saved() is called, so the caller must do that after writing.
bool SavePacer::due(std::int64_t now_ms) const {
    return pending_ && (now_ms - last_ >= QUIET_MS || now_ms - first_ >= LATEST_MS);
}

}  // namespace keeper
