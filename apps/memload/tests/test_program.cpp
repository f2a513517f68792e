// memload.exe started as its own process: its window, the static parts of its face, its menus, its drag,
// a message storm, its exit code.
#include <gtest/gtest.h>

#include <memory>

#include "shell/gadget_program.h"
#include "shell/gadget_storm.h"
#include "testkit.h"

namespace {

const char* const CLASS_NAME = "QUILN RAM Meter";

class Memload : public testing::Test {
protected:
    testkit::Program program{"memload", CLASS_NAME};
    HWND window() { return program.window(); }
    // Parts of the face nothing is drawn over: the caption under the load and the label above it.
    bool static_face_shows() {
        std::unique_ptr<testkit::Canvas> back(testkit::canvas_of_resource(program.resources(), "BACK"));
        return back && gadget_checks::screen_shows(window(), *back, 250, 180, 80, 16) &&
               gadget_checks::screen_shows(window(), *back, 250, 128, 80, 12) &&
               gadget_checks::screen_shows(window(), *back, 0, 0, 160, 8);
    }
};

}  // namespace

TEST_F(Memload, OpensCentredShowingItsFaceAndExitsWithZero) {
    gadget_checks::expect_centred_popup(window(), 340, 200, "VELDARION Memory Meter");
    gadget_checks::bring_to_front(window());
    EXPECT_TRUE(testkit::wait_for([&] { return static_face_shows(); }, 3000)) << "the face's static parts";
    std::unique_ptr<testkit::Canvas> shot(testkit::capture_screen(gadget_checks::window_rect(window())));
    shot->save_bmp(testkit::screenshot_path("memload-screen"));
    EXPECT_EQ(testkit::exit_by_command(program, window(), IDM_EXIT), 0u);
}

TEST_F(Memload, MenuCommandsAndDragWork) {
    ASSERT_NE(window(), nullptr);
    gadget_checks::expect_menu_commands_work(window());
    gadget_checks::expect_drag_moves(window(), 290, 190);
}

TEST_F(Memload, OutlastsAMessageStormAndStillPaintsItsFace) {
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(testkit::run_storm(program, gadget_storm(window())));
    gadget_checks::bring_to_front(window());
    RedrawWindow(window(), nullptr, nullptr, RDW_INVALIDATE);
    EXPECT_TRUE(testkit::wait_for([&] { return static_face_shows(); }, 3000)) << "after the storm";
    EXPECT_EQ(testkit::exit_by_command(program, window(), IDM_EXIT), 0u);
}
