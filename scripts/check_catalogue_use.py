#!/usr/bin/env python3
"""Finds visible interface text written as a string literal in the Qt code
instead of coming from the text catalogue, so that no label stays English in
the Korean window. A literal may stay when its line says why:
    button->setText("×"); // text-ok: a symbol, the same in every language
Usage: check_catalogue_use.py ROOT            (scans the window's Qt sources)
       check_catalogue_use.py --files F...     (scans the given files)
"""
import pathlib
import re
import sys

# Where visible text is written: widgets of the window, the input and graph
# views, and the desktop host. Test programs are not shown to anyone.
SCANNED = ["app/qt/**/*.cpp", "input/qt/**/*.cpp", "graph/qt/**/*.cpp", "host/*.cpp"]

# Calls whose string arguments end up on screen (or are read out by a screen reader).
SHOWN_BY_CALLS = [
    "setText", "setWindowTitle", "setToolTip", "setPlaceholderText", "setAccessibleName",
    "setAccessibleDescription", "setStatusTip", "setWhatsThis", "setTitle", "addTab", "insertTab",
    "setTabText", "setTabToolTip", "addItem", "addItems", "insertItem", "setItemText", "addAction",
    "addMenu", "setInformativeText", "setDetailedText", "setLabelText", "setWindowIconText",
    "drawText", "showMessage", "setHeaderLabels", "setHorizontalHeaderLabels",
    "QMessageBox::information", "QMessageBox::warning", "QMessageBox::critical",
    "QMessageBox::question", "QMessageBox::about",
]
# Widgets that take their text in the constructor.
SHOWN_BY_CONSTRUCTION = [
    "QLabel", "QPushButton", "QToolButton", "QAction", "QCheckBox", "QRadioButton", "QGroupBox",
    "QMenu", "QMessageBox", "QCommandLinkButton",
]
# Wrappers that only turn a literal into a QString: the text inside is still shown as written.
PASS_THROUGH = {
    "QString", "QStringLiteral", "QLatin1String", "QLatin1StringView", "QString::fromUtf8",
    "QString::fromLatin1", "QString::fromStdString", "QString::fromUtf16", "tr", "QObject::tr",
    "QCoreApplication::translate", "std::string", "QStringList", "QByteArray",
}

MARKER = re.compile(r"//\s*text-ok\b(:?)\s*(\S?)")


