// The context words of the recognizers: each one, alone in a text, must come
// out of the language pipeline as a keyword equal to itself.
#ifndef ZP_TESTS_CORE_NLP_RECOGNIZER_CONTEXT_WORDS_H_
#define ZP_TESTS_CORE_NLP_RECOGNIZER_CONTEXT_WORDS_H_

#include <string_view>

namespace zp::nlp::testing {

// Each entry is lower-case ASCII, so AsciiUpper in the pipeline test gives each a distinct
// upper-case spelling. The pipeline test needs every word, alone in a text, to stay one token
// whose lowered lemma is the word itself. The stop-word test needs none of them to be a stop word.
// An entry that the lemmatizer changes, such as an inflected form, would fail the pipeline test.
inline constexpr std::u32string_view kContextWords[] = {
    U"ktp",         U"kartu",        U"tanda",        U"penduduk",     U"nik",        U"nomor",
    U"induk",       U"kependudukan", U"npwp",         U"pajak",        U"pokok",      U"wajib",
    U"bpjs",        U"social",       U"security",     U"jaminan",      U"sosial",     U"kesehatan",
    U"family",      U"card",         U"keluarga",     U"kk",           U"id",         U"karyawan",
    U"employee",    U"number",       U"identifier",   U"identifikasi", U"bank",       U"account",
    U"rekening",    U"akun",         U"phone",        U"mobile",       U"cell",       U"telephone",
    U"tel",         U"kontak",       U"telepon",      U"facebook",     U"fb",         U"linkedin",
    U"bill",        U"bonus",        U"budget",       U"bunga",        U"cicilan",    U"cost",
    U"credit",      U"currency",     U"debt",         U"expense",      U"fee",        U"financial",
    U"gaji",        U"income",       U"invoice",      U"loss",         U"monetary",   U"payment",
    U"pemasukan",   U"pendapatan",   U"pengeluaran",  U"pesangon",     U"pinjaman",   U"pph",
    U"price",       U"profit",       U"receipt",      U"revenue",      U"salary",     U"thp",
    U"transaction", U"tunjangan",    U"organization", U"company",      U"perusahaan", U"pt",
    U"cv",          U"organisasi",   U"project",      U"proyek",       U"kredit",     U"visa",
    U"mastercard",  U"amex",         U"cvv",          U"expiry",       U"exp",        U"valid",
    U"thru",        U"debit",        U"discover",     U"jcb",          U"diners",     U"maestro",
    U"email",       U"mail",         U"address",      U"iban",         U"ip",         U"url",
    U"website",     U"link",         U"date",         U"time",         U"birthday",   U"license",
    U"passport",    U"ssn",          U"itin",         U"driver",       U"nhs",        U"nif",
    U"fiscal",      U"vat",          U"nric",         U"fin",          U"abn",        U"acn",
    U"tfn",         U"medicare",     U"crypto",       U"bitcoin",      U"wallet",
};

// The English words among them, which the lexicon must know as base words.
inline constexpr std::string_view kEnglishContextWords[] = {
    "social",       "security", "family",    "card",    "id",      "employee", "number",
    "identifier",   "bank",     "account",   "phone",   "mobile",  "cell",     "telephone",
    "bill",         "bonus",    "budget",    "cost",    "credit",  "currency", "debt",
    "expense",      "fee",      "financial", "income",  "invoice", "loss",     "monetary",
    "payment",      "price",    "profit",    "receipt", "revenue", "salary",   "transaction",
    "organization", "company",  "project",   "visa",    "expiry",  "valid",    "thru",
    "debit",        "discover", "maestro",   "email",   "mail",    "address",  "iban",
    "ip",           "url",      "website",   "link",    "date",    "time",     "birthday",
    "license",      "passport", "ssn",       "driver",  "fiscal",  "vat",      "medicare",
    "crypto",       "bitcoin",  "wallet",
};

}  // namespace zp::nlp::testing

#endif  // ZP_TESTS_CORE_NLP_RECOGNIZER_CONTEXT_WORDS_H_
