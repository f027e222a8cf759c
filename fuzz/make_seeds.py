#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.
The seeds are small hand-made exchange files, lines, numbers and command
sequences that reach every line kind and every encoding."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

DRAWING = [
    "file=C:\\drawings\\plan 1.drawing",
    "hk 0.5",
    "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
    "hzs 420 297",
    "hcw 1 2 3 4 5 6 7 8 9 10",
    "hch 1 2 3 4 5 6 7 8 9 10",
    "hcd 0 0 0 0 0 0 0 0 0 0",
    "hcc 1 2 3 4 5 6 7 8 9 10",
    "hrgb 1 2 3 4 5 6 7 8",
    "bz",
    "hn 0 0 420 297",
    "lgA 1",
    "lgn ground floor",
    "ly3 2",
    "lyn Wall",
    "lc5",
    "lt2",
    "lw3",
    "cn\"$MS Gothic",
    "cn0 3 4 0.5 6",
    "cc2",
    "pn4",
    "hp5ln 10 20",
    "hhp12ci",
    "z1",
    "z5",
    "0 0 100 0",
    "pl",
    "0 0 1 0",
    "1 0 1 1",
    "#",
    "ci 0 0 5",
    "ci 0 0 5 0 90 1 0",
    "ch 0 0 10 0 \"two words",
    "cs 1 1 10 0 \"5",
    "msg",
    "0 0 3 4",
    "cs 1 1 10 0 \"5",
    "pt 10 20",
    "pt 1 2 1 45 3",
    "BL 1 2 block",
    "lc10 255",
    "sl 0 0 5 5",
    "sl 0 0 1 0 1 1",
    "sl 0 0 1 0 1 1 0 1",
    "sc 0 0 5 1 0 0 360 100",
    "se 0 0 5 1 0 0 360 0",
    "so 0 0 5 1 0 0 360 2",
    "sg 0 0 5 1 0 0 360 2",
]


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def open_temp_file():
    text = "\r\n".join(DRAWING) + "\r\n"
    write("fuzz_open_temp_file", "drawing_ansi", text.encode("cp932"))
    jp = text.replace("ground floor", "一階").replace("two words", "矩形 ｱｲｳ 𠀋")
    write("fuzz_open_temp_file", "drawing_utf8", b"\xef\xbb\xbf" + jp.encode("utf-8"))
    write("fuzz_open_temp_file", "drawing_utf16le", b"\xff\xfe" + jp.encode("utf-16-le"))
    write("fuzz_open_temp_file", "drawing_utf16be", b"\xfe\xff" + jp.encode("utf-16-be"))
    write("fuzz_open_temp_file", "cp932_names", "lgn 一階\nlyn 壁\nch 0 0 1 0 \"矩形\n".encode("cp932"))
    write("fuzz_open_temp_file", "lone_cr_lines", b"lg1\rly2\r0 0 1 1\r")
    write("fuzz_open_temp_file", "empty", b"")


