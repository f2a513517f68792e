// coreload.exe started as its own process: its window, the static parts of its face, its menus, its drag,
// a message storm, its exit code.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "shell/tests/gadget_program.h"
#include "testkit.h"

namespace {

class Coreload : public testing::Test {
protected:
    testkit::Program program{"coreload", "QUILN CPU Meter"};
    HWND window() { return program.window(); }
    // The face's title band, caption and chip, which nothing is drawn over.
    std::function<bool()> static_face_shows() {
        return [this] {
            std::unique_ptr<testkit::Canvas> back(testkit::canvas_of_resource(program.resources(), "BACK"));
            return back && gadget_checks::screen_shows(window(), *back, 0, 0, 420, 50) &&
                   gadget_checks::screen_shows(window(), *back, 0, 212, 420, 44) &&
                   gadget_checks::screen_shows(window(), *back, 0, 50, 66, 70);
        };
    }
};

}  // namespace

TEST_F(Coreload, OpensCentredShowingItsFaceAndExitsWithZero) {
    gadget_checks::expect_opens_and_exits(program, 420, 256, "VELDARION CPU Meter", static_face_shows(), "coreload-screen");
}

TEST_F(Coreload, MenuCommandsAndDragWork) {
    ASSERT_NE(window(), nullptr);
    gadget_checks::expect_menu_commands_work(window());
    gadget_checks::expect_drag_moves(window(), 200, 230);
}

TEST_F(Coreload, HidesBehindItsIconWhoseMenuRestoresAndExits) { gadget_checks::expect_tray_icon_works(program); }

TEST_F(Coreload, OutlastsAMessageStormAndStillPaintsItsFace) {
    gadget_checks::expect_storm_outlasted(program, static_face_shows());
}
