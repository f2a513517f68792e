/*
 * Draws the analog clock and decides how much of it each tick must repaint. LoadFace fetches the
 * bitmaps and builds the plate; after that TickFace turns the time into angles, date glyphs and
 * flash states, and returns the area that changed. PaintFace draws from that state and records
 * what the dial now shows, which the next tick compares against. A flash moves one frame per
 * paint, or in TickFace when the tick needs no paint, so the two must not both advance it.
 */
#include "analog_face.h"

#include "common/dib32.h"

using namespace analog;

const ClockConstants kAnalogClock = {
    L"VELDARION Analog Clock",
    {100, 100, 100 + kWidth, 100 + kHeight},
    50,
    true,   // the variant from the program's name
    true,   // the timer killed on destroy
    false,  // no countdown
};

void AnalogFace::LoadFace(ClockFrameWindow& frame) {
    // Indexes the three-entry tables below, so it must be 0 to 2.
    const int v = frame.FaceVariant;
    const int backs[3] = {BMP_BACK_0, BMP_BACK_1, BMP_BACK_2};
    const int hours[3] = {BMP_HOUR_0, BMP_HOUR_1, BMP_HOUR_2};
    const int minutes[3] = {BMP_MINUTE_0, BMP_MINUTE_1, BMP_MINUTE_2};
    background = frame.LoadFaceBitmap(backs[v]);
    ring = frame.LoadMaskedSprite(BMP_RING, BMP_RING_MASK);
    ringMask = frame.LoadFaceBitmap(BMP_RING_MASK, BitmapUse::AsStored);
    hourHand = frame.LoadFaceBitmap(hours[v]);
    hourMask = frame.LoadFaceBitmap(BMP_HOUR_MASK, BitmapUse::AsStored);
    minuteHand = frame.LoadFaceBitmap(minutes[v]);
    minuteMask = frame.LoadFaceBitmap(BMP_MINUTE_MASK, BitmapUse::AsStored);
    secondHand = frame.LoadFaceBitmap(BMP_SECOND);
    secondMask = frame.LoadFaceBitmap(BMP_SECOND_MASK, BitmapUse::AsStored);
    cap = frame.LoadMaskedSprite(BMP_CAP, BMP_CAP_MASK);
    capMask = frame.LoadFaceBitmap(BMP_CAP_MASK, BitmapUse::AsStored);
    glyphs = frame.LoadMaskedSprite(BMP_GLYPHS, BMP_GLYPH_MASK);
    glyphMask = frame.LoadFaceBitmap(BMP_GLYPH_MASK, BitmapUse::AsStored);
    // One-bit sprites whose colour 0 is black: their own set bits are their masks.
    shadow = frame.LoadFaceBitmap(BMP_GLYPH_SHADOW);
    shadowMask = frame.LoadFaceBitmap(BMP_GLYPH_SHADOW, BitmapUse::InkMask);
    for (int i = 0; i < 4; ++i) {
        // The flash resources are numbered in a row, 1019 to 1022, and slot i holds 1019 + i.
        // PaintFace finds the slot by the reverse subtraction.
        flashes[i].sprite = frame.LoadFaceBitmap(FLASH_SMALL_A + i);
        flashes[i].mask = frame.LoadFaceBitmap(FLASH_SMALL_A + i, BitmapUse::InkMask);
    }
    build_second_marks(secondMarks);
    // With no earlier date and no known dial, the first tick after a load reports both as changed.
    dateGlyphs.clear();
    dateBefore_.clear();
    dialKnown_ = false;
    // Comes last because it is composed from the background, ring and ring mask loaded above.
    MakePlate();
}

// The size comes from the bitmap itself: a 120 x 120 ring lands with its corner at (60, 15).
void AnalogFace::DrawCentred(HDC target, HDC source, HBITMAP sprite, HBITMAP mask) {
    BITMAP b;
    if (!sprite || !GetObjectW(sprite, sizeof b, &b)) return;
    const PlgPoint at = centred_corner(b.bmWidth, b.bmHeight);
    MaskedBlt(target, at.x, at.y, b.bmWidth, b.bmHeight, source, sprite, mask, 0, 0);
}

void AnalogFace::MakePlate() {
    if (plate) DeleteObject(plate);
    plate = nullptr;
    BITMAP b;
    // If a piece is missing the plate stays null, and PaintFace draws the background and ring
    // separately.
    if (!background || !ring || !ringMask || !GetObjectW(background, sizeof b, &b)) return;
    BITMAPINFO info = dib32_info(b.bmWidth, b.bmHeight);
    void* bits = nullptr;
    plate = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!plate) return;
    HDC dc = CreateCompatibleDC(nullptr), source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, plate), first = GetCurrentObject(source, OBJ_BITMAP);
    DrawFaceBackground(dc, source, background, b.bmWidth, b.bmHeight);
    DrawCentred(dc, source, ring, ringMask);
    // Both contexts get their first bitmaps back before they are deleted. The plate must also be
    // free of this context, since GDI allows a bitmap in only one at a time and PaintFace selects
    // it into another.
    SelectObject(source, first);
    SelectObject(dc, old);
    DeleteDC(source);
    DeleteDC(dc);
}

