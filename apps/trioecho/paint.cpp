// trioecho's picture: drawn whole into the off-screen surface on every paint from the game state.
#include "trioecho.h"

#include "common/random.h"

using namespace trioecho;

// Selects the bitmap into the source and copies; a bitmap that did not load draws nothing.
static void blit(HDC target, int x, int y, int w, int h, HDC source, int bitmap, int sx, int sy, DWORD rop) {
    HBITMAP b = g_shell.bitmaps[bitmap];
    if (!b) return;
    SelectObject(source, b);
    BitBlt(target, x, y, w, h, source, sx, sy, rop);
}

// Floods the three panel shapes, red after a lost game and green after a cleared one. Planning the
// fill also stores the sizes of newly reached cells in g_game, so this paint changes the game
// state.
static void paint_end_screen(HDC target) {
    // CombineRgn needs existing regions as destinations, so these start empty.
    HRGN pair = CreateRectRgn(0, 0, 0, 0);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(pair, g_panel_regions[0], g_panel_regions[1], RGN_OR);
    CombineRgn(clip, pair, g_panel_regions[2], RGN_OR);
    // Within the clip the paint already has (the part being repainted), if any; restored afterwards.
    HRGN outer = CreateRectRgn(0, 0, 0, 0);
    const bool had_clip = GetClipRgn(target, outer) == 1;
    ExtSelectClipRgn(target, clip, RGN_AND);
    HBRUSH brush = CreateSolidBrush(g_game.alert_on == 1 ? RGB(255, 0, 0) : RGB(0, 255, 0));
    FillPlan plan;
    plan_fill(g_game, next_random, plan);
    if (plan.whole) {
        RECT all = {0, 0, SCREEN_W, SCREEN_H};
        FillRect(target, &all, brush);
    }
    // A whole fill leaves plan.count at 0, so this loop then adds nothing.
    for (int k = 0; k < plan.count; ++k) {
        const CellRect& f = plan.rect[k];
        RECT r = {f.left, f.top, f.right, f.bottom};
        FillRect(target, &r, brush);
    }
    DeleteObject(brush);
    // A null region removes clipping; otherwise outer is copied into the DC and can be deleted.
    SelectClipRgn(target, had_clip ? outer : nullptr);
    DeleteObject(outer);
    DeleteObject(clip);
    DeleteObject(pair);
}

void gadget_paint(HDC target, HDC source) {
    Game& g = g_game;
    // Recorded before flash_paint lowers the count, so the stored look is the one drawn here.
    g_shown.painted(screen_look(g));
    HGDIOBJ original = GetCurrentObject(source, OBJ_BITMAP);

    blit(target, 0, 0, SCREEN_W, SCREEN_H, source, BM_BACK, 0, 0, SRCCOPY);
    for (int p = 0; p < PANEL_COUNT; ++p) {
        const PanelPlace& at = PANEL_PLACES[p];
        // The looks are ORed in because the rectangles overlap: panel 1 reaches x 208 while panel
        // 0 starts at 177. Black pixels leave the neighbour intact.
        blit(target, at.x, at.y, at.w, at.h, source, g.panel_look[p], at.sx, at.sy, SRCPAINT);
    }
    // Runs after the panels are drawn, so the last counted paint still shows the flash.
    flash_paint(g);

    if (g_shell.bitmaps[BM_NUM_S]) {
        SelectObject(source, g_shell.bitmaps[BM_NUM_S]);
        draw_number3(target, source, g.round_length, 71, 53, 0, 0, 10, 13, SRCCOPY);
    }
    if (cursor_shown(g)) blit(target, 12, 214, 8, 19, source, BM_CURSOR, 0, 0, SRCCOPY);
    if (g.guide_row != 0) blit(target, 20, 214, 212, 19, source, BM_GUIDE, 0, (g.guide_row - 1) * 19, SRCCOPY);

    if (g.result_row != 0) {
        if (result_shown(g)) blit(target, 224, 61, 80, 36, source, BM_RESULT, 0, (g.result_row - 1) * 36, SRCCOPY);
    } else if (answer_time_shown(g) && g_shell.bitmaps[BM_NUM_L]) {
        blit(target, 218, 68, 36, 24, source, BM_NUM_L, 140, 0, SRCCOPY);
        // Relies on the blit above having left BM_NUM_L selected in source.
        draw_number3(target, source, g.wait_ticks, 262, 68, 0, 0, 14, 24, SRCCOPY);
    }

    if (end_screen_shown(g)) {
        paint_end_screen(target);
        if (end_image_shown(g)) {
            EndImageRows rows = end_image_rows(g);
            // The mask at x 172 is ANDed first to cut the shape out, then the picture at x 0 is
            // ORed into it.
            blit(target, 74, 40, 172, rows.h, source, BM_END, 172, rows.y, SRCAND);
            blit(target, 74, 40, 172, rows.h, source, BM_END, 0, rows.y, SRCPAINT);
        }
        if (rounds_completed_shown(g) && g_shell.bitmaps[BM_NUM_E]) {
            blit(target, 66, 146, 100, 40, source, BM_NUM_E, 280, 40, SRCAND);
            blit(target, 66, 146, 100, 40, source, BM_NUM_E, 280, 0, SRCPAINT);
            // The lost round does not count: failing in round 5 shows 4.
            draw_number3(target, source, g.round_length - 1, 170, 146, 0, 40, 28, 40, SRCAND);
            draw_number3(target, source, g.round_length - 1, 170, 146, 0, 0, 28, 40, SRCPAINT);
        }
    }
    // A bitmap can be selected into one DC at a time, so the shell's is released here.
    if (original) SelectObject(source, original);
}
