"""A fixed, generated corpus of mixed Indonesian and English text full of
personal data, for the benchmarks. Deterministic for a given size and seed.

`make_texts` gives a list of single-language texts of about one size each.

Run as a script to write the corpus to a file (UTF-8):
    python bench/corpus.py OUT.txt [SIZE_CHARS] [SEED]
"""

from __future__ import annotations

import random
import sys

__all__ = ["make_corpus", "make_texts"]

FIRST_NAMES = [
    "Budi", "Siti", "Agus", "Dewi", "Rizky", "Putri", "Andi", "Rahma", "Joko", "Ayu",
    "Hendra", "Wulan", "Fajar", "Intan", "Yusuf", "Nur", "Dimas", "Lestari", "Bayu",
    "Citra", "Michael", "Sarah", "David", "Emily", "James", "Olivia", "Kevin", "Grace",
]
LAST_NAMES = [
    "Santoso", "Rahmawati", "Wijaya", "Saputra", "Hidayat", "Kusuma", "Pratama",
    "Nugroho", "Siregar", "Simanjuntak", "Halim", "Tanjung", "Lubis", "Gunawan",
    "Smith", "Johnson", "Tan", "Lim", "Hartono", "Setiawan",
]
ORG_WORDS = [
    "Maju", "Bersama", "Sinar", "Jaya", "Abadi", "Sentosa", "Makmur", "Sejahtera",
    "Karya", "Mandiri", "Nusa", "Indah", "Cahaya", "Baru", "Teknologi", "Digital",
    "Global", "Prima", "Utama", "Lestari", "ABC", "BCA", "IT",
]
PROJECT_NAMES = [
    "Project Alpha", "Project Beta", "Project Phoenix", "Project Orion", "Project E",
    "Velquora", "Zundrix", "Kyvornel", "Myxtera", "Tovrenza", "Quorvex", "Yavrek Quelbrix",
    "Ondravix Pemtal",
]
CITIES = [
    "Jakarta", "Surabaya", "Bandung", "Medan", "Semarang", "Makassar", "Yogyakarta",
    "Denpasar", "Palembang", "Balikpapan", "Malang", "Bogor",
]
MAIL_DOMAINS = ["gmail.com", "yahoo.co.id", "outlook.com", "majubersama.co.id", "kantor.id"]
WEB_HOSTS = [
    "www.tokopedia.com", "kompas.com", "www.detik.com", "example.co.id",
    "portal.majubersama.co.id", "docs.python.org", "www.bpjs-kesehatan.go.id",
    "github.com", "intranet.sinarjaya.id",
]
CARD_PREFIXES = ["4", "51", "52", "53", "54", "55", "2221", "34", "37", "6011", "35"]
CURRENCIES = ["USD", "EUR", "GBP", "JPY"]

# Connective prose with no personal data, so findings are spread out as in real
# documents rather than packed together.
FILLER_ID = [
    "Mohon segera ditindaklanjuti sebelum akhir bulan.",
    "Terima kasih atas perhatian dan kerja samanya.",
    "Dokumen ini bersifat rahasia dan hanya untuk keperluan internal.",
    "Rapat koordinasi akan diadakan di ruang utama lantai tiga.",
    "Silakan hubungi bagian personalia jika ada pertanyaan.",
    "Laporan ini disusun berdasarkan data yang diterima minggu lalu.",
    "Proses verifikasi biasanya memakan waktu tiga sampai lima hari kerja.",
    "Harap lampirkan salinan dokumen pendukung dalam format PDF.",
]
FILLER_EN = [
    "Please keep this information confidential.",
    "The review meeting has been moved to Thursday afternoon.",
    "Let me know if anything in this summary looks wrong.",
    "All figures are provisional until the audit is complete.",
    "We will follow up with the remaining items next week.",
    "This note was generated from the onboarding checklist \u2014 see the attached form.",
    "Regards, the people operations team.",
    "The caf\u00e9 on the ground floor is closed for renovation.",
]


