#!/usr/bin/env python3
"""Draws the program's own artwork into res/: the application icon (128),
the two tray icons (134 normal, 147 blink), the splash bitmap (157) and the
browsers' standard icons (191-203).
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


def save_ico(name, draw, sizes=(16, 32, 48)):
    sizes = list(sizes)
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


# The browsers' standard icons. The thumbnail lists show them at the
# thumbnail edge (64 by default, 80 and 96 have icons of their own), the
# report view at 16 pixels.
FOLDER = (240, 196, 70)
FOLDER_DARK = (190, 140, 30)


def folder_icon(size, arrow=False):
    """A folder; with `arrow`, the way up to the parent folder."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size / 32.0
    d.rectangle([2 * s, 6 * s, 13 * s, 10 * s], fill=FOLDER_DARK)
    d.rectangle([2 * s, 9 * s, 30 * s - 1, 27 * s - 1], fill=FOLDER_DARK)
    d.rectangle([3 * s, 11 * s, 29 * s - 1, 26 * s - 1], fill=FOLDER)
    if arrow:
        green = (40, 130, 60)
        d.polygon([(16 * s, 12 * s), (23 * s, 19 * s), (9 * s, 19 * s)], fill=green)
        d.rectangle([13 * s, 19 * s, 19 * s - 1, 25 * s - 1], fill=green)
    return img


def archive_icon(size):
    """A parcel tied with a band: pictures packed together."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size / 32.0
    d.rectangle([3 * s, 7 * s, 29 * s - 1, 28 * s - 1], fill=(110, 70, 35))
    d.rectangle([4 * s, 8 * s, 28 * s - 1, 27 * s - 1], fill=(190, 140, 85))
    d.rectangle([3 * s, 4 * s, 29 * s - 1, 10 * s - 1], fill=(150, 100, 55))
    d.rectangle([14 * s, 4 * s, 18 * s - 1, 28 * s - 1], fill=(200, 40, 40))
    d.rectangle([3 * s, 15 * s, 29 * s - 1, 18 * s - 1], fill=(200, 40, 40))
    return img


def picture_icon(size):
    """A sheet with a small landscape: a picture shown without thumbnail."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size / 32.0
    d.rectangle([5 * s, 2 * s, 27 * s - 1, 30 * s - 1], fill=(90, 90, 90))
    d.rectangle([6 * s, 3 * s, 26 * s - 1, 29 * s - 1], fill=(255, 255, 255))
    d.rectangle([8 * s, 8 * s, 24 * s - 1, 22 * s - 1], fill=(110, 170, 235))
    d.ellipse([18 * s, 9 * s, 22 * s, 13 * s], fill=(255, 220, 60))
    d.polygon([(8 * s, 22 * s - 1), (13 * s, 14 * s), (18 * s, 22 * s - 1)], fill=(70, 150, 70))
    d.polygon([(14 * s, 22 * s - 1), (19 * s, 16 * s), (24 * s - 1, 22 * s - 1)], fill=(40, 110, 50))
    return img


BASE = (16, 32, 48, 64)
save_ico("browse_parent.ico", lambda n: folder_icon(n, arrow=True), BASE)
save_ico("browse_folder.ico", folder_icon, BASE)
save_ico("browse_parent_80.ico", lambda n: folder_icon(n, arrow=True), (32, 80))
save_ico("browse_folder_80.ico", folder_icon, (32, 80))
save_ico("browse_parent_96.ico", lambda n: folder_icon(n, arrow=True), (32, 96))
save_ico("browse_folder_96.ico", folder_icon, (32, 96))
save_ico("browse_archive.ico", archive_icon, BASE)
save_ico("browse_archive_80.ico", archive_icon, (32, 80))
save_ico("browse_archive_96.ico", archive_icon, (32, 96))
save_ico("browse_report_picture.ico", lambda n: frame_icon(n, (110, 170, 235), (255, 220, 60), (70, 150, 70)),
         (16, 32))
save_ico("browse_picture.ico", picture_icon, BASE)
save_ico("browse_picture_80.ico", picture_icon, (32, 80))
save_ico("browse_picture_96.ico", picture_icon, (32, 96))
