import logging
from typing import Any, TypedDict

from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import EntityRecognizer as EntityRecognizer
from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import NlpArtifacts as NlpArtifacts
from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import RecognizerResult as RecognizerResult
from zuvo_privacy.pii_detector.recognizer.orvane_ner_api_remote_recognizer import AnalysisExplanation as AnalysisExplanation
from zuvo_privacy.pii_detector.recognizer.pipeline_backends import OptimumPipelineManager as OptimumPipelineManager
from zuvo_privacy.pii_detector.utils.text_chunker import TokenAwareTextChunker as TokenAwareTextChunker

VANDU_BERT_CONFIGURATION: dict[str, Any]
BACKEND_OPENVINO: str
BACKEND_TRANSFORMERS: str
DEVICE_CPU: str
DEVICE_CUDA: str
ERR_TRANSFORMERS_NOT_INSTALLED: str
logger: logging.Logger
PUNCTUATION_CHARS: str
TRANSFORMERS_AVAILABLE: bool

class PredictionEntity(TypedDict):
    entity_group: str
    word: str
    start: int
    end: int
    score: float


class TransformersRecognizer(EntityRecognizer):
    def __init__(self, model_path: str | None = None, pipeline: Any = None, supported_entities: list[str] | None = None, supported_language: str = 'id') -> None: ...
    def load(self) -> None: ...
    def load_transformer(self, **kwargs: Any) -> Any: ...
    def get_supported_entities(self) -> list[str]: ...
    def get_pipeline_info(self) -> Any: ...
    def analyze(self, text: str, entities: list[str] | None, nlp_artifacts: NlpArtifacts | None = None) -> list[RecognizerResult]: ...
    def build_transformers_explanation(self, original_score: float, explanation: str, pattern: str | None) -> Any: ...
    @staticmethod
    def split_long_text(text: str, start_pos: int, max_length: int) -> Any: ...
