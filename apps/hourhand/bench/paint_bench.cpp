// Times the dial's paint (three software-turned hands, ring, cap, flashes) through the frame's real
// off-screen paint of the 150 x 150 tick area, and prints it as a share of the 50 ms period.
#include <cstdio>

#include "analog_face.h"

int main() {
    AnalogFace face;
    ClockFrameWindow frame(kAnalogClock, face, GetModuleHandleW(nullptr));
    face.LoadFace(frame);
    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, analog::kWidth, analog::kHeight);
    HGDIOBJ old = SelectObject(target, bitmap);
    const RECT dial = {analog::kDialLeft, analog::kDialTop, analog::kDialRight, analog::kDialBottom};
    const int frames = 4000;
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < frames; ++i) {
        const int ms = i * 50;
        frame.now = {2026, 12, 1, 21, static_cast<WORD>(10 + ms / 3600000 % 12), static_cast<WORD>(ms / 60000 % 60),
                     static_cast<WORD>(ms / 1000 % 60), static_cast<WORD>(ms % 1000)};
        face.TickFace(frame);
        frame.Paint(target, dial);
    }
    QueryPerformanceCounter(&t1);
    const double per = 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart / frames;
    std::printf("hourhand dial paint: %.3f ms per paint, %.2f %% of the 50 ms period\n", per, per / 50 * 100);
    SelectObject(target, old);
    DeleteObject(bitmap);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
    return 0;
}
