#!/usr/bin/env python3
"""Writes the bundled themes, themes/*.kvt, from the palettes below.

A theme file is a style string (see src/settings/theme.hpp) whose style list is numbered by the
standard styles of languages/include/styles.kvi. The files are what the build embeds and what
users copy to make their own; this script is only how the bundled ones were made, from palettes
a reader can check against their sources. Run it from anywhere: python3 scripts/make-themes.py
"""
import os

# The standard styles in their numbering (languages/include/styles.kvi).
STYLES = ["Comment", "String", "Character", "Number", "Keyword", "Type", "Preprocessor",
          "Operator", "Identifier", "Tag", "Attribute", "Annotation", "Built-in", "Heading",
          "Emphasis", "Code", "Link", "Variable", "Key", "Section", "Entity", "Strong", "Escape"]

# System colours of the platform (0x80000000 plus an index), as the default look uses them.
SYSTEM = {"clWindowText": 0x80000008, "clHighlight": 0x8000000D, "clHighlightText": 0x8000000E,
          "clBtnFace": 0x8000000F}


def colour(value):
    """'#rrggbb' to the 0x00BBGGRR value the style string holds; system colour names as they are."""
    if value in SYSTEM:
        v = SYSTEM[value]
        return v - (1 << 32) if v >= 1 << 31 else v
    r, g, b = int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16)
    return r | (g << 8) | (b << 16)


