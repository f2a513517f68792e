// dropstack's Win32 side: the sound objects on Wine's DirectSound (ALSA's null device behind it), the
// no-device path, and the real paint of the game screens read back against what the program's own
// bitmaps predict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/random.h"
#include "ball_player.h"
#include "dropstack.h"
#include "sound.h"
#include "robustness.h"
#include "testkit.h"

#include <tlhelp32.h>

using namespace dropstack;

namespace {

std::vector<std::string> lines;
void WINAPI record_line(LPCSTR line) { lines.push_back(line); }

struct Box {
    std::wstring text, caption;
    UINT type;
};
std::vector<Box> boxes;
int WINAPI record_box(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    boxes.push_back(Box{text, caption, type});
    return IDOK;
}
HRESULT WINAPI no_device(LPCGUID, LPDIRECTSOUND* out, LPUNKNOWN) {
    *out = nullptr;
    return E_INVALIDARG;
}

HWND sound_window() {
    static HWND w = CreateWindowExA(0, "STATIC", "sound", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
    return w;
}

struct Sound : ::testing::Test {
    SoundPlatform saved;
    void SetUp() override {
        saved = g_sound_platform;
        g_sound_platform.debug = record_line;
        g_sound_platform.message_box = record_box;
        lines.clear();
        boxes.clear();
    }
    void TearDown() override {
        free_sound();
        g_sound_platform = saved;
    }
};

DWORD status(IDirectSoundBuffer* b) {
    DWORD s = 0;
    b->GetStatus(&s);
    return s;
}

}  // namespace

TEST_F(Sound, InitMakesEightRingsOfTenAndLeavesTheMusicSlotEmpty) {
    ASSERT_EQ(init_sound(sound_window()), 1) << "Wine's DirectSound on ALSA's null device";
    EXPECT_TRUE(boxes.empty());
    const std::vector<std::string> expected = {
        "DirectSoundCreate OK\n",
        "DirectSound SetCooperativeLevel OK\n",
        "Sound Resource not find! - BACK01 -\n",
        "Could not get wave resource!\n",
        "Could not create SndObj object\n",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(g_effects[8], nullptr);
    // The effects are 22050 Hz; the buffers hold them at the rate the device mixes at.
    const DWORD rate = saved.mix_rate ? saved.mix_rate() : 0;
    const DWORD buffer_rate = rate ? rate : 22050;
    EXPECT_EQ(g_mix_rate, rate);
    // The lengths of the effects (0.25, 1.94, 0.53, 1.34, 0.51, 0.71, 5.28 and 0.58 s) in samples at
    // 22050 Hz, two bytes each, and so many at the buffers' rate, the last part-sample kept.
    const DWORD samples[8] = {5512, 42777, 11686, 29547, 11246, 15656, 116424, 12789};
    for (int k = 0; k < 8; ++k) {
        ASSERT_NE(g_effects[k], nullptr) << "slot " << k;
        EXPECT_EQ(g_effects[k]->count, 10);
        EXPECT_EQ(g_effects[k]->current, 0);
        WaveResource wave;
        ASSERT_TRUE(find_wave(EFFECT_RESOURCES[k], wave));
        EXPECT_EQ(wave.sample_size, 2 * samples[k]) << "slot " << k;
        const DWORD at_rate = static_cast<DWORD>((static_cast<std::uint64_t>(samples[k]) * buffer_rate + 22049) / 22050);
        EXPECT_EQ(g_effects[k]->size, 2 * at_rate) << "slot " << k;
        EXPECT_EQ(g_effects[k]->bytes_per_second, 2 * buffer_rate) << "slot " << k;
        if (buffer_rate == 22050) {
            EXPECT_EQ(std::memcmp(g_effects[k]->wave, wave.samples, wave.sample_size), 0);
        }
        // Every buffer of the ring holds those samples, in that format.
        for (int b = 0; b < 10; b += 9) {
            void *p1, *p2;
            DWORD n1, n2;
            IDirectSoundBuffer* buffer = g_effects[k]->buffers[b];
            WAVEFORMATEX format = {};
            ASSERT_EQ(buffer->GetFormat(&format, sizeof format, nullptr), DS_OK);
            EXPECT_EQ(format.nSamplesPerSec, buffer_rate);
            EXPECT_EQ(format.nChannels, 1);
            EXPECT_EQ(format.wBitsPerSample, 16);
            ASSERT_EQ(buffer->Lock(0, g_effects[k]->size, &p1, &n1, &p2, &n2, 0), DS_OK);
            EXPECT_EQ(n1, g_effects[k]->size);
            EXPECT_EQ(std::memcmp(p1, g_effects[k]->wave, n1), 0) << "slot " << k << " buffer " << b;
            buffer->Unlock(p1, n1, p2, n2);
        }
    }
}

TEST_F(Sound, ElevenRequestsFillTheRingAndRestartItsNextBuffer) {
    ASSERT_EQ(init_sound(sound_window()), 1);
    SndObj* start = g_effects[SFX_START];  // 5.28 s: every voice is still playing at the eleventh request
    ASSERT_NE(start, nullptr);
    lines.clear();
    for (int k = 1; k <= 10; ++k) {
        play_effect(SFX_START);
        EXPECT_EQ(start->current, k - 1) << "request " << k;
        for (int b = 0; b < 10; ++b)
            EXPECT_EQ((status(start->buffers[b]) & DSBSTATUS_PLAYING) != 0, b < k) << "request " << k << " buffer " << b;
    }
    // Once the voices have played a tenth of a second (4410 bytes at 22050 samples of two bytes), the
    // eleventh request takes buffer 0 again from its start.
    DWORD play1 = 0, write1 = 0, play0 = 0, write0 = 0;
    EXPECT_TRUE(testkit::wait_for([&] {
        start->buffers[1]->GetCurrentPosition(&play1, &write1);
        return play1 >= 4410;
    }, 5000)) << "buffer 1 stands at " << play1;
    play_effect(SFX_START);
    start->buffers[0]->GetCurrentPosition(&play0, &write0);
    EXPECT_EQ(start->current, 0);
    for (int b = 0; b < 10; ++b) EXPECT_NE(status(start->buffers[b]) & DSBSTATUS_PLAYING, 0u) << "buffer " << b;
    EXPECT_LT(play0, play1) << "buffer 0 was rewound";
    EXPECT_TRUE(lines.empty());

    // A slot that is empty does nothing and says nothing.
    play_effect(SFX_MUSIC);
    play_effect(-1);
    play_effect(EFFECT_SLOTS);
    EXPECT_TRUE(lines.empty());
}

TEST_F(Sound, OneBufferThatIsPlayingRefusesTheNextRequest) {
    ASSERT_EQ(init_sound(sound_window()), 1);
    SndObj* one = sndobj_create(g_sound, EFFECT_RESOURCES[SFX_START], 0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->count, 1) << "a count below 1 becomes 1";
    lines.clear();
    EXPECT_TRUE(sndobj_play(one, 0));
    EXPECT_FALSE(sndobj_play(one, 0));
    EXPECT_EQ(lines, std::vector<std::string>{"Could not get free buffer for SndObj!\n"});
    one->buffers[0]->Stop();
    EXPECT_TRUE(sndobj_play(one, DSBPLAY_LOOPING)) << "looping is allowed with one buffer";
    EXPECT_FALSE(sndobj_play(g_effects[SFX_WALL], DSBPLAY_LOOPING)) << "but not with a ring";
    sndobj_destroy(one);
}

TEST_F(Sound, NoDeviceShowsOneMessageBoxAndLeavesEverySlotEmpty) {
    g_sound_platform.create = no_device;
    EXPECT_EQ(init_sound(sound_window()), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"DirectSoundCreate Failed");
    EXPECT_EQ(boxes[0].caption, L"ERROR");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(g_sound, nullptr);
    for (SndObj* s : g_effects) EXPECT_EQ(s, nullptr);
    for (int k = 0; k < EFFECT_SLOTS; ++k) play_effect(k);
    EXPECT_TRUE(lines.empty());
}

TEST_F(Sound, MissingResourceIsNamedAndMakesNoBuffer) {
    ASSERT_EQ(init_sound(sound_window()), 1);
    lines.clear();
    EXPECT_EQ(make_buffer(g_sound, MAKEINTRESOURCEA(999)), nullptr);
    const std::vector<std::string> expected = {"Sound Resource not find! - #999 -\n", "Could not get wave resource!\n",
                                               "Could not load sound buffer!\n"};
    EXPECT_EQ(lines, expected);
    lines.clear();
    EXPECT_FALSE(fill_buffer(nullptr, nullptr, 4));
    EXPECT_EQ(lines, std::vector<std::string>{"Could not fill sound buffer!\n"});
}

// ---- a scripted device, for what Wine's DirectSound never does (lose a buffer, refuse a duplicate) ----

namespace {

std::vector<std::string> calls;  // "<buffer id>:<call>", in order

struct FakeBuffer : IDirectSoundBuffer {
    int id;
    DWORD status = 0;
    bool restore_fails = false;
    std::vector<BYTE> memory;
    explicit FakeBuffer(int n, DWORD bytes) : id(n), memory(bytes) {}
    void note(const char* what) { calls.push_back(std::to_string(id) + ":" + what); }
    STDMETHOD(QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override {
        note("Release");
        return 0;
    }
    STDMETHOD(GetCaps)(LPDSBCAPS) override { return E_NOTIMPL; }
    STDMETHOD(GetCurrentPosition)(LPDWORD, LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetFormat)(LPWAVEFORMATEX, DWORD, LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetVolume)(LPLONG) override { return E_NOTIMPL; }
    STDMETHOD(GetPan)(LPLONG) override { return E_NOTIMPL; }
    STDMETHOD(GetFrequency)(LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetStatus)(LPDWORD s) override {
        note("GetStatus");
        *s = status;
        return DS_OK;
    }
    STDMETHOD(Initialize)(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return E_NOTIMPL; }
    // Hands out the memory in two parts, as a buffer that wraps does.
    STDMETHOD(Lock)(DWORD, DWORD bytes, LPVOID* p1, LPDWORD n1, LPVOID* p2, LPDWORD n2, DWORD) override {
        note("Lock");
        if (bytes > memory.size()) return DSERR_INVALIDPARAM;
        *p1 = memory.data();
        *n1 = bytes / 2;
        *p2 = memory.data() + bytes / 2;
        *n2 = bytes - bytes / 2;
        return DS_OK;
    }
    STDMETHOD(Play)(DWORD, DWORD, DWORD) override {
        note("Play");
        status = DSBSTATUS_PLAYING;
        return DS_OK;
    }
    STDMETHOD(SetCurrentPosition)(DWORD at) override {
        note(at == 0 ? "Rewind" : "SetCurrentPosition");
        return DS_OK;
    }
    STDMETHOD(SetFormat)(LPCWAVEFORMATEX) override { return E_NOTIMPL; }
    STDMETHOD(SetVolume)(LONG) override { return E_NOTIMPL; }
    STDMETHOD(SetPan)(LONG) override { return E_NOTIMPL; }
    STDMETHOD(SetFrequency)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Stop)() override {
        note("Stop");
        status = 0;
        return DS_OK;
    }
    STDMETHOD(Unlock)(LPVOID, DWORD, LPVOID, DWORD) override {
        note("Unlock");
        return DS_OK;
    }
    STDMETHOD(Restore)() override {
        note("Restore");
        if (restore_fails) return DSERR_BUFFERLOST;
        status &= ~DSBSTATUS_BUFFERLOST;
        return DS_OK;
    }
};

struct FakeDevice : IDirectSound {
    std::vector<std::unique_ptr<FakeBuffer>> made;
    DWORD rate = 22050;  // the rate the buffers are expected at
    bool refuse_duplicates = false, refuse_level = false;
    int releases = 0;
    STDMETHOD(QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override {
        ++releases;
        return 0;
    }
    STDMETHOD(CreateSoundBuffer)(LPCDSBUFFERDESC desc, LPLPDIRECTSOUNDBUFFER out, IUnknown*) override {
        calls.push_back("CreateSoundBuffer");
        EXPECT_EQ(desc->dwSize, 36u);
        EXPECT_EQ(desc->dwFlags, 0x100E2u);
        EXPECT_EQ(desc->lpwfxFormat->nSamplesPerSec, rate);
        EXPECT_EQ(desc->lpwfxFormat->nAvgBytesPerSec, 2 * rate);
        EXPECT_EQ(desc->lpwfxFormat->nBlockAlign, 2);
        EXPECT_EQ(desc->lpwfxFormat->nChannels, 1);
        EXPECT_EQ(desc->lpwfxFormat->wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(desc->lpwfxFormat->wBitsPerSample, 16);
        EXPECT_EQ(desc->lpwfxFormat->cbSize, 0);
        made.emplace_back(new FakeBuffer(static_cast<int>(made.size()), desc->dwBufferBytes));
        *out = made.back().get();
        return DS_OK;
    }
    STDMETHOD(GetCaps)(LPDSCAPS) override { return E_NOTIMPL; }
    STDMETHOD(DuplicateSoundBuffer)(LPDIRECTSOUNDBUFFER original, LPLPDIRECTSOUNDBUFFER out) override {
        calls.push_back("DuplicateSoundBuffer");
        *out = nullptr;
        if (refuse_duplicates) return DSERR_OUTOFMEMORY;
        FakeBuffer* from = static_cast<FakeBuffer*>(original);
        made.emplace_back(new FakeBuffer(static_cast<int>(made.size()), 0));
        made.back()->memory = from->memory;
        *out = made.back().get();
        return DS_OK;
    }
    STDMETHOD(SetCooperativeLevel)(HWND, DWORD level) override {
        EXPECT_EQ(level, static_cast<DWORD>(DSSCL_PRIORITY));
        return refuse_level ? DSERR_INVALIDPARAM : DS_OK;
    }
    STDMETHOD(Compact)() override { return E_NOTIMPL; }
    STDMETHOD(GetSpeakerConfig)(LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(SetSpeakerConfig)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Initialize)(LPCGUID) override { return E_NOTIMPL; }
};

FakeDevice* fake_device = nullptr;
HRESULT WINAPI create_fake(LPCGUID guid, LPDIRECTSOUND* out, LPUNKNOWN outer) {
    EXPECT_EQ(guid, nullptr);
    EXPECT_EQ(outer, nullptr);
    *out = fake_device;
    return DS_OK;
}

const WaveResource& brick_wave() {
    static WaveResource w;
    static bool found = find_wave(EFFECT_RESOURCES[SFX_BRICK], w);
    EXPECT_TRUE(found);
    return w;
}

}  // namespace

TEST_F(Sound, RefusedDuplicatesAreMadeFreshAndFilledFromTheResource) {
    FakeDevice device;
    device.refuse_duplicates = true;
    calls.clear();
    SndObj* obj = sndobj_create(&device, EFFECT_RESOURCES[SFX_BRICK], 3);
    ASSERT_NE(obj, nullptr);
    const std::vector<std::string> expected = {
        "CreateSoundBuffer", "0:Lock", "0:Unlock",
        "DuplicateSoundBuffer", "CreateSoundBuffer", "1:Lock", "1:Unlock",
        "DuplicateSoundBuffer", "CreateSoundBuffer", "2:Lock", "2:Unlock",
    };
    EXPECT_EQ(calls, expected);
    for (auto& b : device.made)
        EXPECT_EQ(std::memcmp(b->memory.data(), brick_wave().samples, brick_wave().sample_size), 0) << "buffer " << b->id;
    calls.clear();
    sndobj_destroy(obj);
    EXPECT_EQ(calls, (std::vector<std::string>{"0:Release", "1:Release", "2:Release"}));
}

namespace {
DWORD scripted_mix_rate = 0;
DWORD WINAPI script_mix_rate() { return scripted_mix_rate; }
}  // namespace

// The set-up reads the mixer's rate once; effects of another rate are carried to it for every buffer of
// the ring, and those of the same rate, or with no rate to be read, are the resource's samples as they
// stand.
TEST_F(Sound, TheRingsHoldTheEffectsAtTheMixersRate) {
    struct Case {
        DWORD mix;           // what the device says it mixes at
        DWORD rate, frames;  // the brick's buffers: 0.25 s, 5512 samples at 22050 Hz
    } cases[] = {
        {48000, 48000, 11999},  // 11998.9 samples
        {44100, 44100, 11024},
        {22050, 22050, 5512},
        {0, 22050, 5512},
    };
    for (const Case& c : cases) {
        FakeDevice device;
        // The rings go before the device they were made on, however the case ends.
        struct Freed {
            ~Freed() { free_sound(); }
        } freed;
        device.rate = c.rate;
        fake_device = &device;
        scripted_mix_rate = c.mix;
        g_sound_platform.create = create_fake;
        g_sound_platform.mix_rate = script_mix_rate;
        ASSERT_EQ(init_sound(sound_window()), 1);
        SndObj* brick = g_effects[SFX_BRICK];
        ASSERT_NE(brick, nullptr) << c.mix;
        EXPECT_EQ(brick->size, 2 * c.frames) << c.mix;
        EXPECT_EQ(brick->bytes_per_second, 2 * c.rate) << c.mix;
        if (c.rate == 22050) {
            EXPECT_EQ(brick->wave, brick_wave().samples) << "the resource's own samples";
        }
        for (int b = 0; b < EFFECT_BUFFERS; ++b) {
            FakeBuffer* buffer = static_cast<FakeBuffer*>(brick->buffers[b]);
            ASSERT_EQ(buffer->memory.size(), brick->size) << c.mix << " buffer " << b;
            EXPECT_EQ(std::memcmp(buffer->memory.data(), brick->wave, brick->size), 0) << c.mix << " buffer " << b;
        }
        // The brick is as loud as the resource's: its loudest sample within 5 % of the resource's.
        auto loudest = [](const BYTE* bytes, DWORD size) {
            int most = 0;
            const std::int16_t* v = reinterpret_cast<const std::int16_t*>(bytes);
            for (DWORD k = 0; k < size / 2; ++k) most = std::max(most, std::abs(static_cast<int>(v[k])));
            return most;
        };
        const int want = loudest(brick_wave().samples, brick_wave().sample_size);
        EXPECT_NEAR(loudest(brick->wave, brick->size), want, want / 20) << c.mix;
    }
}

TEST_F(Sound, TheRingStopsAndRewindsTheNextBufferAndRestoresALostOne) {
    FakeDevice device;
    SndObj* obj = sndobj_create(&device, EFFECT_RESOURCES[SFX_BRICK], 3);
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(device.made.size(), 3u);
    calls.clear();
    // The current buffer is free: it plays, and the ring stays where it is.
    EXPECT_TRUE(sndobj_play(obj, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"0:GetStatus", "0:Play"}));
    EXPECT_EQ(obj->current, 0);
    // It is playing: the next one, free, plays.
    calls.clear();
    EXPECT_TRUE(sndobj_play(obj, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"0:GetStatus", "1:GetStatus", "1:Play"}));
    // The next one is playing too: stopped, rewound, played.
    device.made[2]->status = DSBSTATUS_PLAYING;
    calls.clear();
    EXPECT_TRUE(sndobj_play(obj, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"1:GetStatus", "2:GetStatus", "2:Stop", "2:Rewind", "2:Play"}));
    EXPECT_EQ(obj->current, 2);
    // The next (wrapping to 0) was lost: restored and refilled before it plays.
    device.made[0]->status = DSBSTATUS_BUFFERLOST;
    std::fill(device.made[0]->memory.begin(), device.made[0]->memory.end(), 0);
    calls.clear();
    EXPECT_TRUE(sndobj_play(obj, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"2:GetStatus", "0:GetStatus", "0:Restore", "0:Lock", "0:Unlock", "0:Play"}));
    EXPECT_EQ(std::memcmp(device.made[0]->memory.data(), brick_wave().samples, brick_wave().sample_size), 0);
    // A buffer that cannot be restored fails the request.
    device.made[0]->status = DSBSTATUS_BUFFERLOST;
    device.made[0]->restore_fails = true;
    obj->current = 0;
    lines.clear();
    EXPECT_FALSE(sndobj_play(obj, 0));
    EXPECT_EQ(lines, std::vector<std::string>{"Could not get free buffer for SndObj!\n"});
    sndobj_destroy(obj);
}

