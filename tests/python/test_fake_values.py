"""The fake-value table and its two Faker providers."""

import itertools
import random
import re

import faker
import pytest
from faker.providers import BaseProvider

from zuvo_privacy.pii_detector.analyzer import BaseTextAnalyzer
from zuvo_privacy.pii_detector.constants import RecognizerResult
from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer
from zuvo_privacy.pii_detector.text_anonymizer import OperatorConfig, TextAnonymizer
from zuvo_privacy.pii_detector.utils import faker_provider
from zuvo_privacy.pii_detector.utils.faker_provider import CompanyProvider, KTPProvider
from zuvo_privacy.pii_detector.utils.pseudo_anonymizer_mapping import get_pseudoanonymizer_mapping

KEYS = [
    "PERSON", "EMAIL_ADDRESS", "PHONE_NUMBER", "IBAN_CODE", "CREDIT_CARD", "CRYPTO", "IP_ADDRESS",
    "LOCATION", "DATE_TIME", "NRP", "MEDICAL_LICENSE", "URL", "NIK", "ID_NPWP", "ORGANIZATION",
    "ID_KTP", "EMPLOYEE_ID", "US_BANK_NUMBER", "US_DRIVER_LICENSE", "US_ITIN", "US_PASSPORT",
    "US_SSN", "UK_NHS", "ES_NIF", "IT_FISCAL_CODE", "IT_DRIVER_LICENSE", "IT_VAT_CODE",
    "IT_PASSPORT", "IT_IDENTITY_CARD", "SG_NRIC_FIN", "AU_ABN", "AU_ACN", "AU_TFN", "AU_MEDICARE",
]

# Entity type -> the form every value has.
FORMS = {
    "NRP": r"[1-9]\d{7}", "EMPLOYEE_ID": r"[1-9]\d{7}", "NIK": r"[1-9]\d{15}", "AU_ABN": r"[1-9]\d{10}",
    "US_DRIVER_LICENSE": r"[1-9]\d{8}", "UK_NHS": r"[1-9]\d{9}", "IT_IDENTITY_CARD": r"[1-9]\d{6}",
    "CRYPTO": r"bc1[a-z0-9]{26}", "US_ITIN": r"9\d\d-7\d-\d{4}",
    "ID_NPWP": r"\d\d\.\d{3}\.\d{3}\.\d-\d{3}\.\d{3}", "MEDICAL_LICENSE": r"[A-Z]{2}\d{6}",
    "US_PASSPORT": r"\d{5}[A-Z]{2}", "ES_NIF": r"\d{8}[A-Z]", "SG_NRIC_FIN": r"[A-Z]{4}\d{4}[A-Z]",
    "IT_FISCAL_CODE": r"[A-Z]{6}\d\d[A-Z]\d\d[A-Z]\d{3}[A-Z]", "IT_DRIVER_LICENSE": r"[A-Z]A\d{7}[A-Z]",
    "IT_VAT_CODE": r"IT[A-Za-z]{11}", "ID_KTP": r"[1-9]\d{15}", "ORGANIZATION": r"(PT|CV) .+",
    "IP_ADDRESS": r"\d+\.\d+\.\d+\.\d+",
}


def test_table_keys_and_order():
    assert list(get_pseudoanonymizer_mapping(1)) == KEYS


def test_values_have_their_forms():
    table = get_pseudoanonymizer_mapping(7)
    for _ in range(30):
        for key, pattern in FORMS.items():
            value = table[key]("ignored")
            assert isinstance(value, str) and re.fullmatch(pattern, value), key
        for key in KEYS:
            assert isinstance(table[key]("x"), str) and table[key]("x")


def test_seeded_tables_repeat_and_argument_is_ignored():
    seq = [k for k in KEYS if k not in ("ORGANIZATION", "ID_KTP")] * 2
    a, b = get_pseudoanonymizer_mapping(42), get_pseudoanonymizer_mapping(42)
    assert [a[k]("one") for k in seq] == [b[k]("two") for k in seq]
    c, d = get_pseudoanonymizer_mapping(None), get_pseudoanonymizer_mapping(None)
    assert [c[k]("x") for k in seq] != [d[k]("x") for k in seq]
    with pytest.raises(TypeError):
        a["PERSON"]()


