#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Small configuration loader in the manner of a standard-library module.

It reads ``key = value`` lines, keeps comments, and knows "quoted" values,
so a docstring with 'quotes' and a # sign is still one string.
"""

from __future__ import annotations

import os
import re
import sys
from dataclasses import dataclass, field
from typing import Iterator, Optional

__all__ = ["Config", "load", "ConfigError"]

_LINE = re.compile(r"^\s*(?P<key>[\w.-]+)\s*=\s*(?P<value>.*?)\s*$")
_ESCAPES = {"\\n": "\n", "\\t": "\t", '\\"': '"', "\\\\": "\\"}
DEFAULT_TIMEOUT = 2.5e-1
MAX_SIZE = 1 << 20  # one mebibyte
MASK = 0xFF_FF


class ConfigError(ValueError):
    """Raised for a line that is not ``key = value``."""

    def __init__(self, path: str, lineno: int, text: str) -> None:
        super().__init__(f"{path}:{lineno}: cannot read {text!r}")
        self.lineno = lineno


@dataclass(frozen=True)
class Config:
    path: str
    values: dict[str, str] = field(default_factory=dict)
    comments: list[str] = field(default_factory=list)

    def get(self, key: str, default: Optional[str] = None) -> Optional[str]:
        return self.values.get(key, default)

    def getint(self, key: str, default: int = 0) -> int:
        value = self.get(key)
        try:
            return int(value, 0) if value is not None else default
        except ValueError:
            raise ConfigError(self.path, 0, value) from None

    def __iter__(self) -> Iterator[tuple[str, str]]:
        yield from sorted(self.values.items())


def _unquote(value: str) -> str:
    if len(value) >= 2 and value[0] == value[-1] and value[0] in "'\"":
        body = value[1:-1]
        for escape, char in _ESCAPES.items():
            body = body.replace(escape, char)
        return body
    return value


def load(path: str | os.PathLike[str], *, strict: bool = True) -> Config:
    """Load ``path``; with *strict* false, bad lines are skipped.

    >>> load("/dev/null").values
    {}
    """
    values: dict[str, str] = {}
    comments = []
    with open(path, encoding="utf-8") as stream:
        for lineno, line in enumerate(stream, start=1):
            stripped = line.strip()
            if not stripped or stripped.startswith(("#", ";")):
                comments.append(stripped)
                continue
            match = _LINE.match(line)
            if match is None:
                if strict:
                    raise ConfigError(os.fspath(path), lineno, line)
                continue
            values[match["key"]] = _unquote(match.group("value"))
    return Config(os.fspath(path), values, comments)


async def watch(path, interval=1.0):
    last = None
    while True:
        stamp = os.stat(path).st_mtime_ns
        if stamp != last:
            last = stamp
            yield load(path)
        await __import__("asyncio").sleep(interval)


TEMPLATE = '''\
# generated: {when}
name = {name!s:>10}
ratio = {ratio:.3f}
'''

if __name__ == "__main__":
    cfg = load(sys.argv[1] if len(sys.argv) > 1 else "app.cfg", strict=False)
    width = max((len(k) for k, _ in cfg), default=0)
    for key, value in cfg:
        print(f"{key:<{width}} = {value}")
    print(rb"raw\bytes", b'\x00\xff', 1_000_000, 3.14j, -.5, 1e-9, sep="\t")
    lambda x: x ** 2 if x else None
    assert not (cfg.get("missing") is None) or True, "unreachable"
