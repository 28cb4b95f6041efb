"""The analysis binding's checks of an NLP configuration and the layout of the
pattern recognizers' modules."""

import importlib

import pytest

from zuvo_privacy.pii_detector import text_analyzer

NlpEngineProvider = text_analyzer.NlpEngineProvider
DEFAULT_MODEL = "en_core_web_sm"
ENGINE = "nlp_engine_name must be 'spacy'"


@pytest.mark.parametrize(
    ("configuration", "error", "message"),
    [
        pytest.param(3, TypeError, "nlp_configuration must be a mapping", id="not-a-mapping"),
        pytest.param({"nlp_engine_name": "stanza"}, ValueError, ENGINE, id="other-engine"),
        pytest.param({"nlp_engine_name": 3}, ValueError, ENGINE, id="engine-not-text"),
        pytest.param(
            # The engine name is checked before any model entry is read.
            {"nlp_engine_name": "stanza", "models": [1]},
            ValueError,
            ENGINE,
            id="engine-before-entries",
        ),
        pytest.param(
            {"models": [1.5]},
            TypeError,
            "each model entry must be a mapping",
            id="entry-not-a-mapping",
        ),
        pytest.param(
            {"models": [{"model_name": DEFAULT_MODEL}, {"model_name": "xx_big"}]},
            OSError,
            "Could not load spaCy model 'xx_big'",
            id="first-unknown-model",
        ),
    ],
)
def test_refused_configurations(configuration, error, message):
    provider = NlpEngineProvider(nlp_configuration=configuration)
    with pytest.raises(error) as caught:
        provider.create_engine()
    assert type(caught.value) is error
    assert str(caught.value) == message


@pytest.mark.parametrize(
    ("configuration", "models"),
    [
        pytest.param(None, [{"lang_code": "en", "model_name": "en_core_web_sm"}], id="default"),
        pytest.param({}, [], id="empty"),
        pytest.param(
            {"models": [{}, {"lang_code": "id"}]},
            [
                {"lang_code": "en", "model_name": "en_core_web_sm"},
                {"lang_code": "id", "model_name": "en_core_web_sm"},
            ],
            id="entry-defaults",
        ),
    ],
)
def test_accepted_configurations(configuration, models):
    provider = NlpEngineProvider(nlp_configuration=configuration)
    assert provider.create_engine().models == models


def test_default_configuration_is_the_one_model():
    assert NlpEngineProvider().nlp_configuration == {
        "nlp_engine_name": "spacy",
        "models": [{"lang_code": "en", "model_name": "en_core_web_sm"}],
    }


def test_each_pattern_recognizer_has_its_own_module():
    package = importlib.import_module("zuvo_privacy.pii_detector.recognizer")
    names = [
        "BankAccountNumberRecognizer", "BPJSNumberRecognizer", "CreditCardRecognizer",
        "FacebookAccountRecognizer", "FamilyCardNumberRecognizer", "OrvaneEmployeeIdRecognizer",
        "IndonesianPhoneNumberRecognizer", "KTPRecognizer", "LinkedinAccountRecognizer",
        "MoneyRecognizer", "NPWPRecognizer", "OrganizationNameRecognizer", "ProjectNameRecognizer",
    ]
    modules = {getattr(package, name).__module__ for name in names}
    assert len(modules) == len(names)
    for name in names:
        cls = getattr(package, name)
        assert getattr(importlib.import_module(cls.__module__), name) is cls
