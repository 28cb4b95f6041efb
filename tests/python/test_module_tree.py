"""The package tree served by the one extension file, and the recognizer package's exports."""

import importlib
import subprocess
import sys
import textwrap

import pytest

PACKAGES = [
    "zuvo_privacy",
    "zuvo_privacy.pii_detector",
    "zuvo_privacy.pii_detector.recognizer",
    "zuvo_privacy.pii_detector.utils",
    "zuvo_privacy.pii_detector.utils.faker_provider",
]

PLAIN_MODULES = [
    "zuvo_privacy.pii_detector.analyzer",
    "zuvo_privacy.pii_detector.anonymizer",
    "zuvo_privacy.pii_detector.constants",
    "zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer",
    "zuvo_privacy.pii_detector.recognizer.bank_account_number_recognizer",
    "zuvo_privacy.pii_detector.recognizer.bpjs_number_recognizer",
    "zuvo_privacy.pii_detector.recognizer.config",
    "zuvo_privacy.pii_detector.recognizer.credit_card_recognizer",
    "zuvo_privacy.pii_detector.recognizer.facebook_account_recognizer",
    "zuvo_privacy.pii_detector.recognizer.family_card_number_recognizer",
    "zuvo_privacy.pii_detector.recognizer.flair_recognizer",
    "zuvo_privacy.pii_detector.recognizer.indonesian_phone_number_recognizer",
    "zuvo_privacy.pii_detector.recognizer.ktp_recognizer",
    "zuvo_privacy.pii_detector.recognizer.linkedin_account_recognizer",
    "zuvo_privacy.pii_detector.recognizer.money_recognizer",
    "zuvo_privacy.pii_detector.recognizer.npwp_recognizer",
    "zuvo_privacy.pii_detector.recognizer.organization_name_recognizer",
    "zuvo_privacy.pii_detector.recognizer.orvane_employee_id_recognizer",
    "zuvo_privacy.pii_detector.recognizer.orvane_ner_api_remote_recognizer",
    "zuvo_privacy.pii_detector.recognizer.pipeline_backends",
    "zuvo_privacy.pii_detector.recognizer.project_name_recognizer",
    "zuvo_privacy.pii_detector.recognizer.prosa_remote_recognizer",
    "zuvo_privacy.pii_detector.recognizer.transformers_recognizer",
    "zuvo_privacy.pii_detector.text_analyzer",
    "zuvo_privacy.pii_detector.text_anonymizer",
    "zuvo_privacy.pii_detector.utils.deanonymizer_mapping",
    "zuvo_privacy.pii_detector.utils.faker_provider.faker_company_provider",
    "zuvo_privacy.pii_detector.utils.faker_provider.faker_ktp_provider",
    "zuvo_privacy.pii_detector.utils.pseudo_anonymizer_mapping",
    "zuvo_privacy.pii_detector.utils.spacy_model_loader",
    "zuvo_privacy.pii_detector.utils.text_chunker",
    "zuvo_privacy.pii_detector.utils.url_detection",
]

ALL_NAMES = PACKAGES + PLAIN_MODULES

RECOGNIZER_EXPORTS = [
    ("BankAccountNumberRecognizer", "bank_account_number_recognizer"),
    ("BPJSNumberRecognizer", "bpjs_number_recognizer"),
    ("CreditCardRecognizer", "credit_card_recognizer"),
    ("FacebookAccountRecognizer", "facebook_account_recognizer"),
    ("FamilyCardNumberRecognizer", "family_card_number_recognizer"),
    ("OrvaneEmployeeIdRecognizer", "orvane_employee_id_recognizer"),
    ("IndonesianPhoneNumberRecognizer", "indonesian_phone_number_recognizer"),
    ("KTPRecognizer", "ktp_recognizer"),
    ("LinkedinAccountRecognizer", "linkedin_account_recognizer"),
    ("MoneyRecognizer", "money_recognizer"),
    ("NPWPRecognizer", "npwp_recognizer"),
    ("OrganizationNameRecognizer", "organization_name_recognizer"),
    ("ProjectNameRecognizer", "project_name_recognizer"),
    ("OrvaneNerApiRemoteRecognizer", "orvane_ner_api_remote_recognizer"),
    ("OrvaneNerApiRemoteRecognizerAsync", "orvane_ner_api_remote_recognizer"),
    ("ProsaRemoteRecognizer", "prosa_remote_recognizer"),
]

