"""URL spans: the public expression and the span-overlap test."""

import re

import pytest

from zuvo_privacy.pii_detector.utils import url_detection
from zuvo_privacy.pii_detector.utils.url_detection import URL_PATTERN, overlaps_url

TRAILING_SAFE = r"[^\s)\]}>\"',.;:!?]"
HOST_LABEL = r"[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?"
EXPECTED_PATTERN = (
    r"(?<![@\w.-])(?:https?://|www\.)\S*[^\s)\]}>\"',.;:!?]"
    r"|(?<![@\w.-])[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?"
    r"(?:\.[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)*\.[a-z]{2,24}(?::\d{2,5})?"
    r"(?:/\S*[^\s)\]}>\"',.;:!?])?"
)

# text -> the URL spans in it, left to right.
URL_CASES = [
    ("plain-www", "see www.example.com now", ["www.example.com"]),
    ("scheme-path", "open https://example.com/a/b?x=1#f ok", ["https://example.com/a/b?x=1#f"]),
    ("two-urls", "a.com and b.org", ["a.com", "b.org"]),
    ("no-url", "nothing to see here", []),
    ("empty", "", []),
    ("email-local-host-shaped", "mail budi.santoso@example.co.id now", ["budi.santoso"]),
    ("email-local-plain", "mail budi@example.co.id now", []),
    ("port-and-path", "at example.com:8080/path now", ["example.com:8080/path"]),
    ("one-digit-port", "at example.com:8/path now", ["example.com"]),
    ("six-digit-port", "at example.com:123456", ["example.com:12345"]),
    ("slash-then-refused", "at example.com/. now", ["example.com"]),
    ("trailing-full-stop", "Visit https://example.com/a.", ["https://example.com/a"]),
    ("trailing-run", "(see www.example.com)!?", ["www.example.com"]),
    ("trailing-quote", 'say "https://example.com/x" ok', ["https://example.com/x"]),
    ("trailing-brace-gt", "{https://example.com}> <x.io>", ["https://example.com", "x.io"]),
    ("refused-inside", "go https://example.com/a,b.c;d!e now", ["https://example.com/a,b.c;d!e"]),
    ("scheme-alone", "go to https:// now", []),
    ("www-alone-at-end", "go to www.", []),
    ("scheme-then-refused", "go https://). now", []),
    ("scheme-one-char", "go https://x now", ["https://x"]),
    ("www-one-char", "go www.x now", ["www.x"]),
    ("upper-case", "HTTPS://EXAMPLE.COM/X and WWW.A.ORG and EXAMPLE.NET", [
        "HTTPS://EXAMPLE.COM/X", "WWW.A.ORG", "EXAMPLE.NET"]),
    ("other-scheme", "get ftp://files.example.com/x now", ["files.example.com/x"]),
    ("file-name", "read notes.txt first", ["notes.txt"]),
    ("joined-words", "halo.dunia ya", ["halo.dunia"]),
    ("decimal", "pi is 3.14 and v1.2.3", []),
    ("one-letter-tld", "a.b c.d", []),
    ("tld-then-digit", "example.com8", ["example.com"]),
    ("tld-too-long", "a.abcdefghijklmnopqrstuvwxyz", ["a.abcdefghijklmnopqrstuvwx"]),
    ("after-underscore", "foo_example.com", []),
    ("hyphenated-label", "my-example.com", ["my-example.com"]),
    ("after-unicode-letter", "caféexample.com", []),
    ("after-hyphen-or-dot", "-example.com .example.com", []),
    ("unicode-space-ends", "https://example.com\u00a0next", ["https://example.com"]),
    ("unicode-digit-port", "example.com:\u0661\u0662 ok", ["example.com:\u0661\u0662"]),
    ("astral-before", "\U0001f600 www.example.com \U0001f600", ["www.example.com"]),
    ("line-break", "one\nwww.example.com\ntwo", ["www.example.com"]),
]


def url_spans(text):
    return [(m.start(), m.end()) for m in URL_PATTERN.finditer(text)]


def test_pattern_is_the_documented_expression():
    assert isinstance(URL_PATTERN, re.Pattern)
    assert URL_PATTERN.pattern == EXPECTED_PATTERN
    assert len(URL_PATTERN.pattern) == 199
    assert URL_PATTERN.flags == re.IGNORECASE | re.UNICODE
    assert URL_PATTERN.groups == 0


def test_pattern_is_built_from_its_pieces():
    assert url_detection._TRAILING_SAFE == TRAILING_SAFE
    assert url_detection._HOST_LABEL == HOST_LABEL
    built = (
        r"(?<![@\w.-])(?:https?://|www\.)\S*" + TRAILING_SAFE + r"|(?<![@\w.-])" + HOST_LABEL
        + r"(?:\." + HOST_LABEL + r")*\.[a-z]{2,24}(?::\d{2,5})?(?:/\S*" + TRAILING_SAFE + ")?"
    )
    assert URL_PATTERN.pattern == built


def test_docstrings():
    assert url_detection.__doc__ == "Utilities for detecting URL spans in text."
    assert overlaps_url.__doc__ == "Check whether a text span overlaps any URL span."


@pytest.mark.parametrize("text,expected", [c[1:] for c in URL_CASES], ids=[c[0] for c in URL_CASES])
def test_url_pattern_spans(text, expected):
    assert [m.group(0) for m in URL_PATTERN.finditer(text)] == expected


@pytest.mark.parametrize("text", [c[1] for c in URL_CASES], ids=[c[0] for c in URL_CASES])
def test_overlaps_url_agrees_with_the_pattern_for_every_span(text):
    # Every span of the text, empty and reversed ones included.
    spans = url_spans(text)
    for start in range(-1, len(text) + 2):
        for end in range(-1, len(text) + 2):
            expected = any(start < e and s < end for s, e in spans)
            assert overlaps_url(start, end, text) is expected, (start, end)


# The URL span of "see www.example.com now" runs from 4 to 19.
@pytest.mark.parametrize(
    "start,end,expected",
    [
        (0, 4, False),
        (19, 23, False),
        (0, 5, True),
        (18, 23, True),
        (0, 23, True),
        (4, 19, True),
        (8, 15, True),
        (4, 4, False),
        (19, 19, False),
        (10, 10, True),
        (10, 5, True),
        (25, 0, False),
    ],
    ids=[
        "ends-at-start",
        "begins-at-end",
        "shares-first-char",
        "shares-last-char",
        "contains",
        "equal",
        "inside",
        "empty-at-start",
        "empty-at-end",
        "empty-inside",
        "reversed-overlapping",
        "reversed-outside",
    ],
)
def test_overlap_boundaries(start, end, expected):
    assert overlaps_url(start, end, "see www.example.com now") is expected


def test_offsets_count_code_points():
    text = "\U0001f600\U0001f600 www.example.com"
    assert overlaps_url(2, 3, text) is False
    assert overlaps_url(3, 4, text) is True
    assert overlaps_url(18, 19, text) is False


@pytest.mark.parametrize("text", [None, b"www.example.com", 5], ids=["none", "bytes", "int"])
def test_text_that_is_not_a_string_is_refused(text):
    with pytest.raises(TypeError):
        overlaps_url(0, 1, text)
