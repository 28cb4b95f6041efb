"""Entity vocabulary and the Prosa service constants."""

import enum

import pytest

from zuvo_privacy.pii_detector import constants
from zuvo_privacy.pii_detector.constants import (
    DEFAULT_PROSA_SUPPORTED_PII_ENTITIES,
    PROSA_ENTITY_MAP,
    ZUVO_PRIVACY_ENTITIES,
    Entities,
    ProsaNERConstant,
    RecognizerResult,
)

# (member name, value), in definition order.
ENTITY_TABLE = [
    ("KTP", "ID_KTP"),
    ("NPWP", "ID_NPWP"),
    ("PROJECT", "PROJECT"),
    ("ORGANIZATION_NAME", "ORGANIZATION"),
    ("EMPLOYEE_ID", "EMPLOYEE_ID"),
    ("FAMILY_CARD_NUMBER", "FAMILY_CARD_NUMBER"),
    ("FACEBOOK_ACCOUNT", "FACEBOOK_ACCOUNT"),
    ("LINKEDIN_ACCOUNT", "LINKEDIN_ACCOUNT"),
    ("BANK_ACCOUNT", "BANK_ACCOUNT"),
    ("ID_BPJS_NUMBER", "ID_BPJS_NUMBER"),
    ("EMAIL_ADDRESS", "EMAIL_ADDRESS"),
    ("PERSON", "PERSON"),
    ("PHONE_NUMBER", "PHONE_NUMBER"),
    ("IBAN_CODE", "IBAN_CODE"),
    ("CREDIT_CARD", "CREDIT_CARD"),
    ("CRYPTO", "CRYPTO"),
    ("IP_ADDRESS", "IP_ADDRESS"),
    ("LOCATION", "LOCATION"),
    ("DATE_TIME", "DATE_TIME"),
    ("NRP", "NRP"),
    ("MEDICAL_LICENSE", "MEDICAL_LICENSE"),
    ("URL", "URL"),
    ("MONEY", "MONEY"),
    ("US_BANK_NUMBER", "US_BANK_NUMBER"),
    ("US_DRIVER_LICENSE", "US_DRIVER_LICENSE"),
    ("US_ITIN", "US_ITIN"),
    ("US_PASSPORT", "US_PASSPORT"),
    ("US_SSN", "US_SSN"),
    ("OTHER_NAME", "OTHER_NAME"),
    ("GOD", "GOD"),
    ("FACILITY", "FACILITY"),
    ("PRODUCT", "PRODUCT"),
    ("EVENT", "EVENT"),
    ("TIME", "TIME"),
    ("NUMBER", "NUMBER"),
    ("MEASUREMENT", "MEASUREMENT"),
]

# Members whose value is not their name.
RENAMED = [
    ("KTP", "ID_KTP"),
    ("NPWP", "ID_NPWP"),
    ("ORGANIZATION_NAME", "ORGANIZATION"),
]

PROSA_CONSTANTS = [
    ("HEADER_CONTENT_TYPE_KEY", str, "Content-Type"),
    ("HEADER_CONTENT_TYPE_VAL", str, "application/json"),
    ("HEADER_X_API_KEY_KEY", str, "x-api-key"),
    ("HEADER_USER_AGENT", str, "User-Agent"),
    ("HEADER_USER_AGENT_VAL", str, "ZUVO-Privacy"),
    ("ID_LANGUAGE", str, "id"),
    ("VERSION_CUSTOM_NER", str, "1.0"),
    ("PAYLOAD_VERSION_KEY", str, "version"),
    ("PAYLOAD_VERSION_VAL", str, "v2"),
    ("PAYLOAD_TEXT_KEY", str, "text"),
    ("RESPONSE_TIMEOUT", int, 100),
    ("ENTITY_TYPE_KEY", str, "entity_type"),
    ("START_KEY", str, "start"),
    ("START_IDX_KEY", str, "begin_offset"),
    ("END_KEY", str, "end"),
    ("LENGTH_KEY", str, "length"),
    ("SCORE_KEY", str, "score"),
    ("DEFAULT_SCORE", float, 0.5),
    ("RECOGNITION_METADATA_KEY", str, "recognition_metadata"),
    ("NAME_KEY", str, "name"),
    ("ENTITY_KEY", str, "type"),
]

PROSA_MAP = [
    ("OTN", "OTHER_NAME"),
    ("PER", "PERSON"),
    ("GOD", "GOD"),
    ("ORG", "ORGANIZATION_NAME"),
    ("LOC", "LOCATION"),
    ("FAC", "FACILITY"),
    ("PRO", "PRODUCT"),
    ("EVT", "EVENT"),
    ("TME", "TIME"),
    ("DTE", "DATE_TIME"),
    ("NUM", "NUMBER"),
    ("MEA", "MEASUREMENT"),
]


