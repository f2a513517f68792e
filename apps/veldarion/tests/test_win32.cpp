// The keeper's window picture drawn into memory, as WM_PAINT draws it, with the GDI handles nearly used up.
#include <gtest/gtest.h>

#include "keeper.h"
#include "resource.h"
#include "robustness.h"
#include "testkit.h"

namespace {

const int W = 600, H = 576;

std::wstring bin_folder() {
    std::string p = testkit::program_path("veldarion");
    std::string folder = p.substr(0, p.find_last_of('\\'));
    return std::wstring(folder.begin(), folder.end());
}

}  // namespace

TEST(KeeperPaint, HeaderRowsAndIconsShowAndNothingLeaksOverALongRun) {
    keeper::PaintLook look = keeper::make_look(GetModuleHandleW(nullptr), bin_folder());
    ASSERT_NE(look.header, nullptr) << "the header bitmap";
    int icons = 0;
    for (HICON i : look.icons) icons += i != nullptr;
    EXPECT_EQ(icons, keeper::PROGRAM_COUNT) << "an icon from each program's file";
    testkit::Canvas canvas(W, H);
    testkit::Canvas* header = testkit::canvas_of_resource(GetModuleHandleW(nullptr), MAKEINTRESOURCEA(IDB_HEADER));
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(testkit::long_paint_run(canvas, 3000, [&](HDC dc, int) { keeper::paint_keeper(dc, look, W, H); }));
    // The header's emblem corner stands as its bitmap has it (the title is drawn right of it).
    for (int y = 4; y < 60; y += 5)
        for (int x = 4; x < 70; x += 5) ASSERT_EQ(canvas.pixel(x, y), header->pixel(x, y)) << x << ", " << y;
    // Rows in two alternating shades; each row's icon is drawn over its shade, its name in light text.
    const std::uint32_t row_a = 0x242B37, row_b = 0x1C222C;
    for (int i = 0; i < keeper::PROGRAM_COUNT; ++i) {
        const int y = 70 + i * 28;
        EXPECT_EQ(canvas.pixel(590, y + 1), i % 2 ? row_b : row_a) << "row " << i;
        int icon_pixels = 0, text_pixels = 0;
        for (int yy = y + 2; yy < y + 26; ++yy) {
            for (int x = 12; x < 36; ++x) icon_pixels += canvas.pixel(x, yy) != (i % 2 ? row_b : row_a);
            for (int x = 44; x < 140; ++x) text_pixels += (canvas.pixel(x, yy) & 0xFF) > 0x90;
        }
        EXPECT_GT(icon_pixels, 100) << "row " << i << " icon";
        EXPECT_GT(text_pixels, 10) << "row " << i << " name";
    }
    canvas.save_bmp(testkit::screenshot_path("veldarion-paint"));
    delete header;
    keeper::free_look(look);
}
