import logging
from typing import Any

from zuvo_privacy.pii_detector.constants import Entities
from zuvo_privacy.pii_detector.constants import ProsaNERConstant as ProsaNERConstant
from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import NlpArtifacts as NlpArtifacts
from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import RecognizerResult as RecognizerResult
from zuvo_privacy.pii_detector.recognizer.orvane_ner_api_remote_recognizer import RemoteRecognizer as RemoteRecognizer

logger: logging.Logger
DEFAULT_PROSA_SUPPORTED_PII_ENTITIES: list[Entities]
PROSA_ENTITY_MAP: dict[str, Entities]

class ProsaRemoteRecognizer(RemoteRecognizer):
    MAX_ANSWER_BYTES: int
    def __init__(self, prosa_api_url: str, prosa_api_key: str, supported_entities_list: Any = ...) -> None: ...
    def get_supported_entities(self) -> list[str]: ...
    def analyze(self, text: str, entities: list[str] | None = None, nlp_artifacts: NlpArtifacts | None = None) -> list[RecognizerResult]: ...
