#include "resample.h"

#include <cmath>
#include <numeric>

namespace dropstack {

std::size_t resampled_frames(std::size_t frames, std::uint32_t from, std::uint32_t to) {
    if (from == 0) return 0;
    return static_cast<std::size_t>((static_cast<std::uint64_t>(frames) * to + from - 1) / from);
}

bool can_resample(std::uint32_t from, std::uint32_t to) {
    if (from == 0 || to == 0) return false;
    return to / std::gcd(from, to) <= RESAMPLE_MAX_PHASES;
}

// The zeroth modified Bessel function of the first kind, by its series.
static double bessel_i0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < 1e-12 * sum) break;
    }
    return sum;
}

std::vector<std::int16_t> resample_pcm16(const std::int16_t* in, std::size_t frames, int channels,
                                         std::uint32_t from, std::uint32_t to) {
    std::vector<std::int16_t> out;
    if (!can_resample(from, to) || channels < 1 || (!in && frames)) return out;
    // Output frame n stands at input time n * from / to: a whole part and one of `phases` fractions.
    const std::uint32_t g = std::gcd(from, to);
    const std::uint32_t step = from / g, phases = to / g;
    const int H = RESAMPLE_HALF_TAPS;
    const double PI = 3.14159265358979323846;
    const double cutoff = 0.95 * (from < to ? 1.0 : static_cast<double>(to) / from);  // of the input Nyquist
    const double beta = 8.0, window_norm = bessel_i0(beta);
    // taps[p][j]: the weight of input frame whole - H + 1 + j at phase p.
    std::vector<double> taps(static_cast<std::size_t>(phases) * 2 * H);
    for (std::uint32_t p = 0; p < phases; ++p) {
        const double frac = static_cast<double>(p) / phases;
        for (int j = 0; j < 2 * H; ++j) {
            const double u = frac - (j - H + 1);  // distance from the input frame to the output time
            const double x = cutoff * u;
            const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(PI * x) / (PI * x);
            const double r = u / H;
            const double window = std::fabs(r) >= 1 ? 0.0 : bessel_i0(beta * std::sqrt(1 - r * r)) / window_norm;
            taps[p * 2 * H + j] = cutoff * sinc * window;
        }
        // Each phase's weights sum to one, so that a constant comes out as it went in.
        double sum = 0;
        for (int j = 0; j < 2 * H; ++j) sum += taps[p * 2 * H + j];
        for (int j = 0; j < 2 * H; ++j) taps[p * 2 * H + j] /= sum;
    }
    // Each channel once as doubles, with 2H frames of silence on both sides: the filter then reads
    // no frame outside the copy and converts none twice.
    const std::size_t count = resampled_frames(frames, from, to);
    out.resize(count * channels);
    std::vector<double> padded(frames + 4 * H);
    for (int c = 0; c < channels; ++c) {
        for (std::size_t k = 0; k < frames; ++k) padded[2 * H + k] = in[k * channels + c];
        // Frame n's time, n * step / phases input frames, kept as its whole part and its phase.
        std::size_t whole = 0;
        std::uint32_t phase = 0;
        for (std::size_t n = 0; n < count; ++n) {
            if (n > 0) {
                whole += step / phases;
                phase += step % phases;
                if (phase >= phases) {
                    phase -= phases;
                    ++whole;
                }
            }
            const double* w = &taps[static_cast<std::size_t>(phase) * 2 * H];
            const double* x = &padded[whole + H + 1];  // frame whole - H + 1
            double sum = 0;
            for (int j = 0; j < 2 * H; ++j) sum += w[j] * x[j];
            const double r = std::floor(sum + 0.5);
            out[n * channels + c] = static_cast<std::int16_t>(r > 32767 ? 32767 : r < -32768 ? -32768 : r);
        }
    }
    return out;
}

}  // namespace dropstack
