from enum import StrEnum

from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import RecognizerResult as PresidioRecognizerResult
from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import RecognizerResult as RecognizerResult


class Entities(StrEnum):
    KTP = 'ID_KTP'
    NPWP = 'ID_NPWP'
    PROJECT = 'PROJECT'
    ORGANIZATION_NAME = 'ORGANIZATION'
    EMPLOYEE_ID = 'EMPLOYEE_ID'
    FAMILY_CARD_NUMBER = 'FAMILY_CARD_NUMBER'
    FACEBOOK_ACCOUNT = 'FACEBOOK_ACCOUNT'
    LINKEDIN_ACCOUNT = 'LINKEDIN_ACCOUNT'
    BANK_ACCOUNT = 'BANK_ACCOUNT'
    ID_BPJS_NUMBER = 'ID_BPJS_NUMBER'
    EMAIL_ADDRESS = 'EMAIL_ADDRESS'
    PERSON = 'PERSON'
    PHONE_NUMBER = 'PHONE_NUMBER'
    IBAN_CODE = 'IBAN_CODE'
    CREDIT_CARD = 'CREDIT_CARD'
    CRYPTO = 'CRYPTO'
    IP_ADDRESS = 'IP_ADDRESS'
    LOCATION = 'LOCATION'
    DATE_TIME = 'DATE_TIME'
    NRP = 'NRP'
    MEDICAL_LICENSE = 'MEDICAL_LICENSE'
    URL = 'URL'
    MONEY = 'MONEY'
    US_BANK_NUMBER = 'US_BANK_NUMBER'
    US_DRIVER_LICENSE = 'US_DRIVER_LICENSE'
    US_ITIN = 'US_ITIN'
    US_PASSPORT = 'US_PASSPORT'
    US_SSN = 'US_SSN'
    OTHER_NAME = 'OTHER_NAME'
    GOD = 'GOD'
    FACILITY = 'FACILITY'
    PRODUCT = 'PRODUCT'
    EVENT = 'EVENT'
    TIME = 'TIME'
    NUMBER = 'NUMBER'
    MEASUREMENT = 'MEASUREMENT'

ZUVO_PRIVACY_ENTITIES: tuple[str, ...]

class ProsaNERConstant:
    HEADER_CONTENT_TYPE_KEY: str
    HEADER_CONTENT_TYPE_VAL: str
    HEADER_X_API_KEY_KEY: str
    HEADER_USER_AGENT: str
    HEADER_USER_AGENT_VAL: str
    ID_LANGUAGE: str
    VERSION_CUSTOM_NER: str
    PAYLOAD_VERSION_KEY: str
    PAYLOAD_VERSION_VAL: str
    PAYLOAD_TEXT_KEY: str
    RESPONSE_TIMEOUT: int
    ENTITY_TYPE_KEY: str
    START_KEY: str
    START_IDX_KEY: str
    END_KEY: str
    LENGTH_KEY: str
    SCORE_KEY: str
    DEFAULT_SCORE: float
    RECOGNITION_METADATA_KEY: str
    NAME_KEY: str
    ENTITY_KEY: str

PROSA_ENTITY_MAP: dict[str, Entities]
DEFAULT_PROSA_SUPPORTED_PII_ENTITIES: list[Entities]