def _digits(rng: random.Random, n: int) -> str:
    return "".join(rng.choice("0123456789") for _ in range(n))


def _region(rng: random.Random) -> str:
    return f"{rng.randint(11, 94):02d}{rng.randint(1, 79):02d}{rng.randint(1, 40):02d}"


def _nik(rng: random.Random) -> str:
    day = rng.randint(1, 31) + (40 if rng.random() < 0.5 else 0)
    return f"{_region(rng)}{day:02d}{rng.randint(1, 12):02d}{rng.randint(0, 99):02d}{rng.randint(1, 9999):04d}"


def _kk(rng: random.Random) -> str:
    issued = f"{rng.randint(1, 28):02d}{rng.randint(1, 12):02d}{rng.randint(5, 23):02d}"
    return f"{_region(rng)}{issued}{rng.randint(1, 9999):04d}"


def _npwp(rng: random.Random) -> str:
    d = _digits(rng, 15)
    return f"{d[0:2]}.{d[2:5]}.{d[5:8]}.{d[8]}-{d[9:12]}.{d[12:15]}"


def _bpjs(rng: random.Random) -> str:
    return ("000" + _digits(rng, 10)) if rng.random() < 0.6 else (str(rng.randint(1, 9)) + _digits(rng, 12))


def _employee_id(rng: random.Random) -> str:
    return "0" + _digits(rng, 7)


def _bank_account(rng: random.Random) -> str:
    return str(rng.randint(1, 9)) + _digits(rng, rng.randint(9, 15))


def _phone(rng: random.Random) -> str:
    mobile = f"8{rng.randint(11, 99)}"
    a, b = _digits(rng, 4), _digits(rng, 4)
    kind = rng.randrange(6)
    if kind == 0:
        return f"+62 {mobile}-{a}-{b}"
    if kind == 1:
        return f"0{mobile}{a}{b}"
    if kind == 2:
        return f"0{rng.choice(['21', '22', '31', '61', '274'])}-{_digits(rng, 4)}-{_digits(rng, 4)}"
    if kind == 3:
        return f"62{mobile}{a}{b[:3]}"
    if kind == 4:
        return f"+62{mobile}{a}{b}"
    return f"0{mobile} {a} {b}"


def _thousands(n: int, sep: str) -> str:
    return f"{n:,}".replace(",", sep)


def _money(rng: random.Random) -> str:
    kind = rng.randrange(7)
    if kind == 0:
        return "Rp " + _thousands(rng.randint(10, 50_000) * 1000, ".")
    if kind == 1:
        return "Rp " + _thousands(rng.randint(100, 90_000) * 250, ".") + ",00"
    if kind == 2:
        return "Rp" + _thousands(rng.randint(5, 999) * 1000, ".")
    if kind == 3:
        return f"USD {_thousands(rng.randint(1, 99_999), ',')}.{rng.randint(0, 99):02d}"
    if kind == 4:
        return f"${rng.randint(1, 999)}.{rng.randint(0, 99):02d}"
    if kind == 5:
        return f"{rng.choice(CURRENCIES)} {_thousands(rng.randint(10, 9_999_999), ',')}"
    return f"\u20ac{rng.randint(1, 9999)}"


def _luhn_complete(partial: str) -> str:
    total = 0
    for i, ch in enumerate(reversed(partial)):
        d = int(ch)
        if i % 2 == 0:
            d *= 2
            if d > 9:
                d -= 9
        total += d
    return partial + str((10 - total % 10) % 10)


def _credit_card(rng: random.Random) -> str:
    prefix = rng.choice(CARD_PREFIXES)
    length = 15 if prefix in ("34", "37") else 16
    body = prefix + _digits(rng, length - len(prefix) - 1)
    number = _luhn_complete(body) if rng.random() < 0.6 else body + _digits(rng, 1)
    sep = rng.choice(["", " ", "-"])
    if not sep:
        return number
    return sep.join(number[i : i + 4] for i in range(0, len(number), 4))


