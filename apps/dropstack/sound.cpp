#include "sound.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <initguid.h>

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmsystem.h>

#include "blocks_game.h"
#include "resample.h"
#include "wave.h"

namespace dropstack {

static int WINAPI show_message(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return MessageBoxW(owner, text, caption, type);
}

// The default render endpoint's shared mix format, which DirectSound mixes at on the systems that have
// one; 0 where there is none (before Vista) or it cannot be read.
static DWORD WINAPI default_mix_rate() {
    // This fails when the thread already runs COM in another mode; COM is usable even so, and the
    // result only decides whether CoUninitialize is owed.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IMMDeviceEnumerator* devices = nullptr;
    IMMDevice* device = nullptr;
    IAudioClient* client = nullptr;
    WAVEFORMATEX* mix = nullptr;
    DWORD rate = 0;
    // The chain stops at the first failure and leaves the later pointers null, which is why each
    // is tested before its release.
    if (SUCCEEDED(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator,
                                   reinterpret_cast<void**>(&devices))) &&
        SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device)) &&
        SUCCEEDED(device->Activate(IID_IAudioClient, CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client))) &&
        SUCCEEDED(client->GetMixFormat(&mix)) && mix)
        rate = mix->nSamplesPerSec;
    // GetMixFormat allocates the format and leaves it to the caller to free with CoTaskMemFree.
    if (mix) CoTaskMemFree(mix);
    if (client) client->Release();
    if (device) device->Release();
    if (devices) devices->Release();
    if (SUCCEEDED(com)) CoUninitialize();
    return rate;
}

// Of these entries, create, debug, clock and mix_rate may be null and are tested before use;
// message_box has to be set.
SoundPlatform g_sound_platform = {DirectSoundCreate, show_message, OutputDebugStringA, timeGetTime, default_mix_rate};

IDirectSound* g_sound = nullptr;
DWORD g_mix_rate = 0;
SndObj* g_effects[EFFECT_SLOTS] = {};

static HWND g_sound_window = nullptr;  // the co-operative level's window, for waking
static bool g_resting = false;         // the device was released at a rest; the objects wait for a new one
static bool g_wake_failed = false;     // it could not be made again since the last rest
static bool g_sounded = false;         // a sound was asked for since the device was made
static std::uint32_t g_quiet_at = 0;   // then: when the last one ends, with its tail

const char* const EFFECT_RESOURCES[EFFECT_SLOTS] = {
    MAKEINTRESOURCEA(4),   MAKEINTRESOURCEA(146), MAKEINTRESOURCEA(147), MAKEINTRESOURCEA(148), MAKEINTRESOURCEA(149),
    MAKEINTRESOURCEA(150), MAKEINTRESOURCEA(145), MAKEINTRESOURCEA(151), "BACK01",
};

static void debug(const char* line) {
    if (g_sound_platform.debug) g_sound_platform.debug(line);
}

// A numbered resource is named the way resource scripts write it: #146.
static std::string resource_name(const char* name) {
    // A numbered name is an integer in a pointer's clothes and must not be read as text, so this
    // test comes first.
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    return name;
}

// Writes out only on success. The pointers it hands out are not the caller's to free: resource
// memory stays with the module.
bool find_wave(const char* name, WaveResource& out) {
    HMODULE self = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(self, name, "WAVE");
    bool ok = false;
    if (!info) {
        debug(("Sound Resource not find! - " + resource_name(name) + " -\n").c_str());
    } else if (HGLOBAL loaded = LoadResource(self, info); !loaded) {
        debug("Sound Resource not load!\n");
    } else if (const void* image = LockResource(loaded); !image) {
        debug("Sound Resource not lock!\n");
    } else {
        WaveParts parts;
        WaveResult r = parse_wave(image, SizeofResource(self, info), parts);
        // An incomplete wave logs this line as well as the general one below.
        if (r == WAVE_INCOMPLETE) debug("Could not parse wave resource!\n");
        if (r != WAVE_OK) {
            debug("Sound Resource not check!\n");
        } else {
            out.format = reinterpret_cast<const WAVEFORMATEX*>(parts.format);
            out.format_size = parts.format_size;
            out.samples = parts.samples;
            out.sample_size = parts.sample_size;
            ok = true;
        }
    }
    if (!ok) debug("Could not get wave resource!\n");
    return ok;
}