def tokenize(source):
    """Source without comments, every string literal replaced by "\0<index>\0";
    returns (code, literals) where literals are (text, line)."""
    out = []
    literals = []
    i, n, line = 0, len(source), 1
    while i < n:
        c = source[i]
        if source.startswith("//", i):
            end = source.find("\n", i)
            end = n if end < 0 else end
            out.append(" ")
            i = end
            continue
        if source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            chunk = source[i:end]
            line += chunk.count("\n")
            out.append("\n" * chunk.count("\n") or " ")
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(', source[i:i + 24])
        if raw and (i == 0 or not (source[i - 1].isalnum() or source[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            start = i + raw.end()
            end = source.find(close, start)
            end = n if end < 0 else end
            literals.append((source[start:end], line))
            out.append("\0%d\0" % (len(literals) - 1))
            line += source[i:end].count("\n")
            i = end + len(close)
            continue
        prefix = re.match(r'(?:u8|u|U|L)?"', source[i:i + 3])
        if prefix and (i == 0 or not (source[i - 1].isalnum() or source[i - 1] == "_")):
            j = i + prefix.end()
            text = []
            while j < n and source[j] != '"' and source[j] != "\n":
                if source[j] == "\\" and j + 1 < n:
                    text.append(source[j:j + 2])
                    j += 2
                    continue
                text.append(source[j])
                j += 1
            literals.append(("".join(text), line))
            out.append("\0%d\0" % (len(literals) - 1))
            i = j + 1
            continue
        if c == "'" and not (i > 0 and source[i - 1].isalnum()):  # char literal, not a digit separator
            m = re.match(r"'(\\.[^']*|[^'\\\n]+)'", source[i:])
            if m:
                out.append("' '")
                i += m.end()
                continue
        if c == "\n":
            line += 1
        out.append(c)
        i += 1
    return "".join(out), literals


def has_letter(text):
    body = re.sub(r"\\(x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|[0-7]{1,3}|.)", " ", text)
    return any(ch.isalpha() for ch in body)


def closing(code, open_index):
    """Index of the bracket that closes the one at open_index."""
    pairs = {"(": ")", "{": "}", "[": "]"}
    stack = [pairs[code[open_index]]]
    i = open_index + 1
    while i < len(code) and stack:
        c = code[i]
        if c in pairs:
            stack.append(pairs[c])
        elif c in ")}]":
            if c == stack[-1]:
                stack.pop()
        i += 1
    return i - 1


def shown_literals(args):
    """Indexes of literals that stand at the top level of an argument list
    (directly, in a ternary or concatenation, or inside a pass-through wrapper)."""
    found = []
    i = 0
    while i < len(args):
        c = args[i]
        if c == "\0":
            end = args.index("\0", i + 1)
            found.append(int(args[i + 1:end]))
            i = end + 1
            continue
        if c in "([{":
            name = re.search(r"([A-Za-z_][\w:]*)\s*(?:<[^<>]*>)?\s*$", args[:i])
            end = closing(args, i)
            if c == "(" and name and name.group(1) in PASS_THROUGH:
                found += shown_literals(args[i + 1:end])
            elif c == "{" and not name:  # a braced list such as {"a", "b"}
                found += shown_literals(args[i + 1:end])
            i = end + 1
            continue
        i += 1
    return found


def call_pattern():
    calls = "|".join(re.escape(c) for c in sorted(SHOWN_BY_CALLS, key=len, reverse=True))
    widgets = "|".join(SHOWN_BY_CONSTRUCTION)
    return re.compile(
        r"(?<![\w:])(?P<call>(?:%s))\s*(?P<open>\()" % calls
        + r"|(?<![\w:])(?P<widget>(?:%s))(?:\s*(?P<wopen>\()|\s+[A-Za-z_]\w*\s*(?P<vopen>[({]))" % widgets
    )


CALLS = call_pattern()


def check_file(path):
    source = pathlib.Path(path).read_text(encoding="utf-8", errors="replace")
    lines = source.split("\n")
    code, literals = tokenize(source)
    findings = []
    for m in CALLS.finditer(code):
        name = m.group("call") or m.group("widget")
        open_index = next(m.start(g) for g in ("open", "wopen", "vopen") if m.group(g))
        end = closing(code, open_index)
        call_line = code.count("\n", 0, m.start()) + 1
        for index in shown_literals(code[open_index + 1:end]):
            text, line = literals[index]
            if not has_letter(text):
                continue
            marks = [MARKER.search(lines[k - 1]) for k in {line, call_line} if 0 < k <= len(lines)]
            marks = [mk for mk in marks if mk]
            if any(mk.group(1) and mk.group(2) for mk in marks):
                continue
            why = "text-ok needs a reason after the colon" if marks else "visible text bypasses the catalogue"
            findings.append((str(path), line, name, text, why))
    return findings


def scanned_files(root):
    root = pathlib.Path(root)
    files = set()
    for pattern in SCANNED:
        for f in root.glob(pattern):
            if "tests" not in f.relative_to(root).parts:
                files.add(f)
    return sorted(files)


def main(argv):
    if len(argv) >= 2 and argv[0] == "--files":
        files = argv[1:]
    elif len(argv) == 1:
        files = scanned_files(argv[0])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    findings = []
    for f in files:
        findings += check_file(f)
    for path, line, name, text, why in findings:
        print('%s:%d: %s("%s"): %s' % (path, line, name, text, why))
    if findings:
        print("%d text(s) to move into the catalogue (app/text/), or mark with // text-ok: <reason>"
              % len(findings))
        return 1
    print("checked %d file(s): every visible text comes from the catalogue" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
