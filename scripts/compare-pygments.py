#!/usr/bin/env python3
"""Compares the bundled highlighters with Pygments on real files, character by character.

usage: scripts/compare-pygments.py [--kiv BUILD/apps/kiv/kiv] [--max-files N] [--max-bytes B]
                                   [--out FILE] [--runaways FILE] [--exclude PATTERN]...
                                   FILE_OR_DIR...

Every file under the given paths whose language `kiv detect` finds (and that Pygments knows) is
highlighted by `kiv tokens --names --lang L` and by the Pygments lexer of the same language.
Both sides are reduced to the classes comment, string, number, keyword and preprocessor (the
mapping is the one in docs/PYGMENTS_COMPARISON.md, written out in OUR_CLASSES and
pygments_class below), and for each language and class the agreement is the share of the
characters that either side puts in the class on which both agree. It also counts *runaways*:
a comment or string of ours that goes on over a line end where Pygments has no comment or
string (a false construct that runs past its line), and lists the pieces of text where the two
disagree most often. Pygments is a reference for the measurement only.

Needs Debian's python3-pygments (run it with /usr/bin/python3); not run by CI. At most
--max-files files a language are taken, spread evenly over the sorted list (default 150), and
files larger than --max-bytes are skipped (default 400000).
"""
import argparse
import collections
import fnmatch
import os
import subprocess
import sys

try:
    import pygments
    import pygments.lexers
    import pygments.util
    import pygments.token as T
except ImportError:
    sys.exit("compare-pygments: python3-pygments is needed (apt-get install python3-pygments)")

# Our language name -> Pygments lexer alias (languages Pygments does not know are left out).
LEXERS = {
    "asm": "gas", "batch": "batch", "c": "c", "cmake": "cmake", "cpp": "cpp", "csharp": "csharp",
    "css": "css", "dart": "dart", "dockerfile": "docker", "elixir": "elixir", "go": "go",
    "graphql": "graphql", "groovy": "groovy", "haskell": "haskell", "hcl": "terraform",
    "html": "html", "ini": "ini", "java": "java", "javascript": "javascript", "json": "json",
    "jsx": "jsx", "kotlin": "kotlin", "latex": "tex", "less": "less", "lua": "lua",
    "makefile": "make", "markdown": "markdown", "objc": "objective-c", "pascal": "delphi",
    "perl": "perl", "php": "html+php", "powershell": "powershell", "protobuf": "protobuf",
    "python": "python", "r": "splus", "rst": "rst", "ruby": "ruby", "rust": "rust",
    "scala": "scala", "scss": "scss", "shell": "bash", "sql": "sql", "swift": "swift",
    "toml": "toml", "tsx": "tsx", "typescript": "typescript", "vb": "vbnet", "xml": "xml",
    "yaml": "yaml",
}
CLASSES = ("comment", "string", "number", "keyword", "preprocessor")

# Our style names -> class. Character literals and the escapes inside strings are strings;
# types are keywords (Pygments' Keyword.Type). Variable is a class of its own here: a variable
# inside a string ("$name", "${x}") that Pygments counts as part of the string is left out of
# the comparison (we draw the reference, Pygments the string).
OUR_CLASSES = {"Comment": "comment", "String": "string", "Character": "string", "Escape": "string",
               "Number": "number", "Keyword": "keyword", "Type": "keyword",
               "Preprocessor": "preprocessor", "Variable": "variable"}
# Languages whose Code style is what Pygments calls a string: TeX's math.
CODE_IS_STRING = {"latex"}
# Languages whose Escape style is no string escape (TeX's \%, \$).
ESCAPE_IS_PLAIN = {"latex"}
# Languages where Pygments draws comments as Comment.Preproc: Perl's text after __END__,
# reStructuredText's ".." comments.
PREPROC_IS_COMMENT = {"perl", "rst"}


def pygments_class(lang, tok, piece):
    if tok in T.Comment.Preproc or tok in T.Comment.PreprocFile:
        return "comment" if lang in PREPROC_IS_COMMENT else "preprocessor"
    if tok in T.Comment:
        # Pascal's compiler directives {$IFDEF X} are comments there.
        if lang == "pascal" and (piece.startswith("{$") or piece.startswith("(*$")):
            return "preprocessor"
        return "comment"
    if tok in T.String:
        # A backslash that continues a line (shell, Makefile recipes, Dockerfile) is a
        # String.Escape there; it is no string.
        if tok in T.String.Escape and piece == "\\\n":
            return None
        # Ruby's and Elixir's symbols (:name, key:) are names, not strings.
        if tok in T.String.Symbol:
            return None
        # CMake's unquoted arguments are plain words.
        if lang == "cmake" and tok is T.String:
            return None
        # PHP's /** doc comments */ are String.Doc there.
        if tok in T.String.Doc and piece.startswith("/*"):
            return "comment"
        # PowerShell's help keywords inside <# ... #> (.SYNOPSIS) are String.Doc there.
        if lang == "powershell" and tok in T.String.Doc:
            return "comment"
        return "string"
    # YAML's block scalars (| and > bodies) are Name.Constant there, and that is all it is used for.
    if lang == "yaml" and tok is T.Name.Constant:
        return "string"
    # C#'s [Attribute("text", X = true)] is one Name.Attribute there, strings and all: left out.
    if lang == "csharp" and tok in T.Name.Attribute:
        return "attribute"
    if tok in T.Number:
        return "number"
    if tok in T.Keyword:
        return "keyword"
    return None


