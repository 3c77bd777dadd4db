# Sample for the Python highlighter: every construct it distinguishes.
"""A module docstring
that runs over lines, with 'quotes' and "quotes" and # no comment."""
import os
from typing import List as L


@dataclass(frozen=True)
class Point(object):
    '''Another triple-quoted string
    with \''' an escaped quote run.'''
    x: int = 0
    y: float = 1.5e-3

    def __init__(self, x, y=None):
        self.x = x  # a comment after code
        self.y = y if y is not None else 0.0


def numbers():
    return [0, 42, 0x1F, 0o17, 0b1010, 1_000_000, 3.14, 2.5j, 1e10, 10E+3]


def strings():
    plain = "double \"escaped\" # not a comment"
    single = 'single \'escaped\' \\ backslash'
    raw = r"C:\path\no\escape" + R'\d+'
    data = b'bytes' + rb"raw bytes" + Br'more'
    name = "world"
    formatted = f"hello {name!r:>10}" + F'{1 + 2}'
    triple = f"""formatted
triple {name}"""
    empty = "" + '' + """"""
    return plain, single, raw, data, formatted, triple, empty


async def main() -> None:
    total = sum(len(s) for s in strings() if s)
    total **= 2; total //= 3; total <<= 1; total |= 4
    matrix = a @ b
    while total > 0 and not False:
        total -= 1
    try:
        print(isinstance(total, int), len([]), True, None)
    except (ValueError, KeyError) as exc:
        raise RuntimeError("failed") from exc
    finally:
        await something()
    lam = lambda v: v % 2 == 0
    match total:
        case 0:
            pass


if __name__ == "__main__":
    main()
