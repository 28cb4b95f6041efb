import logging

from spacy.language import Language

logger: logging.Logger
DEFAULT_SPACY_MODEL: str
DEFAULT_SPACY_MODEL_VERSION: str
SPACY_MODEL_URL_TEMPLATE: str
MAX_LOAD_ATTEMPTS: int
RETRY_DELAY_SECONDS: float
def ensure_spacy_model(model_name: str = 'en_core_web_sm', model_version: str = '3.8.0') -> None: ...
def load_spacy_model(model_name: str = 'en_core_web_sm', model_version: str = '3.8.0', auto_install: bool = True) -> Language: ...
