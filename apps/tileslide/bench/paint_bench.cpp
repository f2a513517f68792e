// Times tileslide's paint of each screen as WM_PAINT does it (the whole frame into the back buffer, then
// one copy to the window) and prints it as a share of the 10 ms timer period.
//   tileslide_bench.exe [paints]
// With "run title" or "run clear" it runs the program with that animation repeating for ever (the
// program's own repaints of the moving label), with "run play" a shuffled board in play whose tiles
// slide without a pause (a new slide on the tick after one ends), for tools/cpu-share.
//   tileslide_bench.exe run title|clear|play
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/random.h"
#include "gameapp/bench/frame_bench.h"
#include "tileslide.h"

using namespace tileslide;

namespace {

struct Screen {
    const char* name;
    int state, counter;
};

// The program whose title (or completion) animation starts again whenever it ends, without its sound.
class Looping : public TileSlide {
public:
    explicit Looping(int state) : state_(state) {}
    void tick(DWORD now) override {
        TileSlide::tick(now);
        if (game.state == state_) return;
        board_reset(game);
        game.state = state_;
        game.counter = 1;  // past the tick that plays the state's sound: the paint is what is measured
        show(gameapp::Change::everything(), false);
    }

private:
    int state_;
};

// Play with a tile always sliding: the neighbour left of the hole (right of it at the left edge) is
// clicked whenever the board stands still, without the slide's sound.
class Sliding : public TileSlide {
public:
    void initialState() override {
        TileSlide::initialState();
        play();
    }
    void tick(DWORD now) override {
        if (game.state != ST_PLAY) play();
        if (game.counter == 0) {
            const Tile& h = game.tiles[game.hole_tile];
            const int c = h.column > 0 ? h.column - 1 : h.column + 1;
            puzzle_click(game, BOARD_LEFT + CELL * c + CELL / 2, BOARD_TOP + CELL * h.row + CELL / 2);
        }
        TileSlide::tick(now);
    }
    bool countsTicks() override { return true; }

private:
    void play() {
        shuffle_board(game, next_random);
        game.state = ST_PLAY;
        game.counter = 0;
        show(gameapp::Change::everything(), false);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "run") == 0 && std::strcmp(argv[2], "play") == 0) {
        Sliding app;
        if (!app.create(GetModuleHandleA(nullptr), TILESLIDE_TITLE)) return 1;
        return app.run();
    }
    if (argc > 2 && std::strcmp(argv[1], "run") == 0) {
        Looping app(std::strcmp(argv[2], "clear") == 0 ? ST_COMPLETE : ST_TITLE);
        if (!app.create(GetModuleHandleA(nullptr), TILESLIDE_TITLE)) return 1;
        return app.run();
    }
    int paints = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (paints < 1) paints = 1;
    TileSlide app;
    if (!app.create(GetModuleHandleA(nullptr), TILESLIDE_TITLE)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    KillTimer(app.window, GAME_TIMER_ID);
    seed_random(1);
    const Screen screens[] = {
        {"title, Start label", ST_TITLE, 10}, {"shuffle", ST_SHUFFLE, 40}, {"play, sliding", ST_PLAY, 0},
        {"hint", ST_HINT, 60},                {"complete, Clear", ST_COMPLETE, 30}, {"Click Next", ST_LABEL_ON, 5},
    };
    std::printf("%-22s %10s %10s\n", "screen", "ms/paint", "of 10 ms");
    for (const Screen& s : screens) {
        puzzle_start(app.game);
        if (s.state >= ST_SHUFFLE) shuffle_board(app.game, next_random);
        app.game.state = s.state;
        app.game.counter = s.counter;
        if (s.state == ST_PLAY) {  // a tile halfway into the hole
            const Tile& h = app.game.tiles[app.game.hole_tile];
            int c = h.column > 0 ? h.column - 1 : h.column + 1;
            puzzle_click(app.game, 16 + 64 * c + 32, 16 + 64 * h.row + 32);
            for (int k = 0; k < 4; ++k) puzzle_tick(app.game, next_random);
        }
        double ms = ms_per_frame(app, paints);
        std::printf("%-22s %10.4f %9.2f%%\n", s.name, ms, 100.0 * ms / 10.0);
    }
    DestroyWindow(app.window);
    return 0;
}