TEST_F(Sound, RefusedCooperativeLevelReleasesTheDeviceAndSaysSo) {
    FakeDevice device;
    device.refuse_level = true;
    fake_device = &device;
    g_sound_platform.create = create_fake;
    EXPECT_EQ(init_sound(sound_window()), 0);
    EXPECT_EQ(device.releases, 1);
    EXPECT_EQ(g_sound, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"DirectSound SetCooperativeLevel Failed");
    EXPECT_EQ(boxes[0].caption, L"ERROR");
    EXPECT_EQ(lines, std::vector<std::string>{"DirectSoundCreate OK\n"});
    for (SndObj* s : g_effects) EXPECT_EQ(s, nullptr);
}

// ---- the screens ----------------------------------------------------------------------------------------

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
    Picture(int width, int height) : w(width), h(height), px(width * height, 0) {}
    std::uint32_t at(int x, int y) const { return px[y * w + x]; }
};

// One of the program's bitmaps, as the pixels a resource reader sees.
std::unique_ptr<testkit::Canvas> art(int id) {
    return std::unique_ptr<testkit::Canvas>(testkit::canvas_of_resource(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)));
}

// What the screen should show, built up from the bitmaps with the placements the game's layout gives.
struct Want {
    Picture p{SCREEN_W, SCREEN_H};
    void put(const testkit::Canvas& src, int sx, int sy, int w, int h, int x, int y, bool keyed = true) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const int dx = x + i, dy = y + j;
                if (dx < 0 || dy < 0 || dx >= p.w || dy >= p.h) continue;
                const std::uint32_t s = src.pixel(sx + i, sy + j);
                if (!keyed || s) p.px[dy * p.w + dx] = s;
            }
    }
};