# The recognizer package's export order, which is its own.
RECOGNIZER_ALL = [
    "OrvaneEmployeeIdRecognizer",
    "KTPRecognizer",
    "NPWPRecognizer",
    "OrganizationNameRecognizer",
    "ProjectNameRecognizer",
    "MoneyRecognizer",
    "FamilyCardNumberRecognizer",
    "IndonesianPhoneNumberRecognizer",
    "FacebookAccountRecognizer",
    "LinkedinAccountRecognizer",
    "BankAccountNumberRecognizer",
    "BPJSNumberRecognizer",
    "OrvaneNerApiRemoteRecognizer",
    "OrvaneNerApiRemoteRecognizerAsync",
    "ProsaRemoteRecognizer",
    "CreditCardRecognizer",
]


def run_fresh(code):
    """Runs code in a new interpreter and returns what it prints, so import state starts empty."""
    done = subprocess.run(
        [sys.executable, "-I", "-c", textwrap.dedent(code)],
        capture_output=True,
        text=True,
        check=False,
    )
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_tree_has_37_distinct_names():
    assert len(set(ALL_NAMES)) == 37


@pytest.mark.parametrize("name", ALL_NAMES)
def test_every_name_imports_and_is_registered_under_it(name):
    module = importlib.import_module(name)
    assert module.__name__ == name
    assert sys.modules[name] is module
    parent, _, last = name.rpartition(".")
    if parent:
        assert getattr(sys.modules[parent], last) is module


@pytest.mark.parametrize("name", PACKAGES)
def test_packages_have_a_search_location(name):
    module = importlib.import_module(name)
    assert isinstance(module.__path__, list)


@pytest.mark.parametrize("name", PLAIN_MODULES)
def test_plain_modules_are_not_packages(name):
    assert not hasattr(importlib.import_module(name), "__path__")


@pytest.mark.parametrize(
    "name",
    [
        "zuvo_privacy.nope",
        "zuvo_privacy.pii_detector.nope",
        "zuvo_privacy.pii_detector.recognizer.nope",
        "zuvo_privacy.pii_detector.utils.faker_provider.nope",
        "zuvo_privacy.pii_detector.constants.nope",
        "zuvo_privacy.pii_detector.utils.url_detection.nope",
    ],
    ids=["top", "pii_detector", "recognizer", "faker_provider", "under-module", "under-leaf"],
)
def test_names_outside_the_tree_do_not_import(name):
    with pytest.raises(ModuleNotFoundError):
        importlib.import_module(name)


# (module, docstring, whether the docstring only begins so)
MODULE_DOCSTRINGS = [
    ("zuvo_privacy", "Main module for zuvo_privacy.", False),
    ("zuvo_privacy.pii_detector", "A package to handle the detection of PII in text.", False),
    ("zuvo_privacy.pii_detector.recognizer", "A package for PII recognizer.", False),
    (
        "zuvo_privacy.pii_detector.utils",
        "Package for utility functions.\n\n"
        "This package contains utility functions for the PII detector.\n",
        False,
    ),
    (
        "zuvo_privacy.pii_detector.utils.faker_provider",
        "Package for custom faker provider.\n",
        True,
    ),
    (
        "zuvo_privacy.pii_detector.analyzer",
        "BaseTextAnalyzer class to analyze the text and extract the PII entities.",
        False,
    ),
    ("zuvo_privacy.pii_detector.constants", "Constants used in the pii_detector module.", True),
    (
        "zuvo_privacy.pii_detector.text_analyzer",
        "Define the TextAnalyzer class to analyze the text and extract the PII entities.",
        True,
    ),
    (
        "zuvo_privacy.pii_detector.recognizer.money_recognizer",
        "A custom recognizer class for money amounts.",
        True,
    ),
    (
        "zuvo_privacy.pii_detector.utils.spacy_model_loader",
        "Utility for loading and auto-installing spaCy models.",
        True,
    ),
    (
        "zuvo_privacy.pii_detector.utils.url_detection",
        "Utilities for detecting URL spans in text.",
        False,
    ),
]