def units(s):
    """The fuzz input form of a text: ASCII as itself, other code units escaped."""
    out = bytearray()
    for ch in s.encode("utf-16-le").decode("utf-16-le", "surrogatepass"):
        for u in struct.unpack("<%dH" % (len(ch.encode("utf-16-le", "surrogatepass")) // 2),
                               ch.encode("utf-16-le", "surrogatepass")):
            if u < 0x80:
                out.append(u)
            else:
                out += b"\x80" + struct.pack("<H", u)
    return bytes(out)


def read_line():
    write("fuzz_read_line", "drawing", units("\n".join(DRAWING)))
    write("fuzz_read_line", "quoted_tab", units("ch 0 0 1 0 \"a\tb \"c\" d"))
    write("fuzz_read_line", "surrogates", units("ch 0 0 1 0 \"𠀋") + b"\x80\x00\xd8 x" + b"\x80\x00\xdc")
    write("fuzz_read_line", "katakana_fullwidth", units("lyn ｱｲｳ　全角"))
    write("fuzz_read_line", "many_tokens", units("hrgb " + " ".join(str(i) for i in range(450))))
    write("fuzz_read_line", "dimension_states", units("msg\nlg1\n0 0 3 4\ncv 0 0 1 0 \"x\n1 1 2 2\npl\nmsg\n#"))


def numbers():
    for i, s in enumerate(["12", "  -5", "+7", "$FFFFFFFF", "0x1F", "X7fffffff", "2147483648",
                           "-2147483648", "1.5e3", ".5", "5.", "1e400", "1e-400", "0005",
                           "1,5", "12 ", "-$10", "1e", "-.e1", "123456789012345678901234"]):
        write("fuzz_numbers", "text_%02d" % i, b"\x00" + units(s))
    for i, x in enumerate([0.1, 1e-5, 1.5e20, 999999999999999.9, -0.0, 5e-324,
                           1.7976931348623157e308, 12.5, 1e15, 123456.789]):
        write("fuzz_numbers", "real_%02d" % i, b"\x01\xc0" + struct.pack("<d", x))


def write_read():
    # setup byte, then commands: an opcode and its arguments (see the target).
    def real(x):
        return b"\xc0" + struct.pack("<d", x)

    def small(v):
        return bytes([v + 40])

    seqs = {
        "rectangle": b"\x01" + b"\x00" + small(0) + b"\x01" + small(1) + b"\x02" + small(2) + b"\x00"
        + b"\x05" + real(0) + real(0) + real(100) + real(0)
        + b"\x05" + real(100) + real(0) + real(100) + real(50),
        "every_kind": b"\x03"
        + b"\x06" + real(0) + real(0) + real(5)
        + b"\x07" + real(0) + real(0) + real(5) + real(0) + real(90) + real(1) + real(0)
        + b"\x08" + real(10) + real(20)
        + b"\x09" + real(1) + real(2) + real(2) + real(0) + small(3)
        + b"\x0a" + small(1) + real(0) + real(0) + real(10) + real(0) + bytes([2]) + b"AB"
        + b"\x0b" + real(0) + real(0) + real(3) + real(4) + real(1) + real(1) + real(10) + real(0) + bytes([0])
        + b"\x0c" + real(0) + real(0) + real(5) + real(5)
        + b"\x0d" + real(0) + real(0) + real(1) + real(0) + real(1) + real(1)
        + b"\x0e" + real(0) + real(0) + real(1) + real(0) + real(1) + real(1) + real(0) + real(1)
        + b"\x0f" + real(0) + real(0) + real(5) + real(1) + real(0) + real(0) + real(360) + real(2) + b"\x00\x01\x00"
        + b"\x10" + real(0) + real(0) + real(5) + real(1) + real(0) + real(0) + real(360) + real(2) + b"\x01\x01\x02"
        + b"\x11" + real(0) + real(0) + real(5) + real(1) + real(0) + real(0) + real(360) + real(2) + b"\x02\x00" + small(0)
        + b"\x12" + real(0) + real(0) + real(5) + real(1) + real(0) + real(0) + real(360) + real(2) + b"\x03\x00" + small(0),
        "polylines": b"\x00"
        + b"\x13" + b"\x05" + real(0) + real(0) + real(1) + real(0) + b"\x14"
        + b"\x15" + b"\x16" + real(0) + real(0) + real(1) + real(0) + b"\x16" + real(1) + real(0) + real(1) + real(1)
        + b"\x17" + b"\x17",
        "attributes": b"\x03" + b"\x18" + small(0) + real(3) + real(4) + real(0) + small(6) + b"\x00"
        + b"\x19" + small(2) + b"\x1a" + bytes([9]) + b'MS "Gothic"' + b"\x1b" + small(4) + b"\x00"
        + b"\x1c" + struct.pack("<i", 255) + b"\x1d" + small(1) + small(2) + small(3) + b"\x1e" + small(31)
        + b"\x1f" + bytes([4]) + b"note" + b"\x20" + real(0) + real(0) + real(420) + real(297)
        + b"\x21" + b"\x05" + real(0) + real(0) + real(1) + real(1),
        "text_breaks": b"\x01" + b"\x0a" + small(0) + real(0) + real(0) + real(1) + real(0) + bytes([7]) + b"a\r\nb\"c"
        + b"\x1a" + bytes([5]) + b'f\r\n"',
    }
    for name, data in seqs.items():
        write("fuzz_write_read", name, data)


# fuzz_call: a head byte (drawing lines in the low five bits, 0x20 for a UTF-8
# mark, the Escape query in the top two), a pool index per drawing line, then
# ten-byte records: operation, form (0 for a good line), eight argument bytes.
OPERATIONS = 68  # entries of call's table; a selector is taken modulo it
OPEN, SAVE, SEND, ENT_ALL = 0, 1, 3, 66
DUMP, MISSPELT, EXTRA, OUT_OF_RANGE = 0xE8, 0xF8, 0xD8, 0xFC


def counts():
    # Each count set below 0, at the largest Integer and past a block's edge,
    # then every operation after it.
    every_op = bytes(range(4, 12))
    for k in range(16):
        write("fuzz_counts", "kind_%02d" % k, bytes([0, k, 0, 3]) + every_op + bytes([1, k, 2]) + every_op
              + bytes([2, k, 4, 1, 1]) + every_op)
    write("fuzz_counts", "command_buffer", bytes([3, 0, 3]) + bytes([10, 3, 2, 10, 3, 4, 1, 1, 10, 11]))


def record(op, form=0, args=(1, 2, 3, 4, 5, 6, 7, 8)):
    return bytes([op, form]) + bytes(args)


def call():
    every_kind = bytes([31]) + bytes(range(31))
    write("fuzz_call", "operations_first", every_kind
          + b"".join(record(op, args=(op, 70, 80, 64, 0x90, 0x85, 0xF1, 0xC5)) for op in range(64)))
    write("fuzz_call", "operations_rest", bytes([0x20 | 17]) + bytes(range(31, 48))
          + b"".join(record(op) for op in range(64, OPERATIONS)) + record(0, DUMP))
    # Texts CP932 cannot hold, written and read back through the scratch files,
    # and the file operations' failures (the directory, a missing one).
    write("fuzz_call", "file_round_trip", bytes([5]) + bytes([33, 35, 36, 26, 40])
          + record(SEND, args=(4,) * 8) + record(SEND, args=(0xC6,) * 8) + record(SAVE, args=(3,) * 8)
          + record(OPEN, args=(3,) * 8) + record(SAVE, args=(0,) * 8) + record(OPEN, args=(1,) * 8)
          + record(SAVE, args=(1,) * 8) + record(0, DUMP))
    write("fuzz_call", "escape_during_reemission", bytes([0x80 | 8]) + bytes([26, 31, 32, 33, 36, 39, 43, 44])
          + record(2) + record(ENT_ALL) + record(0, DUMP) + record(ENT_ALL + 1) + record(0, DUMP))
    write("fuzz_call", "lines_gone_wrong", bytes([2, 26, 26]) + record(11, EXTRA)
          + record(6, OUT_OF_RANGE) + record(0, DUMP))
    write("fuzz_call", "misspelt", bytes([0]) + record(29, MISSPELT))


open_temp_file()
read_line()
numbers()
write_read()
counts()
call()
