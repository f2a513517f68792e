// The signal game, counted in 32 ms ticks.
#include "signal_game.h"

namespace trioecho {

// Runs the game as a state machine: each tick executes one state's code, which may set the looks,
// the countdown and the next state, and returns the sound wanted. A press is only recorded between
// ticks; the next tick judges it or drops it. Painting takes part too, since flash_paint counts a
// flash down and plan_fill gives the flood's cells their sizes, both writing to the Game. For
// repainting, screen_look reduces the state to what is visible and screen_change turns two looks
// into areas.
const PanelShape PANEL_SHAPES[PANEL_COUNT] = {
    {5, {{180, 159}, {224, 113}, {304, 113}, {304, 201}, {180, 201}}},
    {6, {{115, 11}, {204, 11}, {204, 107}, {175, 136}, {144, 136}, {115, 107}}},
    {5, {{15, 113}, {95, 113}, {139, 159}, {139, 201}, {15, 201}}},
};

const PanelPlace PANEL_PLACES[PANEL_COUNT] = {
    {0, 0, 131, 94, 177, 111},
    {131, 0, 96, 132, 112, 8},
    {0, 94, 131, 94, 12, 111},
};

const int PANEL_LIT_LOOK[PANEL_COUNT] = {BM_RED, BM_GREEN, BM_BLUE};

const char* cue_sound(SoundCue cue) {
    switch (cue) {
    case CUE_START: return "SND_START";
    case CUE_DISP: return "SND_DISP";
    case CUE_CLICK: return "SND_CLICK";
    case CUE_OK: return "SND_OK";
    case CUE_NG: return "SND_NG";
    case CUE_ALERT_LOOP: return "SND_ALERT";
    default: return nullptr;
    }
}

static void set_looks(Game& g, int a, int b, int c) {
    g.panel_look[0] = a;
    g.panel_look[1] = b;
    g.panel_look[2] = c;
}

static void unlit(Game& g) { set_looks(g, BM_BASE, BM_BASE, BM_BASE); }

static void light(Game& g, int panel) {
    unlit(g);
    g.panel_look[panel] = PANEL_LIT_LOOK[panel];
}

static void clear_fill(Game& g) {
    for (auto& column : g.fill_cells)
        for (FillCell& c : column) c = FillCell{0, 0};
}

void game_reset(Game& g) {
    g = Game{};
    // The zeroed looks would mean BM_BACK, so the panels need their base look set explicitly.
    unlit(g);
}

// Counting down: true once wait_ticks has run out, so the state moves on this tick.
static bool count_down(Game& g) { return --g.wait_ticks <= 0; }

// Judges at most one press per tick. The countdown is tested first, so a press waiting on the tick
// that runs out is lost: from 150, the first 149 ticks can still accept an answer.
static SoundCue input_step(Game& g) {
    if (--g.wait_ticks <= 0) {
        g.round_ok = 0;  // too slow: judged without a sound
        g.state = ST_JUDGE;
        return CUE_NONE;
    }
    if (g.click_pending != 1) return CUE_NONE;
    if (g.picked_panel == g.sequence[g.answer_index]) {
        light(g, g.picked_panel);
        g.flash_paints = FLASH_PAINTS;
        if (++g.answer_index >= g.round_length) {
            g.round_ok = 1;
            g.state = ST_JUDGE;
            return CUE_OK;
        }
        // Each correct click earns the full answer time again.
        g.wait_ticks = ANSWER_TICKS;
        return CUE_CLICK;
    }
    set_looks(g, BM_YELLOW, BM_YELLOW, BM_YELLOW);
    g.flash_paints = FLASH_PAINTS;
    g.round_ok = 0;
    g.state = ST_JUDGE;
    return CUE_NG;
}

// Executes exactly one state per call; a state set here first acts on the next tick.
static SoundCue step(Game& g, RandomFn random) {
    switch (g.state) {
    case ST_NEW_GAME:
        // The whole sequence is drawn once per game and each round shows one signal more of it, so
        // earlier signals repeat. random must not return a negative number, as the remainder is
        // used as a panel index.
        for (int& s : g.sequence) s = random() % PANEL_COUNT;
        g.round_length = 0;
        g.state = ST_ROUND_START;
        return CUE_NONE;
    case ST_ROUND_START:
        unlit(g);
        ++g.round_length;
        g.answer_index = 0;
        g.frame_ticks = 0;
        g.result_row = 0;
        g.guide_row = 1;
        g.wait_ticks = LEAD_IN_TICKS;
        g.state = ST_LEAD_IN;
        return CUE_START;
    case ST_LEAD_IN:
        if (!count_down(g)) return CUE_NONE;
        g.show_index = 0;
        // One tick is enough here, as the lead-in has already passed; later gaps last DARK_TICKS.
        g.wait_ticks = 1;
        g.state = ST_SHOW_GAP;
        return CUE_NONE;
    case ST_SHOW_GAP:
        if (!count_down(g)) return CUE_NONE;
        light(g, g.sequence[g.show_index]);
        // Cancels a flash left over from the player's click, which would otherwise turn this
        // signal dark when its paints ran out.
        g.flash_paints = 0;
        g.wait_ticks = LIT_TICKS;
        g.state = ST_SHOW_ON;
        return CUE_DISP;
    case ST_SHOW_ON:
        if (!count_down(g)) return CUE_NONE;
        unlit(g);
        // Serves both ways on: the gap before the next signal, or the pause before the player's
        // turn.
        g.wait_ticks = DARK_TICKS;
        if (++g.show_index < g.round_length) {
            g.state = ST_SHOW_GAP;
            return CUE_NONE;
        }
        g.guide_row = 2;
        g.state = ST_INPUT_LEAD_IN;
        return CUE_START;
    case ST_INPUT_LEAD_IN:
        if (!count_down(g)) return CUE_NONE;
        unlit(g);
        g.wait_ticks = ANSWER_TICKS;
        g.state = ST_INPUT;
        return CUE_NONE;
    case ST_INPUT:
        return input_step(g);
    case ST_JUDGE:
        g.guide_row = 0;
        g.result_row = g.round_ok == 1 ? 1 : 2;
        // Restarts the blink in its visible half, so the result appears at once.
        g.blink_ticks = 0;
        g.wait_ticks = RESULT_TICKS;
        g.state = ST_RESULT;
        return CUE_NONE;
    case ST_RESULT:
        if (!count_down(g)) return CUE_NONE;
        g.fill_step = 0;
        g.result_row = 0;
        g.blink_ticks = 0;
        // A size of (0, 0) marks a cell as not yet drawn, so clearing gives the next flood a new
        // ragged edge.
        clear_fill(g);
        if (g.round_ok == 1) {
            g.alert_on = 0;
            // The sequence holds 256 signals: after the 256th round the game is cleared.
            g.state = g.round_length < SEQUENCE_LENGTH ? ST_ROUND_START : ST_CLEAR_FILL;
            return CUE_NONE;
        }
        g.alert_on = 1;
        g.state = ST_OVER_FILL;
        return CUE_ALERT_LOOP;
    case ST_CLEAR_FILL:
    case ST_OVER_FILL:
        // Steps 1 to 33 take 33 ticks; the 34th moves on to the end screen.
        if (g.fill_step >= FILL_STEPS)
            g.state = ST_END;
        else
            ++g.fill_step;
        return CUE_NONE;
    case ST_END:
        if (g.click_pending != 1) return CUE_NONE;
        g.state = ST_NEW_GAME;
        // Only a lost game has the alert looping, so a cleared one ends without a stop cue.
        if (g.alert_on == 1) {
            g.alert_on = 0;
            return CUE_STOP;
        }
        return CUE_NONE;
    default:
        return CUE_NONE;
    }
}

// The press is cleared after the step whether or not the state used it, so it cannot count twice
// or linger into a later state. Both counters wrap at 256, a multiple of the 16 and 32 tick blink
// periods, so the rhythm does not jump.
SoundCue game_tick(Game& g, RandomFn random) {
    SoundCue cue = step(g, random);
    g.frame_ticks = (g.frame_ticks + 1) % 256;
    g.blink_ticks = (g.blink_ticks + 1) % 256;
    g.click_pending = 0;
    return cue;
}

// With 10 paints to go, the tenth call sets the unlit look. A count of 0 returns early and leaves
// a signal being shown alone.
void flash_paint(Game& g) {
    if (g.flash_paints <= 0) return;
    if (--g.flash_paints <= 0) {
        g.flash_paints = 0;
        unlit(g);
    }
}

// On for 16 ticks and off for 16, about half a second each.
bool cursor_shown(const Game& g) { return g.frame_ticks % 32 < 16; }
bool result_shown(const Game& g) { return g.result_row != 0 && g.blink_ticks % 16 < 8; }
bool answer_time_shown(const Game& g) { return g.result_row == 0 && g.state == ST_INPUT; }
bool end_screen_shown(const Game& g) {
    return g.state == ST_CLEAR_FILL || g.state == ST_OVER_FILL || g.state == ST_END;
}
bool end_image_shown(const Game& g) {
    return end_screen_shown(g) && g.fill_step >= FILL_STEPS && g.blink_ticks % 16 < 8;
}
bool rounds_completed_shown(const Game& g) {
    return end_screen_shown(g) && g.fill_step >= FILL_STEPS && g.alert_on == 1;
}

void plan_fill(Game& g, RandomFn random, FillPlan& plan) {
    plan.count = 0;
    plan.whole = g.fill_step >= FILL_STEPS;
    if (plan.whole) return;
    CellRect all[FILL_COLUMNS * FILL_ROWS];
    int n = 0;
    for (int i = 0; i < g.fill_step && i < FILL_COLUMNS; ++i) {
        // Cells are reached along diagonals: step 2 covers (0, 0), (0, 1) and (1, 0).
        for (int j = 0; j < g.fill_step - i && j < FILL_ROWS; ++j) {
            FillCell& c = g.fill_cells[i][j];
            if (c.width == 0 && c.height == 0) {
                c.width = random() % FILL_JITTER + FILL_CELL * i;
                c.height = random() % FILL_JITTER + FILL_CELL * j;
            }
            // Heights grow upwards from the bottom edge: a height of 45 gives a top of 195.
            all[n++] = CellRect{0, SCREEN_H - c.height, c.width, SCREEN_H};
        }
    }
    // Every rectangle shares the bottom-left corner, so one that another is at least as wide and as tall
    // as adds nothing to the flood: only the outermost steps are filled (of equal ones, the first).
    for (int k = 0; k < n; ++k) {
        bool covered = false;
        for (int m = 0; m < n && !covered; ++m) {
            if (m == k) continue;
            const bool wider = all[m].right >= all[k].right, taller = all[m].top <= all[k].top;
            const bool same = all[m].right == all[k].right && all[m].top == all[k].top;
            // Without the index test, two equal rectangles would each count as covered by the
            // other and both would drop out of the plan.
            covered = wider && taller && (!same || m < k);
        }
        if (!covered) plan.rect[plan.count++] = all[k];
    }
}

EndImageRows end_image_rows(const Game& g) {
    // The game-over image would be 92 rows from row 96, but the bitmap ends at row 183: copy only the
    // rows it has.
    return g.alert_on == 1 ? EndImageRows{96, 88} : EndImageRows{0, 92};
}

ScreenLook screen_look(const Game& g) {
    ScreenLook l = {};
    for (int p = 0; p < PANEL_COUNT; ++p) l.panel_look[p] = g.panel_look[p];
    l.flash_paints = g.flash_paints;
    l.round = g.round_length;
    l.cursor = cursor_shown(g);
    l.guide_row = g.guide_row;
    l.result = result_shown(g) ? g.result_row : 0;
    l.answer = answer_time_shown(g) ? g.wait_ticks : -1;
    l.end_screen = end_screen_shown(g);
    // Outside the end screen these fields keep fixed values, so changes to hidden state cause no
    // repaint.
    if (l.end_screen) {
        l.fill_step = g.fill_step;
        l.alert_on = g.alert_on;
        l.end_image = end_image_shown(g);
        l.rounds = rounds_completed_shown(g) ? g.round_length - 1 : -1;
    } else {
        l.rounds = -1;
    }
    return l;
}

Change screen_change(const ScreenLook& a, const ScreenLook& b) {
    Change c;
    // Any change in the count repaints all three panels. This keeps a flash going to its end,
    // because only painting lowers the count.
    const bool flash = a.flash_paints != b.flash_paints;
    for (int p = 0; p < PANEL_COUNT; ++p) {
        const PanelPlace& at = PANEL_PLACES[p];
        c.add_if(flash || a.panel_look[p] != b.panel_look[p], Area{at.x, at.y, at.w, at.h});
    }
    c.add_if(a.round != b.round, Area{71, 53, 3 * 10, 13});
    c.add_if(a.cursor != b.cursor, Area{12, 214, 8, 19});
    c.add_if(a.guide_row != b.guide_row, Area{20, 214, 212, 19});
    // The right side: the result image at (224, 61), 80 x 36, or the label at (218, 68) and the three
    // cells of the ticks left to x 304, 24 high.
    c.add_if(a.result != b.result || a.answer != b.answer, Area{218, 61, 304 - 218, 36});
    // The flood, the end image and the rounds completed all lie within the panels' places.
    const bool end = a.end_screen != b.end_screen || a.fill_step != b.fill_step || a.alert_on != b.alert_on ||
                     a.end_image != b.end_image || a.rounds != b.rounds;
    // The bounds of the three panel places: right edge 177 + 131 = 308, bottom edge 111 + 94 =
    // 205.
    c.add_if(end, Area{12, 8, 308 - 12, 205 - 8});
    return c;
}

}  // namespace trioecho
