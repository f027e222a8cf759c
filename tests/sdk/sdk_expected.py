"""What the SDK's tests on Linux and on Windows expect of it: the public
headers it installs, and the lines each example tool writes back into
JWC_TEMP.TXT for the host's built-in sample drawing (layer group 0, layer 1,
colour 2; three segments of a polyline, 160, 100 and 160 long)."""

PUBLIC_HEADERS = {"exchange/JwwGaibu.h", "exchange/CommandBuffer.h", "exchange/JwwRecords.h",
                  "exchange/JwwFileFailure.h", "exchange/JwwVersion.h", "exchange/JwwExport.h",
                  "support/MyFunc.h", "platform/LargeBlocks.h", "exchange/JwwEntities.h",
                  "exchange/JwwRun.h", "exchange/JwwText.h", "exchange/JwwTransform.h"}

EXPECTED = {
    "circle_tool": ["lg0", "ly1", "ci 0 0 25", 'ch 0 30 1 0 "半径 25'],
    "midpoint_labels": ["lg0", "ly1", "lc2",
                        "ci 100 20 2", 'ch 103 23 1 0 "160',
                        "ci 180 70 2", 'ch 183 73 1 0 "100',
                        "ci 100 120 2", 'ch 103 123 1 0 "160'],
}
