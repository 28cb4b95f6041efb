"""Prints the findings of the pattern recognizers on a sample Indonesian text."""

import zuvo_privacy.pii_detector.recognizer as recognizers

SAMPLE = (
    "Nama saya Budi, NIK 3201014101900001, NPWP 01.234.567.8-901.000. "
    "Hubungi saya di 0812-3456-7890 atau lihat https://www.linkedin.com/in/budi-s. "
    "Gaji bulan ini Rp 7.500.000 ditransfer ke rekening 1234567890 di PT Maju Bersama "
    "untuk Project Merapi."
)


def main() -> None:
    print(SAMPLE)
    print()
    findings = []
    for name in recognizers.__all__:
        recognizer = getattr(recognizers, name)(supported_language="id")
        findings.extend(recognizer.analyze(SAMPLE, None))
    for r in sorted(findings, key=lambda r: (r.start, -r.end)):
        print(f"{r.entity_type:<20} {r.score:4.2f}  {SAMPLE[r.start:r.end]!r}")


if __name__ == "__main__":
    main()
