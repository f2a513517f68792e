// hourhand: the analog clock.
#include "analog_face.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    AnalogFace face;
    return ClockFrameWindow::Main(kAnalogClock, face, instance);
}