def test_package_exports():
    assert faker_provider.__all__ == ["CompanyProvider", "KTPProvider"]
    assert issubclass(CompanyProvider, BaseProvider) and issubclass(KTPProvider, BaseProvider)


def make_faker():
    fake = faker.Faker()
    fake.add_provider(CompanyProvider)
    fake.add_provider(KTPProvider)
    return fake


@pytest.mark.parametrize("gender,low,high", [
    ("male", 1, 31), ("female", 41, 71), ("MALE", 41, 71), (None, 41, 71),
])
def test_ktp_fields(gender, low, high):
    fake = make_faker()
    for _ in range(300):
        value = fake.ktp() if gender == "male" else fake.ktp(gender)
        assert re.fullmatch(r"[1-9]\d{15}", value)
        assert low <= int(value[6:8]) <= high
        assert 1 <= int(value[8:10]) <= 12
        assert value[12:] != "0000"


def test_company_forms_and_process_random():
    fake = make_faker()
    forms = {"PT": 0, "CV": 0, "Tbk": 0}
    for _ in range(600):
        value = fake.custom_company()
        assert "PT_Tbk" not in value
        if value.endswith(" Tbk"):
            assert value.startswith("PT ")
            forms["Tbk"] += 1
        else:
            forms[value[:2]] += 1
    assert all(120 < n < 280 for n in forms.values()), forms
    # The legal form and the identity number follow the process-wide random.
    random.seed(5)
    first = [fake.custom_company().split(" ")[0] for _ in range(20)] + [fake.ktp() for _ in range(5)]
    random.seed(5)
    again = [fake.custom_company().split(" ")[0] for _ in range(20)] + [fake.ktp() for _ in range(5)]
    assert first == again


# Forms of the values the table leaves to Faker, for the made-unique ones below.
FREE_FORMS = {"EMAIL_ADDRESS": r"[^@\s]+@[^@\s]+\.[a-z]+", "DATE_TIME": r"\d{4}-\d\d-\d\d",
              "URL": r"https?://\S+"}


def repeat_themselves(anonymizer, pool_size=3):
    """Gives every fake-value operator of `anonymizer` a pool of a few values of its own
    generator, drawn in turn, so that different people are handed the same values."""
    for entity_type, config in list(anonymizer.operators.items()):
        generator = config.params["lambda"]
        pool = itertools.cycle([generator("x") for _ in range(pool_size)])
        anonymizer.operators[entity_type] = OperatorConfig(
            "custom", {"lambda": lambda text, pool=pool: next(pool)})


class ListedFindings(BaseTextAnalyzer):
    """Finds the findings it is given for the next text."""

    findings = []

    def analyze(self, text, **kwargs):
        return [RecognizerResult(t, s, e, 0.9) for t, s, e in self.findings]


def test_colliding_fake_values_restore_every_text_exactly():
    analyzer = ListedFindings()
    t = TextAnonymizer(analyzer, add_default_faker_operators=True)
    repeat_themselves(t)
    texts = {}
    for i in range(2000):
        text, findings = "", []
        for k, entity_type in enumerate(KEYS):
            if text:
                text += " | "
            original = f"asli{k}q{i}"
            findings.append((entity_type, len(text), len(text) + len(original)))
            text += original
        analyzer.findings = findings
        texts[text] = t.anonymize(text)
    for text, out in texts.items():
        assert t.deanonymize(out) == text
    mapping = t.deanonymizer_mapping
    folded = [key.lower() for pairs in mapping.values() for key in pairs]
    assert len(folded) == len(set(folded)) == 2000 * len(KEYS)
    for entity_type, pairs in mapping.items():
        form = FORMS.get(entity_type) or FREE_FORMS.get(entity_type)
        for key in pairs:
            assert form is None or re.fullmatch(form, key), (entity_type, key)
    # One person keeps one value.
    analyzer.findings = findings
    assert t.anonymize(text) == out


def test_colliding_fake_e_mails_found_by_the_analyzer_restore_exactly():
    t = TextAnonymizer(TextAnalyzer(), add_default_faker_operators=True)
    repeat_themselves(t)
    outs = {}
    for i in range(2000):
        text = f"Email saya user{i}@mail.co.id ya"
        outs[text] = t.anonymize(text, entities=["EMAIL_ADDRESS"])
    assert len(set(outs.values())) == len(outs)
    for text, out in outs.items():
        assert t.deanonymize(out) == text