# Each theme: title, a line on where the palette comes from, the plain text colours, the
# selection, the gutter, and per standard style (foreground, font style letters B I U).
THEMES = {
    "default": {
        "title": "Default",
        "source": "The bundled languages' own colours: dark text on white.",
        "text": ("#000000", "#ffffff"),
        "selection": ("clHighlightText", "clHighlight"),
        "gutter": ("clWindowText", "clBtnFace"),
        "styles": {
            "Comment": ("#008000", "I"), "String": ("#800000", ""), "Character": ("#800080", ""),
            "Number": ("#008080", ""), "Keyword": ("#000080", "B"), "Type": ("#0000ff", ""),
            "Preprocessor": ("#808000", ""), "Operator": ("#808080", ""),
            "Identifier": ("#000000", ""), "Tag": ("#000080", ""), "Attribute": ("#ff0000", ""),
            "Annotation": ("#808080", ""), "Built-in": ("#008080", "B"),
            "Heading": ("#000080", "B"), "Emphasis": ("#000000", "I"), "Code": ("#808000", ""),
            "Link": ("#0000ff", "U"), "Variable": ("#ff00ff", ""), "Key": ("#000080", ""),
            "Section": ("#800000", "B"), "Entity": ("#ff0000", "I"), "Strong": ("#000000", "B"),
            "Escape": ("#800000", "B"),
        },
    },
    "solarized-light": {
        "title": "Solarized Light",
        "source": "Ethan Schoonover's Solarized palette (MIT licence), light background base3.",
        "text": ("#657b83", "#fdf6e3"),
        "selection": ("#586e75", "#eee8d5"),
        "gutter": ("#93a1a1", "#eee8d5"),
        "styles": {
            "Comment": ("#93a1a1", "I"), "String": ("#2aa198", ""), "Character": ("#2aa198", ""),
            "Number": ("#d33682", ""), "Keyword": ("#859900", ""), "Type": ("#b58900", ""),
            "Preprocessor": ("#cb4b16", ""), "Operator": ("#657b83", ""),
            "Identifier": ("#657b83", ""), "Tag": ("#268bd2", ""), "Attribute": ("#b58900", ""),
            "Annotation": ("#6c71c4", ""), "Built-in": ("#268bd2", ""),
            "Heading": ("#268bd2", "B"), "Emphasis": ("#586e75", "I"), "Code": ("#2aa198", ""),
            "Link": ("#6c71c4", "U"), "Variable": ("#268bd2", ""), "Key": ("#268bd2", ""),
            "Section": ("#cb4b16", "B"), "Entity": ("#dc322f", ""), "Strong": ("#586e75", "B"),
            "Escape": ("#dc322f", ""),
        },
    },
    "solarized-dark": {
        "title": "Solarized Dark",
        "source": "Ethan Schoonover's Solarized palette (MIT licence), dark background base03.",
        "text": ("#839496", "#002b36"),
        "selection": ("#93a1a1", "#073642"),
        "gutter": ("#586e75", "#073642"),
        "styles": {
            "Comment": ("#586e75", "I"), "String": ("#2aa198", ""), "Character": ("#2aa198", ""),
            "Number": ("#d33682", ""), "Keyword": ("#859900", ""), "Type": ("#b58900", ""),
            "Preprocessor": ("#cb4b16", ""), "Operator": ("#839496", ""),
            "Identifier": ("#839496", ""), "Tag": ("#268bd2", ""), "Attribute": ("#b58900", ""),
            "Annotation": ("#6c71c4", ""), "Built-in": ("#268bd2", ""),
            "Heading": ("#268bd2", "B"), "Emphasis": ("#93a1a1", "I"), "Code": ("#2aa198", ""),
            "Link": ("#6c71c4", "U"), "Variable": ("#268bd2", ""), "Key": ("#268bd2", ""),
            "Section": ("#cb4b16", "B"), "Entity": ("#dc322f", ""), "Strong": ("#93a1a1", "B"),
            "Escape": ("#dc322f", ""),
        },
    },
    "monokai-like": {
        "title": "Monokai-like",
        "source": "After the colours of Wimer Hazenberg's Monokai: bright accents on a warm dark grey.",
        "text": ("#f8f8f2", "#272822"),
        "selection": ("#f8f8f2", "#49483e"),
        "gutter": ("#90908a", "#3e3d32"),
        "styles": {
            "Comment": ("#88846f", "I"), "String": ("#e6db74", ""), "Character": ("#e6db74", ""),
            "Number": ("#ae81ff", ""), "Keyword": ("#f92672", ""), "Type": ("#66d9ef", "I"),
            "Preprocessor": ("#f92672", ""), "Operator": ("#f92672", ""),
            "Identifier": ("#f8f8f2", ""), "Tag": ("#f92672", ""), "Attribute": ("#a6e22e", ""),
            "Annotation": ("#66d9ef", ""), "Built-in": ("#66d9ef", ""),
            "Heading": ("#a6e22e", "B"), "Emphasis": ("#f8f8f2", "I"), "Code": ("#a6e22e", ""),
            "Link": ("#66d9ef", "U"), "Variable": ("#fd971f", ""), "Key": ("#f92672", ""),
            "Section": ("#a6e22e", "B"), "Entity": ("#ae81ff", ""), "Strong": ("#f8f8f2", "B"),
            "Escape": ("#ae81ff", ""),
        },
    },
    "github-like": {
        "title": "GitHub-like Light",
        "source": "After the light code colours of GitHub's Primer design system (MIT licence).",
        "text": ("#24292f", "#ffffff"),
        "selection": ("#24292f", "#b6e3ff"),
        "gutter": ("#6e7781", "#f6f8fa"),
        "styles": {
            "Comment": ("#6e7781", ""), "String": ("#0a3069", ""), "Character": ("#0a3069", ""),
            "Number": ("#0550ae", ""), "Keyword": ("#cf222e", ""), "Type": ("#953800", ""),
            "Preprocessor": ("#cf222e", ""), "Operator": ("#24292f", ""),
            "Identifier": ("#24292f", ""), "Tag": ("#116329", ""), "Attribute": ("#0550ae", ""),
            "Annotation": ("#8250df", ""), "Built-in": ("#0550ae", ""),
            "Heading": ("#0550ae", "B"), "Emphasis": ("#24292f", "I"), "Code": ("#953800", ""),
            "Link": ("#0a3069", "U"), "Variable": ("#953800", ""), "Key": ("#116329", ""),
            "Section": ("#0550ae", "B"), "Entity": ("#0550ae", ""), "Strong": ("#24292f", "B"),
            "Escape": ("#116329", ""),
        },
    },
    "one-dark": {
        "title": "One Dark",
        "source": "The colours of the One Dark syntax theme of the Atom editor (MIT licence).",
        "text": ("#abb2bf", "#282c34"),
        "selection": ("#abb2bf", "#3e4451"),
        "gutter": ("#636d83", "#282c34"),
        "styles": {
            "Comment": ("#7f848e", "I"), "String": ("#98c379", ""), "Character": ("#98c379", ""),
            "Number": ("#d19a66", ""), "Keyword": ("#c678dd", ""), "Type": ("#e5c07b", ""),
            "Preprocessor": ("#c678dd", ""), "Operator": ("#56b6c2", ""),
            "Identifier": ("#abb2bf", ""), "Tag": ("#e06c75", ""), "Attribute": ("#d19a66", ""),
            "Annotation": ("#61afef", ""), "Built-in": ("#56b6c2", ""),
            "Heading": ("#e06c75", "B"), "Emphasis": ("#c678dd", "I"), "Code": ("#98c379", ""),
            "Link": ("#61afef", "U"), "Variable": ("#e06c75", ""), "Key": ("#e06c75", ""),
            "Section": ("#c678dd", "B"), "Entity": ("#d19a66", ""), "Strong": ("#d19a66", "B"),
            "Escape": ("#56b6c2", ""),
        },
    },
    "gruvbox-dark": {
        "title": "Gruvbox Dark",
        "source": "Pavel Pertsev's Gruvbox palette (MIT licence), dark background.",
        "text": ("#ebdbb2", "#282828"),
        "selection": ("#ebdbb2", "#504945"),
        "gutter": ("#7c6f64", "#3c3836"),
        "styles": {
            "Comment": ("#928374", "I"), "String": ("#b8bb26", ""), "Character": ("#d3869b", ""),
            "Number": ("#d3869b", ""), "Keyword": ("#fb4934", ""), "Type": ("#fabd2f", ""),
            "Preprocessor": ("#8ec07c", ""), "Operator": ("#ebdbb2", ""),
            "Identifier": ("#ebdbb2", ""), "Tag": ("#83a598", ""), "Attribute": ("#8ec07c", ""),
            "Annotation": ("#fe8019", ""), "Built-in": ("#fe8019", ""),
            "Heading": ("#b8bb26", "B"), "Emphasis": ("#ebdbb2", "I"), "Code": ("#8ec07c", ""),
            "Link": ("#83a598", "U"), "Variable": ("#83a598", ""), "Key": ("#83a598", ""),
            "Section": ("#fabd2f", "B"), "Entity": ("#fe8019", ""), "Strong": ("#ebdbb2", "B"),
            "Escape": ("#fe8019", ""),
        },
    },
    "gruvbox-light": {
        "title": "Gruvbox Light",
        "source": "Pavel Pertsev's Gruvbox palette (MIT licence), light background.",
        "text": ("#3c3836", "#fbf1c7"),
        "selection": ("#3c3836", "#d5c4a1"),
        "gutter": ("#7c6f64", "#ebdbb2"),
        "styles": {
            "Comment": ("#928374", "I"), "String": ("#79740e", ""), "Character": ("#8f3f71", ""),
            "Number": ("#8f3f71", ""), "Keyword": ("#9d0006", ""), "Type": ("#b57614", ""),
            "Preprocessor": ("#427b58", ""), "Operator": ("#3c3836", ""),
            "Identifier": ("#3c3836", ""), "Tag": ("#076678", ""), "Attribute": ("#427b58", ""),
            "Annotation": ("#af3a03", ""), "Built-in": ("#af3a03", ""),
            "Heading": ("#79740e", "B"), "Emphasis": ("#3c3836", "I"), "Code": ("#427b58", ""),
            "Link": ("#076678", "U"), "Variable": ("#076678", ""), "Key": ("#076678", ""),
            "Section": ("#b57614", "B"), "Entity": ("#af3a03", ""), "Strong": ("#3c3836", "B"),
            "Escape": ("#af3a03", ""),
        },
    },
    "nord": {
        "title": "Nord",
        "source": "Arctic Ice Studio's Nord palette (MIT licence): Polar Night, Snow Storm, Frost, Aurora.",
        "text": ("#d8dee9", "#2e3440"),
        "selection": ("#eceff4", "#434c5e"),
        "gutter": ("#616e88", "#3b4252"),
        "styles": {
            "Comment": ("#616e88", "I"), "String": ("#a3be8c", ""), "Character": ("#ebcb8b", ""),
            "Number": ("#b48ead", ""), "Keyword": ("#81a1c1", ""), "Type": ("#8fbcbb", ""),
            "Preprocessor": ("#5e81ac", ""), "Operator": ("#81a1c1", ""),
            "Identifier": ("#d8dee9", ""), "Tag": ("#81a1c1", ""), "Attribute": ("#8fbcbb", ""),
            "Annotation": ("#d08770", ""), "Built-in": ("#88c0d0", ""),
            "Heading": ("#88c0d0", "B"), "Emphasis": ("#d8dee9", "I"), "Code": ("#8fbcbb", ""),
            "Link": ("#88c0d0", "U"), "Variable": ("#ebcb8b", ""), "Key": ("#8fbcbb", ""),
            "Section": ("#81a1c1", "B"), "Entity": ("#d08770", ""), "Strong": ("#d8dee9", "B"),
            "Escape": ("#ebcb8b", ""),
        },
    },
    "high-contrast": {
        "title": "High Contrast",
        "source": "Light colours on black, every style at least 7:1 against its background (WCAG AAA).",
        "text": ("#ffffff", "#000000"),
        "selection": ("#000000", "#ffff00"),
        "gutter": ("#ffffff", "#000000"),
        "styles": {
            "Comment": ("#80ff80", "I"), "String": ("#ffd080", ""), "Character": ("#ffd080", ""),
            "Number": ("#80ffff", ""), "Keyword": ("#ffff00", "B"), "Type": ("#80e0ff", ""),
            "Preprocessor": ("#ff80ff", ""), "Operator": ("#ffffff", ""),
            "Identifier": ("#ffffff", ""), "Tag": ("#80e0ff", ""), "Attribute": ("#ffff80", ""),
            "Annotation": ("#ff80ff", ""), "Built-in": ("#80ffff", "B"),
            "Heading": ("#ffff00", "B"), "Emphasis": ("#ffffff", "I"), "Code": ("#80ff80", ""),
            "Link": ("#80e0ff", "U"), "Variable": ("#ffb0ff", ""), "Key": ("#80e0ff", ""),
            "Section": ("#ffff00", "B"), "Entity": ("#ffd080", "I"), "Strong": ("#ffffff", "B"),
            "Escape": ("#ff80ff", "B"),
        },
    },
}