struct Screens : ::testing::Test {
    static void SetUpTestSuite() {
        HINSTANCE self = GetModuleHandleA(nullptr);
        register_window_class(self);
        if (!g_app.window) create_main_window(self, SW_SHOWNOACTIVATE);
        g_app.title.load();
        g_app.current = &g_app.title;  // what WM_PAINT draws
    }
    BlocksGame& g = g_app.title.game;
    void SetUp() override {
        ASSERT_NE(g_app.window, nullptr);
        ASSERT_NE(g_app.surface_dc, nullptr);
        init_game(g);
        seed_random_b(99);
        new_game(g);
    }
    // The game task's paint into the off-screen surface, read back.
    std::unique_ptr<testkit::Canvas> paint() {
        g_app.title.draw();
        std::unique_ptr<testkit::Canvas> c(new testkit::Canvas(SCREEN_W, SCREEN_H));
        BitBlt(c->dc(), 0, 0, SCREEN_W, SCREEN_H, g_app.surface_dc, 0, 0, SRCCOPY);
        return c;
    }
    // The court of this stage: picture, tiles at rest, frame, every standing brick.
    Want court(int level, bool ball, int lives) {
        static const int pictures[4] = {109, 138, 141, 142}, covers[4] = {132, 133, 134, 135};
        static const int colour[4] = {0, 45, 90, 150};
        auto picture = art(pictures[level]), cover = art(covers[level]), sprites = art(130), frame = art(131);
        Want w;
        w.put(*picture, 0, 0, 300, 400, 22, 20, false);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j) w.put(*cover, 248 - 62 * i, 306 - 102 * j, 62, 102, g.tile_x[4 * i + j], g.tile_y[4 * i + j]);
        if (ball) w.put(*sprites, 1, g.spin_frame ? 82 : 61, 19, 20, g.ball_x, g.ball_y);
        w.put(*frame, 0, 0, 344, 460, 0, 0);
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 20; ++c) {
                const int i = 20 * r + c, v = STAGES[level].rows[r][c] - '0';
                if (g.brick_alive[i]) w.put(*sprites, 15 * (v - 1) + colour[level], 30, 15, 15, g.brick_x[i], g.brick_y[i]);
            }
        if (lives >= 0) {
            const int paddle_x[3] = {43, 86, 0};
            w.put(*sprites, paddle_x[lives], 17, 42, 11, g.paddle_x, 388);
            for (int j = 0; j < lives; ++j) w.put(*sprites, 43 + 43 * j, 17, 42, 12, 175 + 43 * j, 430);
        }
        return w;
    }
    void caption(Want& w, int sx, int sy, int cw, int ch, int x, int y) { w.put(*art(143), sx, sy, cw, ch, x, y); }
};

