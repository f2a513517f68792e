// A player for the benchmark and the window tests: launches the ball and keeps the paddle under it, a
// little off its middle (the offset moves on every 50 steps the ball waits on the paddle).
#pragma once
#include <cstdint>
#include <cstring>

#include "blocks_game.h"

namespace dropstack {

// The keyboard state (256 bytes, 0x80 for a key held) such a player holds for this step; waited counts
// the steps the ball has waited on the paddle, from 0.
inline void follow_ball(const BlocksGame& g, int& waited, std::uint8_t state[256]) {
    std::memset(state, 0, 256);
    if (g.state != PLAYING) return;
    if (!g.launched && ++waited % 2) state[KEY_CODES[KEY_SPACE]] = 0x80;
    const int aim = g.ball_x + 9 - 21 + (waited / 50 % 5 - 2) * 6;
    if (g.paddle_x < aim - 4) state[KEY_CODES[KEY_RIGHT]] = 0x80;
    if (g.paddle_x > aim + 4) state[KEY_CODES[KEY_LEFT]] = 0x80;
}

}  // namespace dropstack