def item(key, value):
    return "%s#%d#%s\n" % (key, len(value), value)


def theme_text(name, t):
    fg, bg = colour(t["text"][0]), colour(t["text"][1])
    entries = ["0,%d,%d,;" % (fg, bg)]
    for number, style in enumerate(STYLES, start=1):
        sfg, letters = t["styles"][style]
        # X: the background follows the default style's.
        entries.append("%d,%d,%d,X%s;" % (number, colour(sfg), bg, letters))
    head = "%d," % len(entries)
    value_length = len(head) + sum(len(e) for e in entries)
    out = "// %s\n// %s\n" % (t["title"], t["source"])
    out += "// Made by scripts/make-themes.py; the style list is numbered as languages/include/styles.kvi.\n"
    out += "Tovrin6:\n"
    out += item("GCL", str(colour(t["gutter"][1])))
    out += item("GDF", "0")
    out += item("STC", str(colour(t["selection"][0])))
    out += item("STB", str(colour(t["selection"][1])))
    out += item("SDF", "0")
    out += item("BDF", "0")
    out += item("LNC", str(colour(t["gutter"][0])))
    out += "EFF#%d#%s\n%s\n#END#\n" % (value_length, head, "\n".join(entries))
    return out


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "themes")
    os.makedirs(folder, exist_ok=True)
    for name, t in THEMES.items():
        assert sorted(t["styles"]) == sorted(STYLES), name
        with open(os.path.join(folder, name + ".kvt"), "w", newline="\n") as f:
            f.write(theme_text(name, t))


if __name__ == "__main__":
    main()
