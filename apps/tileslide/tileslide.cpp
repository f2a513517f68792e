// tileslide's window: the puzzle's tick, clicks, commands and context menu, and its frame.
#include "tileslide.h"

#include "common/random.h"

using namespace tileslide;

// Connects the puzzle's rules to a window. The handlers pass the single game state to the puzzle
// functions, and the Request that a tick, a click or a command fills in goes through apply to the
// sound and the repaint. Painting keeps no state of its own: render draws back to front from the
// same game, so later layers cover earlier ones.
const GameWindowDesc TILESLIDE_WINDOW = {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CLIENT_W, CLIENT_H, 142, 10,
                                         GAME_TIMER_MESSAGE, IMAGE_COUNT, CMD_EXIT};
const char TILESLIDE_TITLE[] = "VELDARION 15 Puzzle";

TileSlide::TileSlide() : _appMain(TILESLIDE_WINDOW), game() {}

void TileSlide::seedRandom() { seed_random_from(clock); }

void TileSlide::initialState() { puzzle_start(game); }

void TileSlide::apply(const Request& r) {
    if (r.sound) playSound(r.sound);
    show(r.change, r.update_now);
}

bool TileSlide::countsTicks() { return counts_ticks(game); }

void TileSlide::tick(DWORD) { apply(puzzle_tick(game, next_random)); }

bool TileSlide::leftButton(LPARAM) {
    // The click below is tested at pointer, so this comes first; the message's own coordinates are
    // not used.
    readPointer();
    apply(puzzle_click(game, pointer.x, pointer.y));
    return true;
}

void TileSlide::command(int id) {
    Request r;
    // An id that puzzle_command declines plays and repaints nothing.
    if (puzzle_command(game, id, r)) apply(r);
}

bool TileSlide::contextMenuShown() { return hint_menu_offered(game); }

void TileSlide::prepareContextMenu(HMENU menu) {
    wchar_t text[64];
    hint_menu_text(game.hints_left, text, 64);
    // CMD_HINT finds the item and is also the id it keeps, so choosing it still sends the same
    // command.
    ModifyMenuW(menu, CMD_HINT, MF_BYCOMMAND | MF_STRING, CMD_HINT, text);
}

void TileSlide::render(HDC target) {
    const unsigned at = gameapp::ANCHOR_LEFT_TOP;
    copy_image(target, images[IMG_BACK], 0, 0, CLIENT_W, CLIENT_H, at);
    const ImageEntry& picture = images[stage_image(game)];
    for (int i = 0; i < TILE_COUNT; ++i) {
        if (!tile_drawn(game, i)) continue;
        const Tile& t = game.tiles[i];
        // The source depends on i alone and the destination on the tile's current cell, so a tile
        // carries its part of the picture along.
        image_part(target, picture, BOARD_LEFT + CELL * t.column + t.offset_x, BOARD_TOP + CELL * t.row + t.offset_y,
                   CELL, CELL, HOME[i].x, HOME[i].y, HOME[i].width, HOME[i].height, at);
    }
    if (grid_shown(game)) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
        HGDIOBJ old = SelectObject(target, pen);
        // The bound is inclusive because n cells need n + 1 lines.
        for (int i = 0; i <= BOARD_SIZE; ++i) {
            MoveToEx(target, BOARD_LEFT + CELL * i, BOARD_TOP, nullptr);
            LineTo(target, BOARD_LEFT + CELL * i, BOARD_END);
        }
        for (int i = 0; i <= BOARD_SIZE; ++i) {
            MoveToEx(target, BOARD_LEFT, BOARD_TOP + CELL * i, nullptr);
            LineTo(target, BOARD_END, BOARD_TOP + CELL * i);
        }
        // The pen must leave the DC before it can be deleted.
        SelectObject(target, old);
        DeleteObject(pen);
    }
    if (hint_picture_shown(game)) copy_image(target, picture, BOARD_LEFT, BOARD_TOP, PICTURE_SIZE, PICTURE_SIZE, at);
    Label label = label_of(game);
    if (label.image >= 0) {
        const ImageEntry& e = images[label.image];
        keyed_image(target, e, label.x, label.y, e.width, e.height, at);
    }
}
