// dropstack's sound effects: one DirectSound device with priority co-operation, and one sound object per
// effect holding a ring of ready-filled static buffers, so that an effect can sound several times at once.
#pragma once
#include <windows.h>

#include <dsound.h>

namespace dropstack {

enum { EFFECT_SLOTS = 9, EFFECT_BUFFERS = 10 };

struct SndObj {
    const BYTE* wave;  // the samples inside the loaded resource
    DWORD size;
    int count;    // buffers, at least 1
    int current;  // the buffer used last
    IDirectSoundBuffer* buffers[1];  // count entries: the block is sized for them
};

// What the sound layer reaches outside DirectSound's interfaces; tests put their own in place.
struct SoundPlatform {
    HRESULT(WINAPI* create)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);  // DirectSoundCreate
    int(WINAPI* message_box)(HWND, LPCWSTR, LPCWSTR, UINT);
    void(WINAPI* debug)(LPCSTR);  // one diagnostic line
};
extern SoundPlatform g_sound_platform;

extern IDirectSound* g_sound;
extern SndObj* g_effects[EFFECT_SLOTS];
// The WAVE resource of each effect slot (slot 8's "BACK01" does not ship).
extern const char* const EFFECT_RESOURCES[EFFECT_SLOTS];

// Device, co-operative level and the nine objects: 1 when the device is ready, 0 after a failure (which
// has shown its message box and left every slot empty).
int init_sound(HWND window);
void free_sound();
// Plays slot index once; an empty slot does nothing.
void play_effect(int index);

struct WaveResource {
    const WAVEFORMATEX* format;
    DWORD format_size;
    const BYTE* samples;
    DWORD sample_size;
};
bool find_wave(const char* name, WaveResource& out);
IDirectSoundBuffer* make_buffer(IDirectSound* device, const char* name);
bool fill_buffer(IDirectSoundBuffer* buffer, const BYTE* samples, DWORD size);

SndObj* sndobj_create(IDirectSound* device, const char* name, int count);
void sndobj_destroy(SndObj* obj);
IDirectSoundBuffer* sndobj_free_buffer(SndObj* obj);
bool sndobj_play(SndObj* obj, DWORD flags);

}  // namespace dropstack
