// memload.exe started as its own process: its window, the static parts of its face, its menus, its drag,
// a message storm, its exit code.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "shell/tests/gadget_program.h"
#include "testkit.h"

namespace {

class Memload : public testing::Test {
protected:
    testkit::Program program{"memload", "QUILN RAM Meter"};
    HWND window() { return program.window(); }
    // Parts of the face nothing is drawn over: the caption under the load and the label above it.
    std::function<bool()> static_face_shows() {
        return [this] {
            std::unique_ptr<testkit::Canvas> back(testkit::canvas_of_resource(program.resources(), "BACK"));
            return back && gadget_checks::screen_shows(window(), *back, 250, 180, 80, 16) &&
                   gadget_checks::screen_shows(window(), *back, 250, 128, 80, 12) &&
                   gadget_checks::screen_shows(window(), *back, 0, 0, 160, 8);
        };
    }
};

}  // namespace

TEST_F(Memload, OpensCentredShowingItsFaceAndExitsWithZero) {
    gadget_checks::expect_opens_and_exits(program, 340, 200, "VELDARION Memory Meter", static_face_shows(), "memload-screen");
}

TEST_F(Memload, MenuCommandsAndDragWork) {
    ASSERT_NE(window(), nullptr);
    gadget_checks::expect_menu_commands_work(window());
    gadget_checks::expect_drag_moves(window(), 290, 190);
}

TEST_F(Memload, HidesBehindItsIconWhoseMenuRestoresAndExits) { gadget_checks::expect_tray_icon_works(program); }

TEST_F(Memload, OutlastsAMessageStormAndStillPaintsItsFace) {
    gadget_checks::expect_storm_outlasted(program, static_face_shows());
}
