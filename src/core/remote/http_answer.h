// How an answer of a service is taken from HTTP: which statuses are no
// answer, and the bound on a body's length, so that a peer that sends without
// end holds no more memory than the bound.
#ifndef ZP_CORE_REMOTE_HTTP_ANSWER_H_
#define ZP_CORE_REMOTE_HTTP_ANSWER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "remote/answer.h"

namespace zp::remote {

// Returns whether `status` is a redirect: redirects are not followed, and a
// redirect is no answer.
bool IsRedirect(int status);

// Returns the message of the status error raised for a redirect, in the form
// the HTTP client gives its own status errors.
std::string RedirectErrorMessage(int status, std::string_view reason, std::string_view url);

// The HTTP clients whose status errors the recognizers raise; each words the
// message of its error its own way.
enum class HttpClient { kRequests, kHttpx };

// Returns whether `status` is no answer: a redirect, or any status the
// client's own check refuses (requests: 4xx and 5xx; httpx: all but 2xx).
bool IsStatusError(HttpClient client, int status);

// Returns whether the client's status error is made with the request beside
// the response: httpx's takes both, requests' the response alone.
bool StatusErrorTakesRequest(HttpClient client);

// Returns the message of the status error for `status`, in the form the
// client gives its own. `phrase` is the standard reason phrase of the status,
// never the server's: a server may echo the key or the text in its phrase.
// The address is written as AddressForLog gives it, with `secrets` (the
// recognizer's key) redacted.
std::string StatusErrorMessage(HttpClient client, int status, std::string_view phrase,
                               std::string_view url, const std::vector<std::string>& secrets);

// Returns the bound in bytes that the setting `max_answer_bytes` gives; a
// negative setting bounds the body to nothing.
int64_t AnswerBound(int64_t max_answer_bytes);

// Returns how many bytes of a chunk of `chunk` bytes go onto a body that holds
// `held`: the body grows to at most `bound` + 1 bytes, one more than the bound
// telling that the answer is longer. Needs held <= bound + 1.
int64_t BytesToTake(int64_t held, int64_t chunk, int64_t bound);

// Returns whether a body of `held` bytes is longer than `bound`.
inline bool IsTooLong(int64_t held, int64_t bound) { return held > bound; }

// Returns the message of the decoding error for an answer longer than `bound`.
std::string AnswerTooLongMessage(int64_t bound);

// Returns `body` with each bad piece of UTF-8 written as one U+FFFD, as
// Python's "replace" decodes it (a maximal subpart of a sequence, or a byte
// that starts none, is one piece), or nothing when `body` is valid UTF-8.
// Encoded surrogates are bad pieces.
std::optional<std::string> ReplaceBadUtf8(std::string_view body);

// What the body of an answer reads as: the answer, or, when the core cannot
// read it, the body that the client's own decoder is to read instead, so that
// the error the caller sees is the client's.
struct BodyReading {
  std::optional<Answer> answer;
  // When there is no answer and the body is not UTF-8: the body with its bad
  // pieces replaced, which is what both clients read such an answer as.
  std::optional<std::string> replaced;
};

// Reads `body` as strict JSON, and failing that with its bad UTF-8 replaced.
// Throws AnswerTooDeepError as ParseAnswer does.
BodyReading ReadAnswerBody(std::string_view body);

// The body of an answer as it is read, chunk by chunk: it keeps at most its
// bound and one byte more, which tells that the answer is longer, so reading
// can stop there.
class BoundedBody {
 public:
  // The bound is what the setting `max_answer_bytes` gives (AnswerBound).
  explicit BoundedBody(int64_t max_answer_bytes) : bound_(AnswerBound(max_answer_bytes)) {}

  // Appends what of `chunk` fits. Returns false once the answer is longer
  // than the bound: the rest is not wanted.
  bool Add(std::string_view chunk);

  // Returns whether the answer was longer than the bound.
  bool too_long() const { return IsTooLong(static_cast<int64_t>(bytes_.size()), bound_); }

  // Returns the bytes kept: the answer, or its first `bound()` bytes.
  std::string_view kept() const;

  int64_t bound() const { return bound_; }

 private:
  int64_t bound_;
  std::string bytes_;
};

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_HTTP_ANSWER_H_