FaceArea AnalogFace::TickFace(ClockFrameWindow& frame) {
    const SYSTEMTIME& now = frame.now;
    const HandAngles a = hand_angles(now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    hourAngle = a.hourAngle;
    minuteAngle = a.minuteAngle;
    secondAngle = a.secondAngle;
    // Keeps the last tick's line for the comparison and hands its older buffer to date_glyphs,
    // which clears and refills it.
    dateBefore_.swap(dateGlyphs);
    date_glyphs(now.wYear, now.wMonth, now.wDay, dateGlyphs);
    // Runs before dial_look below, so a flash starting on this tick already counts as a change.
    start_flash(secondMarks, now.wSecond, now.wMinute, now.wMilliseconds);
    frame.CheckAlarm();
    const bool dial = dial_changes(dialKnown_, dialShown_, dial_look(a, secondMarks));
    const FaceArea changed = tick_change(dial, dateBefore_, dateGlyphs);
    // A changed date alone also gives a non-empty area. The flashes are then left to PaintFace, or
    // they would move two frames in one tick.
    if (changed.empty()) advance_flashes(secondMarks);  // as the paint this tick spares would have
    return changed;
}

void AnalogFace::FaceCommand(ClockFrameWindow& frame, int command) {
    if (command == ID_CLOCK_ALARM) frame.OnAlarmCommand();
}

// Deletes the plate alone, because the other bitmaps belong to the frame.
void AnalogFace::FreeFace() {
    dateGlyphs.clear();
    dateBefore_.clear();
    if (plate) DeleteObject(plate);
    plate = nullptr;
}

void AnalogFace::DrawHand(const ClockSurface& surface, const HandShape& shape, float angle, HBITMAP hand,
                          HBITMAP mask) {
    // A hand lacking its image or its mask is left out, and the rest of the dial is still drawn.
    if (!hand || !mask) return;
    PlgPoint corners[3];
    hand_corners(shape, angle, corners);
    MaskedPlgBlt(surface, corners, hand, 0, 0, shape.w, shape.h, mask);
}

// Paints from back to front: dial, hour, minute and second hands, then the cap over their pivots,
// the date line and the flashes.
void AnalogFace::PaintFace(ClockFrameWindow&, const ClockSurface& s) {
    HDC source = CreateCompatibleDC(s.dc);
    HGDIOBJ first = GetCurrentObject(source, OBJ_BITMAP);

    if (plate) {
        DrawFaceBackground(s.dc, source, plate, kWidth, kHeight);
    } else {
        DrawFaceBackground(s.dc, source, background, kWidth, kHeight);
        DrawCentred(s.dc, source, ring, ringMask);
    }
    DrawHand(s, kHourHand, hourAngle, hourHand, hourMask);
    DrawHand(s, kMinuteHand, minuteAngle, minuteHand, minuteMask);
    DrawHand(s, kSecondHand, secondAngle, secondHand, secondMask);
    DrawCentred(s.dc, source, cap, capMask);

    // The date line lies below the dial: a tick's paint of the dial alone skips its copies (they
    // would all be clipped away).
    const int n = static_cast<int>(dateGlyphs.size()), x0 = date_x0(n);
    if (s.meets(x0, kDateY, kGlyphW * n + kShadowDx, kGlyphH + kShadowDy)) {
        // Shadows go down first so the glyphs cover them where they overlap: each shadow reaches 4
        // px into the next cell. A glyph's index picks its column in the strip, so digit 7 is
        // copied from x 98.
        for (int i = 0; i < n; ++i)
            MaskedBlt(s.dc, x0 + kShadowDx + kGlyphW * i, kDateY + kShadowDy, kGlyphW, kGlyphH, source, shadow,
                      shadowMask, kGlyphW * dateGlyphs[i], 0);
        for (int i = 0; i < n; ++i)
            MaskedBlt(s.dc, x0 + kGlyphW * i, kDateY, kGlyphW, kGlyphH, source, glyphs, glyphMask,
                      kGlyphW * dateGlyphs[i], 0);
    }

    // What the window's dial shows after this paint, when it draws all of it.
    const bool whole_dial = s.left <= kDialLeft && s.top <= kDialTop && s.left + s.pixels.width >= kDialRight &&
                            s.top + s.pixels.height >= kDialBottom;
    // Must come before the flash loop, which advances the frames: taken later, it would record
    // sprites that are not yet on screen.
    if (whole_dial) dialShown_ = dial_look({hourAngle, minuteAngle, secondAngle}, secondMarks);
    // A paint that touches only part of the dial makes the record unknown, so the next tick
    // repaints it all. One that misses the dial, such as the date line alone, leaves the record
    // valid.
    dialKnown_ = whole_dial || (dialKnown_ && !s.meets(kDialLeft, kDialTop, kDialRight - kDialLeft,
                                                          kDialBottom - kDialTop));
    // Every active flash advances here, even one outside the painted area.
    for (SecondMark& mark : secondMarks) {
        if (!mark.active) continue;
        const FlashLook look = flash_paint(mark);
        const Flash& f = flashes[look.sprite - FLASH_SMALL_A];
        MaskedBlt(s.dc, mark.x + look.dx, mark.y + look.dy, look.size, look.size, source, f.sprite, f.mask, 0, 0);
    }

    SelectObject(source, first);
    DeleteDC(source);
}
