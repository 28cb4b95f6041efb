// Throughput of the core recognizers without Python, on a generated mixed
// Indonesian and English text (or the UTF-8 file named by ZP_BENCH_CORPUS,
// e.g. one written by `python bench/corpus.py`). Bytes are UTF-8 bytes.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/pattern.h"
#include "analysis/pattern_recognizer.h"
#include "analysis/pipeline_nlp_engine.h"
#include "analysis/subject.h"
#include "nlp/pipeline.h"
#include "regex/python_flags.h"
#include "regex/regex.h"
#include "regex/url_spans.h"
#include "system_recognizers/table.h"
#include "system_recognizers/text_analyzer.h"
#include "text/code_points.h"

namespace {

using zp::analysis::PatternRecognizer;
using zp::analysis::Subject;

// A small generator of sentences carrying the kinds of data the recognizers
// look for; raw engine output keeps it identical on every platform.
class CorpusGenerator {
 public:
  explicit CorpusGenerator(uint32_t seed) : rng_(seed) {}

  // Builds paragraphs of whole sentences until the text reaches `size_bytes`, then cuts at the
  // last space at or before that offset. The result is at most `size_bytes` bytes and ends between
  // sentences or words. For 1'000'000 and a text that grew to 1'000'180 bytes, everything after
  // the last space at or before offset 1'000'000 is dropped.
  std::string Make(size_t size_bytes) {
    std::string out;
    // The last paragraph may overshoot the target, so the extra room usually saves a reallocation.
    out.reserve(size_bytes + 512);
    while (out.size() < size_bytes) {
      // Below(6) yields 0..5, so each paragraph has 3 to 8 sentences.
      const int sentences = 3 + Below(6);
      for (int i = 0; i < sentences; ++i) {
        out += Sentence();
        out += ' ';
      }
      out += "\n\n";
    }
    out.resize(out.rfind(' ', size_bytes));
    return out;
  }

 private:
  // Takes one engine draw per call, reduced to 0..n-1; `n` must be positive.
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  // Inclusive at both ends: Between(11, 94) yields 11..94.
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  // N is deduced from the braced list at the call, and the entry is chosen by Below(N).
  template <size_t N>
  const char* Pick(const char* const (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
  std::string Digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + Below(10));
    return s;
  }
  // Left-pads with zeros and never truncates: Pad(7, 2) is "07" and Pad(123, 2) is "123".
  static std::string Pad(int v, int width) {
    std::string s = std::to_string(v);
    const size_t w = static_cast<size_t>(width);
    return std::string(w > s.size() ? w - s.size() : 0, '0') + s;
  }
  // Inserts `sep` every three digits from the right. For 1234567 with '.', it inserts at 4 to give
  // "1234.567", then at 1 to give "1.234.567".
  static std::string Grouped(long long v, char sep) {
    std::string s = std::to_string(v);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(i, 1, sep);
    return s;
  }

