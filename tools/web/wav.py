"""WAV files measured without numpy: the sound tests' and bench/web_sound's figures (peak, RMS,
where the energy lies in the spectrum)."""
import array
import cmath
import math
import struct


def read(path):
    """(rate, channels, samples as floats -1..1 interleaved) of a 16-bit or 32-bit float WAV."""
    data = open(path, "rb").read()
    pos, fmt, body = 12, None, b""
    while pos + 8 <= len(data):
        kind, n = struct.unpack("<4sI", data[pos:pos + 8])
        if kind == b"fmt ":
            fmt = struct.unpack("<HHIIHH", data[pos + 8:pos + 24])
        elif kind == b"data":
            body = data[pos + 8:pos + 8 + n]
        pos += 8 + n + (n & 1)
    if fmt is None:
        raise ValueError(f"{path}: no fmt chunk")
    tag, channels, rate, _, _, bits = fmt
    floats = tag == 3 or (tag == 0xFFFE and bits == 32)
    samples = array.array("f" if floats else "h", body[:len(body) - len(body) % (bits // 8)])
    scale = 1.0 if floats else 32768.0
    return rate, channels, [v / scale for v in samples]


def write(path, rate, pcm16):
    """16-bit stereo PCM bytes into a WAV file."""
    import wave
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(int(rate))
        w.writeframes(pcm16)


def db(v):
    return 20 * math.log10(max(v, 1e-9))


def levels(samples):
    """(peak, RMS) of samples, 0..1."""
    if not samples:
        return 0.0, 0.0
    return max(abs(v) for v in samples), math.sqrt(sum(v * v for v in samples) / len(samples))


def _fft(x):
    n = len(x)
    if n == 1:
        return x
    even, odd = _fft(x[0::2]), _fft(x[1::2])
    w = [cmath.exp(-2j * math.pi * k / n) * odd[k] for k in range(n // 2)]
    return [even[k] + w[k] for k in range(n // 2)] + [even[k] - w[k] for k in range(n // 2)]


def bands(rate, channels, samples, edges=(250, 2000), windows=16, size=4096):
    """Share of the energy below, between and above the edges (Hz), and the spectral centroid,
    from Hann-windowed spectra of the mono mix spread over the recording."""
    mono = [sum(samples[i:i + channels]) / channels for i in range(0, len(samples) - channels + 1, channels)]
    if len(mono) < size:
        return None
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / (size - 1)) for i in range(size)]
    power = [0.0] * (size // 2)
    step = (len(mono) - size) // max(windows - 1, 1)
    for w in range(windows):
        seg = mono[w * step:w * step + size]
        bins = _fft([seg[i] * hann[i] for i in range(size)])
        for k in range(size // 2):
            power[k] += abs(bins[k]) ** 2
    total = sum(power) or 1.0
    hz = [k * rate / size for k in range(size // 2)]
    cuts = [0, *edges, rate]
    shares = [sum(p for p, f in zip(power, hz) if lo <= f < hi) / total for lo, hi in zip(cuts, cuts[1:])]
    centroid = sum(p * f for p, f in zip(power, hz)) / total
    return {"shares": shares, "centroid_hz": centroid}
