"""Every public function and method of the package can be introspected.

The walk covers each module of the tree, every function defined in it and every class it
binds (the package's own, wherever they were made): name, qualified name, a signature that
`inspect` reads and `help()` shows. The main entry points also keep their documented
defaults, and the documented docstrings.
"""

import importlib
import inspect
import pydoc
import re
import types

import pytest

from test_module_tree import ALL_NAMES

TOP = "zuvo_privacy"


def is_ours(obj):
    module = getattr(obj, "__module__", None)
    return isinstance(module, str) and (module == TOP or module.startswith(TOP + "."))


def public(name):
    return name == "__init__" or not name.startswith("_")


def callables_of_class(cls):
    """(name, the member as read from the class, raw namespace entry) of its own methods."""
    for name, raw in vars(cls).items():
        if not public(name) or isinstance(raw, (property, type)):
            continue
        if isinstance(raw, (staticmethod, classmethod)) or callable(raw):
            yield name, getattr(cls, name), raw


def collect():
    functions, classes = {}, {}
    for module_name in ALL_NAMES:
        module = importlib.import_module(module_name)
        for name, value in vars(module).items():
            if name.startswith("_") or not is_ours(value):
                continue
            if isinstance(value, type):
                classes.setdefault(f"{value.__module__}.{value.__qualname__}", value)
            elif callable(value) and value.__module__ == module_name:
                functions[f"{module_name}.{name}"] = (name, value)
    methods = {}
    for key, cls in classes.items():
        if issubclass(cls, BaseException) or type(cls).__name__ == "EnumType":
            continue
        for name, member, raw in callables_of_class(cls):
            methods[f"{key}.{name}"] = (cls, name, member, raw)
    return functions, methods


FUNCTIONS, METHODS = collect()

# Unnamed C++ arguments show up as arg0, arg1, ...; every parameter has a real name.
GENERATED_NAME = re.compile(r"arg\d+")


def check_signature(member, name):
    signature = inspect.signature(member)
    assert not [p for p in signature.parameters if GENERATED_NAME.fullmatch(p)], signature
    rendered = pydoc.render_doc(member, renderer=pydoc.plaintext)
    assert f"{name}{signature}" in rendered.replace("\n", ""), rendered
    return signature


def test_the_walk_finds_the_main_entry_points():
    assert "zuvo_privacy.pii_detector.text_anonymizer.TextAnonymizer.anonymize" in METHODS
    assert "zuvo_privacy.pii_detector.text_analyzer.TextAnalyzer.__init__" in METHODS
    assert "zuvo_privacy.pii_detector.utils.url_detection.overlaps_url" in FUNCTIONS


@pytest.mark.parametrize("key", sorted(FUNCTIONS))
def test_module_function_is_introspectable(key):
    name, function = FUNCTIONS[key]
    assert function.__name__ == name
    assert function.__qualname__ == name
    check_signature(function, name)


@pytest.mark.parametrize("key", sorted(METHODS))
def test_method_is_introspectable(key):
    cls, name, member, raw = METHODS[key]
    assert member.__name__ == name
    assert member.__qualname__ == f"{cls.__qualname__}.{name}"
    signature = check_signature(member, name)
    if not isinstance(raw, (staticmethod, classmethod)):
        first = next(iter(signature.parameters.values()))
        assert first.name == "self", signature
        assert first.kind in (first.POSITIONAL_ONLY, first.POSITIONAL_OR_KEYWORD)
    if name == "__init__":
        # The class itself shows its constructor's arguments.
        assert list(inspect.signature(cls).parameters.values()) == list(
            signature.parameters.values()
        )[1:]


def test_bound_methods_drop_self_and_keep_their_names():
    from zuvo_privacy.pii_detector import TextAnalyzer, TextAnonymizer

    anonymizer = TextAnonymizer(TextAnalyzer())
    bound = anonymizer.deanonymize
    assert isinstance(bound, types.MethodType)
    assert bound.__name__ == "deanonymize"
    assert bound.__qualname__ == "TextAnonymizer.deanonymize"
    assert str(inspect.signature(bound)) == "(text)"


def test_functions_pickle_and_copy_by_reference():
    import copy
    import pickle

    from zuvo_privacy.pii_detector import TextAnonymizer
    from zuvo_privacy.pii_detector.utils.url_detection import overlaps_url

    for function in (TextAnonymizer.anonymize, overlaps_url):
        assert pickle.loads(pickle.dumps(function)) is function
        assert copy.deepcopy(function) is function