::testing::AssertionResult same_picture(const testkit::Canvas& got, const Want& want) {
    int bad = 0, fx = 0, fy = 0;
    std::uint32_t g0 = 0, w0 = 0;
    for (int y = 0; y < want.p.h; ++y)
        for (int x = 0; x < want.p.w; ++x) {
            const std::uint32_t a = got.pixel(x, y), b = want.p.at(x, y);
            if (a != b && bad++ == 0) fx = x, fy = y, g0 = a, w0 = b;
        }
    if (!bad) return ::testing::AssertionSuccess();
    char text[160];
    snprintf(text, sizeof text, "%d pixels differ; first at (%d, %d): painted %06X, expected %06X", bad, fx, fy,
             static_cast<unsigned>(g0), static_cast<unsigned>(w0));
    return ::testing::AssertionFailure() << text;
}

int differing(const Want& a, const Want& b) {
    int n = 0;
    for (size_t k = 0; k < a.p.px.size(); ++k) n += a.p.px[k] != b.p.px[k];
    return n;
}

void keep(const testkit::Canvas& c, const char* look) {
    EXPECT_TRUE(c.save_bmp(testkit::screenshot_path(std::string("dropstack-") + look))) << look;
}

}  // namespace

TEST_F(Screens, StartWordsAppearAtTheirTimerValues) {
    struct Case {
        int timer;
        bool first, second;
        const char* look;
    } cases[] = {{49, false, false, nullptr}, {50, true, false, nullptr}, {249, true, false, nullptr},
                 {250, true, true, "start"}, {400, true, true, nullptr}};
    for (const Case& c : cases) {
        g.state_timer = static_cast<std::int16_t>(c.timer);
        auto shot = paint();
        Want want = court(0, true, 2);
        if (c.first) caption(want, 195, 142, 173, 100, 172 - 86, 100);
        if (c.second) caption(want, 6, 276, 170, 99, 172 - 85, 210);
        EXPECT_TRUE(same_picture(*shot, want)) << "timer " << c.timer;
        if (c.look) keep(*shot, c.look);
    }
    // The words are really there: the picture with them differs from the bare court.
    Want bare = court(0, true, 2), worded = court(0, true, 2);
    caption(worded, 195, 142, 173, 100, 86, 100);
    EXPECT_GT(differing(bare, worded), 2000);
}

TEST_F(Screens, PlayWithABrokenBrickAnExplosionAndAFallingTile) {
    g.level = 2;
    setup_stage(g);
    g_app.title.load_stage(2);
    g.state = PLAYING;
    g.lives = 1;
    g.brick_alive[4 * 20 + 6] = 0;
    g.ball_x = 120, g.ball_y = 200, g.spin_frame = 1;
    g.tile_falling[6] = 1;
    g.tile_y[6] = static_cast<std::int16_t>(g.tile_y[6] + 60);
    start_explosion(g, 22 + 15 * 6, 20 + 15 * 4);
    auto shot = paint();
    Want want = court(2, true, 1);
    want.put(*art(130), 0, 104, 32, 32, 22 + 90 - 10, 20 + 60 - 10);
    EXPECT_TRUE(same_picture(*shot, want));
    keep(*shot, "play");
    // Four paints per explosion frame.
    for (int k = 0; k < 3; ++k) paint();
    EXPECT_EQ(g.explosion_frame[0], 1);
    // The next paints start from the court as it was: a ball half under the frame's bottom edge, then a
    // tile that moved, must show as if everything were drawn afresh.
    g.explosion_active[0] = 0;
    g.ball_x = 22, g.ball_y = 410;
    shot = paint();
    EXPECT_TRUE(same_picture(*shot, court(2, true, 1))) << "the ball under the frame";
    g.tile_y[6] = static_cast<std::int16_t>(g.tile_y[6] + 30);
    g.tile_x[0] = static_cast<std::int16_t>(g.tile_x[0] - 2);
    shot = paint();
    EXPECT_TRUE(same_picture(*shot, court(2, true, 1))) << "after two tiles moved";
    g_app.title.load_stage(0);
}

TEST_F(Screens, ClearScreenAndItsNextStageButton) {
    for (int level : {0, 3}) {
        g.level = static_cast<std::int16_t>(level);
        setup_stage(g);
        g_app.title.load_stage(level);
        for (int i = 0; i < BRICK_COUNT; ++i) g.brick_alive[i] = 0;
        g.state = STAGE_CLEAR;
        g.state_timer = 150;
        g.tile_falling[0] = 1;
        g.tile_y[0] = 400;
        mouse_move(g, 300, 400);  // over the next-stage button
        auto shot = paint();
        Want want = court(level, false, -1);
        if (level < 3) {
            caption(want, 3, 9, 174, 100, 172 - 87, 100);
            caption(want, 3, 143, 173, 99, 172 - 86, 210);
            caption(want, 70, 525, 56, 34, 265, 386);
        } else {
            caption(want, 187, 407, 248, 95, 172 - 124, 230 - 47);
            caption(want, 164, 525, 31, 33, 290, 387);
        }
        EXPECT_TRUE(same_picture(*shot, want)) << "stage " << level + 1;
        keep(*shot, level < 3 ? "clear" : "final");
    }
    g_app.title.load_stage(0);
}