def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True, errors="replace")


def detect(kiv, paths):
    """Language per file, asking `kiv detect` for many files at once."""
    found = {}
    for i in range(0, len(paths), 200):
        chunk = paths[i:i + 200]
        for line in run([kiv, "detect"] + chunk).stdout.splitlines():
            parts = line.split("\t")
            if len(parts) == 3 and parts[1] != "-":
                found[parts[0]] = parts[1]
    return found


def ours(kiv, lang, path, n):
    res = run([kiv, "tokens", path, "--names", "--lang", lang])
    classes = [None] * n
    for line in res.stdout.splitlines():
        start, length, name = line.split("\t")
        c = OUR_CLASSES.get(name)
        if name == "Code" and lang in CODE_IS_STRING:
            c = "string"
        if name == "Escape" and lang in ESCAPE_IS_PLAIN:
            c = None
        if c is None:
            continue
        for i in range(int(start), min(int(start) + int(length), n)):
            classes[i] = c
    return classes


def theirs(lexer, lang, text):
    classes = [None] * len(text)
    tokens = [(index, tok, piece, pygments_class(lang, tok, piece))
              for index, tok, piece in lexer.get_tokens_unprocessed(text)]
    for n, (index, tok, piece, c) in enumerate(tokens):
        # YAML: the blanks between the words of a quoted scalar are Name.Variable there.
        if (lang == "yaml" and c is None and tok is T.Name.Variable and piece.strip(" ") == ""
                and 0 < n < len(tokens) - 1 and tokens[n - 1][3] == tokens[n + 1][3] == "string"):
            c = "string"
        if c is None:
            continue
        for i in range(index, min(index + len(piece), len(text))):
            classes[i] = c
    # CSS, SCSS and Less: we draw url(...) whole as the string, Pygments its argument only.
    if lang in ("css", "scss", "less"):
        for n in range(len(tokens) - 2):
            if tokens[n][2].lower() == "url" and tokens[n + 1][2] == "(":
                end = next((m for m in range(n + 2, min(n + 6, len(tokens))) if tokens[m][2].startswith(")")), None)
                if end is not None:
                    for i in range(tokens[n][0], tokens[end][0] + 1):
                        classes[i] = "string"
    return classes


