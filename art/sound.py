"""Sound synthesis helpers shared by the suite's art recipes.

Everything works on NumPy float arrays in the range -1..1 at RATE samples per
second; art/writers.py turns them into 16-bit PCM. Lengths are always given or
returned as exact sample counts (`samples(seconds)` rounds once, so a sound of
0.71 s is exactly round(0.71 * 22050) samples long).

Building blocks:
  tone / note / chord   periodic waves with soft envelopes
  sweep                 a tone whose pitch glides (phase integrated, no jumps)
  band, noise_burst     filtering; band-limited noise with its own envelope (fixed seed)
  place / mix           put pieces at offsets into a buffer of exact length
  fade / finish         raised-cosine ends and peak normalisation
  loop_freq, crossfade_loop, seam_step
                        make and check sounds that are played looped
"""

import numpy as np

RATE = 22050


def samples(seconds, rate=RATE):
    """Exact sample count of a duration: round(seconds * rate)."""
    return int(round(seconds * rate))


def _count(length, rate):
    """A length given as int (samples) or float (seconds) -> samples."""
    if isinstance(length, (int, np.integer)):
        return int(length)
    return samples(length, rate)


def silence(length, rate=RATE):
    return np.zeros(_count(length, rate))


def db(decibels):
    """Linear gain of a level in dB (peak -3 dB -> 0.708)."""
    return 10.0 ** (decibels / 20.0)


# --------------------------------------------------------------- waveforms

def _wave(phase, shape, bright=1.0, top=None):
    """One waveform from a phase array in cycles.

    The triangle, square and saw shapes are sums of a few harmonics (band
    limited by construction, so they buzz without harsh aliasing); `bright`
    (0..1) scales how many upper harmonics are kept, and no harmonic above
    `top` (the highest multiple below the Nyquist frequency) is used."""
    p = 2 * np.pi * phase
    top = top or 10 ** 6
    if shape == 'sine':
        return np.sin(p)
    if shape == 'triangle':
        out = np.zeros_like(p)
        for i, k in enumerate(k for k in (1, 3, 5, 7, 9) if k <= top):
            out += ((-1) ** i) * np.sin(k * p) / (k * k)
        return out * (8 / np.pi ** 2)
    if shape == 'square':
        n = max(1, int(round(1 + 6 * bright)))
        out = np.zeros_like(p)
        for k in range(1, min(2 * n, top + 1), 2):
            out += np.sin(k * p) / k
        return out * (4 / np.pi) / 1.18
    if shape == 'saw':
        n = max(1, int(round(2 + 10 * bright)))
        out = np.zeros_like(p)
        for k in range(1, min(n, top) + 1):
            out += ((-1) ** (k + 1)) * np.sin(k * p) / k
        return out * (2 / np.pi) / 1.1
    if shape == 'bell':
        # inharmonic partials of a small struck bar: bright but soft
        return (np.sin(p) + 0.32 * np.sin(2.76 * p) + 0.12 * np.sin(5.40 * p)) / 1.3
    raise ValueError('unknown wave shape %r' % shape)


