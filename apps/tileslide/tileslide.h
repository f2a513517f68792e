// tileslide on the game skeleton: the puzzle's window object.
#pragma once
#include "common/random.h"
#include "gameapp.h"
#include "puzzle.h"

extern const GameWindowDesc TILESLIDE_WINDOW;
extern const char TILESLIDE_TITLE[];  // the class name and the caption

class TileSlide : public _appMain {
public:
    TileSlide();
    tileslide::Puzzle game;
    CalendarClock clock = calendar_seconds;  // the shuffle's seed, taken once at creation

    void seedRandom() override;
    void initialState() override;
    void tick(DWORD now) override;
    void render(HDC target) override;
    bool leftButton(LPARAM lparam) override;
    void command(int id) override;
    bool contextMenuShown() override;
    void prepareContextMenu(HMENU menu) override;
    bool countsTicks() override;

    // Plays, invalidates and paints what a step of the game asked for.
    void apply(const tileslide::Request& request);
};
