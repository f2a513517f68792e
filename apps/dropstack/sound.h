// dropstack's sound effects: one DirectSound device with priority co-operation, and one sound object per
// effect holding a ring of ready-filled static buffers, so that an effect can sound several times at once.
#pragma once
#include <windows.h>

#include <dsound.h>

#include <cstdint>

namespace dropstack {

enum { EFFECT_SLOTS = 9, EFFECT_BUFFERS = 10 };

struct SndObj {
    const BYTE* wave;  // the samples the buffers hold: the resource's own, or converted at the mixer's rate
    DWORD size;
    DWORD bytes_per_second;  // from the buffers' format
    const WAVEFORMATEX* format;  // the buffers' format: the resource's chunk, or plain below
    WAVEFORMATEX plain;
    BYTE* converted;  // the samples at the mixer's rate, owned here (LocalAlloc), or none
    int count;    // buffers, at least 1
    int current;  // the buffer used last
    IDirectSoundBuffer* buffers[1];  // count entries: the block is sized for them
};

// What the sound layer reaches outside DirectSound's interfaces; tests put their own in place.
struct SoundPlatform {
    HRESULT(WINAPI* create)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);  // DirectSoundCreate
    int(WINAPI* message_box)(HWND, LPCWSTR, LPCWSTR, UINT);
    void(WINAPI* debug)(LPCSTR);  // one diagnostic line
    DWORD(WINAPI* clock)();       // milliseconds, timeGetTime
    DWORD(WINAPI* mix_rate)();    // the rate the default device mixes at, 0 when it cannot be told
};
extern SoundPlatform g_sound_platform;

extern IDirectSound* g_sound;
// The mixer's rate, read at the set-up: an effect of another rate is carried to it once, there, so that
// the mixer copies each voice instead of filtering it on every period. 0 leaves the effects as they are.
extern DWORD g_mix_rate;
extern SndObj* g_effects[EFFECT_SLOTS];
// The WAVE resource of each effect slot (slot 8's "BACK01" does not ship).
extern const char* const EFFECT_RESOURCES[EFFECT_SLOTS];

// Device, co-operative level and the nine objects: 1 when the device is ready, 0 after a failure (which
// has shown its message box and left every slot empty).
int init_sound(HWND window);
void free_sound();
// Plays slot index once; an empty slot does nothing. A device at rest wakes first.
void play_effect(int index);

// While a device is open, Wine mixes silence on a thread of its own. So the device rests whenever no sound
// is left to play: released with every buffer of the rings, the objects keeping their samples. A request
// wakes it (a few milliseconds): the device is made again, and the buffer the request plays with it, the
// rest of each ring only as requests come to them. Waking shows no message box: that is the set-up's, once.
// A device that cannot be made again leaves the sound silent until the next rest_sound.
bool sound_open();
void rest_sound();
bool wake_sound();
// Milliseconds from now (the platform's clock) until the last sound asked for since the device was made
// has ended, with the mixer's tail (SOUND_TAIL_MS): 0 when the device may rest now.
int sound_ms_to_rest(std::uint32_t now);

struct WaveResource {
    const WAVEFORMATEX* format;
    DWORD format_size;
    const BYTE* samples;
    DWORD sample_size;
};
bool find_wave(const char* name, WaveResource& out);
// The format a buffer of these samples is made with: the chunk itself when it holds its extra bytes,
// otherwise a zero-padded copy of it in plain.
const WAVEFORMATEX* buffer_format(const WaveResource& wave, WAVEFORMATEX& plain);
IDirectSoundBuffer* make_buffer(IDirectSound* device, const char* name);
bool fill_buffer(IDirectSoundBuffer* buffer, const BYTE* samples, DWORD size);

SndObj* sndobj_create(IDirectSound* device, const char* name, int count);
void sndobj_destroy(SndObj* obj);
IDirectSoundBuffer* sndobj_free_buffer(SndObj* obj);
bool sndobj_play(SndObj* obj, DWORD flags);

}  // namespace dropstack
