"""Every pattern of the system finds exactly the spans Python's `re` finds."""

import re

import pytest
from conftest import RECOGNIZER_FLAGS, one_pattern_recognizer, python_spans, spans

from zuvo_privacy.pii_detector import recognizer as recognizers
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import PatternRecognizer
from zuvo_privacy.pii_detector.utils.url_detection import URL_PATTERN

EXTRA_PROJECT_NAMES = ["A.B", "(Beta", "x*", "Alpha Beta", "Alpha"]
# Words whose escaping must survive the translation to the engine's dialect.
AWKWARD_WORDS = EXTRA_PROJECT_NAMES + [
    "c++", "a|b", "[x]", "{1,2}", "^$", "a#b", "tab\there", "back\\slash", "\\u0041",
    "q?", "İstanbul", "ıd", "Kelvin\u212a", "-", "~&", "foo bar baz",
]


def _instances():
    # The regular-expression recognizers; the package also exports others.
    for name in recognizers.__all__:
        cls = getattr(recognizers, name)
        if not issubclass(cls, PatternRecognizer):
            continue
        yield name, cls()
        if name == "ProjectNameRecognizer":
            yield f"{name}+names", cls(additional_project_names=EXTRA_PROJECT_NAMES)


def _deny_list_regex(words):
    # The engine's shape: whole words only, the longest word first.
    ordered = sorted((w for w in words if w), key=len, reverse=True)
    return r"(?<!\w)(?:" + "|".join(re.escape(w) for w in ordered) + r")(?!\w)"


def _collect_cases():
    cases, seen = [], set()

    def add(case_id, kind, source, flags):
        key = (kind, source if kind == "pattern" else tuple(source), flags)
        if key not in seen:
            seen.add(key)
            cases.append(pytest.param(kind, source, flags, id=f"{case_id}-f{int(flags)}"))

    for name, instance in _instances():
        for k, pattern in enumerate(instance.patterns):
            for flags in (RECOGNIZER_FLAGS, 0, re.IGNORECASE):
                add(f"{name}[{k}]", "pattern", pattern.regex, flags)
        if instance.deny_list:
            for flags in (RECOGNIZER_FLAGS, 0, re.IGNORECASE):
                add(f"{name}.deny", "deny", list(instance.deny_list), flags)
    add("url", "pattern", URL_PATTERN.pattern, re.IGNORECASE)
    for flags in (RECOGNIZER_FLAGS, 0, re.IGNORECASE):
        add("awkward.deny", "deny", AWKWARD_WORDS, flags)
    return cases


CASES = _collect_cases()

ID_PROSE = (
    "Nama: Budi Santoso, NIK 3174051208900001, KTP 3201014501950002 (lahir 12-08-1990). "
    "NPWP 01.234.567.8-901.000 milik PT Maju Bersama dan CV SINAR JAYA Abadi. "
    "Hubungi +62 812-3456-7890, 081234567890, 6281234567890, 0812 3456 7890 atau 021-555-1234. "
    "Rekening BCA 1234567890, Mandiri 1234567890123, BNI 123456789012345, "
    "BRI 1234567890123456 dan 123456789012. BPJS 0001234567890, KK 3174012345678901. "
    "Gaji Rp 1.000.000,00, bonus Rp5.000.000 dan Rp 0, saldo 0.00, 12,50 dan 1.234.567.\n"
    "Kartu 4111 1111 1111 1111 atau 5500-0000-0000-0004, karyawan 01234567. "
    "Lihat https://www.facebook.com/budi.santoso, facebook.com/budi, "
    "linkedin.com/in/budi-santoso dan www.linkedin.com/en/x-y. "
    "Surel budi.santoso@contoh.co.id, situs www.maju-bersama.co.id/karir?id=5 "
    "(http://contoh.com:8080/jalur). "
    "Proyek: Project Alpha, Project E, Project Velquora, Ondravix Pemtal, Yavrek Quelbrix, "
    "Alpha Beta, (Beta, A.B, x*, Zundrix, Quorvex.\n"
)
EN_PROSE = (
    "Dear John, your card 4111-1111-1111-1111 was charged $1,234.56, USD 5, EUR 12.50, "
    "GBP 3, JPY 1000, £3, ¥1000, €0.99 and $0.\n"
    "Call +6281234567890 or 62 21 555 1234. Project Myxtera starts at "
    "https://kyvornel.example.org/a/b/c?x=1#frag; mail john.doe@mail.example.com or "
    "visit example.com, sub.example.co.uk:443/path and HTTP://EXAMPLE.COM/X. "
    "Profiles: facebook.com/john.doe.99, https://linkedin.com/in/john-doe-123/. "
    "Tovrenza, Kyvornel and Project Zeta; project e; PROJECT ALPHA.\n"
)
PROSE = ID_PROSE + EN_PROSE

