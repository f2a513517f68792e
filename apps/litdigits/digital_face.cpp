/*
 * Puts the digital display on a window: each tick turns the frame's time, date and countdown into
 * a list of masked copies, and a paint replays that list over the background. Only TickFace fills
 * the list, so a paint between two ticks draws the same picture again. LoadFace has to come first,
 * since a copy whose strip is not loaded cannot be drawn.
 */
#include "digital_face.h"

using namespace litdigits;

const ClockConstants kDigitalClock = {
    L"VELDARION Digital Clock", {100, 100, 100 + WINDOW_W, 100 + WINDOW_H}, TIMER_MS,
    /*variantFromName*/ true, /*killTimerOnDestroy*/ true, /*alarmCountdown*/ true,
};

void DigitalFace::LoadFace(ClockFrameWindow& frame) {
    background_ = frame.LoadFaceBitmap(background_of(frame.FaceVariant));
    // The first id of each pair is what display_plan writes into GlyphCopy::bitmap, and strip()
    // finds the sprite by it.
    const int ids[5][2] = {{BM_LARGE, BM_LARGE_MASK}, {BM_SMALL, BM_SMALL_MASK}, {BM_COUNT, BM_COUNT_MASK},
                           {BM_BOX, BM_BOX_MASK}, {BM_DATE, BM_DATE_MASK}};
    for (int i = 0; i < 5; ++i)
        strips_[i] = {ids[i][0], MaskedSpriteOf(frame.LoadMaskedSprite(ids[i][0], ids[i][1]),
                                                frame.LoadFaceBitmap(ids[i][1], BitmapUse::AsStored))};
    dateGlyphs.reserve(10);
    // With no plan to compare against, the first tick reports the area of all its copies.
    plan_.clear();
}

FaceArea DigitalFace::TickFace(ClockFrameWindow& frame) {
    const SYSTEMTIME& now = frame.now;
    timeGlyphs = time_glyphs(now.wHour, now.wMinute, now.wSecond);
    date_glyphs(now.wYear, now.wMonth, now.wDay, dateGlyphs);
    frame.CheckAlarm();
    // The countdown is drawn only while its digits are there to draw.
    const Strip* digits = strip(BM_COUNT);
    DisplayState state = {timeGlyphs, dateGlyphs, frame.alarmArmed && digits && digits->sprite.loaded(),
                          frame.countdownMs, frame.FaceVariant};
    // The swap keeps the last tick's plan for plan_change and hands display_plan the older buffer
    // to refill, so nothing is copied.
    before_.swap(plan_);
    display_plan(state, plan_);
    return plan_change(before_, plan_);
}

int DigitalFace::NextTickMs(const ClockFrameWindow& frame, const SYSTEMTIME& clock) const {
    return next_tick_ms(frame.alarmArmed, clock.wMilliseconds);
}

const DigitalFace::Strip* DigitalFace::strip(int id) const {
    for (const Strip& s : strips_)
        if (s.id == id) return &s;
    return nullptr;
}

void DigitalFace::PaintFace(ClockFrameWindow&, const ClockSurface& surface) {
    HDC source = CreateCompatibleDC(surface.dc);
    // Kept so that the DC has its own bitmap back before it is deleted.
    HGDIOBJ original = GetCurrentObject(source, OBJ_BITMAP);
    DrawFaceBackground(surface.dc, source, background_, WINDOW_W, WINDOW_H);
    GdiFlush();  // the background must be in the pixels first
    for (const GlyphCopy& g : plan_) {
        const Strip* s = strip(g.bitmap);
        if (s) MaskedCopy(surface, s->sprite, g.x, g.y, g.sx, g.sy, g.w, g.h);
    }
    SelectObject(source, original);
    DeleteDC(source);
}

void DigitalFace::FaceCommand(ClockFrameWindow& frame, int command) {
    if (command == ID_CLOCK_ALARM) frame.OnAlarmCommand();
}

void DigitalFace::FreeFace() {
    dateGlyphs.clear();
    plan_.clear();
    before_.clear();
}
