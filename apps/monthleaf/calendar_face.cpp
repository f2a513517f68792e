/*
 * Connects the calendar rules to the clock frame by loading bitmaps, reading the date and drawing
 * what the rules compute. LoadFace has to come first, since it fills the bitmaps and month tables
 * that painting reads. A tick then moves the pulse and returns only the area that changed, while a
 * button or menu command goes through Page, which switches the month and redraws at once. Both
 * record the look in shown_, against which the next tick compares.
 */
#include "calendar_face.h"

using namespace monthleaf;

const ClockConstants kCalendar = {
    L"VELDARION Calendar", {100, 100, 100 + WINDOW_W, 100 + WINDOW_H}, TIMER_MS,
    /*variantFromName*/ false, /*killTimerOnDestroy*/ false, /*alarmCountdown*/ false,
};

void CalendarFace::LoadFace(ClockFrameWindow& frame) {
    background_ = frame.LoadFaceBitmap(BM_BACKGROUND);
    HBITMAP daysMask = frame.LoadFaceBitmap(BM_DAYS_MASK, BitmapUse::AsStored);
    auto masked = [&](int id, int mask_id, HBITMAP mask) {
        return MaskedSpriteOf(frame.LoadMaskedSprite(id, mask_id), mask);
    };
    months_ = masked(BM_MONTHS, BM_MONTHS_MASK, frame.LoadFaceBitmap(BM_MONTHS_MASK, BitmapUse::AsStored));
    const int days[3] = {BM_DAYS_WHITE, BM_DAYS_RED, BM_DAYS_CYAN};
    for (int i = 0; i < 3; ++i) days_[i] = masked(days[i], BM_DAYS_MASK, daysMask);
    weekdays_ = masked(BM_WEEKDAYS, BM_WEEKDAYS_MASK, frame.LoadFaceBitmap(BM_WEEKDAYS_MASK, BitmapUse::AsStored));
    buttons_ = masked(BM_BUTTONS, BM_BUTTONS_MASK, frame.LoadFaceBitmap(BM_BUTTONS_MASK, BitmapUse::AsStored));
    // The order matches CellLook, because PaintFace indexes cells_ with a cell's look; days_
    // follows NumberColour in the same way.
    const int cells[3] = {BM_CELL_PLAIN, BM_CELL_EVENT, BM_CELL_TODAY};
    for (int i = 0; i < 3; ++i) cells_[i] = frame.LoadFaceBitmap(cells[i]);
    SYSTEMTIME today;
    frame.readClock(&today);
    calendar_start(calendar, today.wYear, today.wMonth);
    // A default Look has year 0 and month 0, so a tick that follows finds a different month and
    // returns the whole window.
    shown_ = Look();
}

Look CalendarFace::LookAt(const SYSTEMTIME& today) const {
    return look_of(calendar, today.wYear, today.wMonth, today.wDay);
}

// The pulse has to move before the look is taken, or the new alpha would go unreported until the
// following tick.
FaceArea CalendarFace::TickFace(ClockFrameWindow& frame) {
    pulse(calendar);
    const Look before = shown_;
    shown_ = LookAt(frame.now);
    return look_change(before, shown_);
}

int CalendarFace::NextTickMs(const ClockFrameWindow&, const SYSTEMTIME& clock) const {
    return next_tick_ms(calendar, clock.wYear, clock.wMonth, clock.wHour, clock.wMinute, clock.wSecond,
                        clock.wMilliseconds);
}

void CalendarFace::Page(ClockFrameWindow& frame, bool forward) {
    if (forward)
        page_forward(calendar);
    else
        page_back(calendar);
    // Recording the new month here keeps the next tick from seeing a month change and repainting
    // the whole window again.
    SYSTEMTIME today;
    frame.readClock(&today);
    shown_ = LookAt(today);
    InvalidateRect(frame.window, nullptr, FALSE);
    UpdateWindow(frame.window);
}

bool CalendarFace::ClickFace(ClockFrameWindow& frame, int x, int y) {
    Click c = click_at(x, y);
    if (c == CLICK_NONE) return false;
    Page(frame, c == CLICK_FORWARD);
    return true;
}

void CalendarFace::FaceCommand(ClockFrameWindow& frame, int command) {
    if (command == ID_CALENDAR_PREV_MONTH || command == ID_CALENDAR_NEXT_MONTH)
        Page(frame, command == ID_CALENDAR_NEXT_MONTH);
}

void CalendarFace::PaintFace(ClockFrameWindow& frame, const ClockSurface& surface) {
    HDC dc = surface.dc;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ original = GetCurrentObject(source, OBJ_BITMAP);
    DrawFaceBackground(dc, source, background_, WINDOW_W, WINDOW_H);

    // The grid (skipped whole unless its three number tables loaded): the cell backgrounds blended
    // first, then the numbers copied over them with everything else. Nothing else overlaps a cell, so
    // the picture is the one drawn item by item.
    const bool grid_shown = days_[0].loaded() && days_[1].loaded() && days_[2].loaded();
    // Stays at count 0 when a number table is missing, so the number loop further down draws
    // nothing either.
    Grid grid;
    if (grid_shown) {
        SYSTEMTIME today;
        frame.readClock(&today);
        grid = month_grid(calendar, today.wYear, today.wMonth, today.wDay);
        for (int i = 0; i < grid.count; ++i) {
            const GridCell& c = grid.cells[i];
            if (!cells_[c.look] || !surface.meets(c.x + CELL_BACK_X, c.y + CELL_BACK_Y, CELL_BACK_W, CELL_BACK_H))
                continue;
            SelectObject(source, cells_[c.look]);
            // The alpha format is 0, so the constant alpha alone sets the blend: 128 is about
            // half, and the pulse's 70 to 150 fits a BYTE.
            BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(c.alpha), 0};
            AlphaBlend(dc, c.x + CELL_BACK_X, c.y + CELL_BACK_Y, CELL_BACK_W, CELL_BACK_H, source, 0, 0, CELL_BACK_W,
                       CELL_BACK_H, blend);
        }
    }
    GdiFlush();  // what GDI drew must be in the pixels before the masked copies

    YearDigits year = year_digits(calendar.shownYear);
    // For 2026 the digits land at x 500, 525, 550 and 575, from source rows 80, 0, 80 and 240. The
    // step is one pixel less than the digit width, so neighbours overlap.
    for (int i = 0; i < 4; ++i)
        MaskedCopy(surface, days_[NUMBER_WHITE], YEAR_X + YEAR_STEP * i, YEAR_Y, YEAR_SOURCE_X, CELL_H * year.digit[i],
                   YEAR_DIGIT_W, YEAR_DIGIT_H);
    MaskedCopy(surface, months_, MONTH_X, MONTH_Y, 0, MONTH_H * (calendar.shownMonth - 1), months_.pixels.width,
               MONTH_H);
    MaskedCopy(surface, weekdays_, HEADER_X, HEADER_Y, 0, 0, HEADER_W, HEADER_H);
    for (int i = 0; i < grid.count; ++i) {
        const GridCell& c = grid.cells[i];
        MaskedCopy(surface, days_[c.colour], c.x, c.y, c.sx, c.sy, CELL_W, CELL_H);
    }
    MaskedCopy(surface, buttons_, BUTTONS_X, BUTTONS_Y, 0, 0, BUTTONS_W, BUTTONS_H);
    // The DC's first bitmap goes back in before the DC is deleted, so no face bitmap, needed again
    // at the next paint, is still selected.
    SelectObject(source, original);
    DeleteDC(source);
}