def _name(rng: random.Random) -> tuple[str, str]:
    return rng.choice(FIRST_NAMES), rng.choice(LAST_NAMES)


def _org(rng: random.Random) -> str:
    words = rng.sample(ORG_WORDS, rng.randint(1, 3))
    return f"{rng.choice(['PT', 'PT', 'CV'])} {' '.join(words)}"


def _email(rng: random.Random) -> str:
    first, last = _name(rng)
    user = rng.choice([f"{first}.{last}", f"{first}{rng.randint(1, 99)}", f"{first[0]}{last}"])
    return f"{user.lower()}@{rng.choice(MAIL_DOMAINS)}"


def _facebook(rng: random.Random) -> str:
    first, last = _name(rng)
    prefix = rng.choice(["https://www.facebook.com/", "facebook.com/", "http://facebook.com/"])
    return f"{prefix}{first.lower()}.{last.lower()}"


def _linkedin(rng: random.Random) -> str:
    first, last = _name(rng)
    prefix = rng.choice(["https://www.linkedin.com/in/", "linkedin.com/in/", "www.linkedin.com/in/"])
    return f"{prefix}{first.lower()}-{last.lower()}"


def _url(rng: random.Random) -> str:
    host = rng.choice(WEB_HOSTS)
    scheme = rng.choice(["https://", "http://", ""]) if not host.startswith("www.") else rng.choice(["https://", ""])
    path = rng.choice(["", "/", "/berita/2024/05/ekonomi", "/produk?id=" + _digits(rng, 6), "/3/library/re.html"])
    return scheme + host + path


def _date(rng: random.Random) -> str:
    return f"{rng.randint(1, 28):02d}/{rng.randint(1, 12):02d}/{rng.randint(1960, 2005)}"


# How many of the templates below are Indonesian; the rest are English.
_ID_TEMPLATES = 14