def spread(files, limit):
    files = sorted(files)
    if len(files) <= limit:
        return files
    step = len(files) / limit
    return [files[int(k * step)] for k in range(limit)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kiv", default=os.path.join(os.path.dirname(__file__), "..", "build", "apps", "kiv", "kiv"))
    ap.add_argument("--max-files", type=int, default=150)
    ap.add_argument("--max-bytes", type=int, default=400000)
    ap.add_argument("--out", help="write the table and the worst pieces there (default: standard output)")
    ap.add_argument("--runaways", help="write every runaway (file, line, class, text) there")
    ap.add_argument("--files", help="write per file and class the characters the two disagree on there")
    ap.add_argument("--exclude", action="append", default=[],
                    help="leave out the paths that match this pattern (fnmatch, on the whole path)")
    ap.add_argument("paths", nargs="+")
    args = ap.parse_args()

    candidates = []
    for p in args.paths:
        if os.path.isdir(p):
            for root, _, names in os.walk(p):
                candidates += [os.path.join(root, n) for n in names]
        elif os.path.isfile(p):
            candidates.append(p)
    candidates = [f for f in candidates if os.path.isfile(f) and not os.path.islink(f)
                  and 0 < os.path.getsize(f) <= args.max_bytes
                  and not any(fnmatch.fnmatch(f, pattern) for pattern in args.exclude)]
    by_lang = collections.defaultdict(list)
    for path, lang in detect(args.kiv, candidates).items():
        if lang in LEXERS:
            by_lang[lang].append(path)

    both = collections.defaultdict(collections.Counter)
    either = collections.defaultdict(collections.Counter)
    worst = collections.defaultdict(collections.Counter)
    example = {}
    runaways = collections.Counter()
    runaway_lines = []
    counted = collections.Counter()
    chars = collections.Counter()
    per_file = []
    unknown = []
    for lang in sorted(by_lang):
        try:
            lexer = pygments.lexers.get_lexer_by_name(LEXERS[lang], stripnl=False, ensurenl=False)
        except pygments.util.ClassNotFound:
            unknown.append(lang)
            continue
        for path in spread(by_lang[lang], args.max_files):
            raw = open(path, "rb").read()
            if b"\0" in raw:
                continue
            # kiv counts one character per byte and every line end as one; so does this text.
            text = raw.replace(b"\r\n", b"\n").replace(b"\r", b"\n").decode("latin-1")
            a = ours(args.kiv, lang, path, len(text))
            b = theirs(lexer, lang, text)
            counted[lang] += 1
            chars[lang] += len(text)
            differ = collections.Counter(c for i, (x, y) in enumerate(zip(a, b))
                                         if x != y and text[i] != "\n" and y != "attribute" for c in (x, y)
                                         if c in CLASSES)
            per_file.append((lang, path, differ))
            line_no = 1
            run_start = 0
            flagged = set()
            for i, (x, y) in enumerate(zip(a, b)):
                if i > 0 and a[i - 1] != x:
                    run_start = i
                # A variable inside a string; our strings and numbers inside a directive line
                # that Pygments draws whole as preprocessor: left out.
                if (x == "variable" and y == "string") or (
                        y == "preprocessor" and x in ("string", "number", "keyword")) or y == "attribute":
                    continue
                if x == "variable":
                    x = None
                if x != y and text[i] != "\n":
                    start = i == 0 or a[i - 1] != x or b[i - 1] != y
                    for c in (x, y):
                        if c is not None and start:
                            end = text.find("\n", i)
                            piece = text[i:end if end >= 0 else len(text)][:40]
                            key = (lang, c, "ours" if c == x else "theirs")
                            worst[key][piece] += 1
                            example.setdefault((key, piece), "%s:%d" % (path, line_no))
                if text[i] == "\n":
                    # Line ends are not compared: whether a line comment holds its line end is
                    # no difference anyone sees. A comment or string of ours that goes on over
                    # this line end where Pygments' does not (or where it has none) is a runaway,
                    # counted once a run.
                    # The blanks that start the next line are passed over (Pygments gives a
                    # YAML block scalar's indentation no class).
                    j = i + 1
                    while j < len(a) and text[j] in " \t" and a[j] == x:
                        j += 1
                    if (x in ("comment", "string") and j < len(a) and a[i] == a[j] == x
                            and b[j] != x and text[j] != "\n" and run_start not in flagged):
                        flagged.add(run_start)
                        runaways[lang] += 1
                        first = text.rfind("\n", 0, run_start) + 1
                        runaway_lines.append((path, text.count("\n", 0, run_start) + 1, x,
                                              text[first:text.find("\n", first)][:60]))
                    line_no += 1
                    continue
                for c in CLASSES:
                    if x == c or y == c:
                        either[lang][c] += 1
                        if x == y:
                            both[lang][c] += 1

    out = open(args.out, "w") if args.out else sys.stdout
    out.write("Pygments %s; at most %d files a language.\n\n" % (pygments.__version__, args.max_files))
    out.write("| Language | Files | Characters | " + " | ".join(CLASSES) + " | Runaways |\n")
    out.write("|---|---|---|" + "---|" * len(CLASSES) + "---|\n")
    for lang in sorted(counted):
        cells = []
        for c in CLASSES:
            n = either[lang][c]
            cells.append("%.3f" % (both[lang][c] / n) if n else "-")
        out.write("| %s | %d | %d | %s | %d |\n" % (lang, counted[lang], chars[lang], " | ".join(cells), runaways[lang]))
    if unknown:
        out.write("\nPygments %s has no lexer for: %s\n" % (pygments.__version__, ", ".join(unknown)))
    out.write("\nWorst pieces (language, class, the side that has the class: the text where a "
              "disagreement starts, how often, an example):\n\n")
    for (lang, c, side), pieces in sorted(worst.items()):
        for piece, n in pieces.most_common(3):
            if n >= 3:
                out.write("- %s %s (%s): %r x%d, %s\n" % (lang, c, side, piece, n, example[((lang, c, side), piece)]))
    if args.files:
        with open(args.files, "w") as f:
            for lang, path, differ in per_file:
                f.write("%s\t%s\t%s\n" % (lang, path, " ".join("%s=%d" % kv for kv in sorted(differ.items()))))
    if args.runaways:
        with open(args.runaways, "w") as f:
            for path, line_no, c, piece in runaway_lines:
                f.write("%s:%d\t%s\t%s\n" % (path, line_no, c, piece))


if __name__ == "__main__":
    main()
