#!/usr/bin/env python3
"""Compares the bundled highlighters with Pygments on real files, character by character.

usage: scripts/compare-pygments.py [--kiv BUILD/apps/kiv/kiv] FILE_OR_DIR...

Each file is highlighted by `kiv tokens --names` (the language the detector chooses) and by the
Pygments lexer for the same language; both are reduced to the classes comment, string, number,
keyword and preprocessor, and for each language and class the agreement is the share of the
characters that either side puts in the class on which both agree. The worst pieces of text
(runs where the two disagree) are listed per class. Pygments serves as a reference for the
measurement only. Needs python3-pygments (apt-get install python3-pygments); not run by CI.
"""
import argparse
import collections
import os
import subprocess
import sys

try:
    import pygments.lexers
    import pygments.token as T
except ImportError:
    sys.exit("compare-pygments: python3-pygments is needed (apt-get install python3-pygments)")

# Our language name -> Pygments lexer alias.
LEXERS = {
    "c": "c", "cpp": "cpp", "csharp": "csharp", "css": "css", "go": "go", "html": "html",
    "ini": "ini", "java": "java", "javascript": "javascript", "json": "json", "makefile": "make",
    "markdown": "markdown", "pascal": "delphi", "python": "python", "rust": "rust",
    "shell": "bash", "sql": "sql", "typescript": "typescript", "xml": "xml", "yaml": "yaml",
}
CLASSES = ("comment", "string", "number", "keyword", "preprocessor")
OURS = {"Comment": "comment", "String": "string", "Character": "string", "Escape": "string",
        "Number": "number", "Keyword": "keyword", "Type": "keyword", "Preprocessor": "preprocessor"}


def pygments_class(tok):
    if tok in T.Comment.Preproc or tok in T.Comment.PreprocFile:
        return "preprocessor"
    if tok in T.Comment:
        return "comment"
    if tok in T.String:
        return "string"
    if tok in T.Number:
        return "number"
    if tok in T.Keyword:
        return "keyword"
    return None


def detect(kiv, path):
    out = subprocess.run([kiv, "detect", path], capture_output=True, text=True).stdout.split("\t")
    return out[1] if len(out) > 2 and out[1] != "-" else None


def ours(kiv, path, text):
    res = subprocess.run([kiv, "tokens", "--names", path], capture_output=True, text=True)
    classes = [None] * len(text)
    for line in res.stdout.splitlines():
        start, length, name = line.split("\t")
        c = OURS.get(name)
        for i in range(int(start), min(int(start) + int(length), len(text))):
            classes[i] = c
    return classes


def theirs(lexer, text):
    classes = [None] * len(text)
    for index, tok, piece in lexer.get_tokens_unprocessed(text):
        c = pygments_class(tok)
        for i in range(index, min(index + len(piece), len(text))):
            classes[i] = c
    return classes


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kiv", default=os.path.join(os.path.dirname(__file__), "..", "build", "apps", "kiv", "kiv"))
    ap.add_argument("paths", nargs="+")
    args = ap.parse_args()
    files = []
    for p in args.paths:
        if os.path.isdir(p):
            for root, _, names in os.walk(p):
                files += [os.path.join(root, n) for n in names]
        else:
            files.append(p)
    both = collections.defaultdict(lambda: collections.Counter())
    either = collections.defaultdict(lambda: collections.Counter())
    worst = collections.defaultdict(lambda: collections.Counter())
    counted = collections.Counter()
    for path in files:
        lang = detect(args.kiv, path)
        if lang not in LEXERS:
            continue
        # kiv counts one character per byte and a line end as one; compare on LF text of bytes.
        text = open(path, "rb").read().replace(b"\r\n", b"\n").decode("latin-1")
        a = ours(args.kiv, path, text)
        b = theirs(pygments.lexers.get_lexer_by_name(LEXERS[lang], stripnl=False, ensurenl=False), text)
        counted[lang] += 1
        for i, (x, y) in enumerate(zip(a, b)):
            for c in CLASSES:
                if x == c or y == c:
                    either[lang][c] += 1
                    if x == y:
                        both[lang][c] += 1
                    elif i == 0 or (a[i - 1] == a[i] and b[i - 1] == b[i]) is False:
                        end = text.find("\n", i)
                        worst[(lang, c)][text[i:end if end >= 0 else len(text)][:40]] += 1
    print("| Language | Files | " + " | ".join(CLASSES) + " |")
    print("|---|---|" + "---|" * len(CLASSES))
    for lang in sorted(counted):
        cells = []
        for c in CLASSES:
            n = either[lang][c]
            cells.append("%.3f" % (both[lang][c] / n) if n else "-")
        print("| %s | %d | %s |" % (lang, counted[lang], " | ".join(cells)))
    print()
    for (lang, c), pieces in sorted(worst.items()):
        top = pieces.most_common(3)
        if top:
            print("%s %s: %s" % (lang, c, "; ".join(repr(p) for p, _ in top)))


if __name__ == "__main__":
    main()
