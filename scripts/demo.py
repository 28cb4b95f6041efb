"""Analyses a sample Indonesian text and a sample English text, anonymizes each with
placeholders and with fake values, and restores it."""

from zuvo_privacy.pii_detector import TextAnalyzer, TextAnonymizer

SAMPLES = {
    "id": (
        "Halo kak, saya Budi Santoso dari Bandung. NIK 3201014101900001, NPWP "
        "01.234.567.8-901.000. Hubungi saya di 0812-3456-7890 atau budi.santoso@contoh.co.id, "
        "profil https://www.linkedin.com/in/budi-s. Gaji bulan ini Rp 7.500.000 ditransfer ke "
        "nomor rekening 1234567890 di PT Maju Bersama untuk Project Velquora."
    ),
    "en": (
        "Hi, this is John Smith from London. Please call me on +44 20 7946 0958 or write to "
        "john.smith@example.com; my card 4111 1111 1111 1111 was charged twice on 12 March 2024."
    ),
}


def main() -> None:
    analyzer = TextAnalyzer()
    for language, sample in SAMPLES.items():
        print(f"--- {language} ---\n{sample}\n")
        for r in sorted(analyzer.analyze(sample, language=language),
                        key=lambda r: (r.start, -r.end)):
            print(f"{r.entity_type:<18} {r.score:4.2f}  {sample[r.start:r.end]!r}")
        for label, fake in [("placeholders", False), ("fake values", True)]:
            anonymizer = TextAnonymizer(analyzer, add_default_faker_operators=fake)
            anonymized = anonymizer.anonymize(sample, language=language)
            restored = anonymizer.deanonymize(anonymized)
            print(f"\nanonymized ({label}):\n{anonymized}")
            print(f"restored: {'identical to the sample' if restored == sample else restored}")
        print()


if __name__ == "__main__":
    main()