  // Six digits, two from each of three ranges.
  std::string Region() {
    return Pad(Between(11, 94), 2) + Pad(Between(1, 79), 2) + Pad(Between(1, 40), 2);
  }
  std::string Nik() {
    // In half the draws the day is raised by 40, giving 41..71 instead of 1..31.
    const int day = Between(1, 31) + (Below(2) ? 40 : 0);
    // 6 + 2 + 2 + 2 + 4 gives 16 digits.
    return Region() + Pad(day, 2) + Pad(Between(1, 12), 2) + Digits(2) + Pad(Between(1, 9999), 4);
  }
  // 6 + 6 + 4 gives 16 digits, with no date part.
  std::string FamilyCard() { return Region() + Digits(6) + Pad(Between(1, 9999), 4); }
  std::string Npwp() {
    const std::string d = Digits(15);
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "." + d.substr(8, 1) +
           "-" + d.substr(9, 3) + "." + d.substr(12, 3);
  }
  std::string Bpjs() {
    // Three draws in five give 13 digits starting "000"; the rest give 13 digits with a nonzero
    // first digit.
    return Below(5) < 3 ? "000" + Digits(10) : std::to_string(Between(1, 9)) + Digits(12);
  }
  // Always 8 digits with a leading zero.
  std::string EmployeeId() { return "0" + Digits(7); }
  // 10 to 16 digits in all, the first nonzero.
  std::string BankAccount() { return std::to_string(Between(1, 9)) + Digits(Between(9, 15)); }
  std::string Phone() {
    // "8" followed by 11..99, so always three characters, "811" to "899".
    const std::string mobile = "8" + std::to_string(Between(11, 99));
    // Four layouts: spaced international, national mobile, dashed landline, and compact
    // international.
    switch (Below(4)) {
      case 0:
        return "+62 " + mobile + "-" + Digits(4) + "-" + Digits(4);
      case 1:
        return "0" + mobile + Digits(8);
      case 2:
        return "021-" + Digits(4) + "-" + Digits(4);
      default:
        return "+62" + mobile + Digits(8);
    }
  }
  std::string Money() {
    switch (Below(5)) {
      case 0:
        // Multiples of 1000 from 10,000 to 50,000,000, grouped with dots, e.g. "Rp 1.500.000".
        return "Rp " + Grouped(Between(10, 50000) * 1000LL, '.');
      case 1:
        // Multiples of 250 with a ",00" decimal part, e.g. "Rp 25.000,00".
        return "Rp " + Grouped(Between(100, 90000) * 250LL, '.') + ",00";
      case 2:
        // Comma grouping with a dot before two decimals, e.g. "USD 12,345.07".
        return "USD " + Grouped(Between(1, 99999), ',') + "." + Pad(Between(0, 99), 2);
      case 3:
        return "$" + std::to_string(Between(1, 999)) + "." + Pad(Between(0, 99), 2);
      default:
        // The euro sign is three UTF-8 bytes but one code point, so this case also makes byte and
        // code-point counts differ.
        return "\u20ac" + std::to_string(Between(1, 9999));
    }
  }
  // Pads a known prefix with random digits to 15, appends a check digit, and returns the 16 digits
  // either plain or in four groups of four.
  std::string Card() {
    std::string n = std::string(Pick({"4", "51", "55", "2221", "6011"}));
    while (n.size() < 15) n += static_cast<char>('0' + Below(10));
    // `i` counts from the rightmost of the 15 digits, which becomes second from the right once the
    // check digit is appended. That is why even `i` are the doubled positions. A doubled 7 gives
    // 14, and 14 - 9 gives 5.
    int sum = 0;
    for (size_t i = 0; i < n.size(); ++i) {
      int d = n[n.size() - 1 - i] - '0';
      if (i % 2 == 0 && (d *= 2) > 9) d -= 9;
      sum += d;
    }
    // Most numbers pass the Luhn check, some do not.
    n += static_cast<char>('0' + (Below(5) < 3 ? (10 - sum % 10) % 10 : Below(10)));
    // Half the numbers are 16 plain digits, half are spaced 4-4-4-4.
    if (Below(2)) return n;
    return n.substr(0, 4) + " " + n.substr(4, 4) + " " + n.substr(8, 4) + " " + n.substr(12, 4);
  }
  std::string First() {
    return Pick({"Budi", "Siti", "Agus", "Dewi", "Rizky", "Putri", "Sarah", "David"});
  }
  std::string Last() {
    return Pick({"Santoso", "Rahma", "Wijaya", "Saputra", "Hidayat", "Smith", "Tan"});
  }
  std::string Org() {
    return std::string(Pick({"PT", "PT", "CV"})) + " " +
           Pick({"Maju", "Sinar", "Karya", "Nusa", "Cahaya"}) + " " +
           Pick({"Bersama", "Jaya", "Abadi", "Mandiri", "Digital"});
  }
  std::string Project() {
    return Pick(
        {"Project Alpha", "Project Phoenix", "Velquora", "Zundrix", "Kyvornel", "Yavrek Quelbrix"});
  }
  std::string Url() {
    return std::string(Pick({"https://", "http://", ""})) +
           Pick({"www.tokopedia.com", "kompas.com", "portal.majubersama.co.id", "github.com"}) +
           Pick({"", "/berita/2024/05/ekonomi", "/produk?id=123456"});
  }
  std::string Email() {
    // Each email draws its own First and Last, so it names nobody else in the sentence.
    std::string s = First() + "." + Last() + "@" + Pick({"gmail.com", "yahoo.co.id", "kantor.id"});
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }

  // `who` is drawn before the case is chosen, so every sentence consumes those draws even when it
  // does not use them. Cases 16 to 19 carry no data at all.
  std::string Sentence() {
    const std::string who = First() + " " + Last();
    switch (Below(20)) {
      case 0:
        return "Nama: " + who + ", NIK " + Nik() + ", lahir di Bandung.";
      case 1:
        return "Nomor KTP " + who + " adalah " + Nik() + " dan nomor KK " + FamilyCard() + ".";
      case 2:
        return "NPWP perusahaan " + Org() + ": " + Npwp() + ", untuk pelaporan pajak.";
      case 3:
        return "Nomor BPJS Kesehatan " + First() + " adalah " + Bpjs() + "; jaminan sosial aktif.";
      case 4:
        return "Gaji sebesar " + Money() + " ditransfer ke rekening " + BankAccount() +
               " atas nama " + who + ".";
      case 5:
        return "Silakan hubungi " + First() + " di " + Phone() + " atau kantor di " + Phone() + ".";
      case 6:
        return "ID karyawan " + who + " adalah " + EmployeeId() + ", bagian keuangan " + Org() +
               ".";
      case 7:
        return "Pembayaran kartu kredit " + Card() + " jatuh tempo, tagihan " + Money() + ".";
      case 8:
        // The handle is the first eight characters of one generated email; the "surel" address is
        // a separate draw.
        return "Profil Facebook: https://www.facebook.com/" + Email().substr(0, 8) + ", surel " +
               Email() + ".";
      case 9:
        return "Tim " + Project() + " dari " + Org() + " presentasi di " + Url() + " minggu depan.";
      case 10:
        return "Employee " + who + " (employee id " + EmployeeId() + ") joined " + Org() + ".";
      case 11:
        return "Salary of " + Money() + " is paid to bank account " + BankAccount() + " monthly.";
      case 12:
        return "Her credit card number is " + Card() + ", visa.";
      case 13:
        return "See linkedin.com/in/" + First() + "-" + Last() + " and " + Url() + " for details.";
      case 14:
        return "The " + Project() + " budget is " + Money() + ", with a bonus of " + Money() + ".";
      case 15:
        return "Kartu Keluarga nomor " + FamilyCard() + " atas nama " + who + ".";
      case 16:
        return "Dokumen ini bersifat rahasia dan hanya untuk keperluan internal.";
      case 17:
        // Non-ASCII characters here make the UTF-8 byte count exceed the code-point count.
        return "The caf\u00e9 on the ground floor is closed \u2014 please use the side entrance.";
      case 18:
        return "Terima kasih atas perhatian dan kerja samanya.";
      default:
        return "All figures are provisional until the audit is complete.";
    }
  }

  // The only state: every method above advances it, so the order of calls fixes the text for a
  // given seed.
  std::mt19937 rng_;
};

// The same text in both forms. Recognizers read `code_points`, while throughput is reported in
// bytes of `utf8`.
struct Corpus {
  std::string utf8;
  std::u32string code_points;
};

// Built once on first call, by a function-local static, and shared by registration and every
// benchmark. An empty ZP_BENCH_CORPUS is treated as unset. An unreadable file ends the process
// with status 1.
const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    if (const char* path = std::getenv("ZP_BENCH_CORPUS"); path && *path) {
      std::ifstream in(path, std::ios::binary);
      if (!in) {
        std::cerr << "cannot read ZP_BENCH_CORPUS=" << path << "\n";
        std::exit(1);
      }
      std::ostringstream ss;
      ss << in.rdbuf();
      c.utf8 = ss.str();
    } else {
      // Seed 7 and 1'000'000 bytes make every generated run measure the same text.
      c.utf8 = CorpusGenerator(7).Make(1'000'000);
    }
    // Decoded once here, so only SubjectFromUtf8 pays for decoding inside its timing.
    c.code_points = zp::text::FromUtf8(c.utf8);
    return c;
  }();
  return corpus;
}