def _top(freq, rate):
    """Highest harmonic of freq that stays below the Nyquist frequency."""
    return max(1, int((rate / 2 - 1) // max(freq, 1e-6)))


def tone(freq, length, shape='sine', rate=RATE, phase=0.0, bright=1.0):
    """A steady wave of `freq` Hz (no envelope)."""
    n = _count(length, rate)
    ph = phase + freq * np.arange(n) / rate
    return _wave(ph, shape, bright, _top(freq, rate))


def sweep(f0, f1, length, shape='sine', rate=RATE, curve='exp', bright=1.0):
    """A wave gliding from f0 to f1 Hz over the length; the phase is the
    integral of the frequency, so the glide has no discontinuity."""
    n = _count(length, rate)
    u = np.arange(n) / max(1, n - 1)
    if curve == 'exp':
        f = f0 * (f1 / f0) ** u
    else:
        f = f0 + (f1 - f0) * u
    ph = np.concatenate(([0.0], np.cumsum(f[:-1]) / rate))
    return _wave(ph, shape, bright, _top(max(f0, f1), rate))


# --------------------------------------------------------------- envelopes

def _ramp(n):
    """Raised-cosine ramp 0 -> 1 over n samples (n >= 1), starting at 0."""
    if n <= 0:
        return np.ones(0)
    return 0.5 - 0.5 * np.cos(np.pi * np.arange(n) / n)


def envelope(length, attack=0.005, release=0.02, decay=None, sustain=1.0,
             rate=RATE):
    """Amplitude envelope of exact length.

    attack, release: raised-cosine ramps in seconds at the two ends; the first
    sample is 0 and, when there is a release, so is the last one.
    decay: None for a flat body, else a time constant in seconds for an
    exponential fall after the attack (a struck or plucked note); sustain is
    the level the decay falls towards."""
    n = _count(length, rate)
    env = np.ones(n)
    a = min(n, samples(attack, rate))
    r = min(n - a, samples(release, rate))
    if decay is not None:
        t = np.arange(n - a) / rate
        env[a:] = sustain + (1 - sustain) * np.exp(-t / decay)
    env[:a] *= _ramp(a)
    if r > 0:
        env[n - r:] *= _ramp(r)[::-1]     # last sample exactly 0
    return env


def note(freq, length, shape='sine', attack=0.005, release=0.03, decay=None,
         sustain=0.0, rate=RATE, bright=1.0):
    """A tone with an envelope: the usual way to make one musical note."""
    n = _count(length, rate)
    return tone(freq, n, shape, rate, bright=bright) * envelope(
        n, attack, release, decay, sustain if decay is not None else 1.0, rate)


def chord(freqs, length, shape='sine', gains=None, **kw):
    """Several notes started together, mixed at equal (or given) gains."""
    gains = gains or [1.0] * len(freqs)
    out = None
    for f, g in zip(freqs, gains):
        x = note(f, length, shape, **kw) * g
        out = x if out is None else out + x
    return out / sum(gains)


def midi(number):
    """Frequency of a MIDI note number (69 = A4 = 440 Hz)."""
    return 440.0 * 2.0 ** ((number - 69) / 12.0)


# --------------------------------------------------------------- noise

def band(x, lo=None, hi=None, rate=RATE):
    """Band-limit x to lo..hi Hz (either may be None) with soft fourth-order
    edges, applied in the frequency domain (no phase shift)."""
    bins = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1.0 / rate)
    w = np.ones_like(f)
    if lo:
        w *= 1 / (1 + (lo / np.maximum(f, 1e-3)) ** 4)
    if hi:
        w *= 1 / (1 + (f / hi) ** 4)
    return np.fft.irfft(bins * w, len(x))


def noise_burst(length, lo=None, hi=None, attack=0.002, decay=0.05,
                release=0.01, seed=1, rate=RATE):
    """A burst of filtered noise (lo..hi Hz band, either may be None) with a
    fast attack and exponential decay; deterministic for a given seed."""
    n = _count(length, rate)
    rng = np.random.default_rng(seed)
    x = band(rng.standard_normal(n), lo, hi, rate)
    peak = np.max(np.abs(x)) or 1.0
    return x / peak * envelope(n, attack, release, decay, 0.0, rate)


# --------------------------------------------------------------- assembly

def place(buf, piece, at, gain=1.0, rate=RATE):
    """Add `piece` into `buf` starting at `at` (seconds as float, or samples
    as int); whatever would run past the end of buf is cut off."""
    start = _count(at, rate)
    if start >= len(buf):
        return buf
    end = min(len(buf), start + len(piece))
    buf[start:end] += gain * piece[:end - start]
    return buf


def mix(length, parts, rate=RATE):
    """A buffer of exact length holding (at, piece[, gain]) parts."""
    buf = silence(length, rate)
    for part in parts:
        at, piece = part[0], part[1]
        place(buf, piece, at, part[2] if len(part) > 2 else 1.0, rate)
    return buf


def fade(x, fade_in=0.004, fade_out=0.01, rate=RATE):
    """Raised-cosine fade at both ends: the first sample is 0 and the last one
    is 0, so the sound neither starts nor stops with a click."""
    x = np.array(x, dtype=float)
    a = min(len(x), samples(fade_in, rate))
    r = min(len(x), samples(fade_out, rate))
    if a:
        x[:a] *= _ramp(a)
    if r:
        x[len(x) - r:] *= _ramp(r)[::-1]
    return x


def normalize(x, peak_db=-3.0):
    """Scale so the largest magnitude is at peak_db dBFS."""
    m = np.max(np.abs(x))
    return x if m == 0 else x * (db(peak_db) / m)


def finish(x, peak_db=-3.0, fade_in=0.004, fade_out=0.01, rate=RATE):
    """The last step of a one-shot sound: remove DC, fade both ends to
    silence, normalise the peak (about -3 dBFS by default)."""
    x = np.asarray(x, dtype=float)
    x = x - np.mean(x)
    return normalize(fade(x, fade_in, fade_out, rate), peak_db)


# --------------------------------------------------------------- loops

def loop_freq(freq, length, rate=RATE):
    """The frequency nearest to `freq` that fits a whole number of periods
    into `length` samples, so a tone of it repeats seamlessly."""
    n = _count(length, rate)
    cycles = max(1, int(round(freq * n / rate)))
    return cycles * rate / n


def loop_phase(length, rate=RATE):
    """Phase 0..1 (exclusive) of each sample within a loop of this length:
    a periodic envelope written as a function of it repeats exactly."""
    n = _count(length, rate)
    return np.arange(n) / n


def crossfade_loop(x, length, overlap=0.05, rate=RATE):
    """Make a seamless loop of exactly `length` samples from x, which must be
    at least length + overlap long: the material after the loop end is faded
    into the loop's start, so the last sample runs on into the first as it did
    in x. Equal-gain crossfade (right for the correlated material of a
    continuing sound)."""
    n = _count(length, rate)
    c = _count(overlap, rate)
    if len(x) < n + c:
        raise ValueError('crossfade_loop needs %d samples, got %d' % (n + c, len(x)))
    y = np.array(x[:n], dtype=float)
    w = _ramp(c)
    y[:c] = x[:c] * w + x[n:n + c] * (1 - w)
    return y


def seam_step(x):
    """How far the loop jumps at its seam, |x[0] - x[-1]|, compared with the
    largest step between neighbouring samples inside the loop."""
    x = np.asarray(x, dtype=float)
    return abs(x[0] - x[-1]), float(np.max(np.abs(np.diff(x))))


CHIME_FRAMES = 119292 // 4


def chime():
    """The clocks' alarm: two struck bell tones (a falling major third), the second a little to the
    right, as stereo samples."""
    n = CHIME_FRAMES
    t = np.arange(n) / RATE

    def bell(freq, start, decay):
        x = np.zeros(n)
        tt = t - start
        on = tt >= 0
        for ratio, gain, dk in ((1.0, 1.0, 1.0), (2.0, 0.5, 0.7), (2.76, 0.28, 0.45), (5.4, 0.12, 0.25),
                                (0.5, 0.25, 1.2)):
            x[on] += gain * np.sin(2 * np.pi * freq * ratio * tt[on]) * np.exp(-tt[on] / (decay * dk))
        attack = np.clip(tt / 0.004, 0, 1)
        return x * attack * on

    first = bell(midi(88), 0.0, 0.42)   # E6
    second = bell(midi(84), 0.38, 0.5)  # C6
    left = first * 0.9 + second * 0.55
    right = first * 0.55 + second * 0.9
    both = np.stack([left, right], axis=1)
    both -= both.mean(axis=0)
    fade = np.ones(n)
    r = samples(0.12)
    fade[n - r:] = 0.5 + 0.5 * np.cos(np.pi * np.arange(r) / r)
    fade[0] = 0.0
    both *= fade[:, None]
    both *= db(-4.0) / np.max(np.abs(both))
    return both
