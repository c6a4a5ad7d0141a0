#!/usr/bin/env python3
"""Draws the 49 glyphs of the grid actions, their menus and toolbars and writes
them, as two image-list streams (enabled and disabled look, same indexes), into
the form file of the image module:

    tools/glyphs/make_action_glyphs.py [FORMFILE]   (default: resources/forms/TVIMAGES.dfm)

Each glyph is 16 x 16, built from a few shapes; the disabled look is the glyph
in light greys. The stream holds a 24-bit bitmap of the images four to a row
and a monochrome mask (white where transparent). Run again only after
changing a drawing; the form file is committed.
"""
import os
import struct
import sys

N = 16
K = (0x20, 0x20, 0x20)      # outline
W = (0xFF, 0xFF, 0xFF)
LG = (0xD8, 0xD8, 0xD8)
G = (0x80, 0x80, 0x80)
B = (0x1E, 0x5A, 0xC8)
LB = (0x9C, 0xC8, 0xF4)
R = (0xC8, 0x20, 0x20)
GR = (0x20, 0x90, 0x30)
Y = (0xF0, 0xC0, 0x10)
O = (0xE0, 0x80, 0x20)


class Img:
    def __init__(self):
        self.p = [[None] * N for _ in range(N)]

    def px(self, x, y, c):
        if 0 <= x < N and 0 <= y < N:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.px(x, y0, c)
            self.px(x, y1, c)
        for y in range(y0, y1 + 1):
            self.px(x0, y, c)
            self.px(x1, y, c)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.px(x, y, c)

    def box(self, x0, y0, x1, y1, inside, edge=K):
        self.fill(x0, y0, x1, y1, inside)
        self.rect(x0, y0, x1, y1, edge)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), abs(y1 - y0)
        n = max(dx, dy)
        for i in range(n + 1):
            t = i / n if n else 0
            self.px(round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t), c)

    def thick(self, x0, y0, x1, y1, c):
        self.line(x0, y0, x1, y1, c)
        self.line(x0 + 1, y0, x1 + 1, y1, c)


# ---- shapes --------------------------------------------------------------------
def page(i, x0=2, y0=1, x1=11, y1=14, lines=True):
    i.box(x0, y0, x1, y1, W)
    if lines:
        for y in range(y0 + 3, y1 - 1, 2):
            i.line(x0 + 2, y, x1 - 2, y, G)


