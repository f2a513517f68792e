// The gauge screen's layout: sprite table, readouts, drawing order.
#include "gauge_screen.h"

namespace pulsegauge {

// Turns a game state into a list of sprite draws, then paints that list into a pixel buffer.
// plan_frame reads the Game without changing it and refills a FramePlan from the back layer to the
// front; the glyph functions list a readout's sprite rows from right to left, and add_run places
// them. compose_frame then replays the plan inside a clip box, taking the pixels from the sheets.
// Both halves look sizes up in SPRITES, so a plan is tied to this table.
#define DIGITS(sx, sy, w, h, img) \
    {sx, sy, w, h, img}, {sx + w, sy, w, h, img}, {sx + 2 * w, sy, w, h, img}, {sx + 3 * w, sy, w, h, img}, \
    {sx + 4 * w, sy, w, h, img}, {sx + 5 * w, sy, w, h, img}, {sx + 6 * w, sy, w, h, img}, \
    {sx + 7 * w, sy, w, h, img}, {sx + 8 * w, sy, w, h, img}, {sx + 9 * w, sy, w, h, img}

// Row order matters: plan_frame adds a state, button or digit to a group's first row, so
// reordering within a group changes what is drawn. DIGITS puts digit d at sx + d * w, so 3 in the
// 24-wide set sits at x 72.
const Sprite SPRITES[SPRITE_COUNT] = {
    // Time buttons, normal then highlighted: not an even grid (x 11, 81, 150).
    {11, 0, 64, 36, IMG_BUTTONS}, {81, 0, 64, 36, IMG_BUTTONS}, {150, 0, 64, 36, IMG_BUTTONS},
    {11, 36, 64, 36, IMG_BUTTONS}, {81, 36, 64, 36, IMG_BUTTONS}, {150, 36, 64, 36, IMG_BUTTONS},
    // Start, start highlighted, stop, stop highlighted.
    {0, 72, 224, 36, IMG_BUTTONS}, {0, 108, 224, 36, IMG_BUTTONS}, {0, 144, 224, 36, IMG_BUTTONS},
    {0, 180, 224, 36, IMG_BUTTONS},
    {0, 0, 320, 240, IMG_OVERLAY},
    {0, 0, 224, 28, IMG_STRIPS}, {0, 28, 224, 28, IMG_STRIPS}, {0, 56, 224, 28, IMG_STRIPS},
    {0, 84, 224, 28, IMG_STRIPS},
    DIGITS(0, 0, 30, 44, IMG_DIGITS),
    DIGITS(0, 44, 24, 38, IMG_DIGITS),
    {247, 44, 9, 38, IMG_DIGITS},
    {264, 44, 36, 38, IMG_DIGITS},
    {0, 0, 480, 128, IMG_WAVES}, {0, 128, 480, 128, IMG_WAVES}, {0, 256, 480, 128, IMG_WAVES},
    DIGITS(0, 0, 7, 8, IMG_TINY),
    {72, 0, 2, 8, IMG_TINY},
};

#undef DIGITS

const std::uint32_t CHRONO_MASK_B = 0x5A3C96E1u;
const std::uint32_t CHRONO_MASK_C = 0xC3A5F00Fu;

namespace {

// A full plan drops further draws silently, so the last ones added, the top layers, go missing
// first.
void add(FramePlan& plan, int row, int x, int y, int w, int h, int raster) {
    if (plan.count < MAX_DRAW_OPS) plan.op[plan.count++] = DrawOp{row, x, y, w, h, raster};
}

void add_keyed(FramePlan& plan, int row, int x, int y) {
    add(plan, row, x, y, SPRITES[row].w, SPRITES[row].h, RASTER_KEYED);
}

// Glyphs right to left from (right, bottom), each at its own size; ROW_NONE takes no space.
void add_run(FramePlan& plan, const int* rows, int n, int right, int bottom) {
    // Rows 36, 24 and 24 wide land at right - 36, right - 60 and right - 84; subtracting each
    // height puts tall and short glyphs on one bottom line.
    int x = right;
    for (int k = 0; k < n; ++k) {
        if (rows[k] == ROW_NONE) continue;
        const Sprite& s = SPRITES[rows[k]];
        x -= s.w;
        add_keyed(plan, rows[k], x, bottom - s.h);
    }
}

}  // namespace

// The cast truncates toward zero: wave1 at 12.7 gives -147.3, drawn at -147. The third wave moves
// left as its value grows, the other two right.
int wave_x(const Game& g, int k) {
    switch (k) {
    case 0: return static_cast<int>(-160.0f + g.wave1);
    case 1: return static_cast<int>(-80.0f + g.wave2);
    default: return static_cast<int>(-g.wave3);
    }
}

// Writes nine entries, rightmost glyph first as add_run expects, counting a possible ROW_NONE.
// Outside timing and result the digits are all 0.
int chronometer_glyphs(const Game& g, int rows[CHRONO_GLYPHS]) {
    int a = 0, b = 0;
    unsigned c = 0;
    if (g.state == ST_TIMING || g.state == ST_RESULT) {
        a = g.target / 1000;
        b = static_cast<std::int32_t>(g.last_tick_time ^ CHRONO_MASK_B) % 100;  // -99..99
        c = (g.last_tick_time ^ CHRONO_MASK_C) % 1000u;
    }
    int n = 0;
    rows[n++] = ROW_TINY_DIGIT + static_cast<int>(c % 10);
    rows[n++] = ROW_TINY_DIGIT + static_cast<int>(c / 10 % 10);
    rows[n++] = ROW_TINY_DIGIT + static_cast<int>(c / 100 % 10);
    rows[n++] = ROW_SEPARATOR;
    // A negative b shows as 00, since its negative remainder would pick a row before the digit
    // group.
    rows[n++] = ROW_TINY_DIGIT + (b < 0 ? 0 : b % 10);
    rows[n++] = ROW_TINY_DIGIT + (b < 10 ? 0 : b / 10 % 10);
    rows[n++] = ROW_SEPARATOR;
    rows[n++] = ROW_TINY_DIGIT + a % 10;
    rows[n++] = a < 10 ? ROW_NONE : ROW_TINY_DIGIT + a / 10 % 10;
    return n;
}

// 8100 yields the percent sign, 0, 0, point, 1, 8, ROW_NONE: from the left, 81.00%. Negative input
// shows as 0.00%.
int percentage_glyphs(int hundredths, int rows[PERCENT_GLYPHS]) {
    if (hundredths < 0) hundredths = 0;
    int n = 0;
    rows[n++] = ROW_PERCENT;
    rows[n++] = ROW_SMALL_DIGIT + hundredths % 10;
    rows[n++] = ROW_SMALL_DIGIT + hundredths / 10 % 10;
    rows[n++] = ROW_POINT;
    rows[n++] = ROW_LARGE_DIGIT + hundredths / 100 % 10;
    rows[n++] = hundredths < 1000 ? ROW_NONE : ROW_LARGE_DIGIT + hundredths / 1000 % 10;
    rows[n++] = hundredths < 10000 ? ROW_NONE : ROW_LARGE_DIGIT + hundredths / 10000 % 10;
    return n;
}

void plan_frame(const Game& g, FramePlan& plan) {
    plan.count = 0;
    // An out-of-range state falls back to ST_CHOOSE, because state is added to ROW_STRIP below.
    const int state = g.state >= 0 && g.state < STATE_COUNT ? g.state : ST_CHOOSE;
    const int wave_w = SPRITES[ROW_WAVE].w, wave_h = SPRITES[ROW_WAVE].h;
    if (state == ST_RESULT) {
        // The copy has to be the plan's first draw: compose_frame looks only at op[0] when
        // deciding whether to skip the black fill. The two ORs then combine with its pixels.
        add(plan, ROW_WAVE + 0, wave_x(g, 0), WAVE_Y, wave_w, wave_h, RASTER_COPY);
        add(plan, ROW_WAVE + 1, wave_x(g, 1), WAVE_Y, wave_w, wave_h, RASTER_OR);
        add(plan, ROW_WAVE + 2, wave_x(g, 2), WAVE_Y, wave_w, wave_h, RASTER_OR);
    }
    add_keyed(plan, ROW_STRIP + state, STRIP_X, STRIP_Y);
    if (state == ST_CHOOSE) {
        for (int i = 0; i < BUTTON_COUNT; ++i)
            add(plan, (g.hovered == i ? ROW_TIME_BUTTON_LIT : ROW_TIME_BUTTON) + i, BUTTONS[i].x, BUTTONS[i].y,
                BUTTONS[i].w, BUTTONS[i].h, RASTER_KEYED);
    } else if (state == ST_READY || state == ST_TIMING) {
        const int bar = state == ST_READY ? ROW_START_BAR : ROW_STOP_BAR;
        const int row = g.hovered == START_STOP_BUTTON ? bar + 1 : bar;
        add(plan, row, BAR_X, BAR_Y, SPRITES[row].w, BAR_H, RASTER_KEYED);
    }
    // One buffer serves both readouts in turn; add_run has already copied the first into the plan
    // when the second overwrites it.
    int rows[CHRONO_GLYPHS];
    int n = chronometer_glyphs(g, rows);
    add_run(plan, rows, n, CHRONO_RIGHT, CHRONO_BOTTOM);
    if (state == ST_RESULT) {
        n = percentage_glyphs(g.shown_hundredths, rows);
        add_run(plan, rows, n, PERCENT_RIGHT, PERCENT_BOTTOM);
    }
    add_keyed(plan, ROW_OVERLAY, 0, 0);
}

bool compose_frame(const FramePlan& plan, const gameapp::Pixels sheets[IMAGE_COUNT], const gameapp::Pixels& dst,
                   const Box& clip, const gameapp::OpaqueRuns* runs) {
    // Sizes are checked in a pass of their own, so a false return leaves dst untouched. A
    // mismatched draw is tolerated only while it lies outside the clip.
    for (int k = 0; k < plan.count; ++k) {
        const DrawOp& op = plan.op[k];
        const Sprite& s = SPRITES[op.row];
        const Box to{op.x, op.y, op.x + op.w, op.y + op.h};
        if ((op.w != s.w || op.h != s.h) && !gameapp::clipped(to, clip).empty()) return false;
    }
    // The black ground, unless the first copy covers the whole part (the waves' band).
    bool covered = false;
    if (plan.count > 0 && plan.op[0].raster == RASTER_COPY) {
        const DrawOp& first = plan.op[0];
        covered = gameapp::clipped(clip, Box{first.x, first.y, first.x + first.w, first.y + first.h}) == clip;
    }
    if (!covered) gameapp::fill_pixels(dst, clip, 0);
    for (int k = 0; k < plan.count; ++k) {
        const DrawOp& op = plan.op[k];
        const Sprite& s = SPRITES[op.row];
        if (op.w != s.w || op.h != s.h) continue;  // wholly outside the clip
        const gameapp::PixelOp how = op.raster == RASTER_COPY ? gameapp::PIXELS_COPY
                                     : op.raster == RASTER_OR ? gameapp::PIXELS_OR
                                                              : gameapp::PIXELS_KEYED;
        gameapp::combine_pixels(dst, clip, op.x, op.y, sheets[s.image], s.sx, s.sy, s.w, s.h, how,
                                runs ? &runs[s.image] : nullptr);
    }
    return true;
}

}  // namespace pulsegauge