@pytest.mark.parametrize(
    ("name", "doc", "prefix"), MODULE_DOCSTRINGS, ids=[n for n, _, _ in MODULE_DOCSTRINGS]
)
def test_module_docstrings(name, doc, prefix):
    module = importlib.import_module(name)
    assert isinstance(module.__doc__, str)
    if prefix:
        assert module.__doc__.startswith(doc)
    else:
        assert module.__doc__ == doc


# (module, its export list, names that may follow where their libraries load);
# every other module of the tree has none.
EXPORT_LISTS = [
    ("zuvo_privacy.pii_detector", ["TextAnalyzer", "TextAnonymizer"], []),
    ("zuvo_privacy.pii_detector.utils.faker_provider", ["CompanyProvider", "KTPProvider"], []),
    (
        "zuvo_privacy.pii_detector.recognizer",
        RECOGNIZER_ALL,
        ["TransformersRecognizer", "FlairRecognizer"],
    ),
]


@pytest.mark.parametrize(
    ("name", "names", "optional"), EXPORT_LISTS, ids=[e[0] for e in EXPORT_LISTS]
)
def test_export_lists_are_lists_of_names(name, names, optional):
    module = importlib.import_module(name)
    exported = module.__all__
    assert type(exported) is list
    assert exported[: len(names)] == names
    tail = exported[len(names) :]
    assert tail == [n for n in optional if n in tail]
    namespace = {}
    exec(f"from {name} import *", namespace)
    namespace.pop("__builtins__")
    assert set(namespace) == set(exported)
    assert all(namespace[n] is getattr(module, n) for n in exported)


@pytest.mark.parametrize("name", sorted(set(ALL_NAMES) - {e[0] for e in EXPORT_LISTS}))
def test_other_modules_have_no_export_list(name):
    assert not hasattr(importlib.import_module(name), "__all__")


def test_importing_the_top_package_alone_runs_no_other_body():
    out = run_fresh(
        """
        import sys
        import zuvo_privacy
        print(zuvo_privacy.__doc__)
        for name in sorted(sys.modules):
            print(name)
        """
    )
    lines = out.splitlines()
    assert lines[0] == "Main module for zuvo_privacy."
    registered = set(lines[1:])
    assert "zuvo_privacy" in registered
    assert registered.isdisjoint(set(ALL_NAMES) - {"zuvo_privacy"})


def test_parents_are_registered_before_the_module_is_looked_for():
    # A finder placed first on the meta path sees each request before the
    # extension's own; it notes which ancestors were registered at that time.
    out = run_fresh(
        """
        import sys
        import zuvo_privacy

        class Spy:
            seen = []

            def find_spec(self, fullname, path=None, target=None):
                if fullname.startswith("zuvo_privacy."):
                    parts = fullname.split(".")
                    parents = [".".join(parts[:i]) for i in range(1, len(parts))]
                    ready = all(p in sys.modules for p in parents)
                    self.seen.append((fullname, ready, fullname in sys.modules))
                return None

        spy = Spy()
        sys.meta_path.insert(0, spy)
        import zuvo_privacy.pii_detector.utils.url_detection
        for name, ready, already in spy.seen:
            print(name, ready, already)
        for name in ("zuvo_privacy", "zuvo_privacy.pii_detector",
                     "zuvo_privacy.pii_detector.utils",
                     "zuvo_privacy.pii_detector.utils.url_detection"):
            print("registered", name, name in sys.modules)
        """
    )
    seen = []
    registered = []
    for line in out.splitlines():
        fields = line.split()
        if fields[0] == "registered":
            registered.append(fields[2] == "True")
        else:
            seen.append((fields[0], fields[1] == "True", fields[2] == "True"))
    assert all(registered)
    first_request = {}
    for index, (name, ready, already) in enumerate(seen):
        assert ready, f"{name} looked for before its parents were registered"
        assert not already, f"{name} looked for although already registered"
        first_request.setdefault(name, index)
    chain = [
        "zuvo_privacy.pii_detector",
        "zuvo_privacy.pii_detector.utils",
        "zuvo_privacy.pii_detector.utils.url_detection",
    ]
    assert [first_request[n] for n in chain] == sorted(first_request[n] for n in chain)


