// litdigits: the digital clock.
#include "digital_face.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    DigitalFace face;
    return ClockFrameWindow::Main(kDigitalClock, face, instance);
}