bool fill_buffer(IDirectSoundBuffer* buffer, const BYTE* samples, DWORD size) {
    void *part1 = nullptr, *part2 = nullptr;
    DWORD size1 = 0, size2 = 0;
    if (!buffer || !samples || FAILED(buffer->Lock(0, size, &part1, &size1, &part2, &size2, 0))) {
        debug("Could not fill sound buffer!\n");
        return false;
    }
    // The lock never hands out more than was asked for; the copies stay inside the samples all the same.
    if (size1 > size) size1 = size;
    if (part1) std::memcpy(part1, samples, size1);
    // A lock that wraps comes in two parts. With size 1000 and a first part of 600, samples 0 to
    // 599 go there and 600 to 999 here.
    if (part2) {
        if (size2 > size - size1) size2 = size - size1;
        std::memcpy(part2, samples + size1, size2);
    }
    buffer->Unlock(part1, size1, part2, size2);
    return true;
}

const WAVEFORMATEX* buffer_format(const WaveResource& wave, WAVEFORMATEX& plain) {
    // The format chunk may be shorter than WAVEFORMATEX (a plain PCM chunk has no cbSize): DirectSound
    // reads a zero-padded copy, and only a chunk that holds its extra bytes is handed over as it is.
    plain = WAVEFORMATEX{};
    // A 16-byte PCM chunk fills everything but cbSize, which stays 0.
    std::memcpy(&plain, wave.format, wave.format_size < sizeof plain ? wave.format_size : sizeof plain);
    // The length test comes first because the subtraction is unsigned and would wrap on a short
    // chunk. A chunk of 40 bytes with cbSize 22 qualifies (40 - 18 = 22); one of 30 bytes with the
    // same cbSize does not, and is treated as plain.
    const bool extended = wave.format_size >= sizeof plain && plain.cbSize > 0 &&
                          plain.cbSize <= wave.format_size - sizeof plain;
    if (!extended) plain.cbSize = 0;
    // The result may point at plain, so plain has to live as long as the result is used.
    return extended ? wave.format : &plain;
}

// The caller owns the returned buffer. One that was created but could not be filled is released
// here.
static IDirectSoundBuffer* make_buffer_of(IDirectSound* device, const WAVEFORMATEX* format, const BYTE* samples,
                                          DWORD size) {
    IDirectSoundBuffer* buffer = nullptr;
    if (device) {
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                       DSBCAPS_GETCURRENTPOSITION2;
        desc.dwBufferBytes = size;
        desc.lpwfxFormat = const_cast<WAVEFORMATEX*>(format);
        if (SUCCEEDED(device->CreateSoundBuffer(&desc, &buffer, nullptr)) && buffer &&
            fill_buffer(buffer, samples, size))
            return buffer;
    }
    if (buffer) buffer->Release();
    debug("Could not load sound buffer!\n");
    return nullptr;
}

// Makes a single buffer straight from the resource, at the resource's own rate, with no conversion
// to the mixer's.
IDirectSoundBuffer* make_buffer(IDirectSound* device, const char* name) {
    WaveResource wave;
    WAVEFORMATEX plain;
    if (device && find_wave(name, wave))
        return make_buffer_of(device, buffer_format(wave, plain), wave.samples, wave.sample_size);
    debug("Could not load sound buffer!\n");
    return nullptr;
}

// Buffer k of the ring, made on the device if it is missing: buffer 0 from the object's samples, the others
// duplicates of it (or fresh ones where a duplicate is refused).
static IDirectSoundBuffer* ring_buffer(SndObj* obj, int k, IDirectSound* device) {
    IDirectSoundBuffer*& buffer = obj->buffers[k];
    if (buffer || !device) return buffer;
    if (k > 0 && !ring_buffer(obj, 0, device)) return nullptr;
    if (k == 0 || FAILED(device->DuplicateSoundBuffer(obj->buffers[0], &buffer)) || !buffer)
        buffer = make_buffer_of(device, obj->format, obj->wave, obj->size);
    return buffer;
}

// The whole ring, as the set-up makes it.
static bool make_ring(SndObj* obj, IDirectSound* device) {
    obj->current = 0;
    for (int k = 0; k < obj->count; ++k)
        if (!ring_buffer(obj, k, device)) return false;
    return true;
}

// Clears each slot it releases, so a second call does nothing and make_ring can fill the same
// object again.
static void release_ring(SndObj* obj) {
    for (int k = 0; k < obj->count; ++k)
        if (obj->buffers[k]) {
            obj->buffers[k]->Release();
            obj->buffers[k] = nullptr;
        }
}