_DIGITS = {
    "arabic_indic": 0x0660,
    "fullwidth": 0xFF10,
    "math_bold": 0x1D7CE,
    "devanagari": 0x0966,
}
_SPACES = {
    "u001c": "\x1c", "u001d": "\x1d", "u001e": "\x1e", "u001f": "\x1f", "nbsp": "\xa0",
    "u180e": "\u180e", "u2000": "\u2000", "u200a": "\u200a", "u2028": "\u2028",
    "u3000": "\u3000", "nel": "\x85", "tab": "\t", "crlf": "\r\n",
}


def _digits(base):
    return PROSE.translate({ord("0") + d: base + d for d in range(10)})


def _every_other_digit(base):
    out, flip = [], False
    for ch in PROSE:
        if ch.isdigit():
            flip = not flip
            ch = chr(base + int(ch)) if flip else ch
        out.append(ch)
    return "".join(out)


def _cycled_spaces():
    spaces, out, k = list(_SPACES.values()), [], 0
    for ch in PROSE:
        if ch == " ":
            ch, k = spaces[k % len(spaces)], k + 1
        out.append(ch)
    return "".join(out)


TEXTS = {
    "prose": PROSE,
    "upper": PROSE.upper(),
    "lower": PROSE.lower(),
    "swapcase": PROSE.swapcase(),
    "empty": "",
    "no_spaces": PROSE.replace(" ", ""),
    "spaces_cycled": _cycled_spaces(),
    **{f"spaces_{k}": PROSE.replace(" ", v) for k, v in _SPACES.items()},
    **{f"digits_{k}": _digits(v) for k, v in _DIGITS.items()},
    **{f"digits_mixed_{k}": _every_other_digit(v) for k, v in _DIGITS.items()},
    "dotless_i": PROSE.replace("i", "ı"),
    "dotted_capital_i": PROSE.replace("i", "İ").replace("I", "İ"),
    "kelvin": PROSE.replace("k", "\u212a").replace("K", "\u212a"),
    "long_s": PROSE.replace("s", "\u017f"),
    "turkish_words": (
        "lınkedin.com/in/budi lİnkedİn.com/İn/x LINKEDIN.COM/IN/ABC lınkedın.com/ın/ı-ı "
        "faceboo\u212a.com/a.b https://www.facebook.com/İ https://www.facebook.com/ı. "
        "http\u017f://\u017fite.com/\u017f \u017fagara PROJECT ALPHA Project İndah "
        "Project \u212ayvornel PROJECT \u212aYVORNEL İNFO ınfo İnfo.co.id ıd.İD PT İNDAH "
        "PT Maju BERSAMA PT \u212aarya CV ınti Kyvornel \u212ayvornel İstanbul ıd "
        "Kelvin\u212a kelvink USD\u017f \u017fGD R\u0070 RP 5 rp5 İ ı\n"
    ),
    "surrogates": (
        "\ud8003174051208900001\ud800 31740512\ud80008900001 \udfff+62 812\ud800-3456-7890 "
        "081234567890\ud800 Rp\ud8001.000.000 $\udc001,234.56 1.000\ud800,00 "
        "https://x.com/\ud800a \ud800www.a.com a\ud800b@c.com facebook.com/\ud800x "
        "Project\ud800Alpha Project \ud800 \ud800Alpha\ud800 PT\ud800Maju \udbff\udfff "
        "01.234.567.8-901.000\ud800 \ud800"
    ),
    "boundaries": (
        "3174051208900001a a3174051208900001 _081234567890 081234567890_ 0812345678901234567 "
        "x01.234.567.8-901.000 01.234.567.8-901.0001 Rp00 Rp 0.00 Rp 0,00 0 00 0.0 00.00 "
        "$1,234,567.891 1,23 12.345.67 www. www.x http:// https://a. a.b c.de f.g.hi "
        "-a.com .a.com @a.com a-.com a--b.cc 1.2.3.4 x.y:1 x.y:123456 " + "a" * 70 + ".com "
        "facebook.com/ facebook.com/. linkedin.com/in/ linkedin.com/xx/a"
    ),
    "awkward_words": " ".join(AWKWARD_WORDS) + "\n" + ",".join(AWKWARD_WORDS).upper() + "_c++ (Betax",
    "line_ends": "Rp 0\nRp 0.00\r\n$0\u2028USD 0\x85 0\n00\n0.00\n\n0\rRp 0",
    "controls": "\x00081234567890\x00 \uffff3174051208900001\U0010ffff PT\x00Maju \ufeffAlpha",
    "one_megabyte": PROSE * (1_000_000 // len(PROSE) + 1),
    # Deep backtracking in the JIT on repeated groups.
    "a_dot_run": "a." * 200_000,
    "a_dot_run_com": "a." * 200_000 + "com",
    "digit_run": "1234567890" * 20_000,
    "grouped_digit_run": "1" + ".000" * 100_000 + ",00",
    "www_run": "www." * 50_000,
    "www_run_word": "www." * 50_000 + "x",
    "space_run": "Rp" + " " * 100_000 + "5 PT" + "\u3000" * 100_000 + "Maju",
}


def _recognizer(kind, source, flags):
    if kind == "deny":
        return PatternRecognizer(supported_entity="X", deny_list=source, global_regex_flags=flags)
    return one_pattern_recognizer(source, flags)


def _difference(expected, actual, text):
    for k, (e, a) in enumerate(zip(expected + [None], actual + [None])):
        if e != a:
            where = (e or a)[0]
            return (
                f"first difference at finding {k}: python {e}, ours {a}; "
                f"text around it {text[max(0, where - 20):where + 40]!r}"
            )
    return "no difference"


@pytest.mark.parametrize("text_id", TEXTS)
@pytest.mark.parametrize(("kind", "source", "flags"), CASES)
def test_spans_match_python(kind, source, flags, text_id):
    text = TEXTS[text_id]
    regex = _deny_list_regex(source) if kind == "deny" else source
    expected = python_spans(regex, text, flags)
    by_default = spans(_recognizer(kind, source, flags), text)
    # Per-call flags override a different global value.
    other = RECOGNIZER_FLAGS if flags != RECOGNIZER_FLAGS else 0
    per_call = spans(_recognizer(kind, source, other), text, regex_flags=flags)
    for route, actual in (("global flags", by_default), ("per-call flags", per_call)):
        if actual != expected:
            pytest.fail(f"{route}: {_difference(expected, actual, text)}")


@pytest.mark.parametrize(("kind", "source", "flags"), CASES)
def test_prose_exercises_pattern(kind, source, flags):
    # Guards against parity holding only because nothing matched.
    regex = _deny_list_regex(source) if kind == "deny" else source
    assert python_spans(regex, PROSE + TEXTS["awkward_words"] + TEXTS["boundaries"], flags)


# The translated constructs, each with the smallest text that tells them apart.
DIALECT_CASES = [
    pytest.param(r"\u0041", 0, "aA", id="u-escape"),
    pytest.param(r"\u0069", re.IGNORECASE, "iIıİ", id="u-escape-caseless-i"),
    pytest.param(r"[\u0069]", re.IGNORECASE, "iIıİ", id="u-escape-caseless-i-in-class"),
    pytest.param(r"a\Z", 0, "a\na", id="Z-at-end"),
    pytest.param(r"a\Z", 0, "a\n", id="Z-not-before-final-newline"),
    pytest.param(r"a$", 0, "a\n", id="dollar-before-final-newline"),
    pytest.param(r"x{,3}", 0, "xxxxx", id="brace-upper-bound-only"),
    pytest.param(r"x\{,3}", 0, "x{,3}", id="escaped-brace"),
    pytest.param(r"x{,}", 0, "x", id="brace-no-bounds"),
    pytest.param(r"\s+", 0, "a\x1c\x1d\x1e\x1f\x85\xa0\u180e\u2000\u200a\u2028\u3000b", id="s"),
    pytest.param(r"[\s]+", 0, "a\x1c\x1f\u180e\u3000b", id="s-in-class"),
    pytest.param(r"[^\s]+", 0, "a\x1c\x1f\u180e\u3000b", id="s-in-negated-class"),
    pytest.param(r"\S+", 0, "a\x1c\x1f\u180e\u3000b", id="S"),
    pytest.param(r"(?-i:i)", re.IGNORECASE, "iIıİ", id="scoped-case-sensitive"),
    pytest.param(r"(?i:i)I", 0, "ıIİI", id="scoped-caseless"),
    pytest.param(r"(?i)k", 0, "kK\u212a", id="inline-caseless-kelvin"),
    pytest.param(r"[h-j]", re.IGNORECASE, "ıİ", id="literal-range-over-i"),
    pytest.param(r"[^i]", re.IGNORECASE, "iIıİx", id="negated-i"),
    pytest.param(r"(?x) i # an i", re.IGNORECASE, "ıİ", id="verbose-caseless-i"),
    pytest.param(r"[\x41-\x5a]", re.IGNORECASE, "ı", id="x-escape-range-over-I-dotless"),
    pytest.param(r"[\u0041-\u005a]", re.IGNORECASE, "İ", id="u-escape-range-over-I-dotted"),
    pytest.param(r"[\u0100-\u0140]", re.IGNORECASE, "i", id="u-escape-range-over-dotless-i"),
    pytest.param(r"[^\x00-\x68]", re.IGNORECASE, "ı", id="negated-x-escape-range-over-I"),
    # Known gaps of the engine, none of them reachable through the system's
    # patterns: a caseless back-reference does not pair the dotted I with i, and
    # ASCII mode does not restrict case folding to ASCII letters.
    pytest.param(r"(.)\1", re.IGNORECASE, "İi", id="caseless-backreference-dotted-I",
                 marks=pytest.mark.xfail(strict=True, reason="back-references fold as PCRE2")),
    pytest.param(r"i", re.ASCII | re.IGNORECASE, "ı", id="ascii-caseless-i",
                 marks=pytest.mark.xfail(strict=True, reason="ASCII mode folds as PCRE2")),
    pytest.param(r"k", re.ASCII | re.IGNORECASE, "\u212a", id="ascii-caseless-kelvin",
                 marks=pytest.mark.xfail(strict=True, reason="ASCII mode folds as PCRE2")),
    pytest.param(r"é", re.ASCII | re.IGNORECASE, "É", id="ascii-caseless-non-ascii",
                 marks=pytest.mark.xfail(strict=True, reason="ASCII mode folds as PCRE2")),
]


@pytest.mark.parametrize(("regex", "flags", "text"), DIALECT_CASES)
def test_dialect_construct_matches_python(regex, flags, text):
    expected = python_spans(regex, text, flags)
    assert spans(_recognizer("pattern", regex, flags), text) == expected