def table(i, x0=1, y0=2, x1=14, y1=13, hl_row=None, hl_col=None, hl_all=False):
    i.box(x0, y0, x1, y1, W)
    i.fill(x0 + 1, y0 + 1, x1 - 1, y0 + 2, LB)
    cols = [x0 + (x1 - x0) // 3, x0 + 2 * (x1 - x0) // 3]
    rows = list(range(y0 + 3, y1, 3))
    if hl_all:
        i.fill(x0 + 1, y0 + 3, x1 - 1, y1 - 1, Y)
    if hl_row is not None:
        r = rows[hl_row]
        i.fill(x0 + 1, r, x1 - 1, min(r + 3, y1 - 1), Y)
    if hl_col is not None:
        c0 = [x0] + cols
        c1 = cols + [x1]
        i.fill(c0[hl_col] + 1, y0 + 3, c1[hl_col] - 1, y1 - 1, Y)
    for c in cols:
        i.line(c, y0, c, y1, G)
    for r in rows:
        i.line(x0, r, x1, r, G)
    i.rect(x0, y0, x1, y1, K)


def plus(i, cx=12, cy=12, c=GR):
    i.fill(cx - 3, cy - 1, cx + 3, cy + 1, c)
    i.fill(cx - 1, cy - 3, cx + 1, cy + 3, c)


def cross(i, cx=8, cy=8, r=4, c=R):
    i.thick(cx - r, cy - r, cx + r - 1, cy + r, c)
    i.thick(cx - r, cy + r, cx + r - 1, cy - r, c)


def magnifier(i, cx=6, cy=6, r=4):
    for y in range(N):
        for x in range(N):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d <= r - 1:
                i.px(x, y, LB)
            elif d <= r + 0.5:
                i.px(x, y, K)
    i.thick(cx + 3, cy + 3, 14, 14, O)


def funnel(i, x0=1, y0=1, w=11, c=B):
    for k in range(5):
        i.line(x0 + k, y0 + k, x0 + w - 1 - k, y0 + k, c)
    i.fill(x0 + 4, y0 + 5, x0 + w - 5, y0 + 10, c)
    i.line(x0, y0, x0 + w - 1, y0, K)


def arrow_up(i, x, y0, y1, c):
    i.line(x, y0, x, y1, c)
    i.line(x + 1, y0, x + 1, y1, c)
    for k in range(3):
        i.line(x - k, y0 + k, x + 1 + k, y0 + k, c)


def arrow_down(i, x, y0, y1, c):
    i.line(x, y0, x, y1, c)
    i.line(x + 1, y0, x + 1, y1, c)
    for k in range(3):
        i.line(x - k, y1 - k, x + 1 + k, y1 - k, c)


def pencil(i, x0=3, y0=13, c=O):
    for k in range(9):
        i.px(x0 + k, y0 - k, c)
        i.px(x0 + k + 1, y0 - k, c)
        i.px(x0 + k + 1, y0 - k + 1, K)
    i.px(x0, y0, K)


def floppy(i, x0=1, y0=1, x1=12, y1=12):
    i.box(x0, y0, x1, y1, B)
    i.fill(x0 + 2, y0 + 1, x1 - 2, y0 + 4, W)
    i.fill(x0 + 3, y1 - 4, x1 - 3, y1 - 1, LG)


def folder(i, x0=5, y0=8):
    i.box(x0, y0 + 1, x0 + 9, y0 + 6, Y)
    i.fill(x0, y0, x0 + 3, y0, K)


def clipboard(i):
    i.box(2, 2, 11, 14, O)
    i.fill(4, 4, 9, 12, W)
    i.box(5, 1, 8, 3, LG)


def arrow_right(i, y, x0, x1, c=GR):
    i.fill(x0, y - 1, x1 - 3, y + 1, c)
    for k in range(4):
        i.line(x1 - 3 + k, y - 3 + k, x1 - 3 + k, y + 3 - k, c)


def arrow_left(i, y, x0, x1, c=GR):
    i.fill(x0 + 3, y - 1, x1, y + 1, c)
    for k in range(4):
        i.line(x0 + 3 - k, y - 3 + k, x0 + 3 - k, y + 3 - k, c)


def printer(i):
    i.box(4, 1, 11, 6, W)
    i.box(1, 6, 14, 11, LG)
    i.box(4, 10, 11, 14, W)
    i.px(12, 8, GR)


def refresh(i):
    for y in range(N):
        for x in range(N):
            d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
            if 4.5 <= d <= 6.5 and not (x > 8 and y < 7):
                i.px(x, y, GR)
    for k in range(4):
        i.line(9 + k, 1 + k, 9 + k, 7 - k, GR)


def hsize(i, y=8):
    i.line(2, y, 13, y, K)
    for k in range(3):
        i.px(2 + k, y - k, K)
        i.px(2 + k, y + k, K)
        i.px(13 - k, y - k, K)
        i.px(13 - k, y + k, K)


def columns(i, widths, x0=1, y0=2, y1=13):
    x = x0
    for w in widths:
        i.box(x, y0, x + w, y1, W)
        i.fill(x + 1, y0 + 1, x + w - 1, y0 + 2, LB)
        x += w


# ---- the glyphs, by index ---------------------------------------------------------
def g_copy(i):
    page(i, 1, 1, 9, 11)
    page(i, 5, 4, 13, 14)


def g_view(i):
    page(i)
    magnifier(i, 9, 9, 3)


def g_edit(i):
    page(i, 1, 1, 10, 14)
    pencil(i, 5, 14)


def g_new(i):
    page(i, 1, 1, 10, 14)
    plus(i)


def g_duplic(i):
    g_copy(i)
    plus(i)


def g_delete(i):
    page(i, 1, 1, 10, 14)
    cross(i, 11, 11, 4)


def g_save(i):
    floppy(i, 2, 2, 13, 13)


def g_saveadd(i):
    floppy(i)
    plus(i)


def g_cancel(i):
    page(i, 1, 1, 10, 14)
    arrow_left(i, 11, 5, 14, R)


def g_find(i):
    magnifier(i)


def g_record(i):
    table(i, hl_row=1)


def g_filter(i):
    funnel(i, 2, 2, 12)


def g_filtersel(i):
    table(i, 4, 5, 15, 15, hl_col=1)
    funnel(i, 0, 0, 9)


def g_filterand(i):
    funnel(i)
    plus(i, 12, 12, B)


def g_filteror(i):
    funnel(i)
    i.fill(9, 11, 15, 13, B)


def g_filterdlg(i):
    funnel(i)
    i.box(9, 8, 15, 15, W)
    for y in (10, 12, 14):
        i.line(10, y, 14, y, G)


def g_filterform(i):
    funnel(i)
    pencil(i, 7, 15)


def g_filteronoff(i):
    funnel(i)
    i.thick(8, 15, 15, 8, R)


def g_filtersave(i):
    funnel(i)
    floppy(i, 8, 8, 15, 15)


def g_filterload(i):
    funnel(i)
    folder(i, 6, 9)


def g_columns(i):
    table(i)
    pencil(i, 7, 15)


def g_sortasc(i):
    arrow_up(i, 3, 2, 13, B)
    for y in (3, 7, 11):
        i.fill(8, y, 8 + (y - 1) // 2, y + 1, K)


def g_sortdesc(i):
    arrow_down(i, 3, 2, 13, B)
    for y in (3, 7, 11):
        i.fill(8, y, 8 + (13 - y) // 2, y + 1, K)


def g_sortadd(i):
    arrow_up(i, 2, 2, 13, B)
    arrow_down(i, 7, 2, 13, B)
    plus(i, 12, 5)


def g_sortdlg(i):
    arrow_up(i, 2, 1, 12, B)
    arrow_down(i, 6, 1, 12, B)
    i.box(9, 6, 15, 15, W)
    for y in (8, 10, 12):
        i.line(10, y, 14, y, G)


def g_sortnone(i):
    arrow_up(i, 2, 2, 13, B)
    arrow_down(i, 7, 2, 13, B)
    cross(i, 12, 11, 3)


def g_export(i):
    page(i, 1, 1, 9, 14)
    arrow_right(i, 9, 6, 15)


def g_printrtf(i):
    page(i, 2, 1, 13, 14, lines=False)
    i.line(4, 4, 5, 11, B)
    i.line(5, 11, 7, 6, B)
    i.line(7, 6, 9, 11, B)
    i.line(9, 11, 11, 4, B)


def g_print(i):
    printer(i)


def g_refresh(i):
    refresh(i)


def g_close(i):
    i.box(2, 1, 10, 14, O)
    i.fill(4, 3, 8, 12, Y)
    i.px(7, 8, K)
    arrow_right(i, 8, 9, 15, R)


def g_widthauto(i):
    columns(i, [5, 4, 4])
    hsize(i, 9)


def g_sortmenu(i):
    arrow_up(i, 3, 1, 14, B)
    arrow_down(i, 10, 1, 14, B)


def g_widthsame(i):
    columns(i, [4, 4, 4], x0=2)
    i.line(3, 15, 13, 15, K)


def g_widthdata(i):
    columns(i, [9, 4])
    for y in (6, 8, 10):
        i.line(3, y, 8, y, K)


def g_widthdefault(i):
    columns(i, [5, 4, 4])
    arrow_left(i, 10, 3, 13, R)


def g_colmenu(i):
    table(i)


def g_autoedit(i):
    pencil(i, 2, 14)
    i.thick(10, 1, 8, 7, Y)
    i.thick(8, 7, 12, 7, Y)
    i.thick(12, 7, 9, 14, Y)


def g_import(i):
    page(i, 6, 1, 14, 14)
    arrow_right(i, 8, 0, 9)


def g_batch(i):
    page(i, 1, 1, 8, 10)
    page(i, 4, 3, 11, 12)
    page(i, 7, 5, 14, 14)


def g_props(i):
    table(i, 1, 1, 12, 12)
    i.box(9, 9, 15, 15, LG)
    i.fill(11, 11, 13, 13, K)


def g_color(i):
    table(i)
    i.fill(2, 6, 13, 7, (0xF4, 0xA8, 0xB8))
    i.fill(2, 9, 13, 10, (0xB0, 0xE0, 0xB0))


def g_copyrow(i):
    table(i, hl_row=1)
    page(i, 9, 8, 15, 15, lines=False)


def g_copycol(i):
    table(i, hl_col=1)
    page(i, 9, 8, 15, 15, lines=False)


def g_copyall(i):
    table(i, hl_all=True)
    page(i, 9, 8, 15, 15, lines=False)


def g_pasteupd(i):
    clipboard(i)
    pencil(i, 7, 15)


def g_pasteadd(i):
    clipboard(i)
    plus(i)


GLYPHS = [
    g_copy, g_copy, g_view, g_edit, g_new, g_duplic, g_delete, g_save, g_saveadd, g_cancel,      # 0-9
    g_find, g_record, g_filtersel, g_filterand, g_filter, g_filteror, g_filterdlg, g_filterform,  # 10-17
    g_filteronoff, g_filtersave, g_filterload, g_columns, g_sortasc, g_sortdesc, g_sortadd,       # 18-24
    g_sortdlg, g_sortnone, g_export, g_printrtf, g_print, g_refresh, g_close, g_widthauto,        # 25-32
    g_sortmenu, g_widthsame, g_widthdata, g_widthdefault, g_colmenu, g_autoedit, g_import,        # 33-39
    g_batch, g_props, g_color, g_copyrow, g_export, g_copycol, g_copyall, g_pasteupd, g_pasteadd,  # 40-48
]
assert len(GLYPHS) == 49


def disabled(c):
    # The disabled look: light greys, darker where the glyph is darker.
    lum = (c[0] * 30 + c[1] * 59 + c[2] * 11) // 100
    v = 0x90 + (lum * 0x60) // 255
    return (v, v, v)


def bmp(width, height, bits, rows):
    """rows: bottom-up list of row byte strings (already packed)."""
    stride = ((width * bits + 31) // 32) * 4
    data = b''.join(r + b'\0' * (stride - len(r)) for r in rows)
    palette = b'\0\0\0\0\xff\xff\xff\0' if bits == 1 else b''
    offset = 14 + 40 + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(data), 3780, 3780,
                       2 if bits == 1 else 0, 0)
    return header + info + palette + data


def stream(images):
    count = len(images)
    tiles = 4
    rows = (count + tiles - 1) // tiles
    w, h = N * tiles, N * rows
    colour = [[(0, 0, 0)] * w for _ in range(h)]
    mask = [[1] * w for _ in range(h)]
    for k, img in enumerate(images):
        x0, y0 = (k % tiles) * N, (k // tiles) * N
        for y in range(N):
            for x in range(N):
                c = img[y][x]
                if c is not None:
                    colour[y0 + y][x0 + x] = c
                    mask[y0 + y][x0 + x] = 0
    crow = [bytes(v for c in colour[y] for v in (c[2], c[1], c[0])) for y in reversed(range(h))]
    mrow = []
    for y in reversed(range(h)):
        bits = mask[y]
        mrow.append(bytes(sum(bits[x + b] << (7 - b) for b in range(8)) for x in range(0, w, 8)))
    head = b'IL' + struct.pack('<HHHHHHIH', 0x101, count, rows * tiles, 4, N, N, 0xFFFFFFFF, 0x18 | 1)
    head += struct.pack('<4h', -1, -1, -1, -1)
    return head + bmp(w, h, 24, crow) + bmp(w, h, 1, mrow)


def hexlines(data, indent):
    h = data.hex().upper()
    return [indent + h[i:i + 64] for i in range(0, len(h), 64)]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', '..', 'resources', 'forms', 'TVIMAGES.dfm')
    ena = []
    for f in GLYPHS:
        i = Img()
        f(i)
        ena.append(i.p)
    dis = [[[disabled(c) if c is not None else None for c in row] for row in img] for img in ena]
    lines = ['object vImages: TvImages', '  Height = 150', '  Width = 215']
    for name, imgs, left in (('ImgEna', ena, 24), ('ImgDis', dis, 96)):
        lines += ['  object %s: TImageList' % name, '    ColorDepth = cd32Bit', '    Left = %d' % left,
                  '    Top = 16', '    Bitmap = {']
        lines += hexlines(stream(imgs), '      ')
        lines[-1] += '}'
        lines.append('  end')
    lines.append('end')
    tmp = out + '.tmp'
    with open(tmp, 'w', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')
    os.replace(tmp, out)


if __name__ == '__main__':
    main()
