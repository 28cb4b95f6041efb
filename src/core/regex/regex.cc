/*
 * Compiles Python-dialect patterns into PCRE2 code and runs matches over UTF-32 subjects. The
 * constructor translates the pattern with TranslatePythonPattern, maps the Python flags to PCRE2
 * options, compiles with LF as the only newline and then requests JIT code. Compile memoizes the
 * compiled objects by pattern and flags in a process-wide map guarded by a mutex, so equal
 * requests share one object. Each match borrows the calling thread's match context and reports the
 * span of the first ovector pair.
 */
#include "regex/regex.h"

// Code units are 32 bits wide, so char32_t text is handed to PCRE2 unconverted; the
// reinterpret_casts below depend on this.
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
namespace {

// Long runs such as "a.a.a..." need more than PCRE2's default 32 KiB.
constexpr size_t kJitStackStart = 64 * 1024;
// The JIT stack grows from the start size up to this limit; a match that needs more fails with a
// negative code, which Next and MatchAt throw as MatchError.
constexpr size_t kJitStackMax = 8 * 1024 * 1024;

// One JIT stack and match context per thread: they are not shareable.
// The stack is freed after the context that refers to it.
class ThreadMatchContext {
 public:
  ThreadMatchContext()
      : stack_(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)),
        context_(pcre2_match_context_create(nullptr)) {
    // If either allocation failed, no stack is assigned and PCRE2 uses its default JIT stack.
    if (context_ && stack_) pcre2_jit_stack_assign(context_.get(), nullptr, stack_.get());
  }

  pcre2_match_context* get() { return context_.get(); }

 private:
  // Declared before context_, so it is destroyed after the context that points to it; swapping the
  // two fields breaks that order.
  Pcre2Handle<pcre2_jit_stack> stack_;
  Pcre2Handle<pcre2_match_context> context_;
};

pcre2_match_context* MatchContext() {
  // Built on the first match in each thread and kept until that thread ends.
  thread_local ThreadMatchContext context;
  return context.get();
}

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  // A negative result covers unknown codes and a too-small buffer.
  const int n = pcre2_get_error_message(code, buffer, 256);
  if (n < 0) return "unknown error";
  return text::ToUtf8(std::u32string_view(reinterpret_cast<const char32_t*>(buffer), n));
}

uint32_t CompileOptions(uint32_t flags) {
  if (flags & kLocale) throw RegexError("the LOCALE flag is not supported for text patterns");
  uint32_t options = PCRE2_UTF;
  // Without UCP, \w, \d and \b fall back to ASCII-only meanings, as Python's ASCII flag asks.
  if (!(flags & kAscii)) options |= PCRE2_UCP;
  if (flags & kIgnoreCase) options |= PCRE2_CASELESS;
  if (flags & kMultiline) options |= PCRE2_MULTILINE;
  if (flags & kDotAll) options |= PCRE2_DOTALL;
  if (flags & kVerbose) options |= PCRE2_EXTENDED;
  return options;
}

}  // namespace

Regex::Regex(std::u32string pattern, uint32_t flags) : pattern_(std::move(pattern)), flags_(flags) {
  const std::u32string translated = TranslatePythonPattern(pattern_, flags_);
  const uint32_t options = CompileOptions(flags_);
  const Pcre2Handle<pcre2_compile_context> compile_context(pcre2_compile_context_create(nullptr));
  // With no context, compilation falls back to PCRE2's built-in newline default.
  if (compile_context) pcre2_set_newline(compile_context.get(), PCRE2_NEWLINE_LF);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                            options, &error, &error_offset, compile_context.get()));
  if (!code_) {
    throw RegexError("invalid regular expression: " + ErrorText(error) + " at position " +
                     std::to_string(error_offset));
  }
  // Without JIT (unsupported platform) PCRE2 falls back to its interpreter.
  pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE);
}

Regex::~Regex() = default;

std::shared_ptr<const Regex> Regex::Compile(std::u32string_view pattern, uint32_t flags) {
  // Flags that change nothing for text patterns share one entry.
  flags &= ~kUnicode;
  static std::mutex mutex;
  // The map is never freed, so cached Regex objects stay alive for the whole process.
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

Pcre2Handle<pcre2_match_data> Regex::NewMatchData() const {
  Pcre2Handle<pcre2_match_data> data(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  if (!data) throw MatchError("out of memory for match data");
  return data;
}

bool Regex::Next(std::u32string_view subject, size_t offset, bool not_empty_at_start,
                 bool check_utf, pcre2_match_data* data, text::Span* found) const {
  uint32_t options = 0;
  if (!check_utf) options |= PCRE2_NO_UTF_CHECK;
  // This lets a caller step past an empty match at offset without getting the same empty match
  // again.
  if (not_empty_at_start) options |= PCRE2_NOTEMPTY_ATSTART;
  const int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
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
  // An offset equal to the size is allowed, so an empty match at the very end can still be found.
  if (offset > subject.size()) return std::nullopt;
  const Pcre2Handle<pcre2_match_data> data = NewMatchData();
  const int rc =
      pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), offset,
                  PCRE2_ANCHORED | PCRE2_NO_UTF_CHECK, data.get(), MatchContext());
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) throw MatchError("regular expression matching failed: " + ErrorText(rc));
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  return text::Span{static_cast<int64_t>(ovector[0]), static_cast<int64_t>(ovector[1])};
}

std::optional<text::Span> Regex::SearchFrom(std::u32string_view subject, size_t offset) const {
  if (offset > subject.size()) return std::nullopt;
  const Pcre2Handle<pcre2_match_data> data = NewMatchData();
  text::Span found;
  if (!Next(subject, offset, /*not_empty_at_start=*/false, /*check_utf=*/false, data.get(),
            &found)) {
    return std::nullopt;
  }
  return found;
}

}  // namespace zp::regex
