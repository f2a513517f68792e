// The WAVE reader on well-formed and malformed images, each held in a buffer of exactly its own size so
// that the sanitizer sees any read past it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "wave.h"

using namespace dropstack;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the value low byte first, the order RIFF sizes use: 100 becomes 64 00 00 00 in hex.
void put32(Bytes& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
// The default claimed value is a marker for "write the true size", so 0xFFFFFFFF itself cannot be
// forged here. The size field leaves out the pad byte: 7 bytes of data say 7 but take 8 after the
// header.
void chunk(Bytes& b, const char* id, const Bytes& data, std::uint32_t claimed = 0xFFFFFFFFu, bool pad = true) {
    b.insert(b.end(), id, id + 4);
    put32(b, claimed == 0xFFFFFFFFu ? static_cast<std::uint32_t>(data.size()) : claimed);
    b.insert(b.end(), data.begin(), data.end());
    if (pad && data.size() % 2) b.push_back(0);
}
Bytes pcm_format(size_t size = 16) {
    // Mono 16-bit PCM at 22050 Hz, 44100 bytes a second, blocks of 2 bytes, then an empty
    // extension size. The default of 16 drops that last field; 18 keeps it.
    Bytes f = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 0, 0};
    f.resize(size);
    return f;
}
Bytes samples(size_t n) {
    Bytes s(n);
    // A running pattern lets a test tell where the samples start; the cast wraps it, so k = 37
    // gives 259 - 256 = 3.
    for (size_t k = 0; k < n; ++k) s[k] = static_cast<std::uint8_t>(k * 7);
    return s;
}
// RIFF header with the size field it should have, or a claimed one.
Bytes riff(const Bytes& body, std::uint32_t claimed = 0xFFFFFFFFu) {
    Bytes b = {'R', 'I', 'F', 'F'};
    // The size counts the WAVE tag and the body, but not the eight bytes of "RIFF" and the size
    // itself.
    put32(b, claimed == 0xFFFFFFFFu ? static_cast<std::uint32_t>(body.size() + 4) : claimed);
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// On WAVE_OK the pointers in parts are moved to the caller's image, which must outlive them; after
// any other result they are not adjusted and must not be used.
WaveResult parse(const Bytes& image, WaveParts& parts) {
    // An exact-size heap copy: one byte further is outside the allocation.
    std::uint8_t* copy = new std::uint8_t[image.size() ? image.size() : 1];
    if (!image.empty()) std::memcpy(copy, image.data(), image.size());
    WaveResult r = parse_wave(copy, image.size(), parts);
    if (r == WAVE_OK) {
        // Everything handed back lies inside the image.
        EXPECT_GE(parts.format, copy);
        EXPECT_LE(parts.format + parts.format_size, copy + image.size());
        EXPECT_GE(parts.samples, copy);
        EXPECT_LE(parts.samples + parts.sample_size, copy + image.size());
        // Offsets back into the test's own copy.
        parts.format = image.data() + (parts.format - copy);
        parts.samples = image.data() + (parts.samples - copy);
    }
    // Freed only after the offsets are taken, since they are measured from this block.
    delete[] copy;
    return r;
}

}  // namespace

TEST(ParseWave, PlainPcmImage) {
    Bytes body;
    chunk(body, "fmt ", pcm_format());
    chunk(body, "data", samples(100));
    Bytes image = riff(body);
    WaveParts p;
    ASSERT_EQ(parse(image, p), WAVE_OK);
    EXPECT_EQ(p.format_size, 16u);
    // 12 bytes of RIFF header and 8 of chunk header come first; the samples follow at 20 + 16 + 8
    // = 44.
    EXPECT_EQ(p.format, image.data() + 20);
    EXPECT_EQ(p.sample_size, 100u);
    EXPECT_EQ(p.samples, image.data() + 44);
    EXPECT_EQ(p.samples[3], 21);
}

TEST(ParseWave, OtherChunksOddSizesAndOrder) {
    Bytes body;
    chunk(body, "LIST", Bytes(7, 'x'));  // odd: padded to 8
    chunk(body, "data", samples(33));    // odd data, before the format
    chunk(body, "fmt ", pcm_format(18));
    chunk(body, "data", samples(10));    // a second data chunk is not taken
    Bytes image = riff(body);
    WaveParts p;
    ASSERT_EQ(parse(image, p), WAVE_OK);
    EXPECT_EQ(p.sample_size, 33u);
    // The LIST chunk takes 8 + 7 + 1 pad = 16 bytes. A walk that forgot the pad would look for the
    // next header one byte early.
    EXPECT_EQ(p.samples, image.data() + 12 + 16 + 8);
    EXPECT_EQ(p.format_size, 18u);
    EXPECT_EQ(p.format, image.data() + 12 + 16 + 8 + 34 + 8);
}

