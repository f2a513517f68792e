/*
 * Turns a raw command line into a SaverCommand in two steps: skip_program_name finds where the
 * arguments start, then parse_saver_command reads one switch letter and, for some letters, a
 * decimal handle through parse_handle. The functions keep no state; they move a pointer forward
 * through the caller's string and stop at its terminating null.
 */
#include "saver_args.h"

namespace scrnsave {
namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// A decimal handle value; false when there is none or it does not fit.
bool parse_handle(const wchar_t*& p, std::uintptr_t& value) {
    while (is_blank(*p) || *p == L':') ++p;
    if (*p < L'0' || *p > L'9') return false;
    std::uintptr_t v = 0;
    while (*p >= L'0' && *p <= L'9') {
        std::uintptr_t digit = static_cast<std::uintptr_t>(*p - L'0');
        // Tested before the multiplication, because unsigned arithmetic wraps silently: v * 10 +
        // digit fits exactly when v <= (UINTPTR_MAX - digit) / 10.
        if (v > (UINTPTR_MAX - digit) / 10) return false;
        v = v * 10 + digit;
        ++p;
    }
    value = v;
    return true;
}

}  // namespace

const wchar_t* skip_program_name(const wchar_t* line) {
    if (!line) return L"";
    const wchar_t* p = line;
    while (is_blank(*p)) ++p;
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p == L'"') ++p;
    } else {
        while (*p && !is_blank(*p)) ++p;
    }
    while (is_blank(*p)) ++p;
    return p;
}

SaverCommand parse_saver_command(const wchar_t* arguments) {
    const wchar_t* p = arguments ? arguments : L"";
    while (is_blank(*p)) ++p;
    if (*p == L'/' || *p == L'-') ++p;
    wchar_t letter = *p;
    if (letter >= L'A' && letter <= L'Z') letter = static_cast<wchar_t>(letter - L'A' + L'a');
    if (letter) ++p;
    std::uintptr_t handle = 0;
    switch (letter) {
    case L's':
        return {SaverMode::Save, 0};
    case L'a':
        return {SaverMode::ChangePassword, 0};
    case L'p':
    case L'l':
        // A preview needs a window to live in, so 0 is refused here, while "/c" takes it as no
        // owner.
        if (parse_handle(p, handle) && handle != 0) return {SaverMode::Preview, handle};
        return {SaverMode::Invalid, 0};
    case L'c':
        if (parse_handle(p, handle)) return {SaverMode::Configure, handle};
        return {SaverMode::Configure, 0};
    default:
        return {SaverMode::Configure, 0};
    }
}

}  // namespace scrnsave
