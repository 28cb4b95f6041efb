"""The extension's own types outlive the garbage collector's runs.

Each case runs in a fresh interpreter in development mode, with `random` imported
before the package (which changes what the collector meets), collects garbage and
then uses objects of the types the extension hands out, twice.
"""

import subprocess
import sys
import textwrap

import pytest

from import_blocker import prelude

# The model libraries are refused: nothing here needs them.
PRELUDE = prelude() + """
import random
import gc
import zuvo_privacy.pii_detector
gc.collect()
"""

CASES = [
    (
        "nlp-artifacts-tokens",
        """
        from zuvo_privacy.pii_detector import TextAnalyzer
        analyzer = TextAnalyzer()
        gc.collect()
        for _ in range(2):
            artifacts = analyzer.analyzer.nlp_engine.process_text("satu dua", "id")
            gc.collect()
            tokens = artifacts.tokens
            assert [t.text for t in tokens] == ["satu", "dua"], tokens
            assert [len(t) for t in tokens] == [4, 3]
        """,
    ),
    (
        "caller-recognizer-reads-artifacts",
        """
        from zuvo_privacy.pii_detector import TextAnalyzer
        from zuvo_privacy.pii_detector.constants import RecognizerResult
        from zuvo_privacy.pii_detector.text_analyzer import EntityRecognizer

        class Counting(EntityRecognizer):
            def analyze(self, text, entities, nlp_artifacts=None):
                count = len(nlp_artifacts.tokens)
                lemmas = list(nlp_artifacts.lemmas)
                assert count == len(lemmas)
                return [RecognizerResult("TOKENS", 0, count, 0.9)]

        analyzer = TextAnalyzer(
            additional_recognizers=[Counting(["TOKENS"], supported_language="id")]
        )
        gc.collect()
        for _ in range(3):
            found = analyzer.analyze("satu dua tiga empat", "id", entities=["TOKENS"])
            gc.collect()
            assert [(r.entity_type, r.start, r.end) for r in found] == [("TOKENS", 0, 4)]
        """,
    ),
    (
        "analyzer-results-and-explanations",
        """
        from zuvo_privacy.pii_detector import TextAnalyzer
        analyzer = TextAnalyzer()
        gc.collect()
        for _ in range(2):
            found = analyzer.analyze("Email saya budi@example.com", "id")
            gc.collect()
            assert any(r.entity_type == "EMAIL_ADDRESS" for r in found), found
            for r in found:
                r.to_dict()
                repr(r.analysis_explanation)
                dict(r.recognition_metadata.items())
        """,
    ),
    (
        "anonymizer-round-trip",
        """
        from zuvo_privacy.pii_detector import TextAnalyzer, TextAnonymizer
        anonymizer = TextAnonymizer(TextAnalyzer())
        gc.collect()
        text = "Email saya budi@example.com ya"
        for _ in range(2):
            out = anonymizer.anonymize(text)
            gc.collect()
            assert "budi@example.com" not in out
            assert anonymizer.deanonymize(out) == text
        """,
    ),
    (
        "anonymizer-engine-results",
        """
        from zuvo_privacy.pii_detector.constants import RecognizerResult
        from zuvo_privacy.pii_detector.text_anonymizer import (
            AnonymizerEngine, ConflictResolutionStrategy, OperatorConfig,
        )
        engine = AnonymizerEngine()
        gc.collect()
        for _ in range(2):
            result = engine.anonymize(
                "Budi pergi",
                [RecognizerResult("PERSON", 0, 4, 0.9)],
                {"PERSON": OperatorConfig("replace", {"new_value": "<P>"})},
                ConflictResolutionStrategy.MERGE_SIMILAR_OR_CONTAINED,
            )
            gc.collect()
            assert result.text == "<P> pergi"
            assert [(i.start, i.end, i.entity_type) for i in result.items] == [(0, 3, "PERSON")]
        """,
    ),
    (
        "artifacts-from-the-nlp-engine",
        """
        from zuvo_privacy.pii_detector.text_analyzer import NlpEngineProvider
        gc.collect()
        for _ in range(2):
            engine = NlpEngineProvider().create_engine()
            gc.collect()
            artifacts = engine.process_text("My name is John Smith", "en")
            gc.collect()
            assert [t.text for t in artifacts.tokens][-2:] == ["John", "Smith"]
            assert [(e.label_, e.text) for e in artifacts.entities] == [("PERSON", "John Smith")]
        """,
    ),
    (
        "recognizers-made-after-collection",
        """
        from zuvo_privacy.pii_detector.recognizer import (
            KTPRecognizer, OrvaneNerApiRemoteRecognizer, ProsaRemoteRecognizer,
        )
        gc.collect()
        for _ in range(2):
            ktp = KTPRecognizer()
            found = ktp.analyze("NIK 3171234507900001", ["ID_KTP"])
            gc.collect()
            assert [r.entity_type for r in found] == ["ID_KTP"]
            OrvaneNerApiRemoteRecognizer("http://127.0.0.1:9")
            ProsaRemoteRecognizer("http://127.0.0.1:9", "k")
            gc.collect()
        """,
    ),
]


@pytest.mark.parametrize("code", [c for _, c in CASES], ids=[n for n, _ in CASES])
def test_types_survive_garbage_collection(code):
    script = PRELUDE + textwrap.dedent(code)
    done = subprocess.run(
        [sys.executable, "-X", "dev", "-I", "-c", script],
        capture_output=True,
        text=True,
        check=False,
        timeout=120,
    )
    assert done.returncode == 0, done.stderr
