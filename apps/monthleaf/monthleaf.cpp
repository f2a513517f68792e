// monthleaf: the month calendar.
#include "calendar_face.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    CalendarFace face;
    return ClockFrameWindow::Main(kCalendar, face, instance);
}
