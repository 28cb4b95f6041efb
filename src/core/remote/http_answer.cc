/*
 * Turns a service's HTTP answer into what the recognizers read. It decides which statuses are
 * errors and words each error as requests or httpx would, with only the address redacted.
 * BoundedBody grows through BytesToTake up to its bound plus one byte, and IsTooLong reports the
 * overflow. ReadAnswerBody parses the body strictly, and on failure retries on the copy that
 * ReplaceBadUtf8 builds by walking NextPiece.
 */
#include "remote/http_answer.h"

#include <algorithm>

#include "text/redaction.h"

namespace zp::remote {
namespace {

std::string_view HttpxKind(int status) {
  // A status from 200 to 299, or one outside 100..599, gets the last wording.
  switch (status / 100) {
    case 1:
      return "Informational response";
    case 3:
      return "Redirect response";
    case 4:
      return "Client error";
    case 5:
      return "Server error";
    default:
      return "Invalid status code";
  }
}

// The bytes at the start of a body that one step of Python's "replace"
// decoding takes: a whole sequence, or a bad piece.
struct Piece {
  size_t length;
  bool valid;
};

// Needs a non-empty `s`. The bounds of each lead byte's second byte shut out
// overlong forms, surrogates and values beyond U+10FFFF.
Piece NextPiece(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) return {1, true};
  size_t extra = 0;
  unsigned char low = 0x80, high = 0xBF;
  // The lead bytes C0, C1 and F5..FF, and a stray continuation byte 80..BF, fall to the else
  // branch. Each is one bad piece of one byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    // For example, E0 80 fails at k == 1 because 80 is below A0. E0 is one bad piece, and 80 is
    // then read as another bad lead, which gives two U+FFFD.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  for (size_t k = 1; k <= extra; ++k) {
    // If the body ends partway through a sequence, the k bytes read so far are one bad piece. For
    // E2 82 at the end of the body, {2, false} is returned.
    if (k >= s.size()) return {k, false};
    const auto b = static_cast<unsigned char>(s[k]);
    // When a later byte is out of range, only the bytes before it form the bad piece. For E2 82
    // 41, the piece is E2 82, and 41 ('A') starts the next piece.
    if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return {k, false};
  }
  return {extra + 1, true};
}

}  // namespace

bool IsRedirect(int status) { return 300 <= status && status < 400; }

std::string RedirectErrorMessage(int status, std::string_view reason, std::string_view url) {
  std::string message = std::to_string(status);
  message += " Redirect Error: ";
  message += reason;
  message += " for url: ";
  message += url;
  return message;
}

bool IsStatusError(HttpClient client, int status) {
  if (client == HttpClient::kHttpx) return status < 200 || status >= 300;
  return IsRedirect(status) || (400 <= status && status < 600);
}

bool StatusErrorTakesRequest(HttpClient client) { return client == HttpClient::kHttpx; }

std::string StatusErrorMessage(HttpClient client, int status, std::string_view phrase,
                               std::string_view url, const std::vector<std::string>& secrets) {
  // Only the address comes from outside: the fixed words and the status are
  // not redacted, so a short key cannot cut into them.
  std::vector<std::string> hidden = text::AddressSecrets(url);
  // The caller's secrets are added to those taken from the address. Only the address is redacted
  // with them.
  hidden.insert(hidden.end(), secrets.begin(), secrets.end());
  const std::string address = text::Redact(text::AddressForLog(url), hidden);
  const std::string code = std::to_string(status);
  std::string message;
  if (client == HttpClient::kRequests) {
    if (IsRedirect(status)) return RedirectErrorMessage(status, phrase, address);
    // A status below 500 is worded as a Client Error, and any other as a Server Error.
    message.append(code).append(" ").append(status < 500 ? "Client" : "Server").append(" Error: ");
    message.append(phrase).append(" for url: ").append(address);
    return message;
  }
  message.append(HttpxKind(status)).append(" '").append(code).append(" ").append(phrase);
  message.append("' for url '").append(address).append("'\nFor more information check: ");
  message.append("https://developer.mozilla.org/en-US/docs/Web/HTTP/Status/").append(code);
  return message;
}

int64_t AnswerBound(int64_t max_answer_bytes) { return std::max<int64_t>(max_answer_bytes, 0); }

int64_t BytesToTake(int64_t held, int64_t chunk, int64_t bound) {
  // bound + 1 itself would overflow for the largest bound.
  const int64_t room = bound - held;
  // With a bound of 10: held 8 and chunk 5 gives room 2, so 3 bytes are taken and held becomes 11,
  // which is too long. Held 8 and chunk 2 takes 2 and reaches exactly 10, which is not too long.
  // At held 11, room is -1, so 0 bytes are taken.
  return room < chunk ? room + 1 : chunk;
}

std::string AnswerTooLongMessage(int64_t bound) {
  return "The service's answer is longer than " + std::to_string(bound) + " bytes";
}

std::optional<std::string> ReplaceBadUtf8(std::string_view body) {
  std::string out;
  bool replaced = false;
  for (size_t i = 0; i < body.size();) {
    const Piece piece = NextPiece(body.substr(i));
    if (piece.valid) {
      out.append(body.substr(i, piece.length));
    } else {
      out.append("\xEF\xBF\xBD");
      replaced = true;
    }
    // A piece is always at least one byte long, so the loop always moves forward and ends.
    i += piece.length;
  }
  // The empty result tells the caller that the body was already valid UTF-8 and that there is
  // nothing to read again.
  if (!replaced) return std::nullopt;
  return out;
}

BodyReading ReadAnswerBody(std::string_view body) {
  BodyReading read;
  read.answer = ParseAnswer(body);
  if (read.answer) return read;
  read.replaced = ReplaceBadUtf8(body);
  if (read.replaced) read.answer = ParseAnswer(*read.replaced);
  // `replaced` is kept only when even the repaired body does not parse. A body that is valid UTF-8
  // but is not JSON leaves both fields empty.
  if (read.answer) read.replaced.reset();
  return read;
}

bool BoundedBody::Add(std::string_view chunk) {
  const int64_t take =
      BytesToTake(static_cast<int64_t>(bytes_.size()), static_cast<int64_t>(chunk.size()), bound_);
  // Once the body holds bound + 1 bytes, `take` is 0 and nothing more is appended.
  bytes_.append(chunk.substr(0, static_cast<size_t>(take)));
  return !too_long();
}

std::string_view BoundedBody::kept() const {
  // This cuts off the extra byte that marks an answer as too long.
  return std::string_view(bytes_).substr(0, static_cast<size_t>(bound_));
}

}  // namespace zp::remote
