#include "alert_stream.h"

#include <initguid.h>

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <cstring>

#include "common/wave.h"

namespace trioecho {

// A second of sound: the game's ticks come every 32 ms, so the stream never runs dry while the window
// lives, however long a menu or a drag holds the thread.
static const REFERENCE_TIME BUFFER_TIME = 10000000;

template <class T>
static void let_go(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

bool AlertStream::prepare(HMODULE module, const char* resource) {
    release();
    feed_ = LoopFeed();
    HRSRC info = FindResourceA(module, resource, "WAVE");
    HGLOBAL loaded = info ? LoadResource(module, info) : nullptr;
    const void* image = loaded ? LockResource(loaded) : nullptr;
    WaveParts parts;
    if (!image || parse_wave(image, SizeofResource(module, info), parts) != WAVE_OK) return false;
    format_ = WAVEFORMATEX{};
    std::memcpy(&format_, parts.format, parts.format_size < 16 ? parts.format_size : 16);
    format_.cbSize = 0;
    if (format_.wFormatTag != WAVE_FORMAT_PCM || format_.nBlockAlign == 0) return false;
    feed_.samples = parts.samples;
    feed_.frame_bytes = format_.nBlockAlign;
    feed_.frames = parts.sample_size / format_.nBlockAlign;
    if (feed_.frames == 0) return false;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    com_ = SUCCEEDED(com);
    if (FAILED(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator,
                                reinterpret_cast<void**>(&devices_))))
        devices_ = nullptr;
    return devices_ != nullptr;
}

bool AlertStream::start() {
    close();
    if (!devices_) return false;
    IMMDevice* device = nullptr;
    bool ok = SUCCEEDED(devices_->GetDefaultAudioEndpoint(eRender, eConsole, &device)) && device &&
              SUCCEEDED(device->Activate(IID_IAudioClient, CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client_)));
    let_go(device);
    if (ok) {
        // The engine converts the resource's rate and channels to its own; an engine that cannot takes
        // the format as it stands or refuses it.
        const DWORD convert = AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
        ok = SUCCEEDED(client_->Initialize(AUDCLNT_SHAREMODE_SHARED, convert, BUFFER_TIME, 0, &format_, nullptr)) ||
             SUCCEEDED(client_->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, BUFFER_TIME, 0, &format_, nullptr));
    }
    UINT32 frames = 0;
    ok = ok && SUCCEEDED(client_->GetBufferSize(&frames)) && frames > 0 &&
         SUCCEEDED(client_->GetService(IID_IAudioRenderClient, reinterpret_cast<void**>(&render_)));
    buffer_frames_ = frames;
    feed_.next = 0;
    ok = ok && feed() && SUCCEEDED(client_->Start());
    if (!ok) close();
    return ok;
}

bool AlertStream::feed() {
    if (!client_) return false;
    UINT32 queued = 0;
    bool ok = SUCCEEDED(client_->GetCurrentPadding(&queued)) && queued <= buffer_frames_;
    // Topped up once half of it has played: a call or two a tick, a write every sixteen.
    const UINT32 room = ok ? buffer_frames_ - queued : 0;
    if (ok && room >= buffer_frames_ / 2) {
        BYTE* out = nullptr;
        ok = SUCCEEDED(render_->GetBuffer(room, &out)) && out;
        if (ok) {
            feed_.copy(out, room);
            ok = SUCCEEDED(render_->ReleaseBuffer(room, 0));
        }
    }
    if (!ok) close();
    return ok;
}

void AlertStream::close() {
    if (client_) client_->Stop();
    let_go(render_);
    let_go(client_);
    buffer_frames_ = 0;
}

void AlertStream::stop() { close(); }

void AlertStream::release() {
    close();
    let_go(devices_);
    if (com_) CoUninitialize();
    com_ = false;
}

}  // namespace trioecho