def test_first_recognizer_import_loads_every_recognizer_module():
    out = run_fresh(
        """
        import sys
        import zuvo_privacy.pii_detector.recognizer.ktp_recognizer
        for name in sorted(sys.modules):
            print(name)
        """
    )
    registered = set(out.splitlines())
    expected = {f"zuvo_privacy.pii_detector.recognizer.{m}" for _, m in RECOGNIZER_EXPORTS}
    assert expected | {"zuvo_privacy.pii_detector.recognizer"} <= registered


@pytest.mark.parametrize(
    ("name", "attribute"),
    [
        ("zuvo_privacy.pii_detector.utils.url_detection", "overlaps_url"),
        ("zuvo_privacy.pii_detector.constants", "Entities"),
        ("zuvo_privacy.pii_detector.recognizer.ktp_recognizer", "KTPRecognizer"),
        ("zuvo_privacy.pii_detector.recognizer", "MoneyRecognizer"),
        ("zuvo_privacy.pii_detector.recognizer.project_name_recognizer", "ProjectNameRecognizer"),
    ],
    ids=["url_detection", "constants", "ktp", "recognizer-package", "project"],
)
def test_second_import_runs_no_body_again(name, attribute):
    first = importlib.import_module(name)
    held = getattr(first, attribute)
    # A body run again would rebind its names to new objects or drop the mark.
    first._zp_test_mark = object()
    try:
        mark = first._zp_test_mark
        again = importlib.import_module(name)
        exec(f"import {name}", {})
        assert again is first
        assert getattr(again, attribute) is held
        assert again._zp_test_mark is mark
    finally:
        del first._zp_test_mark


def test_second_import_in_a_fresh_interpreter_looks_nothing_up():
    out = run_fresh(
        """
        import sys
        import importlib
        import zuvo_privacy.pii_detector.utils.url_detection as first
        requests = []

        class Spy:
            def find_spec(self, fullname, path=None, target=None):
                requests.append(fullname)
                return None

        sys.meta_path.insert(0, Spy())
        import zuvo_privacy.pii_detector.utils.url_detection as second
        third = importlib.import_module("zuvo_privacy.pii_detector.utils.url_detection")
        print(first is second is third, len(requests))
        """
    )
    assert out.split() == ["True", "0"]


# The recognizer package's exports.


def test_recognizer_package_all_lists_exactly_the_recognizers():
    import zuvo_privacy.pii_detector.recognizer as package

    # The model recognizers join only where their libraries load.
    models = {n for n in ("TransformersRecognizer", "FlairRecognizer") if hasattr(package, n)}
    assert len(package.__all__) == len(set(package.__all__)) == 16 + len(models)
    assert set(package.__all__) == {name for name, _ in RECOGNIZER_EXPORTS} | models


@pytest.mark.parametrize(
    ("class_name", "module"), RECOGNIZER_EXPORTS, ids=[n for n, _ in RECOGNIZER_EXPORTS]
)
def test_recognizer_package_exports_the_class_of_its_own_module(class_name, module):
    import zuvo_privacy.pii_detector.recognizer as package

    full = f"zuvo_privacy.pii_detector.recognizer.{module}"
    cls = getattr(package, class_name)
    assert cls is getattr(importlib.import_module(full), class_name)
    assert cls.__module__ == full
    assert cls.__name__ == class_name
    assert isinstance(cls, type)


def test_star_import_gives_exactly_the_exports():
    namespace = {}
    exec("from zuvo_privacy.pii_detector.recognizer import *", namespace)
    namespace.pop("__builtins__")
    import zuvo_privacy.pii_detector.recognizer as package

    models = {n for n in ("TransformersRecognizer", "FlairRecognizer") if hasattr(package, n)}
    assert set(namespace) == {name for name, _ in RECOGNIZER_EXPORTS} | models


def test_exported_credit_card_recognizer_is_ours_not_the_base():
    from zuvo_privacy.pii_detector.recognizer import CreditCardRecognizer
    from zuvo_privacy.pii_detector.recognizer.credit_card_recognizer import (
        BaseCreditCardRecognizer,
    )

    assert CreditCardRecognizer is not BaseCreditCardRecognizer
    assert CreditCardRecognizer.__bases__ == (BaseCreditCardRecognizer,)
