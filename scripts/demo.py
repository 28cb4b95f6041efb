"""Analyses a sample Indonesian text, anonymizes it with placeholders and with
fake values, and restores it."""

from zuvo_privacy.pii_detector import TextAnalyzer, TextAnonymizer

SAMPLE = (
    "Nama saya Budi, NIK 3201014101900001, NPWP 01.234.567.8-901.000. "
    "Hubungi saya di 0812-3456-7890 atau budi.santoso@contoh.co.id, profil "
    "https://www.linkedin.com/in/budi-s. Gaji bulan ini Rp 7.500.000 ditransfer ke "
    "nomor rekening 1234567890 di PT Maju Bersama untuk Project Merapi."
)


def main() -> None:
    analyzer = TextAnalyzer()
    print(SAMPLE, end="\n\n")
    for r in sorted(analyzer.analyze(SAMPLE), key=lambda r: (r.start, -r.end)):
        print(f"{r.entity_type:<18} {r.score:4.2f}  {SAMPLE[r.start:r.end]!r}")
    for label, anonymizer in [("placeholders", TextAnonymizer(analyzer)),
                              ("fake values", TextAnonymizer(analyzer, add_default_faker_operators=True))]:
        anonymized = anonymizer.anonymize(SAMPLE)
        restored = anonymizer.deanonymize(anonymized)
        print(f"\nanonymized ({label}):\n{anonymized}")
        print(f"restored: {'identical to the sample' if restored == SAMPLE else restored}")


if __name__ == "__main__":
    main()
