"""What the table games' picture tools share: writing a PNG from rows of RGBA pixels (into a folder
made when missing), the digit glyphs, a blank picture, and a short WAV tone of a few frequencies."""
import math
import os
import wave

from png_writer import png as write_png


def png(path, pixels):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_png(path, pixels)


# 5 x 7 digit glyphs, "1" marking a lit pixel.
DIGITS = {
    '0': ['01110', '10001', '10011', '10101', '11001', '10001', '01110'],
    '1': ['00100', '01100', '00100', '00100', '00100', '00100', '01110'],
    '2': ['01110', '10001', '00001', '00010', '00100', '01000', '11111'],
    '3': ['11110', '00001', '00001', '01110', '00001', '00001', '11110'],
    '4': ['00010', '00110', '01010', '10010', '11111', '00010', '00010'],
    '5': ['11111', '10000', '11110', '00001', '00001', '10001', '01110'],
    '6': ['00110', '01000', '10000', '11110', '10001', '10001', '01110'],
    '7': ['11111', '00001', '00010', '00100', '01000', '01000', '01000'],
    '8': ['01110', '10001', '10001', '01110', '10001', '10001', '01110'],
    '9': ['01110', '10001', '10001', '01111', '00001', '00010', '01100'],
}


def blank(w, h, color):
    return [[color for _ in range(w)] for _ in range(h)]


def tone(path, freqs, seconds, volume=90):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    rate = 8000
    n = int(rate * seconds)
    frames = bytearray()
    for i in range(n):
        f = freqs[min(len(freqs) - 1, i * len(freqs) // n)]
        env = min(1.0, i / 80, (n - i) / 200)
        frames.append(int(128 + volume * env * math.sin(2 * math.pi * f * i / rate)))
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(rate)
        w.writeframes(bytes(frames))