// 16-bit PCM of another rate than the mixer's is carried to it here, once; anything else, or a rate the
// conversion does not take, stays as the resource has it.
static void carry_to_mix_rate(SndObj* obj) {
    WAVEFORMATEX& f = obj->plain;
    // Only the object's own copy of the format can be rewritten; when format points at the
    // resource's chunk, the effect is left alone. The block-align test also keeps the division
    // below from meeting a zero.
    if (obj->format != &f || f.wFormatTag != WAVE_FORMAT_PCM || f.wBitsPerSample != 16 || f.nChannels < 1 ||
        f.nBlockAlign != 2 * f.nChannels || g_mix_rate == 0 || g_mix_rate == f.nSamplesPerSec ||
        !can_resample(f.nSamplesPerSec, g_mix_rate))
        return;
    // A trailing part-frame is dropped: 10 bytes of 4-byte frames count as 2.
    const std::size_t frames = obj->size / f.nBlockAlign;
    std::vector<std::int16_t> in(frames * f.nChannels);
    if (!in.empty()) std::memcpy(in.data(), obj->wave, in.size() * 2);
    const std::vector<std::int16_t> out = resample_pcm16(in.data(), frames, f.nChannels, f.nSamplesPerSec, g_mix_rate);
    const DWORD bytes = static_cast<DWORD>(out.size() * 2);
    BYTE* kept = bytes ? static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, bytes)) : nullptr;
    // Nothing in the object has changed yet, so after an empty result or a failed allocation it
    // still plays the resource's samples at their own rate.
    if (!kept) return;
    std::memcpy(kept, out.data(), bytes);
    obj->converted = kept;
    obj->wave = kept;
    obj->size = bytes;
    // The format has to follow the samples, or the effect would play at the wrong pitch. From
    // 22050 to 48000 Hz, 1000 mono frames become 2177, which is 4354 bytes.
    f.nSamplesPerSec = g_mix_rate;
    f.nAvgBytesPerSec = g_mix_rate * f.nBlockAlign;
}

SndObj* sndobj_create(IDirectSound* device, const char* name, int count) {
    WaveResource wave;
    SndObj* obj = nullptr;
    if (find_wave(name, wave)) {
        if (count < 1) count = 1;
        // The struct ends in a one-entry array, so the block is sized for count pointers from its
        // offset on. Zeroed memory matters: sndobj_destroy tests converted and each buffer for
        // null, even after a ring that was only half made.
        const size_t bytes = offsetof(SndObj, buffers) + count * sizeof(IDirectSoundBuffer*);
        obj = static_cast<SndObj*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, bytes));
    }
    if (obj) {
        obj->wave = wave.samples;
        obj->size = wave.sample_size;
        // format may now point into the object itself, so an SndObj must not be copied or moved.
        obj->format = buffer_format(wave, obj->plain);
        obj->count = count;
        // This comes before the byte rate is read and the ring is made, since both depend on the
        // final samples and format.
        carry_to_mix_rate(obj);
        obj->bytes_per_second = obj->format->nAvgBytesPerSec;
        if (!make_ring(obj, device)) {
            sndobj_destroy(obj);
            obj = nullptr;
        }
    }
    if (!obj) debug("Could not create SndObj object\n");
    return obj;
}

// Accepts null, and an object whose ring is already released. Only converted and the block itself
// are freed; wave may point into the resource.
void sndobj_destroy(SndObj* obj) {
    if (!obj) return;
    release_ring(obj);
    if (obj->converted) LocalFree(obj->converted);
    LocalFree(obj);
}

// A status that cannot be read counts as 0: neither playing nor lost.
static DWORD status_of(IDirectSoundBuffer* buffer) {
    DWORD status = 0;
    if (FAILED(buffer->GetStatus(&status))) status = 0;
    return status;
}

IDirectSoundBuffer* sndobj_free_buffer(SndObj* obj) {
    // After a rest the rings are empty, and each buffer is made again only when a request comes to it: a
    // device woken for one sound holds one buffer, not every ring.
    IDirectSoundBuffer* buffer = obj ? ring_buffer(obj, obj->current, g_sound) : nullptr;
    bool ok = buffer != nullptr;
    DWORD status = ok ? status_of(buffer) : 0;
    if (ok && (status & DSBSTATUS_PLAYING)) {
        if (obj->count == 1) {
            ok = false;
        } else {
            obj->current = (obj->current + 1) % obj->count;
            buffer = ring_buffer(obj, obj->current, g_sound);
            ok = buffer != nullptr;
            status = ok ? status_of(buffer) : 0;
            if (status & DSBSTATUS_PLAYING) {
                buffer->Stop();
                buffer->SetCurrentPosition(0);
            }
        }
    }
    if (ok && (status & DSBSTATUS_BUFFERLOST))
        ok = SUCCEEDED(buffer->Restore()) && fill_buffer(buffer, obj->wave, obj->size);
    if (!ok) {
        debug("Could not get free buffer for SndObj!\n");
        return nullptr;
    }
    return buffer;
}

bool sndobj_play(SndObj* obj, DWORD flags) {
    if (!obj) return false;
    // Looping is accepted only for an object with one buffer, which among the effect slots means
    // slot 8.
    if ((flags & DSBPLAY_LOOPING) && obj->count != 1) return false;
    IDirectSoundBuffer* buffer = sndobj_free_buffer(obj);
    return buffer && SUCCEEDED(buffer->Play(0, 0, flags));
}

