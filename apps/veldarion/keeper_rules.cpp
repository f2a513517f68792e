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

// ---- rows -----------------------------------------------------------------------------------------------

int row_count(const Settings& s) { return PROGRAM_COUNT + static_cast<int>(s.copies.size()); }
int program_of_row(const Settings& s, int row) { return row < PROGRAM_COUNT ? row : s.copies[row - PROGRAM_COUNT].program; }
ProgramSettings& row_settings(Settings& s, int row) {
    return row < PROGRAM_COUNT ? s.programs[row] : s.copies[row - PROGRAM_COUNT].settings;
}
const ProgramSettings& row_settings(const Settings& s, int row) {
    return row < PROGRAM_COUNT ? s.programs[row] : s.copies[row - PROGRAM_COUNT].settings;
}

bool same_file(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

int row_of_file(const Settings& s, int program, const std::u16string& file) {
    for (int r = 0; r < row_count(s); ++r)
        if (program_of_row(s, r) == program && same_file(row_settings(s, r).file, file)) return r;
    return -1;
}

int row_for_running_file(Settings& s, int program, const std::u16string& file, const std::vector<bool>& running) {
    if (!is_program_file(program, file)) return -1;
    const int found = row_of_file(s, program, file);
    if (found >= 0) return found;
    ProgramSettings& own = s.programs[program];
    if (!own.kept && !(program < static_cast<int>(running.size()) && running[program])) {
        own.file = file;
        return program;
    }
    if (s.copies.size() >= COPY_LIMIT) return -1;
    CopySettings c;
    c.program = program;
    c.settings.file = file;
    s.copies.push_back(c);
    return row_count(s) - 1;
}

void remove_row(Settings& s, int row) {
    if (row >= PROGRAM_COUNT && row < row_count(s)) s.copies.erase(s.copies.begin() + (row - PROGRAM_COUNT));
}

std::vector<int> shown_order(const Settings& s) {
    std::vector<int> order;
    for (int i = 0; i < PROGRAM_COUNT; ++i) {
        order.push_back(i);
        for (int r = PROGRAM_COUNT; r < row_count(s); ++r)
            if (program_of_row(s, r) == i) order.push_back(r);
    }
    return order;
}

// ---- the watch ----------------------------------------------------------------------------------------

Take take_found(bool kept, bool started_here, bool just_ticked, std::int64_t began_before_keeper_ms) {
    if (!kept) return Take::Watch;
    if (started_here) return Take::Restore;
    if (just_ticked) return Take::Adopt;
    return began_before_keeper_ms <= RECENT_MS ? Take::Restore : Take::Adopt;
}

std::int64_t Restarts::failed(std::int64_t now_ms) {
    static const std::int64_t waits[TRIES] = {1000, 5000, 25000};
    if (stopped_) return -1;
    if (count_ == 0 || now_ms - first_ > SERIES_MS) {
        count_ = 0;
        first_ = now_ms;
    }
    if (count_ == TRIES) {
        stopped_ = true;
        return -1;
    }
    return waits[count_++];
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

static int clamp_coordinate(int v) { return std::max<int>(-COORDINATE_LIMIT, std::min<int>(COORDINATE_LIMIT, v)); }

// "left,top,right,bottom,work left,work top,work right,work bottom", each a coordinate, each rect not empty.
static bool read_monitor(const std::u16string& v, Monitor* out) {
    int n[8];
    size_t at = 0;
    for (int k = 0; k < 8; ++k) {
        size_t comma = v.find(u',', at);
        if ((comma == std::u16string::npos) != (k == 7)) return false;
        if (!read_int(trim(v.substr(at, comma == std::u16string::npos ? std::u16string::npos : comma - at)), COORDINATE_LIMIT, &n[k]))
            return false;
        at = comma + 1;
    }
    Monitor m = {{n[0], n[1], n[2], n[3]}, {n[4], n[5], n[6], n[7]}};
    if (m.area.width() <= 0 || m.area.height() <= 0 || m.work.width() <= 0 || m.work.height() <= 0) return false;
    *out = m;
    return true;
}

// The program a file name belongs to, or -1.
static int program_of_file(const std::u16string& file) {
    for (int i = 0; i < PROGRAM_COUNT; ++i)
        if (is_program_file(i, file)) return i;
    return -1;
}

Settings read_settings(const std::string& bytes, ReadReport* report) {
    ReadReport r;
    Settings s = default_settings();
    r.empty = bytes.empty();
    const std::u16string text = decode(bytes);
    std::array<bool, PROGRAM_COUNT> mentioned = {};
    // Per row, x and y are a place only together.
    std::vector<int> xs(PROGRAM_COUNT), ys(PROGRAM_COUNT);
    std::vector<bool> has_x(PROGRAM_COUNT), has_y(PROGRAM_COUNT);
    int section = -2;  // a row; -2: none yet or the keeper's own, -1: one that is not ours (or damaged)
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
        at = end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? end + 2 : end + 1;
        ++line_number;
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
            if (!line.empty()) ++lines_read;
            continue;
        }
        if (line[0] == u'[') {
            if (line.back() != u']') {
                section = -1;
                bad();
                continue;
            }
            const std::u16string name = trim(line.substr(1, line.size() - 2));
            section = program_index(name);
            const int copy_of = section < 0 ? program_of_file(name) : -1;
            if (section >= 0) {
                mentioned[section] = true;
                ++lines_read;
            } else if (copy_of >= 0) {
                // A copy is named by its file: one row a file, the program's own file not again.
                bool taken = s.copies.size() >= COPY_LIMIT;
                for (const CopySettings& c : s.copies) taken = taken || same_file(c.settings.file, name);
                if (taken) {
                    section = -1;
                    bad();
                    continue;
                }
                CopySettings c;
                c.program = copy_of;
                c.settings.file = name;
                s.copies.push_back(c);
                section = PROGRAM_COUNT + static_cast<int>(s.copies.size()) - 1;
                xs.push_back(0), ys.push_back(0), has_x.push_back(false), has_y.push_back(false);
                ++lines_read;
            } else if (name == u"keeper") {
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
        if (section == -1) continue;  // inside a section already counted as unreadable
        const std::u16string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (section == -2) {
            // The keeper's own section: the format's version and the monitors the places were saved on.
            int version = 0;
            Monitor m;
            if (key == u"version" && read_int(value, 1000, &version)) ++lines_read;
            else if (key == u"monitor" && s.monitors.size() < MONITOR_LIMIT && read_monitor(value, &m)) s.monitors.push_back(m), ++lines_read;
            else bad();
            continue;
        }
        ProgramSettings& p = row_settings(s, section);
        bool ok = false;
        if (key == u"kept") ok = read_bool(value, &p.kept);
        else if (key == u"file") ok = section < PROGRAM_COUNT && is_program_file(section, value) && (p.file = value, true);
        else if (key == u"x") ok = read_int(value, COORDINATE_LIMIT, &xs[section]) && (has_x[section] = true);
        else if (key == u"y") ok = read_int(value, COORDINATE_LIMIT, &ys[section]) && (has_y[section] = true);
        else if (key == u"tray") ok = read_bool(value, &p.state.in_tray);
        else if (key == u"half") ok = read_bool(value, &p.state.half);
        else if (key == u"topmost") ok = read_bool(value, &p.state.topmost);
        if (ok) ++lines_read;
        else bad();
    }
    for (int i = 0; i < row_count(s); ++i) {
        if (has_x[i] && has_y[i]) {
            ProgramSettings& p = row_settings(s, i);
            p.placed = true;
            p.state.x = xs[i];
            p.state.y = ys[i];
        }
        if (i < PROGRAM_COUNT) r.missing_programs += !mentioned[i];
    }
    // A copy whose file is its program's own file (or became it) is that row, not another.
    for (size_t k = s.copies.size(); k-- > 0;)
        if (same_file(s.copies[k].settings.file, s.programs[s.copies[k].program].file)) s.copies.erase(s.copies.begin() + k);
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
    for (size_t k = 0; k < settings.monitors.size() && k < MONITOR_LIMIT; ++k) {
        const Monitor& m = settings.monitors[k];
        std::u16string v;
        for (int n : {m.area.left, m.area.top, m.area.right, m.area.bottom, m.work.left, m.work.top, m.work.right, m.work.bottom})
            v += (v.empty() ? u"" : u",") + number(clamp_coordinate(n));
        put(t, u"monitor=" + v);
    }
    for (int i = 0; i < row_count(settings) && i < PROGRAM_COUNT + COPY_LIMIT; ++i) {
        const ProgramSettings& p = row_settings(settings, i);
        const int program = program_of_row(settings, i);
        if (i >= PROGRAM_COUNT && !is_program_file(program, p.file)) continue;
        put(t, u"");
        if (i < PROGRAM_COUNT) {
            put(t, u"[" + widen(PROGRAMS[i].name) + u"]");
            put(t, u"kept=" + number(p.kept));
            put(t, u"file=" + (is_program_file(i, p.file) ? p.file : default_file(i)));
        } else {
            put(t, u"[" + p.file + u"]");
            put(t, u"kept=" + number(p.kept));
        }
        if (p.placed) {
            put(t, u"x=" + number(clamp_coordinate(p.state.x)));
            put(t, u"y=" + number(clamp_coordinate(p.state.y)));
        }
        put(t, u"tray=" + number(p.state.in_tray));
        put(t, u"half=" + number(p.state.half));
        put(t, u"topmost=" + number(p.state.topmost));
    }
    std::string bytes = "\xFF\xFE";
    for (char16_t c : t) {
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

std::int64_t area_of(const Rect& r) { return std::int64_t(r.width()) * r.height(); }

int clamp_to(std::int64_t v, int lo, int hi) {
    return int(hi < lo ? lo : std::max<std::int64_t>(lo, std::min<std::int64_t>(hi, v)));
}

bool same_rect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Shared edges count as inside, so two equal rectangles contain each other.
bool contains(const Rect& outer, const Rect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// A window to place: its size, the work area it goes in and, for one that is moved back, the place it is
// to stay near (its old place brought inside the work area as far as it fits).
struct Item {
    int width = 0, height = 0;
    Rect work;
    bool near = false;
    int x = 0, y = 0;
};

// How a window with no place to stay near chooses among the places that overlap least: the first from
// the top left by rows, or the one that touches most of the work area's edges and other windows' (the
// tighter packing, for many windows on little room), then by rows.
enum class Sweep { Rows, Contact };

// The part of a window that the rects added leave uncovered, with space kept from one call to the next
// and a count of the work done.
class Coverage {
public:
    void start(const Rect& r) {
        me_ = r;
        cut_.clear();
    }
    void add(const Rect& o) {
        ++work_;
        if (overlap_area(me_, o))
            cut_.push_back({std::max(me_.left, o.left), std::max(me_.top, o.top), std::min(me_.right, o.right),
                            std::min(me_.bottom, o.bottom)});
    }
    // As a share of the window (1 for a window of no size).
    double share() {
        if (me_.width() <= 0 || me_.height() <= 0) return 1;
        cells();
        std::int64_t covered = 0;
        for (size_t i = 0; i + 1 < xs_.size(); ++i)
            for (size_t j = 0; j + 1 < ys_.size(); ++j)
                if (covers(i, j)) covered += std::int64_t(xs_[i + 1] - xs_[i]) * (ys_[j + 1] - ys_[j]);
        return double(area_of(me_) - covered) / double(area_of(me_));
    }
    // Whether nothing is left (found at the first part left, where there is one).
    bool whole() {
        if (me_.width() <= 0 || me_.height() <= 0) return false;
        std::int64_t sum = 0;
        for (const Rect& c : cut_) sum += area_of(c);
        if (sum < area_of(me_)) return false;
        cells();
        if (xs_.front() > me_.left || xs_.back() < me_.right || ys_.front() > me_.top || ys_.back() < me_.bottom) return false;
        for (size_t i = 0; i + 1 < xs_.size(); ++i)
            for (size_t j = 0; j + 1 < ys_.size(); ++j)
                if (!covers(i, j)) return false;
        return true;
    }
    std::int64_t work() const { return work_; }

private:
    // The grid the covering rects' edges make.
    void cells() {
        xs_.clear(), ys_.clear();
        for (const Rect& c : cut_) {
            xs_.push_back(c.left), xs_.push_back(c.right);
            ys_.push_back(c.top), ys_.push_back(c.bottom);
        }
        std::sort(xs_.begin(), xs_.end());
        xs_.erase(std::unique(xs_.begin(), xs_.end()), xs_.end());
        std::sort(ys_.begin(), ys_.end());
        ys_.erase(std::unique(ys_.begin(), ys_.end()), ys_.end());
    }
    bool covers(size_t i, size_t j) {
        for (const Rect& c : cut_) {
            ++work_;
            if (c.left <= xs_[i] && xs_[i + 1] <= c.right && c.top <= ys_[j] && ys_[j + 1] <= c.bottom) return true;
        }
        return false;
    }

    Rect me_;
    std::vector<Rect> cut_;
    std::vector<int> xs_, ys_;
    std::int64_t work_ = 0;
};

// Where one window goes among the others: a place that overlaps them least; of those, the nearest to
// the place it is to stay near, or else the first from the top left. Where every place overlaps, the
// first of them (least overlap first) where it and every window it covers keep a quarter of themselves
// uncovered, or else the one where the least of them keeps most.
Rect choose_place(const Item& item, const std::vector<Rect>& others, Sweep sweep) {
    const int w = item.width, h = item.height;
    const Rect& work = item.work;
    // The left edges that can matter: the work area's edges, each other window's edges (touching it
    // from either side or flush with it), and the place to stay near; the top edges likewise.
    std::vector<int> xs = {work.left, work.right - w}, ys = {work.top, work.bottom - h};
    if (item.near) xs.push_back(item.x), ys.push_back(item.y);
    for (const Rect& p : others) {
        xs.push_back(p.right), xs.push_back(p.left), xs.push_back(p.left - w), xs.push_back(p.right - w);
        ys.push_back(p.bottom), ys.push_back(p.top), ys.push_back(p.top - h), ys.push_back(p.bottom - h);
    }
    auto tidy = [&] {
        for (int& x : xs) x = clamp_to(x, work.left, work.right - w);
        for (int& y : ys) y = clamp_to(y, work.top, work.bottom - h);
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    };
    struct Candidate {
        std::int64_t overlap, preference;  // lower first: the distance to the place to stay near, or less touch
        int x, y;
    };
    // The length along which a place touches the work area's edges and the others' edges.
    auto touch = [&](int x, int y) {
        auto run = [](int a0, int a1, int b0, int b1) { return std::int64_t(std::max(0, std::min(a1, b1) - std::max(a0, b0))); };
        std::int64_t t = std::int64_t(x == work.left) * h + std::int64_t(x + w == work.right) * h +
                         std::int64_t(y == work.top) * w + std::int64_t(y + h == work.bottom) * w;
        for (const Rect& p : others) {
            if (p.right == x || p.left == x + w) t += run(y, y + h, p.top, p.bottom);
            if (p.bottom == y || p.top == y + h) t += run(x, x + w, p.left, p.right);
        }
        return t;
    };
    std::vector<Candidate> candidates;
    auto gather = [&] {
        candidates.clear();
        bool free = false;
        for (int y : ys)
            for (int x : xs) {
                const Rect r = {x, y, x + w, y + h};
                std::int64_t overlap = 0;
                for (const Rect& p : others) overlap += overlap_area(r, p);
                const std::int64_t dx = std::int64_t(x) - item.x, dy = std::int64_t(y) - item.y;
                const std::int64_t preference = item.near ? dx * dx + dy * dy : sweep == Sweep::Contact ? -touch(x, y) : 0;
                candidates.push_back({overlap, preference, x, y});
                free = free || overlap == 0;
            }
        return free;
    };
    tidy();
    if (!gather()) {
        // Where edges are not enough (too many windows for the area), a coarse grid besides.
        const int step_x = std::max(64, work.width() / 64), step_y = std::max(64, work.height() / 64);
        for (int x = work.left; x < work.right; x += step_x) xs.push_back(x);
        for (int y = work.top; y < work.bottom; y += step_y) ys.push_back(y);
        tidy();
        gather();
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.overlap != b.overlap) return a.overlap < b.overlap;
        if (a.preference != b.preference) return a.preference < b.preference;
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    const Candidate* chosen = &candidates[0];
    if (chosen->overlap > 0) {
        // Which of the others overlap each other.
        std::vector<std::vector<size_t>> neighbours(others.size());
        for (size_t a = 0; a < others.size(); ++a)
            for (size_t b = a + 1; b < others.size(); ++b)
                if (overlap_area(others[a], others[b])) neighbours[a].push_back(b), neighbours[b].push_back(a);
        Coverage coverage;
        std::vector<size_t> covered;
        double best_share = -1;
        for (const Candidate& c : candidates) {
            const Rect r = {c.x, c.y, c.x + w, c.y + h};
            covered.clear();
            coverage.start(r);
            for (size_t k = 0; k < others.size(); ++k)
                if (overlap_area(r, others[k])) covered.push_back(k), coverage.add(others[k]);
            double share = coverage.share();
            for (size_t i = 0; i < covered.size() && share > best_share; ++i) {
                const size_t k = covered[i];
                coverage.start(others[k]);
                for (size_t n : neighbours[k]) coverage.add(others[n]);
                coverage.add(r);
                share = std::min(share, coverage.share());
            }
            if (share > best_share) {
                best_share = share;
                chosen = &c;
            }
            if (best_share >= 0.25) break;
        }
    }
    return {chosen->x, chosen->y, chosen->x + w, chosen->y + h};
}

struct Placement {
    // In the order of the sizes passed in, not the order of placing.
    std::vector<Rect> rects;
    // The sum over pairs of windows, so a spot where three overlap counts more than once; it
    // serves to compare placements, not to measure covered screen.
    std::int64_t overlap = 0;
    int hidden = 0;  // windows with no part of their own
};

// Each window in turn, in this order, at the place choose_place gives among the fixed rects and the
// windows placed before it.
Placement place_in_order(const std::vector<Item>& items, const std::vector<size_t>& order,
                         const std::vector<Rect>& fixed, Sweep sweep) {
    Placement out;
    out.rects.assign(items.size(), Rect());
    std::vector<Rect> placed = fixed;
    for (size_t idx : order) {
        const Rect r = choose_place(items[idx], placed, sweep);
        for (const Rect& p : placed) out.overlap += overlap_area(r, p);
        placed.push_back(r);
        out.rects[idx] = r;
    }
    for (size_t k = 0; k < placed.size() && out.overlap; ++k)
        out.hidden += area_of(placed[k]) > 0 && uncovered_area(placed, k) <= 0;
    return out;
}

// The orders windows are tried in: the tall ones first, the large ones, the wide ones, the small ones
// (they keep their places).
std::vector<std::vector<size_t>> orders_of(const std::vector<Item>& items) {
    auto area = [&](size_t i) { return std::int64_t(items[i].width) * items[i].height; };
    std::vector<std::vector<size_t>> orders;
    std::vector<size_t> base(items.size());
    std::iota(base.begin(), base.end(), 0);
    auto by = [&](auto key) {
        std::vector<size_t> o = base;
        std::stable_sort(o.begin(), o.end(), [&](size_t a, size_t b) { return key(a) > key(b); });
        orders.push_back(o);
    };
    by([&](size_t i) { return std::make_pair(items[i].height, items[i].width); });
    by(area);
    by([&](size_t i) { return std::make_pair(items[i].width, items[i].height); });
    by([&](size_t i) { return -area(i); });
    return orders;
}

// A window that keeps no part of its own, leaves another none, or lies whole inside another (or holds
// another whole) moves to the place on a coarse grid of its work area where the fewest windows keep no
// part of their own, then where the fewest lie whole inside one another, then overlapping least (and, for
// one moved back, nearest its place). Where many windows crowd a small area, the parts of their own are
// counted only up to a fixed amount of work (far more than any set of the thirteen and the keeper's
// window takes); after it, only the windows that lie whole inside one another.
void repair_hidden(std::vector<Rect>& rects, const std::vector<Item>& items, const std::vector<Rect>& fixed) {
    const std::int64_t WORK_LIMIT = 40000000;
    Coverage coverage;
    std::vector<Rect> o;                          // the others
    std::vector<std::vector<size_t>> neighbours;  // which of the others overlap each other
    struct Score {
        int hidden = 0, contained = 0;
        std::int64_t overlap = 0, distance = 0;
        bool operator<(const Score& b) const {
            if (hidden != b.hidden) return hidden < b.hidden;
            if (contained != b.contained) return contained < b.contained;
            return overlap != b.overlap ? overlap < b.overlap : distance < b.distance;
        }
    };
    bool count_hidden = true;
    auto score = [&](const Rect& r, const Item& item) {
        Score s;
        coverage.start(r);
        for (const Rect& p : o) {
            const std::int64_t overlap = overlap_area(r, p);
            if (!overlap) continue;
            s.overlap += overlap;
            s.contained += contains(p, r) || contains(r, p);
            coverage.add(p);
        }
        s.hidden = count_hidden && coverage.whole();
        for (size_t k = 0; k < o.size() && count_hidden; ++k) {
            if (!overlap_area(r, o[k])) continue;
            coverage.start(o[k]);
            for (size_t n : neighbours[k]) coverage.add(o[n]);
            coverage.add(r);
            s.hidden += coverage.whole();
        }
        const std::int64_t dx = std::int64_t(r.left) - item.x, dy = std::int64_t(r.top) - item.y;
        s.distance = item.near ? dx * dx + dy * dy : 0;
        return s;
    };
    for (size_t i = 0; i < rects.size(); ++i) {
        count_hidden = coverage.work() < WORK_LIMIT;
        o = fixed;
        for (size_t k = 0; k < rects.size(); ++k)
            if (k != i) o.push_back(rects[k]);
        neighbours.assign(o.size(), {});
        for (size_t a = 0; a < o.size(); ++a)
            for (size_t b = a + 1; b < o.size(); ++b)
                if (overlap_area(o[a], o[b])) neighbours[a].push_back(b), neighbours[b].push_back(a);
        const Item& item = items[i];
        Score best = score(rects[i], item);
        if (!best.hidden && !best.contained) continue;
        const Rect& work = item.work;
        const int w = rects[i].width(), h = rects[i].height();
        const int step_x = std::max(16, work.width() / 128), step_y = std::max(16, work.height() / 128);
        for (int y = work.top; y + h <= work.bottom || y == work.top; y += step_y)
            for (int x = work.left; x + w <= work.right || x == work.left; x += step_x) {
                const Rect r = {x, y, x + w, y + h};
                const Score s = score(r, item);
                if (s < best) best = s, rects[i] = r;
            }
    }
}

// Whether the windows could all fit beside the fixed rects, by area: in each work area, the windows that
// go there and the part of it the fixed rects already take.
bool could_fit(const std::vector<Item>& items, const std::vector<Rect>& fixed) {
    for (const Item& item : items) {
        std::int64_t need = 0;
        for (const Item& other : items)
            if (same_rect(other.work, item.work)) need += std::int64_t(other.width) * other.height;
        std::vector<Rect> taken;
        for (const Rect& f : fixed)
            if (overlap_area(f, item.work))
                taken.push_back({std::max(f.left, item.work.left), std::max(f.top, item.work.top),
                                 std::min(f.right, item.work.right), std::min(f.bottom, item.work.bottom)});
        if (need + union_area(taken) > area_of(item.work)) return false;
    }
    return true;
}

// The best of the orders (the fewest windows with no part of their own, then the least overlap), by rows
// and, where that overlaps though the windows could fit, by touch; then the windows left with no part of
// their own are moved where they keep one.
std::vector<Rect> place_all(const std::vector<Item>& items, const std::vector<Rect>& fixed) {
    if (items.empty()) return {};
    Placement best;
    bool have = false;
    const bool any_free = std::any_of(items.begin(), items.end(), [](const Item& i) { return !i.near; });
    for (Sweep sweep : {Sweep::Rows, Sweep::Contact}) {
        if (sweep == Sweep::Contact && (!any_free || !could_fit(items, fixed))) break;
        for (const auto& order : orders_of(items)) {
            Placement p = place_in_order(items, order, fixed, sweep);
            if (!have || p.hidden < best.hidden || (p.hidden == best.hidden && p.overlap < best.overlap)) {
                best = p;
                have = true;
            }
            if (best.overlap == 0) break;
        }
        if (best.overlap == 0) break;
    }
    if (best.hidden) repair_hidden(best.rects, items, fixed);
    return best.rects;
}

// The monitor nearest a place: the least distance from its centre to the monitor's area.
const Monitor& nearest_monitor(const Rect& place, const std::vector<Monitor>& monitors) {
    const std::int64_t cx = (std::int64_t(place.left) + place.right) / 2, cy = (std::int64_t(place.top) + place.bottom) / 2;
    const Monitor* nearest = &monitors[0];
    std::int64_t best = -1;
    for (const Monitor& m : monitors) {
        std::int64_t dx = cx < m.area.left ? m.area.left - cx : cx >= m.area.right ? cx - (std::int64_t(m.area.right) - 1) : 0;
        std::int64_t dy = cy < m.area.top ? m.area.top - cy : cy >= m.area.bottom ? cy - (std::int64_t(m.area.bottom) - 1) : 0;
        std::int64_t d = dx * dx + dy * dy;
        if (best < 0 || d < best) nearest = &m, best = d;
    }
    return *nearest;
}

Rect clamp_into(const Rect& place, const Rect& work) {
    const int w = place.width(), h = place.height();
    const int x = clamp_to(place.left, work.left, work.right - w), y = clamp_to(place.top, work.top, work.bottom - h);
    return {x, y, x + w, y + h};
}

bool fits_on_a_monitor(const Rect& place, const std::vector<Monitor>& monitors) {
    return std::any_of(monitors.begin(), monitors.end(), [&](const Monitor& m) { return contains(m.work, place); });
}

}  // namespace

std::vector<Rect> lay_out(const std::vector<Size>& sizes, const Rect& work, const std::vector<Rect>& obstacles) {
    std::vector<Item> items;
    for (const Size& s : sizes) {
        Item item;
        item.width = s.width, item.height = s.height, item.work = work;
        items.push_back(item);
    }
    return place_all(items, obstacles);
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
    return clamp_into(place, nearest_monitor(place, monitors).work);
}

bool same_monitors(const std::vector<Monitor>& saved_on, const std::vector<Monitor>& now) {
    auto key = [](const Monitor& m) {
        return std::array<int, 8>{m.area.left, m.area.top, m.area.right, m.area.bottom,
                                  m.work.left, m.work.top, m.work.right, m.work.bottom};
    };
    auto keys = [&](const std::vector<Monitor>& ms) {
        std::vector<std::array<int, 8>> k;
        for (const Monitor& m : ms) k.push_back(key(m));
        std::sort(k.begin(), k.end());
        return k;
    };
    return keys(saved_on) == keys(now);
}

std::vector<Rect> restore_places(const std::vector<Wanted>& windows, const std::vector<Monitor>& saved_on,
                                 const std::vector<Monitor>& now, const std::vector<Rect>& obstacles) {
    std::vector<Rect> out;
    for (const Wanted& w : windows) out.push_back(w.place);
    if (now.empty()) return out;
    // On other monitors a window is kept where it was only where it still shows whole; on the same ones,
    // wherever the user can still reach it.
    const bool changed = !saved_on.empty() && !same_monitors(saved_on, now);
    std::vector<Rect> fixed = obstacles;
    std::vector<size_t> moving, unplaced;
    for (size_t i = 0; i < windows.size(); ++i) {
        const Rect& place = windows[i].place;
        if (!windows[i].placed) unplaced.push_back(i);
        else if (changed ? fits_on_a_monitor(place, now) : is_on_a_monitor(place, now)) fixed.push_back(place);
        else moving.push_back(i);
    }
    std::vector<Item> items;
    for (size_t i : moving) {
        const Rect& place = windows[i].place;
        Item item;
        item.width = place.width(), item.height = place.height();
        item.work = nearest_monitor(place, now).work;
        const Rect clamped = clamp_into(place, item.work);
        item.near = true, item.x = clamped.left, item.y = clamped.top;
        items.push_back(item);
    }
    const std::vector<Rect> moved = place_all(items, fixed);
    for (size_t k = 0; k < moving.size(); ++k) {
        out[moving[k]] = moved[k];
        fixed.push_back(moved[k]);
    }
    if (!unplaced.empty()) {
        // The primary monitor holds the point (0, 0).
        const Monitor* primary = &now[0];
        for (const Monitor& m : now)
            if (m.area.left <= 0 && 0 < m.area.right && m.area.top <= 0 && 0 < m.area.bottom) {
                primary = &m;
                break;
            }
        std::vector<Size> sizes;
        for (size_t i : unplaced) sizes.push_back({windows[i].place.width(), windows[i].place.height()});
        const std::vector<Rect> laid = lay_out(sizes, primary->work, fixed);
        for (size_t k = 0; k < unplaced.size(); ++k) out[unplaced[k]] = laid[k];
    }
    return out;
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
