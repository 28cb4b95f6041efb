#include "regex/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "regex/python_dialect.h"
#include "regex/python_flags.h"
#include "text/code_points.h"

namespace zp::regex {
namespace internal {

struct Code {
  pcre2_code* code = nullptr;
  Code() = default;
  ~Code() { pcre2_code_free(code); }
  Code(const Code&) = delete;
  Code& operator=(const Code&) = delete;
};

}  // namespace internal

namespace {

// Long runs such as "a.a.a..." need more than PCRE2's default 32 KiB.
constexpr size_t kJitStackStart = 64 * 1024;
constexpr size_t kJitStackMax = 8 * 1024 * 1024;

// One JIT stack and match context per thread: they are not shareable.
class ThreadMatchContext {
 public:
  ThreadMatchContext()
      : context_(pcre2_match_context_create(nullptr)),
        stack_(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)) {
    if (context_ && stack_) pcre2_jit_stack_assign(context_, nullptr, stack_);
  }
  ~ThreadMatchContext() {
    pcre2_jit_stack_free(stack_);
    pcre2_match_context_free(context_);
  }
  ThreadMatchContext(const ThreadMatchContext&) = delete;
  ThreadMatchContext& operator=(const ThreadMatchContext&) = delete;

  pcre2_match_context* get() { return context_; }

 private:
  pcre2_match_context* context_;
  pcre2_jit_stack* stack_;
};

pcre2_match_context* MatchContext() {
  thread_local ThreadMatchContext context;
  return context.get();
}

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  const int n = pcre2_get_error_message(code, buffer, 256);
  if (n < 0) return "unknown error";
  return text::ToUtf8(std::u32string_view(reinterpret_cast<const char32_t*>(buffer), n));
}

uint32_t CompileOptions(uint32_t flags) {
  if (flags & kLocale) throw RegexError("the LOCALE flag is not supported for text patterns");
  uint32_t options = PCRE2_UTF;
  if (!(flags & kAscii)) options |= PCRE2_UCP;
  if (flags & kIgnoreCase) options |= PCRE2_CASELESS;
  if (flags & kMultiline) options |= PCRE2_MULTILINE;
  if (flags & kDotAll) options |= PCRE2_DOTALL;
  if (flags & kVerbose) options |= PCRE2_EXTENDED;
  return options;
}

}  // namespace

Regex::Regex(std::u32string pattern, uint32_t flags)
    : pattern_(std::move(pattern)), flags_(flags), code_(std::make_unique<internal::Code>()) {
  const std::u32string translated = TranslatePythonPattern(pattern_, flags_);
  const uint32_t options = CompileOptions(flags_);
  const std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)>
      compile_context(pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
  if (compile_context) pcre2_set_newline(compile_context.get(), PCRE2_NEWLINE_LF);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  code_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                              options, &error, &error_offset, compile_context.get());
  if (!code_->code) {
    throw RegexError("invalid regular expression: " + ErrorText(error) + " at position " +
                     std::to_string(error_offset));
  }
  // Without JIT (unsupported platform) PCRE2 falls back to its interpreter.
  pcre2_jit_compile(code_->code, PCRE2_JIT_COMPLETE);
}

Regex::~Regex() = default;

std::shared_ptr<const Regex> Regex::Compile(std::u32string_view pattern, uint32_t flags) {
  // Flags that change nothing for text patterns share one entry.
  flags &= ~kUnicode;
  static std::mutex mutex;
  static auto* cache = new std::map<std::pair<std::u32string, uint32_t>,
                                    std::shared_ptr<const Regex>, std::less<>>();
  std::pair<std::u32string, uint32_t> key(pattern, flags);
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
  }
  // Compile outside the lock; a concurrent duplicate is simply discarded.
  std::shared_ptr<const Regex> compiled(new Regex(key.first, flags));
  std::lock_guard<std::mutex> lock(mutex);
  return cache->emplace(std::move(key), std::move(compiled)).first->second;
}

void* Regex::NewMatchData() const {
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code_->code, nullptr);
  if (!data) throw MatchError("out of memory for match data");
  return data;
}

void Regex::FreeMatchData(void* match_data) {
  pcre2_match_data_free(static_cast<pcre2_match_data*>(match_data));
}

bool Regex::Next(std::u32string_view subject, size_t offset, bool not_empty_at_start,
                 bool check_utf, void* match_data, text::Span* found) const {
  auto* data = static_cast<pcre2_match_data*>(match_data);
  uint32_t options = 0;
  if (!check_utf) options |= PCRE2_NO_UTF_CHECK;
  if (not_empty_at_start) options |= PCRE2_NOTEMPTY_ATSTART;
  const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                             subject.size(), offset, options, data, MatchContext());
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) throw MatchError("regular expression matching failed: " + ErrorText(rc));
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  found->start = static_cast<int64_t>(ovector[0]);
  found->end = static_cast<int64_t>(ovector[1]);
  return true;
}

std::vector<text::Span> Regex::FindAll(std::u32string_view subject) const {
  std::vector<text::Span> spans;
  ForEachMatch(subject, [&](const text::Span& s) { spans.push_back(s); });
  return spans;
}

std::optional<text::Span> Regex::MatchAt(std::u32string_view subject, size_t offset) const {
  if (offset > subject.size()) return std::nullopt;
  struct Owner {
    pcre2_match_data* data;
    ~Owner() { pcre2_match_data_free(data); }
  } owner{static_cast<pcre2_match_data*>(NewMatchData())};
  const int rc =
      pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), offset,
                  PCRE2_ANCHORED | PCRE2_NO_UTF_CHECK, owner.data, MatchContext());
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) throw MatchError("regular expression matching failed: " + ErrorText(rc));
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(owner.data);
  return text::Span{static_cast<int64_t>(ovector[0]), static_cast<int64_t>(ovector[1])};
}

std::optional<text::Span> Regex::SearchFrom(std::u32string_view subject, size_t offset) const {
  if (offset > subject.size()) return std::nullopt;
  struct Owner {
    void* data;
    ~Owner() { FreeMatchData(data); }
  } owner{NewMatchData()};
  text::Span found;
  if (!Next(subject, offset, /*not_empty_at_start=*/false, /*check_utf=*/false, owner.data,
            &found)) {
    return std::nullopt;
  }
  return found;
}

}  // namespace zp::regex
