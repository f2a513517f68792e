// The table of file names that the setup's copy rule is tested against (program_files.tsv), read with
// its escapes (\\, \t, \xNN) undone, as UTF-16 names.
#pragma once
#include <fstream>
#include <string>
#include <vector>

namespace setup_test {

// Turns a text table into rows, one for each line that is neither empty nor a # comment. Each such
// line is split at its last bar; the left part goes through unescape and then utf16_of, and the
// right part is kept as it stands. Undoing escapes on bytes before decoding lets \xC3\xA9 become
// the one character U+00E9.
struct Row {
    std::u16string file;
    std::string program;  // "" for none
};

inline std::u16string utf16_of(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned cp = c, n = 0;
        if (c >= 0xF0) cp = c & 0x07, n = 3;
        else if (c >= 0xE0) cp = c & 0x0F, n = 2;
        else if (c >= 0xC0) cp = c & 0x1F, n = 1;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC. The bound on i +
        // k stops a sequence cut off by the end of the string.
        for (unsigned k = 1; k <= n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n + 1;
        if (cp >= 0x10000) {
            // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, giving D83D and
            // DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

inline std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) { out += s[i]; continue; }
        char e = s[++i];
        if (e == 't') out += '\t';
        else if (e == 'x' && i + 2 < s.size()) { out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)); i += 2; }
        else out += e;
    }
    return out;
}

inline std::vector<Row> read_table(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t bar = line.rfind('|');
        rows.push_back({utf16_of(unescape(line.substr(0, bar))), line.substr(bar + 1)});
    }
    return rows;
}

}  // namespace setup_test