TEST_F(Screens, RestartButtonHighlightsOnlyInMouseModeThree) {
    g.lives = -1;
    g.state = GAME_OVER;
    struct Case {
        int mode, x, y;
        bool lit;
        const char* look;
    } cases[] = {{3, 172, 250, true, "game-over"}, {3, 100, 250, false, nullptr}, {0, 172, 250, false, nullptr},
                 {3, 300, 400, false, nullptr}};
    for (const Case& c : cases) {
        g.mouse_mode = static_cast<std::int16_t>(c.mode);
        mouse_move(g, c.x, c.y);
        auto shot = paint();
        Want want = court(0, false, -1);
        caption(want, 197, 9, 171, 99, 172 - 85, 230 - 109);
        caption(want, 2, c.lit ? 656 : 608, 112, 40, 172 - 56, 230);
        EXPECT_TRUE(same_picture(*shot, want)) << "mode " << c.mode << " at (" << c.x << ", " << c.y << ")";
        if (c.look) keep(*shot, c.look);
    }
}

TEST_F(Screens, TheFrameIsBlackExactlyOverThePictureArea) {
    auto frame = art(131);
    ASSERT_TRUE(frame);
    int black_outside = 0, coloured_inside = 0;
    for (int y = 0; y < 460; ++y)
        for (int x = 0; x < 344; ++x) {
            const bool inside = x >= 22 && x < 322 && y >= 20 && y < 420;
            const bool black = frame->pixel(x, y) == 0;
            black_outside += !inside && black;
            coloured_inside += inside && !black;
        }
    EXPECT_EQ(black_outside, 0);
    EXPECT_EQ(coloured_inside, 0);
}

TEST_F(Screens, PaintsGiveBackEveryGdiObject) {
    // Painting and the stage loads, with the process's GDI handles all but used up: a paint or a load
    // that kept a handle would soon find none left.
    std::vector<HRGN> hoard;
    for (HRGN r; hoard.size() < 200000 && (r = CreateRectRgn(0, 0, 1, 1)) != nullptr;) hoard.push_back(r);
    ASSERT_LT(hoard.size(), 200000u) << "no GDI handle limit found";
    for (int k = 0; k < 40; ++k) DeleteObject(hoard.back()), hoard.pop_back();
    g.state_timer = 300;
    for (int k = 0; k < 300; ++k) {
        if (k % 50 == 0) g_app.title.load_stage((k / 50) % 4);
        InvalidateRect(g_app.window, nullptr, FALSE);
        UpdateWindow(g_app.window);
    }
    g_app.title.load_stage(0);
    auto shot = paint();
    for (HRGN r : hoard) DeleteObject(r);
    Want want = court(0, true, 2);
    caption(want, 195, 142, 173, 100, 86, 100);
    caption(want, 6, 276, 170, 99, 87, 210);
    EXPECT_TRUE(same_picture(*shot, want)) << "after 300 paints and six stage loads with 40 GDI handles free";
}

TEST_F(Screens, BeforeTheFirstStepAPaintOnlyValidatesTheWindow) {
    GdiFlush();
    g_app.surface.px[5] = 0x00ABCDEF;
    g_app.current = nullptr;
    InvalidateRect(g_app.window, nullptr, FALSE);
    UpdateWindow(g_app.window);
    EXPECT_FALSE(GetUpdateRect(g_app.window, nullptr, FALSE)) << "the paint left the window invalid";
    GdiFlush();
    EXPECT_EQ(g_app.surface.px[5], 0x00ABCDEFu) << "nothing was drawn";
    g_app.current = &g_app.title;
    // With the game as the current task every paint the system asks for draws, and moves the explosions on.
    start_explosion(g, 100, 100);
    for (int k = 0; k < 4; ++k) {
        InvalidateRect(g_app.window, nullptr, FALSE);
        UpdateWindow(g_app.window);
    }
    EXPECT_EQ(g.explosion_frame[0], 1);
    EXPECT_EQ(g.explosion_tick[0], 0);
}

// Sixty thousand paints through every screen a scripted game passes (start, play with explosions and
// shakes, falling tiles, clears, game overs, the four stages' art loaded in turn), as WM_PAINT draws and
// copies them, with the GDI handles nearly used up: nothing is kept, and the last frame is right.
TEST_F(Screens, SixtyThousandPaintsThroughAGameKeepNoGdiObject) {
    KeyTable keys = {};
    std::uint8_t state[256] = {};
    int hits = 0;
    auto step = [&](int i) {
        std::memset(state, 0, sizeof state);
        if (g.state == PLAYING) {
            if (!g.launched && i % 2) state[VK_SPACE] = 0x80;
            const int aim = g.ball_x + 9 - 21 + ((hits * 7) % 25 - 12);
            state['Z'] = 0x80;
            if (g.paddle_x < aim - 4) state[VK_RIGHT] = 0x80;
            if (g.paddle_x > aim + 4) state[VK_LEFT] = 0x80;
        }
        if (g.state == STAGE_START && g.state_timer < 395 && i % 7 == 0) g.state_timer = 395;  // shorter waits
        update_keys(keys, state);
        handle_keys(g, keys);
        const int level = g.level;
        tick(g);
        hits += g.shaking;
        if (g.level != level) g_app.title.load_stage(g.level);
        if (g.state == STAGE_CLEAR) mouse_press(g, 300, 400);
        if (g.state == GAME_OVER) mouse_press(g, 172, 250);
        if (g.state == STAGE_START) mouse_release(g);
        if (g.state == PLAYING && g.bricks_left > 3 && i % 900 == 899) {
            // Hurry the stage on: all but three bricks break at once.
            for (int b = 0, left = g.bricks_left; b < BRICK_COUNT && left > 3; ++b)
                if (g.brick_alive[b]) g.brick_alive[b] = 0, --left, --g.bricks_left;
        }
    };
    testkit::Canvas canvas(SCREEN_W, SCREEN_H);
    EXPECT_TRUE(testkit::long_paint_run(canvas, 60000, [&](HDC dc, int i) {
        step(i);
        g_app.title.draw();
        BitBlt(dc, 0, 0, SCREEN_W, SCREEN_H, g_app.surface_dc, 0, 0, SRCCOPY);
    }));
    EXPECT_TRUE(g.level > 0 || g.lives < 2) << "the scripted game never got anywhere";
    // Painting still draws right: the court of the stage reached, in play, without explosions.
    for (auto& a : g.explosion_active) a = 0;
    g.state = PLAYING;
    if (g.lives < 0) g.lives = 0;
    auto shot = paint();
    EXPECT_TRUE(same_picture(*shot, court(g.level, true, g.lives))) << "stage " << g.level + 1 << " after the run";
}

// ---- the task chain ----------------------------------------------------------------------------------

namespace {

HRESULT(WINAPI* real_create)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN) = nullptr;
int sound_setups = 0;
bool game_was_reset_at_sound = false;
HRESULT WINAPI create_noting_the_game(LPCGUID guid, LPDIRECTSOUND* out, LPUNKNOWN outer) {
    ++sound_setups;
    const TitleTask& t = g_app.title;
    game_was_reset_at_sound = t.game.lives != 0 || t.game.load_stage != nullptr || t.picture.bitmap != nullptr;
    return real_create(guid, out, outer);
}

}  // namespace