def _sentence(rng: random.Random, language: str = "mixed") -> str:
    first, last = _name(rng)
    person = f"{first} {last}"
    city = rng.choice(CITIES)
    org = _org(rng)
    project = rng.choice(PROJECT_NAMES)
    templates = [
        # Indonesian
        lambda: f"Nama: {person}, NIK {_nik(rng)}, lahir di {city} pada {_date(rng)}.",
        lambda: f"Nomor KTP {person} adalah {_nik(rng)} dan nomor KK {_kk(rng)}.",
        lambda: f"Kartu Keluarga nomor {_kk(rng)} terdaftar atas nama {person} di {city}.",
        lambda: f"NPWP perusahaan {org}: {_npwp(rng)}, dipakai untuk pelaporan pajak tahunan.",
        lambda: f"Nomor BPJS Kesehatan {first} adalah {_bpjs(rng)}; kartu jaminan sosial masih aktif.",
        lambda: f"Gaji bulan ini sebesar {_money(rng)} ditransfer ke rekening {_bank_account(rng)} atas nama {person}.",
        lambda: f"Silakan hubungi {first} di {_phone(rng)} atau kantor {city} di {_phone(rng)}.",
        lambda: f"ID karyawan {person} adalah {_employee_id(rng)}, bagian keuangan {org}.",
        lambda: f"Pembayaran kartu kredit {_credit_card(rng)} jatuh tempo tanggal {rng.randint(1, 28)}, tagihan {_money(rng)}.",
        lambda: f"Profil Facebook {first}: {_facebook(rng)}, kirim juga surel ke {_email(rng)}.",
        lambda: f"Tim {project} dari {org} akan presentasi di {_url(rng)} minggu depan.",
        lambda: f"Proyek {project} mendapat anggaran {_money(rng)} dengan cicilan bunga {rng.randint(2, 12)}%.",
        lambda: f"Transfer ke nomor rekening {_bank_account(rng)} (bank {rng.choice(['BCA', 'BRI', 'Mandiri', 'BNI'])}) sudah diterima.",
        lambda: f"{org} dan {_org(rng)} menandatangani kontrak senilai {_money(rng)} di {city}.",
        # English
        lambda: f"Employee {person} (employee id {_employee_id(rng)}) joined {org} in {rng.randint(2010, 2024)}.",
        lambda: f"Salary of {_money(rng)} is paid to bank account {_bank_account(rng)} every month.",
        lambda: f"Her credit card number is {_credit_card(rng)}, visa expiring {rng.randint(1, 12):02d}/{rng.randint(25, 31)}.",
        lambda: f"Contact {first} by phone at {_phone(rng)} or email {_email(rng)}.",
        lambda: f"See the LinkedIn profile {_linkedin(rng)} and the company page {_url(rng)} for details.",
        lambda: f"The {project} budget is {_money(rng)}, with a bonus pool of {_money(rng)}.",
        lambda: f"Social security (BPJS) number {_bpjs(rng)} belongs to {person} from {city}.",
        lambda: f"Tax id (NPWP) {_npwp(rng)} was registered by {org} on {_date(rng)}.",
        lambda: f"Invoice {rng.randint(1000, 99999)} for {_money(rng)} was sent to {_email(rng)} on {_date(rng)}.",
        lambda: f"Read the guide at {_url(rng)} before the {project} kickoff.",
        lambda: f"Card {_credit_card(rng)} was declined; the account number on file is {_bank_account(rng)}.",
    ]
    if language == "id":
        templates, filler = templates[:_ID_TEMPLATES], FILLER_ID
    elif language == "en":
        templates, filler = templates[_ID_TEMPLATES:], FILLER_EN
    else:
        # Mixed: the original draw order, so make_corpus stays byte-identical.
        if rng.random() < 0.3:
            return rng.choice(FILLER_ID if rng.random() < 0.5 else FILLER_EN)
        return rng.choice(templates)()
    if rng.random() < 0.3:
        return rng.choice(filler)
    return rng.choice(templates)()


def make_corpus(size_chars: int = 1_000_000, seed: int = 7) -> str:
    """Returns a text of at most `size_chars` characters, ending at a sentence,
    made of paragraphs of generated sentences."""
    rng = random.Random(seed)
    parts: list[str] = []
    length = 0
    while True:
        paragraph = " ".join(_sentence(rng) for _ in range(rng.randint(3, 8))) + "\n\n"
        if length + len(paragraph) > size_chars:
            # Fill the remainder with whole sentences so the size is close to the target.
            while True:
                sentence = _sentence(rng) + " "
                if length + len(sentence) > size_chars:
                    break
                parts.append(sentence)
                length += len(sentence)
            break
        parts.append(paragraph)
        length += len(paragraph)
    return "".join(parts)


def make_texts(count: int, size_chars: int, language: str, seed: int = 11) -> list[str]:
    """Returns `count` texts in `language` ("id" or "en"), each of at most
    `size_chars` characters and within one sentence of it, made of paragraphs
    of generated sentences. Deterministic for given arguments."""
    rng = random.Random(f"{seed}:{language}:{size_chars}")
    texts = []
    for _ in range(count):
        sentences: list[str] = []
        length = 0
        misses = 0
        # Sentences that do not fit are skipped a few times, so short texts
        # still come close to the target size.
        while misses < 20:
            sentence = _sentence(rng, language)
            sep = "" if not sentences else ("\n\n" if rng.random() < 0.2 else " ")
            if length + len(sep) + len(sentence) > size_chars:
                misses += 1
                continue
            sentences.append(sep + sentence)
            length += len(sep) + len(sentence)
        texts.append("".join(sentences))
    return texts


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: corpus.py OUT.txt [SIZE_CHARS] [SEED]")
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write(make_corpus(size, seed))
