#!/usr/bin/env python3
"""Draws the program's own artwork into res/: the application icon (128),
the two tray icons (134 normal, 147 blink) and the splash bitmap (157).
Run by hand when the artwork changes; the outputs are committed."""
import os
from PIL import Image, ImageDraw, ImageFont

res = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")


def frame_icon(size, sky, sun, hills, frame=(120, 78, 40)):
    """A framed landscape picture: the parlour wall's painting."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size / 32.0
    d.rectangle([1 * s, 3 * s, 31 * s - 1, 29 * s - 1], fill=frame)
    d.rectangle([2 * s, 4 * s, 30 * s - 1, 28 * s - 1], fill=(200, 160, 90))
    d.rectangle([4 * s, 6 * s, 28 * s - 1, 26 * s - 1], fill=sky)
    d.ellipse([19 * s, 8 * s, 25 * s, 14 * s], fill=sun)
    d.polygon([(4 * s, 26 * s - 1), (11 * s, 14 * s), (18 * s, 26 * s - 1)], fill=hills)
    d.polygon([(12 * s, 26 * s - 1), (20 * s, 17 * s), (28 * s - 1, 26 * s - 1)],
              fill=tuple(max(0, c - 40) for c in hills))
    return img


def save_ico(name, draw):
    sizes = [16, 32, 48]
    imgs = [draw(n) for n in sizes]
    imgs[-1].save(os.path.join(res, name), sizes=[(n, n) for n in sizes], append_images=imgs[:-1],
                  bitmap_format="bmp")


save_ico("parlourscape.ico", lambda n: frame_icon(n, (110, 170, 235), (255, 220, 60), (70, 150, 70)))
save_ico("tray.ico", lambda n: frame_icon(n, (110, 170, 235), (255, 220, 60), (70, 150, 70)))
save_ico("tray_blink.ico", lambda n: frame_icon(n, (30, 40, 90), (240, 240, 200), (40, 80, 60)))

# Splash: 222 x 120, a framed dusk landscape with the name.
w, h = 222, 120
img = Image.new("RGB", (w, h), (120, 78, 40))
d = ImageDraw.Draw(img)
d.rectangle([4, 4, w - 5, h - 5], fill=(200, 160, 90))
for y in range(10, h - 10):
    t = (y - 10) / (h - 20)
    d.line([(10, y), (w - 11, y)], fill=(int(60 + 150 * t), int(90 + 90 * t), int(170 - 40 * t)))
d.ellipse([178, 18, 202, 42], fill=(255, 225, 120))
d.polygon([(10, h - 11), (70, 60), (130, h - 11)], fill=(60, 110, 70))
d.polygon([(90, h - 11), (160, 72), (w - 11, h - 11)], fill=(40, 85, 55))
try:
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 20)
except OSError:
    font = ImageFont.load_default()
d.text((18, 16), "Parlourscape", fill=(255, 255, 255), font=font)
d.text((18, 40), "3.5", fill=(255, 240, 200), font=font)
img.save(os.path.join(res, "splash.bmp"))
