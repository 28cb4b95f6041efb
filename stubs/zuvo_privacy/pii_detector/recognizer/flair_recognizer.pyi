import logging
from typing import Any

from zuvo_privacy.pii_detector.constants import Entities as Entities
from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import EntityRecognizer as EntityRecognizer
from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import NlpArtifacts as NlpArtifacts
from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import RecognizerResult as RecognizerResult
from zuvo_privacy.pii_detector.recognizer.orvane_ner_api_remote_recognizer import AnalysisExplanation as AnalysisExplanation

logger: logging.Logger

class FlairRecognizer(EntityRecognizer):
    ENTITIES: list[Entities]
    DEFAULT_EXPLANATION: str
    DEFAULT_CHECK_LABEL_GROUPS: list[tuple[Any, ...]]
    MODEL_LANGUAGES: dict[str, str]
    PRESIDIO_EQUIVALENCES: dict[str, Entities]
    MODEL_CACHE: dict[Any, Any]
    def __init__(self, supported_language: str = 'en', supported_entities: list[str] | None = None, check_label_groups: Any = None, model: Any = None) -> None: ...
    def load(self) -> None: ...
    def get_supported_entities(self) -> list[str]: ...
    def analyze(self, text: str, entities: list[str] | None, nlp_artifacts: NlpArtifacts | None = None) -> list[RecognizerResult]: ...
    def build_flair_explanation(self, original_score: float, explanation: str) -> Any: ...