// The first step resets both tasks in chain order: the sound first, then the new game (which loads its
// stage's picture and cover); the second loads the game's bitmaps and plays the first tick.
TEST(TaskChain, SoundBeforeTheNewGameThenTheLoadAndTheFirstTickOnTheSecondStep) {
    HINSTANCE self = GetModuleHandleA(nullptr);
    register_window_class(self);
    if (!g_app.window) create_main_window(self, SW_SHOWNOACTIVATE);
    ASSERT_NE(g_app.window, nullptr);
    // The chain as at start-up.
    TitleTask& t = g_app.title;
    t.release();
    free_sound();
    init_game(t.game);
    init_pacer(t.pacer, GAME_RATE);
    g_app.base.state = t.state = NEEDS_RESET;
    g_app.current = nullptr;
    const SoundPlatform saved = g_sound_platform;
    real_create = saved.create;
    g_sound_platform.create = create_noting_the_game;
    sound_setups = 0;

    run_step();
    EXPECT_EQ(sound_setups, 1);
    EXPECT_FALSE(game_was_reset_at_sound) << "the game was reset before the sound was set up";
    EXPECT_NE(g_sound, nullptr) << "Wine's DirectSound on ALSA's null device";
    EXPECT_EQ(g_app.current, &t);
    EXPECT_EQ(g_app.base.state, NEEDS_LOAD);
    EXPECT_EQ(t.state, NEEDS_LOAD);
    EXPECT_EQ(t.game.state, STAGE_START);
    EXPECT_EQ(t.game.lives, 2);
    EXPECT_EQ(t.game.state_timer, 0) << "no tick in the first step";
    EXPECT_NE(t.picture.bitmap, nullptr) << "the new game loads its stage's picture";
    EXPECT_NE(t.cover.bitmap, nullptr) << "and its cover";
    EXPECT_EQ(t.sprites.bitmap, nullptr) << "the load comes in the second step";
    EXPECT_EQ(t.frame.bitmap, nullptr);
    EXPECT_EQ(t.captions.bitmap, nullptr);

    run_step();
    EXPECT_EQ(g_app.base.state, RUNNING);
    EXPECT_EQ(t.state, RUNNING);
    EXPECT_NE(t.sprites.bitmap, nullptr);
    EXPECT_NE(t.frame.bitmap, nullptr);
    EXPECT_NE(t.captions.bitmap, nullptr);
    EXPECT_EQ(t.game.state_timer, 1) << "the second step plays the first tick";
    run_step();
    EXPECT_EQ(t.game.state_timer, 2);
    EXPECT_EQ(sound_setups, 1) << "the sound is set up once";

    g_sound_platform = saved;
    free_sound();
}

// ---- the loop: where it rests, the sound device's rest, and what the window shows ------------------------

namespace {

std::uint32_t script_now = 0;
std::vector<int> script_sleeps, script_rests;
std::uint8_t script_keys[256];
std::uint32_t script_clock() { return script_now; }
DWORD WINAPI script_sound_clock() { return script_now; }
void script_sleep(int ms) {
    script_sleeps.push_back(ms);
    script_now += ms;
}
bool script_rest(int ms) {
    script_rests.push_back(ms);
    script_now += ms;
    return false;
}
void script_read_keys(std::uint8_t state[256]) { std::memcpy(state, script_keys, 256); }

int threads_of_this_process() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 e = {};
    e.dwSize = sizeof e;
    int n = 0;
    for (BOOL ok = Thread32First(snap, &e); ok; ok = Thread32Next(snap, &e)) n += e.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snap);
    return n;
}

// The game task on the real window, stepped by run_step with a scripted clock, sleep, rest and keyboard.
struct Loop : ::testing::Test {
    LoopPlatform saved_loop;
    SoundPlatform saved_sound;
    TitleTask& t = g_app.title;
    BlocksGame& g = g_app.title.game;
    static void SetUpTestSuite() {
        HINSTANCE self = GetModuleHandleA(nullptr);
        register_window_class(self);
        if (!g_app.window) create_main_window(self, SW_SHOWNOACTIVATE);
    }
    void SetUp() override {
        ASSERT_NE(g_app.window, nullptr);
        saved_loop = g_loop_platform;
        saved_sound = g_sound_platform;
        g_loop_platform = LoopPlatform{script_clock, script_sleep, script_rest, script_read_keys};
        g_sound_platform.clock = script_sound_clock;
        g_sound_platform.debug = record_line;
        g_sound_platform.message_box = record_box;
        free_sound();
        start(99);
    }
    void TearDown() override {
        free_sound();
        g_loop_platform = saved_loop;
        g_sound_platform = saved_sound;
    }
    // A new game, its art loaded, both tasks running: the next step is the game's first tick.
    void start(unsigned seed) {
        script_now = 70000;
        script_sleeps.clear();
        script_rests.clear();
        std::memset(script_keys, 0, sizeof script_keys);
        g_app.keys = KeyTable{};
        init_game(g);
        init_pacer(t.pacer, GAME_RATE);
        seed_random_b(seed);
        t.reset();
        t.load();
        g_app.base.state = t.state = RUNNING;
        g_app.current = &t;
    }
    std::unique_ptr<testkit::Canvas> window_picture() {
        std::unique_ptr<testkit::Canvas> c(new testkit::Canvas(SCREEN_W, SCREEN_H));
        HDC dc = GetDC(g_app.window);
        BitBlt(c->dc(), 0, 0, SCREEN_W, SCREEN_H, dc, 0, 0, SRCCOPY);
        ReleaseDC(g_app.window, dc);
        return c;
    }
    std::unique_ptr<testkit::Canvas> surface_picture() {
        GdiFlush();
        std::unique_ptr<testkit::Canvas> c(new testkit::Canvas(SCREEN_W, SCREEN_H));
        BitBlt(c->dc(), 0, 0, SCREEN_W, SCREEN_H, g_app.surface_dc, 0, 0, SRCCOPY);
        return c;
    }
};

::testing::AssertionResult same_canvas(const testkit::Canvas& got, const testkit::Canvas& want) {
    int bad = 0, fx = 0, fy = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y) && bad++ == 0) fx = x, fy = y;
    if (!bad) return ::testing::AssertionSuccess();
    char text[160];
    snprintf(text, sizeof text, "%d pixels differ; first at (%d, %d): window %06X, full repaint %06X", bad, fx, fy,
             static_cast<unsigned>(got.pixel(fx, fy)), static_cast<unsigned>(want.pixel(fx, fy)));
    return ::testing::AssertionFailure() << text;
}

}  // namespace

// The start screen counts its 400 ticks and never rests; the ball on the paddle rests a second at a time,
// each step after a rest paints; an arrow held or a launch steps on at 65 a second.
TEST_F(Loop, RestsOnlyWhileNothingOnTheScreenCountsTicks) {
    while (g.state == STAGE_START) {
        EXPECT_TRUE(script_rests.empty()) << "rested at start timer " << g.state_timer;
        run_step();
    }
    ASSERT_EQ(g.state, PLAYING);
    script_rests.clear();
    script_sleeps.clear();
    for (int k = 0; k < 3; ++k) run_step();
    EXPECT_EQ(script_rests, (std::vector<int>{1000, 1000, 1000})) << "no sound: a second at a time";
    EXPECT_TRUE(script_sleeps.empty());
    EXPECT_TRUE(t.pacer.last_painted) << "the step after a rest paints";

    script_keys[VK_RIGHT] = 0x80;
    script_rests.clear();
    for (int k = 0; k < 4; ++k) run_step();
    EXPECT_EQ(g.paddle_x, 140 + 4 * 5);
    EXPECT_TRUE(script_rests.empty()) << "rested with the right arrow held";
    EXPECT_EQ(script_sleeps.size(), 4u);
    script_keys[VK_RIGHT] = 0;
    for (int k = 0; k < 2; ++k) run_step();
    EXPECT_EQ(script_rests.size(), 2u - !t.pacer.last_painted) << "the arrow let go: at rest again";

    script_keys[VK_SPACE] = 0x80;
    script_rests.clear();
    for (int k = 0; k < 5; ++k) run_step();
    EXPECT_EQ(g.launched, 1);
    EXPECT_TRUE(script_rests.empty()) << "rested with the ball in flight";
}