// The system's recognizers for Indonesian, as the text analyzer builds them.
std::vector<std::shared_ptr<PatternRecognizer>> MakeAll() {
  // One recognizer per row of the system table, each made for language "id".
  std::vector<std::shared_ptr<PatternRecognizer>> all;
  for (const auto& row : zp::recognizers::SystemRecognizers()) {
    all.push_back(std::dynamic_pointer_cast<PatternRecognizer>(
        zp::recognizers::MakeSlotRecognizer({row.class_name, "id"})));
  }
  return all;
}

// Built once, so the index given to BM_Recognizer at registration names the same recognizer when
// it runs.
std::vector<std::shared_ptr<PatternRecognizer>>& Recognizers() {
  static auto all = MakeAll();
  return all;
}

// Reports bytes as iterations times the UTF-8 size, even where code points are read. Twenty
// iterations over 1'000'000 bytes count as 20'000'000. `findings` is the count of the last
// iteration.
void SetCounters(benchmark::State& state, int64_t findings) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(TheCorpus().utf8.size()));
  state.counters["findings"] = static_cast<double>(findings);
}

// The one copy at the boundary: UTF-8 in, prepared code points out.
void BM_SubjectFromUtf8(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  for (auto _ : state) {
    // The timing covers both the decoding and building the Subject from it.
    Subject subject(zp::text::FromUtf8(c.utf8));
    // Keeps the compiler from dropping the unused subject and with it the work being measured.
    benchmark::DoNotOptimize(subject.text().data());
  }
  SetCounters(state, 0);
}

void BM_UrlSpans(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  int64_t n = 0;
  for (auto _ : state) {
    // Overwritten each iteration, so the counter holds one pass's count.
    n = static_cast<int64_t>(zp::regex::FindUrlSpans(c.code_points).size());
  }
  SetCounters(state, n);
}

// Every recognizer over one subject, as one analysis does it: the URL spans
// are computed once and shared. The subject is built outside the timing.
void BM_AllRecognizers(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  auto& all = Recognizers();
  int64_t n = 0;
  for (auto _ : state) {
    // Building and destroying the subject are left out of the timing. A new one each pass keeps
    // spans cached by one pass from serving the next.
    state.PauseTiming();
    auto subject = std::make_unique<Subject>(c.code_points);
    state.ResumeTiming();
    n = 0;
    // No entity list, no language artifacts and default options: only the recognizer's own pattern
    // work is timed.
    for (auto& r : all) n += static_cast<int64_t>(r->Analyze(*subject, {}, nullptr, {}).size());
    state.PauseTiming();
    subject.reset();
    state.ResumeTiming();
  }
  SetCounters(state, n);
}

// One recognizer on a fresh subject, so URL spans are paid where needed.
void BM_Recognizer(benchmark::State& state, size_t index) {
  const Corpus& c = TheCorpus();
  // Resolved once outside the loop; `index` comes from registration order.
  PatternRecognizer& r = *Recognizers()[index];
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto subject = std::make_unique<Subject>(c.code_points);
    state.ResumeTiming();
    n = static_cast<int64_t>(r.Analyze(*subject, {}, nullptr, {}).size());
    state.PauseTiming();
    subject.reset();
    state.ResumeTiming();
  }
  SetCounters(state, n);
}

// One compiled expression alone, no findings built, to tell matching apart
// from what a recognizer does with the matches.
void BM_Expression(benchmark::State& state, std::shared_ptr<const zp::regex::Regex> re) {
  // A view of the static corpus, valid for the whole run.
  const std::u32string_view text = TheCorpus().code_points;
  int64_t n = 0;
  for (auto _ : state) {
    n = 0;
    // Only counts spans; no findings are built.
    re->ForEachMatch(text, [&](const zp::text::Span&) { ++n; });
  }
  SetCounters(state, n);
}

// Allocated once and never freed, so it stays valid for every run. Both languages use the same
// default model name.
const zp::recognizers::TextAnalyzer& Analyzer() {
  static const zp::recognizers::TextAnalyzer* analyzer = [] {
    const std::string model(zp::nlp::kDefaultModelName);
    auto nlp = std::make_shared<zp::analysis::PipelineNlpEngine>(
        std::vector<zp::analysis::PipelineNlpEngine::Model>{{"en", model}, {"id", model}});
    return new zp::recognizers::TextAnalyzer(
        zp::recognizers::TextAnalyzer::WithDefaults(std::move(nlp)));
  }();
  return *analyzer;
}

