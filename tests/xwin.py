"""A few X11 calls the dialog drivers need that xdotool lacks: the close request
a window manager would send, a picture of a window, and the bells rung (the
beep of a refused value). Plain ctypes on libX11."""

import ctypes
import ctypes.util
import struct
import zlib

_x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
_x.XOpenDisplay.restype = ctypes.c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x.XInternAtom.restype = ctypes.c_ulong
_x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                          ctypes.c_void_p]
_x.XFlush.argtypes = [ctypes.c_void_p]
_x.XDefaultRootWindow.restype = ctypes.c_ulong
_x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x.XGetImage.restype = ctypes.c_void_p
_x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                         ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x.XGetPixel.restype = ctypes.c_ulong
_x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
_x.XDestroyImage.argtypes = [ctypes.c_void_p]
_x.XkbQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 5
_x.XkbSelectEvents.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
_x.XPending.argtypes = [ctypes.c_void_p]
_x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                               ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XkbAnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("time", ctypes.c_ulong), ("xkb_type", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("xkb", _XkbAnyEvent), ("pad", ctypes.c_long * 24)]


class _Image(ctypes.Structure):
    # The leading fields of XImage, up to the masks the pixel layout needs.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def _open(display):
    d = _x.XOpenDisplay(display.encode())
    if not d:
        raise RuntimeError("cannot open display " + display)
    return d


def send_close_request(display, window):
    """What the title bar's close button does under a window manager:
    WM_PROTOCOLS / WM_DELETE_WINDOW as a client message."""
    d = _open(display)
    try:
        ev = _Event()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = window
        ev.xclient.message_type = _x.XInternAtom(d, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.data[0] = _x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
        ev.xclient.data[1] = 0  # CurrentTime
        _x.XSendEvent(d, window, 0, 0, ctypes.byref(ev))
        _x.XFlush(d)
    finally:
        _x.XCloseDisplay(d)


def set_dpi(display, dpi):
    """The desktop's DPI as toolkits read it (the X resource Xft.dpi, which xrdb
    would set): programs started afterwards lay themselves out for it."""
    d = _open(display)
    try:
        text = f"Xft.dpi:\t{dpi}\n".encode()
        string = _x.XInternAtom(d, b"STRING", 0)
        _x.XChangeProperty(d, _x.XDefaultRootWindow(d), _x.XInternAtom(d, b"RESOURCE_MANAGER", 0),
                           string, 8, 0, text, len(text))  # 0: PropModeReplace
        _x.XSync(d, 0)
    finally:
        _x.XCloseDisplay(d)


def _png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def pixels(display, x, y, width, height):
    """The screen's pixels in the given rectangle as rows of (r, g, b) tuples."""
    d = _open(display)
    try:
        img = _x.XGetImage(d, _x.XDefaultRootWindow(d), x, y, width, height, 0xFFFFFFFF, 2)
        if not img:
            raise RuntimeError("XGetImage failed")
        info = _Image.from_address(img)
        out = []
        for row in range(height):
            line = []
            for col in range(width):
                p = _x.XGetPixel(img, col, row)
                line.append(((p & info.red_mask) >> 16, (p & info.green_mask) >> 8,
                             p & info.blue_mask))
            out.append(line)
        _x.XDestroyImage(img)
        return out
    finally:
        _x.XCloseDisplay(d)


def glyph_boxes(rows, smallest=(4, 6), largest=(20, 24)):
    """The hollow rectangles of glyph size (width by height, from smallest to
    largest) outlined in dark pixels among rows of (r, g, b), side by side ones
    included: what a font without a character draws for it. Gives them as
    (x, y, width, height)."""
    height, width = len(rows), len(rows[0]) if rows else 0
    dark = [[sum(px) < 3 * 96 for px in r] for r in rows]
    # Dark pixels running right of and down from each pixel, and the count of
    # dark pixels above and left of each (a sum table), so each candidate costs
    # the same few look-ups.
    across = [[0] * (width + 1) for _ in range(height)]
    down = [[0] * width for _ in range(height + 1)]
    for y in range(height - 1, -1, -1):
        for x in range(width - 1, -1, -1):
            if dark[y][x]:
                across[y][x] = across[y][x + 1] + 1
                down[y][x] = down[y + 1][x] + 1
    table = [[0] * (width + 1) for _ in range(height + 1)]
    for y in range(height):
        for x in range(width):
            table[y + 1][x + 1] = table[y][x + 1] + table[y + 1][x] - table[y][x] + dark[y][x]

    def dark_within(left, top, w, h):
        return table[top + h][left + w] - table[top][left + w] - table[top + h][left] \
            + table[top][left]

    boxes = []
    for top in range(height):
        for left in range(width):
            for w in range(smallest[0], min(largest[0], across[top][left]) + 1):
                for h in range(smallest[1], min(largest[1], down[top][left]) + 1):
                    if (down[top][left + w - 1] >= h and across[top + h - 1][left] >= w
                            and dark_within(left + 1, top + 1, w - 2, h - 2) == 0):
                        boxes.append((left, top, w, h))
    return boxes


def screenshot(display, x, y, width, height, path):
    rows = pixels(display, x, y, width, height)
    data = [bytes(c for px in r for c in px) for r in rows]
    with open(path, "wb") as f:
        f.write(_png(width, height, data))


_XKB_USE_CORE_KBD = 0x0100
_XKB_BELL_NOTIFY = 8


class Bells:
    """Counts the bells rung on the display from its construction on: whoever
    rings (a toolkit's beep, XBell, Wine's MessageBeep), the server tells every
    client that asked for XKB's bell notifications."""

    def __init__(self, display):
        self.d = _open(display)
        opcode, event, error, major, minor = (ctypes.c_int(v) for v in (0, 0, 0, 1, 0))
        if not _x.XkbQueryExtension(self.d, *(ctypes.byref(v) for v in
                                              (opcode, event, error, major, minor))):
            _x.XCloseDisplay(self.d)
            raise RuntimeError("the X server has no XKB extension")
        self.event = event.value
        mask = 1 << _XKB_BELL_NOTIFY
        _x.XkbSelectEvents(self.d, _XKB_USE_CORE_KBD, mask, mask)
        _x.XSync(self.d, 0)
        self.rung = 0

    def count(self):
        """The bells rung so far."""
        _x.XSync(self.d, 0)
        ev = _Event()
        while _x.XPending(self.d):
            _x.XNextEvent(self.d, ctypes.byref(ev))
            if ev.xkb.type == self.event and ev.xkb.xkb_type == _XKB_BELL_NOTIFY:
                self.rung += 1
        return self.rung

    def close(self):
        if self.d:
            _x.XCloseDisplay(self.d)
            self.d = None
