#!/usr/bin/python3
"""Draws the launcher's window artwork into src/resources/png/ (and the
program icon into src/resources/icon/).

Run it again after changing a picture and commit the PNG files it writes; the
build only embeds them. The output is reproducible: fixed seeds, no metadata.

Needs Debian's python3-pil, fonts-dejavu-core and fonts-wqy-microhei (the
start button's caption).
"""
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PNG_DIR = os.path.join(ROOT, "src", "resources", "png")
ICON_DIR = os.path.join(ROOT, "src", "resources", "icon")

SERIF_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

WINDOW = (1221, 674)
# The companion's browser, in window pixels (left, top, width, height): the
# background is opaque black under it.
BROWSER = (432, 168, 700, 410)
BROWSER_QQ = (434, 169, 700, 338)
PROGRESS = (431, 585, 705, 13)
DRIVE = (432, 603, 28, 17)
MINIMIZE = (1148, 175, 29, 33)
CLOSE = (1132, 147, 32, 34)
START = (976, 512, 147, 62)

GOLD = (214, 176, 96)
GOLD_LIGHT = (250, 224, 150)
GOLD_DARK = (120, 88, 40)


def font(path, size):
    return ImageFont.truetype(path, size)


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def vertical_gradient(size, top, bottom):
    w, h = size
    column = Image.new("RGB", (1, h))
    for y in range(h):
        column.putpixel((0, y), lerp(top, bottom, y / max(1, h - 1)))
    return column.resize((w, h))


def radial_glow(size, centre, radius, colour, strength):
    """An additive glow: colour scaled by a soft falloff around centre."""
    w, h = size
    mask = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(mask)
    cx, cy = centre
    steps = 24
    for i in range(steps):
        r = radius * (1 - i / steps)
        d.ellipse((cx - r, cy - r * 0.7, cx + r, cy + r * 0.7), fill=int(strength * 255 * (i + 1) / steps))
    mask = mask.filter(ImageFilter.GaussianBlur(radius / 8))
    layer = Image.new("RGB", (w, h), colour)
    return ImageChops.multiply(layer, Image.merge("RGB", (mask, mask, mask)))


