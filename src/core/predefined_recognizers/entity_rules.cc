#include "predefined_recognizers/entity_rules.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <utility>

#include "nlp/char_class.h"
#include "nlp/lower_case.h"
#include "nlp/word_list.h"
#include "text/char_tests.h"

namespace zp::analysis::predefined {
namespace {

// Indonesian and English, lower case. A word in two lists takes the kind of
// the first list that holds it, in the order of kLists below.
constexpr std::string_view kHonorifics =
    "pak bapak bpk bu ibu sdr sdri saudara saudari kak kakak mas mbak dik adik "
    "tn tuan ny nyonya nn nona h hj hajah haji prof dr drs ir koh ci cici cik om tante bang "
    "kang teh mba jenderal jend ustadz kyai mr mrs ms miss mister madam";
constexpr std::string_view kStreets =
    "jl jln jalan gg gang kav blok komplek kompleks perumahan perum gedung";
// Places of Indonesia that an English model takes for people: cities,
// regencies, islands and provinces, and the compass words of their names.
constexpr std::string_view kPlaces =
    "indonesia jakarta bandung surabaya medan semarang makassar palembang tangerang depok "
    "bekasi bogor yogyakarta jogja jogjakarta malang solo surakarta denpasar bali batam "
    "pekanbaru padang banjarmasin balikpapan samarinda pontianak manado kupang mataram "
    "jayapura ambon cirebon tasikmalaya sukabumi cimahi karawang cikarang serang cilegon "
    "purwokerto tegal pekalongan kudus magelang klaten sleman bantul kediri madiun jember "
    "banyuwangi sidoarjo gresik mojokerto lampung jambi bengkulu aceh riau palu kendari "
    "gorontalo ternate sorong papua jawa sumatra sumatera kalimantan sulawesi maluku lombok "
    "ubud kuta singapura malaysia";
// Words of administrative areas, written before the area's name.
constexpr std::string_view kAdminAreas =
    "kota kabupaten kab kecamatan kec kelurahan kel desa provinsi prov nagari dusun kampung";
// Religions and ethnic groups whose names are no places as well.
constexpr std::string_view kGroups =
    "islam muslim muslimah kristen katolik katholik protestan hindu buddha budha buddhis "
    "konghucu khonghucu tionghoa bugis dayak toraja minang minangkabau batak sunda betawi "
    "melayu christian catholic protestant buddhist jewish";
// The compass words that may follow a place's name ("Jakarta Selatan").
constexpr std::string_view kCompassWords = "selatan utara barat timur tengah raya";
constexpr std::string_view kWeekdays =
    "senin selasa rabu kamis jumat jum'at sabtu minggu ahad "
    "monday tuesday wednesday thursday friday saturday sunday "
    "mon tue tues wed thu thur thurs fri sat sun";
constexpr std::string_view kMonths =
    "januari februari pebruari maret april mei juni juli agustus september oktober november "
    "desember january february march may june july august october december "
    "jan feb mar apr jun jul agu agt ags aug sep sept okt oct nov des dec";
constexpr std::string_view kTimes =
    "hari ini besok kemarin lusa sekarang nanti pagi siang sore malam tadi minggu bulan tahun "
    "depan lalu today tomorrow yesterday tonight now morning afternoon evening night week "
    "weekend month year next last wib wita wit";
constexpr std::string_view kGreetings =
    "halo hallo helo hai hi hello hey selamat datang terima kasih makasih trims thanks thank "
    "welcome dear regards salam assalamualaikum wassalamualaikum permisi maaf sorry pagi "
    "good bye cheers hormat";
constexpr std::string_view kFieldLabels =
    "nama name nomor nomer no nik npwp ktp kk bpjs email e-mail surel telp telpon telepon tel "
    "phone hp wa whatsapp alamat address username user password pin id tanggal tgl date lahir "
    "birth rekening rek account kode code pos jabatan divisi departemen department status "
    "catatan note notes keterangan subjek subject perihal cc city province "
    "negara country rt rw jenis kelamin gender agama pekerjaan umur "
    "usia age customer pelanggan nasabah tiket ticket order pesanan invoice faktur total "
    "jumlah amount gaji salary bank cabang branch kartu card data form formulir "
    "guru dokter bidan lurah camat satpam direktur manajer manager kepala ketua presiden "
    "menteri gubernur bupati walikota admin sir staf staff tim team cs support km rp idr usd "
    "project proyek hubungi kirim cek transfer bayar";
constexpr std::string_view kFunctionWords =
    "saya aku kami kita anda kamu engkau dia ia beliau mereka ini itu dan atau yang di ke dari "
    "untuk dengan pada dalam oleh ada tidak bukan ya iya juga sudah belum akan bisa mohon "
    "tolong silakan silahkan harap sebagai karena jika kalau agar supaya tetapi tapi namun "
    "serta bahwa adalah ialah nya dong deh sih kok lah pun para sang si kepada yth "
    "i me my mine we us our you your yours he him his she her it its they them their "
    "the a an and or of to in on at for with from by as is are was were be been this that "
    "these those please yes no not also but if so";

constexpr std::array<std::pair<std::string_view, WordKind>, 11> kLists = {{
    {kHonorifics, WordKind::kHonorific},
    {kStreets, WordKind::kStreet},
    {kPlaces, WordKind::kPlace},
    {kAdminAreas, WordKind::kAdminArea},
    {kGroups, WordKind::kGroup},
    {kWeekdays, WordKind::kWeekday},
    {kMonths, WordKind::kMonth},
    {kTimes, WordKind::kTime},
    {kGreetings, WordKind::kGreeting},
    {kFieldLabels, WordKind::kFieldLabel},
    {kFunctionWords, WordKind::kFunction},
}};

const nlp::WordTable<WordKind>& Words() {
  static const auto* table = [] {
    std::vector<std::pair<std::string_view, WordKind>> entries;
    for (const auto& [list, kind] : kLists) {
      for (std::string_view w : nlp::SplitWords(list)) entries.emplace_back(w, kind);
    }
    return new nlp::WordTable<WordKind>(entries);
  }();
  return *table;
}

// A kind that says nothing about the words beside it: trimmed at the edges.
bool IsFiller(WordKind kind) {
  switch (kind) {
    case WordKind::kNone:
    case WordKind::kHonorific:
    case WordKind::kStreet:
    case WordKind::kPlace:
    case WordKind::kAdminArea:
    case WordKind::kGroup:
      return false;
    default:
      return true;
  }
}

bool IsCapitalised(char32_t c) {
  const auto u = static_cast<UChar32>(c);
  return u_isupper(u) || u_istitle(u);
}

bool IsJoiner(char32_t c) { return c == U'\'' || c == U'\u2019' || c == U'-'; }

struct Word {
  int64_t start = 0;
  int64_t end = 0;
  WordKind kind = WordKind::kNone;
  bool capitalised = false;
  bool has_digit = false;
};

// A word that may be part of a name: a place or no listed word.
bool MayName(const Word& w) { return w.kind == WordKind::kNone || w.kind == WordKind::kPlace; }

// Returns the end of the word that starts at `i`: word characters, joined
// across one apostrophe or hyphen between two of them.
size_t WordEnd(std::u32string_view text, size_t i, size_t end) {
  while (i < end) {
    if (nlp::IsWordChar(text[i])) {
      ++i;
    } else if (IsJoiner(text[i]) && i + 1 < end && nlp::IsWordChar(text[i + 1]) && i > 0 &&
               nlp::IsWordChar(text[i - 1])) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

Word MakeWord(std::u32string_view text, size_t start, size_t end) {
  Word w;
  w.start = static_cast<int64_t>(start);
  w.end = static_cast<int64_t>(end);
  const std::u32string_view s = text.substr(start, end - start);
  w.has_digit = std::any_of(s.begin(), s.end(), [](char32_t c) { return u_isdigit(c); });
  w.kind = w.has_digit ? WordKind::kNone : ClassifyWord(s);
  w.capitalised = IsCapitalised(s.front());
  return w;
}

std::vector<Word> WordsIn(std::u32string_view text, size_t begin, size_t end) {
  std::vector<Word> out;
  size_t i = begin;
  while (i < end) {
    if (!nlp::IsWordChar(text[i])) {
      ++i;
      continue;
    }
    const size_t j = WordEnd(text, i, end);
    out.push_back(MakeWord(text, i, j));
    i = j;
  }
  return out;
}

// Returns the word that ends right before `pos`, across blanks on one line and
// one dot ("Dr. Sutomo"), or nullopt.
std::optional<Word> WordBefore(std::u32string_view text, size_t pos) {
  size_t i = pos;
  while (i > 0 && text::IsSpace(text[i - 1]) && !nlp::IsLineBreak(text[i - 1])) --i;
  if (i > 0 && text[i - 1] == U'.') --i;
  if (i == 0 || !nlp::IsWordChar(text[i - 1])) return std::nullopt;
  size_t start = i;
  while (start > 0 &&
         (nlp::IsWordChar(text[start - 1]) ||
          (IsJoiner(text[start - 1]) && start > 1 && nlp::IsWordChar(text[start - 2])))) {
    --start;
  }
  return MakeWord(text, start, i);
}

// Returns whether the honorific `word` starts a street name ("Jl. Dr. Sutomo").
bool AfterStreetWord(std::u32string_view text, const Word& word) {
  std::optional<Word> before = WordBefore(text, static_cast<size_t>(word.start));
  return before && before->kind == WordKind::kStreet;
}

// Returns whether an honorific, itself after no street word, stands right
// before `pos`.
bool AfterHonorific(std::u32string_view text, size_t pos) {
  std::optional<Word> before = WordBefore(text, pos);
  return before && before->kind == WordKind::kHonorific && !AfterStreetWord(text, *before);
}

// Returns the start of the street word that stands right before `pos`, or
// before an honorific there ("Jl. Dr. Sutomo"), or nullopt.
std::optional<int64_t> StreetBefore(std::u32string_view text, size_t pos) {
  std::optional<Word> before = WordBefore(text, pos);
  if (before && before->kind == WordKind::kHonorific) {
    before = WordBefore(text, static_cast<size_t>(before->start));
  }
  if (before && before->kind == WordKind::kStreet) return before->start;
  return std::nullopt;
}

// Returns whether the Indonesian locative "di" stands right before `pos`.
bool AfterLocative(std::u32string_view text, size_t pos) {
  std::optional<Word> before = WordBefore(text, pos);
  if (!before || before->end - before->start != 2) return false;
  const std::u32string_view w = text.substr(static_cast<size_t>(before->start), 2);
  return (w[0] == U'd' || w[0] == U'D') && (w[1] == U'i' || w[1] == U'I');
}

// Separators of fields and of list items: no entity runs across one. Commas
// and dashes separate the parts of a date, so they cut only other entities.
bool IsSeparator(char32_t c, bool is_date) {
  if (c == U'|' || c == U'\t' || c == U';' || nlp::IsLineBreak(c)) return true;
  return !is_date && (c == U',' || c == U'\u2013' || c == U'\u2014');
}

// Returns whether `chunk` is a function word ("dan", "dari", "and", "of"),
// which joins two names into one entity far more often than it stands inside
// a name.
bool IsFunctionWord(std::u32string_view chunk) {
  return chunk == U"&" || ClassifyWord(chunk) == WordKind::kFunction;
}

// Returns whether the blank-free run `chunk` is an e-mail address or a phone
// number: no entity runs through either. A date has up to eight digits, so a
// run of digits and phone punctuation cuts a date only past eight.
bool CutsEntity(std::u32string_view chunk, bool is_date) {
  if (chunk.find(U'@') != chunk.npos) return true;
  const auto digits =
      std::count_if(chunk.begin(), chunk.end(), [](char32_t c) { return text::IsAsciiDigit(c); });
  if (!is_date) return digits >= 8;
  const bool phone_shaped = std::all_of(chunk.begin(), chunk.end(), [](char32_t c) {
    return text::IsAsciiDigit(c) || c == U'+' || c == U'-' || c == U'(' || c == U')' || c == U'.';
  });
  return phone_shaped && digits > 8;
}

// Returns the pieces of [begin, end) between the places that cut an entity.
std::vector<std::pair<size_t, size_t>> Pieces(std::u32string_view text, size_t begin, size_t end,
                                              bool is_date) {
  std::vector<std::pair<size_t, size_t>> out;
  size_t piece = begin;
  auto close = [&](size_t at) {
    if (at > piece) out.emplace_back(piece, at);
  };
  size_t i = begin;
  while (i < end) {
    if (IsSeparator(text[i], is_date)) {
      close(i);
      piece = ++i;
      continue;
    }
    if (text::IsSpace(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < end && !text::IsSpace(text[j]) && !IsSeparator(text[j], is_date)) ++j;
    const std::u32string_view chunk = text.substr(i, j - i);
    if (CutsEntity(chunk, is_date) || (!is_date && IsFunctionWord(chunk))) {
      close(i);
      piece = j;
    }
    i = j;
  }
  close(end);
  return out;
}

// Returns whether `w` is trimmed from a piece's edges: a filler word, or a
// word in lower case that is no listed word (names are capitalised).
bool TrimmedAtEdge(const Word& w) {
  return IsFiller(w.kind) || (MayName(w) && !w.capitalised && !w.has_digit);
}

// Returns whether [start, end) of `text` is a number of one or two digits.
bool IsDayNumber(std::u32string_view text, size_t start, size_t end) {
  return end - start <= 2 &&
         std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start),
                     text.begin() + static_cast<std::ptrdiff_t>(end), text::IsAsciiDigit);
}

// Returns where a date that the model found from `start` begins: it often
// keeps only the year of "1 Agustus 2024", so up to three day numbers, month
// and weekday names right before it (across blanks and one comma) join it.
int64_t DateStart(std::u32string_view text, int64_t start) {
  for (int taken = 0; taken < 3; ++taken) {
    auto i = static_cast<size_t>(start);
    while (i > 0 && text[i - 1] == U' ') --i;
    if (i > 0 && text[i - 1] == U',') {
      --i;
      while (i > 0 && text[i - 1] == U' ') --i;
    }
    if (i == static_cast<size_t>(start) || i == 0 || !nlp::IsWordChar(text[i - 1])) break;
    size_t word = i;
    while (word > 0 && nlp::IsWordChar(text[word - 1])) --word;
    const WordKind kind = ClassifyWord(text.substr(word, i - word));
    if (kind != WordKind::kMonth && kind != WordKind::kWeekday && !IsDayNumber(text, word, i)) {
      break;
    }
    start = static_cast<int64_t>(word);
  }
  return start;
}

// Returns the finding of one piece of an entity of `type`, or nullopt.
std::optional<EntityFinding> RefinePiece(std::u32string_view text, size_t begin, size_t end,
                                         std::string_view type, const std::string& label) {
  const std::vector<Word> words = WordsIn(text, begin, end);
  if (words.empty()) return std::nullopt;
  EntityFinding f{std::string(type), 0, 0, label};
  if (type == "DATE_TIME") {
    const bool empty = std::all_of(words.begin(), words.end(), [](const Word& w) {
      return !w.has_digit && w.kind != WordKind::kNone;
    });
    if (empty) return std::nullopt;
    f.start = DateStart(text, words.front().start);
    f.end = words.back().end;
    return f;
  }
  size_t first = 0;
  while (first < words.size() && TrimmedAtEdge(words[first])) ++first;
  if (first == words.size()) return std::nullopt;
  size_t last = words.size();
  bool street = false;
  std::optional<int64_t> street_start;  // a street word before the entity
  const auto first_start = static_cast<size_t>(words[first].start);
  const auto name_at = [&](size_t i) {
    return i < words.size() && words[i].capitalised && MayName(words[i]);
  };
  if (words[first].kind == WordKind::kHonorific) {
    size_t name = first;
    while (name < words.size() && words[name].kind == WordKind::kHonorific) ++name;
    if (!name_at(name) || StreetBefore(text, first_start)) return std::nullopt;
    f.entity_type = "PERSON";
    first = name;
  } else if (words[first].kind == WordKind::kAdminArea) {
    // "Kabupaten Buleleng": the area's name is the place.
    if (!name_at(first + 1)) return std::nullopt;
    f.entity_type = "LOCATION";
    ++first;
  } else if (words[first].kind == WordKind::kStreet) {
    street = true;
  } else if ((street_start = StreetBefore(text, first_start))) {
    street = true;
  } else if (words[first].kind == WordKind::kGroup) {
    f.entity_type = "NRP";
  } else if (name_at(first) && AfterHonorific(text, first_start)) {
    f.entity_type = "PERSON";
  } else if ((f.entity_type == "PERSON" || f.entity_type == "ORGANIZATION") &&
             words[first].kind == WordKind::kPlace) {
    f.entity_type = "LOCATION";
  } else if (f.entity_type == "PERSON" && AfterLocative(text, first_start)) {
    // Organisations follow "di" as often as places ("bekerja di PT ...").
    f.entity_type = "LOCATION";
  }
  if (street) {
    // A street's name ends before its number, block or lot.
    f.entity_type = "LOCATION";
    for (size_t i = first + 1; i < last; ++i) {
      if (words[i].kind == WordKind::kFieldLabel || words[i].kind == WordKind::kStreet) last = i;
    }
  }
  while (last > first &&
         (TrimmedAtEdge(words[last - 1]) || words[last - 1].kind == WordKind::kHonorific ||
          words[last - 1].kind == WordKind::kAdminArea)) {
    --last;
  }
  // A street word alone names no place, and a name is written with a capital.
  if (last <= first || (words[first].kind == WordKind::kStreet && last == first + 1)) {
    return std::nullopt;
  }
  const bool capitalised = std::any_of(words.begin() + static_cast<std::ptrdiff_t>(first),
                                       words.begin() + static_cast<std::ptrdiff_t>(last),
                                       [](const Word& w) { return w.capitalised; });
  if (!capitalised) return std::nullopt;
  f.start = street_start.value_or(words[first].start);
  f.end = words[last - 1].end;
  return f;
}

// Returns whether [start, end) overlaps one of `findings`, which are sorted by
// start and do not overlap, so that their ends are sorted too.
bool Overlaps(const std::vector<EntityFinding>& findings, int64_t start, int64_t end) {
  auto it = std::upper_bound(findings.begin(), findings.end(), start,
                             [](int64_t at, const EntityFinding& f) { return at < f.end; });
  return it != findings.end() && it->start < end;
}

// Adds `added`, sorted by start, to `findings`, keeping them sorted.
void MergeByStart(std::vector<EntityFinding>& findings, std::vector<EntityFinding> added) {
  const auto middle = static_cast<std::ptrdiff_t>(findings.size());
  findings.insert(findings.end(), added.begin(), added.end());
  std::inplace_merge(
      findings.begin(), findings.begin() + middle, findings.end(),
      [](const EntityFinding& a, const EntityFinding& b) { return a.start < b.start; });
}

// Returns the one or two capitalised words that may be names right after
// `k` on its line ([start, end)), across one dot and, with
// `skip_honorifics`, further honorifics ("Ibu Hj. Siti"); nullopt when none.
std::optional<std::pair<int64_t, int64_t>> NamesAfter(std::u32string_view text, size_t k,
                                                      bool skip_honorifics) {
  std::vector<Word> names;
  while (names.size() < 2) {
    size_t next = k;
    if (names.empty() && next < text.size() && text[next] == U'.') ++next;
    const size_t blanks = next;
    while (next < text.size() && text::IsSpace(text[next]) && !nlp::IsLineBreak(text[next])) {
      ++next;
    }
    if (next == blanks || next >= text.size() || !nlp::IsWordChar(text[next])) break;
    const size_t word_end = WordEnd(text, next, text.size());
    const Word w = MakeWord(text, next, word_end);
    if (skip_honorifics && w.kind == WordKind::kHonorific && names.empty()) {
      k = word_end;
      continue;
    }
    if (!w.capitalised || !MayName(w) || w.has_digit) break;
    names.push_back(w);
    k = word_end;
  }
  if (names.empty()) return std::nullopt;
  return std::make_pair(names.front().start, names.back().end);
}

// Returns a person for the names right after the word [i, j) when it is an
// honorific, or a place for those after a capitalised area word ("Kabupaten
// Buleleng"); nullopt otherwise.
std::optional<EntityFinding> NameAfterTitle(std::u32string_view text, size_t i, size_t j) {
  // Titles are short: skip the look-up for every longer word.
  if (j - i > 9) return std::nullopt;
  const Word title = MakeWord(text, i, j);
  const bool honorific = title.kind == WordKind::kHonorific && !AfterStreetWord(text, title);
  if (!honorific && !(title.kind == WordKind::kAdminArea && title.capitalised)) {
    return std::nullopt;
  }
  const auto names = NamesAfter(text, j, honorific);
  if (!names) return std::nullopt;
  return EntityFinding{honorific ? "PERSON" : "LOCATION", names->first, names->second, ""};
}

// Returns whether `word` is a compass word of a place's name.
bool IsCompassWord(std::u32string_view word) {
  static const auto* words = new nlp::WordSet(nlp::MakeWordSet(kCompassWords));
  char buffer[16];
  const std::optional<std::string_view> lower = nlp::LowerAsciiWord(word, buffer, sizeof buffer);
  return lower && words->count(*lower);
}

// Returns a place for the word [i, j) when it is a capitalised known place
// name, with a compass word after it ("Jakarta Selatan"), a group for a known
// religion or ethnic group, or nullopt.
std::optional<EntityFinding> KnownName(std::u32string_view text, size_t i, size_t j) {
  if (j - i > 16 || !IsCapitalised(text[i])) return std::nullopt;
  const WordKind kind = ClassifyWord(text.substr(i, j - i));
  if (kind == WordKind::kGroup) {
    return EntityFinding{"NRP", static_cast<int64_t>(i), static_cast<int64_t>(j), ""};
  }
  if (kind != WordKind::kPlace) return std::nullopt;
  size_t end = j;
  size_t next = j;
  while (next < text.size() && text[next] == U' ') ++next;
  if (next > j && next < text.size() && IsCapitalised(text[next])) {
    const size_t compass_end = WordEnd(text, next, text.size());
    if (IsCompassWord(text.substr(next, compass_end - next))) end = compass_end;
  }
  return EntityFinding{"LOCATION", static_cast<int64_t>(i), static_cast<int64_t>(end), ""};
}

// Adds, in one pass over the words of `text`, the names after honorifics and
// area words and the known places and groups that no finding covers yet.
void AddRuleFindings(std::u32string_view text, std::vector<EntityFinding>& findings) {
  std::vector<EntityFinding> added;
  size_t i = 0;
  while (i < text.size()) {
    if (!nlp::IsWordChar(text[i])) {
      ++i;
      continue;
    }
    const size_t j = WordEnd(text, i, text.size());
    std::optional<EntityFinding> f = NameAfterTitle(text, i, j);
    if (!f) f = KnownName(text, i, j);
    i = j;
    if (!f || Overlaps(findings, f->start, f->end)) continue;
    i = static_cast<size_t>(f->end);
    added.push_back(std::move(*f));
  }
  MergeByStart(findings, std::move(added));
}

}  // namespace

WordKind ClassifyWord(std::u32string_view word) {
  char buffer[24];
  const std::optional<std::string_view> lower = nlp::LowerAsciiWord(word, buffer, sizeof buffer);
  if (!lower) return WordKind::kNone;
  const WordKind* kind = Words().Find(*lower);
  return kind ? *kind : WordKind::kNone;
}

std::optional<std::string_view> EntityTypeOfLabel(std::string_view label) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTypes = {{
      {"PERSON", "PERSON"},
      {"PER", "PERSON"},
      {"GPE", "LOCATION"},
      {"LOC", "LOCATION"},
      {"FAC", "LOCATION"},
      {"NORP", "NRP"},
      {"DATE", "DATE_TIME"},
      {"TIME", "DATE_TIME"},
      {"ORG", "ORGANIZATION"},
  }};
  for (const auto& [from, to] : kTypes) {
    if (from == label) return to;
  }
  return std::nullopt;
}

std::vector<EntityFinding> RefineEntities(std::u32string_view text,
                                          const std::vector<nlp::NamedEntity>& entities) {
  std::vector<EntityFinding> findings;
  const auto size = static_cast<int64_t>(text.size());
  for (const nlp::NamedEntity& e : entities) {
    const std::optional<std::string_view> type = EntityTypeOfLabel(e.label);
    if (!type || e.start < 0 || e.end > size || e.start >= e.end) continue;
    const auto begin = static_cast<size_t>(e.start);
    const auto end = static_cast<size_t>(e.end);
    for (const auto& [from, to] : Pieces(text, begin, end, *type == "DATE_TIME")) {
      std::optional<EntityFinding> f = RefinePiece(text, from, to, *type, e.label);
      // Entities come by start, so only the last finding can stand in the way;
      // keeping the findings sorted and apart keeps Overlaps a binary search.
      if (f && (findings.empty() || findings.back().end <= f->start)) {
        findings.push_back(std::move(*f));
      }
    }
  }
  AddRuleFindings(text, findings);
  return findings;
}

}  // namespace zp::analysis::predefined