TEST(ParseWave, MalformedImages) {
    struct Case {
        const char* what;
        Bytes image;
        WaveResult want;
    };
    std::vector<Case> cases;
    // The image is taken by value, so a block can alter its own and add it again.
    auto add = [&](const char* what, Bytes image, WaveResult want) { cases.push_back({what, std::move(image), want}); };
    {
        Bytes b;
        // Twelve bytes stop before the block size field; the 14 of the next case just include it
        // and are accepted.
        chunk(b, "fmt ", pcm_format(12));
        chunk(b, "data", samples(8));
        add("format chunk of 12 bytes", riff(b), WAVE_BAD_FORMAT);
    }
    {
        Bytes b;
        chunk(b, "fmt ", pcm_format(14));
        chunk(b, "data", samples(8));
        add("format chunk of 14 bytes", riff(b), WAVE_OK);
    }
    {
        Bytes b;
        chunk(b, "data", samples(8));
        add("no format chunk", riff(b), WAVE_INCOMPLETE);
    }
    {
        Bytes b;
        chunk(b, "fmt ", pcm_format());
        add("no data chunk", riff(b), WAVE_INCOMPLETE);
    }
    {
        Bytes b;
        chunk(b, "fmt ", pcm_format());
        chunk(b, "data", samples(8));
        Bytes image = riff(b);
        image[8] = 'A';
        add("not WAVE", image, WAVE_NOT_RIFF);
        image = riff(b);
        image[0] = 'r';
        add("not RIFF", image, WAVE_NOT_RIFF);
        add("header cut short", Bytes(image.begin(), image.begin() + 11), WAVE_NOT_RIFF);
        add("empty", Bytes(), WAVE_NOT_RIFF);
    }
    {
        // The RIFF size stops the walk before the data chunk, though the bytes are there.
        Bytes b;
        chunk(b, "fmt ", pcm_format());
        chunk(b, "data", samples(8));
        // 4 for the WAVE tag and 8 + 16 for the format chunk put the end exactly where the data
        // header begins.
        add("RIFF size ends before the data", riff(b, 4 + 24), WAVE_INCOMPLETE);
    }
    {
        Bytes b;
        chunk(b, "fmt ", pcm_format());
        chunk(b, "data", samples(8), 0x7FFFFFF0u);
        add("data size beyond the image, RIFF size huge", riff(b, 0xFFFFFFF0u), WAVE_OK);
    }
    {
        Bytes b;
        // An overlong format chunk is refused, whereas overlong data is cut to what is there.
        chunk(b, "fmt ", pcm_format(), 0x100);
        chunk(b, "data", samples(8));
        add("format size beyond the image", riff(b, 0xFFFFFFF0u), WAVE_BAD_FORMAT);
    }
    {
        Bytes b;
        // One below the marker, so it is written as given. In 32 bits, 12 + 8 + 0xFFFFFFFE wraps
        // to 18, back inside the image, and a walk trusting that sum would go on from there.
        chunk(b, "LIST", Bytes(4, 'y'), 0xFFFFFFFFu - 1);
        chunk(b, "fmt ", pcm_format());
        chunk(b, "data", samples(8));
        add("a chunk size that would wrap the walk", riff(b, 0xFFFFFFF0u), WAVE_INCOMPLETE);
    }
    {
        Bytes b;
        chunk(b, "fmt ", pcm_format());
        b.insert(b.end(), {'d', 'a', 't'});
        add("a chunk header cut short", riff(b), WAVE_INCOMPLETE);
    }
    for (const Case& c : cases) {
        WaveParts p;
        EXPECT_EQ(parse(c.image, p), c.want) << c.what;
    }
}

TEST(ParseWave, SamplesRunningPastTheEndAreCutAtIt) {
    Bytes body;
    chunk(body, "fmt ", pcm_format());
    chunk(body, "data", samples(40), 4000);
    // The RIFF size also lies beyond the image, so only the buffer's own length can limit the
    // samples to 40.
    Bytes image = riff(body, 8000);
    WaveParts p;
    ASSERT_EQ(parse(image, p), WAVE_OK);
    EXPECT_EQ(p.sample_size, 40u);
}
