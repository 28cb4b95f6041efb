"""The recognizers' patterns are written for Python's re module: it is the reference."""

import re

RECOGNIZER_FLAGS = re.IGNORECASE | re.MULTILINE | re.DOTALL


def assert_recognizers_match_re(classes, text):
    """Every class's findings in `text` are exactly the matches of its patterns under re."""
    for cls in classes:
        recognizer = cls()
        got = sorted((r.start, r.end) for r in recognizer.analyze(text, None))
        want = sorted(
            m.span()
            for p in recognizer.patterns
            for m in re.finditer(p.regex, text, RECOGNIZER_FLAGS)
        )
        assert got == want, cls.__name__