def grain(size, seed, amount):
    """Fine fixed noise that gives flat paint a stone-like surface."""
    rnd = random.Random(seed)
    w, h = size
    small = Image.new("L", (w // 3 + 1, h // 3 + 1))
    small.putdata([128 + rnd.randint(-amount, amount) for _ in range(small.width * small.height)])
    return small.resize((w, h), Image.BILINEAR).filter(ImageFilter.GaussianBlur(1))


def apply_grain(img, seed, amount):
    g = grain(img.size, seed, amount)
    g3 = Image.merge("RGB", (g, g, g))
    return ImageChops.overlay(img, g3)


def shield_polygon(left, top, right, bottom):
    """A heater shield: a notched top, straight sides, curves meeting in a point."""
    cx = (left + right) / 2
    mid = top + (bottom - top) * 0.5
    right_side = [(left + 30 + (right - left - 60), top), (right, top + 30), (right, mid)]
    n = 20
    for i in range(1, n + 1):
        t = i / n
        right_side.append((right - (right - cx) * t ** 2, mid + (bottom - mid) * t))
    left_side = [(2 * cx - x, y) for x, y in reversed(right_side[:-1])]
    return [(left + 30, top), (cx - 40, top), (cx, top + 24), (cx + 40, top)] + right_side + left_side


def star_polygon(cx, cy, r_outer, r_inner, points, rotation=-90):
    import math
    pts = []
    for i in range(points * 2):
        r = r_outer if i % 2 == 0 else r_inner
        a = math.radians(rotation + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def text_centered(draw, box, text, fnt, fill, shadow=None, stroke=0, stroke_fill=None):
    l, t, r, b = box
    bb = draw.textbbox((0, 0), text, font=fnt, stroke_width=stroke)
    x = l + (r - l - (bb[2] - bb[0])) / 2 - bb[0]
    y = t + (b - t - (bb[3] - bb[1])) / 2 - bb[1]
    if shadow:
        draw.text((x + 2, y + 3), text, font=fnt, fill=shadow, stroke_width=stroke, stroke_fill=shadow)
    draw.text((x, y), text, font=fnt, fill=fill, stroke_width=stroke, stroke_fill=stroke_fill)


# ---------------------------------------------------------------- background

THEMES = {
    # id: panel top, panel bottom, shield top, shield bottom, accent glow, subtitle
    217: dict(panel=((34, 28, 52), (10, 8, 16)), shield=((128, 24, 30), (48, 8, 14)),
              glow=(120, 60, 160), subtitle="CHRONICLES OF THE ASHEN THRONE", seed=217),
    207: dict(panel=((18, 44, 40), (6, 14, 14)), shield=((24, 96, 72), (8, 36, 28)),
              glow=(40, 150, 120), subtitle="JADE GATE REALM", seed=207),
    218: dict(panel=((22, 34, 60), (6, 10, 20)), shield=((30, 70, 140), (10, 24, 56)),
              glow=(60, 120, 200), subtitle="FROSTBORNE KINGDOMS", seed=218),
    219: dict(panel=((46, 26, 20), (14, 8, 6)), shield=((150, 70, 20), (60, 24, 8)),
              glow=(200, 110, 40), subtitle="EMBER CROWN SERVERS", seed=219),
}

PANEL = (404, 126, 1194, 648)
PLAQUE = (560, 52, 1010, 134)
SHIELD = (30, 40, 432, 662)


def window_shape():
    """Alpha of the window: the panel, the title plaque and the shield."""
    scale = 2
    w, h = WINDOW
    big = Image.new("L", (w * scale, h * scale), 0)
    d = ImageDraw.Draw(big)
    s = lambda box: tuple(v * scale for v in box)
    d.rounded_rectangle(s(PANEL), radius=26 * scale, fill=255)
    d.rounded_rectangle(s(PLAQUE), radius=18 * scale, fill=255)
    d.polygon([(x * scale, y * scale) for x, y in shield_polygon(*SHIELD)], fill=255)
    return big.resize((w, h), Image.LANCZOS)


def draw_background(image_id):
    theme = THEMES[image_id]
    w, h = WINDOW
    rgb = Image.new("RGB", WINDOW, (0, 0, 0))

    # panel: gradient, a soft coloured glow behind the title, stone grain
    panel = vertical_gradient(WINDOW, *theme["panel"])
    panel = ImageChops.add(panel, radial_glow(WINDOW, (790, 150), 420, theme["glow"], 0.45))
    panel = apply_grain(panel, theme["seed"], 22)
    rgb.paste(panel)

    # shield: its own gradient and a brighter heart
    shield_mask = Image.new("L", WINDOW, 0)
    ImageDraw.Draw(shield_mask).polygon(shield_polygon(*SHIELD), fill=255)
    shield = vertical_gradient(WINDOW, *theme["shield"])
    shield = ImageChops.add(shield, radial_glow(WINDOW, (231, 270), 220, (90, 60, 30), 0.5))
    shield = apply_grain(shield, theme["seed"] + 1, 30)
    rgb.paste(shield, (0, 0), shield_mask)
    # the panel lies over the shield's right edge
    panel_mask = Image.new("L", WINDOW, 0)
    ImageDraw.Draw(panel_mask).rounded_rectangle(PANEL, radius=26, fill=255)

    d = ImageDraw.Draw(rgb)
    # gold borders: outer and inner lines of the panel, plaque and shield
    d.rounded_rectangle(PLAQUE, radius=18, fill=lerp(theme["panel"][0], (0, 0, 0), 0.2), outline=GOLD_DARK, width=5)
    d.rounded_rectangle((PLAQUE[0] + 3, PLAQUE[1] + 3, PLAQUE[2] - 3, PLAQUE[3] - 3), radius=15, outline=GOLD, width=2)
    pts = shield_polygon(*SHIELD)
    d.line(pts + [pts[0]], fill=GOLD_DARK, width=7, joint="curve")
    inner = shield_polygon(SHIELD[0] + 12, SHIELD[1] + 12, SHIELD[2] - 12, SHIELD[3] - 16)
    d.line(inner + [inner[0]], fill=GOLD, width=2, joint="curve")

    # the emblem on the shield: a ring, a star and a crossed pair of blades
    cx, cy = 231, 270
    d.ellipse((cx - 120, cy - 120, cx + 120, cy + 120), outline=GOLD_DARK, width=9)
    d.ellipse((cx - 116, cy - 116, cx + 116, cy + 116), outline=GOLD, width=3)
    d.ellipse((cx - 96, cy - 96, cx + 96, cy + 96), outline=lerp(GOLD, (0, 0, 0), 0.4), width=2)
    for angle in (-40, 40):
        blade = Image.new("L", (360, 360), 0)
        bd = ImageDraw.Draw(blade)
        bd.polygon([(180, 10), (192, 40), (190, 250), (170, 250), (168, 40)], fill=255)  # blade
        bd.rectangle((140, 250, 220, 262), fill=255)  # guard
        bd.rectangle((174, 262, 186, 318), fill=255)  # grip
        bd.ellipse((168, 316, 192, 340), fill=255)  # pommel
        blade = blade.rotate(angle, resample=Image.BICUBIC, center=(180, 180))
        steel = Image.new("RGB", blade.size, (200, 204, 214))
        rgb.paste(Image.new("RGB", blade.size, (20, 12, 10)), (cx - 180 + 3, cy - 180 + 4), blade)
        rgb.paste(steel, (cx - 180, cy - 180), blade)
    d.polygon(star_polygon(cx, cy, 64, 26, 8), fill=GOLD, outline=GOLD_LIGHT)
    d.polygon(star_polygon(cx, cy, 30, 12, 8, rotation=-67.5), fill=lerp(theme["shield"][0], (0, 0, 0), 0.2))
    d.ellipse((cx - 10, cy - 10, cx + 10, cy + 10), fill=GOLD_LIGHT)
    # the name on the shield's lower half
    text_centered(d, (SHIELD[0], 415, SHIELD[2], 465), "ZARNOTH", font(SERIF_BOLD, 44), GOLD_LIGHT,
                  shadow=(0, 0, 0), stroke=1, stroke_fill=GOLD_DARK)
    text_centered(d, (SHIELD[0] + 60, 470, SHIELD[2] - 60, 495), "EST. MMXXVI", font(SERIF_BOLD, 15), GOLD)
    for i, x in enumerate(range(145, 320, 38)):
        d.polygon(star_polygon(x + 8, 525, 7, 3, 4), fill=GOLD if i % 2 == 0 else GOLD_DARK)

    rgb.paste(panel, (0, 0), panel_mask)
    d.rounded_rectangle(PANEL, radius=26, outline=GOLD_DARK, width=5)
    d.rounded_rectangle((PANEL[0] + 3, PANEL[1] + 3, PANEL[2] - 3, PANEL[3] - 3), radius=23, outline=GOLD, width=2)
    d.rounded_rectangle((PANEL[0] + 10, PANEL[1] + 10, PANEL[2] - 10, PANEL[3] - 10), radius=18,
                        outline=lerp(GOLD_DARK, (0, 0, 0), 0.3), width=1)

    # title plaque
    text_centered(d, (PLAQUE[0], PLAQUE[1] + 4, PLAQUE[2], PLAQUE[1] + 56), "ZARNOTH", font(SERIF_BOLD, 42),
                  GOLD_LIGHT, shadow=(0, 0, 0), stroke=1, stroke_fill=GOLD_DARK)
    text_centered(d, (PLAQUE[0], PLAQUE[1] + 54, PLAQUE[2], PLAQUE[3] - 6), theme["subtitle"],
                  font(SANS_BOLD, 12), GOLD)
    for x in (PLAQUE[0] + 34, PLAQUE[2] - 34):
        d.polygon(star_polygon(x, (PLAQUE[1] + PLAQUE[3]) / 2, 14, 5, 4), fill=GOLD, outline=GOLD_LIGHT)

    # small caption of the panel, left of the buttons
    d.text((PANEL[0] + 30, 142), "NEWS  \u00b7  EVENTS  \u00b7  ACCOUNT", font=font(SANS_BOLD, 12), fill=GOLD)

    # the seat of the window buttons, under the page's frame
    d.rounded_rectangle((CLOSE[0] - 6, CLOSE[1] - 6, MINIMIZE[0] + MINIMIZE[2] + 6, MINIMIZE[1] + MINIMIZE[3] + 6),
                        radius=8, fill=(8, 6, 10), outline=GOLD_DARK, width=2)

    # the page area: a gold frame around an opaque black rectangle
    browser = BROWSER_QQ if image_id == 207 else BROWSER
    bl, bt, bw, bh = browser
    d.rectangle((bl - 5, bt - 5, bl + bw + 4, bt + bh + 4), fill=(6, 4, 8), outline=GOLD_DARK, width=2)
    d.rectangle((bl - 2, bt - 2, bl + bw + 1, bt + bh + 1), outline=GOLD, width=1)
    d.rectangle((bl, bt, bl + bw - 1, bt + bh - 1), fill=(0, 0, 0))
    if image_id == 207:
        # below the shorter page: a news strip and the start button's seat
        d.rectangle((bl - 5, bt + bh + 8, START[0] - 10, START[1] + START[3]), fill=(8, 20, 18),
                    outline=GOLD_DARK, width=2)
        text_centered(d, (bl, bt + bh + 12, START[0] - 14, START[1] + START[3] - 4),
                      "Choose a server and press start", font(SANS_BOLD, 16), GOLD)
        sl, st, sw, sh = START
        d.rectangle((sl - 4, st - 4, sl + sw + 3, st + sh + 3), fill=(0, 0, 0), outline=GOLD, width=2)

    # the progress groove, the drive plate and the status strip
    pl, pt, pw, ph = PROGRESS
    d.rectangle((pl - 3, pt - 3, pl + pw + 2, pt + ph + 2), fill=(4, 3, 6), outline=GOLD_DARK, width=1)
    d.line((pl, pt, pl + pw - 1, pt), fill=(24, 20, 28))
    dl, dt, dw, dh = DRIVE
    d.rectangle((dl - 2, dt - 2, dl + 210, dt + dh + 2), fill=lerp(theme["panel"][1], (0, 0, 0), 0.4),
                outline=GOLD_DARK, width=1)
    d.rectangle((500, dt - 2, PANEL[2] - 60, dt + dh + 2), fill=lerp(theme["panel"][1], (0, 0, 0), 0.4),
                outline=GOLD_DARK, width=1)

    rgba = rgb.convert("RGBA")
    rgba.putalpha(window_shape())
    # the page area stays opaque whatever the shape's edge does
    alpha = rgba.getchannel("A")
    ImageDraw.Draw(alpha).rectangle((bl, bt, bl + bw - 1, bt + bh - 1), fill=255)
    rgba.putalpha(alpha)
    # fully transparent pixels carry no colour, which keeps the file small
    clear = Image.new("RGBA", WINDOW, (0, 0, 0, 0))
    return Image.composite(rgba, clear, alpha.point(lambda a: 255 if a else 0))


# ------------------------------------------------------------------- buttons

def gem_button(size, state, glyph):
    """A round-cornered dark plate with a gold rim and a glyph (RGBA)."""
    w, h = size
    scale = 4
    img = Image.new("RGBA", (w * scale, h * scale), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    rim = {"normal": GOLD, "hover": GOLD_LIGHT, "pressed": GOLD_DARK}[state]
    top, bottom = {"normal": ((70, 52, 80), (22, 16, 28)), "hover": ((120, 84, 140), (40, 26, 52)),
                   "pressed": ((16, 12, 20), (50, 38, 60))}[state]
    body = (2 * scale, 2 * scale, (w - 2) * scale - 1, (h - 2) * scale - 1)
    d.rounded_rectangle((0, 0, w * scale - 1, h * scale - 1), radius=7 * scale, fill=(10, 6, 8, 230))
    grad = vertical_gradient((w * scale, h * scale), top, bottom).convert("RGBA")
    m = Image.new("L", img.size, 0)
    ImageDraw.Draw(m).rounded_rectangle(body, radius=6 * scale, fill=255)
    img.paste(grad, (0, 0), m)
    d.rounded_rectangle(body, radius=6 * scale, outline=rim + (255,), width=int(1.5 * scale))
    off = scale if state == "pressed" else 0
    cx, cy = w * scale / 2 + off, h * scale / 2 + off
    ink = (255, 240, 200, 255) if state == "hover" else GOLD_LIGHT + (255,)
    if glyph == "minimize":
        d.rounded_rectangle((cx - 6 * scale, cy + 2 * scale, cx + 6 * scale, cy + 5 * scale), radius=scale, fill=ink)
    elif glyph == "close":
        for a, b in (((-6, -6), (6, 6)), ((-6, 6), (6, -6))):
            d.line((cx + a[0] * scale, cy + a[1] * scale, cx + b[0] * scale, cy + b[1] * scale), fill=ink,
                   width=int(3 * scale))
    elif glyph == "drive":
        # a small disk drive: a slot and a lamp
        d.rectangle((cx - 8 * scale, cy - 3 * scale, cx + 8 * scale, cy + 3 * scale), outline=ink, width=scale)
        d.line((cx - 5 * scale, cy, cx + 2 * scale, cy), fill=ink, width=scale)
        lamp = (120, 255, 140, 255) if state != "pressed" else (60, 160, 80, 255)
        d.ellipse((cx + 4 * scale, cy - 1 * scale, cx + 6 * scale, cy + 1 * scale), fill=lamp)
    return img.resize((w, h), Image.LANCZOS)


def start_button(state):
    """The start-game button (RGB): a gilded bar with its caption."""
    w, h = START[2], START[3]
    scale = 3
    colours = {"normal": ((232, 150, 40), (150, 60, 10)), "hover": ((255, 196, 80), (196, 92, 20)),
               "pressed": ((130, 54, 8), (210, 120, 30)), "disabled": ((128, 128, 128), (72, 72, 72))}
    rim = {"disabled": (160, 160, 160), "hover": GOLD_LIGHT}.get(state, GOLD)
    img = Image.new("RGB", (w * scale, h * scale), (0, 0, 0))
    d = ImageDraw.Draw(img)
    body = (4 * scale, 4 * scale, (w - 4) * scale - 1, (h - 4) * scale - 1)
    grad = vertical_gradient(img.size, *colours[state])
    m = Image.new("L", img.size, 0)
    ImageDraw.Draw(m).rounded_rectangle(body, radius=12 * scale, fill=255)
    img.paste(grad, (0, 0), m)
    # a glassy highlight over the upper half
    hl = Image.new("L", img.size, 0)
    ImageDraw.Draw(hl).rounded_rectangle((body[0] + 4 * scale, body[1] + 3 * scale, body[2] - 4 * scale,
                                          (h // 2) * scale), radius=9 * scale, fill=60 if state != "pressed" else 20)
    img.paste(Image.new("RGB", img.size, (255, 255, 255)), (0, 0), hl)
    d.rounded_rectangle(body, radius=12 * scale, outline=rim, width=2 * scale)
    d.rounded_rectangle((scale, scale, (w - 1) * scale - 1, (h - 1) * scale - 1), radius=14 * scale,
                        outline=GOLD_DARK if state != "disabled" else (90, 90, 90), width=scale)
    off = 2 * scale if state == "pressed" else 0
    ink = (90, 90, 90) if state == "disabled" else (255, 248, 224)
    shadow = (40, 40, 40) if state == "disabled" else (90, 30, 0)
    text_centered(d, (off, off - scale, w * scale + off, h * scale + off - scale), "\u5f00\u59cb\u6e38\u620f",
                  font(CJK, 26 * scale), ink, shadow=shadow, stroke=scale, stroke_fill=shadow)
    return img.resize((w, h), Image.LANCZOS)


def progress_fill():
    """The progress fill (RGB): molten gold with a bright core and notches."""
    w, h = 700, 13
    img = vertical_gradient((w, h), (255, 214, 120), (150, 60, 8))
    d = ImageDraw.Draw(img)
    for y, c in ((1, (255, 240, 190)), (2, (255, 228, 150))):
        d.line((0, y, w - 1, y), fill=c)
    d.line((0, h - 1, w - 1, h - 1), fill=(90, 30, 4))
    for x in range(0, w, 20):
        d.line((x, 3, x, h - 2), fill=(196, 100, 20))
    return img


def icon():
    """The program icon, 48 x 48 with alpha: the shield and star of the window."""
    size = 48
    scale = 8
    big = Image.new("RGBA", (size * scale, size * scale), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    pts = [(x * scale, y * scale) for x, y in shield_polygon(4, 2, 44, 46)]
    d.polygon(pts, fill=(128, 24, 30, 255))
    d.line(pts + [pts[0]], fill=GOLD + (255,), width=3 * scale, joint="curve")
    d.polygon(star_polygon(24 * scale, 21 * scale, 13 * scale, 5 * scale, 8), fill=GOLD_LIGHT + (255,))
    d.ellipse((21 * scale, 18 * scale, 27 * scale, 24 * scale), fill=(128, 24, 30, 255))
    return big.resize((size, size), Image.LANCZOS)


def save(img, folder, name):
    os.makedirs(folder, exist_ok=True)
    # no text chunks, no time stamp: the same input gives the same bytes
    img.save(os.path.join(folder, name), format="PNG", optimize=True)


def main():
    for image_id in (217, 207, 218, 219):
        save(draw_background(image_id), PNG_DIR, f"{image_id}.png")
    for image_id, state in ((160, "pressed"), (161, "hover"), (162, "normal")):
        save(gem_button(MINIMIZE[2:], state, "minimize"), PNG_DIR, f"{image_id}.png")
    for image_id, state in ((163, "normal"), (164, "hover"), (165, "pressed")):
        save(gem_button(CLOSE[2:], state, "close"), PNG_DIR, f"{image_id}.png")
    for image_id, state in ((198, "pressed"), (199, "normal"), (200, "hover")):
        save(gem_button(DRIVE[2:], state, "drive"), PNG_DIR, f"{image_id}.png")
    for image_id, state in ((220, "normal"), (221, "hover"), (222, "pressed"), (223, "disabled")):
        save(start_button(state), PNG_DIR, f"{image_id}.png")
    save(progress_fill(), PNG_DIR, "186.png")
    save(icon(), ICON_DIR, "128.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
