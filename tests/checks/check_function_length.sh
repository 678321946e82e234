#!/usr/bin/env bash
# Fails when a function body in the program's own folders runs past 150
# lines: past that a reader cannot hold it, and it wants splitting into
# named steps. Braces are counted with comments, strings and preprocessor
# lines blanked; tables of data (braces after '=') are not functions.
# Usage: check_function_length.sh SOURCE_ROOT
set -u
root="${1:?source root}"
command -v python3 >/dev/null || { echo "python3 is missing" >&2; exit 77; }
exec python3 - "$root" <<'PY'
import os, re, sys

LIMIT = 150
root = sys.argv[1]


def blank(text):
    return re.sub(r'[^\n]', ' ', text)


def strip(s):
    out, i, n = [], 0, len(s)
    while i < n:
        if s.startswith('//', i):
            j = s.find('\n', i)
            j = n if j < 0 else j
        elif s.startswith('/*', i):
            j = s.find('*/', i + 2)
            j = n if j < 0 else j + 2
        elif s.startswith('R"', i) and not (i and (s[i - 1].isalnum() or s[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', s[i:])
            end = s.find(')' + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
        elif s[i] in '"\'':
            j = i + 1
            while j < n and s[j] != s[i] and s[j] != '\n':
                j += 2 if s[j] == '\\' else 1
            j += 1
        else:
            out.append(s[i])
            i += 1
            continue
        out.append(blank(s[i:j]))
        i = j
    return re.sub(r'^[ \t]*#.*$', '', ''.join(out), flags=re.M)


FUNCTION_END = re.compile(r'\)\s*(const|override|noexcept|final|mutable|->\s*[\w:<>*& ]+|\s)*$')
INITIALISERS = re.compile(r'\)\s*:[\s\S]*[)}]$')
SCOPE = re.compile(r'\b(namespace|class|struct|union)\b[^=()]*$|extern\s+"\s*"$')


def long_functions(path):
    s = strip(open(path, encoding='utf-8', errors='replace').read())
    stack, last, found = [], 0, []
    for m in re.finditer(r'[{};]', s):
        pos = m.start()
        if m.group() == '{':
            before = s[last:pos].strip()
            if stack and stack[-1][0] != 'scope':
                kind = 'inner'
            elif SCOPE.search(before):
                kind = 'scope'
            elif re.search(r'\benum\b', before) or before.endswith('='):
                kind = 'data'
            elif FUNCTION_END.search(before) or INITIALISERS.search(before):
                kind = 'function'
            elif re.search(r'\)\s*:', before):
                kind = 'initialiser'  # a member set with braces, before the body
            else:
                kind = 'data'
            stack.append((kind, s.count('\n', 0, pos) + 1))
            if kind != 'initialiser':
                last = pos + 1
        elif m.group() == '}':
            if stack:
                kind, line = stack.pop()
                length = s.count('\n', 0, pos) + 2 - line
                if kind == 'function' and length > LIMIT:
                    found.append((line, length))
                if kind == 'initialiser':
                    continue
            last = pos + 1
        elif not stack or stack[-1][0] == 'scope':
            last = pos + 1
    return found


failed = False
for folder in ('platform', 'engine', 'world', 'game', 'portal', 'reelpane'):
    for base, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(base, name)
            for line, length in long_functions(path):
                print('%s:%d: function of %d lines (at most %d)' %
                      (os.path.relpath(path, root), line, length, LIMIT))
                failed = True
sys.exit(1 if failed else 0)
PY