// The real rest ends as soon as a message arrives (a time change, here), and otherwise at its end.
TEST_F(Loop, ARestEndsAtOnceOnAMessage) {
    testkit::pump(50);
    ValidateRect(g_app.window, nullptr);
    EXPECT_FALSE(saved_loop.rest(20)) << "with no message the rest runs out";
    PostMessageW(g_app.window, WM_TIMECHANGE, 0, 0);
    EXPECT_TRUE(saved_loop.rest(1000)) << "the waiting message did not end the rest";
    MSG m;
    while (PeekMessageW(&m, g_app.window, WM_TIMECHANGE, WM_TIMECHANGE, PM_REMOVE)) {
    }
}

namespace {

struct Request {
    std::uint32_t at;
    int sfx;
    bool playing;  // its buffer played when the request returned
};
std::vector<Request> requests;
void note_request(int sfx) {
    play_effect(sfx);
    SndObj* obj = g_effects[sfx];
    IDirectSoundBuffer* b = obj && g_sound ? obj->buffers[obj->current] : nullptr;
    requests.push_back(Request{script_now, sfx, b && (status(b) & DSBSTATUS_PLAYING)});
}

// The scripted keyboard of a player who launches the ball and follows it.
void follow_ball(const BlocksGame& g) {
    static int waited = 0;
    dropstack::follow_ball(g, waited, script_keys);
}

bool in_flight(const BlocksGame& g) { return g.state == PLAYING && g.launched; }

int buffers_held() {
    int n = 0;
    for (SndObj* obj : g_effects)
        for (int b = 0; obj && b < obj->count; ++b) n += obj->buffers[b] != nullptr;
    return n;
}

}  // namespace

// With the ball in flight, the device is open exactly while a sound asked for has not ended with its 200 ms
// tail (told from the requests and the lengths of the effects), rests at the first step after that with
// Wine's mixing threads gone, and the next request wakes it with no box and plays its effect from a
// buffer filled from the start of the samples, the only buffer the device holds.
TEST_F(Loop, TheSoundDeviceRestsInPlayOnceQuietAndARequestWakesIt) {
    const int bare = threads_of_this_process();
    ASSERT_EQ(init_sound(g_app.window), 1) << "Wine's DirectSound on ALSA's null device";
    EXPECT_GT(threads_of_this_process(), bare) << "no mixing thread with the device open";
    g.sound = note_request;
    std::uint32_t quiet_at = 0;
    bool sounded = false;
    int rests_in_flight = 0, wakes_in_flight = 0;
    for (int step = 0; step < 6000 && (rests_in_flight < 3 || wakes_in_flight < 3); ++step) {
        follow_ball(g);
        const std::uint32_t now = script_now;
        const bool was_open = g_sound != nullptr, flying = in_flight(g);
        requests.clear();
        run_step();
        for (const Request& r : requests) {
            ASSERT_EQ(r.at, now);
            const SndObj* obj = g_effects[r.sfx];
            const std::uint32_t ends = now + sound_length_ms(obj->size, obj->bytes_per_second) + SOUND_TAIL_MS;
            if (!sounded || static_cast<std::int32_t>(ends - quiet_at) > 0) quiet_at = ends;
            sounded = true;
        }
        const bool open = g_sound != nullptr;
        ASSERT_EQ(open, sounded && static_cast<std::int32_t>(quiet_at - now) > 0)
            << "step " << step << " at " << now << ", quiet at " << quiet_at << ", state " << g.state;
        if (!open) sounded = false;
        if (!flying || !in_flight(g)) continue;
        if (was_open && !open) {
            ++rests_in_flight;
            EXPECT_EQ(threads_of_this_process(), bare) << "threads left running while the sound rests";
            EXPECT_EQ(buffers_held(), 0);
        }
        if (!was_open && open) {
            ++wakes_in_flight;
            ASSERT_FALSE(requests.empty());
            const Request& r = requests.front();
            SndObj* obj = g_effects[r.sfx];
            IDirectSoundBuffer* played = obj->buffers[obj->current];
            ASSERT_NE(played, nullptr);
            EXPECT_EQ(obj->current, 0);
            EXPECT_EQ(buffers_held(), static_cast<int>(requests.size())) << "the wake made more than the requests play";
            EXPECT_TRUE(r.playing) << "the waking request did not play";
            void *p1, *p2;
            DWORD n1, n2;
            ASSERT_EQ(played->Lock(0, obj->size, &p1, &n1, &p2, &n2, 0), DS_OK);
            EXPECT_EQ(n1, obj->size);
            EXPECT_EQ(std::memcmp(p1, obj->wave, n1), 0) << "effect " << r.sfx;
            played->Unlock(p1, n1, p2, n2);
        }
    }
    EXPECT_GE(rests_in_flight, 3);
    EXPECT_GE(wakes_in_flight, 3);
    EXPECT_TRUE(boxes.empty()) << "waking showed a message box";
}

namespace {
int creates = 0;
HRESULT WINAPI counted_no_device(LPCGUID guid, LPDIRECTSOUND* out, LPUNKNOWN outer) {
    ++creates;
    return no_device(guid, out, outer);
}
}  // namespace

