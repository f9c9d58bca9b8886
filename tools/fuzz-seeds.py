#!/usr/bin/env python3
"""Seeds a fuzz corpus with the INI texts that the tests use.

Collects the C++ string literals of the test sources that look like INI text
(they hold a "[" or an "=") and writes each as one corpus file, literal
escapes decoded to bytes. Usage: fuzz-seeds.py <test folder> <corpus folder>
"""
import hashlib
import pathlib
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def decode(body: str) -> bytes:
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        n = body[i + 1]
        if n == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif n in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out += {"r": b"\r", "n": b"\n", "t": b"\t", "0": b"\0"}.get(n, n.encode("utf-8"))
            i += 2
    return bytes(out)


def main() -> int:
    src, dst = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    dst.mkdir(parents=True, exist_ok=True)
    count = 0
    for path in sorted(src.glob("*.cpp")):
        text = path.read_text(encoding="utf-8")
        # Adjacent literals ("a" "b") form one text.
        for statement in re.findall(r'(?:"(?:[^"\\\n]|\\.)*"\s*)+', text):
            data = b"".join(decode(m.group(1)) for m in LITERAL.finditer(statement))
            if b"[" not in data and b"=" not in data:
                continue
            name = hashlib.sha1(data).hexdigest()[:16]
            (dst / f"seed-{name}").write_bytes(data)
            count += 1
    print(f"fuzz-seeds: {count} seeds from {src}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
