#!/usr/bin/env python3
"""book_seed.py BOOK OUT: writes a book file in the input form of book_probe_fuzz: a count of
index entries, each a cluster number (2 bytes) and an offset (4 bytes), then the bytes after
the index. Books for seeds are built from our own collections with `tervalo book create`."""
import struct
import sys

INDEX_BYTES = 32768 * 4

book = open(sys.argv[1], 'rb').read()
entries = [(cluster, offset)
           for cluster, offset in enumerate(struct.unpack_from('<32768i', book))
           if offset != -1]
if len(entries) > 254:
    sys.exit('too many clusters for a seed: %d' % len(entries))
out = bytes([len(entries)])
for cluster, offset in entries:
    out += struct.pack('<Hi', cluster, offset)
open(sys.argv[2], 'wb').write(out + book[INDEX_BYTES:])
