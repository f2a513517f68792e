// The looping alert through the system's shared audio stream. PlaySoundA's loop keeps two threads of
// its own waking every 10 ms for as long as the alert sounds (its player and the device's feeder, each
// through the window server); a stream without an event is fed here from the game's own ticks and keeps
// only the audio driver's thread. The samples are those of the "SND_ALERT" resource, in order and
// looping without a gap. Where the stream cannot be made (no audio endpoints, no such interface on the
// system) or fails while it plays, the alert is left to PlaySoundA as before.
#pragma once
#include <windows.h>

#include "loop_feed.h"

struct IMMDeviceEnumerator;
struct IAudioClient;
struct IAudioRenderClient;

namespace trioecho {

class AlertStream {
public:
    // Finds the samples in the module's resources and makes the endpoint enumerator (the slow part, some
    // 30 ms the first time under Wine), so that starting later takes a few milliseconds. False when the
    // stream cannot serve; start then refuses too.
    bool prepare(HMODULE module, const char* resource);
    // Opens a stream on the default endpoint, fills it from the first sample and starts it.
    bool start();
    // Tops the stream up from where the samples stand; false when the stream failed (it is then closed).
    bool feed();
    void stop();
    void release();  // stops and lets the enumerator go
    bool playing() const { return client_ != nullptr; }
    const LoopFeed& samples() const { return feed_; }
    std::uint32_t buffer_frames() const { return buffer_frames_; }
    IAudioClient* client() const { return client_; }

private:
    void close();
    LoopFeed feed_;
    WAVEFORMATEX format_ = {};
    IMMDeviceEnumerator* devices_ = nullptr;
    IAudioClient* client_ = nullptr;
    IAudioRenderClient* render_ = nullptr;
    std::uint32_t buffer_frames_ = 0;
    bool com_ = false;  // this object initialised COM on the thread
};

}  // namespace trioecho