// The whole analysis as the text analyzer does it, named entities aside: the
// language pipeline, every recognizer of the language, the context enhancer,
// the default threshold and the length filter.
void BM_TextAnalyzer(benchmark::State& state, std::string language) {
  const Corpus& c = TheCorpus();
  // Built once outside the loop, so only the analysis is timed.
  const auto request = zp::recognizers::TextAnalyzer::DefaultRequest(language);
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto subject = std::make_unique<Subject>(c.code_points);
    state.ResumeTiming();
    n = static_cast<int64_t>(Analyzer().Analyze(*subject, request).size());
    state.PauseTiming();
    subject.reset();
    state.ResumeTiming();
  }
  SetCounters(state, n);
}

// An anchored match at one offset of the whole text, as done per finding when
// a finding is extended to the end of its word; its cost should not depend on
// the length of the text.
void BM_AnchoredWordTail(benchmark::State& state) {
  const std::u32string& full = TheCorpus().code_points;
  // The first range(0) code points of the corpus. Comparing 1000 with the whole corpus shows
  // whether the cost grows with text length.
  const std::u32string_view text(full.data(), static_cast<size_t>(state.range(0)));
  // Compiled once with no flags, outside the timing.
  const auto word = zp::regex::Regex::Compile(U"\\w+", 0);
  for (auto _ : state) benchmark::DoNotOptimize(word->MatchAt(text, 0));
  // One item per iteration, so the rate reads as anchored matches per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Registers the whole-pipeline cases first, then one per recognizer, then one per pattern and deny
// list. Every expression is compiled with the default recognizer flags.
void RegisterAll() {
  const uint32_t flags = zp::regex::kDefaultRecognizerFlags;
  benchmark::RegisterBenchmark("SubjectFromUtf8", BM_SubjectFromUtf8)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("UrlSpans", BM_UrlSpans)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("AllRecognizers", BM_AllRecognizers)->Unit(benchmark::kMillisecond);
  for (const char* language : {"id", "en"}) {
    benchmark::RegisterBenchmark((std::string("TextAnalyzer/") + language).c_str(), BM_TextAnalyzer,
                                 std::string(language))
        ->Unit(benchmark::kMillisecond);
  }
  auto& all = Recognizers();
  for (size_t i = 0; i < all.size(); ++i) {
    // The index is bound into the benchmark and later used with Recognizers().
    benchmark::RegisterBenchmark(("Recognizer/" + all[i]->name()).c_str(), BM_Recognizer, i)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& r : all) {
    const auto& patterns = r->patterns();
    for (size_t p = 0; p < patterns.size(); ++p) {
      benchmark::RegisterBenchmark(("Expression/" + r->name() + "/" + std::to_string(p)).c_str(),
                                   BM_Expression, patterns[p]->Compiled(flags))
          ->Unit(benchmark::kMillisecond);
    }
    if (!r->deny_list().empty()) {
      // The deny list becomes one literal-words pattern with score 1.0. The compiled expression is
      // bound into the benchmark, so it outlives this local.
      const zp::analysis::Pattern deny("deny_list",
                                       zp::analysis::LiteralWordsExpression(r->deny_list()), 1.0);
      benchmark::RegisterBenchmark(("Expression/" + r->name() + "/deny_list").c_str(),
                                   BM_Expression, deny.Compiled(flags))
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark("AnchoredWordTail", BM_AnchoredWordTail)
      ->Arg(1000)
      ->Arg(static_cast<int64_t>(TheCorpus().code_points.size()))
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

// The corpus is built before registration, so its size can be printed and used as a benchmark
// argument.
int main(int argc, char** argv) {
  // Removes the library's own flags from argv before the check below.
  benchmark::Initialize(&argc, argv);
  // Any argument left over is unknown, and the run stops with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const Corpus& c = TheCorpus();
  std::cout << "corpus: " << c.code_points.size() << " code points, " << c.utf8.size()
            << " UTF-8 bytes"
            << (std::getenv("ZP_BENCH_CORPUS") ? " (from ZP_BENCH_CORPUS)" : " (generated)")
            << "\n";
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