TEXT_ANONYMIZER = "zuvo_privacy.pii_detector.text_anonymizer.TextAnonymizer"
TEXT_ANALYZER = "zuvo_privacy.pii_detector.text_analyzer.TextAnalyzer"
BASE_ANALYZER = "zuvo_privacy.pii_detector.analyzer.BaseTextAnalyzer"
BASE_ANONYMIZER = "zuvo_privacy.pii_detector.anonymizer.BaseTextAnonymizer"
RECOGNIZER = "zuvo_privacy.pii_detector.recognizer"
PATTERN_ONLY = [
    "bank_account_number_recognizer.BankAccountNumberRecognizer",
    "bpjs_number_recognizer.BPJSNumberRecognizer",
    "facebook_account_recognizer.FacebookAccountRecognizer",
    "family_card_number_recognizer.FamilyCardNumberRecognizer",
    "indonesian_phone_number_recognizer.IndonesianPhoneNumberRecognizer",
    "ktp_recognizer.KTPRecognizer",
    "linkedin_account_recognizer.LinkedinAccountRecognizer",
    "money_recognizer.MoneyRecognizer",
    "npwp_recognizer.NPWPRecognizer",
    "organization_name_recognizer.OrganizationNameRecognizer",
    "orvane_employee_id_recognizer.OrvaneEmployeeIdRecognizer",
]
ANALYZE = (
    "(self, text, {language}entities=None, score_threshold={threshold}, allow_list=None, "
    "allow_list_match='exact', regex_flags=26, **kwargs)"
)
ANONYMIZE = (
    "(self, text, entities=None, language='id', conflict_resolution=None, "
    "analyzer_score_threshold=0.46{more})"
)

# (where, the signature as inspect shows it)
ENTRY_POINTS = [
    (f"{TEXT_ANALYZER}.__init__", "(self, additional_recognizers=None, nlp_configuration=None)"),
    (f"{TEXT_ANALYZER}.analyze", ANALYZE.format(language="language='id', ", threshold="0.46")),
    (f"{BASE_ANALYZER}.analyze", ANALYZE.format(language="language, ", threshold="None")),
    (f"{BASE_ANALYZER}.execute", "(self, **kwargs)"),
    (
        f"{TEXT_ANONYMIZER}.__init__",
        "(self, text_analyzer, operators=None, add_default_faker_operators=False, "
        "faker_seed=42, anonymizer_engine=None, deanonymizer_mapping=None, "
        "skip_format_duplicates=False)",
    ),
    (
        f"{TEXT_ANONYMIZER}.anonymize",
        ANONYMIZE.format(
            more=", allow_list=None, allow_list_match='exact', regex_flags=26, **kwargs"
        ),
    ),
    (f"{TEXT_ANONYMIZER}.deanonymize", "(self, text)"),
    (
        f"{RECOGNIZER}.prosa_remote_recognizer.ProsaRemoteRecognizer.__init__",
        "(self, prosa_api_url, prosa_api_key, supported_entities_list=['PERSON', 'ORGANIZATION', "
        "'LOCATION'])",
    ),
    (
        f"{RECOGNIZER}.orvane_ner_api_remote_recognizer.OrvaneNerApiRemoteRecognizerAsync.analyze",
        "(self, text, entities=None, nlp_artifacts=None)",
    ),
    (f"{TEXT_ANONYMIZER}.add_operators", "(self, operators)"),
    (f"{TEXT_ANONYMIZER}.remove_all_operators", "(self)"),
    (f"{TEXT_ANONYMIZER}.reset_deanonymizer_mapping", "(self)"),
    (f"{BASE_ANONYMIZER}.anonymize", ANONYMIZE.format(more="")),
    (f"{BASE_ANONYMIZER}.deanonymize", "(self, text)"),
    (f"{BASE_ANONYMIZER}.execute", "(self, **kwargs)"),
    *[(f"{RECOGNIZER}.{c}.__init__", "(self, supported_language='id')") for c in PATTERN_ONLY],
    (
        f"{RECOGNIZER}.project_name_recognizer.ProjectNameRecognizer.__init__",
        "(self, supported_language='id', additional_project_names=None)",
    ),
    (
        f"{RECOGNIZER}.credit_card_recognizer.CreditCardRecognizer.__init__",
        "(self, supported_language='id', **kwargs)",
    ),
    (
        f"{RECOGNIZER}.orvane_ner_api_remote_recognizer.OrvaneNerApiRemoteRecognizer.__init__",
        "(self, api_url, supported_entities=None, api_headers=None, api_timeout=60.0, "
        "supported_language='en')",
    ),
    (
        f"{RECOGNIZER}.orvane_ner_api_remote_recognizer.OrvaneNerApiRemoteRecognizerAsync.__init__",
        "(self, api_url, supported_entities=None, api_headers=None, api_timeout=60.0, "
        "api_connect_timeout=10.0, max_connections=10, max_keepalive_connections=5, "
        "keepalive_expiry=30.0, supported_language='en', client_cert_path=None, "
        "client_key_path=None, ca_cert_path=None)",
    ),
    (
        f"{RECOGNIZER}.orvane_ner_api_remote_recognizer.OrvaneNerApiRemoteRecognizer.analyze",
        "(self, text, entities=None, nlp_artifacts=None)",
    ),
    (
        f"{RECOGNIZER}.prosa_remote_recognizer.ProsaRemoteRecognizer.analyze",
        "(self, text, entities=None, nlp_artifacts=None)",
    ),
    (
        "zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer."
        "CustomLemmaContextAwareEnhancer.__init__",
        "(self, context_similarity_factor=0.35, min_score_with_context_similarity=0.4, "
        "context_prefix_count=5, context_suffix_count=0, max_phrase_words=3)",
    ),
    ("zuvo_privacy.pii_detector.utils.url_detection.overlaps_url", "(start, end, text)"),
]


