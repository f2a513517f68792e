#include "calendar_face.h"

using namespace monthleaf;

const ClockConstants kCalendar = {
    L"VELDARION Calendar", {100, 100, 100 + WINDOW_W, 100 + WINDOW_H}, TIMER_MS, {0, 0, 0, 0},
    /*variantFromName*/ false, /*killTimerOnDestroy*/ false, /*alarmCountdown*/ false,
};

void CalendarFace::LoadFace(ClockFrameWindow& frame) {
    background_ = frame.LoadFaceBitmap(BM_BACKGROUND);
    months_ = frame.LoadMaskedSprite(BM_MONTHS, BM_MONTHS_MASK);
    monthsMask_ = frame.LoadFaceBitmap(BM_MONTHS_MASK, BitmapUse::AsStored);
    const int days[3] = {BM_DAYS_WHITE, BM_DAYS_RED, BM_DAYS_CYAN};
    for (int i = 0; i < 3; ++i) days_[i] = frame.LoadMaskedSprite(days[i], BM_DAYS_MASK);
    daysMask_ = frame.LoadFaceBitmap(BM_DAYS_MASK, BitmapUse::AsStored);
    weekdays_ = frame.LoadMaskedSprite(BM_WEEKDAYS, BM_WEEKDAYS_MASK);
    weekdaysMask_ = frame.LoadFaceBitmap(BM_WEEKDAYS_MASK, BitmapUse::AsStored);
    buttons_ = frame.LoadMaskedSprite(BM_BUTTONS, BM_BUTTONS_MASK);
    buttonsMask_ = frame.LoadFaceBitmap(BM_BUTTONS_MASK, BitmapUse::AsStored);
    const int cells[3] = {BM_CELL_PLAIN, BM_CELL_EVENT, BM_CELL_TODAY};
    for (int i = 0; i < 3; ++i) cells_[i] = frame.LoadFaceBitmap(cells[i]);
    SYSTEMTIME today;
    frame.readClock(&today);
    calendar_start(calendar, today.wYear, today.wMonth);
}

void CalendarFace::TickFace(ClockFrameWindow&) { pulse(calendar); }

void CalendarFace::Page(ClockFrameWindow& frame, bool forward) {
    if (forward)
        page_forward(calendar);
    else
        page_back(calendar);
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

    YearDigits year = year_digits(calendar.shownYear);
    for (int i = 0; i < 4; ++i)
        MaskedBlt(dc, YEAR_X + YEAR_STEP * i, YEAR_Y, YEAR_DIGIT_W, YEAR_DIGIT_H, source, days_[NUMBER_WHITE],
                  daysMask_, YEAR_SOURCE_X, CELL_H * year.digit[i]);

    if (months_) {
        BITMAP b;
        GetObjectW(months_, sizeof b, &b);
        MaskedBlt(dc, MONTH_X, MONTH_Y, b.bmWidth, MONTH_H, source, months_, monthsMask_, 0,
                  MONTH_H * (calendar.shownMonth - 1));
    }
    MaskedBlt(dc, HEADER_X, HEADER_Y, HEADER_W, HEADER_H, source, weekdays_, weekdaysMask_, 0, 0);

    if (days_[0] && days_[1] && days_[2]) {
        SYSTEMTIME today;
        frame.readClock(&today);
        Grid grid = month_grid(calendar, today.wYear, today.wMonth, today.wDay);
        for (int i = 0; i < grid.count; ++i) {
            const GridCell& c = grid.cells[i];
            if (cells_[c.look]) {
                SelectObject(source, cells_[c.look]);
                BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(c.alpha), 0};
                AlphaBlend(dc, c.x + CELL_BACK_X, c.y + CELL_BACK_Y, CELL_BACK_W, CELL_BACK_H, source, 0, 0,
                           CELL_BACK_W, CELL_BACK_H, blend);
            }
            MaskedBlt(dc, c.x, c.y, CELL_W, CELL_H, source, days_[c.colour], daysMask_, c.sx, c.sy);
        }
    }
    MaskedBlt(dc, BUTTONS_X, BUTTONS_Y, BUTTONS_W, BUTTONS_H, source, buttons_, buttonsMask_, 0, 0);
    SelectObject(source, original);
    DeleteDC(source);
}
