# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""libgcc's config.host run as the shell runs it, as far as it goes: assignments, case, if with
test, exit. Each run is a set of variables, and a test that the known variables do not decide
(a variable that configure sets, such as ac_cv_sjlj_exceptions or target_thread_file, or a
command's output) splits a run in two, one for each way; a case splits it into one for each arm
and one for none. A value that comes from a command is None."""
import fnmatch
import re

# Blanks and continued lines, then a newline, a comment, ;; or ; or a word; a quoted part of a
# word, or a command's $(...), may span lines.
BLANKS = re.compile(r"(?:[ \t]|\\\n)*")
TOKEN = re.compile(BLANKS.pattern + r"""(\n|#[^\n]*|;;|;|(?:"(?:\\[\s\S]|[^"\\])*"|'[^']*'|`[^`]*`|\$\((?:[^()]|\([^()]*\))*\)|\\.|[^\s;"'`])+)""")
ASSIGNMENT = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)=(.*)$", re.S)
REFERENCE = re.compile(r"\$\{([A-Za-z_][A-Za-z0-9_]*)\}|\$([A-Za-z_][A-Za-z0-9_]*)|\$\{[^}]*\}")


def commands(text):
    """The script's commands, each a list of its words as written, and ';;' alone; a
    ValueError names the line of text that makes no word (a quote left open)."""
    found, words, pos = [], [], 0
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            if BLANKS.fullmatch(text, pos):
                break
            line, rest = text.count("\n", 0, pos) + 1, text[pos:].partition("\n")[0].strip()
            raise ValueError(f"config.host:{line}: a word that this reading does not follow: {rest}")
        pos, word = m.end(), m[1]
        if word.startswith("#"):
            continue
        if word in ("\n", ";", ";;"):
            if words:
                found.append(words)
            words = []
            if word == ";;":
                found.append([";;"])
        else:
            words.append(word)
    if words:
        found.append(words)
    return found


def parse(items, i=0, stops=()):
    """A list of nodes from items[i:], up to a command that starts with one of stops; returns the
    nodes, the index of that command and its first word."""
    nodes = []
    while i < len(items):
        words = items[i]
        if words[0] in stops:
            return nodes, i, words[0]
        if words[0] == "case" and len(words) >= 3:
            i, node = _case(items, i)
            nodes.append(node)
            continue
        if words[0] == "if":
            i, node = _if(items, i)
            nodes.append(node)
            continue
        if words[0] in ("for", "while", "until"):
            raise ValueError(f"config.host: a {words[0]} loop, which this reading does not follow")
        nodes.append(("command", words))
        i += 1
    return nodes, i, None


def _case(items, i):
    subject, arms = items[i][1], []
    i += 1
    while i < len(items) and items[i][0] != "esac":
        words = items[i]
        ends = [k for k, w in enumerate(words) if w.endswith(")")]
        if not ends:
            raise ValueError(f"config.host: a case arm that this reading does not follow: {' '.join(words)}")
        text = " ".join(words[:ends[0] + 1])
        patterns = [p.strip() for p in text.lstrip("(")[:-1].split("|")]
        rest = words[ends[0] + 1:]
        local = [rest] + items[i + 1:] if rest else items[i + 1:]
        body, j, stop = parse(local, 0, (";;", "esac"))
        i = i + 1 + j - (1 if rest else 0)
        arms.append((patterns, body))
        if stop == ";;":
            i += 1
    return i + 1, ("case", subject, arms)


def _if(items, i):
    branches = []
    condition = items[i][1:]
    i += 1
    while True:
        if i < len(items) and items[i][0] == "then":
            rest = items[i][1:]
            local = ([rest] if rest else []) + items[i + 1:]
            body, j, stop = parse(local, 0, ("elif", "else", "fi"))
            i = i + 1 + j - (1 if rest else 0)
        else:
            raise ValueError("config.host: an if without then")
        branches.append((condition, body))
        if stop == "elif":
            condition = items[i][1:]
            i += 1
        elif stop == "else":
            rest = items[i][1:]
            local = ([rest] if rest else []) + items[i + 1:]
            body, j, _ = parse(local, 0, ("fi",))
            i = i + 1 + j - (1 if rest else 0)
            branches.append((None, body))
            return i + 1, ("if", branches)
        else:
            return i + 1, ("if", branches)


def expand(word, variables):
    """A word's value: its quotes taken off and its variables replaced; None where it depends on a
    command's output or on a variable that the run does not know."""
    out, i = [], 0
    quoted = False
    while i < len(word):
        c = word[i]
        if c == "'" and not quoted:
            end = word.index("'", i + 1)
            out.append(word[i + 1:end])
            i = end + 1
        elif c == '"':
            quoted = not quoted
            i += 1
        elif c == "`" or word.startswith("$(", i):
            return None
        elif c == "\\" and i + 1 < len(word):
            out.append("" if word[i + 1] == "\n" else word[i + 1])
            i += 2
        elif c == "$":
            m = REFERENCE.match(word, i)
            if not m:
                out.append(c)
                i += 1
                continue
            name = m[1] or m[2]
            if name is None or variables.get(name) is None:
                return None
            out.append(variables[name])
            i = m.end()
        else:
            out.append(c)
            i += 1
    return "".join(out)


def test(words, variables):
    """What a test command's words decide: True, False or None."""
    if words and words[0] == "test":
        words = words[1:]
    elif words and words[0] == "[" and words[-1] == "]":
        words = words[1:-1]
    else:
        return None
    negate = bool(words) and words[0] == "!"
    words = words[1:] if negate else words
    values = [expand(w, variables) for w in words]
    if None in values:
        return None
    if len(values) == 3 and values[1] in ("=", "!="):
        result = (values[0] == values[2]) == (values[1] == "=")
    elif len(values) == 2 and values[0] in ("-z", "-n"):
        result = (values[1] == "") == (values[0] == "-z")
    else:
        return None
    return result != negate


def _run(nodes, runs):
    for node in nodes:
        if node[0] == "command":
            runs = [r for run in runs for r in _command(node[1], run)]
        elif node[0] == "case":
            runs = [r for run in runs for r in _case_run(node, run)]
        else:
            runs = [r for run in runs for r in _if_run(node, run)]
        runs = list({tuple(sorted(r.items(), key=lambda kv: kv[0])): r for r in runs}.values())
    return runs


def _command(words, run):
    if words[0] == "exit":
        return []
    # Assignments before a command's name are the command's own, and leave the run's alone.
    assignments = [ASSIGNMENT.match(w) for w in words]
    if all(assignments):
        for m in assignments:
            run = {**run, m[1]: expand(m[2], run)}
    return [run]


def _case_run(node, run):
    _, subject, arms = node
    value = expand(subject, run)
    if value is not None:
        for patterns, body in arms:
            if any(fnmatch.fnmatchcase(value, expand(p, run) or "\0") for p in patterns):
                return _run(body, [run])
        return [run]
    found = [r for patterns, body in arms for r in _run(body, [run])]
    if not any(p == "*" for patterns, _ in arms for p in patterns):
        found.append(run)
    return found


def _if_run(node, run):
    found = []
    for condition, body in node[1]:
        result = True if condition is None else test(condition, run)
        if result is False:
            continue
        found += _run(body, [run])
        if result is True:
            return found
    return found + [run]


def run(path, known):
    """The runs of a script from these variables: a list of each run's variables at its end."""
    with open(path, encoding="utf-8", errors="replace") as f:
        nodes, _, _ = parse(commands(f.read()))
    return _run(nodes, [dict(known)])
