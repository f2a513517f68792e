// pulsegauge on the game skeleton: the timing game's window object.
#pragma once
#include "gameapp.h"
#include "gauge_screen.h"
#include "timing_game.h"

extern const char PULSEGAUGE_TITLE[];  // the class name and the window text

enum { PULSEGAUGE_EXIT = 40033 };  // the context menu's one item

// The window asked for: a popup 320 wide and 240 - caption height tall in its client area (the
// skeleton's menu allowance then makes it 240 - caption + menu-bar height).
GameWindowDesc pulsegauge_window();

class PulseGauge : public _appMain {
public:
    PulseGauge();
    ~PulseGauge() override;
    pulsegauge::Game game;

    void initialState() override;
    void tick(DWORD now) override;
    void render(HDC target) override;
    bool leftButton(LPARAM lparam) override;
    bool mouseMove(LPARAM lparam) override;
    bool contextMenuShown() override { return true; }
    bool countsTicks() override;
    // The frame buffer when the last frame rendered into the memory context was composed there.
    HDC paintSource() override { return composedLast_ ? frameContext_ : memoryContext; }

    // Plays, invalidates and paints what a step of the game asked for.
    void apply(const pulsegauge::Effect& effect);

private:
    // The frame composed in memory: a 32-bit DIB section of the client size in its own context, and the
    // pixels of the images it composes from, read once (whichever is missing leaves every frame to GDI).
    void makeFrameBuffer();
    void freeFrameBuffer();
    void renderThroughGdi(HDC target, const pulsegauge::FramePlan& plan);
    HBITMAP frame_ = nullptr;
    HDC frameContext_ = nullptr;
    gameapp::Pixels framePixels_ = {};
    gameapp::Pixels sheetPixels_[pulsegauge::IMAGE_COUNT] = {};
    std::vector<std::uint32_t> sheetStore_[pulsegauge::IMAGE_COUNT];
    gameapp::OpaqueRuns sheetRuns_[pulsegauge::IMAGE_COUNT];
    bool composes_ = false;
    bool composedLast_ = false;
};

// One row of the sprite table onto target at the plan's rectangle (scaled to it): keyed (black
// transparent), copied or OR-ed.
void draw_sprite(HDC target, const std::vector<ImageEntry>& images, const pulsegauge::DrawOp& op);