// A device that cannot be made again when a request in play wakes it: no box, the game plays on silent,
// and the requests after it in flight try no other device (the next rest of the screen lets one be tried).
TEST_F(Loop, AWakeThatFailsInPlayLeavesTheGameSilentWithoutABox) {
    ASSERT_EQ(init_sound(g_app.window), 1);
    g.sound = note_request;
    int step = 0;
    for (; step < 6000 && !(in_flight(g) && g_sound == nullptr); ++step) {
        follow_ball(g);
        run_step();
    }
    ASSERT_TRUE(in_flight(g) && g_sound == nullptr) << "never rested in flight";
    creates = 0;
    g_sound_platform.create = counted_no_device;
    lines.clear();
    requests.clear();
    const int ball_y = g.ball_y;
    for (; step < 6000 && in_flight(g) && requests.size() < 3; ++step) {
        follow_ball(g);
        run_step();
    }
    ASSERT_GE(requests.size(), 2u) << "too few requests in flight";
    EXPECT_NE(g.ball_y, ball_y) << "the game stopped";
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(g_sound, nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(lines, std::vector<std::string>{"DirectSoundCreate Failed\n"});
}

// A sound asked for while the device rests wakes it first and plays; a wake that fails is silent (no box),
// and is not tried again before the next rest.
TEST_F(Sound, ARequestWakesTheRestingDeviceAndAFailedWakeWaitsForTheNextRest) {
    ASSERT_EQ(init_sound(sound_window()), 1);
    rest_sound();
    EXPECT_FALSE(sound_open());
    play_effect(SFX_BRICK);
    ASSERT_TRUE(sound_open());
    SndObj* brick = g_effects[SFX_BRICK];
    EXPECT_NE(status(brick->buffers[brick->current]) & DSBSTATUS_PLAYING, 0u) << "the waking request did not play";

    creates = 0;
    g_sound_platform.create = counted_no_device;
    testkit::wait_for([&] { return !(status(brick->buffers[brick->current]) & DSBSTATUS_PLAYING); }, 2000);
    rest_sound();
    lines.clear();
    play_effect(SFX_WALL);
    play_effect(SFX_BRICK);
    EXPECT_EQ(creates, 1);
    EXPECT_FALSE(sound_open());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(lines, std::vector<std::string>{"DirectSoundCreate Failed\n"});
    rest_sound();
    play_effect(SFX_WALL);
    EXPECT_EQ(creates, 2) << "the next rest lets the wake be tried again";
    g_sound_platform.create = saved.create;
    rest_sound();
    play_effect(SFX_WALL);
    EXPECT_TRUE(sound_open());
}

// The set-up makes every ring whole; after a rest, a wake makes no buffer, and each request makes the one it
// plays: the first from the samples, the next ones duplicates of it while the others play (or fresh ones
// where a duplicate is refused), up to ten sounding at once, the eleventh restarting the next in the ring.
TEST_F(Sound, AfterARestEachRequestMakesTheBufferItPlays) {
    FakeDevice device;
    struct Freed {
        ~Freed() { free_sound(); }
    } freed;
    fake_device = &device;
    g_sound_platform.create = create_fake;
    g_sound_platform.mix_rate = nullptr;
    ASSERT_EQ(init_sound(sound_window()), 1);
    EXPECT_EQ(device.made.size(), 8u * EFFECT_BUFFERS);
    rest_sound();
    EXPECT_EQ(device.releases, 1);
    calls.clear();
    ASSERT_TRUE(wake_sound());
    EXPECT_TRUE(calls.empty()) << "the wake made buffers";
    SndObj* wall = g_effects[SFX_WALL];
    EXPECT_EQ(wall->current, 0);

    play_effect(SFX_WALL);
    EXPECT_EQ(calls, (std::vector<std::string>{"CreateSoundBuffer", "80:Lock", "80:Unlock", "80:GetStatus", "80:Play"}));
    EXPECT_EQ(std::memcmp(device.made[80]->memory.data(), wall->wave, wall->size), 0);
    calls.clear();
    play_effect(SFX_WALL);
    EXPECT_EQ(calls, (std::vector<std::string>{"80:GetStatus", "DuplicateSoundBuffer", "81:GetStatus", "81:Play"}));
    for (int k = 2; k < EFFECT_BUFFERS; ++k) play_effect(SFX_WALL);
    ASSERT_EQ(device.made.size(), 90u);
    for (int k = 80; k < 90; ++k) EXPECT_EQ(device.made[k]->status, static_cast<DWORD>(DSBSTATUS_PLAYING)) << k;
    calls.clear();
    play_effect(SFX_WALL);
    EXPECT_EQ(calls, (std::vector<std::string>{"89:GetStatus", "80:GetStatus", "80:Stop", "80:Rewind", "80:Play"}));
    EXPECT_EQ(device.made.size(), 90u);
    for (int k = 0; k < 8; ++k) {
        for (int b = 0; b < EFFECT_BUFFERS && k != SFX_WALL; ++b) EXPECT_EQ(g_effects[k]->buffers[b], nullptr) << "slot " << k;
    }

    // A refused duplicate: a fresh buffer filled from the samples.
    rest_sound();
    device.refuse_duplicates = true;
    play_effect(SFX_BRICK);
    calls.clear();
    play_effect(SFX_BRICK);
    EXPECT_EQ(calls, (std::vector<std::string>{"90:GetStatus", "DuplicateSoundBuffer", "CreateSoundBuffer", "91:Lock",
                                               "91:Unlock", "91:GetStatus", "91:Play"}));
    EXPECT_EQ(std::memcmp(device.made[91]->memory.data(), g_effects[SFX_BRICK]->wave, g_effects[SFX_BRICK]->size), 0);
    EXPECT_TRUE(boxes.empty());
}

// Scripted games through every screen, stepped by the loop into the real window (which paints only where
// the picture changed): at each look, the window shows what a full repaint of the same state draws.
TEST_F(Loop, ScriptedTicksShowWhatAFullRepaintShows) {
    struct Mouse {
        int step;
        UINT message;
        int x, y;
    };
    struct Script {
        const char* name;
        int level;
        void (*set)(BlocksGame&);
        int steps;
        std::vector<int> looks;  // after this many steps (the first opens the pacer's second and paints nothing)
        std::vector<Mouse> mouse;
    } scripts[] = {
        {"start screen, its words, then the ball on the paddle", 0, [](BlocksGame&) {}, 420,
         {2, 3, 49, 50, 51, 250, 251, 400, 401, 402, 420}, {}},
        {"play on stage 3: bricks breaking, explosions, shakes, falling tiles", 2,
         [](BlocksGame& g) { g.state = PLAYING; }, 700, {2, 3, 4, 50, 111, 148, 222, 259, 333, 407, 481, 555, 629, 700}, {}},
        {"clear screen: tiles falling, its words, the button lit and let go", 0,
         [](BlocksGame& g) {
             for (auto& a : g.brick_alive) a = 0;
             g.bricks_left = 0, g.state = STAGE_CLEAR, g.result_showing = 1;
         },
         260, {2, 20, 59, 60, 61, 110, 111, 150, 151, 199, 200, 201, 230, 231, 260},
         {{150, WM_MOUSEMOVE, 300, 400}, {230, WM_MOUSEMOVE, 100, 100}}},
        {"stage 4's last clear screen", 3,
         [](BlocksGame& g) {
             for (auto& a : g.brick_alive) a = 0;
             g.bricks_left = 0, g.state = STAGE_CLEAR, g.result_showing = 1;
         },
         210, {2, 3, 100, 199, 200, 201, 210}, {}},
        {"the last ball lost, the restart button lit, then restart", 0,
         [](BlocksGame& g) {
             g.state = PLAYING, g.lives = 0, g.launched = 1, g.ball_y = 417, g.ball_dy = 4;
         },
         120, {2, 3, 29, 30, 31, 60, 61, 90, 91, 92, 120},
         {{30, WM_MOUSEMOVE, 172, 250}, {60, WM_MOUSEMOVE, 20, 20}, {90, WM_LBUTTONDOWN, 172, 250}, {91, WM_LBUTTONUP, 172, 250}}},
    };
    for (const Script& s : scripts) {
        std::vector<std::unique_ptr<testkit::Canvas>> pictures[2];
        for (int full = 0; full < 2; ++full) {
            start(1234);
            if (s.level) {
                g.level = static_cast<std::int16_t>(s.level);
                setup_stage(g);
                t.load_stage(s.level);
            }
            s.set(g);
            size_t look = 0, mouse = 0;
            for (int step = 1; step <= s.steps; ++step) {
                // A player who follows the ball and launches it at once.
                std::memset(script_keys, 0, sizeof script_keys);
                if (g.state == PLAYING) {
                    if (!g.launched && step % 2) script_keys[VK_SPACE] = 0x80;
                    const int aim = g.ball_x + 9 - 21 + (step / 40 % 5 - 2) * 6;
                    if (g.paddle_x < aim - 4) script_keys[VK_RIGHT] = 0x80;
                    if (g.paddle_x > aim + 4) script_keys[VK_LEFT] = 0x80;
                }
                for (; mouse < s.mouse.size() && s.mouse[mouse].step == step; ++mouse)
                    SendMessageW(g_app.window, s.mouse[mouse].message, 0, MAKELPARAM(s.mouse[mouse].x, s.mouse[mouse].y));
                if (full) t.shown_valid = false;  // every paint draws the whole window afresh
                run_step();
                if (look < s.looks.size() && s.looks[look] == step) {
                    pictures[full].push_back(full ? surface_picture() : window_picture());
                    ++look;
                }
            }
        }
        ASSERT_EQ(pictures[0].size(), s.looks.size()) << s.name;
        ASSERT_EQ(pictures[1].size(), s.looks.size()) << s.name;
        for (size_t k = 0; k < s.looks.size(); ++k)
            EXPECT_TRUE(same_canvas(*pictures[0][k], *pictures[1][k])) << s.name << ", after step " << s.looks[k];
    }
    t.load_stage(0);
}