void play_effect(int index) {
    if (index < 0 || index >= EFFECT_SLOTS || !g_effects[index]) return;
    if (!wake_sound()) return;
    // Read after waking, because wake_sound may destroy the object and empty the slot; sndobj_play
    // then gets null and returns false.
    SndObj* obj = g_effects[index];
    if (!sndobj_play(obj, 0)) return;
    const std::uint32_t now = g_sound_platform.clock ? g_sound_platform.clock() : 0;
    const std::uint32_t ends = now + sound_length_ms(obj->size, obj->bytes_per_second) + SOUND_TAIL_MS;
    // The quiet time only moves later, so a short effect does not hide a longer one still
    // sounding. The signed difference holds across the clock's wrap: 0x00000010 against 0xFFFFFFF0
    // gives 32, which is later.
    if (!g_sounded || static_cast<std::int32_t>(ends - g_quiet_at) > 0) g_quiet_at = ends;
    g_sounded = true;
}

bool sound_open() { return g_sound != nullptr; }

int sound_ms_to_rest(std::uint32_t now) { return g_sound && g_sounded ? ms_to_quiet(now, g_quiet_at) : 0; }

void rest_sound() {
    // Cleared even when no device is open, so that each rest allows one more attempt at waking
    // after a failure.
    g_wake_failed = false;
    g_sounded = false;
    if (!g_sound) return;
    // The buffers belong to the device and are released before it.
    for (SndObj* obj : g_effects)
        if (obj) release_ring(obj);
    g_sound->Release();
    g_sound = nullptr;
    // Tells a resting device from one that was never opened or was freed; wake_sound creates a
    // device only in this state.
    g_resting = true;
}

bool wake_sound() {
    if (!g_resting) return g_sound != nullptr;
    if (g_wake_failed) return false;
    IDirectSound* device = nullptr;
    if (!g_sound_platform.create || FAILED(g_sound_platform.create(nullptr, &device, nullptr)) || !device) {
        g_wake_failed = true;
        debug("DirectSoundCreate Failed\n");
        return false;
    }
    if (FAILED(device->SetCooperativeLevel(g_sound_window, DSSCL_PRIORITY))) {
        device->Release();
        g_wake_failed = true;
        debug("DirectSound SetCooperativeLevel Failed\n");
        return false;
    }
    // The rings stay empty: each request makes the buffer it plays (sndobj_free_buffer).
    g_sound = device;
    g_resting = false;
    for (SndObj* obj : g_effects)
        if (obj) obj->current = 0;
    return true;
}

// Overwrites the device and the slots without releasing them, so free_sound has to come before a
// second call.
int init_sound(HWND window) {
    g_sound_window = window;
    g_resting = g_wake_failed = g_sounded = false;
    if (!g_sound_platform.create || FAILED(g_sound_platform.create(nullptr, &g_sound, nullptr)) || !g_sound) {
        g_sound = nullptr;
        g_sound_platform.message_box(window, L"DirectSoundCreate Failed", L"ERROR", MB_OK);
        return 0;
    }
    debug("DirectSoundCreate OK\n");
    if (FAILED(g_sound->SetCooperativeLevel(window, DSSCL_PRIORITY))) {
        // The device is released before the box appears, so whatever runs while the box is open
        // finds the sound closed.
        free_sound();
        g_sound_platform.message_box(window, L"DirectSound SetCooperativeLevel Failed", L"ERROR", MB_OK);
        return 0;
    }
    debug("DirectSound SetCooperativeLevel OK\n");
    // Has to be known before the objects are created, as carry_to_mix_rate reads it for each of
    // them.
    g_mix_rate = g_sound_platform.mix_rate ? g_sound_platform.mix_rate() : 0;
    // A slot whose object cannot be made stays null and is silent; the set-up still returns 1.
    g_effects[8] = sndobj_create(g_sound, EFFECT_RESOURCES[8], 1);
    for (int k = 0; k < 8; ++k) g_effects[k] = sndobj_create(g_sound, EFFECT_RESOURCES[k], EFFECT_BUFFERS);
    return 1;
}

// Works in any state, including at rest or with nothing open. The objects go before the device, as
// their buffers belong to it.
void free_sound() {
    sndobj_destroy(g_effects[8]);
    g_effects[8] = nullptr;
    for (int k = 0; k < 8; ++k) {
        sndobj_destroy(g_effects[k]);
        g_effects[k] = nullptr;
    }
    if (g_sound) g_sound->Release();
    g_sound = nullptr;
    g_mix_rate = 0;
    // With g_resting cleared, a later wake_sound does not open a device again.
    g_resting = g_wake_failed = g_sounded = false;
}

}  // namespace dropstack
