// The keeper's window picture drawn into memory, as WM_PAINT draws it, with the GDI handles nearly used up;
// and every text it shows measured in its font, in each language it speaks.
#include <gtest/gtest.h>

#include "keeper.h"
#include "resource.h"
#include "robustness.h"
#include "testkit.h"

namespace {

std::wstring bin_folder() {
    std::string p = testkit::program_path("veldarion");
    std::string folder = p.substr(0, p.find_last_of('\\'));
    return std::wstring(folder.begin(), folder.end());
}

std::string utf8(const std::wstring& w) {
    std::string s(WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], static_cast<int>(s.size()), nullptr, nullptr);
    s.pop_back();
    return s;
}

}  // namespace

TEST(KeeperPaint, HeaderRowsAndIconsShowAndNothingLeaksOverALongRun) {
    const int W = keeper::CLIENT_W, H = keeper::client_height(keeper::PROGRAM_COUNT);
    keeper::PaintLook look = keeper::make_look(GetModuleHandleW(nullptr), bin_folder(), keeper::Language::English);
    ASSERT_NE(look.header, nullptr) << "the header bitmap";
    int icons = 0;
    for (HICON i : look.icons) icons += i != nullptr;
    EXPECT_EQ(icons, keeper::PROGRAM_COUNT) << "an icon from each program's file";
    keeper::View view;
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
        keeper::RowView r;
        r.program = i;
        std::u16string f = keeper::default_file(i);
        r.file.assign(f.begin(), f.end());
        r.state = i == 3 ? L"File not found" : L"Running, always on top";
        r.problem = i == 3;
        view.rows.push_back(r);
    }
    testkit::Canvas canvas(W, H);
    testkit::Canvas* header = testkit::canvas_of_resource(GetModuleHandleW(nullptr), MAKEINTRESOURCEA(IDB_HEADER));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->width(), W) << "the header spans the window";
    EXPECT_TRUE(testkit::long_paint_run(canvas, 3000, [&](HDC dc, int) { keeper::paint_keeper(dc, look, view, W, H); }));
    // The header's emblem corner stands as its bitmap has it (the title is drawn right of it).
    for (int y = 4; y < 60; y += 5)
        for (int x = 4; x < 70; x += 5) ASSERT_EQ(canvas.pixel(x, y), header->pixel(x, y)) << x << ", " << y;
    // Rows in two alternating shades; each row's icon is drawn over its shade, its file in light text, its
    // state beside it (a problem in amber: red high, blue low).
    const std::uint32_t row_a = 0x242B37, row_b = 0x1C222C;
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
        const int y = keeper::ROW_Y0 + i * keeper::ROW_H;
        const std::uint32_t shade = i % 2 ? row_b : row_a;
        EXPECT_EQ(canvas.pixel(keeper::RUNNING_X - 2, y + 1), shade) << "row " << i;
        int icon_pixels = 0, text_pixels = 0, state_pixels = 0, amber = 0;
        for (int yy = y + 2; yy < y + keeper::ROW_H - 2; ++yy) {
            for (int x = keeper::ICON_X; x < keeper::ICON_X + 24; ++x) icon_pixels += canvas.pixel(x, yy) != shade;
            for (int x = keeper::NAME_X; x < keeper::NAME_X + 96; ++x) text_pixels += (canvas.pixel(x, yy) & 0xFF) > 0x90;
            for (int x = keeper::STATE_X; x < keeper::STATE_R; ++x) {
                const std::uint32_t p = canvas.pixel(x, yy);
                state_pixels += p != shade;
                amber += (p >> 16 & 0xFF) > 0xC0 && (p & 0xFF) < 0x80;
            }
        }
        EXPECT_GT(icon_pixels, 100) << "row " << i << " icon";
        EXPECT_GT(text_pixels, 10) << "row " << i << " name";
        EXPECT_GT(state_pixels, 40) << "row " << i << " state";
        EXPECT_EQ(amber > 10, i == 3) << "row " << i << " problem colour";
    }
    canvas.save_bmp(testkit::screenshot_path("veldarion-paint"));
    delete header;
    keeper::free_look(look);
}

// Wine measures with substitute fonts, so each text keeps a tenth of its room spare.
TEST(KeeperTexts, EveryLabelFitsItsControlInEachLanguage) {
    for (keeper::Language language : {keeper::Language::English, keeper::Language::Japanese, keeper::Language::Chinese}) {
        keeper::PaintLook look = keeper::make_look(GetModuleHandleW(nullptr), bin_folder(), language);
        HDC dc = CreateCompatibleDC(nullptr);
        const int box = GetSystemMetrics(SM_CXMENUCHECK) + 6;  // a box's square and the gap to its text
        for (const keeper::Label& l : keeper::labels()) {
            const std::wstring t = keeper::text_in(language, l.text);
            SCOPED_TRACE(utf8(t));
            ASSERT_FALSE(t.empty()) << "text " << l.text << " missing";
            SelectObject(dc, l.font == keeper::Font::Bold ? look.bold : l.font == keeper::Font::Small ? look.small : look.font);
            SIZE size = {};
            GetTextExtentPoint32W(dc, t.c_str(), static_cast<int>(t.size()), &size);
            const int need = size.cx + (l.box ? box : 0) + (l.box ? 0 : 12);  // a button's edges
            EXPECT_LE(need * 10, l.width * 9) << "text " << l.text << ": " << need << " of " << l.width << " pixels";
        }
        DeleteDC(dc);
        keeper::free_look(look);
    }
}