def resolve(path):
    module_name, _, rest = path.partition(".pii_detector.")
    parts = f"pii_detector.{rest}".split(".")
    for cut in range(len(parts), 0, -1):
        try:
            obj = importlib.import_module(".".join([module_name, *parts[:cut]]))
        except ImportError:
            continue
        for attribute in parts[cut:]:
            obj = getattr(obj, attribute)
        return obj
    raise LookupError(path)


@pytest.mark.parametrize(("path", "expected"), ENTRY_POINTS, ids=[p for p, _ in ENTRY_POINTS])
def test_entry_point_signature(path, expected):
    signature = inspect.signature(resolve(path))
    # Enumeration members show as their values, as they compare.
    shown = signature.replace(
        parameters=[
            p.replace(default=[str(v) for v in p.default]) if isinstance(p.default, list) else p
            for p in signature.parameters.values()
        ]
    )
    assert str(shown) == expected


def test_prosa_default_entities_are_the_shared_list():
    from zuvo_privacy.pii_detector.constants import DEFAULT_PROSA_SUPPORTED_PII_ENTITIES
    from zuvo_privacy.pii_detector.recognizer import ProsaRemoteRecognizer

    parameter = inspect.signature(ProsaRemoteRecognizer).parameters["supported_entities_list"]
    assert parameter.default is DEFAULT_PROSA_SUPPORTED_PII_ENTITIES


@pytest.mark.parametrize(
    ("method", "arguments"),
    [
        ("anonymize", ()),
        ("deanonymize", (1, 2)),
        ("add_operators", ()),
        ("remove_all_operators", (1,)),
    ],
)
def test_wrong_calls_name_the_method(method, arguments):
    from zuvo_privacy.pii_detector import TextAnalyzer, TextAnonymizer

    anonymizer = TextAnonymizer(TextAnalyzer())
    with pytest.raises(TypeError, match=rf"^{method}\(\)"):
        getattr(anonymizer, method)(*arguments)


# (where, its docstring)
DOCSTRINGS = [
    (
        "zuvo_privacy.pii_detector.utils.url_detection.overlaps_url",
        "Check whether a text span overlaps any URL span.",
    ),
    (f"{BASE_ANALYZER}._run", "Backwards-compatible entrypoint for zuvo-core < 0.4."),
    (f"{BASE_ANONYMIZER}._run", "Backwards-compatible entrypoint for zuvo-core < 0.4."),
    (
        "zuvo_privacy.pii_detector.text_analyzer._await_value",
        "Await and return a value from an awaitable object.",
    ),
]


@pytest.mark.parametrize(("path", "doc"), DOCSTRINGS, ids=[p for p, _ in DOCSTRINGS])
def test_documented_docstrings(path, doc):
    assert inspect.getdoc(resolve(path)) == doc