def test_module_holds_exactly_its_names():
    public = {name for name in vars(constants) if not name.startswith("_")}
    assert public == {
        "RecognizerResult",
        "Entities",
        "ZUVO_PRIVACY_ENTITIES",
        "ProsaNERConstant",
        "PROSA_ENTITY_MAP",
        "DEFAULT_PROSA_SUPPORTED_PII_ENTITIES",
        "PresidioRecognizerResult",
        "StrEnum",
    }
    assert constants.__doc__.splitlines()[0] == "Constants used in the pii_detector module."
    assert constants.StrEnum is enum.StrEnum


def test_recognizer_result_is_the_library_class_itself():
    from zuvo_privacy.pii_detector.recognizer import KTPRecognizer

    assert RecognizerResult is constants.PresidioRecognizerResult
    found = KTPRecognizer().analyze("3171234101901234", None)
    assert type(found[0]) is RecognizerResult


def test_entities_members_in_definition_order():
    assert issubclass(Entities, enum.StrEnum)
    assert [(m.name, m.value) for m in Entities] == ENTITY_TABLE
    assert len(Entities) == 36
    assert len(Entities.__members__) == 36  # no aliases
    assert Entities.__doc__ == "Supported entities for PII detection."


@pytest.mark.parametrize("name,value", ENTITY_TABLE, ids=[n for n, _ in ENTITY_TABLE])
def test_member_is_a_string_equal_to_its_value(name, value):
    member = Entities[name]
    assert isinstance(member, str)
    assert member == value
    assert hash(member) == hash(value)
    assert str(member) == value
    assert f"{member}" == value
    assert "{}".format(member) == value
    assert Entities(value) is member


@pytest.mark.parametrize("name,value", RENAMED, ids=[n for n, _ in RENAMED])
def test_member_name_is_not_a_value(name, value):
    assert Entities(value) is Entities[name]
    assert Entities[name] != name
    with pytest.raises(ValueError):
        Entities(name)


def test_member_and_value_find_the_same_mapping_entry():
    by_value = {"MONEY": 1, "ORGANIZATION": 2}
    assert by_value[Entities.MONEY] == 1
    assert by_value[Entities.ORGANIZATION_NAME] == 2
    by_member = {Entities.MONEY: 3, Entities.KTP: 4}
    assert by_member["MONEY"] == 3
    assert by_member["ID_KTP"] == 4
    assert "ORGANIZATION" in {Entities.ORGANIZATION_NAME}
    assert "KTP" not in {Entities.KTP}


def test_all_entities_tuple_holds_the_plain_values():
    assert type(ZUVO_PRIVACY_ENTITIES) is tuple
    assert ZUVO_PRIVACY_ENTITIES == tuple(value for _, value in ENTITY_TABLE)
    assert all(type(value) is str for value in ZUVO_PRIVACY_ENTITIES)
    assert ZUVO_PRIVACY_ENTITIES[0] == "ID_KTP"
    assert ZUVO_PRIVACY_ENTITIES[-1] == "MEASUREMENT"
    assert "ORGANIZATION" in ZUVO_PRIVACY_ENTITIES
    assert "ORGANIZATION_NAME" not in ZUVO_PRIVACY_ENTITIES


def test_prosa_constants_class_shape():
    assert ProsaNERConstant.__bases__ == (object,)
    assert ProsaNERConstant.__doc__.splitlines()[0] == (
        "Defines constants used in the Prosa NER integration."
    )
    annotations = ProsaNERConstant.__annotations__
    assert list(annotations) == [name for name, _, _ in PROSA_CONSTANTS]
    assert [annotations[name] for name, _, _ in PROSA_CONSTANTS] == [
        kind for _, kind, _ in PROSA_CONSTANTS
    ]


@pytest.mark.parametrize(
    "name,kind,value", PROSA_CONSTANTS, ids=[n for n, _, _ in PROSA_CONSTANTS]
)
def test_prosa_constant_value_and_type(name, kind, value):
    actual = getattr(ProsaNERConstant, name)
    assert type(actual) is kind
    assert actual == value


def test_prosa_entity_map_entries_in_order():
    assert type(PROSA_ENTITY_MAP) is dict
    assert list(PROSA_ENTITY_MAP) == [code for code, _ in PROSA_MAP]
    for code, member in PROSA_MAP:
        assert PROSA_ENTITY_MAP[code] is Entities[member]
    assert PROSA_ENTITY_MAP["ORG"] == "ORGANIZATION"
    assert "XYZ" not in PROSA_ENTITY_MAP
    assert "org" not in PROSA_ENTITY_MAP


def test_prosa_default_entities():
    assert type(DEFAULT_PROSA_SUPPORTED_PII_ENTITIES) is list
    assert len(DEFAULT_PROSA_SUPPORTED_PII_ENTITIES) == 3
    expected = [Entities.PERSON, Entities.ORGANIZATION_NAME, Entities.LOCATION]
    for actual, member in zip(DEFAULT_PROSA_SUPPORTED_PII_ENTITIES, expected):
        assert actual is member
