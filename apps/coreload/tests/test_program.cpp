// coreload.exe started as its own process: its window, the static parts of its face, its menus, its drag,
// a message storm, its exit code.
#include <gtest/gtest.h>

#include <memory>

#include "shell/gadget_program.h"
#include "shell/gadget_storm.h"
#include "testkit.h"

namespace {

const char* const CLASS_NAME = "QUILN CPU Meter";

class Coreload : public testing::Test {
protected:
    testkit::Program program{"coreload", CLASS_NAME};
    HWND window() { return program.window(); }
    // The face's title band and caption, which nothing is drawn over.
    bool static_face_shows() {
        std::unique_ptr<testkit::Canvas> back(testkit::canvas_of_resource(program.resources(), "BACK"));
        return back && gadget_checks::screen_shows(window(), *back, 0, 0, 420, 50) &&
               gadget_checks::screen_shows(window(), *back, 0, 212, 420, 44) &&
               gadget_checks::screen_shows(window(), *back, 0, 50, 66, 70);
    }
};

}  // namespace

TEST_F(Coreload, OpensCentredShowingItsFaceAndExitsWithZero) {
    gadget_checks::expect_centred_popup(window(), 420, 256, "VELDARION CPU Meter");
    gadget_checks::bring_to_front(window());
    EXPECT_TRUE(testkit::wait_for([&] { return static_face_shows(); }, 3000)) << "the face's static parts";
    RECT r = gadget_checks::window_rect(window());
    std::unique_ptr<testkit::Canvas> shot(testkit::capture_screen(r));
    shot->save_bmp(testkit::screenshot_path("coreload-screen"));
    EXPECT_EQ(testkit::exit_by_command(program, window(), IDM_EXIT), 0u);
}

TEST_F(Coreload, MenuCommandsAndDragWork) {
    ASSERT_NE(window(), nullptr);
    gadget_checks::expect_menu_commands_work(window());
    gadget_checks::expect_drag_moves(window(), 200, 230);
}

TEST_F(Coreload, OutlastsAMessageStormAndStillPaintsItsFace) {
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(testkit::run_storm(program, gadget_storm(window())));
    gadget_checks::bring_to_front(window());
    RedrawWindow(window(), nullptr, nullptr, RDW_INVALIDATE);
    EXPECT_TRUE(testkit::wait_for([&] { return static_face_shows(); }, 3000)) << "after the storm";
    EXPECT_EQ(testkit::exit_by_command(program, window(), IDM_EXIT), 0u);
}
